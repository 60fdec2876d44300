/*
 * Turns touches into item callbacks and keeps each item's picture in step with its state. The
 * menu's listener passes a touch to the handlers, which find the item under it, mark it selected,
 * follow the finger from item to item and, at the end, unselect and activate the last one. Image
 * items answer every change of state by choosing one of up to three child nodes to show. The state
 * and the retained selection tie the handlers together: moves, ends and cancels count only after a
 * began that returned true.
 */
#include "engine/Menu.h"

#include <cstdarg>

#include "engine/Director.h"

namespace plat {

// --- MenuItem -----------------------------------------------------------------

MenuItem* MenuItem::create(const Callback& cb) {
    auto* m = new MenuItem();
    m->initWithCallback(cb);
    m->autorelease();
    return m;
}

bool MenuItem::initWithCallback(const Callback& cb) {
    // Items are placed by their centre, while replaceImage() anchors the pictures at the corner so
    // that they start at the item's own origin.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    callback_ = cb;
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may drop the last other reference to this item, for example by removing the
    // menu, so one is held until it returns.
    RefPtr<MenuItem> keep(this);
    Callback cb = callback_;  // the callback may replace itself
    cb(this);
}

Rect MenuItem::rect() const { return getBoundingBox(); }

// --- MenuItemSprite -------------------------------------------------------------

namespace {
constexpr int kNormalTag = 0x8001;
constexpr int kSelectedTag = 0x8002;
constexpr int kDisabledTag = 0x8003;
}  // namespace

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled) {
    return create(normal, selected, disabled, nullptr);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const Callback& cb) {
    return create(normal, selected, nullptr, cb);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, const Callback& cb) {
    auto* m = new MenuItemSprite();
    m->initWithNormalSprite(normal, selected, disabled, cb);
    m->autorelease();
    return m;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const Callback& cb) {
    initWithCallback(cb);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// Swaps the node in one slot and hides or shows all three again. The same node is turned away
// first, as it would otherwise be added and then removed as the old one. A null n just empties the
// slot.
void MenuItemSprite::replaceImage(Node*& slot, Node* n, int tag) {
    if (n == slot) return;
    if (n) {
        addChild(n, 0, tag);
        n->setAnchorPoint(Vec2::ZERO);
    }
    if (slot) removeChild(slot, true);
    slot = n;
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* n) {
    replaceImage(normal_, n, kNormalTag);
    // Only the normal picture sets the size, which is also the area itemForTouch() tests, so a
    // larger selected picture does not widen the touch area.
    setContentSize(normal_ ? normal_->getContentSize() : Size::ZERO);
}

void MenuItemSprite::setSelectedImage(Node* n) { replaceImage(selected_image_, n, kSelectedTag); }
void MenuItemSprite::setDisabledImage(Node* n) { replaceImage(disabled_, n, kDisabledTag); }

// A missing picture falls back to the normal one: a selected item without a selected picture goes
// on showing normal_. A disabled item never shows its selected picture, even while selected_ is
// set.
Node* MenuItemSprite::getShownImage() const {
    if (!enabled_) return disabled_ ? disabled_ : normal_;
    if (selected_ && selected_image_) return selected_image_;
    return normal_;
}

void MenuItemSprite::updateImagesVisibility() {
    Node* shown = getShownImage();
    for (Node* n : {normal_, selected_image_, disabled_})
        if (n) n->setVisible(n == shown);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool e) {
    MenuItem::setEnabled(e);
    updateImagesVisibility();
}

// --- MenuItemImage ---------------------------------------------------------------

MenuItemImage* MenuItemImage::create() { return create("", "", "", nullptr); }

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected) {
    return create(normal, selected, "", nullptr);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled) {
    return create(normal, selected, disabled, nullptr);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const Callback& cb) {
    return create(normal, selected, "", cb);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, const Callback& cb) {
    auto* m = new MenuItemImage();
    m->initWithNormalImage(normal, selected, disabled, cb);
    m->autorelease();
    return m;
}

bool MenuItemImage::initWithNormalImage(const std::string& normal, const std::string& selected,
                                        const std::string& disabled, const Callback& cb) {
    normal_file_ = normal;
    selected_file_ = selected;
    disabled_file_ = disabled;
    // An empty name means no picture and gives a null node, which leaves that slot empty.
    auto sprite = [](const std::string& f) -> Node* { return f.empty() ? nullptr : Sprite::create(f); };
    return initWithNormalSprite(sprite(normal), sprite(selected), sprite(disabled), cb);
}

