/*
 * Plays animations on numbered tracks as a matter of timing and events, and places the bones once,
 * at creation. Each track has a current entry and a queue; update() frees entries marked as
 * disposed, moves each track on by the scaled step and then delivers events. Code that ends or
 * completes an entry only adds to pending_, and drain() calls the listeners later, when the tracks
 * are consistent again. Skins and attachments are looked up in the shared SkeletonData, while the
 * choice of skin and the attachment name of each slot belong to the node.
 */
#include "skeleton/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace plat::spine {
namespace {

// Same tolerance as the scheduler: 30 frames of 1/60 s make 0.5 s.
constexpr double kEps = 1e-6;
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

const std::string& emptyName() {
    // getSkinName() returns a reference, so the empty name needs storage that outlives the call.
    static const std::string s;
    return s;
}

bool endsWith(const std::string& s, const std::string& tail) {
    // The length test comes first because the subtraction would wrap around for a string shorter
    // than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

SkeletonAnimation* SkeletonAnimation::createWithData(SkeletonData* data, float scale) {
    // The file loaders pass their result straight in, so a failed load arrives here as null.
    if (!data) {
        logWarningOnce("SkeletonAnimation: no skeleton data");
        return nullptr;
    }
    auto* node = new SkeletonAnimation();
    if (!node->initWithData(data, scale)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                                     float scale) {
    if (endsWith(skeletonFile, ".json")) return createWithJsonFile(skeletonFile, atlasFile, scale);
    return createWithBinaryFile(skeletonFile, atlasFile, scale);
}

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& skeletonFile,
                                                         const std::string& atlasFile, float scale) {
    return createWithData(SkeletonData::createFromJsonFile(skeletonFile, atlasFile), scale);
}

SkeletonAnimation* SkeletonAnimation::createWithBinaryFile(const std::string& skeletonFile,
                                                           const std::string& atlasFile, float scale) {
    return createWithData(SkeletonData::createFromBinaryFile(skeletonFile, atlasFile), scale);
}

SkeletonAnimation::~SkeletonAnimation() = default;

bool SkeletonAnimation::initWithData(SkeletonData* data, float scale) {
    if (!init()) return false;
    data_ = data;
    // Copied per node, in the order of the data's slots, so that setAttachment() changes this node
    // alone and a slot index works for both lists.
    for (const auto& slot : data->getSlots()) slot_attachments_.push_back(slot.attachment);
    computeBones(scale);
    // Each number in the file fits a float, but products along a chain of parents may still
    // overflow to infinity, so the results are checked.
    for (const Bone& b : bones_) {
        if (!std::isfinite(b.worldX) || !std::isfinite(b.worldY) || !std::isfinite(b.a) || !std::isfinite(b.b) ||
            !std::isfinite(b.c) || !std::isfinite(b.d)) {
            logWarning("SkeletonAnimation: bone '%s' has no finite place", b.data->name.c_str());
            return false;
        }
    }
    return true;
}

// Multiplies each bone's local matrix by its parent's world matrix. With a parent at (10, 0)
// turned by 90 degrees, a child at x = 5 lands at (10, 5). It relies on a parent's index being
// lower than its child's, which SkeletonData::parse() enforces.
void SkeletonAnimation::computeBones(float scale) {
    const auto& bones = data_->getBones();
    bones_.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        const BoneData& bd = bones[i];
        Bone& b = bones_[i];
        // Points into data_, which this node holds for as long as it has bones.
        b.data = &bd;
        b.parent = bd.parent;
        float r = bd.rotation * kDegToRad;
        float la = std::cos(r + bd.shearX * kDegToRad) * bd.scaleX;
        float lb = std::cos(r + (90 + bd.shearY) * kDegToRad) * bd.scaleY;
        float lc = std::sin(r + bd.shearX * kDegToRad) * bd.scaleX;
        float ld = std::sin(r + (90 + bd.shearY) * kDegToRad) * bd.scaleY;
        // Only the offsets are scaled, not the matrices. Scaling both would multiply the scale
        // again at each level of children.
        float x = bd.x * scale, y = bd.y * scale;
        if (bd.parent < 0) {
            b.a = la, b.b = lb, b.c = lc, b.d = ld;
            b.worldX = x, b.worldY = y;
            continue;
        }
        const Bone& p = bones_[bd.parent];  // parents come first
        b.worldX = p.a * x + p.b * y + p.worldX;
        b.worldY = p.c * x + p.d * y + p.worldY;
        b.a = p.a * la + p.b * lc;
        b.b = p.a * lb + p.b * ld;
        b.c = p.c * la + p.d * lc;
        b.d = p.c * lb + p.d * ld;
    }
}

void SkeletonAnimation::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

TrackEntry* SkeletonAnimation::newEntry(int track, const AnimationData* anim, bool loop) {
    auto e = std::make_unique<TrackEntry>();
    e->animation_ = anim;
    e->track_ = track;
    e->loop_ = loop;
    // Entries are held by pointer, so the raw pointers in tracks, queues and callers stay valid
    // when this vector grows.
    entries_.push_back(std::move(e));
    return entries_.back().get();
}

void SkeletonAnimation::makeCurrent(Track& t, TrackEntry* e) {
    t.current = e;
    e->current_ = true;
}

void SkeletonAnimation::endCurrent(Track& t) {
    if (!t.current) return;
    // The listener is not called here, as the track is halfway through a change. The entry stays
    // in memory for the event, because dispose() only marks it and the next update() frees it.
    pending_.push_back(Pending{false, t.current});
    t.current->current_ = false;
    dispose(t.current);
    t.current = nullptr;
}

void SkeletonAnimation::dispose(TrackEntry* e) { e->disposed_ = true; }

void SkeletonAnimation::record(SkeletonRecord::Op op, int track, const std::string& name, bool loop, float delay,
                               bool missing) const {
    SkeletonRecord r;
    r.op = op;
    r.skeleton = this;
    r.data = data_.get();
    r.track = track;
    r.name = name;
    r.loop = loop;
    r.delay = delay;
    r.missing = missing;
    SkeletonLog::add(std::move(r));
}

TrackEntry* SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    const AnimationData* anim = data_->findAnimation(name);
    // Logged before the check, so that a request for an unknown animation is on record too.
    record(SkeletonRecord::Op::SetAnimation, track, name, loop, 0, !anim);
    if (!anim) {
        logWarning("SkeletonAnimation: no animation '%s'", name.c_str());
        return nullptr;
    }
    Track& t = tracks_[track];
    // Has to be read before endCurrent() clears t.current.
    float mix = t.current ? getMix(t.current->animation_->name, name) : 0;
    // Queued entries that never started are dropped without an end event.
    for (TrackEntry* q : t.queue) dispose(q);
    t.queue.clear();
    endCurrent(t);
    TrackEntry* e = newEntry(track, anim, loop);
    e->mix_ = mix;
    makeCurrent(t, e);
    RefPtr<SkeletonAnimation> keep(this);  // an end listener may remove this node
    // Runs after the new entry is in place, so an end listener that calls getCurrent() finds it.
    drain();
    return e;
}

