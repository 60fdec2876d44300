#pragma once
#include <cstddef>
#include <new>
#include <vector>

#include "engine/PointerSet.h"
#include "engine/Ref.h"

namespace plat {

class Node;

// Base of all actions. An action run on a node starts at once and is
// stepped once per frame, beginning with the next frame.
class Action : public Ref {
public:
    // Actions come and go by the thousand each second: the memory of one is
    // kept for the next of its size (nodes keep the heap's addresses).
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* p) noexcept;
    static void operator delete(void* p, const std::nothrow_t&) noexcept;

    static constexpr int INVALID_TAG = -1;
    // Times within this of due count as due (1/60 s frames sum inexactly).
    static constexpr float TIME_EPSILON = 1e-5f;

    virtual void startWithTarget(Node* target);
    virtual void stop();
    // Returns what isDone() says after the step (the manager asks no more).
    virtual bool step(float dt) = 0;
    // t in [0, 1] for timed actions.
    virtual void update(float t) { (void)t; }
    virtual bool isDone() const { return true; }
    // A fresh, unstarted copy; nullptr where copying is not supported.
    virtual Action* clone() const { return nullptr; }
    // The action played backwards; nullptr where not supported.
    virtual Action* reverse() const { return nullptr; }

    Node* getTarget() const { return target_; }
    void setTarget(Node* t) { target_ = t; }
    Node* getOriginalTarget() const { return original_target_; }
    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    // True when update() changes nothing (a plain wait): containers may
    // leave it out.
    bool isIdle() const { return idle_; }

protected:
    Node* target_ = nullptr;
    Node* original_target_ = nullptr;
    int tag_ = INVALID_TAG;
    bool idle_ = false;
};

// An action with a duration.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    FiniteTimeAction* clone() const override { return nullptr; }
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    float duration_ = 0;
};

// Runs over its duration; update() receives elapsed / duration.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float d);
    void startWithTarget(Node* target) override;
    bool step(float dt) override;
    bool isDone() const override { return elapsed_ + TIME_EPSILON >= duration_; }
    float getElapsed() const { return static_cast<float>(elapsed_); }
    ActionInterval* clone() const override { return nullptr; }
    ActionInterval* reverse() const override { return nullptr; }

protected:
    double elapsed_ = 0;
};

// Acts once, on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool step(float dt) override;
    bool isDone() const override { return done_; }
    ActionInstant* clone() const override { return nullptr; }
    ActionInstant* reverse() const override { return nullptr; }

protected:
    bool done_ = false;
};

// Steps every running action once per frame (registered on the scheduler
// ahead of all other updates). Keeps its targets alive while they have
// actions.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

private:
    struct Entry {
        Node* target;                  // retained while the entry exists
        std::vector<Action*> actions;  // each retained; nullptr once removed during update()
        size_t frame_count = 0;        // actions that existed when frame `grown` began
        unsigned grown = 0;            // the last frame in which actions were added while stepping
        bool paused = false;
        bool has_holes = false;
    };
    Entry* find(const Node* target) const;
    void detach(Entry* e, size_t index);
    void dropIfEmpty(Entry* e);
    void collect();

    Entry* newEntry(Node* target, bool paused);
    void freeEntry(Entry* e);

    PointerMap<Entry*> index_;
    std::vector<Entry*> entries_;    // in the order targets got their first action
    std::vector<Entry*> holed_;      // entries that got holes during update()
    std::vector<Action*> removed_;   // removed during update(), released after it
    std::vector<Entry*> spare_;      // entries gone, kept with their memory for the next targets
    std::vector<Node*> released_;    // collect()'s list, kept for its memory
    unsigned frame_ = 0;             // counts update() calls
    bool updating_ = false;
    bool needs_collect_ = false;
};

}  // namespace plat
