#include "engine/Action.h"

#include <algorithm>

#include "engine/Node.h"

namespace plat {

void Action::startWithTarget(Node* target) {
    original_target_ = target_ = target;
}

void Action::stop() { target_ = nullptr; }

bool ActionInterval::initWithDuration(float d) {
    duration_ = d;
    elapsed_ = 0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    float t = 1.0f;
    if (duration_ > TIME_EPSILON) {
        t = static_cast<float>(elapsed_ / duration_);
        if (elapsed_ + TIME_EPSILON >= duration_) t = 1.0f;
    }
    update(std::max(0.0f, std::min(1.0f, t)));
}

bool ActionInterval::isDone() const { return elapsed_ + TIME_EPSILON >= duration_; }

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    done_ = true;
    update(1.0f);
}

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    auto it = targets_.find(target);
    if (it == targets_.end()) {
        target->retain();
        Entry e;
        e.paused = paused;
        it = targets_.emplace(target, std::move(e)).first;
        order_.push_back(target);
    }
    action->retain();
    it->second.actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::releaseTargetIfEmpty(Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end() || !it->second.actions.empty()) return;
    targets_.erase(it);
    order_.erase(std::remove(order_.begin(), order_.end(), target), order_.end());
    target->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto& kv : targets_) {
        auto& v = kv.second.actions;
        auto pos = std::find(v.begin(), v.end(), action);
        if (pos != v.end()) {
            Node* target = kv.first;
            v.erase(pos);
            action->stop();
            action->release();
            releaseTargetIfEmpty(target);
            return;
        }
    }
}

void ActionManager::removeAllActions() {
    std::vector<Node*> order = order_;
    for (Node* n : order) removeAllActionsFromTarget(n);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    std::vector<Action*> v;
    v.swap(it->second.actions);
    for (Action* a : v) {
        a->stop();
        a->release();
    }
    // Stopping may have added new actions to the same target.
    releaseTargetIfEmpty(target);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* a = getActionByTag(tag, target)) removeAction(a);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    while (Action* a = getActionByTag(tag, target)) removeAction(a);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = targets_.find(const_cast<Node*>(target));
    if (it == targets_.end()) return nullptr;
    for (Action* a : it->second.actions)
        if (a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = targets_.find(const_cast<Node*>(target));
    return it == targets_.end() ? 0 : it->second.actions.size();
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (auto& kv : targets_) n += kv.second.actions.size();
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = false;
}

void ActionManager::update(float dt) {
    // Snapshot: actions added during this frame start stepping next frame.
    std::vector<std::pair<Node*, Action*>> work;
    for (Node* n : order_) {
        auto& e = targets_[n];
        if (e.paused) continue;
        for (Action* a : e.actions) work.emplace_back(n, a);
    }
    for (auto& w : work) {
        w.first->retain();
        w.second->retain();
    }
    for (auto& w : work) {
        Node* target = w.first;
        Action* action = w.second;
        auto it = targets_.find(target);
        if (it == targets_.end() || it->second.paused) continue;
        auto& v = it->second.actions;
        if (std::find(v.begin(), v.end(), action) == v.end()) continue;  // removed meanwhile
        action->step(dt);
        it = targets_.find(target);
        if (it == targets_.end()) continue;
        auto& v2 = it->second.actions;
        auto pos = std::find(v2.begin(), v2.end(), action);
        if (pos != v2.end() && action->isDone()) {
            v2.erase(pos);
            action->stop();
            action->release();
            releaseTargetIfEmpty(target);
        }
    }
    for (auto& w : work) {
        w.second->release();
        w.first->release();
    }
}

}  // namespace plat