TrackEntry* SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    const AnimationData* anim = data_->findAnimation(name);
    record(SkeletonRecord::Op::AddAnimation, track, name, loop, delay, !anim);
    if (!anim) {
        logWarning("SkeletonAnimation: no animation '%s'", name.c_str());
        return nullptr;
    }
    Track& t = tracks_[track];
    // The new entry is timed against the one it will follow: the back of the queue, or the current
    // entry if nothing waits.
    TrackEntry* last = !t.queue.empty() ? t.queue.back() : t.current;
    TrackEntry* e = newEntry(track, anim, loop);
    if (!last) {
        // With nothing to follow, the entry becomes current at once and advance() counts the delay
        // down before it plays.
        e->delay_ = std::max(0.0f, delay);
        makeCurrent(t, e);
        return e;
    }
    e->mix_ = getMix(last->animation_->name, name);
    double start = delay;
    if (delay <= 0) {
        double dur = last->animation_->duration;
        // Finds the end of the loop now playing, or of a once-only entry. For a loop of 2 s at
        // time 3.5 that is 2 * (1 + 1) = 4; a delay of -0.5 and a mix of 0.2 then give a start of
        // 3.3. The tolerance counts a loop that is a rounding error short of its end as finished.
        if (dur > 0)
            start = last->loop_ ? dur * (1 + std::floor(last->time_ / dur + kEps)) : std::max(dur, last->time_);
        else
            start = last->time_;
        start += delay - e->mix_;
    }
    // An early start cannot go below 0 on the previous entry's clock.
    e->delay_ = std::max(0.0, start);
    t.queue.push_back(e);
    return e;
}

