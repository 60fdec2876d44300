/*
 * Keeps a button's pictures in three parallel arrays, where slot 0 is normal, 1 pressed and 2
 * disabled, and loadState fills one slot in all three. Only the normal picture takes part in
 * sizing. The press-state hooks just change look_, which getShownFile turns into a file name when
 * asked. The title is a separate label that the title methods reach through getTitleRenderer.
 */
#include "engine/ui/Button.h"

namespace plat {
namespace ui {

Button* Button::create() { return createNode<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    auto* b = new Button();
    b->init(normal, pressed, disabled, type);
    b->autorelease();
    return b;
}

bool Button::init() { return init("", "", "", TextureResType::LOCAL); }

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                  TextureResType type) {
    // Set before the pictures load, because loading the normal one already updates the content
    // size.
    ignore_size_ = true;
    setTouchEnabled(true);
    loadTextures(normal, pressed, disabled, type);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadState(int index, const std::string& file, TextureResType type) {
    files_[index] = file;
    types_[index] = type;
    // This replaces the earlier renderer even when the new one is null, while the name and type
    // stay recorded.
    renderers_[index] = makeRenderer(file, type);
}

void Button::loadTextureNormal(const std::string& file, TextureResType type) {
    loadState(0, file, type);
    if (renderers_[0]) updateContentSizeFromRenderer();
}

void Button::loadTexturePressed(const std::string& file, TextureResType type) { loadState(1, file, type); }
void Button::loadTextureDisabled(const std::string& file, TextureResType type) { loadState(2, file, type); }

Size Button::getVirtualRendererSize() const {
    if (renderers_[0]) return renderers_[0]->getContentSize();
    return custom_size_ == Size::ZERO ? content_size_ : custom_size_;
}

const std::string& Button::getShownFile() const {
    int i = look_ == Look::PRESSED ? 1 : look_ == Look::DISABLED ? 2 : 0;
    // The fallback tests the name, not the renderer: with files "a.png", "b.png" and "", the
    // disabled look gives "a.png".
    return files_[i].empty() ? files_[0] : files_[i];
}

// The title getters come through here too, so even reading an unset title creates the label;
// title_ is mutable to allow that in const methods.
Label* Button::getTitleRenderer() const {
    // Made at the first use: most buttons show no title.
    if (!title_) title_ = Label::makeWithSystemFont("", "", 14);
    return title_.get();
}

void Button::setTitleText(const std::string& text) { getTitleRenderer()->setString(text); }
const std::string& Button::getTitleText() const { return getTitleRenderer()->getString(); }
void Button::setTitleFontName(const std::string& name) { getTitleRenderer()->setSystemFontName(name); }
const std::string& Button::getTitleFontName() const { return getTitleRenderer()->getSystemFontName(); }
void Button::setTitleFontSize(float size) { getTitleRenderer()->setSystemFontSize(size); }
float Button::getTitleFontSize() const { return getTitleRenderer()->getSystemFontSize(); }
void Button::setTitleColor(const Color3B& color) {
    // Alpha is set to 255 each time, so a new colour also makes a translucent title opaque.
    getTitleRenderer()->setTextColor(Color4B(color.r, color.g, color.b, 255));
}
Color3B Button::getTitleColor() const {
    const Color4B& c = getTitleRenderer()->getTextColor();
    return Color3B(c.r, c.g, c.b);
}
void Button::setTitleAlignment(TextHAlignment h) { getTitleRenderer()->setHorizontalAlignment(h); }
void Button::setTitleAlignment(TextHAlignment h, TextVAlignment v) { getTitleRenderer()->setAlignment(h, v); }

}  // namespace ui
}  // namespace plat
