/*
 * Estimates text size from fixed per-character widths instead of real font data, breaks text into
 * lines and keeps label nodes sized to match. The free functions split a text at newlines and wrap
 * each paragraph greedily, handing byte ranges to a callback that either copies the lines or just
 * measures them, so the line list and the measured size agree. Label setters that affect the size
 * store their value and call updateContent(), which sets the content size by label type. It also
 * remembers that size, which lets a repeated call with unchanged input return early.
 */
#include "engine/Label.h"

#include <algorithm>

namespace plat {

namespace {

constexpr float kAsciiWidth = 0.55f;
constexpr float kOtherWidth = 1.0f;
constexpr float kLineHeight = 1.2f;
// Slack for rounding in the summed widths: a text wrapped to exactly its own measured width should
// stay on one line, although its tokens are added up in another grouping than when it was
// measured.
constexpr float kFitEpsilon = 1e-3f;

// Length in bytes of the code point at text[i] of a text that ends at `end`;
// a stray or cut byte is 1.
size_t codePointLength(const std::string& text, size_t i, size_t end) {
    auto b = static_cast<unsigned char>(text[i]);
    size_t n = 1;
    // The lead byte gives the expected length; bytes such as 0xC0 or 0xF5 start no valid sequence
    // and stay at 1. The bytes C3 A9 give 2, but if `end` falls right after C3 the result is 1, so
    // a caller's step does not run past its range.
    if (b >= 0xC2 && b <= 0xDF) n = 2;
    else if (b >= 0xE0 && b <= 0xEF) n = 3;
    else if (b >= 0xF0 && b <= 0xF4) n = 4;
    if (n == 1 || i + n > end) return 1;
    for (size_t k = 1; k < n; ++k) {
        auto c = static_cast<unsigned char>(text[i + k]);
        if (c < 0x80 || c > 0xBF) return 1;
    }
    return n;
}

size_t codePointLength(const std::string& text, size_t i) { return codePointLength(text, i, text.size()); }

float codePointWidth(const std::string& text, size_t i, float fontSize) {
    // The lead byte alone decides, so a stray byte of 0x80 or more is as wide as a full non-ASCII
    // character.
    return static_cast<unsigned char>(text[i]) < 0x80 ? kAsciiWidth * fontSize : kOtherWidth * fontSize;
}

// Width of text[begin, end) as a line of its own.
float rangeWidth(const std::string& text, size_t begin, size_t end, float fontSize) {
    float w = 0;
    for (size_t i = begin; i < end; i += codePointLength(text, i, end)) w += codePointWidth(text, i, fontSize);
    return w;
}

// End of text[begin, end) without its trailing spaces.
size_t trimmedEnd(const std::string& text, size_t begin, size_t end) {
    while (end > begin && text[end - 1] == ' ') --end;
    return end;
}

// Calls paragraph(begin, end) for each '\n'-separated part of the text.
template <class Paragraph>
void forEachParagraph(const std::string& text, Paragraph&& paragraph) {
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        // The last paragraph has no newline after it. "a\n" therefore gives two paragraphs, the
        // second empty, and an empty text gives one empty paragraph.
        if (nl == std::string::npos) return paragraph(start, text.size());
        paragraph(start, nl);
        start = nl + 1;
    }
}

// Greedy wrapping of the paragraph text[begin, end): calls line(b, e) for
// each line in order, the line being text[b, e) without its trailing spaces.
template <class Line>
void wrapParagraph(const std::string& text, size_t begin, size_t end, float fontSize, float maxWidth,
                   Line&& line) {
    // lb == le means that the line is empty. Tokens are taken in text order without gaps, so one
    // range describes the line and nothing is copied.
    size_t lb = begin, le = begin;  // the line so far
    bool words = false;             // it holds more than spaces
    bool given = false;             // a line of this paragraph was given
    float width = 0;
    auto append = [&](size_t b, size_t e) {
        // An empty line starts at the token itself, which leaves out spaces that were skipped
        // before it.
        if (lb == le) lb = b;
        le = e;
    };
    auto flush = [&]() {
        line(lb, trimmedEnd(text, lb, le));
        given = true;
        // The next line starts empty where this one ended, before trimming, so the trimmed spaces
        // are not taken up again.
        lb = le;
        words = false;
        width = 0;
    };
    size_t i = begin;
    while (i < end) {
        // The next token: a run of spaces, a run of other ASCII bytes, or one
        // non-ASCII code point.
        const size_t tb = i;
        size_t te = i;
        auto c = static_cast<unsigned char>(text[i]);
        if (c == ' ') {
            while (te < end && text[te] == ' ') ++te;
        } else if (c < 0x80) {
            while (te < end && static_cast<unsigned char>(text[te]) < 0x80 && text[te] != ' ') ++te;
        } else {
            te = i + codePointLength(text, i, end);
        }
        const float w = rangeWidth(text, tb, te, fontSize);
        i = te;
        if (c == ' ') {
            // Spaces at the start of the paragraph are kept as an indent. After a wrap they are
            // skipped, unless the line already holds something.
            if (lb == le && given) continue;  // no leading spaces on wrapped lines
            // Spaces join the line without a width test, since they are trimmed if the line ends
            // here. They do count against the next word: at font size 10 and width 30, "abc "
            // takes 22, "de" would make 33, and so "de" starts a new line.
            append(tb, te);
            width += w;
            continue;
        }
        if (width + w <= maxWidth + kFitEpsilon) {
            append(tb, te);
            words = true;
            width += w;
            continue;
        }
        if (lb != le) {
            if (words) {
                flush();
            } else {  // only spaces: dropped
                // Giving out this line would show an empty one above the word, so the indent is
                // discarded instead.
                lb = le;
                width = 0;
            }
        }
        if (w <= maxWidth + kFitEpsilon) {
            lb = tb;
            le = te;
            words = true;
            width = w;
            continue;
        }
        // A word longer than a line: break it between code points.
        for (size_t k = tb; k < te;) {
            size_t n = codePointLength(text, k, te);
            float cw = codePointWidth(text, k, fontSize);
            // The lb != le test lets the first code point onto an empty line even when it is wider
            // than maxWidth, so the loop cannot give out empty lines. At font size 10 and width
            // 12, "abcde" breaks into "ab", "cd" and "e"; the last piece stays open and later
            // tokens may join it.
            if (lb != le && width + cw > maxWidth + kFitEpsilon) flush();
            append(k, k + n);
            words = true;
            width += cw;
            k += n;
        }
    }
    // Given even when empty, so a blank paragraph still takes up a line: "a\n\nb" wraps to three
    // lines.
    line(lb, trimmedEnd(text, lb, le));
}

}  // namespace

