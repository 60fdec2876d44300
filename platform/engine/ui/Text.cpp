/*
 * Implements three text widgets that each hold a Label, which keeps the string and font and is not
 * a child node. Setters pass values to the label and, where the measured size may change, refresh
 * the widget's content size from it. Text also works the other way: onSizeChanged gives the label
 * the box to wrap in.
 */
#include "engine/ui/Text.h"

namespace plat {
namespace ui {

// --- Text ---------------------------------------------------------------------------

Text* Text::create() { return createNode<Text>(); }

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    auto* t = new Text();
    // The three-argument init is called directly, so createNode is not used and autorelease is
    // done here; a caller that keeps the text must retain it or add it to a parent.
    t->init(text, fontName, fontSize);
    t->autorelease();
    return t;
}

bool Text::init() { return init("", "", 10); }

bool Text::init(const std::string& text, const std::string& fontName, float fontSize) {
    ignore_size_ = true;
    // The label must exist before the size refresh, because getVirtualRendererSize and
    // onSizeChanged use it without a null check.
    label_ = Label::makeWithSystemFont(text, fontName, fontSize);
    updateContentSizeFromRenderer();
    return true;
}

void Text::setString(const std::string& text) {
    label_->setString(text);
    updateContentSizeFromRenderer();
}

void Text::setString(const std::string& text, TextMeasure& measure) {
    label_->setString(text, measure);
    updateContentSizeFromRenderer();
}

void Text::setFontName(const std::string& name) { label_->setSystemFontName(name); }

void Text::setFontSize(float size) {
    label_->setSystemFontSize(size);
    updateContentSizeFromRenderer();
}

void Text::setTextAreaSize(const Size& size) {
    // Remembered apart from the content size so that onSizeChanged can give the label the same
    // area again while "ignore" is on.
    area_ = size;
    label_->setDimensions(size.width, size.height);
    if (ignore_size_) updateContentSizeFromRenderer();
    else setContentSize(size);
}

// With "ignore" on, the content size comes from the text itself; using it as the box would confine
// the next string to the size of the previous one.
void Text::onSizeChanged() {
    // A fixed box wraps the text to it; otherwise the text area does.
    if (ignore_size_) label_->setDimensions(area_.width, area_.height);
    else label_->setDimensions(content_size_.width, content_size_.height);
}

// --- TextBMFont ------------------------------------------------------------------------

TextBMFont* TextBMFont::create() { return createNode<TextBMFont>(); }

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    TextBMFont* t = create();
    // The font file goes first: setFntFile does not refresh the content size, but the setString
    // after it does.
    t->setFntFile(fntFile);
    t->setString(text);
    return t;
}

bool TextBMFont::init() {
    ignore_size_ = true;
    label_ = Label::makeWithBMFont("", "");
    updateContentSizeFromRenderer();
    return true;
}

void TextBMFont::setFntFile(const std::string& fntFile) { label_->setBMFontFilePath(fntFile); }

void TextBMFont::setString(const std::string& text) {
    label_->setString(text);
    updateContentSizeFromRenderer();
}

void TextBMFont::setString(const std::string& text, TextMeasure& measure) {
    label_->setString(text, measure);
    updateContentSizeFromRenderer();
}

// --- TextAtlas ----------------------------------------------------------------------------

TextAtlas* TextAtlas::create() { return createNode<TextAtlas>(); }

TextAtlas* TextAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap) {
    TextAtlas* t = create();
    t->setProperty(text, charMapFile, itemWidth, itemHeight, startCharMap);
    return t;
}

bool TextAtlas::init() {
    ignore_size_ = true;
    label_ = Label::createWithCharMap("", 0, 0, '0');
    updateContentSizeFromRenderer();
    return true;
}

void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth,
                            int itemHeight, const std::string& startCharMap) {
    start_char_map_ = startCharMap;
    // Only the first byte counts, and an empty string means '0'. The unsigned cast keeps high
    // bytes positive: 0xE9 becomes 233, not -23 where char is signed.
    int start = startCharMap.empty() ? '0' : static_cast<unsigned char>(startCharMap[0]);
    // This replaces the label, so a pointer taken earlier from getVirtualRenderer no longer refers
    // to the one in use.
    label_ = Label::createWithCharMap(charMapFile, itemWidth, itemHeight, start);
    label_->setString(text);
    updateContentSizeFromRenderer();
}

void TextAtlas::setString(const std::string& text) {
    label_->setString(text);
    updateContentSizeFromRenderer();
}

}  // namespace ui
}  // namespace plat
