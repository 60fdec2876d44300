#pragma once
#include <climits>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/PointerSet.h"

namespace plat {

// Per-target update callbacks and keyed timers, stepped by the director.
// Times accumulate in double and a timer fires when it is within a
// microsecond of due, so a 0.1 s timer fires on the 6th 1/60 s frame.
class Scheduler {
public:
    static constexpr unsigned REPEAT_FOREVER = UINT_MAX - 1;
    static constexpr double EPSILON = 1e-6;
    using Callback = std::function<void(float)>;

    Scheduler();
    ~Scheduler();

    // A timer: fires every `interval` seconds (every frame when 0), `repeat`
    // more times after the first (REPEAT_FOREVER for no end), after `delay`.
    // Re-scheduling the same key on the same target updates its interval.
    void schedule(const Callback& cb, void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(const Callback& cb, void* target, float interval, bool paused, const std::string& key) {
        schedule(cb, target, interval, REPEAT_FOREVER, 0.0f, paused, key);
    }
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // Per-frame update; lower priorities run first.
    void scheduleUpdate(void* target, int priority, bool paused, const Callback& cb);
    void unscheduleUpdate(void* target);

    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Runs on the next frame, once, not bound to any target.
    void performFunctionInMainThread(const std::function<void()>& fn);

    void setTimeScale(float s) { time_scale_ = s; }
    float getTimeScale() const { return time_scale_; }

    // One frame: updates in priority order, then timers.
    void update(float dt);

    size_t timerCount() const;

private:
    struct Timer {
        void* target;
        std::string key;
        Callback cb;
        double interval;
        unsigned repeat;
        double delay;
        double elapsed = 0;
        unsigned executed = 0;
        bool use_delay;
        bool dead = false;
        uint64_t serial;
    };
    struct UpdateEntry {
        void* target;
        int priority;
        Callback cb;
        bool dead = false;
        uint64_t serial;
        // A new callback given while this one runs; it takes over after.
        Callback replacement;
        bool replaced = false;
    };
    void purge();
    void insertUpdate(UpdateEntry&& e);

    std::vector<Timer> timers_;
    std::vector<UpdateEntry> updates_;       // sorted by priority
    std::vector<UpdateEntry> updates_added_; // added while updating, merged after the frame
    PointerSet paused_;
    std::vector<std::function<void()>> functions_;
    float time_scale_ = 1.0f;
    bool updating_ = false;
    bool dirty_ = false;                     // something to purge: a dead entry or an added update
    const UpdateEntry* running_ = nullptr;   // the update whose callback runs now
    uint64_t serial_ = 0;
};

}  // namespace plat
