#pragma once
#include <string>
#include <vector>

#include "engine/Node.h"

namespace plat {

// Deterministic text metrics: an ASCII byte is 0.55 x the font size wide,
// any other UTF-8 code point (or stray byte) 1.0 x; a line is 1.2 x the font
// size high. Lines are split at '\n'. Empty text measures (0, 0).
Size measureText(const std::string& text, float fontSize);
// The same after wrapping to maxWidth (no wrapping when maxWidth <= 0).
Size measureText(const std::string& text, float fontSize, float maxWidth);
// Width of one line (no '\n' handling).
float measureLineWidth(const std::string& line, float fontSize);
// Breaks text into lines no wider than maxWidth: at '\n', then between words
// (spaces), and inside a word that does not fit on a line of its own. Each
// non-ASCII code point may start a new line. maxWidth <= 0: only '\n' breaks.
std::vector<std::string> wrapText(const std::string& text, float fontSize, float maxWidth);
// Number of UTF-8 code points (a stray byte counts as one).
size_t utf8Length(const std::string& text);
// The first n code points of text.
std::string utf8Prefix(const std::string& text, size_t n);

// A measure kept with a text that does not change (a layout's text, say):
// measureText() of that text at one font size and wrap width, handed to the
// labels that show it. A label asked for another size or width measures anew
// and keeps that instead.
struct TextMeasure {
    bool valid = false;
    float font_size = 0, wrap = 0;
    Size size;
};

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// A text node. System-font and TTF labels are measured with measureText;
// bitmap-font labels keep their font file and are measured at a nominal
// size of 24; char-map labels are (characters x item width, item height).
class Label : public Node {
public:
    enum class Type { SYSTEM, TTF, BMFONT, CHARMAP };
    static constexpr float kDefaultFontSize = 12;
    static constexpr float kBMFontNominalSize = 24;

    static Label* create();
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlign = TextHAlignment::LEFT,
                                       TextVAlignment vAlign = TextVAlignment::TOP);
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    // As createWithSystemFont() and createWithBMFont(), held by the caller
    // alone (not autoreleased): the labels widgets keep.
    static RefPtr<Label> makeWithSystemFont(const std::string& text, const std::string& font, float fontSize);
    static RefPtr<Label> makeWithBMFont(const std::string& fntFile, const std::string& text);
    // Made even when the font file is missing (the name is recorded).
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlign = TextHAlignment::LEFT, int maxLineWidth = 0);
    // Digits from a number picture: items of itemWidth x itemHeight, the first
    // showing startChar. Made even when the picture is missing.
    static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                    int startChar);

    Label();
    Type getLabelType() const { return type_; }

    virtual void setString(const std::string& text);
    // The same, with the kept measure of this text (see TextMeasure).
    void setString(const std::string& text, TextMeasure& measure);
    const std::string& getString() const { return text_; }
    size_t getStringLength() const { return utf8Length(text_); }

    void setSystemFontName(const std::string& name) { font_name_ = name; }
    const std::string& getSystemFontName() const { return font_name_; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return font_size_; }
    // TTF labels: font file and size.
    const std::string& getTTFFontFile() const { return font_name_; }
    float getTTFFontSize() const { return font_size_; }
    void setBMFontFilePath(const std::string& fnt) { font_file_ = fnt; }
    const std::string& getBMFontFilePath() const { return font_file_; }
    const std::string& getCharMapFile() const { return font_file_; }
    int getItemWidth() const { return item_width_; }
    int getItemHeight() const { return item_height_; }
    int getStartChar() const { return start_char_; }

    // Zero width: no wrapping; zero height: as high as the text.
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return max_line_width_; }

    void setAlignment(TextHAlignment h) { h_align_ = h; }
    void setAlignment(TextHAlignment h, TextVAlignment v) { h_align_ = h; v_align_ = v; }
    void setHorizontalAlignment(TextHAlignment h) { h_align_ = h; }
    void setVerticalAlignment(TextVAlignment v) { v_align_ = v; }
    TextHAlignment getHorizontalAlignment() const { return h_align_; }
    TextVAlignment getVerticalAlignment() const { return v_align_; }

    void setTextColor(const Color4B& c) { text_color_ = c; }
    const Color4B& getTextColor() const { return text_color_; }

    // Effects are recorded.
    void enableOutline(const Color4B& color, int size = -1);
    void enableShadow(const Color4B& color = Color4B::BLACK, const Size& offset = Size(2, -2), int blur = 0);
    void enableGlow(const Color4B& color);
    void disableEffect();
    bool isOutlineEnabled() const { return outline_; }
    const Color4B& getOutlineColor() const { return outline_color_; }
    int getOutlineSize() const { return outline_size_; }
    bool isShadowEnabled() const { return shadow_; }
    const Color4B& getShadowColor() const { return shadow_color_; }
    const Size& getShadowOffset() const { return shadow_offset_; }
    int getShadowBlurRadius() const { return shadow_blur_; }
    bool isGlowEnabled() const { return glow_; }
    const Color4B& getGlowColor() const { return glow_color_; }

    float getLineHeight() const;
    // The text broken into the lines it is shown in.
    std::vector<std::string> getLines() const;

protected:
    void initSystemFont(const std::string& text, const std::string& font, float fontSize, const Size& dimensions,
                        TextHAlignment hAlign, TextVAlignment vAlign);
    void initBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlign, int maxLineWidth);
    void updateContent(TextMeasure* measure = nullptr);
    // The size updateContent() gave, to tell a same-text setString() apart.
    bool measured_ = false;
    Size measured_size_;

    Type type_ = Type::SYSTEM;
    std::string text_;
    std::string font_name_;
    std::string font_file_;
    float font_size_ = kDefaultFontSize;
    int item_width_ = 0, item_height_ = 0, start_char_ = 0;
    Size dimensions_;
    float max_line_width_ = 0;
    TextHAlignment h_align_ = TextHAlignment::LEFT;
    TextVAlignment v_align_ = TextVAlignment::TOP;
    Color4B text_color_ = Color4B::WHITE;
    bool outline_ = false, shadow_ = false, glow_ = false;
    Color4B outline_color_, shadow_color_, glow_color_;
    int outline_size_ = 0, shadow_blur_ = 0;
    Size shadow_offset_;
};

// The classic digit label: create(text, picture, item width, item height,
// first character).
class LabelAtlas : public Label {
public:
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                              int itemHeight, int startChar);
    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                        int itemHeight, int startChar);
};

}  // namespace plat
