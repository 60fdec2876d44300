/*
 * Builds the festival shop from the story manager's current activity and turns a tap on a part
 * into either a hint or a PART_EVENT_OPEN story event. of_init_ui copies the matching activity
 * record, lays out one item per part and ends with the progress bar and gift boxes. Later taps
 * read that copy, while the collected count and the unlock state are asked of the story manager
 * each time. If the manager is already in the activity's area, the event goes straight to
 * story_listener; otherwise it is queued for the next scene after a short wait. leaving_ is shared
 * by closing and switching, so only one of them runs.
 */
#include "event/DialogCelebrateChristmas.h"

#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "common/SceneRouter.h"
#include "engine/Actions.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "event/EventDialog.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "story/StoryManager.h"

namespace {

const char kLayout[] = "csb/csb_ui_1080/festival_collect/celebrate_christmas/dialog_celebrate_christmas_shop.csb";
const char kItemLayout[] = "csb/csb_ui_1080/festival_collect/celebrate_christmas/node_christmas_content.csb";
constexpr float kItemWidth = 240;

StoryManager* story() { return StoryManager::getInstance(); }

// The nine columns must be passed in this order: zh, tc, en, jp, de, es, fr, ru, ko. A swapped
// pair would still compile and show the wrong language.
std::string skin_name(const SkinConfig& s) {
    return story()->of_get_language_content(s.zh_skin_name, s.tc_skin_name, s.en_skin_name, s.jp_skin_name,
                                            s.de_skin_name, s.es_skin_name, s.fr_skin_name, s.ru_skin_name,
                                            s.ko_skin_name);
}

// Same column order as skin_name. It names the home part that still blocks an item.
std::string part_name(const PartConfig& p) {
    return story()->of_get_language_content(p.zh_part_name, p.tc_part_name, p.en_part_name, p.jp_part_name,
                                            p.de_part_name, p.es_part_name, p.fr_part_name, p.ru_part_name,
                                            p.ko_part_name);
}

// Reads as 0 while the magic manager does not exist, so every part with a positive price then
// shows as too expensive.
int64_t festival_money() { return g->magic ? g->magic->money2 : 0; }

}  // namespace

DialogCelebrateChristmas* DialogCelebrateChristmas::create() {
    return make_event_dialog<DialogCelebrateChristmas>(nullptr, 0, nullptr);
}

