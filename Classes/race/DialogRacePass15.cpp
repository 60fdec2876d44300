/*
 * Draws a race as cars on five lanes, using the opening, waiting and award steps of
 * DialogRaceRank. of_create_player_info places each car by the score last shown, then drives the
 * ones that gained and schedules award boxes, place badges and the result on fixed delays.
 * of_refresh_score does both the placing and the driving, and a car at the target passes on to
 * of_refresh_finish_car, which swaps the lane's award for a tick. Delayed steps and taps reach a
 * lane through its name, made from the index in race->list_user, so the order of that list must
 * hold while the dialog is open.
 */
#include "race/DialogRacePass15.h"

#include "common/DialogKit.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "manager/ReduzManager.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

const char kLaneLayout[] = "csb/csb_ui_1080/race/race_pass15_content.csb";
// The skeletons get these names when they are added, and skeleton_in finds them again by the same
// names.
const char kCar[] = "spine_pass15_car";
const char kBox[] = "spine_pass15_wood_box";
const char kBoxClick[] = "music/sound_race_balloon_box_click.mp3";
const char kRunning[] = "music/sound_race_car_running.mp3";
// Where finished cars stop, in place of the of_car_x result. With a target of 15, a score of 14
// stands at 1100, so the finish lies just past the last running position.
constexpr float kFinishX = 1110;

// Counts from the list index, not from the slot: index 0 is node_user_info_1 on whichever lane it
// is drawn.
std::string lane_name(int64_t j) {
    return "node_user_info_" + std::to_string(j + 1);
}

// Gives null for a missing node, a missing child or a child of another type, so callers can pass a
// failed lookup straight in.
plat::spine::SkeletonAnimation* skeleton_in(plat::Node* node, const char* name) {
    return node ? dynamic_cast<plat::spine::SkeletonAnimation*>(PUI::of_find_by_name(node, name)) : nullptr;
}

}  // namespace

DialogRacePass15* DialogRacePass15::make(plat::Node* parent, int z_order, DialogListener* listener) {
    return make_race_dialog<DialogRacePass15>(parent, z_order, listener);
}

DialogRacePass15* DialogRacePass15::create() { return make(nullptr, 0, nullptr); }

// The road is 900 units long and starts at 260. With target 15 each level is worth 60 units, so a
// score of 7 gives 260 + 6300 / 15 = 680. The zero check avoids a division by zero.
int64_t DialogRacePass15::of_car_x(int64_t score, int64_t target) {
    return 260 + (target != 0 ? score * 900 / target : 0);
}

void DialogRacePass15::of_init_ui() {
    // Lanes have slots from 1 up, so 0 matches none of them and the first tap on an award opens
    // the tip.
    open_tip_slot = 0;
    // of_open reads race for the room label, so it has to be set first.
    race = g->race_pass15;
    if (!of_open({"csb/csb_ui_1080/race/race_pass15.csb", "csb_dialog_main_pass15", "button_help_race_pass15",
                  "sp_pass_count_down", false, true}))
        return;
    if (auto* bg = of_add_skeleton(PUI::of_find_by_name(this, "node_pass15_bg_spine"), "spine/ui/ui_racing_main_bg",
                                   "spine_pass15_bg", 1))
        bg->setAnimation(1, "idle", true);
    // Left to the end because the first tick runs inside this call and may already draw the lanes.
    of_start_waiting();
}

