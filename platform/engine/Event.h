#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace plat {

class Node;

class Event {
public:
    enum class Type { TOUCH, KEYBOARD, CUSTOM };
    explicit Event(Type t) : type_(t) {}
    virtual ~Event() = default;
    Type getType() const { return type_; }
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    Node* getCurrentTarget() const { return current_target_; }
    void setCurrentTarget(Node* n) { current_target_ = n; }

private:
    Type type_;
    bool stopped_ = false;
    Node* current_target_ = nullptr;
};

// One finger. Locations are in world (design) coordinates, y up.
class Touch : public Ref {
public:
    Touch(int id, const Vec2& p) : id_(id), start_(p), prev_(p), cur_(p) {}
    int getId() const { return id_; }
    Vec2 getLocation() const { return cur_; }
    Vec2 getPreviousLocation() const { return prev_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return cur_ - prev_; }
    void moveTo(const Vec2& p) { prev_ = cur_; cur_ = p; }

private:
    int id_;
    Vec2 start_, prev_, cur_;
};

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };
    EventTouch(EventCode code, std::vector<Touch*> touches)
        : Event(Type::TOUCH), code_(code), touches_(std::move(touches)) {}
    EventCode getEventCode() const { return code_; }
    const std::vector<Touch*>& getTouches() const { return touches_; }

private:
    EventCode code_;
    std::vector<Touch*> touches_;
};

// Key codes. The phone's Back key is reported with the Escape code.
enum class KeyCode : int {
    KEY_NONE = 0,
    KEY_ESCAPE = 6,
    KEY_BACK = 6,
    KEY_BACKSPACE = 7,
    KEY_TAB = 8,
    KEY_LEFT_ARROW = 26,
    KEY_RIGHT_ARROW = 27,
    KEY_UP_ARROW = 28,
    KEY_DOWN_ARROW = 29,
    KEY_ENTER = 35,
    KEY_SPACE = 59,
    KEY_0 = 76, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9,
    KEY_A = 124, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
    KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z,
};

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::KEYBOARD), key_(key), pressed_(pressed) {}
    KeyCode getKeyCode() const { return key_; }
    bool isPressed() const { return pressed_; }

private:
    KeyCode key_;
    bool pressed_;
};

class EventCustom : public Event {
public:
    explicit EventCustom(const std::string& name) : Event(Type::CUSTOM), name_(name) {}
    const std::string& getEventName() const { return name_; }
    void setUserData(void* d) { data_ = d; }
    void* getUserData() const { return data_; }

private:
    std::string name_;
    void* data_ = nullptr;
};

// Listeners. Scene-graph listeners follow their node: the node drawn on top
// hears first; they are silent while the node is not running or is paused.
class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, TOUCH_ALL_AT_ONCE, KEYBOARD, CUSTOM };
    explicit EventListener(Type t) : type_(t) {}
    Type getType() const { return type_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    Node* getSceneGraphNode() const { return node_; }
    int getFixedPriority() const { return fixed_priority_; }
    bool isRegistered() const { return registered_; }
    bool isPaused() const { return paused_; }

private:
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    bool paused_ = false;
    bool registered_ = false;
    Node* node_ = nullptr;
    EventListener* next_on_node_ = nullptr;  // the node's next listener, while registered
    int fixed_priority_ = 0;
    uint64_t serial_ = 0;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
    // Swallowing may be switched at any time.
    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    friend class EventDispatcher;
    bool swallow_ = false;
    std::vector<Touch*> claimed_;
};

class EventListenerTouchAllAtOnce : public EventListener {
public:
    static EventListenerTouchAllAtOnce* create();
    EventListenerTouchAllAtOnce() : EventListener(Type::TOUCH_ALL_AT_ONCE) {}
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& name, const std::function<void(EventCustom*)>& cb);
    EventListenerCustom() : EventListener(Type::CUSTOM) {}
    std::string event_name;
    std::function<void(EventCustom*)> callback;
};

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    // The dispatcher keeps a reference to each listener.
    void addEventListenerWithSceneGraphPriority(EventListener* l, Node* node);
    // Lower values first; negative ones before scene-graph listeners, the
    // others after them. 0 is not allowed (use 1).
    void addEventListenerWithFixedPriority(EventListener* l, int priority);
    EventListenerCustom* addCustomEventListener(const std::string& name,
                                                const std::function<void(EventCustom*)>& cb);
    void removeEventListener(EventListener* l);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeCustomEventListeners(const std::string& name);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

    void dispatchEvent(Event* e);
    void dispatchCustomEvent(const std::string& name, void* userData = nullptr);

    size_t listenerCount() const;

private:
    // The listeners of a type that hear an event now, in the order they hear it.
    std::vector<EventListener*> sortedListeners(EventListener::Type type);
    // Puts every registered listener in hearing order, by type.
    void rebuildOrder();
    void collectInDrawOrder(const Node* n, std::vector<EventListener*>& out) const;
    void dispatchTouch(EventTouch* e);
    // Drops the listeners no longer registered (not while dispatching).
    void purge();
    // The same once they are many: a scene that goes removes them one by one.
    void purgeSoon();
    void unregister(EventListener* l, bool forgetNode);

    std::vector<EventListener*> listeners_;
    size_t unregistered_ = 0;  // in listeners_ until the next purge
    bool enabled_ = true;
    int dispatching_ = 0;
    uint64_t serial_ = 0;

    // The hearing order, kept until a listener comes or goes, the running
    // scene changes or a subtree holding listeners is added, removed or
    // moved among its siblings. Whether a listener is
    // enabled, paused or its node running is looked at on each event.
    static constexpr int kTypes = 4;
    std::vector<EventListener*> order_[kTypes];
    bool order_valid_ = false;
    uint64_t order_tree_version_ = 0;
    Node* order_scene_ = nullptr;
    std::vector<EventListener*> drawn_;  // rebuildOrder's walk, kept for its memory
};

}  // namespace plat
