/*
 * Draws a race as rows of balloons on top of the opening, waiting and award steps of
 * DialogRaceRank. of_init_ui picks the race object, opens the layout and starts waiting; the
 * base's tick then calls of_create_player_info, which draws the scores last shown and schedules
 * the moves to the current ones. Those moves lead on to of_delay_refresh_content and
 * of_continue_pass_award, and a finished race ends in of_create_finished_spine. Delayed steps find
 * a row again by its name, built from the player's index in race->list_user plus one, so that list
 * must keep its order while the dialog is open.
 */
#include "race/DialogRaceContinuePass.h"

#include "common/DialogKit.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "manager/ReduzManager.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

const char kRowLayout[] = "csb/csb_ui_1080/race/continue_pass_content.csb";
const char kBoxClick[] = "music/sound_race_balloon_box_click.mp3";
const char kFloat[] = "music/sound_race_balloon_float.mp3";
const char kBalloon[] = "spine_continue_pass_ballon";

// What differs from stage to stage. The title is a language key and, with "_desc" added, also the
// key of the description; the background is the name of a node in the layout that is made visible.
struct Stage {
    int64_t target;
    const char* title;
    const char* background;
    const char* box_skin;
    const char* own_skin;
    const char* other_skin;
};

const Stage kStages[] = {
    {3, "trans_language_balloon_ride_I", "continue_pass_bg1", "ui_hot_balloon_main_box1", "continue_pass_balloon1_1",
     "continue_pass_balloon1_2"},
    {5, "trans_language_balloon_ride_II", "continue_pass_bg2", "ui_hot_balloon_main_box2", "continue_pass_balloon2_1",
     "continue_pass_balloon2_2"},
    {7, "trans_language_balloon_ride_III", "continue_pass_bg3", "ui_hot_balloon_main_box3", "continue_pass_balloon3_1",
     "continue_pass_balloon3_2"},
};

// Gives null for a target not in the table. of_init_ui then leaves the layout's own title and
// background, while of_create_player_info falls back to the skins of the first stage.
const Stage* stage_of(int64_t target) {
    for (const Stage& s : kStages)
        if (s.target == target) return &s;
    return nullptr;
}

}  // namespace

DialogRaceContinuePass* DialogRaceContinuePass::make(plat::Node* parent, int z_order, DialogListener* listener) {
    return make_race_dialog<DialogRaceContinuePass>(parent, z_order, listener);
}

DialogRaceContinuePass* DialogRaceContinuePass::create() { return make(nullptr, 0, nullptr); }

// The climb is 350 units from 200 to the target, cut to whole units: at target 7 a score of 3
// gives 200 + 1050 / 7 = 350, and at target 3 a score of 1 gives 200 + 116 = 316. A player on the
// target without first rank stops at 550; only the leader goes on to 1200, the value
// of_refresh_score tests to choose the sound. The zero check keeps the division from failing.
int64_t DialogRaceContinuePass::of_balloon_y(int64_t score, int64_t target, int64_t rank) {
    if (rank == 1 && score >= target) return 1200;
    return 200 + (target != 0 ? score * 350 / target : 0);
}

void DialogRaceContinuePass::of_init_ui() {
    // Must be set before of_open, which already uses race to fill the room label.
    race = g->race_continue_pass;
    // When the layout fails to load nothing is requested from the server and no tick starts.
    if (!of_open({"csb/csb_ui_1080/race/continue_pass.csb", "csb_dialog_main_continue_pass",
                  "button_help_continue_pass", "sp_pass_count_down", false, true}))
        return;
    dialog_kit::on_click(layout_root, "button_box_award", [this] { on_box_award(); });
    if (auto* box = of_add_skeleton(PUI::of_find_by_name(this, "node_pass_box_spine"), "spine/ui/ui_hot_balloon_main_box",
                                    "spine_continue_pass_box", 1))
        box->setAnimation(1, "idle", true);
    if (const Stage* stage = stage_of(race->target)) {
        PUI::of_find_by_name_text_set_text(this, "label_continue_pass_title", g->of_get_string_by_language(stage->title));
        // The description key is built from the title key, so each stage title needs a second
        // language entry ending in "_desc".
        PUI::of_find_by_name_text_set_text(this, "label_continue_pass_desc",
                                           g->of_get_string_by_language(std::string(stage->title) + "_desc"));
        PUI::of_find_by_name_set_visible(this, stage->background, true);
        // The box is looked up again by the name given above; it may be absent if its skeleton did
        // not load, and then only the skin is skipped.
        if (plat::Node* holder = PUI::of_find_by_name(this, "node_pass_box_spine"))
            if (auto* box = dynamic_cast<plat::spine::SkeletonAnimation*>(holder->getChildByName("spine_continue_pass_box")))
                box->setSkin(stage->box_skin);
    }
    // Comes last because it runs the first tick itself, and a tick may draw the players straight
    // away; the race and the layout have to be ready by then.
    of_start_waiting();
}