TrackEntry* SkeletonAnimation::getCurrent(int track) const {
    // Uses find() because operator[] would create the track.
    auto it = tracks_.find(track);
    return it == tracks_.end() ? nullptr : it->second.current;
}

void SkeletonAnimation::clearTrack(int track) {
    auto it = tracks_.find(track);
    if (it == tracks_.end()) return;
    for (TrackEntry* q : it->second.queue) dispose(q);
    it->second.queue.clear();
    endCurrent(it->second);
    RefPtr<SkeletonAnimation> keep(this);
    drain();
}

void SkeletonAnimation::clearTracks() {
    for (auto& kv : tracks_) {
        for (TrackEntry* q : kv.second.queue) dispose(q);
        kv.second.queue.clear();
        endCurrent(kv.second);
    }
    // Events go out only after the loop, so the first end listener already finds every track
    // empty.
    RefPtr<SkeletonAnimation> keep(this);
    drain();
}

void SkeletonAnimation::setMix(const std::string& from, const std::string& to, float duration) {
    if (!data_->findAnimation(from) || !data_->findAnimation(to)) {
        logWarning("SkeletonAnimation: mix between unknown animations '%s' and '%s'", from.c_str(), to.c_str());
        return;
    }
    // The order of the pair matters: a mix from walk to run says nothing of run to walk. Entries
    // already made keep the mix they were given.
    mixes_[{from, to}] = duration;
}

float SkeletonAnimation::getMix(const std::string& from, const std::string& to) const {
    auto it = mixes_.find({from, to});
    return it == mixes_.end() ? 0.0f : it->second;
}

void SkeletonAnimation::setTrackCompleteListener(TrackEntry* entry, Listener fn) {
    // A null entry is accepted, so the result of a setAnimation() that failed can be passed in
    // directly.
    if (entry) entry->on_complete_ = std::move(fn);
}

void SkeletonAnimation::update(float dt) {
    RefPtr<SkeletonAnimation> keep(this);  // a listener may remove this node
    // Done before the tracks move, so entries that end in this step live on until the next
    // update() and listeners can still read them.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const std::unique_ptr<TrackEntry>& e) { return e->disposed_; }),
                   entries_.end());
    double step = static_cast<double>(dt) * time_scale_;
    for (auto& kv : tracks_) advance(kv.second, step);
    drain();
}

void SkeletonAnimation::advance(Track& t, double dt) {
    TrackEntry* e = t.current;
    if (!e) return;
    // The entry's own time scale applies to its delay as well as to its playing time.
    double d = dt * e->time_scale_;
    if (e->delay_ > 0) {
        e->delay_ -= d;
        if (e->delay_ > kEps) return;
        // What is left of the step after the delay is played at once: a delay of 0.1 and a step of
        // 0.25 leave 0.15.
        d = std::max(0.0, -e->delay_);
        e->delay_ = 0;
    }
    // A frame may finish an entry and start the next with the time left;
    // every turn either returns or takes one entry off the queue.
    for (;;) {
        double before = e->time_;
        e->time_ += d;
        double dur = e->animation_->duration;
        if (e->loop_) {
            // Compares the whole loops done before and after the step: at a length of 0.5, going
            // from 0.49 to 0.51 moves from 0 to 1 and completes. The tolerance is on both sides,
            // so one crossing is not counted in two frames. An animation of no length completes at
            // every step, and testing that first avoids dividing by zero.
            if (dur <= 0 || std::floor((e->time_ + kEps) / dur) > std::floor((before + kEps) / dur))
                pending_.push_back(Pending{true, e});
        } else if (!e->completed_ && e->time_ + kEps >= dur) {
            // time_ goes on growing past the end, so this flag keeps the completion from firing
            // again.
            e->completed_ = true;
            pending_.push_back(Pending{true, e});
        }
        if (t.queue.empty()) return;
        TrackEntry* next = t.queue.front();
        if (e->time_ + kEps < next->delay_) return;
        // The overshoot is in the old entry's time and is converted to the new one's. At scale 2
        // followed by scale 1, 0.4 left over becomes 0.2. An old entry with scale 0 passes nothing
        // on.
        double left = std::max(0.0, e->time_ - next->delay_);
        double ratio = e->time_scale_ != 0 ? next->time_scale_ / e->time_scale_ : 0;
        t.queue.pop_front();
        endCurrent(t);
        // While queued, this was a start time on the previous entry's clock; for a current entry
        // it would be a wait, so it is reset.
        next->delay_ = 0;
        makeCurrent(t, next);
        e = next;
        d = left * ratio;
    }
}

