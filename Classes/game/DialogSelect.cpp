/*
 * Builds the level-start dialog from the shared managers' state and turns a press on play into a
 * lives check, the booster bookkeeping and select_play for the listener. Init can first branch
 * into the explanation panel, whose closing either plays at once or runs init again on the same
 * node for the full dialog. The video button waits for its video and then joins the ordinary
 * on_play. Boosters hold pointers to this dialog's button nodes, so these are taken back when it
 * is destroyed.
 */
#include "game/DialogSelect.h"

#include <cstdlib>

#include "boardview/SpriteReduz.h"
#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "common/SceneRouter.h"
#include "engine/ActionTimeline.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "event/ReduzBigSpin.h"
#include "event/ReduzTreasure.h"
#include "game/DialogBuyLife.h"
#include "game/LayerGame.h"
#include "game/PanelUp.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"
#include "manager/ReduzTarget.h"
#include "race/UserRaceInfo.h"
#include "skeleton/SkeletonAnimation.h"
#include "story/StoryManager.h"
#include "track/ReduzZarvoTrack.h"

namespace {

const char kLayout[] = "csb/csb_ui_1080/dialog_selectmagic.csb";
const char kLessMoneyLayout[] = "csb/csb_ui_1080/dialog_selectmagic_less_money.csb";
const char kLessMoneyName[] = "csbnode_dialog_selectmagic_less_money";
const char kVideoPlacement[] = "n_video_select";
const char* const kBoosters[] = {"beforebombbomb", "beforesame", "beforelineline"};
const char* const kBearActs[] = {"act_jump",    "act_start", "act_end",   "act_happy",
                                 "act_nervous", "act_think", "act_cheers"};

// Target type 2 marks a little-story level; without a target the answer is false.
bool is_little_story() { return g->target && g->target->level_target_type == 2; }

// Gives null when the parent, the data or the skeleton is missing, and callers then skip the
// animation.
plat::spine::SkeletonAnimation* add_skeleton(plat::Node* parent, plat::spine::SkeletonData* data, const plat::Vec2& at,
                                             float scale) {
    if (!parent || !data) return nullptr;
    auto* skeleton = plat::spine::SkeletonAnimation::createWithData(data);
    if (!skeleton) return nullptr;
    skeleton->setPosition(at);
    skeleton->setScale(scale);
    parent->addChild(skeleton, 0);
    return skeleton;
}

// One goal in its slot of the goal strip.
void draw_goal(plat::Node* slot, const ReduzTargetOne& goal) {
    // The demo node is a template that lends its scale to the icon. Without it no icon is drawn,
    // but the count below still is.
    const plat::Node* demo = PUI::of_find_by_name(PUI::of_find_by_name(slot, "node_symbol"), "sp_target_single_demo");
    const std::string& picture = goal.icon;
    if (demo) {
        if (plat::Sprite* icon = PanelUp::of_make_goal_icon(slot, picture, PanelUp::is_boxed_goal(picture))) {
            icon->setScale(demo->getScaleX(), demo->getScaleY());
            // Small goals take 88% of the demo's horizontal scale on both axes: a demo at 0.5
            // gives 0.44.
            if (PanelUp::is_small_goal(picture)) icon->setScale(demo->getScaleX() * 0.88f);
            if (picture == "f12.png" || picture == "f13.png") {
                PUI::of_create_movie_by_csb_repeatforever(
                    icon, picture == "f12.png" ? "csb/csb_symbol/symbol_f12.csb" : "csb/csb_symbol/symbol_f13.csb", 64,
                    64, 9, 1);
            } else if (picture == "target_bear.png") {
                if (auto* bear = add_skeleton(icon, g->role_skeleton, plat::Vec2(64, 82), 0.3f)) {
                    // The 7 is the length of kBearActs and has to change with it. The random act
                    // plays once, then "act_shu" loops.
                    bear->setAnimation(0, kBearActs[std::rand() % 7], false);
                    bear->addAnimation(0, "act_shu", true);
                }
            } else if (picture == "stone_oil.png") {
                if (auto* duck = add_skeleton(icon, g->stone_oil_duck_skeleton, plat::Vec2(64, 0), 0.5f)) {
                    duck->setName("select_spine_stone_oil_duck");
                    // Queued on one track: idle once, kiss once, then idle in a loop.
                    duck->setAnimation(0, "act_idle", false);
                    duck->addAnimation(0, "act_kiss", false);
                    duck->addAnimation(0, "act_idle", true);
                }
            }
        }
    }
    // The goal points at its number instead of holding it; a null pointer is shown as 0.
    PanelUp::of_show_goal_count(slot, goal.target ? *goal.target : 0);
}

}  // namespace

