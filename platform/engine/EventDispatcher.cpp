/*
 * Delivers touch, key and custom events to listeners in one hearing order: negative fixed
 * priorities, then the running scene's nodes from front to back, then the other fixed priorities.
 * dispatchEvent asks sortedListeners for a snapshot, taken from a cached order that rebuildOrder
 * makes anew when it is stale. Removal has two stages: unregister silences a listener and unlinks
 * it from its node at once, while purge later drops it from the list and releases it. That split
 * lets callbacks remove listeners, or dispatch further events, in the middle of a dispatch.
 */
#include <algorithm>

#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/PlayerTurn.h"

namespace plat {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    auto* l = new EventListenerTouchAllAtOnce();
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard();
    l->autorelease();
    return l;
}

EventListenerCustom* EventListenerCustom::create(const std::string& name,
                                                 const std::function<void(EventCustom*)>& cb) {
    auto* l = new EventListenerCustom();
    l->event_name = name;
    l->callback = cb;
    l->autorelease();
    return l;
}

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    for (auto* l : listeners_) {
        // Only a registered listener's node is touched: unregister may leave node_ set on one that
        // is already out, and that node may be gone. The heads are cleared so that a node
        // outliving the dispatcher doesn't point at released listeners.
        if (l->registered_ && l->node_) l->node_->own_listeners_ = nullptr;
        l->registered_ = false;
        l->release();
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* l, Node* node) {
    if (!l || !node || l->registered_) {
        if (l && l->registered_) logWarning("event listener added twice");
        return;
    }
    purge();  // a listener added again is not listed twice
    l->retain();
    l->registered_ = true;
    l->node_ = node;
    l->fixed_priority_ = 0;
    // Added to a node that isn't running, the listener starts paused and hears nothing until
    // resumeEventListenersForTarget clears the flag.
    l->paused_ = !node->isRunning();
    l->serial_ = ++serial_;
    listeners_.push_back(l);
    l->next_on_node_ = nullptr;
    // Walks to the last link, so the chain keeps the order of adding; rebuildOrder relies on this
    // when it reads the walk backwards to let the later listener hear first.
    EventListener** end = &node->own_listeners_;
    while (*end) end = &(*end)->next_on_node_;
    *end = l;
    node->had_listener_ = true;
    // Balanced by the -1 in unregister. collectInDrawOrder skips a subtree whose count is 0, so a
    // missed increment would leave listeners unheard.
    node->addListenersBelow(1);
    order_valid_ = false;
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* l, int priority) {
    if (!l || l->registered_) return;
    if (priority == 0) priority = 1;
    purge();
    l->retain();
    l->registered_ = true;
    l->node_ = nullptr;
    l->fixed_priority_ = priority;
    l->paused_ = false;
    l->serial_ = ++serial_;
    listeners_.push_back(l);
    order_valid_ = false;
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& name,
                                                             const std::function<void(EventCustom*)>& cb) {
    auto* l = EventListenerCustom::create(name, cb);
    // Priority 1 puts it after the scene graph's listeners. It has no node, so pausing a node
    // doesn't reach it. The caller gets a borrowed pointer; the dispatcher's reference keeps the
    // listener alive until it is removed.
    addEventListenerWithFixedPriority(l, 1);
    return l;
}

// Takes a listener out of service but leaves it in listeners_ with its reference, so callers may
// run this while looping over that list. A second call does nothing, which keeps unregistered_ and
// the node's count right.
void EventDispatcher::unregister(EventListener* l, bool forgetNode) {
    if (!l->registered_) return;
    l->registered_ = false;
    ++unregistered_;
    if (l->node_) {
        l->node_->addListenersBelow(-1);
        for (EventListener** at = &l->node_->own_listeners_; *at; at = &(*at)->next_on_node_) {
            if (*at == l) {
                *at = l->next_on_node_;
                break;
            }
        }
        l->next_on_node_ = nullptr;
    }
    if (forgetNode) l->node_ = nullptr;
}