// The frame setters replace only the node; the file names recorded at init stay as they were.
void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) { setNormalImage(Sprite::createWithSpriteFrame(frame)); }
void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) {
    setSelectedImage(Sprite::createWithSpriteFrame(frame));
}
void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) {
    setDisabledImage(Sprite::createWithSpriteFrame(frame));
}

// --- Menu -----------------------------------------------------------------------

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* m = new Menu();
    m->initWithArray(items);
    m->autorelease();
    return m;
}

// The arguments must end with a nullptr, as the loop has no other way to stop; a null first item
// gives an empty menu.
Menu* Menu::create(MenuItem* item, ...) {
    std::vector<MenuItem*> items;
    va_list args;
    va_start(args, item);
    for (MenuItem* i = item; i; i = va_arg(args, MenuItem*)) items.push_back(i);
    va_end(args);
    return createWithArray(items);
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    Layer::init();
    Size s = Director::getInstance()->getVisibleSize();
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(s);
    // With a visible size of 800 x 600 the menu sits at (400, 300), and an item at (0, 0) appears
    // there.
    setPosition(Vec2(s.width / 2, s.height / 2));
    for (MenuItem* i : items) addChild(i);

    listener_ = new EventListenerTouchOneByOne();
    listener_->setSwallowTouches(true);
    // The handlers hold a bare pointer to the menu, which is why the destructor takes the listener
    // out of the dispatcher before releasing it.
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    event_dispatcher_->addEventListenerWithSceneGraphPriority(listener_, this);
    return true;
}

Menu::~Menu() {
    if (selected_item_) selected_item_->release();
    if (listener_) {
        event_dispatcher_->removeEventListener(listener_);
        listener_->release();
    }
}

void Menu::setSwallowTouches(bool s) {
    if (listener_) listener_->setSwallowTouches(s);
}

bool Menu::isSwallowTouches() const { return listener_ && listener_->isSwallowTouches(); }

// Moves the one reference the menu holds on its selection. The items' selected() and unselected()
// are not called here; the handlers do that around it.
void Menu::setSelected(MenuItem* item) {
    if (item == selected_item_) return;
    if (item) item->retain();
    if (selected_item_) selected_item_->release();
    selected_item_ = item;
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
    Vec2 p = touch->getLocation();
    const auto& kids = getChildren();
    // Goes from the last child to the first, so where items overlap the later one wins. Hidden and
    // disabled items are passed over and let the touch reach an item beneath them.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // In the item's own space its box always starts at (0, 0), whatever its position and
        // anchor.
        Vec2 local = item->convertToNodeSpace(p);
        const Size& s = item->getContentSize();
        if (Rect(0, 0, s.width, s.height).containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* t, Event*) {
    // A second touch is refused while the first is being tracked, so one item at most is selected
    // at a time.
    if (state_ != State::WAITING || !enabled_ || !isVisibleInTree()) return false;
    MenuItem* item = itemForTouch(t);
    if (!item) return false;
    setSelected(item);
    state_ = State::TRACKING;
    item->selected();
    return true;
}

// Sliding off every item clears the selection but keeps TRACKING, so the finger can come back or
// go on to another item.
void Menu::onTouchMoved(Touch* t, Event*) {
    if (state_ != State::TRACKING) return;
    MenuItem* item = itemForTouch(t);
    if (item == selected_item_) return;
    if (selected_item_) selected_item_->unselected();
    setSelected(item);
    if (item) item->selected();
}

// Activates the item selected by the last began or move, without testing the touch position again;
// if the finger had left all items, nothing runs.
void Menu::onTouchEnded(Touch*, Event*) {
    if (state_ != State::TRACKING) return;
    state_ = State::WAITING;
    // State and selection are reset before the callback runs, so it finds the menu ready for a new
    // touch. The two references keep menu and item alive should the callback remove them.
    RefPtr<Menu> keep(this);
    RefPtr<MenuItem> item(selected_item_);
    setSelected(nullptr);
    if (item) {
        item->unselected();
        item->activate();
    }
}

// Ends tracking like onTouchEnded(), but without activating the item.
void Menu::onTouchCancelled(Touch*, Event*) {
    if (state_ != State::TRACKING) return;
    state_ = State::WAITING;
    if (selected_item_) selected_item_->unselected();
    setSelected(nullptr);
}

}  // namespace plat