// Called by the base's tick when the server has answered or failed. Lanes, cars and awards are
// built in one pass, while everything that moves is put on timers counted from this moment.
void DialogRacePass15::of_create_player_info() {
    race->of_auto_cal_user_score();
    plat::Node* holder = PUI::of_find_by_name(this, "node_user_info");
    const std::vector<UserInfo> list = race->list_user;
    // Places 1 to 3 index the award list as rank - 1, so boxes are used only when all three
    // entries exist.
    const bool boxes = race->award_list.size() >= 3;
    bool all_zero = true;
    bool moved = false;
    for (int64_t i = 1; i <= 5 && holder; ++i) {
        for (size_t k = 0; k < list.size(); ++k) {
            const UserInfo& e = list[k];
            if (e.slot != i) continue;
            const auto j = static_cast<int64_t>(k);
            plat::Node* lane = plat::LayoutLoader::createNode(kLaneLayout);
            if (!lane) {
                plat::logWarning("pass15: lane layout %s does not load", kLaneLayout);
                continue;
            }
            g->of_set_ui_by_country(lane);
            const std::string name = lane_name(j);
            // Slot 1 is the top lane at y = 675, and each further slot lies 150 lower, down to 75
            // for slot 5.
            lane->setPosition(0, static_cast<float>(825 - 150 * i));
            holder->addChild(lane, 1, name);
            of_draw_head(lane, e);
            PUI::of_find_by_name_text_set_text(lane, "label_user_name", e.user_name);
            dialog_kit::on_click(lane, "button_pass15_car_click", [this, name] { on_pass15_car_click(name); });
            if (auto* car = of_add_skeleton(PUI::of_find_by_name(lane, "node_pass15_car_spine"), "spine/ui/ui_racing_main_car",
                                            kCar, 1)) {
                car->setAnimation(1, "idle", true);
                car->setSkin(e.is_self == 1 ? "red" : "blue");
            }
            if (e.is_self == 1) {
                of_colour_own_name(lane, "label_user_name", plat::Color3B(134, 37, 13));
                PUI::of_find_by_name_set_visible(lane, "sp_pass_name_frame2", true);
                // Lets the base find the player's entry again when the name has been changed.
                own_row = j;
                of_bind_own_head(lane);
            }
            PUI::of_find_by_name_text_set_text(lane, "label_pass_level", std::to_string(e.score_shown));

            plat::Node* award_node = PUI::of_find_by_name(lane, "node_pass15_award");
            if (auto* box = of_add_skeleton(award_node ? PUI::of_find_by_name(award_node, "node_wood_box_spine") : nullptr,
                                            "spine/box/wood_box", kBox, 1)) {
                box->setScale(0.3f);
                // Stays hidden for half a second; of_paly_spine_active then shows the box with its
                // entering animation.
                box->setVisible(false);
                box->runAction(plat::Sequence::create(plat::DelayTime::create(0.5f),
                                                      plat::CallFunc::create([this, j] { of_paly_spine_active(j); })));
                box->setAnimation(1, "ui_racing_main_idle", true);
                if (boxes && e.rank >= 1 && e.rank <= 3)
                    box->setSkin(race->award_list[static_cast<size_t>(e.rank - 1)].skin);
            }
            if (boxes && e.rank >= 1 && e.rank <= 3) {
                if (award_node) award_node->setVisible(true);
                const int64_t rank = e.rank;
                // The badges pop up in the order of the places: at 1.0 seconds for the first, 1.1
                // for the second and 1.2 for the third.
                dialog_kit::after(this, 0.9f + 0.1f * static_cast<float>(rank), [this, j, rank] { of_show_rank_ui(j, rank); });
            }
            if (boxes) {
                const int64_t rank = e.rank, slot = e.slot;
                dialog_kit::on_click(lane, "button_pass_award", [this, rank, slot, j] { on_pass15_award(rank, slot, j); });
            }
            // Must come after the award node is made visible above: for a car already at the
            // target this call hides that node again and shows the tick. Mode 0 places the car
            // without driving.
            of_refresh_score(lane, e.score_shown, 0);
            // Any difference counts as moved and delays the label change, but only a gain drives
            // the car.
            if (e.score != e.score_shown) {
                moved = true;
                if (e.score > e.score_shown) {
                    const int64_t score = e.score;
                    dialog_kit::after(this, 0.8f, [this, name, score] {
                        of_refresh_score(PUI::of_find_by_name(this, name), score, 1);
                    });
                }
            }
            if (e.score >= 1) all_zero = false;
        }
    }
    // The level labels change at 0.8 seconds, when the cars start to drive.
    if (moved) {
        dialog_kit::after(this, 0.8f, [this] { of_delay_refresh_content(); });
    } else {
        g->play_sound(kRunning);
        // When nothing moved and nobody has a point yet, all cars play their entering animation,
        // as at the start of a race. Lanes that were not built give a null skeleton, which is
        // ignored.
        for (int64_t k = 0; all_zero && k < 5; ++k)
            of_play_then_loop(skeleton_in(PUI::of_find_by_name(this, lane_name(k)), kCar), "enter", "idle");
    }
    const int state = race->of_get_race_state();
    if (state == race_state_won || state == race_state_lost) {
        const bool won = state == race_state_won;
        PUI::of_find_by_name_text_set_text(
            this, "trans_language_car_racing_desc",
            g->of_get_string_by_language(won ? "trans_language_mission_succeed" : "trans_language_mission_failed"));
        // A car that reaches the target now starts at 0.8 seconds and gets its tick at 2.6, so the
        // award at 3.17 and the finish word at 3.0 both come after it. With no car to wait for, a
        // lost race shows the word at once.
        if (won) dialog_kit::after(this, 3.17f, [this] { of_auto_send_award(); });
        else if (moved) dialog_kit::after(this, 3.0f, [this] { of_create_finished_spine(); });
        else of_create_finished_spine();
    }
    // Called once the lanes have read score_shown, which they need as it was at the last opening.
    race->of_show_done();
    of_play_auto_hand_once("dialog_race_pass15_head_effect");
}