DialogSelect* DialogSelect::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_dialog<DialogSelect>(parent_layer, z_order, listener);
}

DialogSelect::~DialogSelect() {
    // The boosters' buttons were this dialog's nodes.
    if (!g->magic) return;
    for (const char* name : kBoosters) {
        ReduzMagicOneCsb& item = g->magic->of_get_magic(name);
        // Climbs from the button towards the scene's root. Only a button found under this dialog
        // is forgotten; one that has since been pointed at another dialog's node stays. This works
        // because the destructor's body runs before the base class releases its own members.
        for (plat::Node* n = item.button_node; n; n = n->getParent())
            if (n == this) {
                item.button_node = nullptr;
                break;
            }
    }
}

void DialogSelect::of_init_ui() {
    g->of_stop_race_result_show();
    if (UserRaceInfo* river = g->race_through_ice_river; river && river->just_failed) {
        // Cleared before the screen opens, so the second run of init after the explanation panel
        // doesn't open it again.
        river->just_failed = false;
        g->dialog_argument = "fail";
        SceneRouter::open_screen("DialogRaceThroughIceRiver", this, 1999, nullptr);
    }
    if (g->dialog_argument == "need_show_less_money_help") {
        // Cleared at once, so that the run of init started when the panel closes goes on to the
        // full dialog.
        g->dialog_argument.clear();
        // Model "001" skips the explanation up to level 2 and gets the full dialog straight away.
        if (!(g->model == "001" && g->level_number <= 2)) {
            of_init_ui_less_money();
            return;
        }
    }

    g->select_mark = true;
    if (is_little_story()) g->play_music(g->of_get_match3_music());
    // On a second run the explanation panel is still a child of this dialog and would stay over
    // the new layout.
    if (plat::Node* panel = PUI::of_find_by_name(this, kLessMoneyName)) panel->removeFromParent();
    g->dialog_argument.clear();
    booster_hint_shown = false;

    setName("dialog_select_magic_doing");
    if (of_init_layout(kLayout, 80, 100)) root->setName("csbnode_dialog_selectmagic_current");

    // The pulse between opacity 100 and 255 is set going while the panel is hidden;
    // of_play_auto_selected_hand later just makes it visible.
    if (plat::Node* important = PUI::of_find_by_name_set_visible(this, "panel_important_show", false))
        important->runAction(plat::RepeatForever::create(
            plat::Sequence::create(plat::FadeTo::create(0.5f, 100), plat::FadeTo::create(0.5f, 255))));
    // Grade 2 shows the hard pair, grade 3 the super hard pair, and other values neither.
    const int64_t grade = g->level_hardness;
    for (const char* name : {"sp_level_info_hard", "sp_level_info_frame_hard"})
        PUI::of_find_by_name_set_visible(this, name, grade == 2);
    for (const char* name : {"sp_level_info_super_hard", "sp_level_info_frame_super_hard"})
        PUI::of_find_by_name_set_visible(this, name, grade == 3);

    dialog_kit::on_click(this, "button_close", [this] { on_close(); });
    // Hidden up to level 9; level 10 is the first to show it.
    PUI::of_find_by_name_set_visible(this, "button_close", g->level_number > 9);
    of_add_key_listener("button_close", [this](plat::ui::Button*) { on_close(); });
    for (const char* name : {"button_play", "button_play_two", "button_retry"})
        dialog_kit::on_click(this, name, [this] { on_play(); });
    dialog_kit::on_click(this, "button_play_video", [this] { on_play_video(); });
    PUI::of_find_by_name_set_visible(this, "button_play", true);
    PUI::of_find_by_name_set_visible(this, "button_retry", false);
    PUI::of_find_by_name_textbmfont_set_text(this, "label_level", PF::tostring(g->level_number));

    // Has to come before the hint below, which uses the button nodes and the selectable state set
    // up here.
    of_init_magic();
    of_init_targets();
    // The home bar comes over frames of its own.
    SceneRouter::build_in_steps(this, dialog_kit::coin_bar_in_steps(this, 990, this));
    if (!is_little_story()) of_show_magic_hint();

    // Asked once and kept, so exactly one of the two button arrangements is made visible.
    const bool video = g->of_video_can_play(kVideoPlacement);
    if (video) g->of_track_function("n_video_select_button");
    PUI::of_find_by_name_set_visible(this, "node_button_two_pos", video);
    PUI::of_find_by_name_set_visible(this, "node_button_one_pos", !video);
    // Delayed so that an event's dialog opens after this init has finished.
    dialog_kit::after(this, 0.1f, [this] { of_treasure_start_show(); });
    of_init_ui_active_icons();

    PUI::of_find_by_name_set_visible(this, "node_target_info_little_story", false);
    if (is_little_story()) {
        // The story's name completes both a file name and a text key: "abc" leads to
        // "little_story/context_abc.png" and "trans_language_story_aim_abc".
        const std::string context = g->target->story_name;
        PUI::of_find_by_name_set_visible(this, "node_target_info_normal", false);
        PUI::of_find_by_name_set_visible(this, "node_target_info_little_story", true);
        const std::string picture = "little_story/context_" + context + ".png";
        if (plat::FileUtils::getInstance()->isFileExist(picture))
            PUI::of_create_sprite_by_position(PUI::of_find_by_name(this, "node_little_story_context_panel"), 0, 0,
                                              picture, 1);
        const std::string aim = g->of_get_string_by_language("trans_language_story_aim_" + context);
        // An empty translation leaves the text that is in the layout.
        if (!aim.empty()) PUI::of_find_by_name_text_set_text(this, "text_little_story_aim_info", aim);
    }

    PUI::of_find_by_name_set_visible(this, "node_test_input_level", false);
    // Both flags are needed before the level keypad is shown and wired.
    if (g->tester_mode && g->developer_tools) {
        PUI::of_find_by_name_set_visible(this, "node_test_input_level", true);
        for (int key = 0; key <= 12; ++key)
            dialog_kit::on_click(this, "button_num" + PF::tostring(key), [this, key] { on_test_button(key); });
        if (plat::ui::Button* display = dialog_kit::find_button(this, "button_num12"))
            display->setTitleText(PF::tostring(g->level_number));
    }
}

