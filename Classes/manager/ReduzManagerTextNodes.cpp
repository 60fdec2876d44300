// The manager's texts on the screen: a text fitted to its box, a node tree
// localised, and the texts hidden over a pause.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/NodeCast.h"
#include "engine/Sprite.h"
#include "engine/ui/Text.h"
#include "manager/ReduzManager.h"

namespace {

constexpr float kSmallestFontSize = 15;
// Above this no text box is tall enough: the fitting starts here, for a size
// of a million steps down (or one a float cannot step down by 1) never ends.
constexpr float kLargestFontSize = 4096;
constexpr float kFitMargin = 25;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The children as they are now, each held for the walk.
std::vector<plat::RefPtr<plat::Node>> children_snapshot(plat::Node* node) {
    std::vector<plat::RefPtr<plat::Node>> held;
    for (plat::Node* child : node->getChildren()) held.emplace_back(child);
    return held;
}

// The text, measured on its own lines, fits the box with room to spare.
bool fits_box(const plat::Size& box, const plat::Size& used) {
    const float lines = used.height > 0 ? std::trunc(box.height / used.height) : 1.0f;
    return !(lines * box.width < used.width + kFitMargin || used.height > box.height);
}

// A box that no font size changes: a fixed size, or a text area of both sides.
bool box_is_fixed(const plat::ui::Text* text) {
    const plat::Size box = text->getContentSize();
    if (!std::isfinite(box.width) || !std::isfinite(box.height)) return false;
    if (!text->isIgnoreContentAdaptWithSize()) return true;
    const plat::Size area = text->getTextAreaSize();
    return area.width > 0 && area.height > 0;
}

// In a fixed box a smaller font never fits worse, so the first of the steps
// down from the text's size that fits (or the last one, at 15 or less) is
// found by halving the steps instead of trying each.
void fit_in_fixed_box(plat::ui::Text* text, const std::string& content) {
    const plat::Size box = text->getContentSize();
    const float top = text->getFontSize();  // finite, at most the largest size
    const float last = top > kSmallestFontSize ? std::ceil(top - kSmallestFontSize) : 0;
    float low = 0, high = last;  // the answer lies in [low, high]
    while (low < high) {
        const float mid = std::floor((low + high) / 2);
        if (fits_box(box, plat::measureText(content, top - mid))) high = mid;
        else low = mid + 1;
    }
    text->setFontSize(top - low);
    text->setString(content);
}

// A box that is the text itself: its size follows the text, unwrapped.
bool box_is_the_text(const plat::ui::Text* text) {
    if (!text->isIgnoreContentAdaptWithSize()) return false;
    const plat::Size area = text->getTextAreaSize();
    return area.width == 0 && area.height == 0 && text->getVirtualRenderer()->getMaxLineWidth() == 0;
}

// A box that is the text measured at each size is used = box: the steps
// down are tried on the measure alone and the text is sized once. Below
// this width w + margin > w holds in floats, so a text that does not fit
// at one size does not fit at any smaller one.
constexpr float kExactMarginWidth = 1 << 20;

void fit_as_its_own_box(plat::ui::Text* text, const std::string& content) {
    float size = text->getFontSize();  // finite, at most the largest size
    bool narrow = false;
    for (;;) {
        if (!(size > kSmallestFontSize)) break;
        if (!narrow) {
            const plat::Size used = plat::measureText(content, size);
            if (fits_box(used, used)) break;
            narrow = used.width < kExactMarginWidth;
        }
        size = std::min(size - 1, kLargestFontSize);
    }
    text->setFontSize(size);
    text->setString(content);
}

}  // namespace

void ReduzManager::of_set_text_font_size(plat::ui::Text* text, const std::string& content) {
    if (!text) return;
    for (;;) {
        const plat::Size box = text->getContentSize();
        text->setString(content);
        const float size = text->getFontSize();
        if (fits_box(box, text->getAutoRenderSize()) || !(size > kSmallestFontSize))
            return;  // a size that is no number ends it too
        text->setFontSize(std::min(size - 1, kLargestFontSize));
        if (box_is_fixed(text)) return fit_in_fixed_box(text, content);
        if (box_is_the_text(text)) return fit_as_its_own_box(text, content);
    }
}

void ReduzManager::of_set_ui_by_country(plat::Node* node) {
    if (!node) return;
    const std::string& name = node->getName();
    if (auto* text = plat::node_cast<plat::ui::Text>(node)) {
        if (language_is_ja) text->setFontName("");
        if (contains(name, "trans_language_")) {
            text->disableEffect();
            const std::string content = of_get_string_by_language(name);
            if (!content.empty()) of_set_text_font_size(text, content);
        }
    } else if (contains(name, "sp_trans_language_")) {
        if (auto* sprite = plat::node_cast<plat::Sprite>(node)) {
            const std::string path = of_get_sprite_by_language(name);
            if (!path.empty()) sprite->setTexture(path);
        }
    }
    // Nothing above adds or removes children: the list is walked as it stands.
    const std::vector<plat::Node*>& children = node->getChildren();
    for (size_t i = 0; i < children.size(); ++i) of_set_ui_by_country(children[i]);
}

void ReduzManager::of_game_pause_hide_text() {
    hidden_texts.clear();
    of_game_pause_hide_text_do(plat::Director::getInstance()->getRunningScene());
}

void ReduzManager::of_game_pause_hide_text_do(plat::Node* node) {
    if (!node) return;
    if (auto* text = plat::node_cast<plat::ui::Text>(node)) {
        if (text->isVisible()) {
            text->setVisible(false);
            hidden_texts.push_back(text);
        }
    }
    for (const auto& child : children_snapshot(node)) of_game_pause_hide_text_do(child.get());
}

void ReduzManager::of_game_resume_show_text() {
    std::vector<plat::ui::Text*> present;
    of_game_resume_get_text_list(plat::Director::getInstance()->getRunningScene(), present);
    // Only entries found among the live hidden texts are touched.
    for (plat::ui::Text* remembered : hidden_texts) {
        auto it = std::find(present.begin(), present.end(), remembered);
        if (it == present.end()) continue;
        (*it)->runAction(plat::Sequence::create(plat::DelayTime::create(0.2f), plat::Show::create()));
    }
    hidden_texts.clear();
}

void ReduzManager::of_game_resume_get_text_list(plat::Node* node, std::vector<plat::ui::Text*>& list) {
    if (!node) return;
    if (auto* text = plat::node_cast<plat::ui::Text>(node)) {
        if (!text->isVisible()) list.push_back(text);
    }
    for (const auto& child : children_snapshot(node)) of_game_resume_get_text_list(child.get(), list);
}
