#pragma once
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Types.h"

namespace plat {

class Scheduler;
class ActionManager;
class EventDispatcher;

struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
    int depthBits = 24, stencilBits = 8, multisamplingCount = 0;
};

// The view: its design size is the visible size. Input from the host
// (touches in design coordinates, y up; keys) enters here.
class GLView : public Ref {
public:
    static GLView* create(const std::string& title);
    static void setGLContextAttrs(const GLContextAttrs& a) { s_attrs = a; }
    static GLContextAttrs getGLContextAttrs() { return s_attrs; }

    const std::string& getTitle() const { return title_; }
    void setFrameSize(float w, float h) { frame_ = Size(w, h); if (design_ == Size::ZERO) design_ = frame_; }
    Size getFrameSize() const { return frame_; }
    void setDesignResolutionSize(float w, float h) { design_ = Size(w, h); }
    Size getDesignResolutionSize() const { return design_; }
    Size getVisibleSize() const { return design_; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }

    void handleTouchBegan(int id, const Vec2& p);
    void handleTouchMoved(int id, const Vec2& p);
    void handleTouchEnded(int id, const Vec2& p);
    void handleTouchCancelled(int id, const Vec2& p);
    // Several fingers moving in one event (pinch).
    void handleTouchesMoved(const std::vector<std::pair<int, Vec2>>& moves);
    void handleKey(KeyCode key, bool pressed);
    size_t activeTouchCount() const { return touches_.size(); }

    ~GLView() override;

private:
    friend class Director;
    void touchEnd(int id, const Vec2& p, EventTouch::EventCode code);
    // Input held while the director builds in steps, given out once it is done.
    void releaseHeld();
    struct HeldKey {
        KeyCode key;
        bool pressed;
    };
    std::vector<HeldKey> held_keys_;
    std::vector<std::pair<Touch*, Vec2>> held_cancels_;  // owned until given out
    static GLContextAttrs s_attrs;
    std::string title_;
    Size frame_{1080, 1920};
    Size design_{1080, 1920};
    std::map<int, Touch*> touches_;
};

// Runs scenes and steps frames. Frames are stepped by the caller with
// mainLoop(dt): the desktop entry at 1/60 s, tests as they like.
class Director {
public:
    enum class Projection { _2D, _3D };
    static Director* getInstance();

    void setOpenGLView(GLView* v);
    GLView* getOpenGLView() const { return view_; }
    void setProjection(Projection p) { projection_ = p; }
    Projection getProjection() const { return projection_; }

    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const { return getVisibleSize(); }

    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    float getFrameRate() const { return interval_ > 0 ? static_cast<float>(1.0 / interval_) : 0.0f; }

    // Scenes. The switch happens at the start of the next frame.
    void runWithScene(Scene* s);
    void replaceScene(Scene* s);
    void pushScene(Scene* s);
    void popScene();
    Scene* getRunningScene() const { return running_; }
    Scene* getNextScene() const { return next_; }
    // Apply a pending scene switch now (the start of a frame does it too).
    void applyPendingScene();

    // Main loop. While stopped, frames still move the engine clock but run
    // nothing else.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void mainLoop(float dt);
    // The engine clock: wall-clock seconds when the director was made (or
    // reset), moved on by every stepped frame.
    double getTotalTime() const { return total_time_; }
    void setTotalTime(double t) { total_time_ = t; }
    uint64_t getTotalFrames() const { return frames_; }
    float getDeltaTime() const { return last_dt_; }

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return action_manager_; }
    EventDispatcher* getEventDispatcher() const { return event_dispatcher_; }

    // A build in steps: each frame while steps are pending runs the next
    // one, one step a frame in the order added (a step may add more), and
    // nothing else. Meanwhile the game's time stands still: no updates,
    // timers or actions run, and neither the engine clock nor the frame
    // count moves. Touches that begin meanwhile are dropped, and a touch
    // that ends meanwhile is cancelled once the build is done; keys are
    // held and given out, in order, at the start of the first frame after
    // it, once a scene switch left by the build has been made. Steps added
    // as a scene enters hold back the rest of that frame (its updates,
    // timers and actions) until they have run.
    void addBuildStep(std::function<void()> step);
    bool isBuilding() const { return !build_steps_.empty(); }
    // Frames that ran a build step since the director was made or reset.
    uint64_t getBuildFrames() const { return build_frames_; }

    // Ends every scene and clears the scheduler, actions and listeners
    // (tests call it between cases).
    void reset();

private:
    enum class PendingKind { Push, Replace, Pop };
    Director();
    void setNextScene();
    // The frame after the scene switch: held input, the scheduler.
    void runFrame(float dt);
    void setPending(Scene* s, PendingKind kind);

    GLView* view_ = nullptr;
    Projection projection_ = Projection::_2D;
    double interval_ = 1.0 / 60;
    Scene* running_ = nullptr;
    Scene* next_ = nullptr;
    PendingKind next_kind_ = PendingKind::Push;
    std::vector<Scene*> stack_;
    bool animating_ = true;
    double total_time_ = 0;
    uint64_t frames_ = 0;
    float last_dt_ = 0;
    std::deque<std::function<void()>> build_steps_;
    uint64_t build_frames_ = 0;
    bool release_held_ = false;  // the first frame after a build gives out the held input
    Scheduler* scheduler_;
    ActionManager* action_manager_;
    EventDispatcher* event_dispatcher_;
};

}  // namespace plat