void DialogSelect::of_init_ui_less_money() {
    const std::string hint = g->less_money_hint;
    // The hint is used up by this showing: the shared value goes back to its default, and the copy
    // above decides what this panel shows.
    g->less_money_hint = "sp_loading_help0";
    plat::Node* panel = PUI::of_create_dialog(this, kLessMoneyLayout, 0, g->dialog_scale, 80);
    if (!panel) {
        // Without its panel the explanation is skipped.
        on_less_money_close();
        return;
    }
    g->of_set_ui_by_country(panel);
    panel->setName(kLessMoneyName);
    dialog_kit::on_click(panel, "button_continue_less_money", [this] { on_less_money_close(); });
    dialog_kit::on_click(panel, "button_close_less_money", [this] { on_less_money_close(); });
    PUI::of_find_by_name_set_visible(panel, "button_close_less_money", false);
    of_add_key_listener("button_continue_less_money", [this](plat::ui::Button*) { on_less_money_close(); });
    // The hint is spelled "node_money2" but the nodes "node_money_2" and "node_money_3"; the
    // strings are not interchangeable. Other hints leave the layout as it is.
    if (hint == "node_money2") {
        PUI::of_find_by_name_set_visible(panel, "node_money_3", false);
        PUI::of_find_by_name_set_visible(panel, "node_money_2", true);
    }
}

