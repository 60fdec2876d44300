#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace plat {

class Action;
class Scheduler;
class ActionManager;
class EventDispatcher;
class EventListener;
class GLProgramState;

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    AffineTransform concat(const AffineTransform& parent) const;  // this, then parent
    AffineTransform invert() const;
    // The axis-aligned box round the rectangle (0,0)-size once transformed.
    Rect boundsOf(const Size& size) const;
    static const AffineTransform IDENTITY;
};

// An immutable node name that many nodes hold without a copy of their own
// (every node a layout builds from one entry holds the entry's). Its hash is
// worked out when first asked for, once for all of them.
class NodeName {
public:
    NodeName() = default;
    explicit NodeName(const std::string& text) : rep_(text.empty() ? nullptr : new Rep{text}) {}
    NodeName(const NodeName& o) : rep_(o.rep_) {
        if (rep_) ++rep_->refs;
    }
    NodeName(NodeName&& o) noexcept : rep_(o.rep_) { o.rep_ = nullptr; }
    NodeName& operator=(NodeName o) noexcept {
        std::swap(rep_, o.rep_);
        return *this;
    }
    ~NodeName() {
        if (rep_ && --rep_->refs == 0) delete rep_;
    }
    const std::string& str() const { return rep_ ? rep_->text : empty(); }
    bool isEmpty() const { return !rep_; }
    bool sameAs(const NodeName& o) const { return rep_ == o.rep_; }
    size_t hash() const {
        if (!rep_) return hashOf(empty());
        if (!rep_->hashed) {
            rep_->hash = hashOf(rep_->text);
            rep_->hashed = true;
        }
        return rep_->hash;
    }
    static size_t hashOf(const std::string& text) { return std::hash<std::string>{}(text); }

private:
    struct Rep {
        std::string text;
        size_t hash = 0;
        bool hashed = false;
        unsigned refs = 1;  // nodes are made and dropped on one thread
    };
    static const std::string& empty();
    Rep* rep_ = nullptr;
};

