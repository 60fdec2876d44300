#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Types.h"

namespace plat {

class Node;

// A named frame range of a timeline (both ends inclusive).
struct AnimationInfo {
    std::string name;
    int start = 0;
    int end = 0;
};

enum class TimelineProperty { Position, Scale, Rotation, Visible, Opacity, Color, Event };

// One key frame. Which fields count depends on the track's property:
// position and scale use (x, y), rotation and opacity x, visible the flag,
// colour the colour, event the name. With tween off the value holds until
// the next key frame; with it on it moves linearly towards it.
struct KeyFrame {
    int frame = 0;
    bool tween = true;
    float x = 0, y = 0;
    bool visible = true;
    Color3B color;
    std::string event;
};

// The key frames of one property of one node. The node is found from the
// node the timeline runs on by a name path ("panel/button_ok"): each part is
// the first node of that name in a depth-first search below the previous
// one. The empty path is that node itself.
struct TimelineTrack {
    std::string node;
    TimelineProperty property = TimelineProperty::Position;
    std::vector<KeyFrame> frames;  // kept sorted by frame
};

// Reported when the playhead reaches a frame with an event key frame.
struct FrameEvent {
    std::string name;
    int frame = 0;
    Node* node = nullptr;  // the track's node, nullptr when not in the tree
};

// A layout's timeline: key frames at 60 frames per second, played on the
// tree of the node it runs on. It stays on that node until stopped (it is
// never done), so it can be played again.
//
// Playing: a play sets the playhead on the start frame and shows it at once.
// Each step moves it by elapsed * 60 frames, never past the end of the range.
// When it reaches the end frame a play-once range stops there and calls the
// last-frame callback once; a looping range calls it and moves on to the
// start frame with the next step. Events fire for every frame the playhead
// reaches while stepping, the start frame included (on the first step).
class ActionTimeline : public Action {
public:
    static constexpr float FRAMES_PER_SECOND = 60.0f;

    static ActionTimeline* create(int durationFrames = 0);

    // Building.
    void setDuration(int frames) { data()->duration = frames < 0 ? 0 : frames; }
    int getDuration() const { return data_->duration; }
    void addAnimationInfo(const AnimationInfo& info);
    void removeAnimationInfo(const std::string& name);
    bool IsAnimationInfoExists(const std::string& name) const;
    // An empty info (name "") when there is none of that name.
    AnimationInfo getAnimationInfo(const std::string& name) const;
    const std::vector<AnimationInfo>& getAnimationInfos() const { return data_->animations; }
    void addTrack(const TimelineTrack& track);
    const std::vector<TimelineTrack>& getTracks() const { return data_->tracks; }

    // Playing. Frames are clamped to [0, duration] (with a warning); a start
    // past the end becomes the end.
    void gotoFrameAndPlay(int start, bool loop);  // to the end of the timeline
    void gotoFrameAndPlay(int start, int end, bool loop);
    // Shows the frame and stops there; resume() then plays on to the end of
    // the timeline once.
    void gotoFrameAndPause(int frame);
    // Plays a named range; an unknown name logs a warning and changes nothing.
    void play(const std::string& animationName, bool loop);
    void pause();
    // Goes on from the current frame; nothing once a play-once range ended.
    void resume();
    bool isPlaying() const { return playing_; }
    bool isLooping() const { return loop_; }
    int getCurrentFrame() const { return current_; }
    int getStartFrame() const { return start_; }
    int getEndFrame() const { return end_; }

    void setLastFrameCallFunc(const std::function<void()>& fn) { last_frame_fn_ = fn; }
    void clearLastFrameCallFunc() { last_frame_fn_ = nullptr; }
    void setFrameEventCallFunc(const std::function<void(const FrameEvent&)>& fn) { event_fn_ = fn; }
    void clearFrameEventCallFunc() { event_fn_ = nullptr; }

    // Shows a frame on the target's tree without moving the playhead.
    void applyFrame(int frame);

    // Action.
    void startWithTarget(Node* target) override;
    bool step(float dt) override;
    bool isDone() const override { return false; }
    // The same key frames and animations, unstarted, without callbacks.
    ActionTimeline* clone() const override;

    // The node a track path names below root (see TimelineTrack).
    static Node* findNodeByPath(Node* root, const std::string& path);

private:
    struct Data {
        int duration = 0;
        std::vector<AnimationInfo> animations;
        std::vector<TimelineTrack> tracks;
    };
    ActionTimeline() = default;
    explicit ActionTimeline(std::shared_ptr<Data> data) : data_(std::move(data)) {}
    Data* data();  // copy-on-write: clones share until one of them is changed
    void moveTo(int start, int end, bool loop, bool playing);
    // A step's work: moves the playhead by dt.
    void playOn(float dt);
    // Returns false when a callback restarted, paused or stopped the timeline.
    bool fireEvents(int frame);
    void reachEnd();
    // The node track `i` names below the target, found again only after the
    // target's subtree or the tracks changed.
    Node* trackNode(size_t i);

    std::shared_ptr<Data> data_ = std::make_shared<Data>();
    int start_ = 0, end_ = 0, current_ = 0;
    bool loop_ = false;
    bool playing_ = false;
    bool placed_ = false;         // a goto has happened
    bool report_current_ = false; // the current frame's events are still due
    bool finished_ = false;       // a play-once range reached its end
    double pending_ = 0;          // frames elapsed but not yet moved
    unsigned generation_ = 0;     // bumped by every goto
    std::function<void()> last_frame_fn_;
    std::function<void(const FrameEvent&)> event_fn_;
    struct Found {
        bool known = false;
        Node* node = nullptr;
    };
    std::vector<Found> found_;     // by track, for found_root_ at found_version_
    Node* found_root_ = nullptr;
    uint64_t found_version_ = 0;
};

}  // namespace plat