size_t utf8Length(const std::string& text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); i += codePointLength(text, i)) ++n;
    return n;
}

std::string utf8Prefix(const std::string& text, size_t n) {
    size_t i = 0;
    // Moves by whole code points, so a valid sequence is not cut in half. With n past the end the
    // whole text is returned.
    for (size_t k = 0; k < n && i < text.size(); ++k) i += codePointLength(text, i);
    return text.substr(0, i);
}

float measureLineWidth(const std::string& line, float fontSize) { return rangeWidth(line, 0, line.size(), fontSize); }

std::vector<std::string> wrapText(const std::string& text, float fontSize, float maxWidth) {
    std::vector<std::string> out;
    forEachParagraph(text, [&](size_t b, size_t e) {
        // Unwrapped lines keep their trailing spaces, which wrapParagraph() would trim.
        if (maxWidth <= 0) return out.push_back(text.substr(b, e - b));
        wrapParagraph(text, b, e, fontSize, maxWidth, [&](size_t lb, size_t le) { out.push_back(text.substr(lb, le - lb)); });
    });
    return out;
}

Size measureText(const std::string& text, float fontSize) { return measureText(text, fontSize, 0); }

Size measureText(const std::string& text, float fontSize, float maxWidth) {
    if (text.empty() || fontSize <= 0) return Size::ZERO;
    // One line, not wrapped: as it stands.
    if (maxWidth <= 0 && text.find('\n') == std::string::npos)
        return Size(measureLineWidth(text, fontSize), kLineHeight * fontSize);
    // As wrapText() breaks it, without making the lines.
    float w = 0;
    size_t lines = 0;
    // Takes the widest line and counts the lines. "ab\nc" at font size 10 measures 11 wide and 24
    // high.
    const auto measure = [&](size_t b, size_t e) {
        w = std::max(w, rangeWidth(text, b, e, fontSize));
        ++lines;
    };
    forEachParagraph(text, [&](size_t b, size_t e) {
        if (maxWidth <= 0) return measure(b, e);
        wrapParagraph(text, b, e, fontSize, maxWidth, measure);
    });
    return Size(w, static_cast<float>(lines) * kLineHeight * fontSize);
}

