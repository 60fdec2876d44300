/*
 * Keeps an input field's text, clips it to the maximum length and sizes the widget to what is
 * shown. Changes to text, font size or area go through refreshSize(). Typing counts only between
 * attachWithIME() and detachWithIME() and is announced through report(); text set from code sends
 * no event.
 */
#include "engine/ui/TextField.h"

namespace plat {
namespace ui {

TextField* TextField::create() { return createNode<TextField>(); }

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize) {
    TextField* t = create();
    t->setFontName(fontName);
    t->setFontSize(fontSize);
    t->setPlaceHolder(placeholder);
    return t;
}

bool TextField::init() {
    // Set before refreshSize(), which does nothing while this flag is off.
    ignore_size_ = true;
    font_size_ = 20;
    setTouchEnabled(true);
    refreshSize();
    return true;
}

std::string TextField::clip(const std::string& text) const {
    // A negative limit means no limit and must not reach the cast to size_t, where it would become
    // huge; a limit of 0 leaves no text.
    if (!max_length_enabled_ || max_length_ < 0) return text;
    return utf8Prefix(text, static_cast<size_t>(max_length_));
}

void TextField::refreshSize() { updateContentSizeFromRenderer(); }

Size TextField::getVirtualRendererSize() const {
    if (area_ != Size::ZERO) return area_;
    if (text_.empty()) return measureText(placeholder_, font_size_);
    if (password_) {
        std::string shown;
        for (size_t i = 0, n = utf8Length(text_); i < n; ++i) shown += password_style_;
        return measureText(shown, font_size_);
    }
    return measureText(text_, font_size_);
}

void TextField::setString(const std::string& text) {
    text_ = clip(text);
    refreshSize();
}

void TextField::setPlaceHolder(const std::string& p) {
    placeholder_ = p;
    refreshSize();
}

void TextField::setFontName(const std::string& n) { font_name_ = n; }

void TextField::setFontSize(float s) {
    font_size_ = s;
    refreshSize();
}

void TextField::setMaxLengthEnabled(bool e) {
    max_length_enabled_ = e;
    // Runs the stored text through clip() again, so switching the limit on cuts it at once.
    setString(text_);
}

void TextField::setMaxLength(int n) {
    max_length_ = n;
    setString(text_);
}

void TextField::setTextAreaSize(const Size& s) {
    area_ = s;
    refreshSize();
}

void TextField::report(EventType t) {
    if (!field_cb_) return;
    // The handler may drop the last reference to this field or replace field_cb_, so both are held
    // for the call.
    RefPtr<TextField> keep(this);
    auto cb = field_cb_;
    cb(this, t);
}

void TextField::attachWithIME() {
    if (attached_) return;
    attached_ = true;
    report(EventType::ATTACH_WITH_IME);
}

void TextField::detachWithIME() {
    if (!attached_) return;
    attached_ = false;
    report(EventType::DETACH_WITH_IME);
}

void TextField::insertText(const std::string& text) {
    if (!attached_) return;
    size_t nl = text.find('\n');
    std::string typed = text.substr(0, nl);
    // With a limit of 5, "abcd" plus "xyz" becomes "abcdx"; once full, nothing changes and no
    // INSERT_TEXT is sent.
    std::string next = clip(text_ + typed);
    RefPtr<TextField> keep(this);
    if (next != text_) {
        text_ = next;
        refreshSize();
        report(EventType::INSERT_TEXT);
    }
    // The return key ends typing.
    if (nl != std::string::npos) detachWithIME();
}

void TextField::deleteBackward() {
    // The empty check also keeps the unsigned length minus 1 from wrapping.
    if (!attached_ || text_.empty()) return;
    text_ = utf8Prefix(text_, utf8Length(text_) - 1);
    refreshSize();
    report(EventType::DELETE_BACKWARD);
}

void TextField::onTouchEnded(Touch* touch, Event* event) {
    // Read first, because the base call clears highlighted_.
    bool tapped = highlighted_ && enabled_ && isVisibleInTree();
    RefPtr<TextField> keep(this);
    Widget::onTouchEnded(touch, event);
    if (tapped) attachWithIME();
}

}  // namespace ui
}  // namespace plat
