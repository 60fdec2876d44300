/*
 * Plays key-frame tracks on a node tree. Every goto or play ends in moveTo(), which sets the range
 * and shows its start frame; step() then lets playOn() turn elapsed time into whole frames, apply
 * the last one reached and fire the events of each frame passed. Tracks and named ranges sit in a
 * Data block that clones share until one is edited through data(). Callbacks may restart, pause or
 * stop the timeline in the middle of a step, so its state is checked again after them.
 */
#include "engine/ActionTimeline.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Node.h"

namespace plat {

namespace {

// Frame counts from float frame times (1/60 s * 60 is not exactly 1).
constexpr double kFrameEpsilon = 1e-4;

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Clamped before rounding, so a value outside 0..255 cannot wrap around; 127.5 becomes 128.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(std::max(0.0f, std::min(255.0f, v))));
}

// The first node named `name` strictly below `from`, depth first.
Node* findBelow(Node* from, const std::string& name) {
    for (Node* c : from->getChildren())
        if (Node* r = c->findByName(name)) return r;
    return nullptr;
}

void applyTrack(const TimelineTrack& track, Node* node, int frame) {
    const auto& frames = track.frames;
    if (frames.empty() || track.property == TimelineProperty::Event) return;
    // Finds the first key after `frame`, so `a` is the last key at or before it, and the later of
    // two keys on one frame wins. Before the first key, the first key's value is used.
    auto next = std::upper_bound(frames.begin(), frames.end(), frame,
                                 [](int f, const KeyFrame& k) { return f < k.frame; });
    const KeyFrame& a = next == frames.begin() ? frames.front() : *(next - 1);
    const KeyFrame* b = nullptr;
    float t = 0;
    // `b` stays null before the first key, after the last and when `a` does not tween; mix() then
    // returns a's value unchanged.
    if (next != frames.begin() && next != frames.end() && a.tween) {
        b = &*next;
        // Never divides by zero, as b->frame > frame >= a.frame here. Keys at 0 and 10 give t =
        // 0.4 on frame 4, so x going from 0 to 100 is 40.
        t = static_cast<float>(frame - a.frame) / static_cast<float>(b->frame - a.frame);
    }
    auto mix = [&](float va, float vb) { return b ? lerp(va, vb, t) : va; };
    switch (track.property) {
        case TimelineProperty::Position:
            node->setPosition(Vec2(mix(a.x, b ? b->x : 0), mix(a.y, b ? b->y : 0)));
            break;
        case TimelineProperty::Scale:
            node->setScaleX(mix(a.x, b ? b->x : 0));
            node->setScaleY(mix(a.y, b ? b->y : 0));
            break;
        case TimelineProperty::Rotation:
            node->setRotation(mix(a.x, b ? b->x : 0));
            break;
        case TimelineProperty::Visible:
            node->setVisible(a.visible);
            break;
        case TimelineProperty::Opacity:
            node->setOpacity(toByte(mix(a.x, b ? b->x : 0)));
            break;
        case TimelineProperty::Color:
            node->setColor(Color3B(toByte(mix(a.color.r, b ? b->color.r : 0)),
                                   toByte(mix(a.color.g, b ? b->color.g : 0)),
                                   toByte(mix(a.color.b, b ? b->color.b : 0))));
            break;
        case TimelineProperty::Event:
            break;
    }
}

}  // namespace

ActionTimeline* ActionTimeline::create(int durationFrames) {
    auto* t = new ActionTimeline();
    t->setDuration(durationFrames);
    t->autorelease();
    return t;
}

// Every edit must go through here. The copy made for shared data replaces data_, so references
// taken from it earlier still show the old block.
ActionTimeline::Data* ActionTimeline::data() {
    if (data_.use_count() > 1) data_ = std::make_shared<Data>(*data_);
    found_.clear();  // the tracks may change
    return data_.get();
}