void DialogCelebrateChristmas::of_init_ui() {
    // A failed load ends the setup here, before any node is looked up in root.
    if (!load_layout_closing_at_once(*this, kLayout, 60)) return;
    // The flag starts at 0 in the class, so on_click ignores taps until this point.
    click_enabled = 1;
    selected_index = 0;

    if (plat::Node* top = PUI::of_find_by_name(root, "node_top_ui_pos")) {
        // Pins the bar to the top edge of the screen. The screen height is converted into the
        // parent's space because setPositionY works in that space.
        if (plat::Node* up = top->getParent())
            top->setPositionY(up->convertToNodeSpace(plat::Vec2(0, g->visible_size.height)).y);
        PUI::of_find_by_name_textbmfont_set_text(top, "label_money2_count", PF::tostring(static_cast<long long>(festival_money())));
    }
    dialog_kit::on_click(root, "button_close", [this] { on_close(); });
    of_add_key_listener("button_close", [this](plat::ui::Button*) { on_close(); });
    // n is captured by value, so each button keeps its own number after the loop has moved on.
    for (int n = 1; n <= 4; ++n)
        dialog_kit::on_click(root, "button_lihe_" + std::to_string(n), [this, n] { on_christmas_award(n); });
    auto* view = dynamic_cast<plat::ui::ScrollView*>(PUI::of_find_by_name(root, "view_christmas_content"));
    if (view) {
        view->setScrollBarEnabled(false);
        view->addEventListener([this](plat::Ref* sender, plat::ui::ScrollView::EventType event) { onScroll(sender, event); });
    }

    StoryManager* m = story();
    // Both calls come before the copy below, so whatever they change in the manager's records is
    // part of it. Changes made after the copy do not reach this dialog.
    m->of_set_area_part();
    m->of_sort_activity_data();
    // The first record with the current id wins. With no match, activity keeps its default value,
    // and its empty id makes of_refresh_progress leave the gift boxes alone.
    for (const ActivityConfig& a : m->activity_list) {
        if (a.activity_id != m->current_activity_id) continue;
        activity = a;
        break;
    }
    const ActivityConfig& a = activity;
    PUI::of_find_by_name_text_set_text(root, "label_name",
                                       m->of_get_language_content(a.zh_activity_name, a.tc_activity_name, a.en_activity_name,
                                                                  a.jp_activity_name, a.de_activity_name, a.es_activity_name,
                                                                  a.fr_activity_name, a.ru_activity_name, a.ko_activity_name));
    PUI::of_find_by_name_text_set_text(root, "label_activity_desc",
                                       m->of_get_language_content(a.zh_activity_desc, a.tc_activity_desc, a.en_activity_desc,
                                                                  a.jp_activity_desc, a.de_activity_desc, a.es_activity_desc,
                                                                  a.fr_activity_desc, a.ru_activity_desc, a.ko_activity_desc));

    if (view) {
        // One slot of 240 per part, so 5 parts give a row 1200 wide.
        view->setInnerContainerSize(plat::Size(static_cast<float>(activity.parts.size()) * kItemWidth, 400));
        for (size_t i = 0; i < activity.parts.size(); ++i) {
            const PartConfig& part = activity.parts[i];
            plat::Node* item = plat::LayoutLoader::createNode(kItemLayout);
            if (!item) continue;
            g->of_set_ui_by_country(item);
            // x is the middle of the slot: part 0 stands at 120, part 1 at 360, part 2 at 600.
            item->setPosition(static_cast<float>(i) * kItemWidth + kItemWidth / 2, 195);
            // on_click finds the item again by this tag, so it must equal the index handed to the
            // callback.
            item->setTag(static_cast<int>(i));
            view->addChild(item, 1);
            const int index = static_cast<int>(i);
            const std::string id = part.part_id;
            // The button lets touches through, so a drag that begins on an item still reaches the
            // scroll view and moves the row.
            if (auto* button = dialog_kit::on_click(item, "button_christmas_click", [this, index, id] { on_click(index, id); }))
                button->setSwallowTouches(false);
            // The last skin in the list gives the item its icon and name; a part without skins
            // keeps what the layout shows.
            if (!part.skins.empty()) {
                const SkinConfig& look = part.skins.back();
                PUI::of_sprite_set_texture(dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(item, "sp_part_icon")),
                                           "story_config/icon/" + look.skin_icon);
                PUI::of_find_by_name_text_set_text(item, "label_christmas_name", skin_name(look));
            }
            // A part that is bought or has a price shows one of three states, and the lock is
            // tested first, so it also wins over a bought part. A part that is neither bought nor
            // priced is the free prize and gets the tag instead.
            if (part.part_is_buyed || part.part_price != 0) {
                if (!m->of_get_unlock_part(part.part_unlock_id)) {
                    PUI::of_find_by_name_set_visible(item, "node_lock", true);
                } else if (part.part_is_buyed) {
                    PUI::of_find_by_name_set_visible(item, "node_owned", true);
                } else {
                    PUI::of_find_by_name_set_visible(item, "node_price", true);
                    // Both labels are hidden before one is chosen, so the two never show together
                    // whatever the layout starts with. Money equal to the price counts as enough:
                    // 50 against 50 picks the ok label, 49 the no label.
                    PUI::of_find_by_name_set_visible(item, "label_christmas_consume_ok", false);
                    PUI::of_find_by_name_set_visible(item, "label_christmas_consume_no", false);
                    const char* label = festival_money() < part.part_price ? "label_christmas_consume_no"
                                                                            : "label_christmas_consume_ok";
                    PUI::of_find_by_name_set_visible(item, label, true);
                    PUI::of_find_by_name_textbmfont_set_text(item, label, PF::tostring(part.part_price));
                }
            } else {
                PUI::of_find_by_name_set_visible(item, "node_tag", true);
                PUI::of_find_by_name_set_visible(item, "sp_christmas_select1", true);
            }
        }
    }
    of_refresh_progress();
}

