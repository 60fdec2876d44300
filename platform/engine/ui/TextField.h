#pragma once
#include <functional>
#include <string>

#include "engine/Label.h"
#include "engine/ui/Widget.h"

namespace plat {
namespace ui {

// A one-field text input. Headless: a tap (or attachWithIME) attaches the
// keyboard; insertText and deleteBackward stand for typing while attached.
// Lengths count UTF-8 code points.
class TextField : public Widget {
public:
    enum class EventType { ATTACH_WITH_IME, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD };
    using ccTextFieldCallback = std::function<void(Ref*, EventType)>;

    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);
    bool init() override;

    // Cut to the maximum length when that is on.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    size_t getStringLength() const { return utf8Length(text_); }
    void setPlaceHolder(const std::string& p);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceHolderColor(const Color4B& c) { placeholder_color_ = c; }
    const Color4B& getPlaceHolderColor() const { return placeholder_color_; }
    void setTextColor(const Color4B& c) { text_color_ = c; }
    const Color4B& getTextColor() const { return text_color_; }
    void setFontName(const std::string& n);
    const std::string& getFontName() const { return font_name_; }
    void setFontSize(float s);
    float getFontSize() const { return font_size_; }
    void setMaxLengthEnabled(bool e);
    bool isMaxLengthEnabled() const { return max_length_enabled_; }
    void setMaxLength(int n);
    int getMaxLength() const { return max_length_; }
    void setPasswordEnabled(bool e) { password_ = e; }
    bool isPasswordEnabled() const { return password_; }
    void setPasswordStyleText(const std::string& s) { password_style_ = s; }
    void setTextAreaSize(const Size& s);
    void setTextHorizontalAlignment(TextHAlignment h) { h_align_ = h; }
    void setTextVerticalAlignment(TextVAlignment v) { v_align_ = v; }

    void attachWithIME();
    void detachWithIME();
    bool isAttached() const { return attached_; }
    // Typing while attached (ignored otherwise); cut to the maximum length.
    void insertText(const std::string& text);
    // Removes the last code point while attached.
    void deleteBackward();

    void addEventListener(const ccTextFieldCallback& cb) { field_cb_ = cb; }

    // A tap that ends on the field attaches it.
    void onTouchEnded(Touch* touch, Event* event) override;
    Size getVirtualRendererSize() const override;
    std::string getDescription() const override { return "TextField"; }

private:
    std::string clip(const std::string& text) const;
    void refreshSize();
    void report(EventType t);

    std::string text_, placeholder_, font_name_, password_style_ = "*";
    float font_size_ = 10;
    Color4B text_color_ = Color4B::WHITE, placeholder_color_ = Color4B(127, 127, 127, 255);
    bool max_length_enabled_ = false;
    int max_length_ = 0;
    bool password_ = false;
    bool attached_ = false;
    Size area_;
    TextHAlignment h_align_ = TextHAlignment::LEFT;
    TextVAlignment v_align_ = TextVAlignment::TOP;
    ccTextFieldCallback field_cb_;
};

}  // namespace ui
}  // namespace plat
