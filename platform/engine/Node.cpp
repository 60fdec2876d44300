/*
 * Builds and maintains a tree of reference-counted nodes whose child lists stay sorted by z order,
 * then arrival. Adding and detaching keep ownership, listener counts and enter or exit state in
 * step, while process-wide counters and a per-subtree version tell cached look-ups when they are
 * stale. Searches by name go first to a global list of name holders and fall back on a walk or an
 * index of the subtree. Transforms, opacity and colour are worked out from a node's own values and
 * its ancestors'. Actions, schedules and listeners are forwarded to their managers once the node
 * has given them something. Node memory comes from per-thread free lists.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/GLProgram.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"

namespace plat {

const AffineTransform AffineTransform::IDENTITY{};

// A point goes through this transform first and p second, so the order of operands matters. Moving
// by 10 and then scaling by 2 gives tx = 10 * 2 + 0 = 20; the other way round the offset would
// stay 10.
AffineTransform AffineTransform::concat(const AffineTransform& p) const {
    AffineTransform r;
    r.a = a * p.a + b * p.c;
    r.b = a * p.b + b * p.d;
    r.c = c * p.a + d * p.c;
    r.d = c * p.b + d * p.d;
    r.tx = tx * p.a + ty * p.c + p.tx;
    r.ty = tx * p.b + ty * p.d + p.ty;
    return r;
}

AffineTransform AffineTransform::invert() const {
    // A zero determinant means the plane is flattened (a scale of 0, for instance) and has no
    // inverse, so the identity is returned instead of dividing by zero. For a scale of 2 and tx =
    // 10, det is 4, a becomes 0.5 and tx becomes -5, which takes 30 back to 10.
    float det = a * d - b * c;
    if (det == 0) return IDENTITY;
    float inv = 1.0f / det;
    AffineTransform r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

Rect AffineTransform::boundsOf(const Size& size) const {
    // Once turned, a different corner can be the extreme one on each side, so the four are
    // compared. A 4 by 2 rectangle under a = 0, b = 1, c = -1, d = 0 has corners (0,0), (0,4),
    // (-2,0) and (-2,4), giving the box (-2, 0, 2, 4).
    const Vec2 pts[4] = {apply({0, 0}), apply({size.width, 0}), apply({0, size.height}), apply({size.width, size.height})};
    float minx = pts[0].x, maxx = pts[0].x, miny = pts[0].y, maxy = pts[0].y;
    for (const Vec2& p : pts) {
        minx = std::min(minx, p.x);
        maxx = std::max(maxx, p.x);
        miny = std::min(miny, p.y);
        maxy = std::max(maxy, p.y);
    }
    return Rect(minx, miny, maxx - minx, maxy - miny);
}

// One counter for the children of every parent; among siblings of equal z the smaller number comes
// first.
static unsigned s_arrival = 0;
uint64_t Node::s_tree_version = 0;
// The source of subtree_version_. Because the number grows with each change and is shared by all
// trees, an equal version means that the subtree has not changed since.
uint64_t Node::s_subtree_changes = 0;
uint64_t Node::s_listener_order_version = 0;

// n may be negative: the counts are unsigned, and adding a converted negative wraps round to a
// subtraction. The walk starts at this node, so a caller moving a child's listeners calls it on
// the parent.
void Node::addListenersBelow(int n) {
    for (Node* p = this; p; p = p->parent_) p->listeners_below_ += n;
    ++s_listener_order_version;
}

// An open-addressed table of the first node of each name in pre-order,
// valid while the subtree's version is `version`.
struct Node::NameIndex {
    struct Slot {
        Node* node;  // null: free
        size_t hash;
    };
    uint64_t version = 0;
    size_t mask = 0;
    std::vector<Slot> slots;

    void build(Node* root) {
        // The list of nodes is a shared buffer, cleared rather than freed so that its capacity
        // serves the next build.
        order.clear();
        collect(root);
        // The capacity is a power of two, so that the mask can replace a modulo, and at least
        // twice the node count, so that a free slot remains to end each probe. 20 nodes need 40,
        // which gives 64 slots and a mask of 63.
        size_t capacity = 16;
        while (capacity < order.size() * 2) capacity <<= 1;
        mask = capacity - 1;
        slots.assign(capacity, Slot{nullptr, 0});
        for (Node* n : order) {
            const size_t h = n->nameHash();
            for (size_t i = h & mask;; i = (i + 1) & mask) {
                Slot& s = slots[i];
                if (!s.node) {
                    s = Slot{n, h};
                    break;
                }
                if (s.hash == h && s.node->getName() == n->getName()) break;  // an earlier node keeps the name
            }
        }
        // Taken from the root being indexed; search() trusts the table only while the two versions
        // agree.
        version = root->subtree_version_;
    }
    // The parent is listed before its children and the children in list order, which is the order
    // that makes build() keep the first holder of a name.
    static void collect(Node* n) {
        order.push_back(n);
        for (Node* c : n->children_) collect(c);
    }
    Node* find(const std::string& name) const {
        // Probes from the hash's home slot to the first free one, comparing hashes before texts.
        // The table must have been built, since an empty one has no slot to look at.
        const size_t h = NodeName::hashOf(name);
        for (size_t i = h & mask; slots[i].node; i = (i + 1) & mask)
            if (slots[i].hash == h && slots[i].node->getName() == name) return slots[i].node;
        return nullptr;
    }
    static std::vector<Node*> order;

    // The node leaves the list of its name's holders / joins the one of its new name.
    static void forget(Node* n);
    static void renamed(Node* n);
    // The first node of the name in pre-order, through the index once the
    // subtree has been searched a few times unchanged.
    static Node* search(Node* root, const std::string& name);
};

std::vector<Node*> Node::NameIndex::order;

namespace {

constexpr uint32_t kNoHolder = ~uint32_t{0};

// Every named node with the hash of its name, so that a search for a name
// looks at the nodes holding it rather than at the whole subtree. A node is
// in it from its naming to its rename or end, and keeps its own entry, so
// that it leaves without a look-up. An open-addressed table of the names'
// hashes, each with the chain of its holders, newest first; a name no longer
// held keeps its slot until the table is next rebuilt.
class NameHolders {
public:
    // Lists n under hash; the entry is n's until it is removed.
    uint32_t add(Node* n, size_t hash) {
        // Names are told apart here by hash alone: two texts with the same hash share a chain, so
        // whoever visits the holders has to compare the names.
        uint32_t slot = findName(hash);
        if (slot == kNoHolder) {
            // At most half of the slots may be taken, which keeps probes short and finite. It also
            // covers the first use, as (0 + 1) * 2 > 0 makes the initial table; with 64 slots the
            // 33rd name triggers it, 66 being more than 64. The home slot is worked out afterwards
            // because the mask may have changed.
            if ((names_used_ + 1) * 2 > names_.size()) rebuild();
            size_t i = hash & mask_;
            while (names_[i].taken) i = (i + 1) & mask_;
            names_[i].hash = hash;
            names_[i].taken = true;
            ++names_used_;
            slot = static_cast<uint32_t>(i);
        }
        uint32_t e;
        // Freed entries are used first. An entry is known by its index, not its address, so the
        // number a node keeps stays good when the vector grows.
        if (free_ != kNoHolder) {
            e = free_;
            free_ = holders_[e].next;
        } else {
            e = static_cast<uint32_t>(holders_.size());
            holders_.push_back(Holder{});
        }
        // The reference is taken only now, after the rebuild that may have replaced the table.
        Name& name = names_[slot];
        holders_[e] = Holder{n, kNoHolder, name.first, slot};
        if (name.first != kNoHolder) holders_[name.first].prev = e;
        name.first = e;
        ++name.count;
        return e;
    }
    void remove(uint32_t e) {
        // The entry must be one that add() gave out and that has not been removed since. Its links
        // and slot number are enough to unhook it, without hashing the name or probing. The name's
        // slot stays taken even at a count of 0, because freeing it would cut probe runs that pass
        // over it.
        Holder& h = holders_[e];
        Name& name = names_[h.slot];
        if (h.prev != kNoHolder) holders_[h.prev].next = h.next;
        else name.first = h.next;
        if (h.next != kNoHolder) holders_[h.next].prev = h.prev;
        --name.count;
        // Overwrites the links, so it has to follow the repair of both neighbours. The next field
        // now threads the free list.
        h = Holder{nullptr, kNoHolder, free_, kNoHolder};
        free_ = e;
    }
    // The holders of the hash, newest first, when there are at most `most`;
    // false (and nothing visited) when there are more.
    template <class Visit>
    bool each(size_t hash, size_t most, Visit&& visit) const {
        const uint32_t slot = findName(hash);
        // A hash nobody holds counts as fully visited: the caller learns that there is no such
        // node without searching a tree.
        if (slot == kNoHolder) return true;
        const Name& name = names_[slot];
        if (name.count > most) return false;
        // The next link is read after the visit, so the visitor must not name, rename or free
        // nodes.
        for (uint32_t e = name.first; e != kNoHolder; e = holders_[e].next) visit(holders_[e].node);
        return true;
    }

private:
    struct Name {
        size_t hash = 0;
        uint32_t first = kNoHolder;  // kNoHolder while count is 0
        uint32_t count = 0;
        bool taken = false;  // by a name, held or not
    };
    struct Holder {
        Node* node;
        uint32_t prev, next;  // in the chain of the name; next links the free entries
        uint32_t slot;        // the name's, kept up by rebuild()
    };
    uint32_t findName(size_t hash) const {
        // Before the first add there is no table to probe; afterwards the half-full limit
        // guarantees a free slot to stop at.
        if (names_.empty()) return kNoHolder;
        for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const Name& name = names_[i];
            if (!name.taken) return kNoHolder;
            if (name.hash == hash) return static_cast<uint32_t>(i);
        }
    }
    // Drops the names no longer held and makes room for as many again.
    void rebuild() {
        // Room is made for the held names only, so a table full of abandoned ones can stay the
        // same size or shrink. With 100 held, 101 * 4 = 404 gives 512 slots, and 256 of them can
        // be taken before the next rebuild.
        size_t held = 0;
        for (const Name& name : names_) held += name.count ? 1 : 0;
        size_t capacity = 64;
        while (capacity < (held + 1) * 4) capacity <<= 1;
        // Sized for the new table and then swapped in, which leaves the former slots in old to be
        // read from.
        std::vector<Name> old(capacity);
        old.swap(names_);
        mask_ = capacity - 1;
        names_used_ = 0;
        for (const Name& name : old) {
            if (!name.count) continue;
            size_t i = name.hash & mask_;
            while (names_[i].taken) i = (i + 1) & mask_;
            names_[i] = name;
            ++names_used_;
            // remove() reaches the name through the holder's slot number, so each holder in the
            // chain must learn where its name has moved.
            for (uint32_t e = name.first; e != kNoHolder; e = holders_[e].next) holders_[e].slot = static_cast<uint32_t>(i);
        }
    }
    std::vector<Name> names_;
    size_t mask_ = 0;
    size_t names_used_ = 0;  // slots taken, held or not
    std::vector<Holder> holders_;
    uint32_t free_ = kNoHolder;  // the first free holder entry
};

// Never destroyed: nodes may outlive the statics.
NameHolders& nameHolders() {
    static NameHolders* holders = new NameHolders();
    return *holders;
}

}  // namespace

const std::string& NodeName::empty() {
    // Lets str() return a reference even when there is no text to refer to.
    static const std::string kEmpty;
    return kEmpty;
}

size_t Node::nameHash() {
    // Both kinds of name are hashed by NodeName::hashOf, so equal texts have equal hashes
    // whichever way a node holds them; the holder list and the index depend on it.
    if (!shared_name_.isEmpty()) return shared_name_.hash();
    if (!name_hashed_) {
        name_hash_ = NodeName::hashOf(name_);
        name_hashed_ = true;
    }
    return name_hash_;
}

void Node::subtreeChanged() {
    // One number is stamped on this node and its ancestors, whose subtrees contain the change.
    // Siblings and descendants keep theirs, and so their indexes stay usable.
    const uint64_t v = ++s_subtree_changes;
    for (Node* n = this; n; n = n->parent_) n->subtree_version_ = v;
}

void Node::NameIndex::forget(Node* n) {
    // Unnamed nodes have no entry. Resetting the number makes a second call harmless, where
    // removing the same entry twice would corrupt the free list.
    if (n->name_holder_ == kNoHolder) return;
    nameHolders().remove(n->name_holder_);
    n->name_holder_ = kNoHolder;
}

void Node::NameIndex::renamed(Node* n) {
    // Runs once the new name is stored. The cached hash is dropped first, or the node would be
    // listed under the hash of its old name.
    n->name_hashed_ = false;
    if (!n->getName().empty()) n->name_holder_ = nameHolders().add(n, n->nameHash());
    n->subtreeChanged();
    treeChanged();
}

void Node::setName(const std::string& n) {
    // Setting the same text changes no version, so indexes and cached look-ups survive it.
    if (getName() == n) return;
    NameIndex::forget(this);
    // getName() prefers the shared name when there is one, so it is dropped for name_ to show.
    shared_name_ = NodeName();
    name_ = n;
    NameIndex::renamed(this);
}

void Node::setName(const NodeName& n) {
    // The pointer comparison settles the common case of the same shared name without reading text.
    // A node that already holds an equal text of its own keeps that copy.
    if ((!n.isEmpty() && shared_name_.sameAs(n)) || getName() == n.str()) return;
    NameIndex::forget(this);
    shared_name_ = n;
    // Keeps the rule that only one of the two names is filled. If n is empty, both are, and the
    // node is unnamed.
    name_.clear();
    NameIndex::renamed(this);
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizers watch every block: no free lists.
void* Node::operator new(std::size_t size) { return ::operator new(size); }
void* Node::operator new(std::size_t size, const std::nothrow_t& nt) noexcept { return ::operator new(size, nt); }
void Node::operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
#else
namespace {

// Blocks in 16-byte size classes up to kLargestBlock, cut from chunks taken
// from the heap and never given back; a freed block waits on its class's
// list in the thread that frees it. The size a node is freed with is its
// own type's, the one it was made with.
constexpr std::size_t kBlockStep = 16;
constexpr std::size_t kLargestBlock = 1024;
constexpr std::size_t kBlockClasses = kLargestBlock / kBlockStep;
constexpr std::size_t kChunkBytes = 64 * 1024;

// The link lies in the freed block's own first bytes; the smallest block, 16 bytes, has room for
// it.
struct FreeBlock {
    FreeBlock* next;
};

struct NodeBlocks {
    FreeBlock* free[kBlockClasses];
    unsigned char* next;  // the rest of the current chunk
    unsigned char* end;
};

// One set of lists and one current chunk per thread, so taking and freeing need no lock. It starts
// zeroed: empty lists and no chunk.
thread_local NodeBlocks t_blocks = {};

// Sizes 1 to 16 are class 0, 17 is class 1 and 1024 is class 63; 1025 gives 64, one past the last
// list, and goes to the heap. Size 0 is set apart because size - 1 would wrap round.
std::size_t blockClass(std::size_t size) { return size == 0 ? 0 : (size - 1) / kBlockStep; }

void* takeBlock(std::size_t size) noexcept {
    const std::size_t cls = blockClass(size);
    if (cls >= kBlockClasses) return std::malloc(size);
    NodeBlocks& b = t_blocks;
    // The block freed last is handed out first.
    if (FreeBlock* f = b.free[cls]) {
        b.free[cls] = f->next;
        return f;
    }
    // The size rounded up to its class: 200 bytes are class 12 and take 13 * 16 = 208.
    const std::size_t bytes = (cls + 1) * kBlockStep;
    if (static_cast<std::size_t>(b.end - b.next) < bytes) {
        auto* chunk = static_cast<unsigned char*>(std::malloc(kChunkBytes));
        // Checked before the old chunk is broken up, so a failed allocation leaves the lists and
        // the chunk as they were.
        if (!chunk) return nullptr;
        // What is left of the old chunk goes to the lists it fits.
        while (static_cast<std::size_t>(b.end - b.next) >= kBlockStep) {
            // Chunk and blocks are multiples of 16 bytes, so the remainder is too. A rest of 48
            // bytes becomes one block of class 48 / 16 - 1 = 2, whose size is again 48.
            const std::size_t left = std::min<std::size_t>(static_cast<std::size_t>(b.end - b.next), kLargestBlock);
            const std::size_t c = left / kBlockStep - 1;
            auto* f = reinterpret_cast<FreeBlock*>(b.next);
            f->next = b.free[c];
            b.free[c] = f;
            b.next += (c + 1) * kBlockStep;
        }
        b.next = chunk;
        b.end = chunk + kChunkBytes;
    }
    void* p = b.next;
    b.next += bytes;
    return p;
}

}  // namespace

// Differs from the nothrow form only in turning a null into the exception that plain new promises.
void* Node::operator new(std::size_t size) {
    if (void* p = takeBlock(size)) return p;
    throw std::bad_alloc();
}
void* Node::operator new(std::size_t size, const std::nothrow_t&) noexcept { return takeBlock(size); }
void Node::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    // The size must fall in the same class as when the block was taken, as it alone tells which
    // list, or the heap, the block belongs to. The virtual destructor makes delete through a base
    // pointer pass the real type's size.
    const std::size_t cls = blockClass(size);
    if (cls >= kBlockClasses) return std::free(p);
    auto* f = static_cast<FreeBlock*>(p);
    f->next = t_blocks.free[cls];
    t_blocks.free[cls] = f;
}
#endif

Node* Node::create() { return createNode<Node>(); }

Node::Node() {
    // The three managers are kept as plain pointers, without a retain, and are used again in the
    // destructor, so they have to outlive the node.
    Director* d = Director::getInstance();
    scheduler_ = d->getScheduler();
    action_manager_ = d->getActionManager();
    event_dispatcher_ = d->getEventDispatcher();
}

Node::~Node() {
    // The global holder list has a plain pointer to this node, which a later search would follow
    // if the entry stayed.
    NameIndex::forget(this);
    treeChanged();
    // Only a subtree with listeners can alter the order events are heard in.
    if (listeners_below_) ++s_listener_order_version;
    for (Node* c : children_) {
        // A child retained elsewhere outlives this node, so its parent pointer is cleared before
        // the list's reference is given back. No exit hook or clean-up is called on the children
        // from here.
        c->parent_ = nullptr;
        c->release();
    }
    children_.clear();
    // The managers know the node by its address and must drop it before the memory is reused. The
    // flags spare the look-up for nodes they have not met.
    if (had_actions_) action_manager_->removeAllActionsFromTarget(this);
    if (had_schedules_) scheduler_->unscheduleAllForTarget(this);
    if (had_listener_) event_dispatcher_->removeEventListenersForTarget(this);
    if (user_object_) user_object_->release();
    if (program_state_) program_state_->release();
}

// --- tree -----------------------------------------------------------------

void Node::insertChild(Node* child, int z) {
    // Does the list part of an insertion only: retaining, the parent pointer and listener counts
    // are left to the caller, because reorderChild() moves a child that already has them.
    treeChanged();
    subtreeChanged();
    if (children_.capacity() == 0) children_.reserve(4);
    child->local_z_ = z;
    child->order_of_arrival_ = ++s_arrival;
    // The upper bound puts the child after siblings of equal z, which is also their arrival order.
    // With z values 0, 0, 5 a new 0 goes to index 2. The list has to be sorted beforehand.
    auto pos = std::upper_bound(children_.begin(), children_.end(), z,
                                [](int zz, const Node* n) { return zz < n->local_z_; });
    children_.insert(pos, child);
}

// Uses the z order the child already carries, for instance one set before it had a parent.
void Node::addChild(Node* child) { addChild(child, child ? child->local_z_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child) return;
    // A child is not moved over from another parent: the call is refused with a warning and
    // changes nothing in either tree.
    if (child->parent_) {
        logWarning("addChild: node '%s' already has a parent", child->getName().c_str());
        return;
    }
    if (child == this) return;
    // This reference belongs to the child list; detachChild() or the destructor gives it back.
    child->retain();
    insertChild(child, localZOrder);
    child->parent_ = this;
    // The child's own count is already right, so only this node and its ancestors take it on.
    if (child->listeners_below_) addListenersBelow(static_cast<int>(child->listeners_below_));
    // Under a running parent the child enters at once, after the parent pointer is set, so that
    // its hooks can look up the tree. Otherwise it waits for this node's onEnter().
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
    // Brings the child's displayed values in line with the new parent. Without cascading they stay
    // as they are.
    if (cascade_opacity_) child->updateDisplayedOpacity(displayed_opacity_);
    if (cascade_color_) child->updateDisplayedColor(displayed_color_);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    // Set before the add so that the child's enter hooks already see it.
    child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->setName(name);
    addChild(child, localZOrder);
}

Node* Node::getChildByName(const std::string& name) const {
    // Looks at direct children only; among equal names the first in z order wins.
    for (Node* c : children_)
        if (c->getName() == name) return c;
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::detachChild(Node* child, size_t index, bool cleanup) {
    (void)index;
    // The exit hooks and clean-up run user code that may change the children
    // or remove this child itself, so the child is found again afterwards.
    child->retain();
    // The hooks and the clean-up run while the child is still attached, so they can reach its
    // parent. The retain above keeps it alive even if they remove it.
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    auto it = std::find(children_.begin(), children_.end(), child);
    // If a hook has already removed the child, that inner call did the unlinking and gave back the
    // list's reference, and doing it twice would release once too often.
    if (it != children_.end() && child->parent_ == this) {
        treeChanged();
        subtreeChanged();
        child->parent_ = nullptr;
        children_.erase(it);
        if (child->listeners_below_) addListenersBelow(-static_cast<int>(child->listeners_below_));
        child->release();
    }
    // Ends the temporary hold; the child may be destroyed here.
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(child, static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

// Taking the last child moves no others in the list. The loop runs until the list is empty, so
// children added by exit hooks go as well.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!children_.empty()) detachChild(children_.back(), children_.size() - 1, cleanup);
}

void Node::reorderChild(Node* child, int z) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // The child keeps its reference, parent and running state, so no hook runs. It gets a new
    // arrival number and lands behind siblings of equal z, even when z is the one it had.
    children_.erase(it);
    insertChild(child, z);
    // The listener counts are the same as before, only their order may differ.
    if (child->listeners_below_) ++s_listener_order_version;
}

void Node::setLocalZOrder(int z) {
    // The parent does the move so that its list stays sorted; a node without one just stores the
    // value for a later addChild().
    if (parent_) parent_->reorderChild(this, z);
    else local_z_ = z;
}

void Node::sortAllChildren() {
    treeChanged();
    subtreeChanged();
    if (listeners_below_) ++s_listener_order_version;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->local_z_ != b->local_z_) return a->local_z_ < b->local_z_;
        return a->order_of_arrival_ < b->order_of_arrival_;
    });
}

namespace {

// Whether a comes before b in a pre-order walk of the subtree holding both,
// a being depth_a and b depth_b levels below its root.
bool comesBefore(const Node* a, unsigned depth_a, const Node* b, unsigned depth_b) {
    // The deeper node is lifted to the other's level, then both climb until they share a parent,
    // whose list decides. With A before B under the root and A1 in A, A1 (depth 2) is lifted to A
    // (depth 1), which comes before B. The two nodes must differ, so neither is the root once this
    // loop and the next have passed.
    for (; depth_a > depth_b; --depth_a) {
        a = a->getParent();
        if (a == b) return false;  // b holds a
    }
    for (; depth_b > depth_a; --depth_b) {
        b = b->getParent();
        if (b == a) return true;  // a holds b
    }
    while (a->getParent() != b->getParent()) {
        a = a->getParent();
        b = b->getParent();
    }
    for (const Node* c : a->getParent()->getChildren()) {
        if (c == a) return true;
        if (c == b) return false;
    }
    return false;
}

}  // namespace

// Past this many holders of a name, the subtree is searched instead.
constexpr size_t kFewHolders = 8;

Node* Node::findByName(const std::string& name) {
    // Unnamed nodes are not listed.
    if (name.empty()) return NameIndex::search(this, name);
    Node* best = nullptr;
    unsigned best_depth = 0;
    // Of the holders inside this subtree the earliest in pre-order is kept, which is the node a
    // full walk would meet first. The chain itself is in naming order and says nothing about
    // position.
    const bool few = nameHolders().each(NodeName::hashOf(name), kFewHolders, [&](Node* n) {
        unsigned depth = 0;
        const Node* p = n;
        // Climbs towards the root to test membership and measure depth in one go: p ends null if
        // this node is not among the ancestors. A node counts as within itself, at depth 0.
        for (; p && p != this; p = p->parent_) ++depth;
        if (p && n->getName() == name && (!best || comesBefore(n, depth, best, best_depth))) {
            best = n;
            best_depth = depth;
        }
    });
    // A name held by many is searched in the tree.
    return few ? best : NameIndex::search(this, name);
}

Node* Node::NameIndex::search(Node* root, const std::string& name) {
    std::unique_ptr<NameIndex>& index = root->name_index_;
    if (index && index->version == root->subtree_version_) return index->find(name);
    // A change since the last search starts the count again, so a tree that keeps changing is
    // walked and does not pay for a build each time. The first two searches at one version walk,
    // the third builds, and later ones use the index directly.
    if (root->searched_version_ != root->subtree_version_) {
        root->searched_version_ = root->subtree_version_;
        root->searches_ = 0;
    }
    // A third search of an unchanged subtree builds the index.
    if (++root->searches_ < 3) return root->walkByName(name);
    if (!index) index.reset(new NameIndex());
    index->build(root);
    return index->find(name);
}

Node* Node::walkByName(const std::string& name) {
    // Stops at the first match in pre-order, this node included.
    if (getName() == name) return this;
    for (Node* c : children_)
        if (Node* r = c->walkByName(name)) return r;
    return nullptr;
}

bool Node::walk(const std::function<bool(Node*)>& visit) {
    if (!visit(this)) return false;
    // Copied after the visit of this node, so children it adds are seen, while changes made during
    // the children's visits do not disturb the loop.
    std::vector<Node*> kids = children_;
    for (Node* c : kids)
        if (!c->walk(visit)) return false;
    return true;
}

void Node::visitInDrawOrder(const std::function<void(Node*)>& fn) {
    // The index carries over from one loop to the next, which works because the list is sorted by
    // z. Children at -1, 0 and 2 give the order: the one at -1, this node, then 0 and 2.
    size_t i = 0;
    for (; i < children_.size() && children_[i]->local_z_ < 0; ++i) children_[i]->visitInDrawOrder(fn);
    fn(this);
    for (; i < children_.size(); ++i) children_[i]->visitInDrawOrder(fn);
}

// --- geometry ---------------------------------------------------------------

void Node::setPosition(const Vec2& p) {
    position_ = p;
    dirty_ = true;
}

void Node::setNormalizedPosition(const Vec2& p) {
    // Worked out once from the current size: (0.5, 0.25) in a 200 by 100 parent becomes (100, 25),
    // and a later resize of the parent does not move the node. Without a parent the visible size
    // is used.
    Size ps = parent_ ? parent_->getContentSize() : Director::getInstance()->getVisibleSize();
    setPosition(Vec2(p.x * ps.width, p.y * ps.height));
}

void Node::setAnchorPoint(const Vec2& p) {
    anchor_ = p;
    dirty_ = true;
}

void Node::setContentSize(const Size& s) {
    content_size_ = s;
    dirty_ = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignore_anchor_ = ignore;
    dirty_ = true;
}

AffineTransform Node::getNodeToParentTransform() const {
    constexpr float kRad = 3.14159265358979f / 180.0f;
    // Clockwise degrees, as the engine measures them.
    float rx = -rotation_x_ * kRad, ry = -rotation_y_ * kRad;
    // The y angle turns the x axis (a, b) and the x angle the y axis (c, d). Equal angles give a
    // plain rotation, different ones a slant.
    float cx = std::cos(rx), sx = std::sin(rx), cy = std::cos(ry), sy = std::sin(ry);
    // With size 100 by 50, anchor (0.5, 0.5), scale 2 and position (200, 100), ap is (50, 25) and
    // the offsets are 200 - 100 = 100 and 100 - 50 = 50; the anchor then lands at 2 * 50 + 100 =
    // 200, as asked. When the anchor is ignored, the offset is the position itself.
    Vec2 ap = ignore_anchor_ ? Vec2::ZERO : getAnchorPointInPoints();
    AffineTransform t;
    t.a = cy * scale_x_;
    t.b = sy * scale_x_;
    t.c = -sx * scale_y_;
    t.d = cx * scale_y_;
    // The skew is put first, so it acts on the node's own axes before scale and rotation. It is
    // joined before the offset is computed, which keeps the anchor on the position.
    if (skew_x_ != 0 || skew_y_ != 0) {
        AffineTransform skew{1, std::tan(skew_y_ * kRad), std::tan(skew_x_ * kRad), 1, 0, 0};
        t = skew.concat(t);
    }
    // Position is where the anchor lands in the parent.
    t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
    t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Parents are joined from the nearest outwards, the order a point passes through them. Nothing
    // is cached, so the cost grows with depth.
    for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->getNodeToParentTransform());
    return t;
}

Rect Node::getBoundingBox() const { return getNodeToParentTransform().boundsOf(content_size_); }

// --- look -------------------------------------------------------------------

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

void Node::setOpacity(uint8_t o) {
    opacity_ = o;
    // 255 is the neutral factor, used when there is no parent or it does not cascade.
    uint8_t parent = (parent_ && parent_->cascade_opacity_) ? parent_->displayed_opacity_ : 255;
    updateDisplayedOpacity(parent);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as an int, so it cannot overflow, and is rounded down: 128 under 128
    // gives 16384 / 255 = 64. Either value at 255 leaves the other unchanged.
    displayed_opacity_ = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    if (cascade_opacity_)
        for (Node* c : children_) c->updateDisplayedOpacity(displayed_opacity_);
}

void Node::setCascadeOpacityEnabled(bool on) {
    cascade_opacity_ = on;
    updateCascadeOpacity();
}

void Node::updateCascadeOpacity() {
    uint8_t parent = (parent_ && parent_->cascade_opacity_) ? parent_->displayed_opacity_ : 255;
    updateDisplayedOpacity(parent);
    // With cascading off the update above stops at this node, so the children would keep the last
    // dimmed value; the neutral factor restores their own opacity.
    if (!cascade_opacity_)
        for (Node* c : children_) c->updateDisplayedOpacity(255);
}

void Node::setColor(const Color3B& c) {
    color_ = c;
    Color3B parent = (parent_ && parent_->cascade_color_) ? parent_->displayed_color_ : Color3B::WHITE;
    updateDisplayedColor(parent);
}

void Node::updateDisplayedColor(const Color3B& p) {
    // Works like opacity, channel by channel: 200 under 100 gives 20000 / 255 = 78, and a white
    // parent leaves the colour alone.
    displayed_color_ = Color3B(static_cast<uint8_t>(color_.r * p.r / 255), static_cast<uint8_t>(color_.g * p.g / 255),
                               static_cast<uint8_t>(color_.b * p.b / 255));
    if (cascade_color_)
        for (Node* c : children_) c->updateDisplayedColor(displayed_color_);
}

void Node::setCascadeColorEnabled(bool on) {
    cascade_color_ = on;
    updateCascadeColor();
}

void Node::updateCascadeColor() {
    Color3B parent = (parent_ && parent_->cascade_color_) ? parent_->displayed_color_ : Color3B::WHITE;
    updateDisplayedColor(parent);
    // White undoes the tint that children got while cascading was on.
    if (!cascade_color_)
        for (Node* c : children_) c->updateDisplayedColor(Color3B::WHITE);
}

void Node::setGLProgramState(GLProgramState* s) {
    if (s == program_state_) return;
    // The new state is retained before the old one is released, in case the old one holds the last
    // reference to it. Null just clears the slot.
    if (s) s->retain();
    if (program_state_) program_state_->release();
    program_state_ = s;
}

void Node::setUserObject(Ref* r) {
    if (r == user_object_) return;
    if (r) r->retain();
    if (user_object_) user_object_->release();
    user_object_ = r;
}

// --- life cycle ---------------------------------------------------------------

namespace {

// The children as they are when a pass over them starts: the calls made on
// them may change the list. Most nodes have few, kept without allocating.
class ChildrenSnapshot {
public:
    explicit ChildrenSnapshot(const std::vector<Node*>& children) : size_(children.size()) {
        // Up to 16 pointers fit in the object itself; beyond that the vector takes them. begin()
        // and end() make the same choice from size_, so both point into one array.
        if (size_ <= kInline) std::copy(children.begin(), children.end(), inline_);
        else heap_ = children;
    }
    Node* const* begin() const { return size_ <= kInline ? inline_ : heap_.data(); }
    Node* const* end() const { return begin() + size_; }

private:
    static constexpr size_t kInline = 16;
    size_t size_;
    Node* inline_[kInline];
    std::vector<Node*> heap_;
};

}  // namespace

void Node::onEnter() {
    // Set before the children are visited, so a child added by a hook enters through addChild().
    // The test in the loop skips those already running, as well as children that an earlier hook
    // has taken away.
    running_ = true;
    ChildrenSnapshot kids(children_);
    for (Node* c : kids) {
        c->retain();
        if (c->parent_ == this && !c->running_) {
            c->onEnter();
            c->onEnterTransitionDidFinish();
        }
        c->release();
    }
    // Comes after the children have entered, and starts whatever was added paused while the node
    // was not running.
    resume();
}

void Node::onExit() {
    // Mirrors onEnter() in reverse: pause first, then the flag, then the children. With the flag
    // down, a child added by a hook does not enter a tree that is leaving.
    pause();
    running_ = false;
    ChildrenSnapshot kids(children_);
    for (Node* c : kids) {
        c->retain();
        if (c->running_) c->onExit();
        c->release();
    }
}

void Node::cleanup() {
    // Independent of the running state, and the flags make it cheap for nodes that never had
    // actions or schedules.
    stopAllActions();
    unscheduleAllCallbacks();
    ChildrenSnapshot kids(children_);
    for (Node* c : kids) c->cleanup();
}

// --- actions ------------------------------------------------------------------

Action* Node::runAction(Action* a) {
    if (!a) return nullptr;
    had_actions_ = true;
    // An action given to a node that is not running starts paused; the resume() in onEnter() sets
    // it going.
    action_manager_->addAction(a, this, !running_);
    return a;
}

void Node::stopAction(Action* a) { action_manager_->removeAction(a); }
void Node::stopAllActions() {
    if (had_actions_) action_manager_->removeAllActionsFromTarget(this);
}
void Node::stopActionByTag(int tag) {
    if (had_actions_) action_manager_->removeActionByTag(tag, this);
}
void Node::stopAllActionsByTag(int tag) {
    if (had_actions_) action_manager_->removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) { return had_actions_ ? action_manager_->getActionByTag(tag, this) : nullptr; }
size_t Node::getNumberOfRunningActions() const {
    return had_actions_ ? action_manager_->getNumberOfRunningActionsInTarget(this) : 0;
}

// --- scheduling -----------------------------------------------------------------

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::toScheduler() {
    // Called before each new schedule. A pause made earlier was recorded only in paused_, so it is
    // passed on at the first contact; from then on pause() and resume() tell the scheduler
    // directly.
    if (had_schedules_) return;
    had_schedules_ = true;
    if (paused_) scheduler_->pauseTarget(this);
}

void Node::scheduleUpdateWithPriority(int priority) {
    toScheduler();
    // The callback captures this node without retaining it, so it relies on the destructor to
    // unschedule it. It calls the virtual update(), which reaches a subclass's version.
    scheduler_->scheduleUpdate(this, priority, !running_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    if (had_schedules_) scheduler_->unscheduleUpdate(this);
}

void Node::schedule(const std::function<void(float)>& cb, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    // The shorter forms end up here. A schedule made while the node is not running starts paused,
    // like an action.
    toScheduler();
    scheduler_->schedule(cb, this, interval, repeat, delay, !running_, key);
}

void Node::schedule(const std::function<void(float)>& cb, float interval, const std::string& key) {
    schedule(cb, interval, Scheduler::REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& cb, const std::string& key) { schedule(cb, 0.0f, key); }

void Node::scheduleOnce(const std::function<void(float)>& cb, float delay, const std::string& key) {
    // A repeat count of 0 asks for no further runs after the first.
    schedule(cb, 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    if (had_schedules_) scheduler_->unschedule(key, this);
}
bool Node::isScheduled(const std::string& key) const { return had_schedules_ && scheduler_->isScheduled(key, this); }
void Node::unscheduleAllCallbacks() {
    // The scheduler forgets the pause with the schedules.
    paused_ = false;
    if (had_schedules_) scheduler_->unscheduleAllForTarget(this);
}

void Node::pause() {
    // Recorded even when no manager knows the node, for toScheduler() to pass on later. Children
    // are not touched.
    paused_ = true;
    if (had_schedules_) scheduler_->pauseTarget(this);
    if (had_actions_) action_manager_->pauseTarget(this);
    if (had_listener_) event_dispatcher_->pauseEventListenersForTarget(this);
}

void Node::resume() {
    paused_ = false;
    if (had_schedules_) scheduler_->resumeTarget(this);
    if (had_actions_) action_manager_->resumeTarget(this);
    if (had_listener_) event_dispatcher_->resumeEventListenersForTarget(this);
}

// --- scene and layers -------------------------------------------------------------

Scene* Scene::create() { return createNode<Scene>(); }

bool Scene::init() {
    // With the anchor ignored, the position places the node's (0,0) corner. The centre anchor set
    // below still counts in the conversions relative to the anchor.
    setContentSize(Director::getInstance()->getVisibleSize());
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

Layer* Layer::create() { return createNode<Layer>(); }

bool Layer::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

// Goes through the inherited init(), so the size is the visible one and colour and opacity keep
// their defaults.
LayerColor* LayerColor::create() { return createNode<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
    Size s = Director::getInstance()->getVisibleSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new LayerColor();
    if (l->initWithColor(color, width, height)) {
        // Hands the first reference to the autorelease pool, so a caller that keeps the layer
        // without adding it to a parent has to retain it.
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Has to come first, as it sets the visible size that the given width and height then replace.
    Layer::init();
    setContentSize(Size(width, height));
    setColor(Color3B(color.r, color.g, color.b));
    // Alpha becomes the node's opacity: (255, 0, 0, 128) is stored as pure red with an opacity of
    // 128.
    setOpacity(color.a);
    return true;
}

}  // namespace plat