void DialogCelebrateChristmas::of_refresh_progress() {
    StoryManager* m = story();
    const int c = m->get_activity_part_count();
    const size_t n = m->current_activity_parts.size();
    plat::Node* progress = PUI::of_find_by_name(root, "node_progress");
    if (auto* bar = dynamic_cast<plat::ui::LoadingBar*>(PUI::of_find_by_name(progress, "bar_christmas_progress")))
        bar->setPercent(c < 1 || n == 0 ? 0.0f : static_cast<float>(c) * 100.0f / static_cast<float>(n));
    // The boxes of the activity on show.
    if (activity.activity_id.empty()) return;
    // The part numbers are increments, so they are summed into running thresholds: 2, 2, 3, 3
    // becomes 2, 4, 7, 10, and 4 collected parts hide the first two buttons. Buttons are only
    // hidden here, never shown again.
    const int64_t t1 = activity.part_number_1;
    const int64_t t2 = t1 + activity.part_number_2;
    const int64_t t3 = t2 + activity.part_number_3;
    const int64_t t4 = t3 + activity.part_number_4;
    const int64_t thresholds[] = {t1, t2, t3, t4};
    for (int i = 0; i < 4; ++i) {
        if (c >= thresholds[i]) PUI::of_find_by_name_set_visible(root, "button_lihe_" + std::to_string(i + 1), false);
    }
}

// Clears all four popups before showing one. Without stopAllActions, the delayed Hide of an
// earlier tap would cut short a box that was tapped again. A number outside 1 to 4 just hides them
// all.
void DialogCelebrateChristmas::on_christmas_award(int n) {
    plat::Node* progress = PUI::of_find_by_name(root, "node_progress");
    for (int i = 1; i <= 4; ++i) {
        if (plat::Node* box = PUI::of_find_by_name(progress, "sp_box_" + std::to_string(i))) {
            box->stopAllActions();
            box->setVisible(false);
        }
    }
    if (n < 1 || n > 4) return;
    if (plat::Node* box = PUI::of_find_by_name(progress, "sp_box_" + std::to_string(n)))
        box->runAction(plat::Sequence::create(plat::Show::create(), plat::DelayTime::create(2.3f), plat::Hide::create()));
}

// Because the item buttons pass their touches on, a drag could also end as a click; taps are
// therefore ignored from the start of a scroll until it ends.
void DialogCelebrateChristmas::onScroll(plat::Ref* /*sender*/, plat::ui::ScrollView::EventType event) {
    if (event == plat::ui::ScrollView::EventType::SCROLLING_BEGAN) click_enabled = 0;
    else if (event == plat::ui::ScrollView::EventType::SCROLLING_ENDED) click_enabled = 1;
}

// Restarts cleanly when tapped again. An earlier run may have left the hint faded out and shrunk
// to 0.01, so the sequence begins by restoring opacity and scale, then holds for 2 seconds and
// fades.
void DialogCelebrateChristmas::of_play_hint(plat::Node* item, const std::string& text) {
    plat::Node* hint = PUI::of_find_by_name(item, "node_hint");
    if (!hint) return;
    PUI::of_find_by_name_text_set_text(hint, "label_hint_content", text);
    hint->setVisible(true);
    hint->stopAllActions();
    hint->runAction(plat::Sequence::create(plat::FadeIn::create(0.01f), plat::ScaleTo::create(0.2f, 1.2f),
                                           plat::ScaleTo::create(0.1f, 1.0f), plat::DelayTime::create(2.0f),
                                           plat::FadeOut::create(1.0f), plat::ScaleTo::create(0.1f, 0.01f)));
}

