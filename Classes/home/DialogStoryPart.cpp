/*
 * Lets the player preview, buy or swap the looks of one home part, and tells a story listener
 * about each step instead of changing the home itself. of_part_id loads the part, builds its cards
 * and selects a starting look; on_click previews a look, on_OK buys or applies it, and on_NO
 * cancels. These share part_config, now_part_name and now_skin_id. The listener has to be set
 * before of_part_id, because on_click does nothing without it. Linked parts are handled in pairs,
 * so previewing or cancelling a parent's look also reports the matching look of its bought child.
 */
#include "home/DialogStoryPart.h"

#include "common/AwardSaves.h"
#include "common/DialogKit.h"
#include "common/PUI.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "home/HomeNodes.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "story/StoryManager.h"
#include "track/ReduzZarvoTrack.h"

namespace {

const char kChangeSound[] = "music/sound_home_part_change.mp3";
const char kClickGateKey[] = "callback_part_click";

StoryManager* story() { return StoryManager::getInstance(); }

// The number is the look's index in part_config.skins, not its place on screen, so make_card and
// of_update_click agree even when look 0 has no card.
std::string card_name(size_t look) { return "csb_part_content_" + std::to_string(look); }

void set_size(plat::Node* node, float w, float h) {
    if (node) node->setContentSize(plat::Size(w, h));
}

}  // namespace

DialogStoryPart* DialogStoryPart::create() { return make_dialog<DialogStoryPart>(nullptr, 0, nullptr); }

void DialogStoryPart::of_init_ui() {
    // An empty id keeps on_click from taking the first selection for a repeat of an earlier one.
    now_skin_id.clear();
    of_init_layout(kLayout, 60, close_frame);
    is_click_enable = true;
    dialog_kit::on_click(root, "button_ok", [this] { on_OK(); });
    dialog_kit::on_click(root, "button_no", [this] { on_NO(); });
    of_add_key_listener("button_no", [this](plat::ui::Button*) { on_NO(); });
}

// Look 0 gets a card only for a bought festival part while of_christmas_have_today() is false;
// otherwise cards start at look 1. Building and updating the cards must both start from this
// index.
size_t DialogStoryPart::first_card_index() const {
    return is_festival() && part_config.part_is_buyed && !g->magic->of_christmas_have_today() ? 0 : 1;
}

PartConfig DialogStoryPart::linked_part() const {
    return story()->get_part_config("node_" + part_config.part_link_id);
}

// Null means that no look has been chosen yet. on_OK and on_NO then fall back to the part's first
// look with the "clean" marker.
const SkinConfig* DialogStoryPart::saved_look() const { return home_nodes::chosen_skin(part_config); }

// Previews and events for a linked part go out with a null sender. Passing the dialog itself marks
// an event that ends the choice, after which the listener may close it, so such a report has to be
// the last thing a method does.
void DialogStoryPart::report(bool as_sender, const StoryEvent& event) {
    if (story_listener) story_listener->do_story_listener(as_sender ? this : nullptr, event);
}

StoryEvent DialogStoryPart::part_event(PartEventType type, const std::string& node, const std::string& skin) const {
    StoryEvent e;
    e.part_event_type = type;
    e.part_id = node;
    e.skin_id = skin;
    return e;
}

// The look must be a valid index into part_config.skins. The result is null when the holder or the
// layout is missing.
plat::Node* DialogStoryPart::make_card(size_t look, float x) {
    plat::Node* holder = PUI::of_find_by_name(root, "node_skin_conent");
    plat::Node* card = holder ? plat::LayoutLoader::createNode(kCardLayout) : nullptr;
    if (!card) return nullptr;
    const SkinConfig& skin = part_config.skins[look];
    g->of_set_ui_by_country(card);
    card->setPosition(x, -75);
    holder->addChild(card, 0, card_name(look));
    // The id is copied because the click handler outlives this call, while the skin reference
    // points into part_config, which the next of_part_id replaces.
    const std::string id = skin.skin_id;
    if (plat::ui::Button* button = dialog_kit::on_click(card, "button_part", [this, id] { on_click(id); }))
        button->setEnabled(true);
    if (skin.skin_festival == "Xmas") PUI::of_find_by_name_set_visible(card, "node_festival_icon", true);
    PUI::of_sprite_set_texture(dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(card, "sp_part_content")),
                               "story_config/icon/" + skin.skin_icon);
    return card;
}

