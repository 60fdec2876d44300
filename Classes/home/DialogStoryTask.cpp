/*
 * Lays out the task rows, plays the payment for a pressed row and then passes its part on. A press
 * runs through on_click_task, of_play_use_cash and, after a delay, of_part_buyed, which either
 * reports to the story listener and closes, or goes on to of_task_load_room and do_close_post_home
 * for a change of scene. The steps share clicked_row and part_to_open, since the later callbacks
 * find their row and part through these. The story manager's area_id is changed on the way:
 * emptied on entry from the result panel, then either restored by on_close or replaced by the
 * bought part's area.
 */
#include "home/DialogStoryTask.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "common/AwardSaves.h"
#include "common/DialogKit.h"
#include "common/EffectFlight.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "dialog/DialogGiftShow.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "home/DialogRoomLayer.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "story/StoryManager.h"

namespace {

const char kHeadlineLayout[] = "csb/csb_ui_home/story_task/node_task_headline.csb";
const char kRowLayout[] = "csb/csb_ui_home/story_task/node_task_content.csb";
const char kCollectLayout[] = "csb/csb_effect1/effect_collect.csb";
const char kFromResult[] = "from_panel_finish_succ";
constexpr float kRowHeight = 180;
constexpr float kHeadlineHeight = 70;
constexpr float kMinContentHeight = 740;

StoryManager* story() { return StoryManager::getInstance(); }

// The picture of a row: the first look of a cleaning part, the second of
// any other; a part without that look shows none.
std::string row_icon(const PartConfig& part) {
    const size_t look = part.part_node_type == "clean" ? 0 : 1;
    return look < part.skins.size() ? "story_config/icon/" + part.skins[look].skin_icon : std::string();
}

}  // namespace

DialogStoryTask* DialogStoryTask::create() { return make_dialog<DialogStoryTask>(nullptr, 0, nullptr); }

void DialogStoryTask::of_init_ui() {
    StoryManager* m = story();
    // The argument sits in a slot shared by dialogs; it is copied and cleared at once so that the
    // next dialog does not take it for its own.
    argument = g->dialog_argument;
    g->dialog_argument.clear();
    // Coming from the result panel, the current area is blanked while the list is open. The old id
    // must be kept, because on_close puts it back when nothing was bought.
    if (argument == kFromResult) {
        saved_area_id = m->area_id;
        m->area_id.clear();
    }
    of_add_key_listener("button_task_close", [this](plat::ui::Button*) { on_close(); });
    if (!of_init_layout(kLayout, 60, 60)) return;
    // of_part_buyed searches the running scene for this name to learn whether the dialog is still
    // there.
    root->setName(kRootName);
    PUI::of_find_by_name_set_visible(root, "panel_dialog_back_top", false);
    if (plat::Node* bar = PUI::of_find_by_name(root, "node_ui_up")) {
        bar->setPositionX(root->convertToNodeSpace(plat::Vec2(g->wide_margin, 0)).x);
        if (plat::Node* up = bar->getParent()) {
            // A node's position is relative to its parent, so the top of the visible area is
            // converted into the parent's space first.
            bar->setPositionY(up->convertToNodeSpace(plat::Vec2(g->visible_size.width, g->visible_size.height)).y);
        }
    }
    PUI::of_find_by_name_textbmfont_set_text(root, "label_cash_count_pub_effect", std::to_string(g->magic->money3));
    dialog_kit::on_click(root, "button_task_close", [this] { on_close(); });
    dialog_kit::on_click(root, "button_tasks", [this] { on_tasks(); });
    dialog_kit::on_click(root, "button_inbox", [this] { on_inbox(); });
    if (plat::Node* help = PUI::of_find_by_name(root, "sp_help_page")) help->setScale(0);
    of_add_rows();
}

