#pragma once
#include <string>

#include "engine/Label.h"
#include "engine/ui/Widget.h"

namespace plat {
namespace ui {

class EditBox;

// Told about editing. Headless, editing happens through EditBox's
// openKeyboard / enterText / finishEditing (tests also call the delegate
// directly after setText).
class EditBoxDelegate {
public:
    enum class EditBoxEndAction { UNKNOWN, TAB_TO_NEXT, TAB_TO_PREVIOUS, RETURN };
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox*) {}
    virtual void editBoxEditingDidEnd(EditBox*) {}
    virtual void editBoxTextChanged(EditBox*, const std::string&) {}
    virtual void editBoxReturn(EditBox* editBox) = 0;
    virtual void editBoxEditingDidEndWithAction(EditBox*, EditBoxEndAction) {}
};

// A text box that edits through the system keyboard. Touch enabled; a tap
// that ends on it opens the keyboard.
class EditBox : public Widget {
public:
    enum class InputMode { ANY, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
    enum class InputFlag {
        PASSWORD,
        SENSITIVE,
        INITIAL_CAPS_WORD,
        INITIAL_CAPS_SENTENCE,
        INITIAL_CAPS_ALL_CHARACTERS,
        LOWERCASE_ALL_CHARACTERS
    };
    enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO, NEXT };

    // The background picture names are recorded even when missing.
    static EditBox* create(const Size& size, const std::string& normalBg,
                           TextureResType type = TextureResType::LOCAL);
    static EditBox* create(const Size& size, const std::string& normalBg, const std::string& pressedBg,
                           const std::string& disabledBg = "", TextureResType type = TextureResType::LOCAL);
    bool initWithSizeAndBackgroundSprite(const Size& size, const std::string& normalBg,
                                         const std::string& pressedBg, const std::string& disabledBg,
                                         TextureResType type);

    // Cut to the maximum length when one is set (> 0). No delegate call.
    void setText(const char* text);
    void setText(const std::string& text) { setText(text.c_str()); }
    const char* getText() const { return text_.c_str(); }
    void setPlaceHolder(const char* p) { placeholder_ = p ? p : ""; }
    const char* getPlaceHolder() const { return placeholder_.c_str(); }
    void setFont(const char* name, int size);
    void setFontName(const char* name) { font_name_ = name ? name : ""; }
    void setFontSize(int size) { font_size_ = size; }
    void setFontColor(const Color3B& c) { font_color_ = Color4B(c.r, c.g, c.b, 255); }
    void setFontColor(const Color4B& c) { font_color_ = c; }
    const Color4B& getFontColor() const { return font_color_; }
    const std::string& getFontName() const { return font_name_; }
    int getFontSize() const { return font_size_; }
    void setPlaceholderFont(const char* name, int size);
    void setPlaceholderFontName(const char* name) { placeholder_font_name_ = name ? name : ""; }
    void setPlaceholderFontSize(int size) { placeholder_font_size_ = size; }
    void setPlaceholderFontColor(const Color3B& c) { placeholder_color_ = Color4B(c.r, c.g, c.b, 255); }
    void setPlaceholderFontColor(const Color4B& c) { placeholder_color_ = c; }
    const Color4B& getPlaceholderFontColor() const { return placeholder_color_; }
    void setInputMode(InputMode m) { input_mode_ = m; }
    InputMode getInputMode() const { return input_mode_; }
    void setInputFlag(InputFlag f) { input_flag_ = f; }
    InputFlag getInputFlag() const { return input_flag_; }
    void setReturnType(KeyboardReturnType r) { return_type_ = r; }
    KeyboardReturnType getReturnType() const { return return_type_; }
    // <= 0: no limit.
    void setMaxLength(int n);
    int getMaxLength() const { return max_length_; }
    void setTextHorizontalAlignment(TextHAlignment h) { h_align_ = h; }
    TextHAlignment getTextHorizontalAlignment() const { return h_align_; }

    void setDelegate(EditBoxDelegate* d) { delegate_ = d; }
    EditBoxDelegate* getDelegate() const { return delegate_; }

    const std::string& getNormalBackground() const { return backgrounds_[0]; }
    const std::string& getPressedBackground() const { return backgrounds_[1]; }
    const std::string& getDisabledBackground() const { return backgrounds_[2]; }

    // Starts editing: editBoxEditingDidBegin.
    void openKeyboard();
    bool isEditing() const { return editing_; }
    // The player's text replaces the box's (cut to the maximum length):
    // editBoxTextChanged. Opens the keyboard first when needed.
    void enterText(const std::string& text);
    // The return key: editBoxEditingDidEnd, editBoxEditingDidEndWithAction
    // (RETURN) and editBoxReturn. Nothing when not editing.
    void finishEditing();

    void onTouchEnded(Touch* touch, Event* event) override;
    std::string getDescription() const override { return "EditBox"; }

private:
    std::string clip(const std::string& text) const;

    std::string text_, placeholder_;
    std::string font_name_, placeholder_font_name_;
    int font_size_ = 20, placeholder_font_size_ = 20;
    Color4B font_color_ = Color4B::WHITE, placeholder_color_ = Color4B(127, 127, 127, 255);
    InputMode input_mode_ = InputMode::SINGLE_LINE;
    InputFlag input_flag_ = InputFlag::INITIAL_CAPS_ALL_CHARACTERS;
    KeyboardReturnType return_type_ = KeyboardReturnType::DEFAULT;
    int max_length_ = -1;
    TextHAlignment h_align_ = TextHAlignment::LEFT;
    EditBoxDelegate* delegate_ = nullptr;  // not owned
    std::string backgrounds_[3];
    bool editing_ = false;
};

}  // namespace ui
}  // namespace plat