// --- Label ----------------------------------------------------------------------

Label::Label() { anchor_ = Vec2(0.5f, 0.5f); }

Label* Label::create() { return createNode<Label>(); }

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    auto* l = createNode<Label>();
    l->initSystemFont(text, font, fontSize, dimensions, hAlign, vAlign);
    return l;
}

void Label::initSystemFont(const std::string& text, const std::string& font, float fontSize,
                           const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    type_ = Type::SYSTEM;
    font_name_ = font;
    font_size_ = fontSize;
    dimensions_ = dimensions;
    h_align_ = hAlign;
    v_align_ = vAlign;
    // Comes last, because it measures with the font size and dimensions stored above.
    setString(text);
}

RefPtr<Label> Label::makeWithSystemFont(const std::string& text, const std::string& font, float fontSize) {
    RefPtr<Label> l(new Label());
    // Done after the pointer has taken its own reference; releasing earlier would leave the label
    // without an owner.
    l->release();  // the pointer holds the one reference
    l->initSystemFont(text, font, fontSize, Size::ZERO, TextHAlignment::LEFT, TextVAlignment::TOP);
    return l;
}

RefPtr<Label> Label::makeWithBMFont(const std::string& fntFile, const std::string& text) {
    RefPtr<Label> l(new Label());
    l->release();
    l->initBMFont(fntFile, text, TextHAlignment::LEFT, 0);
    return l;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    Label* l = createWithSystemFont(text, fontFile, fontSize, dimensions, hAlign, vAlign);
    // Changing the type after measuring is harmless to the size: SYSTEM and TTF share the default
    // branch in updateContent().
    l->type_ = Type::TTF;
    return l;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlign,
                               int maxLineWidth) {
    auto* l = createNode<Label>();
    l->initBMFont(fntFile, text, hAlign, maxLineWidth);
    return l;
}

void Label::initBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlign,
                       int maxLineWidth) {
    type_ = Type::BMFONT;
    font_file_ = fntFile;
    h_align_ = hAlign;
    max_line_width_ = static_cast<float>(std::max(0, maxLineWidth));
    setString(text);
}

Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startChar) {
    auto* l = createNode<Label>();
    l->type_ = Type::CHARMAP;
    l->font_file_ = charMapFile;
    l->item_width_ = itemWidth;
    l->item_height_ = itemHeight;
    l->start_char_ = startChar;
    l->updateContent();
    return l;
}

// The content size is compared too, because someone may have called setContentSize() since;
// setting the same text then brings back the measured size.
void Label::setString(const std::string& text) {
    // The same text measures the same: nothing to do unless the size was set since.
    if (text == text_ && measured_ && content_size_ == measured_size_) return;
    text_ = text;
    updateContent();
}

// The measure must belong to this very text: measureKept() compares font size and wrap width but
// not the string, so a measure of another text would give a wrong size.
void Label::setString(const std::string& text, TextMeasure& measure) {
    if (text == text_ && measured_ && content_size_ == measured_size_) return;
    text_ = text;
    updateContent(&measure);
}

void Label::setSystemFontSize(float size) {
    font_size_ = size;
    updateContent();
}