// Runs from the base's tick, which clears its waiting flag first, so the rows are built a single
// time per wait. Everything is drawn from score_shown, and the difference to score is played as a
// movement afterwards.
void DialogRaceContinuePass::of_create_player_info() {
    // Called ahead of the two reads below, so the state and the list copy are taken after the
    // scores have been worked out.
    race->of_auto_cal_user_score();
    const int state = race->of_get_race_state();
    plat::Node* holder = PUI::of_find_by_name(this, "node_user_info");
    const std::vector<UserInfo> list = race->list_user;
    const Stage* stage = stage_of(race->target);
    const Stage& skins = stage ? *stage : kStages[0];
    const int64_t target = race->target;
    bool changed = false;
    // The slot decides where a row stands and the list index decides its name. A player at index 0
    // with slot 3 stands at x = 290 * 3 - 152 = 718 but is called node_user_info_1. Slots outside
    // 1 to 5 get no row.
    for (int64_t i = 1; i <= 5 && holder; ++i) {
        for (size_t j = 0; j < list.size(); ++j) {
            const UserInfo& e = list[j];
            if (e.slot != i) continue;
            plat::Node* row = plat::LayoutLoader::createNode(kRowLayout);
            if (!row) {
                plat::logWarning("continue pass: row layout %s does not load", kRowLayout);
                continue;
            }
            g->of_set_ui_by_country(row);
            const std::string name = numbered("node_user_info_%d", static_cast<int64_t>(j) + 1);
            row->setPosition(static_cast<float>(290 * i - 152), 100);
            holder->addChild(row, 1, name);
            of_draw_head(row, e);
            PUI::of_find_by_name_text_set_text(row, "label_user_name", e.user_name);
            dialog_kit::on_click(row, "button_pass_ballon_click", [this, name] { on_pass_ballon_click(name); });
            auto* balloon = of_add_skeleton(PUI::of_find_by_name(row, "node_pass_ballon_spine"),
                                            "spine/ui/ui_hot_balloon_main", kBalloon, 1);
            of_play_then_loop(balloon, "click", "idle");
            if (e.is_self == 1) {
                of_colour_own_name(row, "label_user_name", plat::Color3B(134, 37, 13));
                PUI::of_find_by_name_set_visible(row, "sp_continue_pass_head_frame2", true);
                if (balloon) balloon->setSkin(skins.own_skin);
                // Kept for the base's doDialogAction, which uses it to pick the entry to redraw
                // after a name change.
                own_row = static_cast<int64_t>(j);
                of_bind_own_head(row);
            } else if (balloon) {
                balloon->setSkin(skins.other_skin);
            }
            PUI::of_find_by_name_text_set_text(row, "label_pass_level", std::to_string(e.score_shown));
            // Uses the old score with the current rank, so a leader whose shown score had already
            // reached the target starts at 1200 instead of climbing there again.
            if (plat::Node* column = PUI::of_find_by_name(row, "node_continue_pass_balloon"))
                column->setPosition(0, static_cast<float>(of_balloon_y(e.score_shown, target, e.rank)));
            PUI::of_find_by_name_set_visible(row, "sp_continue_pass_rank", e.rank_shown == 1);
            if (e.score != e.score_shown) {
                changed = true;
                // A score that fell, such as a broken run of wins, takes mode 2 and a rising one
                // mode 1.
                const int mode = e.score > e.score_shown ? 1 : 2;
                const int64_t score = e.score, rank = e.rank;
                // The lambda holds the row's name and plain numbers instead of node or list
                // pointers, so it does nothing if the row is gone after 1.1 seconds.
                dialog_kit::after(this, 1.1f, [this, name, score, target, rank, mode] {
                    plat::Node* moved = PUI::of_find_by_name(this, name);
                    of_refresh_score(moved ? PUI::of_find_by_name(moved, "node_continue_pass_balloon") : nullptr, score,
                                     target, rank, mode);
                });
            }
        }
    }
    // Placed after the loop, since the rows above still need score_shown as it was at the last
    // opening.
    race->of_show_done();
    // With moves pending, the labels change at 1.1 seconds, together with the start of the moves,
    // and the awards follow a second later. With none pending, the awards are shown at once.
    if (changed) {
        dialog_kit::after(this, 1.1f, [this] { of_delay_refresh_content(); });
    } else {
        of_continue_pass_award();
        g->play_sound(kFloat);
    }
    if (state == race_state_lost || state == race_state_won) {
        PUI::of_find_by_name_set_visible(this, "node_pass_box_spine", false);
        PUI::of_find_by_name_set_visible(this, "button_box_award", false);
        const bool won = state == race_state_won;
        PUI::of_find_by_name_text_set_text(
            this, "label_continue_pass_desc",
            g->of_get_string_by_language(won ? "trans_language_mission_succeed" : "trans_language_mission_failed"));
        // The delays follow the player's own award box. With moves it appears at about 2.1 seconds
        // and flies from 3.35 to 3.55, so the gift opens at 3.5; without moves it flies from 1.25
        // to 1.45 and the gift opens at 1.4. A won race gets its finish word through
        // of_after_award, a lost one directly from here.
        if (won) dialog_kit::after(this, changed ? 3.5f : 1.4f, [this] { of_auto_send_award(); });
        else if (changed) dialog_kit::after(this, 3.0f, [this] { of_create_finished_spine(); });
        else of_create_finished_spine();
    }
    of_play_auto_hand_once("dialog_race_continue_pass_head_effect");
}

