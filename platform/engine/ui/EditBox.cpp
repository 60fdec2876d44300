/*
 * Holds the text of an edit box and runs its editing session, which goes from openKeyboard through
 * enterText to finishEditing and reports each step to the delegate. The editing_ flag guards both
 * ends, so a session begins and ends once. Text set by code or by the player passes through clip
 * before it is stored.
 */
#include "engine/ui/EditBox.h"

namespace plat {
namespace ui {

EditBox* EditBox::create(const Size& size, const std::string& normalBg, TextureResType type) {
    return create(size, normalBg, "", "", type);
}

EditBox* EditBox::create(const Size& size, const std::string& normalBg, const std::string& pressedBg,
                         const std::string& disabledBg, TextureResType type) {
    auto* e = new EditBox();
    e->initWithSizeAndBackgroundSprite(size, normalBg, pressedBg, disabledBg, type);
    e->autorelease();
    return e;
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, const std::string& normalBg,
                                              const std::string& pressedBg, const std::string& disabledBg,
                                              TextureResType) {
    backgrounds_[0] = normalBg;
    backgrounds_[1] = pressedBg;
    backgrounds_[2] = disabledBg;
    setContentSize(size);
    setTouchEnabled(true);
    return true;
}

std::string EditBox::clip(const std::string& text) const {
    // The test for > 0 comes before the cast, since a negative limit would become a huge size_t.
    // With a limit of 3 "hello" becomes "hel"; with the default -1 it stays whole.
    return max_length_ > 0 ? utf8Prefix(text, static_cast<size_t>(max_length_)) : text;
}

void EditBox::setText(const char* text) { text_ = clip(text ? text : ""); }

void EditBox::setFont(const char* name, int size) {
    setFontName(name);
    font_size_ = size;
}

void EditBox::setPlaceholderFont(const char* name, int size) {
    setPlaceholderFontName(name);
    placeholder_font_size_ = size;
}

void EditBox::setMaxLength(int n) {
    max_length_ = n;
    // Text already held is cut at once, and raising the limit later does not bring the lost part
    // back.
    text_ = clip(text_);
}

void EditBox::openKeyboard() {
    if (editing_) return;
    editing_ = true;
    RefPtr<EditBox> keep(this);
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::enterText(const std::string& text) {
    // Taken before openKeyboard, whose delegate call may release the box while text_ is still to
    // be written.
    RefPtr<EditBox> keep(this);
    openKeyboard();
    text_ = clip(text);
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::finishEditing() {
    if (!editing_) return;
    // Cleared before the callbacks, so a nested finishEditing does nothing and a callback may open
    // a new session.
    editing_ = false;
    RefPtr<EditBox> keep(this);
    // The delegate may let go of the box between the calls.
    if (delegate_) delegate_->editBoxEditingDidEnd(this);
    if (delegate_) delegate_->editBoxEditingDidEndWithAction(this, EditBoxDelegate::EditBoxEndAction::RETURN);
    if (delegate_) delegate_->editBoxReturn(this);
}

void EditBox::onTouchEnded(Touch* touch, Event* event) {
    // Read before the base handler runs, so state changed during that call cannot alter whether
    // this counts as a tap.
    bool tapped = highlighted_ && enabled_ && isVisibleInTree();
    RefPtr<EditBox> keep(this);
    Widget::onTouchEnded(touch, event);
    if (tapped) openKeyboard();
}

}  // namespace ui
}  // namespace plat