void Label::setDimensions(float width, float height) {
    // Negative sizes become 0, which means no limit in that direction.
    const Size box(std::max(0.0f, width), std::max(0.0f, height));
    // The same box measures the same, as in setString().
    if (box == dimensions_ && measured_ && content_size_ == measured_size_) return;
    dimensions_ = box;
    updateContent();
}

void Label::setMaxLineWidth(float width) {
    max_line_width_ = std::max(0.0f, width);
    updateContent();
}

void Label::enableOutline(const Color4B& color, int size) {
    outline_ = true;
    outline_color_ = color;
    outline_size_ = size;
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blur) {
    shadow_ = true;
    shadow_color_ = color;
    shadow_offset_ = offset;
    shadow_blur_ = blur;
}

void Label::enableGlow(const Color4B& color) {
    glow_ = true;
    glow_color_ = color;
}

void Label::disableEffect() { outline_ = shadow_ = glow_ = false; }

float Label::getLineHeight() const {
    switch (type_) {
        case Type::CHARMAP: return static_cast<float>(item_height_);
        case Type::BMFONT: return kLineHeight * kBMFontNominalSize;
        default: return kLineHeight * font_size_;
    }
}

// Uses the same font size and wrap width per type as updateContent(); the two must change
// together, or the lines would no longer fit the content size.
std::vector<std::string> Label::getLines() const {
    switch (type_) {
        case Type::CHARMAP: return {text_};
        case Type::BMFONT: return wrapText(text_, kBMFontNominalSize, max_line_width_);
        default: return wrapText(text_, font_size_, dimensions_.width > 0 ? dimensions_.width : max_line_width_);
    }
}

namespace {

Size measureKept(const std::string& text, float fontSize, float wrap, TextMeasure* kept) {
    if (!kept) return measureText(text, fontSize, wrap);
    // Exact float comparison is enough here: a value that differs at all just costs a new
    // measurement.
    if (!kept->valid || kept->font_size != fontSize || kept->wrap != wrap) {
        kept->size = measureText(text, fontSize, wrap);
        kept->font_size = fontSize;
        kept->wrap = wrap;
        kept->valid = true;
    }
    return kept->size;
}

}  // namespace

void Label::updateContent(TextMeasure* measure) {
    switch (type_) {
        case Type::CHARMAP:
            // Counts bytes, one item for each: "120" with items of 20 x 30 gives 60 x 30.
            setContentSize(Size(static_cast<float>(text_.size()) * static_cast<float>(item_width_),
                                static_cast<float>(item_height_)));
            break;
        case Type::BMFONT:
            setContentSize(measureKept(text_, kBMFontNominalSize, max_line_width_, measure));
            break;
        default: {
            float wrap = dimensions_.width > 0 ? dimensions_.width : max_line_width_;
            Size m = measureKept(text_, font_size_, wrap, measure);
            // A fixed dimension overrides the measured one. With dimensions of 200 x 0 the label
            // is 200 wide and as high as its text wrapped at 200.
            setContentSize(Size(dimensions_.width > 0 ? dimensions_.width : m.width,
                                dimensions_.height > 0 ? dimensions_.height : m.height));
        }
    }
    // Recorded after setContentSize(), as the early returns in the setters compare against this
    // result.
    measured_ = true;
    measured_size_ = content_size_;
}

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                               int itemHeight, int startChar) {
    auto* l = new LabelAtlas();
    l->initWithString(text, charMapFile, itemWidth, itemHeight, startChar);
    l->autorelease();
    return l;
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                                int itemHeight, int startChar) {
    type_ = Type::CHARMAP;
    font_file_ = charMapFile;
    item_width_ = itemWidth;
    item_height_ = itemHeight;
    start_char_ = startChar;
    // Forces setString() to measure. Without it, initialising again with the same text but other
    // item sizes would return early and keep the old size.
    measured_ = false;
    // Replaces the centre anchor set by the Label constructor.
    setAnchorPoint(Vec2::ZERO);
    setString(text);
    return true;
}

}  // namespace plat