void EventDispatcher::removeEventListener(EventListener* l) {
    if (!l || !l->registered_) return;
    unregister(l, true);
    purgeSoon();
}

static bool isInSubtree(Node* n, Node* root) {
    for (; n; n = n->getParent())
        if (n == root) return true;
    return false;
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (recursive) {
        for (auto* l : listeners_)
            if (l->registered_ && l->node_ && isInSubtree(l->node_, node)) unregister(l, true);
    } else {
        // Each pass of the loop below unlinks the chain's head, so it runs until none is left.
        if (!node->own_listeners_) return;
        while (EventListener* l = node->own_listeners_) unregister(l, true);
    }
    purgeSoon();
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
    for (auto* l : listeners_)
        if (l->type_ == EventListener::Type::CUSTOM && static_cast<EventListenerCustom*>(l)->event_name == name)
            unregister(l, false);
    purge();
}

void EventDispatcher::removeAllEventListeners() {
    for (auto* l : listeners_) unregister(l, false);
    purge();
}

// Only flags change, so the cached order stays valid; sortedListeners reads them on each event.
// Listeners added later aren't covered.
void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    if (!recursive) {
        for (EventListener* l = node->own_listeners_; l; l = l->next_on_node_) l->paused_ = true;
        return;
    }
    for (auto* l : listeners_)
        if (l->registered_ && l->node_ && isInSubtree(l->node_, node)) l->paused_ = true;
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    if (!recursive) {
        for (EventListener* l = node->own_listeners_; l; l = l->next_on_node_) l->paused_ = false;
        return;
    }
    for (auto* l : listeners_)
        if (l->registered_ && l->node_ && isInSubtree(l->node_, node)) l->paused_ = false;
}

size_t EventDispatcher::listenerCount() const {
    return static_cast<size_t>(
        std::count_if(listeners_.begin(), listeners_.end(), [](EventListener* l) { return l->registered_; }));
}

void EventDispatcher::purgeSoon() {
    // Waits for more than 32 removed and more than half the list: 33 gone of 65 purges (66 > 65),
    // 33 of 66 doesn't. Removing many listeners one by one thus doesn't compact the list each
    // time.
    if (unregistered_ > 32 && unregistered_ * 2 > listeners_.size()) purge();
}

void EventDispatcher::purge() {
    if (dispatching_ > 0 || unregistered_ == 0) return;
    unregistered_ = 0;
    auto first_gone = std::find_if(listeners_.begin(), listeners_.end(), [](EventListener* l) { return !l->registered_; });
    if (first_gone == listeners_.end()) return;
    std::vector<EventListener*> drop;
    auto kept = first_gone;
    for (auto it = first_gone; it != listeners_.end(); ++it) {
        if ((*it)->registered_) *kept++ = *it;
        else drop.push_back(*it);
    }
    listeners_.erase(kept, listeners_.end());
    // order_ may still hold the dropped pointers, so it must be rebuilt before use. The releases
    // come last, once the list is whole: destroying a listener destroys its callbacks and what
    // they captured, which may call back into the dispatcher.
    order_valid_ = false;
    for (auto* l : drop) l->release();
}

// Appends the scene-graph listeners of n's subtree in draw order (the order
// of Node::visitInDrawOrder: negative-z children, the node, the others; the
// children stay sorted by z), those of one node in the order they came.
// Subtrees without a listener are passed by.
void EventDispatcher::collectInDrawOrder(const Node* n, std::vector<EventListener*>& out) const {
    const std::vector<Node*>& kids = n->children_;
    size_t i = 0;
    for (; i < kids.size() && kids[i]->local_z_ < 0; ++i)
        if (kids[i]->listeners_below_) collectInDrawOrder(kids[i], out);
    for (EventListener* l = n->own_listeners_; l; l = l->next_on_node_) out.push_back(l);
    for (; i < kids.size(); ++i)
        if (kids[i]->listeners_below_) collectInDrawOrder(kids[i], out);
}