// A lane without its car skeleton is left alone. Any car at or past the target counts as finished
// whatever its place, and it goes to kFinishX instead of the position from of_car_x.
void DialogRacePass15::of_refresh_score(plat::Node* lane, int64_t score, int mode) {
    plat::Node* car_node = lane ? PUI::of_find_by_name(lane, "node_pass15_car") : nullptr;
    plat::spine::SkeletonAnimation* car = skeleton_in(car_node, kCar);
    if (!car) return;
    const bool finished = score >= race->target;
    const float x = static_cast<float>(of_car_x(score, race->target));
    if (mode == 1) {
        car_node->stopAllActions();
        if (!finished) {
            car_node->runAction(plat::MoveTo::create(1.0f, plat::Vec2(x, 0)));
            g->play_sound(kRunning);
            return;
        }
        // Timeline of a finishing car: it reaches the finish after 0.5 seconds, jumps at 1.5 and
        // gets its tick at 1.8.
        g->play_sound("music/sound_race_car_running2.mp3");
        // The name is copied for the two timers, which look the lane up again instead of holding
        // its pointer.
        const std::string name = lane->getName();
        dialog_kit::after(this, 1.5f, [this, name] { set_spine_car(name); });
        car_node->runAction(plat::MoveTo::create(0.5f, plat::Vec2(kFinishX, 0)));
        PUI::of_find_by_name_set_visible(car_node, "sp_pass_tanking_frame", false);
        dialog_kit::after(this, 1.8f, [this, name] { of_refresh_finish_car(PUI::of_find_by_name(this, name)); });
        return;
    }
    if (!finished) {
        car_node->setPosition(x, 0);
        return;
    }
    // A car that had finished by the last opening skips the drive and the jump and goes straight
    // into the loop that follows the jump.
    car->setAnimation(1, "jump_idle", true);
    car_node->setPosition(kFinishX, 0);
    PUI::of_find_by_name_set_visible(car_node, "sp_pass_tanking_frame", false);
    of_refresh_finish_car(lane);
}

void DialogRacePass15::set_spine_car(const std::string& name) {
    of_play_then_loop(skeleton_in(PUI::of_find_by_name(this, name), kCar), "jump", "jump_idle");
}

// Hiding the award node also hides the box inside it, so the later of_paly_spine_active cannot
// bring the box back into view on a finished lane.
void DialogRacePass15::of_refresh_finish_car(plat::Node* lane) {
    if (!lane) return;
    PUI::of_find_by_name_set_visible(lane, "node_pass15_award", false);
    PUI::of_find_by_name_set_visible(lane, "sp_icon_right", true);
}