void DialogStoryPart::of_part_id(const std::string& part_node_name) {
    now_part_name = part_node_name;
    // Old cards go first because card names repeat from part to part, and a leftover one could be
    // found in place of the new.
    if (plat::Node* holder = PUI::of_find_by_name(root, "node_skin_conent")) holder->removeAllChildren();
    part_config = story()->get_part_config(part_node_name);
    if (g->tracker) g->tracker->of_track_area_task_enter(part_config.part_price, part_config.part_id, "");
    const std::vector<SkinConfig>& looks = part_config.skins;
    if (looks.empty()) {
        plat::log(plat::LogLevel::Debug, "DialogStoryPart", "of_close()");
        // The opener still holds the dialog: it hears a cancel with the
        // dialog as sender, closes it and lets it go.
        if (!story_listener) {
            of_close();
            return;
        }
        // of_close plays the click sound itself; this path does not use it, so the sound is played
        // here.
        g->play_click();
        report(true, part_event(PART_EVENT_CANCEL, now_part_name, ""));
        return;
    }

    plat::Node* frame = PUI::of_find_by_name(root, "Image_bg_frame");
    // A child part follows its parent: the skin_link_id of the parent's chosen look names the one
    // child look on offer. If the parent has no chosen look, or none of the child's looks match,
    // the full row below is built.
    if (is_linked("child")) {
        const PartConfig parent = linked_part();
        const SkinConfig* parent_look = home_nodes::chosen_skin(parent);
        for (size_t j = 0; parent_look && j < looks.size(); ++j) {
            if (looks[j].skin_id != parent_look->skin_link_id) continue;
            plat::Node* card = make_card(j, -90);
            set_size(frame, 300, 230);
            if (card) {
                if (plat::ui::Button* button = dialog_kit::find_button(card, "button_part")) button->setEnabled(false);
                if (auto* own = dynamic_cast<plat::ui::Button*>(card->getChildByName("button_part"))) {
                    const std::string id = looks[j].skin_id;
                    own->setEnabled(true);
                    own->addClickEventListener([this, id](plat::Ref*) { on_click(id); });
                }
                // Called directly because of_update_click returns at once for child parts and
                // would leave the name and price unset.
                of_show_selected(looks[j], card);
            }
            on_click(looks[j].skin_id);
            return;
        }
    }

    // Five looks with look 0 hidden make four cards: the buttons go to 650 on either side, by the
    // look count, and the frame is 210 * 4 = 840 wide, by the card count. Two or three cards share
    // a width of 630.
    const size_t count = looks.size();
    const size_t first = first_card_index();
    const size_t cards = count > first ? count - first : 0;
    const float button_x = count <= 4 ? 550.0f : count <= 6 ? 650.0f : 750.0f;
    if (plat::Node* ok = PUI::of_find_by_name(root, "button_ok")) ok->setPositionX(button_x);
    if (plat::Node* no = PUI::of_find_by_name(root, "button_no")) no->setPositionX(-button_x);
    set_size(frame, cards == 1 ? 300.0f : cards >= 4 ? 210.0f * static_cast<float>(cards) : 630.0f, 230);
    for (size_t i = first; i < count; ++i) {
        // The cards stand 200 apart and centred on -90, so three of them land at -290, -90 and
        // 110.
        const float k = static_cast<float>(i - first);
        make_card(i, -90.0f - 100.0f * (static_cast<float>(cards) - 1) + 200.0f * k);
    }

    const int32_t p = part_config.part_skin_index;
    const int32_t n = static_cast<int32_t>(count);
    // An index past the end selects nothing. With two or more looks, 0 or a negative index selects
    // look 1, since look 0 may have no card. A lone look is selected only by index 0.
    if (p >= n) return;
    if (n >= 2 && p <= 0) on_click(looks[1].skin_id);
    else if (p >= 0) on_click(looks[static_cast<size_t>(p)].skin_id);
}

