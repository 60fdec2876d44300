#pragma once
#include <map>
#include <vector>

#include "engine/Ref.h"

namespace plat {

class Node;

// Base of all actions. An action run on a node starts at once and is
// stepped once per frame, beginning with the next frame.
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;
    // Times within this of due count as due (1/60 s frames sum inexactly).
    static constexpr float TIME_EPSILON = 1e-5f;

    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual void step(float dt) = 0;
    // t in [0, 1] for timed actions.
    virtual void update(float t) { (void)t; }
    virtual bool isDone() const { return true; }

    Node* getTarget() const { return target_; }
    void setTarget(Node* t) { target_ = t; }
    Node* getOriginalTarget() const { return original_target_; }
    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

protected:
    Node* target_ = nullptr;
    Node* original_target_ = nullptr;
    int tag_ = INVALID_TAG;
};

// An action with a duration.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }

protected:
    float duration_ = 0;
};

// Runs over its duration; update() receives elapsed / duration.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float d);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float getElapsed() const { return static_cast<float>(elapsed_); }

protected:
    double elapsed_ = 0;
};

// Acts once, on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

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
        std::vector<Action*> actions;  // each retained
        bool paused = false;
    };
    void releaseTargetIfEmpty(Node* target);
    std::map<Node*, Entry> targets_;
    std::vector<Node*> order_;  // targets in the order they got their first action
};

}  // namespace plat