// Takes a fresh copy of the list, and the labels go from the shown score to the current one.
void DialogRacePass15::of_delay_refresh_content() {
    const std::vector<UserInfo> list = race->list_user;
    for (size_t j = 0; j < list.size(); ++j) {
        plat::Node* lane = PUI::of_find_by_name(this, lane_name(static_cast<int64_t>(j)));
        if (!lane) return;
        PUI::of_find_by_name_text_set_text(lane, "label_pass_level", std::to_string(list[j].score));
    }
}

void DialogRacePass15::of_paly_spine_active(int64_t j) {
    plat::spine::SkeletonAnimation* box = skeleton_in(PUI::of_find_by_name(this, lane_name(j)), kBox);
    if (!box) return;
    box->setVisible(true);
    of_play_then_loop(box, "act_enter", "ui_racing_main_idle");
}

void DialogRacePass15::of_show_rank_ui(int64_t j, int64_t rank) {
    if (rank < 1 || rank > 3) return;
    plat::Node* lane = PUI::of_find_by_name(this, lane_name(j));
    plat::Node* badge = lane ? PUI::of_find_by_name_set_visible(lane, numbered("week_rank_ranking_%d", rank), true)
                             : nullptr;
    if (badge)
        badge->runAction(plat::Sequence::create(plat::ScaleTo::create(0.2f, 1.5f), plat::ScaleTo::create(0.1f, 1.0f)));
}

void DialogRacePass15::on_pass15_award(int64_t rank, int64_t slot, int64_t j) {
    g->play_sound(kBoxClick);
    plat::Node* tip = PUI::of_find_by_name(this, "node_click_award_content");
    // A lane below the third place has no award row to show.
    if (!tip || rank < 1 || rank > 3 || rank > static_cast<int64_t>(race->award_list.size())) return;
    // A second tap on the same lane closes the tip; a tap on another lane moves the open tip there
    // and refills it.
    if (tip->isVisible() && slot == open_tip_slot) {
        tip->setVisible(false);
        return;
    }
    open_tip_slot = slot;
    tip->removeAllChildren();
    tip->setVisible(true);
    // Follows the lanes down at 150 per slot: 750 for slot 1, 300 for slot 4, and 150 for the
    // fifth.
    const float y = slot >= 1 && slot <= 4 ? static_cast<float>(900 - 150 * slot) : 150.0f;
    tip->setPosition(1540, y);
    g->of_create_award_help_info(tip, race->award_list[static_cast<size_t>(rank - 1)].award, true);
    // Cancels the hide still pending from an earlier lane, which would cut the new tip short.
    tip->stopAllActions();
    tip->runAction(plat::Sequence::create(plat::DelayTime::create(3.0f), plat::Hide::create()));
    of_play_then_loop(skeleton_in(PUI::of_find_by_name(this, lane_name(j)), kBox), "ui_racing_main_click",
                      "ui_racing_main_idle");
}

void DialogRacePass15::on_pass15_car_click(const std::string& name) {
    g->play_sound(kBoxClick);
    of_play_then_loop(skeleton_in(PUI::of_find_by_name(this, name), kCar), "click", "idle");
}

// Reached for a won race through of_after_award once the award is granted, and for a lost one from
// the timers in of_create_player_info.
void DialogRacePass15::of_create_finished_spine() {
    of_add_finish_word("node_pass15_finished_spine", "spine/ui/ui_racing_main_finish_word", "spine_pass15_finished");
}

// Called by the base after a name change; the car, the level and the award on the lane are not
// touched.
void DialogRacePass15::of_refresh_own(const UserInfo& e) {
    plat::Node* lane = PUI::of_find_by_name(this, lane_name(own_row));
    if (!lane) return;
    of_draw_head(lane, e);
    PUI::of_find_by_name_text_set_text(lane, "label_user_name", e.user_name);
}
