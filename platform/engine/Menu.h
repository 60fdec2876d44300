#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace plat {

// One entry of an old-style menu: enabled flag, selected state and a
// callback that runs when a touch that began on it ends on it.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref*)>;
    static MenuItem* create(const Callback& cb = nullptr);
    bool initWithCallback(const Callback& cb);

    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    void setCallback(const Callback& cb) { callback_ = cb; }
    // The item's box in its parent's space.
    Rect rect() const;

protected:
    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

// An item shown by up to three nodes (normal, selected, disabled). The nodes
// become children of the item; content size is the normal node's.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, const Callback& cb);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, const Callback& cb);
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const Callback& cb);

    void setNormalImage(Node* n);
    void setSelectedImage(Node* n);
    void setDisabledImage(Node* n);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selected_image_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool e) override;
    // The node now shown (may be null).
    Node* getShownImage() const;

protected:
    void replaceImage(Node*& slot, Node* n, int tag);
    void updateImagesVisibility();
    Node* normal_ = nullptr;
    Node* selected_image_ = nullptr;
    Node* disabled_ = nullptr;
};

// An item made from picture files. The file names are recorded even when a
// picture is missing (its image is then absent).
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create();
    static MenuItemImage* create(const std::string& normal, const std::string& selected);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled);
    static MenuItemImage* create(const std::string& normal, const std::string& selected, const Callback& cb);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, const Callback& cb);
    bool initWithNormalImage(const std::string& normal, const std::string& selected,
                             const std::string& disabled, const Callback& cb);

    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);
    const std::string& getNormalFile() const { return normal_file_; }
    const std::string& getSelectedFile() const { return selected_file_; }
    const std::string& getDisabledFile() const { return disabled_file_; }

private:
    std::string normal_file_, selected_file_, disabled_file_;
};

// Holds menu items and dispatches one-by-one touches to them (scene-graph
// priority, swallowing). Fills the visible size; its origin (where items at
// (0, 0) sit) starts at the centre of the screen (position, anchor ignored).
class Menu : public Layer {
public:
    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    // Items up to a nullptr.
    static Menu* create(MenuItem* item, ...);
    bool initWithArray(const std::vector<MenuItem*>& items);

    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    void setSwallowTouches(bool s);
    bool isSwallowTouches() const;
    MenuItem* getSelectedItem() const { return selected_item_; }

    ~Menu() override;

private:
    enum class State { WAITING, TRACKING };
    MenuItem* itemForTouch(Touch* touch) const;
    bool onTouchBegan(Touch* t, Event* e);
    void onTouchMoved(Touch* t, Event* e);
    void onTouchEnded(Touch* t, Event* e);
    void onTouchCancelled(Touch* t, Event* e);
    void setSelected(MenuItem* item);

    EventListenerTouchOneByOne* listener_ = nullptr;
    bool enabled_ = true;
    State state_ = State::WAITING;
    MenuItem* selected_item_ = nullptr;  // retained while tracking
};

}  // namespace plat