void DialogSelect::on_less_money_close() {
    if (plat::Node* panel = PUI::of_find_by_name(this, kLessMoneyName)) {
        // The panel takes no second press while it closes.
        PUI::of_set_buttons_disabled(panel);
        if (plat::ActionTimeline* timeline = plat::LayoutLoader::createTimeline(kLessMoneyLayout)) {
            panel->runAction(timeline);
            timeline->gotoFrameAndPlay(100, false);
        }
    }
    // Worked out now and carried into the delayed call. Model "001" at level 5 with 3 lives starts
    // directly; level 10, no lives left or a little story leads to the full dialog.
    const bool direct =
        g->level_number <= 9 && g->model == "001" && g->magic && g->magic->life > 0 && !is_little_story();
    // The wait gives the closing animation time to run before on_play hides the panel or init
    // removes it.
    dialog_kit::after(this, 0.3f, [this, direct] {
        if (direct) on_play();
        else of_init_ui();
    });
}

void DialogSelect::of_init_targets() {
    PUI::of_find_by_name_set_visible(this, "sp_target_level_type_coin", false);
    // Target type 1 shows the coin sign in place of a goal list, so the slots are not filled.
    if (g->target && g->target->level_target_type == 1) {
        PUI::of_find_by_name_set_visible(this, "sp_target_level_type_coin", true);
        PUI::of_find_by_name_set_visible(this, "node_target", false);
        return;
    }
    // Without a target this is an empty list. The reference keeps the resulting temporary alive to
    // the end of the method; the goals themselves are not copied, only their pointers.
    const std::vector<ReduzTargetOne*>& goals = g->target ? g->target->target_list : std::vector<ReduzTargetOne*>();
    const int n = static_cast<int>(goals.size());
    plat::Node* group = PanelUp::of_show_target_group(this, n);
    // Goal i goes into slot i, so the list's order is the order on screen.
    for (int i = 0; i < n; ++i) draw_goal(PanelUp::of_target_slot(group, i), *goals[static_cast<size_t>(i)]);
}

// Also reached without a press: after the explanation panel, after a video and from the tester's
// keypad. The lives check therefore sits here and not in the button's handler.
void DialogSelect::on_play() {
    PUI::of_find_by_name_set_visible(this, kLessMoneyName, false);
    ReduzMagic* magic = g->magic;
    if (!magic) return;
    // Brings the life count up to date before it is tested below.
    magic->of_cal_life();
    // Free-life time lets the player in even with 0 lives; otherwise at least 1 is needed.
    if (!magic->is_life_free_time() && magic->life < 1) {
        DialogBuyLife::make(this, 999, nullptr);
        return;
    }
    // The two event times are adjusted once per selected booster, so two selected boosters make
    // two calls for each.
    for (const char* name : kBoosters) {
        if (!magic->of_get_magic(name).is_selected) continue;
        g->of_adjust_event_time("front_tool");
        g->of_adjust_event_time("all_tool");
    }
    for (const char* name : kBoosters) {
        // The call stands before the tracker test because it changes the booster's state and must
        // run without a tracker too.
        if (magic->of_get_magic(name).of_set_select_doing_by_unlimited() && g->tracker)
            g->tracker->of_track_magic_use(std::string(name) + "_unlimtied");
    }
    g->of_stop_race_result_show();
    if (!listener) return;
    // The listener may close the sender during this call, so what follows uses the manager and no
    // member of this dialog.
    listener->doDialogAction(this, select_play);
    g->play_click();
}

void DialogSelect::on_close() {
    // A little story started its own music at init; the room's music comes back only when the long
    // map is in the running scene.
    if (is_little_story() && dialog_kit::in_running_scene("layer_long_map_current"))
        g->play_music(StoryManager::getInstance()->of_get_room_music());
    g->of_stop_race_result_show();
    if (listener) listener->doDialogAction(this, select_close);
    g->of_track_function("dialog_select_on_close");
    g->play_click();
}