void DialogStoryPart::on_click(const std::string& skin_id) {
    if (!is_click_enable) return;
    plat::log(plat::LogLevel::Debug, "DialogStoryPart", "skin_id:%s", skin_id.c_str());
    // Choosing the look already shown is ignored, so it sends no second preview.
    if (!story_listener || skin_id == now_skin_id) return;
    // Taps are refused for the next half second. The automatic selection in of_part_id passes
    // through here too, so the cards also wait that long after opening.
    is_click_enable = false;
    g->play_click();
    now_skin_id = skin_id;
    // A parent look carries the id of the child look that goes with it. The child's preview is
    // sent first, and only if the child part has been bought.
    if (is_linked("parent")) {
        const PartConfig linked = linked_part();
        if (linked.part_is_buyed) {
            for (const SkinConfig& look : part_config.skins) {
                if (look.skin_id == skin_id) {
                    report(false, part_event(PART_EVENT_PREVIEW, linked.part_node_name, look.skin_link_id));
                }
            }
        }
    }
    report(false, part_event(PART_EVENT_PREVIEW, now_part_name, skin_id));
    of_update_click(skin_id);
    scheduleOnce([this](float) { is_click_enable = true; }, 0.5f, kClickGateKey);
}

void DialogStoryPart::of_update_click(const std::string& skin_id) {
    if (is_linked("child")) return;
    // The chosen card's button is disabled and the others are enabled again, so the previous
    // choice can be picked once more.
    for (size_t i = first_card_index(); i < part_config.skins.size(); ++i) {
        plat::Node* card = PUI::of_find_by_name(this, card_name(i));
        if (!card) continue;
        const SkinConfig& look = part_config.skins[i];
        const bool chosen = look.skin_id == skin_id;
        PUI::of_sprite_set_texture(dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(card, "sp_part_bg")),
                                   chosen ? "story_config/part_ui/bottom_frame2.png"
                                          : "story_config/part_ui/bottom_frame1.png");
        if (plat::ui::Button* button = dialog_kit::find_button(card, "button_part")) button->setEnabled(!chosen);
        if (chosen) of_show_selected(look, card);
    }
}

// The card must not be null, as its position is read to place the name plate; both callers check
// it first.
void DialogStoryPart::of_show_selected(const SkinConfig& l, plat::Node* card) {
    PUI::of_find_by_name_text_set_text(
        root, "label_name",
        story()->of_get_language_content(l.zh_skin_name, l.tc_skin_name, l.en_skin_name, l.jp_skin_name, l.de_skin_name,
                                         l.es_skin_name, l.fr_skin_name, l.ru_skin_name, l.ko_skin_name));
    plat::Node* name_bg = PUI::of_find_by_name(root, "Image_name_bg");
    plat::Node* label = PUI::of_find_by_name(root, "label_name");
    if (name_bg) {
        name_bg->setVisible(false);
        name_bg->setPosition(card->getPositionX() + 100, 160);
    }
    if (part_config.part_is_buyed) {
        set_size(name_bg, 262, 123);
        if (label) label->setPositionY(77);
        PUI::of_find_by_name_set_visible(name_bg, "sp_money_frame", false);
        return;
    }
    set_size(name_bg, 262, 125);
    if (label) label->setPositionY(137);
    auto* money = dynamic_cast<plat::Sprite*>(PUI::of_find_by_name_set_visible(name_bg, "sp_money_frame", true));
    PUI::of_sprite_set_texture(money, l.skin_currency == "money2" ? "story_config/part_ui/money2_frame.png"
                                                                    : "story_config/part_ui/money_frame.png");
    // The amount belongs to the part, so it is the same whichever look is selected; the look only
    // decides the currency picture.
    PUI::of_find_by_name_textbmfont_set_text(name_bg, "label_money", std::to_string(part_config.part_price));
}

