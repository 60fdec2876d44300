#pragma once
#include <string>

#include "engine/Label.h"
#include "engine/ui/Widget.h"

namespace plat {
namespace ui {

// A system-font text. With "ignore" on (the default) the content size is the
// measured text (see plat::measureText), wrapped to the text area width when
// one is set; a text area size makes the box that size.
class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;
    bool init(const std::string& text, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    // The same, with the kept measure of this text (see plat::TextMeasure).
    void setString(const std::string& text, TextMeasure& measure);
    const std::string& getString() const { return label_->getString(); }
    size_t getStringLength() const { return label_->getStringLength(); }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return label_->getSystemFontName(); }
    void setFontSize(float size);
    float getFontSize() const { return label_->getSystemFontSize(); }
    // Zero: no fixed area.
    void setTextAreaSize(const Size& size);
    Size getTextAreaSize() const { return label_->getDimensions(); }
    void setTextHorizontalAlignment(TextHAlignment h) { label_->setHorizontalAlignment(h); }
    TextHAlignment getTextHorizontalAlignment() const { return label_->getHorizontalAlignment(); }
    void setTextVerticalAlignment(TextVAlignment v) { label_->setVerticalAlignment(v); }
    TextVAlignment getTextVerticalAlignment() const { return label_->getVerticalAlignment(); }
    void setTextColor(const Color4B& c) { label_->setTextColor(c); }
    const Color4B& getTextColor() const { return label_->getTextColor(); }

    void enableOutline(const Color4B& color, int size = 1) { label_->enableOutline(color, size); }
    void enableShadow(const Color4B& color = Color4B::BLACK, const Size& offset = Size(2, -2), int blur = 0) {
        label_->enableShadow(color, offset, blur);
    }
    void enableGlow(const Color4B& color) { label_->enableGlow(color); }
    void disableEffect() { label_->disableEffect(); }
    bool isOutlineEnabled() const { return label_->isOutlineEnabled(); }
    bool isShadowEnabled() const { return label_->isShadowEnabled(); }
    bool isGlowEnabled() const { return label_->isGlowEnabled(); }

    // The label that holds the text (not a child).
    Label* getVirtualRenderer() const { return label_.get(); }
    Size getVirtualRendererSize() const override { return label_->getContentSize(); }
    // The text measured on its own lines, without wrapping to any box.
    Size getAutoRenderSize() const { return measureText(label_->getString(), label_->getSystemFontSize()); }
    std::string getDescription() const override { return "Label"; }

protected:
    void onSizeChanged() override;

private:
    RefPtr<Label> label_;
    Size area_;
};

// A bitmap-font text: the string and the font file (recorded even when
// missing). Measured like a label of that kind.
class TextBMFont : public Widget {
public:
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& fntFile);
    bool init() override;

    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return label_->getBMFontFilePath(); }
    void setString(const std::string& text);
    void setString(const std::string& text, TextMeasure& measure);
    const std::string& getString() const { return label_->getString(); }
    size_t getStringLength() const { return label_->getStringLength(); }

    Label* getVirtualRenderer() const { return label_.get(); }
    Size getVirtualRendererSize() const override { return label_->getContentSize(); }
    std::string getDescription() const override { return "TextBMFont"; }

private:
    RefPtr<Label> label_;
};

// Digits from a number picture (a char map).
class TextAtlas : public Widget {
public:
    static TextAtlas* create();
    static TextAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap);
    bool init() override;

    void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startCharMap);
    void setString(const std::string& text);
    const std::string& getString() const { return label_->getString(); }
    size_t getStringLength() const { return label_->getStringLength(); }
    const std::string& getCharMapFile() const { return label_->getCharMapFile(); }
    int getItemWidth() const { return label_->getItemWidth(); }
    int getItemHeight() const { return label_->getItemHeight(); }
    const std::string& getStartCharMap() const { return start_char_map_; }

    Label* getVirtualRenderer() const { return label_.get(); }
    Size getVirtualRendererSize() const override { return label_->getContentSize(); }
    std::string getDescription() const override { return "LabelAtlas"; }

private:
    RefPtr<Label> label_;
    std::string start_char_map_;
};

}  // namespace ui
}  // namespace plat
