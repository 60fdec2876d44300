// The role of the top bar: the baby's skeleton at "node_role_position" and
// its reactions to the level, throttled, ending in an act that says how the
// level stands.
#include "baby/BabyPub.h"
#include "baby/PanelBabyTaskCollect.h"
#include "board/ReduzScreen.h"
#include "boardview/PanelGame.h"
#include "common/PUI.h"
#include "game/LayerGame.h"
#include "game/PanelUp.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

// A level without a target counts as an ordinary one, so the role still reacts there; only target
// type 2 silences it.
bool is_little_story() { return g->target && g->target->level_target_type == 2; }

// Plays the first act once, queues the others once each and the last looping.
void play_acts(plat::spine::SkeletonAnimation* role, const std::vector<std::string>& acts) {
    // The role stays null until of_init_role_spine has succeeded, and acts[0] needs a list that
    // isn't empty.
    if (!role || acts.empty()) return;
    // A single act is also the last one, so it loops at once. With {"nervous1", "fail"} the first
    // plays once and "fail" then loops until another call replaces it.
    role->setAnimation(0, acts[0], acts.size() == 1);
    for (size_t i = 1; i < acts.size(); ++i) role->addAnimation(0, acts[i], i + 1 == acts.size());
}

}  // namespace

// May be called again: the old skeleton is removed and the pointer cleared first, so each early
// return leaves null, which play_acts accepts.
void PanelUp::of_init_role_spine() {
    if (role_spine) role_spine->removeFromParent();
    role_spine = nullptr;
    plat::Node* spot = PUI::of_find_by_name(layer_game, "node_role_position");
    if (!spot || !g->baby_skeleton) return;
    role_spine = plat::spine::SkeletonAnimation::createWithData(g->baby_skeleton);
    if (!role_spine) return;
    BabyPub* baby = BabyPub::getInstance();
    baby->of_dressup_current_clothes(role_spine);
    if (PanelBabyTaskCollect* bubble = baby->of_create_baby_task_collect(role_spine)) {
        // of_play_role_spine finds the bubble again by this name, so both places must change
        // together.
        bubble->setName("task_spine_node_gaming_main");
        bubble->of_reset_time_count(0);
        if (is_little_story() || g->level_kind != "baby") bubble->of_stop_refresh_spine_act();
    }
    role_spine->setPosition(0, 0);
    role_spine->setAnimation(0, "idle_normal", true);
    spot->addChild(role_spine, 100);
}

// Appends to the caller's acts, so the last act added here is the one that loops. A passed goal
// wins over running low. The total checks keep a level without a move or time limit from looking
// nervous: 4 of 20 moves left ends in "nervous2", 5 in "idle_normal".
void PanelUp::of_play_role_spine_add_state_action(std::vector<std::string>& acts) {
    if (g->target && g->target->is_passed()) {
        acts.insert(acts.end(), {"happy2", "happyC"});
    } else if ((g->moves_total >= 1 && g->moves_left <= 4) || (g->time_total >= 1 && g->time_left <= 10)) {
        acts.insert(acts.end(), {"nervous1", "nervous2"});
    } else {
        acts.insert(acts.end(), {"idle_look", "idle_stay", "idle_normal"});
    }
}

void PanelUp::of_play_role_spine(std::vector<std::string> acts) {
    if (is_little_story()) return;
    const double now = PanelGame::of_now();
    const bool tutorial = g->board && g->board->has_help_region;
    if (now - last_role_time < (tutorial ? 5.0 : 2.0)) return;
    last_role_time = now;
    const PanelGame* view = layer_game ? layer_game->board_view : nullptr;
    if (is_succ_played || (view && view->is_succ)) return;
    of_play_role_spine_add_state_action(acts);
    play_acts(role_spine, acts);
    if (auto* bubble = dynamic_cast<PanelBabyTaskCollect*>(PUI::of_find_by_name(layer_game, "task_spine_node_gaming_main")))
        bubble->of_reset_time_count(0);
}

void PanelUp::of_play_role_spine_collect() { of_play_role_spine({"idle_look"}); }
void PanelUp::of_play_role_spine_combo() { of_play_role_spine({"happy2"}); }
void PanelUp::of_play_role_spine_help() { of_play_role_spine({"idle_stay"}); }
void PanelUp::of_play_role_spine_tool() { of_play_role_spine({"happy1"}); }
void PanelUp::of_play_role_spine_magic() { of_play_role_spine({"happyC"}); }
void PanelUp::of_play_role_spine_xingfen() { of_play_role_spine({"happy1"}); }

// Goes straight to play_acts, past the throttle and the state acts, so a lost level shows at once
// and stays in "fail".
void PanelUp::of_play_role_spine_fail() {
    if (is_little_story()) return;
    play_acts(role_spine, {"nervous1", "fail"});
}

// The flag makes a second call do nothing and also shuts out later reactions in
// of_play_role_spine, so the closing "happy1" keeps looping.
void PanelUp::of_play_role_spine_succ() {
    if (is_little_story() || is_succ_played) return;
    is_succ_played = true;
    play_acts(role_spine, {"happyC", "happy1", "happy2", "happyC", "happy1"});
}
