#include "engine/Action.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "engine/Node.h"

namespace plat {

#if defined(__SANITIZE_ADDRESS__)
// The sanitizers watch every block: no pooling.
void* Action::operator new(std::size_t size) { return ::operator new(size); }
void* Action::operator new(std::size_t size, const std::nothrow_t& nt) noexcept { return ::operator new(size, nt); }
void Action::operator delete(void* p) noexcept { ::operator delete(p); }
void Action::operator delete(void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }
#else
namespace {

// Blocks of 16-byte size classes up to kLargest, each after a 16-byte header
// that names its class (kHeap: from the heap, for the larger ones). Freed
// blocks wait on their class's list in the thread that frees them.
constexpr std::size_t kStep = 16;
constexpr std::size_t kLargest = 512;
constexpr std::size_t kClasses = kLargest / kStep;
constexpr std::size_t kHeap = kClasses;
constexpr std::size_t kHeader = 16;
constexpr std::size_t kBlocksPerChunk = 64;

struct FreeBlock {
    FreeBlock* next;
};

thread_local FreeBlock* t_free[kClasses] = {};

void* take(std::size_t size) {
    const std::size_t cls = size == 0 ? 0 : (size - 1) / kStep;
    unsigned char* block;
    if (cls >= kClasses) {
        block = static_cast<unsigned char*>(std::malloc(kHeader + size));
        if (!block) return nullptr;
        *reinterpret_cast<std::size_t*>(block) = kHeap;
        return block + kHeader;
    }
    FreeBlock*& head = t_free[cls];
    if (!head) {
        const std::size_t stride = kHeader + (cls + 1) * kStep;
        auto* chunk = static_cast<unsigned char*>(std::malloc(stride * kBlocksPerChunk));
        if (!chunk) return nullptr;
        for (std::size_t i = kBlocksPerChunk; i-- > 0;) {
            auto* b = reinterpret_cast<FreeBlock*>(chunk + i * stride);
            b->next = head;
            head = b;
        }
    }
    block = reinterpret_cast<unsigned char*>(head);
    head = head->next;
    *reinterpret_cast<std::size_t*>(block) = cls;
    return block + kHeader;
}

void give_back(void* p) {
    if (!p) return;
    unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
    const std::size_t cls = *reinterpret_cast<std::size_t*>(block);
    if (cls == kHeap) {
        std::free(block);
        return;
    }
    auto* b = reinterpret_cast<FreeBlock*>(block);
    b->next = t_free[cls];
    t_free[cls] = b;
}

}  // namespace

void* Action::operator new(std::size_t size) {
    if (void* p = take(size)) return p;
    throw std::bad_alloc();
}
void* Action::operator new(std::size_t size, const std::nothrow_t&) noexcept { return take(size); }
void Action::operator delete(void* p) noexcept { give_back(p); }
void Action::operator delete(void* p, const std::nothrow_t&) noexcept { give_back(p); }
#endif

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

bool ActionInterval::step(float dt) {
    elapsed_ += dt;
    float t = 1.0f;
    if (duration_ > TIME_EPSILON) {
        t = static_cast<float>(elapsed_ / duration_);
        if (elapsed_ + TIME_EPSILON >= duration_) t = 1.0f;
    }
    update(std::max(0.0f, std::min(1.0f, t)));
    return isDone();
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

bool ActionInstant::step(float) {
    done_ = true;
    update(1.0f);
    return isDone();
}

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
    if (needs_collect_) collect();
    for (Entry* e : spare_) delete e;
}

ActionManager::Entry* ActionManager::newEntry(Node* target, bool paused) {
    if (spare_.empty()) {
        auto* e = new Entry{target, {}, 0, 0, paused, false};
        e->actions.reserve(4);
        return e;
    }
    Entry* e = spare_.back();
    spare_.pop_back();
    e->target = target;
    e->frame_count = 0;
    e->grown = 0;
    e->paused = paused;
    e->has_holes = false;
    return e;
}

void ActionManager::freeEntry(Entry* e) {
    constexpr size_t kSpares = 256;
    if (spare_.size() >= kSpares) {
        delete e;
        return;
    }
    e->actions.clear();
    e->target = nullptr;
    spare_.push_back(e);
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
    Entry* const* e = index_.find(target);
    return e ? *e : nullptr;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Entry* e = find(target);
    if (!e) {
        target->retain();
        e = newEntry(target, paused);
        index_.set(target, e);
        entries_.push_back(e);
    }
    if (updating_ && e->grown != frame_) {
        // The frame steps only the actions it began with.
        e->grown = frame_;
        e->frame_count = e->actions.size();
    }
    action->retain();
    e->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::dropIfEmpty(Entry* e) {
    for (Action* a : e->actions)
        if (a) return;
    if (updating_) {
        // Dropped with the entries that got holes when the frame ends.
        if (!e->has_holes) holed_.push_back(e);
        e->has_holes = true;
        needs_collect_ = true;
        return;
    }
    Node* target = e->target;
    index_.erase(target);
    entries_.erase(std::find(entries_.begin(), entries_.end(), e));
    freeEntry(e);
    target->release();
}

// Removes the action at `index`. While stepping, the slot becomes a hole
// and the action lives until the frame ends; otherwise it goes at once.
// Stopping may call back into the manager, so `e` is looked up again after.
void ActionManager::detach(Entry* e, size_t index) {
    Action* a = e->actions[index];
    if (updating_) {
        e->actions[index] = nullptr;
        if (!e->has_holes) holed_.push_back(e);
        e->has_holes = true;
        needs_collect_ = true;
        removed_.push_back(a);
        a->stop();
        return;
    }
    Node* target = e->target;
    e->actions.erase(e->actions.begin() + static_cast<long>(index));
    a->stop();
    a->release();
    if (Entry* again = find(target)) dropIfEmpty(again);
}

void ActionManager::collect() {
    needs_collect_ = false;
    std::vector<Node*> released;
    released.swap(released_);
    // Only entries with holes can have lost actions.
    bool emptied = false;
    for (Entry* e : holed_) {
        e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
        e->has_holes = false;
        if (e->actions.empty()) emptied = true;
    }
    holed_.clear();
    if (emptied) {
        size_t w = 0;
        for (Entry* e : entries_) {
            if (e->actions.empty()) {
                index_.erase(e->target);
                released.push_back(e->target);
                freeEntry(e);
            } else {
                entries_[w++] = e;
            }
        }
        entries_.resize(w);
    }
    // Releasing may free nodes and actions that call back into the manager.
    std::vector<Action*> actions;
    actions.swap(removed_);
    for (Action* a : actions) a->release();
    for (Node* n : released) n->release();
    // The lists keep their memory unless the releases made new ones.
    actions.clear();
    if (removed_.empty()) removed_.swap(actions);
    released.clear();
    if (released_.empty()) released_.swap(released);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    auto locate = [action](Entry* e) -> size_t {
        for (size_t i = 0; i < e->actions.size(); ++i)
            if (e->actions[i] == action) return i;
        return SIZE_MAX;
    };
    if (Entry* e = find(action->getOriginalTarget())) {
        size_t i = locate(e);
        if (i != SIZE_MAX) return detach(e, i);
    }
    for (Entry* e : entries_) {
        size_t i = locate(e);
        if (i != SIZE_MAX) return detach(e, i);
    }
}

void ActionManager::removeAllActions() {
    std::vector<Node*> targets;
    targets.reserve(entries_.size());
    for (Entry* e : entries_) {
        e->target->retain();
        targets.push_back(e->target);
    }
    for (Node* n : targets) removeAllActionsFromTarget(n);
    for (Node* n : targets) n->release();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* e = find(target);
    if (!e) return;
    if (updating_) {
        // Actions added while these stop are kept.
        const size_t n = e->actions.size();
        for (size_t i = 0; i < n; ++i)
            if (e->actions[i]) detach(e, i);
        return;
    }
    std::vector<Action*> v;
    v.swap(e->actions);
    for (Action* a : v) {
        a->stop();
        a->release();
    }
    // Stopping may have added new actions to the same target.
    if (Entry* again = find(target)) dropIfEmpty(again);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* a = getActionByTag(tag, target)) removeAction(a);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    while (Action* a = getActionByTag(tag, target)) removeAction(a);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Entry* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Entry* e = find(target);
    if (!e) return 0;
    size_t n = 0;
    for (Action* a : e->actions)
        if (a) ++n;
    return n;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (Entry* e : entries_)
        for (Action* a : e->actions)
            if (a) ++n;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    // Actions and targets added during this frame start stepping next frame.
    // Removed actions leave holes; targets and actions stay alive until the
    // frame ends, so callbacks may stop actions or remove nodes freely.
    const bool was_updating = updating_;
    updating_ = true;
    const unsigned frame = ++frame_;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry* e = entries_[i];
        if (e->paused) continue;
        // An entry that grew in an earlier step of this frame keeps its count.
        const size_t n = e->grown == frame ? e->frame_count : e->actions.size();
        for (size_t j = 0; j < n; ++j) {
            Action* a = e->actions[j];
            if (!a) continue;
            // Unless the step removed it.
            if (a->step(dt) && e->actions[j] == a) detach(e, j);
            if (e->paused) break;
        }
    }
    updating_ = was_updating;
    if (!updating_ && needs_collect_) collect();
}

}  // namespace plat