void DialogStoryPart::on_OK() {
    if (!story_listener) return;
    const PartConfig& p = part_config;
    StoryEvent done = part_event(PART_EVENT_DONE, now_part_name, now_skin_id);
    // Looks of a part that is already bought can be swapped without paying.
    if (p.part_is_buyed) {
        g->play_sound(kChangeSound);
        if (g->tracker) g->tracker->of_track_area_skin_change(0, p.part_id, now_skin_id);
        report(true, done);
        return;
    }
    // A reference, so the subtraction below changes the stored balance itself. Festival parts draw
    // on money2 and the others on money3.
    int64_t& counter = is_festival() ? g->magic->money2 : g->magic->money3;
    // A balance equal to the price is enough: 50 against a price of 50 goes through and leaves 0.
    if (counter < p.part_price) {
        if (g->tracker) g->tracker->of_track_area_task_fail(p.part_price, p.part_id, now_skin_id);
        if (is_festival()) g->less_money_hint = "node_money2";
        // The refusal carries the saved look instead of the previewed one, so the listener knows
        // which look the part had before.
        StoryEvent refused = part_event(PART_EVENT_NO_MONEY, now_part_name, "");
        if (const SkinConfig* saved = saved_look()) {
            refused.skin_id = saved->skin_id;
        } else if (!p.skins.empty()) {
            refused.skin_id = p.skins.front().skin_id;
            refused.part_marker = "clean";
        }
        report(true, refused);
        return;
    }
    // Checked before any money is taken, so stopping here leaves the balance and the part as they
    // were.
    if (!award_saves::can_land("the look " + now_skin_id)) return;
    if (p.part_spine_name.empty()) g->play_sound(kChangeSound);
    if (!p.action_builded.empty()) {
        done.action_type = story()->of_action_builded(p.action_builded);
        done.action_parameter = p.action_builded_parameter;
    }
    // The cash and the look it buys land together (the look is saved as it is reported).
    plat::SaveGroup purchase;
    award_saves::expect_group("the look's price");
    counter -= p.part_price;
    done.is_festival = is_festival();
    g->magic->of_save();
    if (g->tracker) g->tracker->of_track_area_task_succ(is_festival() ? 0 : p.part_price, p.part_id, now_skin_id);
    // Reported while purchase is still in scope, so the look is saved in the same group as its
    // price.
    report(true, done);
}

void DialogStoryPart::on_NO() {
    if (!story_listener) return;
    g->play_click();
    const SkinConfig* saved = saved_look();
    // The child's look was previewed along with the parent's, so it gets its own cancel first. The
    // dialog's own cancel comes last because the listener may close the dialog on it.
    if (saved && is_linked("parent")) {
        const PartConfig linked = linked_part();
        if (linked.part_is_buyed) {
            for (const SkinConfig& look : part_config.skins) {
                if (look.skin_id == saved->skin_id) {
                    report(false, part_event(PART_EVENT_CANCEL, linked.part_node_name, look.skin_link_id));
                }
            }
        }
    }
    StoryEvent cancel = part_event(PART_EVENT_CANCEL, now_part_name, saved ? saved->skin_id : "");
    if (!saved && !part_config.skins.empty()) {
        cancel.skin_id = part_config.skins.front().skin_id;
        cancel.part_marker = "clean";
    }
    report(true, cancel);
}

// Closes without telling a listener; of_part_id uses it when there is none.
void DialogStoryPart::of_close() {
    g->play_click();
    of_close_dialog();
}