// The scene-graph node. Children are kept sorted by local z order, then by
// the order they were added.
class Node : public Ref {
public:
    static Node* create();
    Node();
    ~Node() override;
    // Nodes of every kind come from free lists by size, where a dropped node
    // waits for the next one of its size (scenes make and drop many).
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* p, std::size_t size) noexcept;
    virtual bool init() { return true; }

    // Identity.
    const std::string& getName() const { return shared_name_.isEmpty() ? name_ : shared_name_.str(); }
    void setName(const std::string& n);
    // The same name, held without a copy.
    void setName(const NodeName& n);
    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    static constexpr int INVALID_TAG = -1;

    // Tree.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    // Room for this many children in all, so that adding them does not grow the list.
    void reserveChildren(size_t n) { children_.reserve(n); }
    Node* getParent() const { return parent_; }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return local_z_; }
    // Depth-first pre-order search of the subtree (this node first). A name
    // held by few nodes is found from the list of its holders; one held by
    // many, in a subtree searched often while it stays the same, from an index.
    Node* findByName(const std::string& name);
    // Visits the subtree in pre-order; the callback returns false to stop.
    bool walk(const std::function<bool(Node*)>& visit);

    // Geometry.
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setNormalizedPosition(const Vec2& p);
    virtual void setAnchorPoint(const Vec2& p);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const {
        return {anchor_.x * content_size_.width, anchor_.y * content_size_.height};
    }
    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return content_size_; }
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignore_anchor_; }
    virtual void setScale(float s) { scale_x_ = scale_y_ = s; dirty_ = true; }
    void setScale(float sx, float sy) { scale_x_ = sx; scale_y_ = sy; dirty_ = true; }
    virtual void setScaleX(float s) { scale_x_ = s; dirty_ = true; }
    virtual void setScaleY(float s) { scale_y_ = s; dirty_ = true; }
    float getScale() const { return scale_x_; }
    float getScaleX() const { return scale_x_; }
    float getScaleY() const { return scale_y_; }
    // Degrees, clockwise.
    virtual void setRotation(float deg) { rotation_x_ = rotation_y_ = deg; rotation3d_.z = deg; dirty_ = true; }
    float getRotation() const { return rotation_x_; }
    void setRotationSkewX(float deg) { rotation_x_ = deg; dirty_ = true; }
    void setRotationSkewY(float deg) { rotation_y_ = deg; dirty_ = true; }
    float getRotationSkewX() const { return rotation_x_; }
    float getRotationSkewY() const { return rotation_y_; }
    // Only z takes part in the 2D transform; x and y are kept for callers.
    void setRotation3D(const Vec3& r) { rotation3d_ = r; rotation_x_ = rotation_y_ = r.z; dirty_ = true; }
    const Vec3& getRotation3D() const { return rotation3d_; }
    void setSkewX(float deg) { skew_x_ = deg; dirty_ = true; }
    void setSkewY(float deg) { skew_y_ = deg; dirty_ = true; }
    float getSkewX() const { return skew_x_; }
    float getSkewY() const { return skew_y_; }
    Rect getBoundingBox() const;

    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().invert(); }
    Vec2 convertToWorldSpace(const Vec2& p) const { return getNodeToWorldTransform().apply(p); }
    Vec2 convertToNodeSpace(const Vec2& p) const { return getWorldToNodeTransform().apply(p); }
    Vec2 convertToWorldSpaceAR(const Vec2& p) const { return convertToWorldSpace(p + getAnchorPointInPoints()); }
    Vec2 convertToNodeSpaceAR(const Vec2& p) const { return convertToNodeSpace(p) - getAnchorPointInPoints(); }

    // Look.
    virtual void setVisible(bool v) {
        if (visible_ == v) return;
        visible_ = v;
        treeChanged();
    }
    bool isVisible() const { return visible_; }
    // Visible and every ancestor visible.
    bool isVisibleInTree() const;
    virtual void setOpacity(uint8_t o);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const { return displayed_opacity_; }
    void setCascadeOpacityEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return cascade_opacity_; }
    virtual void setColor(const Color3B& c);
    const Color3B& getColor() const { return color_; }
    const Color3B& getDisplayedColor() const { return displayed_color_; }
    void setCascadeColorEnabled(bool on);
    bool isCascadeColorEnabled() const { return cascade_color_; }
    void setGLProgramState(GLProgramState* s);
    GLProgramState* getGLProgramState() const { return program_state_; }

    // Life cycle.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish() {}
    virtual void onExitTransitionDidStart() {}
    virtual void onExit();
    // Stops actions and schedules of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // Actions.
    Action* runAction(Action* a);
    void stopAction(Action* a);
    void stopAllActions();
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag);
    size_t getNumberOfRunningActions() const;

    // Scheduling. Schedules belong to the node, pause with it and stop at cleanup.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float) {}
    void schedule(const std::function<void(float)>& cb, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(const std::function<void(float)>& cb, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& cb, const std::string& key);
    void scheduleOnce(const std::function<void(float)>& cb, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Pause and resume this node's actions, schedules and event listeners.
    virtual void pause();
    virtual void resume();

    // Free slots for callers.
    void setUserData(void* p) { user_data_ = p; }
    void* getUserData() const { return user_data_; }
    void setUserObject(Ref* r);
    Ref* getUserObject() const { return user_object_; }

    // Insertion order among siblings (set by addChild).
    unsigned getOrderOfArrival() const { return order_of_arrival_; }
    // Children sorted for visiting (z order, then arrival).
    void sortAllChildren();

    // Draw-order traversal: negative-z children, the node, the others.
    // Used for event priority; invisible subtrees are included.
    void visitInDrawOrder(const std::function<void(Node*)>& fn);

    // Counts every change of any node's children, their order, a name or
    // whether a node is shown, and every node freed, so that what is looked up in the tree is
    // looked up again only after a change.
    static uint64_t getTreeVersion() { return s_tree_version; }
    // Counts only the changes that can change the order events are heard
    // in: a subtree holding scene-graph listeners added, removed or moved
    // among its siblings.
    static uint64_t getListenerOrderVersion() { return s_listener_order_version; }
    // Changes with every change of this subtree's names, children or order.
    uint64_t getSubtreeVersion() const { return subtree_version_; }

protected:
    void updateCascadeOpacity();
    void updateCascadeColor();
    void updateDisplayedOpacity(uint8_t parentOpacity);
    void updateDisplayedColor(const Color3B& parentColor);
    void detachChild(Node* child, size_t index, bool cleanup);
    void insertChild(Node* child, int z);

    int tag_ = INVALID_TAG;
    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool reorder_dirty_ = false;
    int local_z_ = 0;
    unsigned order_of_arrival_ = 0;

    Vec2 position_;
    Vec2 anchor_;
    Size content_size_;
    bool ignore_anchor_ = false;
    float scale_x_ = 1, scale_y_ = 1;
    float rotation_x_ = 0, rotation_y_ = 0;
    Vec3 rotation3d_;
    float skew_x_ = 0, skew_y_ = 0;
    mutable bool dirty_ = true;

    bool visible_ = true;
    uint8_t opacity_ = 255;
    uint8_t displayed_opacity_ = 255;
    bool cascade_opacity_ = false;
    Color3B color_;
    Color3B displayed_color_;
    bool cascade_color_ = false;
    GLProgramState* program_state_ = nullptr;

    bool running_ = false;
    void* user_data_ = nullptr;
    Ref* user_object_ = nullptr;

    Scheduler* scheduler_;
    ActionManager* action_manager_;
    EventDispatcher* event_dispatcher_;

private:
    friend class EventDispatcher;
    static void treeChanged() { ++s_tree_version; }
    static uint64_t s_tree_version;
    static uint64_t s_listener_order_version;
    bool had_listener_ = false;  // a scene-graph listener was added for it
    EventListener* own_listeners_ = nullptr;  // its registered scene-graph listeners, first come first
    // Registered scene-graph listeners of this node and its subtree.
    unsigned listeners_below_ = 0;
    // Adds n to the count of this node and those above it.
    void addListenersBelow(int n);
    // The scheduler and the action manager hear of a node only once it has
    // given them something: most nodes never do, and are made, paused,
    // resumed, cleaned up and dropped without a look-up there.
    bool had_actions_ = false;    // an action was run on it
    bool had_schedules_ = false;  // the scheduler has heard of it
    bool paused_ = false;         // paused, while the scheduler has not heard of it
    void toScheduler();

    // The subtree's names in pre-order, looked up by name.
    struct NameIndex;
    // Marks this subtree and those above it changed (a name, a child, an order).
    void subtreeChanged();
    Node* walkByName(const std::string& name);
    static uint64_t s_subtree_changes;
    uint64_t subtree_version_ = 0;         // the last change of this subtree
    uint64_t searched_version_ = 0;        // subtree_version_ at the last searches
    unsigned searches_ = 0;                // searches without an index at that version
    uint32_t name_holder_ = ~uint32_t{0};  // its entry among the holders of its name, while named
    std::unique_ptr<NameIndex> name_index_;
    // The name's hash, worked out when first needed after a rename.
    size_t nameHash();
    std::string name_;
    NodeName shared_name_;         // when set, the name (and name_ is empty)
    size_t name_hash_ = 0;         // of name_, while name_hashed_
    bool name_hashed_ = false;
};

// A scene is the root of a running tree; its content size is the visible size.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

// A layer fills the visible size (touch and key handling come from listeners).
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
};

// Convenience factory for subclasses with a no-argument init().
template <class T>
T* createNode() {
    T* n = new T();
    if (n->init()) {
        n->autorelease();
        return n;
    }
    delete n;
    return nullptr;
}

}  // namespace plat