void DialogStoryTask::of_add_rows() {
    StoryManager* m = story();
    // The id list is filled on demand. If it is still empty afterwards, the "coming soon" label
    // shows and no row is built.
    if (m->task_id_list.empty()) m->of_replace_part_id();
    const std::vector<std::string> ids = m->task_id_list;
    const std::vector<PartConfig> parts = m->task_part_list;
    PUI::of_find_by_name_set_visible(root, "trans_language_coming_soon", ids.empty());
    if (ids.empty()) return;

    size_t headlines = 0;
    std::string previous;
    // A headline is counted at each change of area between neighbours, so parts must be grouped by
    // area: areas A, A, B give 2, but A, B, A would give 3. The row loop below applies the same
    // rule in the order of the ids, and both must agree for the height to fit.
    for (const PartConfig& p : parts) {
        if (p.area_id != previous) ++headlines;
        previous = p.area_id;
    }
    // Five rows under two headlines need 5 * 180 + 2 * 70 = 1040; one row under one headline needs
    // 250 and is raised to the minimum of 740.
    const float height = std::max(static_cast<float>(ids.size()) * kRowHeight + static_cast<float>(headlines) * kHeadlineHeight,
                                  kMinContentHeight);
    auto* view = dynamic_cast<plat::ui::ScrollView*>(PUI::of_find_by_name(root, "view_content"));
    if (!view) return;
    view->setScrollBarEnabled(false);
    view->setInnerContainerSize(plat::Size(970, height));

    std::string headline_area;
    float placed = 0;
    for (size_t r = 0; r < ids.size(); ++r) {
        const auto it = std::find_if(parts.begin(), parts.end(), [&](const PartConfig& p) { return p.part_id == ids[r]; });
        if (it == parts.end()) continue;
        const PartConfig part = *it;
        // Positions are counted down from the top, as y grows upwards. With a height of 740, the
        // first headline lies at 670 and its row at 740 - 180 - 70 = 490; the next row of the same
        // area has its top at 560 and lies at 310.
        const float row_top = height - kRowHeight * static_cast<float>(r);
        if (part.area_id != headline_area) {
            headline_area = part.area_id;
            if (plat::Node* headline = plat::LayoutLoader::createNode(kHeadlineLayout)) {
                g->of_set_ui_by_country(headline);
                headline->setPosition(0, row_top - kHeadlineHeight * placed - kHeadlineHeight);
                view->addChild(headline, 0);
                const AreaConfig a = m->get_area_data(part.area_id);
                PUI::of_find_by_name_text_set_text(
                    headline, "label_task_name",
                    m->of_get_language_content(a.zh_area_name, a.tc_area_name, a.en_area_name, a.jp_area_name,
                                               a.de_area_name, a.es_area_name, a.fr_area_name, a.ru_area_name,
                                               a.ko_area_name));
            }
            // Counted even when the headline's layout did not load, so the rows below keep the
            // places the height was computed for.
            ++placed;
        }
        plat::Node* row = plat::LayoutLoader::createNode(kRowLayout);
        if (!row) continue;
        g->of_set_ui_by_country(row);
        row->setPosition(0, row_top - kRowHeight - kHeadlineHeight * placed);
        view->addChild(row, 99, "task_" + part.part_id);
        // The handler holds its own copy of the part, because the lists used here are gone by the
        // time of a press.
        dialog_kit::on_click(row, "button_buy", [this, part] { on_click_task(part); });
        g->of_play_button_alert_effect(PUI::of_find_by_name(row, "button_buy"), g->magic->money3 >= part.part_price,
                                       "", 0);
        plat::Node* icon = PUI::of_find_by_name(row, "node_part_icon");
        // The icon layout brings a button of its own, which is switched off here; the row is
        // bought through button_buy.
        PUI::of_find_by_name_set_enable(icon, "button_part", false);
        PUI::of_sprite_set_texture(dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(icon, "sp_part_content")),
                                   row_icon(part));
        PUI::of_find_by_name_text_set_text(
            row, "label_name",
            m->of_get_language_content(part.zh_part_name, part.tc_part_name, part.en_part_name, part.jp_part_name,
                                       part.de_part_name, part.es_part_name, part.fr_part_name, part.ru_part_name,
                                       part.ko_part_name));
        PUI::of_find_by_name_textbmfont_set_text(row, "label_money", std::to_string(part.part_price));
    }
}

void DialogStoryTask::report(bool as_sender, const StoryEvent& event) {
    if (story_listener) story_listener->do_story_listener(as_sender ? this : nullptr, event);
}

// This way out does not go through of_close_dialog, so the count of open dialogs is lowered by
// hand. Callers do nothing more with the dialog afterwards.
void DialogStoryTask::close_at_once() {
    if (g) g->open_dialog_count -= 1;
    of_remove_ui_and_texture();
}

// With enough money, a sum equal to the price included, the payment plays and the purchase
// follows. With too little, the story listener is asked to start a level, with this dialog as
// sender; when there is no listener, the cash icon pulses instead.
void DialogStoryTask::on_click_task(PartConfig part) {
    plat::log(plat::LogLevel::Debug, "DialogStoryTask", "%s", part.part_id.c_str());
    if (part.part_is_buyed) return;
    if (g->magic->money3 >= part.part_price) {
        // Kept by name because the coin callbacks run later and look the row up again as the
        // target of their flight.
        clicked_row = "task_" + part.part_id;
        of_play_use_cash(part.part_price);
        // The 1.8 s leave the coins time to fly before the part is passed on. The action runs on
        // the dialog itself, so it ends with the dialog.
        runAction(plat::Sequence::create(plat::DelayTime::create(1.8f),
                                         plat::CallFunc::create([this, part] { of_part_buyed(part); })));
        return;
    }
    if (story_listener) {
        StoryEvent level;
        level.action_type = ACTION_MATCH_STARTS;
        report(true, level);
        return;
    }
    if (plat::Node* icon = PUI::of_find_by_name(root, "sp_cash_icon_effect")) {
        // Stopping the old pulse keeps quick presses from overlapping; both scales are absolute,
        // so each full pulse ends at 0.54.
        icon->stopAllActions();
        icon->runAction(plat::Sequence::create(plat::ScaleTo::create(0.3f, 0.7f), plat::ScaleTo::create(0.3f, 0.54f)));
    }
}

