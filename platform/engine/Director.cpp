/*
 * Turns raw input into events and drives the frame: mainLoop() runs either one build step or a
 * normal frame of scene switch, held input, scheduler update and autorelease clearing. Scene calls
 * only note one pending change, which setNextScene() applies later. While the director is
 * building, new touches and moves are dropped, but keys and touch ends are held for releaseHeld().
 */
#include "engine/Director.h"

#include <climits>

#include "engine/Action.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/PlayerTurn.h"
#include "engine/Scheduler.h"

namespace plat {

GLContextAttrs GLView::s_attrs;

GLView* GLView::create(const std::string& title) {
    auto* v = new GLView();
    v->title_ = title;
    v->autorelease();
    return v;
}

GLView::~GLView() {
    for (auto& kv : touches_) kv.second->release();
    for (auto& held : held_cancels_) held.first->release();
}

namespace {
bool building() { return Director::getInstance()->isBuilding(); }
}  // namespace

void GLView::handleTouchBegan(int id, const Vec2& p) {
    // A second begin for an id still down first cancels the old touch, so listeners never see two
    // touches under one id.
    if (touches_.count(id)) touchEnd(id, p, EventTouch::EventCode::CANCELLED);
    if (building()) return;
    auto* t = new Touch(id, p);
    touches_[id] = t;
    EventTouch e(EventTouch::EventCode::BEGAN, {t});
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&e);
}

void GLView::handleTouchMoved(int id, const Vec2& p) { handleTouchesMoved({{id, p}}); }

void GLView::handleTouchesMoved(const std::vector<std::pair<int, Vec2>>& moves) {
    if (building()) return;
    std::vector<Touch*> list;
    for (auto& m : moves) {
        auto it = touches_.find(m.first);
        if (it == touches_.end()) continue;
        it->second->moveTo(m.second);
        list.push_back(it->second);
    }
    if (list.empty()) return;
    // A listener may end one of these touches, which releases the map's reference; the extra one
    // keeps the list valid until dispatch is over.
    for (auto* t : list) t->retain();
    EventTouch e(EventTouch::EventCode::MOVED, list);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&e);
    for (auto* t : list) t->release();
}

void GLView::handleTouchEnded(int id, const Vec2& p) { touchEnd(id, p, EventTouch::EventCode::ENDED); }
void GLView::handleTouchCancelled(int id, const Vec2& p) { touchEnd(id, p, EventTouch::EventCode::CANCELLED); }

void GLView::touchEnd(int id, const Vec2& p, EventTouch::EventCode code) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    Touch* t = it->second;
    // Taken out before dispatch, so a listener that ends the same id again finds nothing. The
    // map's reference now belongs to this call.
    touches_.erase(it);
    if (building()) {
        // The reference passes to the held list. Even a normal end is later given out as a cancel.
        held_cancels_.emplace_back(t, p);
        return;
    }
    t->moveTo(p);
    EventTouch e(code, {t});
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&e);
    t->release();
}

void GLView::handleKey(KeyCode key, bool pressed) {
    if (building()) {
        held_keys_.push_back({key, pressed});
        return;
    }
    EventKeyboard e(key, pressed);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&e);
}

void GLView::releaseHeld() {
    std::vector<std::pair<Touch*, Vec2>> cancels;
    // Works on a swapped-out list, since listeners may cause new entries to be held meanwhile.
    cancels.swap(held_cancels_);
    for (auto& held : cancels) {
        held.first->moveTo(held.second);
        EventTouch e(EventTouch::EventCode::CANCELLED, {held.first});
        Director::getInstance()->getEventDispatcher()->dispatchEvent(&e);
        held.first->release();
    }
    std::vector<HeldKey> keys;
    keys.swap(held_keys_);
    // A key given out may start another build: the rest waits for its end.
    for (size_t i = 0; i < keys.size(); ++i) {
        if (building()) {
            held_keys_.insert(held_keys_.end(), keys.begin() + static_cast<long>(i), keys.end());
            return;
        }
        EventKeyboard e(keys[i].key, keys[i].pressed);
        Director::getInstance()->getEventDispatcher()->dispatchEvent(&e);
    }
}

Director* Director::getInstance() {
    static Director* d = new Director();
    return d;
}

// The total time starts at the wall clock but then grows by dt alone, so moving the clock later
// does not shift it until reset().
Director::Director()
    : total_time_(static_cast<double>(Clock::nowMillis()) / 1000.0),
      scheduler_(new Scheduler()),
      action_manager_(new ActionManager()),
      event_dispatcher_(new EventDispatcher()) {
    scheduler_->scheduleUpdate(action_manager_, INT_MIN, false,
                               [this](float dt) { action_manager_->update(dt); });
}

void Director::setOpenGLView(GLView* v) {
    if (v == view_) return;
    if (v) v->retain();
    if (view_) view_->release();
    view_ = v;
}