Node* ActionTimeline::trackNode(size_t i) {
    if (!target_) return nullptr;
    const uint64_t version = target_->getSubtreeVersion();
    if (found_root_ != target_ || found_version_ != version || found_.size() != data_->tracks.size()) {
        found_.assign(data_->tracks.size(), Found());
        found_root_ = target_;
        found_version_ = version;
    }
    Found& f = found_[i];
    // A failed search is remembered too, so a missing node is not looked for again on each frame
    // until the subtree version changes.
    if (!f.known) {
        f.node = findNodeByPath(target_, data_->tracks[i].node);
        f.known = true;
    }
    return f.node;
}

void ActionTimeline::addAnimationInfo(const AnimationInfo& info) {
    Data* d = data();
    for (auto& a : d->animations) {
        if (a.name == info.name) {
            a = info;
            return;
        }
    }
    d->animations.push_back(info);
}

void ActionTimeline::removeAnimationInfo(const std::string& name) {
    Data* d = data();
    d->animations.erase(std::remove_if(d->animations.begin(), d->animations.end(),
                                       [&](const AnimationInfo& a) { return a.name == name; }),
                        d->animations.end());
}

bool ActionTimeline::IsAnimationInfoExists(const std::string& name) const {
    for (const auto& a : data_->animations)
        if (a.name == name) return true;
    return false;
}

AnimationInfo ActionTimeline::getAnimationInfo(const std::string& name) const {
    for (const auto& a : data_->animations)
        if (a.name == name) return a;
    return AnimationInfo{};
}

void ActionTimeline::addTrack(const TimelineTrack& track) {
    TimelineTrack t = track;
    // applyTrack() searches by bisection and needs this order; the stable sort keeps keys on the
    // same frame in the order given.
    std::stable_sort(t.frames.begin(), t.frames.end(),
                     [](const KeyFrame& a, const KeyFrame& b) { return a.frame < b.frame; });
    data()->tracks.push_back(std::move(t));
}

void ActionTimeline::moveTo(int start, int end, bool loop, bool playing) {
    const int duration = data_->duration;
    if (start < 0 || end < 0 || start > duration || end > duration) {
        logWarning("timeline: frames %d..%d outside 0..%d", start, end, duration);
    }
    // The end is clamped first because the start is limited by it: with duration 60, 70..80
    // becomes 60..60, and 40..20 becomes 20..20.
    end = std::max(0, std::min(end, duration));
    start = std::max(0, std::min(start, end));
    // Tells a playOn() or fireEvents() further up the call stack that its range has been replaced.
    ++generation_;
    start_ = start;
    end_ = end;
    current_ = start;
    loop_ = loop;
    playing_ = playing;
    placed_ = true;
    // The start frame's events wait for the next step while playing; after a pausing goto they
    // stay due until resume().
    report_current_ = true;
    finished_ = false;
    pending_ = 0;
    applyFrame(current_);
}

void ActionTimeline::gotoFrameAndPlay(int start, bool loop) { moveTo(start, data_->duration, loop, true); }

void ActionTimeline::gotoFrameAndPlay(int start, int end, bool loop) { moveTo(start, end, loop, true); }

void ActionTimeline::gotoFrameAndPause(int frame) { moveTo(frame, data_->duration, false, false); }

void ActionTimeline::play(const std::string& animationName, bool loop) {
    for (const auto& a : data_->animations) {
        if (a.name == animationName) {
            moveTo(a.start, a.end, loop, true);
            return;
        }
    }
    logWarning("timeline: no animation \"%s\"", animationName.c_str());
}

void ActionTimeline::pause() { playing_ = false; }

void ActionTimeline::resume() {
    if (placed_ && !finished_) playing_ = true;
}

void ActionTimeline::applyFrame(int frame) {
    if (!target_) return;
    const auto& tracks = data_->tracks;
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i].property == TimelineProperty::Event) continue;
        // A track's change may change the tree (a node shown, its name), so
        // the node is asked for track by track.
        if (Node* n = trackNode(i)) applyTrack(tracks[i], n, frame);
    }
}

void ActionTimeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Nodes cached in an earlier run are not retained and may be gone, so the paths are looked up
    // anew.
    found_.clear();
    if (placed_) applyFrame(current_);
}