void SkeletonAnimation::drain() {
    // A listener may call setAnimation() or clearTrack(), which come back here. The inner call
    // returns, and the outer loop, which reads the size anew each turn, delivers the events they
    // added.
    if (draining_) return;
    draining_ = true;
    for (size_t i = 0; i < pending_.size(); ++i) {
        // Copied because a listener may add events and so move the vector's storage.
        Pending p = pending_[i];
        if (p.complete) {
            if (p.entry->on_complete_) {
                // Called through a copy, since the listener may replace itself while it runs. The
                // entry's own listener goes before the skeleton's.
                Listener fn = p.entry->on_complete_;
                fn(p.entry);
            }
            if (on_complete_) {
                Listener fn = on_complete_;
                fn(p.entry);
            }
        } else if (on_end_) {
            Listener fn = on_end_;
            fn(p.entry);
        }
    }
    pending_.clear();
    draining_ = false;
}

bool SkeletonAnimation::setSkin(const std::string& name) {
    if (name.empty()) {
        skin_ = nullptr;
        return true;
    }
    const Skin* s = data_->findSkin(name);
    if (!s) {
        // The skin chosen before stays in use.
        logWarning("SkeletonAnimation: no skin '%s'", name.c_str());
        return false;
    }
    skin_ = s;
    return true;
}

const std::string& SkeletonAnimation::getSkinName() const { return skin_ ? skin_->name : emptyName(); }

bool SkeletonAnimation::setAttachment(const std::string& slot, const std::string& attachment) {
    int index = data_->findSlotIndex(slot);
    if (index < 0) return false;
    // The name may come from the chosen skin or the default one. skin_ may be null here, which
    // findAttachment() answers with null.
    if (!attachment.empty() && !data_->findAttachment(skin_, index, attachment) &&
        !data_->findAttachment(data_->getDefaultSkin(), index, attachment))
        return false;
    slot_attachments_[index] = attachment;
    return true;
}

std::optional<std::string> SkeletonAnimation::getAttachmentName(const std::string& slot) const {
    int index = data_->findSlotIndex(slot);
    if (index < 0) return std::nullopt;
    // A known slot that shows nothing gives an empty string, not nullopt.
    return slot_attachments_[index];
}

const Attachment* SkeletonAnimation::getAttachment(const std::string& slot) const {
    int index = data_->findSlotIndex(slot);
    if (index < 0 || slot_attachments_[index].empty()) return nullptr;
    // The name is resolved at each call, so a change of skin shows without touching the slots. The
    // chosen skin goes first, then the default skin.
    const std::string& name = slot_attachments_[index];
    if (const Attachment* a = data_->findAttachment(skin_, index, name)) return a;
    return data_->findAttachment(data_->getDefaultSkin(), index, name);
}

bool SkeletonAnimation::changeAttachment(const std::string& slot, const std::string& attachment,
                                         Texture2D* picture) {
    return data_->changeAttachment(slot, attachment, picture);
}

const Bone* SkeletonAnimation::findBone(const std::string& name) const {
    int index = data_->findBoneIndex(name);
    // bones_ has the same order as the data's bones, so the index fits both.
    return index < 0 ? nullptr : &bones_[index];
}

std::optional<Vec2> SkeletonAnimation::getBoneWorldPosition(const std::string& name) const {
    const Bone* b = findBone(name);
    if (!b) return std::nullopt;
    // Bone positions are in the node's own space, so the node's place in the scene is applied
    // here.
    return convertToWorldSpace(Vec2(b->worldX, b->worldY));
}

}  // namespace plat::spine