void EventDispatcher::rebuildOrder() {
    Scene* scene = Director::getInstance()->getRunningScene();
    std::vector<EventListener*> before, after;
    for (auto* l : listeners_) {
        if (!l->registered_ || l->node_) continue;
        (l->fixed_priority_ < 0 ? before : after).push_back(l);
    }
    // Lower value first, then the earlier serial: listeners added with priorities 3, 1, 1 are
    // heard as 1 (the first added), 1, 3.
    auto by_fixed = [](EventListener* a, EventListener* b) {
        if (a->fixed_priority_ != b->fixed_priority_) return a->fixed_priority_ < b->fixed_priority_;
        return a->serial_ < b->serial_;
    };
    std::stable_sort(before.begin(), before.end(), by_fixed);
    std::stable_sort(after.begin(), after.end(), by_fixed);
    // Listeners whose node is not in the running scene are not reached.
    drawn_.clear();
    // With children at z -1, 0 and 2, the walk gives -1, the node, 0, 2; read backwards below, the
    // hearing order is 2, 0, the node, -1.
    if (scene && scene->listeners_below_) collectInDrawOrder(scene, drawn_);
    for (auto& list : order_) list.clear();
    for (auto* l : before) order_[static_cast<int>(l->type_)].push_back(l);
    // The front-most node first; on one node, the later listener first.
    for (auto it = drawn_.rbegin(); it != drawn_.rend(); ++it) order_[static_cast<int>((*it)->type_)].push_back(*it);
    for (auto* l : after) order_[static_cast<int>(l->type_)].push_back(l);
    order_valid_ = true;
    order_tree_version_ = Node::getListenerOrderVersion();
    order_scene_ = scene;
}

std::vector<EventListener*> EventDispatcher::sortedListeners(EventListener::Type type) {
    if (!order_valid_ || order_tree_version_ != Node::getListenerOrderVersion() ||
        order_scene_ != Director::getInstance()->getRunningScene())
        rebuildOrder();
    // A copy is returned, since a callback may cause order_ to be rebuilt while the caller is
    // still looping.
    std::vector<EventListener*> out;
    const auto& list = order_[static_cast<int>(type)];
    out.reserve(list.size());
    for (auto* l : list) {
        // Removed listeners can linger in order_ until the purge; listeners_ still holds their
        // reference, so they can be read here and passed over.
        if (!l->registered_ || !l->isEnabled()) continue;
        if (l->node_ && (l->paused_ || !l->node_->isRunning())) continue;
        out.push_back(l);
    }
    return out;
}

void EventDispatcher::dispatchEvent(Event* e) {
    if (!enabled_ || !e) return;
    const PlayerTurn turn;
    // A depth rather than a flag: a callback may dispatch again, and purge must wait until the
    // outermost dispatch has ended.
    ++dispatching_;
    switch (e->getType()) {
        case Event::Type::TOUCH:
            dispatchTouch(static_cast<EventTouch*>(e));
            break;
        case Event::Type::KEYBOARD: {
            auto* k = static_cast<EventKeyboard*>(e);
            auto list = sortedListeners(EventListener::Type::KEYBOARD);
            for (auto* l : list) l->retain();
            for (auto* l : list) {
                if (e->isStopped()) break;
                if (!l->registered_) continue;
                auto* kl = static_cast<EventListenerKeyboard*>(l);
                e->setCurrentTarget(l->node_);
                if (k->isPressed()) {
                    if (kl->onKeyPressed) kl->onKeyPressed(k->getKeyCode(), e);
                } else if (kl->onKeyReleased) {
                    kl->onKeyReleased(k->getKeyCode(), e);
                }
            }
            for (auto* l : list) l->release();
            break;
        }
        case Event::Type::CUSTOM: {
            auto* c = static_cast<EventCustom*>(e);
            auto list = sortedListeners(EventListener::Type::CUSTOM);
            for (auto* l : list) l->retain();
            for (auto* l : list) {
                if (e->isStopped()) break;
                auto* cl = static_cast<EventListenerCustom*>(l);
                if (!l->registered_ || cl->event_name != c->getEventName() || !cl->callback) continue;
                e->setCurrentTarget(l->node_);
                cl->callback(c);
            }
            for (auto* l : list) l->release();
            break;
        }
    }
    --dispatching_;
    purge();
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
    // The event lives on the stack, so a callback must not keep the pointer past its return.
    EventCustom e(name);
    e.setUserData(userData);
    dispatchEvent(&e);
}