bool ActionTimeline::fireEvents(int frame) {
    if (!event_fn_) return true;
    const unsigned gen = generation_;
    for (const auto& track : data_->tracks) {
        if (track.property != TimelineProperty::Event) continue;
        for (const auto& k : track.frames) {
            if (k.frame != frame) continue;
            // The track's index comes from its address, as the tracks lie in one vector.
            FrameEvent ev{k.event, frame, trackNode(static_cast<size_t>(&track - data_->tracks.data()))};
            // Called through a copy, so the callback may replace or clear event_fn_ while it runs.
            auto fn = event_fn_;
            fn(ev);
            if (gen != generation_ || !target_ || !playing_) return false;
        }
    }
    return true;
}

void ActionTimeline::reachEnd() {
    // Time beyond the end frame is dropped, not carried into the next loop.
    pending_ = 0;
    if (!loop_) {
        playing_ = false;
        finished_ = true;
    }
    // Called last, after the state is settled: a callback that starts another range must not have
    // it overwritten here.
    if (last_frame_fn_) {
        auto fn = last_frame_fn_;
        fn();
    }
}

bool ActionTimeline::step(float dt) {
    playOn(dt);
    return false;
}

void ActionTimeline::playOn(float dt) {
    if (!playing_ || !target_) return;
    // A callback may drop the last other reference to this timeline; this one keeps it alive until
    // the step returns.
    RefPtr<ActionTimeline> keep(this);
    const unsigned gen = generation_;
    if (report_current_) {
        report_current_ = false;
        if (!fireEvents(current_)) return;
        // A range of a single frame ends right after its events, without waiting for any time to
        // pass.
        if (current_ >= end_) {
            reachEnd();
            return;
        }
    }
    // Fractions carry over: a 0.025 s step is 1.5 frames, so the first moves one frame and the
    // second, with 0.5 left over, moves two.
    pending_ += static_cast<double>(dt) * FRAMES_PER_SECOND;
    const double whole = std::floor(pending_ + kFrameEpsilon);
    if (whole < 1) return;
    // The epsilon can round 0.99995 up to a whole frame, which would leave a negative rest.
    pending_ = std::max(0.0, pending_ - whole);
    // Never past the end frame: a long step stops there.
    const long moves = static_cast<long>(std::min(whole, static_cast<double>(end_ - start_ + 1)));
    int first, last;
    // Landing on the start frame uses up one move: in 10..20, three moves from 20 cover 10..12,
    // while three from 12 cover 13..15.
    if (current_ >= end_) {  // a looping range wraps
        first = start_;
        last = static_cast<int>(std::min<long>(start_ + moves - 1, end_));
    } else {
        first = current_ + 1;
        last = static_cast<int>(std::min<long>(current_ + moves, end_));
    }
    current_ = last;
    // Only the last frame reached is shown, before any events fire; callbacks for the frames
    // skipped over already see the tree and current_ at `last`.
    applyFrame(current_);
    if (gen != generation_ || !target_) return;
    for (int f = first; f <= last; ++f)
        if (!fireEvents(f)) return;
    if (current_ >= end_) reachEnd();
}

ActionTimeline* ActionTimeline::clone() const {
    // Sharing data_ raises its use count, so the next edit on either side makes its own copy.
    auto* t = new ActionTimeline(data_);
    t->autorelease();
    return t;
}

Node* ActionTimeline::findNodeByPath(Node* root, const std::string& path) {
    if (!root) return nullptr;
    // Most tracks name one node: no part to cut out.
    if (path.find('/') == std::string::npos) return path.empty() || path == "." ? root : findBelow(root, path);
    Node* cur = root;
    size_t pos = 0;
    while (pos <= path.size() && cur) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos) slash = path.size();
        std::string part = path.substr(pos, slash - pos);
        // Empty and "." parts are skipped, so "a//b" and "a/./b" equal "a/b". There is no
        // backtracking: if the first "a" has no "b" below it, the result is nullptr even when
        // another "a" has one.
        if (!part.empty() && part != ".") cur = findBelow(cur, part);
        pos = slash + 1;
    }
    return cur;
}

}  // namespace plat