void DialogRaceContinuePass::of_refresh_score(plat::Node* column, int64_t score, int64_t target, int64_t rank,
                                              int mode) {
    // A delayed call passes null when its row can no longer be found.
    if (!column) return;
    const int64_t y = of_balloon_y(score, target, rank);
    const plat::Vec2 end(0, static_cast<float>(y));
    // A fall first drops to the bottom at 200 within half a second and then climbs for one second
    // to the new height, so even a loss ends with an upward move unless the new score is 0.
    if (mode == 2) {
        g->play_sound(kFloat);
        column->stopAllActions();
        column->runAction(plat::Sequence::create(plat::MoveTo::create(0.5f, plat::Vec2(0, 200)),
                                                 plat::MoveTo::create(1.0f, end)));
    } else if (mode == 1) {
        // Ends a move still running, which would otherwise compete with the new one for the
        // column's position.
        column->stopAllActions();
        column->runAction(plat::MoveTo::create(1.0f, end));
        g->play_sound(y == 1200 ? "music/sound_race_balloon_out.mp3" : kFloat);
    } else {
        column->setPosition(end);
    }
}

// Second step of the opening, run only when a score changed: switches the labels and the leader's
// badge from the shown values to the current ones.
void DialogRaceContinuePass::of_delay_refresh_content() {
    const std::vector<UserInfo> list = race->list_user;
    for (size_t j = 0; j < list.size(); ++j) {
        plat::Node* row = PUI::of_find_by_name(this, numbered("node_user_info_%d", static_cast<int64_t>(j) + 1));
        if (!row) return;
        PUI::of_find_by_name_text_set_text(row, "label_pass_level", std::to_string(list[j].score));
        PUI::of_find_by_name_set_visible(row, "sp_continue_pass_rank", list[j].rank == 1);
    }
    // One second is the length of a rise in of_refresh_score, so a leader's balloon has arrived
    // before it is replaced by the box.
    dialog_kit::after(this, 1.0f, [this] { of_continue_pass_award(); });
}

// Swaps the balloon for the award box on rows with rank 1 and a score at the target, the same
// condition under which of_balloon_y gives 1200. While nobody has reached the target it changes
// nothing.
void DialogRaceContinuePass::of_continue_pass_award() {
    const std::vector<UserInfo> list = race->list_user;
    for (size_t j = 0; j < list.size(); ++j) {
        const UserInfo& e = list[j];
        if (e.rank != 1 || e.score < race->target) continue;
        const std::string name = numbered("node_user_info_%d", static_cast<int64_t>(j) + 1);
        plat::Node* row = PUI::of_find_by_name(this, name);
        if (!row) continue;
        PUI::of_find_by_name_set_visible(row, "node_continue_pass_balloon", false);
        PUI::of_find_by_name_set_visible(row, "sp_continue_pass_rank", false);
        if (plat::Node* bg = PUI::of_find_by_name_set_visible(row, "sp_continue_pass_award_bg", true)) {
            // Starts at a tenth of its size, overshoots to 1.2 and settles at 1.0, all within 0.3
            // seconds.
            bg->setScale(0.1f);
            bg->runAction(plat::Sequence::create(plat::ScaleTo::create(0.2f, 1.2f), plat::ScaleTo::create(0.1f, 1.0f)));
        }
        // Without an award entry the row keeps the award background but gets no box, no tick and
        // no tap handler.
        if (race->award_list.empty()) continue;
        const RaceAwardInfo award = race->award_list.front();
        auto* box = of_add_skeleton(PUI::of_find_by_name(row, "node_award_box_spine"), "spine/box/wood_box", kBalloon, 1);
        if (box) {
            box->setSkin(award.skin);
            box->setScale(0.25f);
            of_play_then_loop(box, "ui_racing_main_click", "ui_racing_main_idle");
        }
        if (e.is_self == 1) {
            if (box) {
                // The jump is relative, so the way from the box to the middle of the visible area
                // is needed, less 50 in height. In a 1920 by 1080 area with origin 0, a box at
                // (300, 400) gets the delta (660, 90).
                const plat::Vec2 at = box->convertToWorldSpace(plat::Vec2(0, 0));
                const plat::Vec2 origin = plat::Director::getInstance()->getVisibleOrigin();
                const plat::Size v = g->visible_size;
                const plat::Vec2 delta(v.width * 0.5f + origin.x - at.x, v.height * 0.5f + origin.y - 50 - at.y);
                plat::log(plat::LogLevel::Debug, "continue pass", "pos_delta.x:%2f,pos_delta.y:%2f", delta.x, delta.y);
                // The box rests for 1.25 seconds, then jumps and grows from 0.25 to 0.9 together,
                // and hides just as the gift dialog takes over.
                box->runAction(plat::Sequence::create(
                    plat::DelayTime::create(1.25f),
                    plat::Spawn::create(plat::JumpBy::create(0.2f, delta, 150, 1), plat::ScaleTo::create(0.2f, 0.9f)),
                    plat::Hide::create()));
            }
            // The player's own tick waits until the box is flying off; the rows of other players
            // have no flight and show it at once.
            dialog_kit::after(this, 1.4f, [this, name] {
                if (plat::Node* own = PUI::of_find_by_name(this, name))
                    PUI::of_find_by_name_set_visible(own, "sp_icon_right", true);
            });
        } else {
            PUI::of_find_by_name_set_visible(row, "sp_icon_right", true);
        }
        // The award is captured by value, so the tip shows what was drawn here even if
        // race->award_list changes later.
        dialog_kit::on_click(row, "button_continue_pass_award",
                             [this, award, name] { on_click_continue_award(award.award, name); });
    }
}