void EventDispatcher::dispatchTouch(EventTouch* e) {
    const auto code = e->getEventCode();
    // Touches not swallowed so far; what is left goes to the all-at-once listeners as one batch.
    // With touches 1 and 2, and 1 swallowed, they get only 2.
    std::vector<Touch*> remaining = e->getTouches();

    auto one = sortedListeners(EventListener::Type::TOUCH_ONE_BY_ONE);
    for (auto* l : one) l->retain();
    for (Touch* touch : e->getTouches()) {
        bool swallowed = false;
        for (auto* l : one) {
            if (swallowed || e->isStopped()) break;
            // A listener removed during this dispatch (its node may be gone) hears nothing more.
            if (!l->registered_) continue;
            auto* tl = static_cast<EventListenerTouchOneByOne*>(l);
            auto claimed = std::find(tl->claimed_.begin(), tl->claimed_.end(), touch);
            bool is_claimed = false;
            e->setCurrentTarget(l->node_);
            // Returning true from onTouchBegan claims the touch: among one-by-one listeners, only
            // those holding a claim hear its later moves and its end.
            if (code == EventTouch::EventCode::BEGAN) {
                if (!l->registered_ || !tl->onTouchBegan) continue;
                if (tl->onTouchBegan(touch, e)) {
                    // If the callback removed its own listener, no claim is stored, but the touch
                    // still counts as claimed here and can be swallowed.
                    if (l->registered_) tl->claimed_.push_back(touch);
                    is_claimed = true;
                }
            } else if (claimed != tl->claimed_.end()) {
                is_claimed = true;
                if (code == EventTouch::EventCode::MOVED) {
                    if (tl->onTouchMoved) tl->onTouchMoved(touch, e);
                } else {
                    // The claim goes before the callback runs, so it is already gone if the
                    // callback removes the listener or dispatches again.
                    tl->claimed_.erase(std::find(tl->claimed_.begin(), tl->claimed_.end(), touch));
                    if (code == EventTouch::EventCode::ENDED) {
                        if (tl->onTouchEnded) tl->onTouchEnded(touch, e);
                    } else if (tl->onTouchCancelled) {
                        tl->onTouchCancelled(touch, e);
                    }
                }
            }
            // Read on each event, so switching swallowing in mid-touch takes effect here. A claim
            // without swallowing lets later listeners claim the same touch too.
            if (is_claimed && tl->isSwallowTouches()) {
                swallowed = true;
                remaining.erase(std::remove(remaining.begin(), remaining.end(), touch), remaining.end());
            }
        }
    }
    for (auto* l : one) l->release();

    if (remaining.empty() || e->isStopped()) return;
    // Asked for only now, so that listeners the one-by-one callbacks added, removed or paused are
    // taken into account.
    auto all = sortedListeners(EventListener::Type::TOUCH_ALL_AT_ONCE);
    for (auto* l : all) l->retain();
    for (auto* l : all) {
        if (e->isStopped()) break;
        if (!l->registered_) continue;
        auto* al = static_cast<EventListenerTouchAllAtOnce*>(l);
        e->setCurrentTarget(l->node_);
        switch (code) {
            case EventTouch::EventCode::BEGAN:
                if (al->onTouchesBegan) al->onTouchesBegan(remaining, e);
                break;
            case EventTouch::EventCode::MOVED:
                if (al->onTouchesMoved) al->onTouchesMoved(remaining, e);
                break;
            case EventTouch::EventCode::ENDED:
                if (al->onTouchesEnded) al->onTouchesEnded(remaining, e);
                break;
            case EventTouch::EventCode::CANCELLED:
                if (al->onTouchesCancelled) al->onTouchesCancelled(remaining, e);
                break;
        }
    }
    for (auto* l : all) l->release();
}

}  // namespace plat