// The checks run in order: free prize not yet earned, home part still locked, then opening the
// part. The first two end in a hint, so a part reaches the home view only after passing both.
void DialogCelebrateChristmas::on_click(int index, const std::string& part_id) {
    if (click_enabled == 0 || leaving_) return;
    plat::log(plat::LogLevel::Debug, kName, "part_id:%s", part_id.c_str());
    StoryManager* m = story();
    // The part of the activity on show (the last one of that id).
    PartConfig part;
    for (const PartConfig& p : activity.parts) {
        if (p.part_id == part_id) part = p;
    }
    auto* view = dynamic_cast<plat::ui::ScrollView*>(PUI::of_find_by_name(root, "view_christmas_content"));
    // Takes down the hint of the item tapped before, so two items do not explain themselves at
    // once. This needs the old selected_index, which is overwritten just below.
    if (index != selected_index && view)
        PUI::of_find_by_name_set_visible(view->getChildByTag(selected_index), "node_hint", false);
    selected_index = index;
    plat::Node* item = view ? view->getChildByTag(index) : nullptr;

    // The free prize needs every other part: with 6 parts, 4 collected gives the hint and 5 lets
    // the tap go on. The size is made signed before subtracting, so an empty list gives -1 instead
    // of a huge number.
    const int64_t collected = m->get_activity_part_count();
    if (!part.part_is_buyed && part.part_price == 0 &&
        collected < static_cast<int64_t>(activity.parts.size()) - 1) {
        of_play_hint(item, g->of_get_string_by_language("trans_language_collect_activity"));
        return;
    }
    if (!m->of_get_unlock_part(part.part_unlock_id)) {
        // Stays empty when the blocking part is not in the manager's home part list; the
        // placeholder in the text is then replaced by nothing.
        std::string name;
        for (const PartConfig& home : m->activity_unlock_parts) {
            if (home.part_id == part.part_unlock_id) name = part_name(home);
        }
        std::string text = g->of_get_string_by_language("trans_language_complete_unlock");
        PF::replaceall(text, "%s", name);
        of_play_hint(item, text);
        return;
    }
    // The event is delivered directly and the dialog does not close itself here. Without a story
    // listener the tap has no effect.
    if (m->area_id == activity.area_id) {
        if (!story_listener) return;
        StoryEvent open;
        open.part_event_type = PART_EVENT_OPEN;
        open.event_part_id = part_id;
        story_listener->do_story_listener(nullptr, open);
        return;
    }
    // From here on_click and on_close both return early, so nothing can interfere during the 1.5
    // seconds under the loading layer. The part id is kept in a member because do_close_post_home
    // takes no arguments.
    leaving_ = true;
    part_id_to_open = part_id;
    PUI::of_set_buttons_disabled(this);
    g->of_play_loading_layer(this, 1);
    m->area_id = activity.area_id;
    dialog_kit::after(this, 1.5f, [this] { do_close_post_home(); });
}

// Final step of the switch to another area. The queued event, its flag and the dialog argument are
// all set before replace_scene, so they are in place when the next scene starts. At most one older
// event is popped before the new one is pushed.
void DialogCelebrateChristmas::do_close_post_home() {
    StoryManager* m = story();
    m->activity_unlock_parts.clear();
    of_close_dialog();
    // The part waits in the queue for the home view of the new scene.
    if (!m->story_event_queue.empty()) m->of_pop_story_event();
    StoryEvent open;
    open.part_event_type = PART_EVENT_OPEN;
    open.event_part_id = part_id_to_open;
    m->of_push_story_event(open);
    m->new_story_event = true;
    g->dialog_argument = "open_group_from_gaming";
    SceneRouter::replace_scene("LayerStageMap");
}

// Does nothing once a switch has begun, so Back cannot close the dialog during the wait, and a
// second tap on close is harmless.
void DialogCelebrateChristmas::on_close() {
    if (leaving_) return;
    leaving_ = true;
    story()->activity_unlock_parts.clear();
    of_close_dialog();
}