// The amount is split into chunks, and each callback sends a coin and takes its chunk off the
// label. The panel shown here stays up until of_part_buyed hides it.
void DialogStoryTask::of_play_use_cash(int64_t amount) {
    PUI::of_find_by_name_set_visible(root, "panel_dialog_back_top", true);
    EffectFlight::of_spend_in_shares(this, amount, [this](int64_t chunk) { of_play_use_cash_begin(chunk); });
    g->play_sound("music/sound_money_fly_much.mp3");
}

void DialogStoryTask::of_play_use_cash_begin(int64_t chunk) {
    plat::Node* frame = PUI::of_find_by_name(root, "sp_cash_frame_effect");
    plat::Node* icon = frame ? frame->getChildByName("sp_cash_icon_effect") : nullptr;
    plat::Node* row = PUI::of_find_by_name(root, clicked_row);
    plat::Node* spot = PUI::of_find_by_name(row, "node_money_effect");
    if (frame && icon && spot) {
        // The coin moves in the frame's space while its target sits in a row of the scrolled list,
        // so the point goes through world coordinates to land on the row where it is now.
        const plat::Vec2 to = frame->convertToNodeSpace(spot->convertToWorldSpace(plat::Vec2(0, 0)));
        EffectFlight::of_play_coin_add_one(frame, icon->getPosition(), to,
                                         plat::CallFunc::create([this] { of_play_use_cash_end(); }), 5);
    }
    // Outside the test above on purpose of the sum: the label drops by its chunk even if a node
    // for the flight is missing.
    EffectFlight::of_count_down(root, "label_cash_count_pub_effect", chunk);
}

void DialogStoryTask::of_play_use_cash_end() {
    plat::Node* row = PUI::of_find_by_name(root, clicked_row);
    PUI::of_create_movie_by_csb_once(PUI::of_find_by_name(row, "node_money_effect"), kCollectLayout, 0, 0, 1, 0.5f);
}

// Chooses between two ways: a part of the area now shown is opened directly through the listener,
// while a part of another area needs its room loaded first.
void DialogStoryTask::of_part_buyed(PartConfig part) {
    StoryManager* m = story();
    PUI::of_find_by_name_set_visible(root, "panel_dialog_back_top", false);
    if (m->of_unlock_now_area(part.area_id)) {
        if (!story_listener) return;
        StoryEvent open;
        open.part_event_type = PART_EVENT_OPEN;
        open.event_part_id = part.part_id;
        // Sent without a sender, because the dialog closes itself just below instead of leaving
        // that to the listener.
        report(false, open);
        if (PUI::of_find_by_name(plat::Director::getInstance()->getRunningScene(), kRootName)) {
            close_at_once();
        } else {
            g->of_track_function("ERROR_dialog_story_task_on_click_task");
        }
        return;
    }
    // The buttons go off first, since loading another room keeps this dialog on screen for a
    // further 1.5 s.
    PUI::of_set_buttons_disabled(this);
    if (g->of_room_resource_is_ready(part.area_id)) of_task_load_room(part);
}

void DialogStoryTask::of_task_load_room(PartConfig part) {
    StoryManager* m = story();
    // The id is stored because do_close_post_home takes no argument; area_id is set now so that
    // the new map scene comes up in the part's area.
    part_to_open = part.part_id;
    m->area_id = part.area_id;
    plat::log(plat::LogLevel::Debug, "DialogStoryTask", "select_area_id:%s", m->area_id.c_str());
    g->of_play_loading_layer(this, 1);
    runAction(plat::Sequence::create(plat::DelayTime::create(1.5f),
                                     plat::CallFunc::create([this] { do_close_post_home(); })));
    if (story_listener) {
        StoryEvent stop;
        // The listener is told to stop its story events before the scene is replaced; the open
        // event is queued later, in do_close_post_home.
        stop.action_type = ACTION_STOP_STORY_EVENTS;
        report(false, stop);
    }
    if (argument == kFromResult) g->of_track_function("exit_succ_story_task");
}