void DialogSelect::on_play_video() {
    ReduzMagic* magic = g->magic;
    // A second press while a video plays is ignored.
    if (!magic || magic->video_state == video_state_playing) return;
    magic->of_cal_life();
    // Checked before the video, so nobody watches one and is then turned away for lack of lives.
    // on_play checks again afterwards.
    if (!magic->is_life_free_time() && magic->life < 1) {
        DialogBuyLife::make(this, 999, nullptr);
        return;
    }
    // Asked again because the answer from init may be out of date by the time of the press.
    if (!g->of_video_can_play(kVideoPlacement)) return;
    g->of_video_play(kVideoPlacement);
    on_play_video_waiting();
}

void DialogSelect::on_play_video_waiting() {
    dialog_kit::wait_for_video(this, [this] {
        // Set before on_play, which calls the listener at once; set later, the gift would come
        // after select_play.
        g->start_gift = "start_gift_one";
        on_play();
    });
}

void DialogSelect::of_treasure_start_show() {
    ReduzTreasure* treasure = g->treasure;
    // The treasure goes first: while it needs a start the big spin isn't considered, even if the
    // treasure then turns out not to be running.
    if (treasure && treasure->of_need_start()) {
        treasure->of_start_treasure();
        if (treasure->of_is_doing())
            SceneRouter::open_screen("DialogTreasureMain", this, 5000, nullptr);
    } else if (g->big_spin && g->big_spin->of_need_start_bigspin()) {
        g->big_spin->of_start_bigspin();
        of_bigspin_show();
    }
}

DialogPub* DialogSelect::of_bigspin_show() { return SceneRouter::open_screen("DialogBigSpinStart", this, 999, this); }

// Keys 0 to 9 append a digit, 10 drops the last one, 11 enters the level and 12, the display
// itself, goes back to the current level. The typed number is kept in the display's title: 12 and
// key 5 give 125, and key 10 makes it 12 again.
void DialogSelect::on_test_button(int key) {
    plat::ui::Button* display = dialog_kit::find_button(this, "button_num12");
    if (!display) return;
    int64_t number = std::strtoll(display->getTitleText().c_str(), nullptr, 10);
    if (key >= 0 && key <= 9) {
        // From 100000 on further digits are ignored, which caps the number at six digits.
        if (number < 100000) number = number * 10 + key;
    } else if (key == 10) {
        number /= 10;
    } else if (key == 12) {
        number = g->level_number;
    } else if (key == 11) {
        const int64_t levels = g->stage ? static_cast<int64_t>(g->stage->points.size()) : 0;
        // A level that cannot be prepared is not entered.
        if (number > 0 && number - 1 < levels && g->of_start(number - 1) == 1) {
            // Over a running level that level is closed, with the argument left for what opens
            // next; elsewhere the normal play path is taken.
            if (auto* level = dynamic_cast<LayerGame*>(dialog_kit::in_running_scene("layer_game_current"))) {
                g->dialog_argument = "LayerStageMap_open_LayerGame";
                level->do_close(true);
            } else {
                on_play();
            }
        }
    }
    display->setTitleText(PF::tostring(number));
}

void DialogSelect::doDialogAction(DialogPub* sender, DialogAction code) {
    // A null sender, as with booster_bought, leaves the open dialog alone, but the booster counts
    // are still refreshed.
    if (sender) sender->of_close_dialog();
    of_refresh_magic();
    // Reached when the hint hasn't been given yet; of_show_magic_hint decides again whether one is
    // due.
    if (!booster_hint_shown) of_show_magic_hint();
    if (code == big_spin_play_closed && g->big_spin) {
        if (plat::Node* icon = PUI::of_find_by_name(this, "node_icon_bigspin"))
            g->big_spin->of_refresh_icon_ui(icon, true);
    }
}
