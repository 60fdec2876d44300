/*
 * Runs per-frame callbacks, keyed timers and queued one-off functions, in that order, each time
 * update() is called. Entries are tied to a target pointer, and pausing is a set of targets that
 * update() checks before running an entry. Removal only marks an entry dead and sets dirty_;
 * purge() erases it at once, or when the outermost update() ends if one is running. That keeps
 * positions in both lists steady while callbacks schedule and unschedule freely.
 */
#include "engine/Scheduler.h"

#include <algorithm>

namespace plat {

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::schedule(const Callback& cb, void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    // A live timer with the same target and key keeps its elapsed time, repeat count and delay;
    // only interval and callback change, and the paused argument is not looked at.
    for (auto& t : timers_) {
        if (!t.dead && t.target == target && t.key == key) {
            t.interval = interval;
            t.cb = cb;
            return;
        }
    }
    Timer t{target, key, cb, static_cast<double>(interval), repeat, static_cast<double>(delay), 0, 0,
            delay > 0.0f, false, ++serial_};
    timers_.push_back(std::move(t));
    if (paused) paused_.insert(target);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    for (auto& t : timers_)
        if (t.target == target && t.key == key) t.dead = dirty_ = true;
    if (!updating_) purge();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    for (auto& t : timers_)
        if (!t.dead && t.target == target && t.key == key) return true;
    return false;
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, const Callback& cb) {
    if (paused) paused_.insert(target);
    for (auto* list : {&updates_, &updates_added_}) {
        for (auto& u : *list) {
            if (u.dead || u.target != target) continue;
            if (u.priority == priority) {
                // A running callback is not overwritten under itself.
                if (&u == running_) {
                    u.replacement = cb;
                    u.replaced = true;
                } else {
                    u.cb = cb;
                }
                return;
            }
            u.dead = dirty_ = true;  // moves to its new place below
        }
    }
    // The old entry, if there was one, had another priority and is now dead, so the target keeps a
    // single live entry.
    UpdateEntry e{target, priority, cb, false, ++serial_, nullptr, false};
    // Inserting while the list is being walked would shift it; new entries
    // wait aside until the frame ends (they would not run before then anyway).
    if (updating_) {
        // Without dirty_ set, purge() would return early and the waiting entry would never be
        // merged.
        dirty_ = true;
        updates_added_.push_back(std::move(e));
    } else {
        purge();
        insertUpdate(std::move(e));
    }
}

void Scheduler::insertUpdate(UpdateEntry&& e) {
    // upper_bound places an entry after those of equal priority: adding 0 to priorities 0, 0, 5
    // puts it at index 2, so equals run in the order they were added.
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), e.priority,
                                [](int p, const UpdateEntry& u) { return p < u.priority; });
    updates_.insert(pos, std::move(e));
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto* list : {&updates_, &updates_added_})
        for (auto& u : *list)
            if (u.target == target) u.dead = dirty_ = true;
    if (!updating_) purge();
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto& t : timers_)
        if (t.target == target) t.dead = dirty_ = true;
    for (auto* list : {&updates_, &updates_added_})
        for (auto& u : *list)
            if (u.target == target) u.dead = dirty_ = true;
    paused_.erase(target);
    if (!updating_) purge();
}

void Scheduler::unscheduleAll() {
    for (auto& t : timers_) t.dead = true;
    for (auto& u : updates_) u.dead = true;
    for (auto& u : updates_added_) u.dead = true;
    dirty_ = true;
    paused_.clear();
    functions_.clear();
    if (!updating_) purge();
}

// Works on targets with nothing scheduled too. A paused timer gathers no elapsed time, so it
// resumes where it stopped.
void Scheduler::pauseTarget(void* target) { paused_.insert(target); }
void Scheduler::resumeTarget(void* target) { paused_.erase(target); }
bool Scheduler::isTargetPaused(void* target) const { return paused_.count(target) != 0; }

void Scheduler::performFunctionInMainThread(const std::function<void()>& fn) { functions_.push_back(fn); }

size_t Scheduler::timerCount() const {
    // Dead timers can linger until purge(), so they are left out of the count.
    return static_cast<size_t>(std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.dead; }));
}

void Scheduler::purge() {
    if (!dirty_) return;
    dirty_ = false;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.dead; }),
                  timers_.end());
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const UpdateEntry& u) { return u.dead; }),
                   updates_.end());
    std::vector<UpdateEntry> added;
    added.swap(updates_added_);
    for (auto& u : added)
        if (!u.dead) insertUpdate(std::move(u));
}

void Scheduler::update(float dt) {
    dt *= time_scale_;
    // A callback may call update() itself; restoring the old value leaves the purge to the
    // outermost call.
    const bool was_updating = updating_;
    updating_ = true;

    // Entries added during this frame start next frame.
    // The list neither grows nor shrinks while it is walked (see purge()),
    // so each callback runs in place.
    const uint64_t frame_serial = serial_;
    const UpdateEntry* was_running = running_;
    for (size_t i = 0; i < updates_.size(); ++i) {
        UpdateEntry& u = updates_[i];
        if (u.dead || u.serial > frame_serial) continue;
        if (paused_.size() && paused_.count(u.target)) continue;
        running_ = &u;
        u.cb(dt);
        if (u.replaced) {
            u.replaced = false;
            u.cb = std::move(u.replacement);
            u.replacement = nullptr;
        }
    }
    running_ = was_running;

    for (size_t i = 0; i < timers_.size(); ++i) {
        // New timers go straight into timers_ even during the walk, so the serial holds them back
        // until the next frame.
        if (timers_[i].dead || timers_[i].serial > frame_serial) continue;
        if (paused_.size() && paused_.count(timers_[i].target)) continue;
        timers_[i].elapsed += dt;
        // Fire as often as due; the vector may grow inside a callback, so
        // the timer is addressed by index each time.
        for (;;) {
            Timer& t = timers_[i];
            if (t.dead) break;
            // The first firing waits for the delay, later ones for the interval: delay 2 and
            // interval 0.5 fire at 2, 2.5, 3.
            double due = t.use_delay ? t.delay : t.interval;
            if (t.elapsed + EPSILON < due) break;
            // With interval 0.5 and 1.2 elapsed, it fires twice with 0.5 and carries 0.2 over. A
            // zero interval consumes everything elapsed and fires once a frame.
            double consumed = due > 0 ? due : t.elapsed;
            t.elapsed -= consumed;
            if (t.elapsed < 0) t.elapsed = 0;
            t.use_delay = false;
            ++t.executed;
            // repeat counts the firings after the first, so 2 means three in all and 0 means one.
            bool last = t.repeat != REPEAT_FOREVER && t.executed > t.repeat;
            if (last) t.dead = dirty_ = true;
            // Called through a copy, because a callback that schedules a timer can reallocate
            // timers_ and leave t dangling.
            Callback cb = t.cb;
            cb(static_cast<float>(consumed));
            if (last || due <= 0) break;
            if (timers_[i].elapsed <= EPSILON) break;
        }
    }

    std::vector<std::function<void()>> fns;
    // Functions queued while these run land in the emptied list and wait for the next update().
    fns.swap(functions_);
    for (auto& f : fns) f();

    updating_ = was_updating;
    if (!updating_) purge();
}

}  // namespace plat