void DialogStoryTask::do_close_post_home() {
    StoryManager* m = story();
    argument.clear();
    // One waiting event is taken off before the new one is pushed, so the pop cannot remove the
    // open event. Queue and flag are both set before the map scene opens, as the event has to
    // outlive this dialog.
    if (!m->story_event_queue.empty()) m->of_pop_story_event();
    StoryEvent open;
    open.part_event_type = PART_EVENT_OPEN;
    open.event_part_id = part_to_open;
    m->of_push_story_event(open);
    m->new_story_event = true;
    DialogRoomLayer::of_open_map_scene();
}

void DialogStoryTask::on_close() {
    // Undoes the blanking of of_init_ui; without it the story manager would be left with no
    // current area.
    if (argument == kFromResult) story()->area_id = saved_area_id;
    g->play_click();
    close_at_once();
}

// Works out how far the current award step has come. With thresholds 3, 5 and 4, step 1 and 6
// parts built, the count is 6 - 3 = 3, so the bar shows 3 * 100 / 5 = 60. At 8 parts the count
// reaches 5 and the box is due.
void DialogStoryTask::of_refresh_award() {
    StoryManager* m = story();
    const int built = m->get_area_data(m->area_id).area_part_count;
    const AreaConfig& box = m->get_area_data(m->of_unlock_max_area_id());
    award_step = box.award_box_state;
    award_ready = false;
    // There are three thresholds, so only steps 0 to 2 can index the arrays. Otherwise the method
    // leaves with award_ready false and the bar untouched.
    if (award_step < 0 || award_step >= box.award_box_number || award_step > 2) return;
    const int32_t thresholds[] = {box.part_number_1, box.part_number_2, box.part_number_3};
    const std::string* contents[] = {&box.award_content_1, &box.award_content_2, &box.award_content_3};
    int64_t count = built;
    // The parts built are a running total; taking off the steps already granted makes each step
    // start from zero.
    for (int s = 0; s < award_step; ++s) count -= thresholds[s];
    const int64_t threshold = thresholds[award_step];
    award_ready = count >= threshold;
    // A step that needs no part is full.
    const int64_t percent = threshold > 0 ? std::clamp<int64_t>(count * 100 / threshold, 0, 100) : 100;
    if (auto* bar = dynamic_cast<plat::ui::LoadingBar*>(PUI::of_find_by_name(root, "loading_bar_task")))
        bar->setPercent(static_cast<float>(percent));
    plat::Node* button = PUI::of_find_by_name(root, "button_task_award");
    if (!award_ready) {
        if (button) button->stopAllActions();
        return;
    }
    award_text = *contents[award_step];
    if (button) {
        // The old bob is stopped before a new one starts, because two running MoveBy loops would
        // add up.
        button->stopAllActions();
        button->runAction(plat::RepeatForever::create(plat::Sequence::create(
            plat::DelayTime::create(2.0f), plat::MoveBy::create(0.2f, plat::Vec2(0, 15)),
            plat::MoveBy::create(0.2f, plat::Vec2(0, -15)))));
    }
}

void DialogStoryTask::on_task_award() {
    if (!award_ready) return;
    // Checked before anything is changed, so a refusal leaves the box due and it can be claimed
    // later.
    if (!award_saves::can_land("the area award box")) return;
    StoryManager* m = story();
    {
        // The award and the step's advance belong to one save group, which ends with this block,
        // before the gift dialog is made. Clearing award_ready first keeps the same box from being
        // claimed twice.
        plat::SaveGroup claim;
        award_ready = false;
        g->magic->of_award_by_string(award_text, "story_task", m->area_id);
        m->of_area_award_state(m->of_unlock_max_area_id(), award_step + 1);
        m->of_area_data_save();
    }
    g->dialog_argument = "NEED_BOX_TOUCH:HAVE_AWARD" + award_text;
    DialogGiftShow::make(this, 999, nullptr);
    // Moves bar and button on to the next step, which may itself be due already.
    of_refresh_award();
}

void DialogStoryTask::on_inbox() {
    plat::Node* help = PUI::of_find_by_name(root, "sp_help_page");
    if (!help) return;
    // A new press restarts the help page instead of running two animations at once. It grows past
    // full size to 1.2, settles at 1.0, stays for 2 s and shrinks away, 3.2 s in all.
    help->stopAllActions();
    help->runAction(plat::Sequence::create(plat::ScaleTo::create(0.6f, 1.2f), plat::ScaleTo::create(0.3f, 1.0f),
                                           plat::DelayTime::create(2.0f), plat::ScaleTo::create(0.3f, 0)));
}