Size Director::getVisibleSize() const { return view_ ? view_->getVisibleSize() : Size(1080, 1920); }
Vec2 Director::getVisibleOrigin() const { return view_ ? view_->getVisibleOrigin() : Vec2::ZERO; }

void Director::runWithScene(Scene* s) {
    if (running_ || next_) replaceScene(s);
    else pushScene(s);
}

void Director::setPending(Scene* s, PendingKind kind) {
    // Only one change waits at a time: replacing with A and then with B before the next frame
    // never enters A.
    if (next_) next_->release();
    s->retain();
    next_ = s;
    next_kind_ = kind;
}

void Director::replaceScene(Scene* s) {
    if (!s) return;
    setPending(s, stack_.empty() ? PendingKind::Push : PendingKind::Replace);
}

void Director::pushScene(Scene* s) {
    if (s) setPending(s, PendingKind::Push);
}

void Director::popScene() {
    // The last scene cannot be popped. The stack changes only when the pending switch is applied,
    // so two pops before that remove one scene.
    if (stack_.size() <= 1) return;
    setPending(stack_[stack_.size() - 2], PendingKind::Pop);
}

void Director::applyPendingScene() {
    if (next_) setNextScene();
}

void Director::setNextScene() {
    Scene* incoming = next_;
    // Cleared before the callbacks, so a scene change asked for in the incoming scene's onEnter()
    // stays pending for the next switch.
    next_ = nullptr;
    if (running_) {
        running_->onExitTransitionDidStart();
        running_->onExit();
    }
    // A push leaves the old scene on the stack, exited but not cleaned up. Popping from A, B
    // cleans up and releases B, and A enters again.
    if (next_kind_ != PendingKind::Push && !stack_.empty()) {
        Scene* old = stack_.back();
        stack_.pop_back();
        old->cleanup();
        old->release();
    }
    if (next_kind_ == PendingKind::Pop) {
        incoming->release();  // the stack already holds it
    } else {
        stack_.push_back(incoming);  // takes the pending reference
    }
    running_ = incoming;
    running_->onEnter();
    running_->onEnterTransitionDidFinish();
}

void Director::addBuildStep(std::function<void()> step) {
    if (step) build_steps_.push_back(std::move(step));
}

void Director::mainLoop(float dt) {
    const PlayerTurn turn;
    last_dt_ = dt;
    // Build steps run one per frame and the total time stands still meanwhile. While animation is
    // stopped they wait.
    if (!build_steps_.empty() && animating_) {
        // Moved out and popped before it runs, so the step can add steps or clear the queue
        // without destroying itself.
        std::function<void()> step = std::move(build_steps_.front());
        build_steps_.pop_front();
        step();
        ++build_frames_;
        // Held input is not given out here but at the start of the next runFrame().
        if (build_steps_.empty()) release_held_ = true;
        AutoreleasePool::getInstance()->clear();
        return;
    }
    total_time_ += dt;
    if (!animating_) {
        AutoreleasePool::getInstance()->clear();
        return;
    }
    if (next_) setNextScene();
    if (!build_steps_.empty()) {
        // The scene builds in steps as it enters: the rest of this frame
        // comes once they have run.
        build_steps_.push_back([this, dt] { runFrame(dt); });
        AutoreleasePool::getInstance()->clear();
        return;
    }
    runFrame(dt);
}

void Director::runFrame(float dt) {
    // The flag is cleared first because a released key may start another build, whose last step
    // sets it again for the keys put back.
    if (release_held_) {
        release_held_ = false;
        if (view_) view_->releaseHeld();
    }
    scheduler_->update(dt);
    AutoreleasePool::getInstance()->clear();
    ++frames_;
}

void Director::reset() {
    build_steps_.clear();
    build_frames_ = 0;
    release_held_ = false;
    if (view_) {
        for (auto& held : view_->held_cancels_) held.first->release();
        view_->held_cancels_.clear();
        view_->held_keys_.clear();
    }
    if (next_) {
        next_->release();
        next_ = nullptr;
    }
    if (running_) {
        // The running scene is also on the stack: it is exited and cleaned up here, and its
        // reference is dropped in the loop below, which skips a second cleanup.
        running_->onExit();
        running_->cleanup();
    }
    while (!stack_.empty()) {
        Scene* s = stack_.back();
        stack_.pop_back();
        if (s != running_) s->cleanup();
        s->release();
    }
    running_ = nullptr;
    scheduler_->unscheduleAll();
    action_manager_->removeAllActions();
    event_dispatcher_->removeAllEventListeners();
    // The constructor's update entry for the action manager went with all the others; without a
    // new one no action would advance after a reset.
    scheduler_->scheduleUpdate(action_manager_, INT_MIN, false,
                               [this](float d) { action_manager_->update(d); });
    scheduler_->setTimeScale(1.0f);
    AutoreleasePool::getInstance()->clear();
    animating_ = true;
    total_time_ = static_cast<double>(Clock::nowMillis()) / 1000.0;
    frames_ = 0;
    interval_ = 1.0 / 60;
}

}  // namespace plat