void DialogRaceContinuePass::of_create_finished_spine() {
    of_add_finish_word("node_pass_finished_spine", "spine/ui/ui_hot_balloon_main_finish_word", "spine_pass_finished");
    // The quit button is bound only if the layout has it, and it closes the dialog the same way as
    // the close button.
    if (PUI::of_find_by_name_set_visible(this, "button_quit", true))
        dialog_kit::on_click(this, "button_quit", [this] { on_close(); });
}

// The tap always gets its sound and animation, but a tip needs an award entry. The tip is the
// dialog's shared one, always opened with index 0, so a second tap closes it again.
void DialogRaceContinuePass::on_box_award() {
    g->play_sound(kBoxClick);
    if (plat::Node* holder = PUI::of_find_by_name(this, "node_pass_box_spine"))
        of_play_then_loop(dynamic_cast<plat::spine::SkeletonAnimation*>(holder->getChildByName("spine_continue_pass_box")),
                          "click", "idle");
    if (race->award_list.empty()) return;
    if (plat::Node* tip = PUI::of_find_by_name(this, "node_click_award_content"))
        tip->setPositionY(600);
    of_toggle_tip(race->award_list.front().award, 0, 0);
}

void DialogRaceContinuePass::on_pass_ballon_click(const std::string& row_name) {
    g->play_sound(kBoxClick);
    if (plat::Node* row = PUI::of_find_by_name(this, row_name))
        of_play_then_loop(dynamic_cast<plat::spine::SkeletonAnimation*>(PUI::of_find_by_name(row, kBalloon)), "click",
                          "idle");
}

// Works on a tip inside the row itself, apart from the shared tip of on_box_award. A tap on a
// visible tip hides it; otherwise the old content is removed and the tip is filled anew.
void DialogRaceContinuePass::on_click_continue_award(const std::string& award, const std::string& row_name) {
    g->play_sound(kBoxClick);
    plat::log(plat::LogLevel::Debug, "continue pass", "on_click_normal_award!!");
    plat::Node* row = award.empty() ? nullptr : PUI::of_find_by_name(this, row_name);
    plat::Node* tip = row ? PUI::of_find_by_name(row, "node_click_continue_award") : nullptr;
    if (!tip) return;
    if (tip->isVisible()) {
        tip->setVisible(false);
        return;
    }
    tip->removeAllChildren();
    tip->setVisible(true);
    g->of_create_award_help_info(tip, award, true, 1);
    // Drops the hide timer of an earlier opening, so each opening lasts its full 3 seconds unless
    // tapped away.
    tip->stopAllActions();
    tip->runAction(plat::Sequence::create(plat::DelayTime::create(3.0f), plat::Hide::create()));
}

// Redraws only what a name change can affect, the head and the name; the score and the balloon's
// position stay as they are.
void DialogRaceContinuePass::of_refresh_own(const UserInfo& e) {
    plat::Node* row = PUI::of_find_by_name(this, numbered("node_user_info_%d", own_row + 1));
    if (!row) return;
    of_draw_head(row, e);
    PUI::of_find_by_name_text_set_text(row, "label_user_name", e.user_name);
}
