#include "engine/Label.h"

#include <algorithm>

namespace plat {

namespace {

constexpr float kAsciiWidth = 0.55f;
constexpr float kOtherWidth = 1.0f;
constexpr float kLineHeight = 1.2f;
constexpr float kFitEpsilon = 1e-3f;

// Length in bytes of the code point at text[i]; a stray or cut byte is 1.
size_t codePointLength(const std::string& text, size_t i) {
    auto b = static_cast<unsigned char>(text[i]);
    size_t n = 1;
    if (b >= 0xC2 && b <= 0xDF) n = 2;
    else if (b >= 0xE0 && b <= 0xEF) n = 3;
    else if (b >= 0xF0 && b <= 0xF4) n = 4;
    if (n == 1 || i + n > text.size()) return 1;
    for (size_t k = 1; k < n; ++k) {
        auto c = static_cast<unsigned char>(text[i + k]);
        if (c < 0x80 || c > 0xBF) return 1;
    }
    return n;
}

float codePointWidth(const std::string& text, size_t i, float fontSize) {
    return static_cast<unsigned char>(text[i]) < 0x80 ? kAsciiWidth * fontSize : kOtherWidth * fontSize;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
}

void trimTrailingSpaces(std::string& s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
}

// Greedy wrapping of one paragraph.
void wrapParagraph(const std::string& para, float fontSize, float maxWidth, std::vector<std::string>& out) {
    std::string line;
    float width = 0;
    auto flush = [&]() {
        trimTrailingSpaces(line);
        out.push_back(line);
        line.clear();
        width = 0;
    };
    size_t i = 0;
    while (i < para.size()) {
        // The next token: a run of spaces, a run of other ASCII bytes, or one
        // non-ASCII code point.
        size_t end = i;
        auto c = static_cast<unsigned char>(para[i]);
        if (c == ' ') {
            while (end < para.size() && para[end] == ' ') ++end;
        } else if (c < 0x80) {
            while (end < para.size() && static_cast<unsigned char>(para[end]) < 0x80 && para[end] != ' ') ++end;
        } else {
            end = i + codePointLength(para, i);
        }
        std::string token = para.substr(i, end - i);
        float w = measureLineWidth(token, fontSize);
        i = end;
        if (token[0] == ' ') {
            if (line.empty() && !out.empty()) continue;  // no leading spaces on wrapped lines
            line += token;
            width += w;
            continue;
        }
        if (width + w <= maxWidth + kFitEpsilon) {
            line += token;
            width += w;
            continue;
        }
        if (!line.empty()) {
            std::string kept = line;
            trimTrailingSpaces(kept);
            if (!kept.empty()) flush();
            else { line.clear(); width = 0; }
        }
        if (w <= maxWidth + kFitEpsilon) {
            line = token;
            width = w;
            continue;
        }
        // A word longer than a line: break it between code points.
        for (size_t k = 0; k < token.size();) {
            size_t n = codePointLength(token, k);
            float cw = codePointWidth(token, k, fontSize);
            if (!line.empty() && width + cw > maxWidth + kFitEpsilon) flush();
            line += token.substr(k, n);
            width += cw;
            k += n;
        }
    }
    trimTrailingSpaces(line);
    out.push_back(line);
}

}  // namespace

size_t utf8Length(const std::string& text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); i += codePointLength(text, i)) ++n;
    return n;
}

std::string utf8Prefix(const std::string& text, size_t n) {
    size_t i = 0;
    for (size_t k = 0; k < n && i < text.size(); ++k) i += codePointLength(text, i);
    return text.substr(0, i);
}

float measureLineWidth(const std::string& line, float fontSize) {
    float w = 0;
    for (size_t i = 0; i < line.size(); i += codePointLength(line, i)) w += codePointWidth(line, i, fontSize);
    return w;
}

std::vector<std::string> wrapText(const std::string& text, float fontSize, float maxWidth) {
    std::vector<std::string> paragraphs = splitLines(text);
    if (maxWidth <= 0) return paragraphs;
    std::vector<std::string> out;
    for (const auto& p : paragraphs) {
        std::vector<std::string> lines;
        wrapParagraph(p, fontSize, maxWidth, lines);
        out.insert(out.end(), lines.begin(), lines.end());
    }
    return out;
}

Size measureText(const std::string& text, float fontSize) { return measureText(text, fontSize, 0); }

Size measureText(const std::string& text, float fontSize, float maxWidth) {
    if (text.empty() || fontSize <= 0) return Size::ZERO;
    // One line, not wrapped: as it stands.
    if (maxWidth <= 0 && text.find('\n') == std::string::npos)
        return Size(measureLineWidth(text, fontSize), kLineHeight * fontSize);
    std::vector<std::string> lines = wrapText(text, fontSize, maxWidth);
    float w = 0;
    for (const auto& l : lines) w = std::max(w, measureLineWidth(l, fontSize));
    return Size(w, static_cast<float>(lines.size()) * kLineHeight * fontSize);
}

// --- Label ----------------------------------------------------------------------

Label::Label() { anchor_ = Vec2(0.5f, 0.5f); }

Label* Label::create() { return createNode<Label>(); }

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    auto* l = createNode<Label>();
    l->type_ = Type::SYSTEM;
    l->font_name_ = font;
    l->font_size_ = fontSize;
    l->dimensions_ = dimensions;
    l->h_align_ = hAlign;
    l->v_align_ = vAlign;
    l->setString(text);
    return l;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    Label* l = createWithSystemFont(text, fontFile, fontSize, dimensions, hAlign, vAlign);
    l->type_ = Type::TTF;
    return l;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlign,
                               int maxLineWidth) {
    auto* l = createNode<Label>();
    l->type_ = Type::BMFONT;
    l->font_file_ = fntFile;
    l->h_align_ = hAlign;
    l->max_line_width_ = static_cast<float>(std::max(0, maxLineWidth));
    l->setString(text);
    return l;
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

void Label::setString(const std::string& text) {
    // The same text measures the same: nothing to do unless the size was set since.
    if (text == text_ && measured_ && content_size_ == measured_size_) return;
    text_ = text;
    updateContent();
}

void Label::setSystemFontSize(float size) {
    font_size_ = size;
    updateContent();
}

void Label::setDimensions(float width, float height) {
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

std::vector<std::string> Label::getLines() const {
    switch (type_) {
        case Type::CHARMAP: return {text_};
        case Type::BMFONT: return wrapText(text_, kBMFontNominalSize, max_line_width_);
        default: return wrapText(text_, font_size_, dimensions_.width > 0 ? dimensions_.width : max_line_width_);
    }
}

void Label::updateContent() {
    switch (type_) {
        case Type::CHARMAP:
            setContentSize(Size(static_cast<float>(text_.size()) * static_cast<float>(item_width_),
                                static_cast<float>(item_height_)));
            break;
        case Type::BMFONT:
            setContentSize(measureText(text_, kBMFontNominalSize, max_line_width_));
            break;
        default: {
            float wrap = dimensions_.width > 0 ? dimensions_.width : max_line_width_;
            Size m = measureText(text_, font_size_, wrap);
            setContentSize(Size(dimensions_.width > 0 ? dimensions_.width : m.width,
                                dimensions_.height > 0 ? dimensions_.height : m.height));
        }
    }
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
    measured_ = false;
    setAnchorPoint(Vec2::ZERO);
    setString(text);
    return true;
}

}  // namespace plat
