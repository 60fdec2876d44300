// The result panel: construction, the common set-up, the success chain with
// its awards, the success panel with its buttons and follow-ups, the
// closing, and the answers of the dialogs it opens.
#include "common/AwardSaves.h"
#include "game/PanelFinish.h"

#include "album/ReduzPhotoCollect.h"
#include "baby/BabyPub.h"
#include "baby/BabyTask.h"
#include "baby/DialogBabyTask.h"
#include "baby/PanelBabyTaskCollect.h"
#include "baby/PanelBabyTaskIcons.h"
#include "boardview/PanelGame.h"
#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PFJava.h"
#include "common/PUI.h"
#include "common/SceneRouter.h"
#include "dialog/DialogBuyCoin1.h"
#include "dialog/DialogGiftShow.h"
#include "engine/ActionTimeline.h"
#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "event/GoldenTicketManager.h"
#include "event/ReduzBigSpin.h"
#include "event/ReduzBuildingLittle.h"
#include "event/ReduzCompetition.h"
#include "event/ReduzTreasure.h"
#include "game/LayerGame.h"
#include "game/PanelDown.h"
#include "game/PanelUp.h"
#include "manager/ReduzAchievement.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"
#include "manager/ReduzTask.h"
#include "race/UserRaceInfo.h"
#include "settings/DialogRate.h"
#include "skeleton/SkeletonAnimation.h"
#include "story/StoryManager.h"
#include "track/ReduzZarvoTrack.h"

using plat::Vec2;

namespace {

const char kSuccLayout[] = "csb/csb_ui_1080/dialog_succ.csb";
const char kBabyStrip[] = "csbnode_panel_baby_task_icons";
// Set once the player opens the story tasks from this panel, after which the pointing hand is no
// longer shown.
const char kStoryTaskClicked[] = "pub_key_button_story_task_clicked";

// Many of the level-number rules below hold for this model alone.
bool main_pack() { return g->model == "001"; }
bool little_story() { return g->target && g->target->level_target_type == 2; }

// Multiplier for race points and golden tickets: hardness 3 gives 5, hardness 2 gives 3, anything
// else 1.
int64_t grade_factor() { return g->level_hardness == 3 ? 5 : g->level_hardness == 2 ? 3 : 1; }

// A race that is not there counts as 0 points, so callers need no null test of their own.
int64_t race_points(UserRaceInfo* race, int64_t points) { return race ? race->of_succ_add_score(points) : 0; }

void set_opacity(plat::Node* root, const char* name, uint8_t opacity) {
    if (plat::Node* node = PUI::of_find_by_name(root, name)) node->setOpacity(opacity);
}

// The point of the visible area in the node's parent's space.
Vec2 parent_point(plat::Node* node, const Vec2& world) {
    // Without a parent there is no space to convert to, and the point comes back unchanged.
    return node && node->getParent() ? node->getParent()->convertToNodeSpace(world) : world;
}

}  // namespace

// Fixes the result first, since the sound, the tracking and the later set-up all depend on
// is_success. A playable video leads to the video box, otherwise the result is set up directly.
PanelFinish::PanelFinish(LayerGame* layer) : layer_game(layer) {
    is_success = g->target && g->target->is_passed();
    if (!layer_game) return;
    if (little_story()) plat::AudioEngine::getInstance()->stopBackgroundMusic(false);
    PUI::of_find_by_name_set_visible(layer_game, "button_tap_continue", false);
    // Asked before of_interval_play, so that call cannot change which of the two set-ups is
    // chosen.
    const bool video = g->of_video_can_play("n_video_finish_ad_play");
    if (is_success && g->tracker) g->tracker->of_track_succ_begin();
    g->of_interval_play(is_success ? "succ" : "fail");
    if (video) of_init_ui_show_gaming_video_box();
    else of_init_ui();
    // The baby strip stays half transparent until of_init_succ_panel sets it back to 255.
    set_opacity(layer_game, kBabyStrip, 128);
}

PanelFinish::~PanelFinish() = default;

// Lets a step of the chain pause on a dialog. True means the dialog is open and the caller must
// return; doDialogAction picks the chain up again by the tag. False means the caller carries on at
// once, so a dialog that cannot open does not block the result.
bool PanelFinish::of_wait_for(DialogPub* dialog, const std::string& tag) {
    if (!dialog) {
        // Nothing to wait for: what it was handed is not left for another screen.
        g->dialog_argument.clear();
        return false;
    }
    pending_step = tag;
    return true;
}

void PanelFinish::of_init_ui() {
    // Set-up may run once only, because the streaks and the daily counts below are raised on each
    // pass.
    if (ui_done || !layer_game) return;
    ui_done = true;
    if (layer_game->board_view) PUI::of_node_set_visible(layer_game->board_view->node_board, false);
    if (layer_game->top_bar) PUI::of_node_set_visible(layer_game->top_bar->node_ui, false);
    if (layer_game->bottom_bar) PUI::of_node_set_visible(layer_game->bottom_bar->ui_node, false);
    PUI::of_find_by_name_set_visible(layer_game, "node_role", false);

    if (is_success) {
        // This can return early with a dialog open and finish the awards much later. The streak
        // and daily counts below do not wait for it.
        of_succ_award_do();
        if (g->tracker) g->tracker->of_track_succ();
        g->continue_succ_count += 1;
        // A win ends the losing streak, so at most one of the two streaks keeps growing.
        g->continue_fail_count = 0;
    } else {
        g->of_race_fail();
        of_init_fail();
        g->play_sound("music/music_fail.mp3");
    }
    PF::save_string("pub_key_count_continue",
                    PF::create_key("pub_key_count_continue_succ", g->continue_succ_count) +
                        PF::create_key("pub_key_count_continue_fail", g->continue_fail_count));
    // Each finished level counts as played today; wins and three-star wins are counted on top, so
    // a three-star win raises all three.
    if (ReduzTask* task = g->task) {
        task->today_real_play += 1;
        if (is_success) {
            task->today_real_succ += 1;
            if (g->target && g->target->stars == 3) task->today_real_3star += 1;
        }
        task->of_save();
    }
}

void PanelFinish::of_succ_award_do() {
    ReduzAchievementOne* box = g->achievement ? g->achievement->of_get_succ_box(g->level_number) : nullptr;
    // The box is due only on the exact level it asks for, and only while it has not been awarded.
    if (box && main_pack() && box->need_count == g->level_number && !box->is_awarded) {
        // The award call comes before the dialog, so it is made even when the dialog cannot open.
        // In that case the chain simply goes on to of_init_succ.
        g->of_achievement_award_do(box);
        g->gift_box_skin = "skin_pink";
        g->dialog_argument = "NEED_BOX_TOUCH:HAVE_AWARD" + box->award_string;
        if (of_wait_for(DialogGiftShow::make(layer_game, 999, this), "succ_box")) return;
    }
    of_init_succ();
}

// A chain of checks that may pause on a dialog, followed by the payout. After each dialog
// doDialogAction calls it again from the top, so every check sets its own flag before it opens
// anything and is skipped on the next pass. A new check needs such a flag too, or it would repeat
// after each dialog.
void PanelFinish::of_init_succ() {
    const int64_t n = g->level_number;
    ReduzMagic* magic = g->magic;
    // The highest level only rises, so replaying an older level leaves it alone.
    if (main_pack() && magic->match3_max_level < n) {
        magic->match3_max_level = n;
        magic->of_save();
    }

    if (!baby_task_checked) {
        baby_task_checked = true;
        bool due = false;
        if (BabyTask* tasks = g->baby_task) {
            // The win is added to the tasks before their counts are compared, so a task completed
            // by this very level already counts as due. One finished task among the open ones is
            // enough.
            tasks->of_match3_succ_do_added();
            tasks->of_open_new_baby_task();
            for (const BabyTaskOne* task : tasks->open_tasks)
                due = due || task->of_get_collected_count() >= task->need_count;
        }
        const bool level_fits = (n < 21 || n % 5 == 0) && (n < 51 || n % 10 == 9);
        if (due && level_fits && !PUI::of_find_by_name(layer_game, "csbnode_dialog_baby_task_current")) {
            if (of_wait_for(DialogBabyTask::make(layer_game, 2000, this), "show_baby_task_before_succ")) return;
        }
    }

    if (!treasure_checked) {
        treasure_checked = true;
        ReduzTreasure* treasure = g->treasure;
        // Only an unscored level moves the treasure event on; a replay passes by.
        if (treasure && treasure->of_is_doing() && g->level_unscored) {
            const bool rose = treasure->of_pass_level(static_cast<int>(n));
            // This dialog is shown at most once, on levels below 40. The marker is set before
            // opening, so a failed attempt is not repeated either.
            if (rose && n < 40 && !dialog_kit::marker_set("pub_key_succ_show_treasure")) {
                dialog_kit::set_marker("pub_key_succ_show_treasure");
                g->dialog_argument = "NEED_PLAY_MOVE";
                if (of_wait_for(
                        SceneRouter::open_screen("DialogTreasureMain", layer_game, 5000, this),
                        "show_treasure_before_succ"))
                    return;
            }
        }
    }

    if (!little_building_checked) {
        little_building_checked = true;
        if (ReduzBuildingLittle* building = g->building_little) {
            // Passing the level counts only when it is unscored, but a waiting award is offered
            // after a replay as well.
            if (building->of_is_in_task() && g->level_unscored) building->of_add_level_passed();
            if (building->of_need_award() &&
                of_wait_for(SceneRouter::open_screen("DialogLittleBuildingMain", layer_game, 999, this),
                            "little_build_award_succ"))
                return;
        }
    }

    if (!big_spin_checked) {
        big_spin_checked = true;
        ReduzBigSpin* spin = g->big_spin;
        // The order of the tests matters: of_pass_level runs only for an unscored level with the
        // event under way, and the dialog opens only if it returns true.
        if (g->level_unscored && spin && spin->of_is_doing() && spin->of_pass_level(n) &&
            of_wait_for(of_bigspin_play(), "show_bigspin_before_succ"))
            return;
    }

    // Separate from the check flags above: it keeps a further call from paying the same win twice.
    if (awards_granted) return;
    awards_granted = true;
    ReduzTarget* goals = g->target;
    // First-win extras. A replay skips this block, including the race points, yet the coins held
    // in coin_collect are still paid below.
    if (g->level_unscored) {
        cash_award = layer_game && layer_game->top_bar ? layer_game->top_bar->cash_award : 0;
        box_key_award = 1;
        // Harder levels give more keys and coins: hardness 2 gives 2 keys and 10 extra coins,
        // hardness 3 gives 3 keys and 30. The bonus is added before the early-level rule, so on
        // main level 40 at hardness 3 the 30 coins are wiped out again.
        if (g->level_hardness == 2) {
            box_key_award = 2;
            if (goals) goals->coin_collect += 10;
        } else if (g->level_hardness == 3) {
            box_key_award = 3;
            if (goals) goals->coin_collect += 30;
        }
        // The main levels up to 49 give no coins on their first win.
        if (main_pack() && n <= 49 && goals) goals->coin_collect = 0;
        // The first nine main levels give no keys, and the panel hides the key box button on those
        // levels.
        if (main_pack() && n <= 9) box_key_award = 0;
        // Photo pieces start at main level 20. The energy passed in grows with hardness, 10, 20 or
        // 50, and a negative photo id in the answer means no piece was won.
        if (main_pack() && n >= 20 && g->photo_collect) {
            const int32_t energy = g->level_hardness == 3 ? 50 : g->level_hardness == 2 ? 20 : 10;
            const PhotoAwardResult piece = g->photo_collect->of_get_award_piece(static_cast<int>(n), energy);
            award_photo_id = piece.photo_id;
            award_piece_id = piece.piece_id;
            award_piece_duplicate = piece.is_duplicate;
            award_piece_energy = piece.energy;
            photo_piece_award = award_photo_id >= 0 ? 1 : 0;
        }
        of_init_succ_race();
    }
    // Read after the bonus and the early-level rule, so the balance and the tracking get the final
    // number.
    const int64_t coins = goals ? goals->coin_collect : 0;
    magic->money3 += cash_award;
    magic->box_key_count = award_add_count(magic->box_key_count, box_key_award);
    magic->money1 = award_add_count(magic->money1, coins);
    // One save covers all three balances, and it comes before win_saves is released.
    magic->of_save();
    // The awards are in: the win and they land.
    if (layer_game) layer_game->win_saves.reset();
    if (coins > 0 && g->tracker) g->tracker->of_track_award("coin_little", coins, "one", "succ", "succ_get");
    // The panel that shows them comes in a frame of its own.
    of_build_step([this] { of_init_succ_panel(); });
}

// Runs a step later through the scene router. The step uses this panel, so it is dropped if alive_
// has gone in the meantime; a bare pointer could not tell.
void PanelFinish::of_build_step(std::function<void()> step) {
    std::weak_ptr<char> alive = alive_;
    SceneRouter::build_in_steps(layer_game, {[alive, step = std::move(step)] {
        if (!alive.expired()) step();
    }});
}

// Reports the win to each race and keeps the points it returns. Most races get a flat 1, while the
// cup and the tickets get the hardness factor. The same-light race multiplies that factor by the
// lights collected: 4 lights at hardness 3 make 20.
void PanelFinish::of_init_succ_race() {
    const int64_t f = grade_factor();
    race_points_continue_pass = race_points(g->race_continue_pass, 1);
    race_points_pass15 = race_points(g->race_pass15, 1);
    race_points_same_light =
        race_points(g->race_same_light, g->race_same_light ? f * g->race_same_light->same_light_count : 0);
    race_points_week_rank = race_points(g->race_week_rank, 1);
    race_points_cup_rank = race_points(g->race_cup_rank, f);
    race_points_ice_river = race_points(g->race_through_ice_river, 1);
    golden_tickets_added = g->golden_ticket ? g->golden_ticket->of_add_ticket(f) : 0;
}

// Builds the panel from a layout and leaves it in panel_node, which the other methods search for
// their widgets. Returns null when the layout cannot be made, and the caller must then find
// another way on.
plat::Node* PanelFinish::of_make_panel(const char* layout, int closing_frame, bool show_baby) {
    panel_node = PUI::of_create_dialog(layer_game, layout, 900, g->dialog_scale, closing_frame);
    if (!panel_node) return nullptr;
    g->of_set_ui_by_country(panel_node);
    PUI::of_find_by_name_set_visible(panel_node, "node_show_baby", show_baby);
    PUI::of_find_by_name_set_visible(panel_node, "node_show_clue_photo", false);
    if (g->level_kind == "clue")
        PUI::of_sprite_set_texture(dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(panel_node, "sp_clue_photo_demo")),
                                   g->clue_id);
    baby_task_icons = PanelBabyTaskIcons::create_by_parent_node(
        PUI::of_find_by_name(panel_node, "node_bay_task_icons_position"), layer_game, true);
    return panel_node;
}

void PanelFinish::of_init_succ_panel() {
    LayerGame* scene = layer_game;
    // Captures the scene rather than this panel, since the timer belongs to the scene and may fire
    // without the panel.
    dialog_kit::after(scene, 0.5f, [scene] { scene->of_play_yuanhua(4); });
    if (!of_make_panel(kSuccLayout, 170, !little_story() && g->level_kind == "baby")) {
        // Without its panel the level goes straight on.
        layer_game->doDialogAction(nullptr, finish_next_level);
        return;
    }
    of_init_succ_award_ui();

    // The nodes below are pinned to the edges of the visible area. Positions are relative to the
    // parent, so each edge is converted first: a right edge at 1080 under an unscaled parent
    // placed at 100 becomes 980. Most nodes move on one axis and keep their layout value on the
    // other.
    const plat::Size v = g->visible_size;
    if (plat::Node* n = PUI::of_find_by_name(panel_node, "node_top_ui_pos"))
        n->setPositionY(parent_point(n, Vec2(0, v.height)).y);
    if (plat::Node* n = PUI::of_find_by_name(panel_node, "node_adjust_to_left_pos"))
        n->setPositionX(parent_point(n, Vec2(0, 0)).x);
    if (plat::Node* n = PUI::of_find_by_name(panel_node, "node_adjust_to_right_pos"))
        n->setPositionX(parent_point(n, Vec2(v.width, 0)).x);
    if (plat::Node* n = PUI::of_find_by_name(panel_node, "node_pos_right_down"))
        n->setPosition(parent_point(n, Vec2(v.width, 0)));
    if (plat::Node* n = PUI::of_find_by_name(panel_node, "node_role")) n->setPosition(layer_game->role_position);

    UserRaceInfo* river = g->race_through_ice_river;
    const int river_state = river ? river->of_get_race_state() : race_state_none;
    // A running or won river race opens its dialog in place of the success music. The dialog is
    // given a name because of_race_post_show_dialog looks for it and waits until it is gone.
    if (river_state == race_state_running || river_state == race_state_won) {
        g->dialog_argument = "succ";
        if (DialogPub* dialog = SceneRouter::open_screen("DialogRaceThroughIceRiver", layer_game, 1999, nullptr))
            dialog->setName("csb_dialog_main_through_ice_river");
        else g->dialog_argument.clear();
    } else {
        g->play_sound("music/music_succ.mp3");
    }
    // Tied to panel_node, so the follow-up does not fire once the panel has been removed.
    dialog_kit::after(panel_node, 1.0f, [this] { of_race_post_show_dialog(); });

    const std::pair<const char*, void (PanelFinish::*)()> buttons[] = {
        {"button_add_coin_pub", &PanelFinish::on_coin_add},
        {"button_next", &PanelFinish::on_next},
        {"button_key_box", &PanelFinish::on_button_key_box},
        {"button_open_album", &PanelFinish::on_photo_album},
        {"button_golden_ticket", &PanelFinish::on_golden_ticket},
        {"button_facebook_homepage", &PanelFinish::on_facebook_homepage},
        {"button_story_task", &PanelFinish::on_story_task}};
    // The handler is copied into the lambda under its own name because a structured binding cannot
    // be captured directly in C++17.
    for (const auto& [name, handler] : buttons)
        dialog_kit::on_click(panel_node, name, [this, handler = handler] { (this->*handler)(); });
    // Kept out of the table because its handler takes an argument.
    dialog_kit::on_click(panel_node, "button_rank_cup", [this] { on_race_show_succ("race_type_cup_rank"); });
    if (g->level_number <= 9) {
        PUI::of_find_by_name_set_visible(panel_node, "button_key_box", false);
        PUI::of_find_by_name_set_visible(panel_node, "button_open_album", false);
    }

    StoryManager* story = StoryManager::getInstance();
    const bool task_can_be_done = story->of_have_task_can_done();
    plat::Node* story_button = PUI::of_find_by_name(panel_node, "button_story_task");
    g->of_play_button_alert_effect(story_button, task_can_be_done, "", 0);
    if (main_pack() && g->level_number <= 1) PUI::of_node_set_visible(story_button, false);
    // The hand points at the story button from main level 6 until the player has opened the tasks
    // once. It hides itself after 5 seconds.
    if (story_button && task_can_be_done && main_pack() && g->level_number > 5 &&
        !dialog_kit::marker_set(kStoryTaskClicked)) {
        const plat::Size s = story_button->getContentSize();
        if (plat::Node* hand = PUI::of_create_movie_by_csb_repeatforever(
                story_button, "csb/csb_symbol/help_hand/hand_click.csb", s.width / 2, s.height / 2, 100, 1))
            hand->runAction(plat::Sequence::create(plat::DelayTime::create(5.0f), plat::Hide::create()));
    }
    set_opacity(layer_game, kBabyStrip, 255);

    // Asked on level 30 alone, and not when the rating marker is already set.
    if (is_success && g->level_number == 30 && !dialog_kit::marker_set("rate_5star"))
        dialog_kit::after(panel_node, 1.0f, [this] { of_rate(); });

    if (plat::Node* win = PUI::of_find_by_name(panel_node, "node_win_effect")) {
        if (plat::Node* movie = PUI::of_create_movie_by_csb_retain(win, "csb/csb_effect1/effect_win.csb", 0, 0, 2, 1))
            g->of_set_ui_by_country(movie);
        dialog_kit::after(win, 0.5f, [this, win] { of_play_effect_star(win, 1); });
    }

    if (plat::spine::SkeletonAnimation* baby = BabyPub::getInstance()->createSpine()) {
        if (PanelBabyTaskCollect* bubble = BabyPub::getInstance()->of_create_baby_task_collect(baby))
            bubble->of_reset_time_count(0);
        if (plat::Node* spot = PUI::of_find_by_name(panel_node, "node_role_position")) {
            baby->setPosition(0, 0);
            spot->addChild(baby, 0);
            // setAnimation starts the first move and addAnimation queues the rest behind it. Only
            // the last one loops, so the figure ends up repeating happy2.
            baby->setAnimation(0, "happyC", false);
            for (const char* act : {"happy1", "happyC", "happy2", "happy1"}) baby->addAnimation(0, act, false);
            baby->addAnimation(0, "happy2", true);
        }
    }
    PUI::of_find_by_name_set_visible(panel_node, "node_pub_money2", false);

    if (plat::Node* box = PUI::of_find_by_name(panel_node, "node_award_box")) {
        dialog_kit::on_click(box, "button_open_box", [this] { on_award_box_open(); });
        g->of_set_button_touch_effect(box, "button_open_box", "", "");
        if (plat::ActionTimeline* timeline =
                plat::LayoutLoader::createTimeline("csb/csb_ui_1080/awardbox/node_box_button.csb")) {
            box->runAction(timeline);
            timeline->gotoFrameAndPlay(0, true);
        }
    }
    // The answer is taken before of_add_key is called. The star flies to the box only when the box
    // is collecting and the level was unscored.
    const bool collecting = of_refresh_award_box();
    if (g->level_unscored && g->achievement) {
        g->achievement->of_add_key("pub_save_key_achieve_count_stars_new");
        if (collecting) dialog_kit::after(panel_node, 1.2f, [this] { of_play_award_box_star_begin(); });
    }
    for (const char* name : {"button_key_box", "button_open_album", "button_rank_cup", "button_golden_ticket"})
        g->of_set_button_touch_effect(panel_node, name, "", "");
    g->of_set_button_touch_effect(panel_node, "button_next", "trans_language_continue", "");
    of_init_ui_activie_icons();
    of_refresh_coin_count();
}

// --- buttons --------------------------------------------------------------------------

void PanelFinish::on_coin_add() {
    dialog_kit::open_shop(layer_game, 999, this);
    g->of_adjust_event_time("n_open_shop");
}

void PanelFinish::on_button_key_box() {
    of_play_add_box_key();
    of_refresh_coin_count();
    // Written after of_play_add_box_key, so the label shows the amount which that call leaves.
    PUI::of_find_by_name_textbmfont_set_text(panel_node, "label_box_key_award", "x" + PF::tostring(box_key_award));
    if (DialogPub* dialog = SceneRouter::open_screen("DialogKeyBoxMain", layer_game, 2000, this)) {
        // The content stays invisible for half a second and then fades in.
        if (plat::Node* content = PUI::of_find_by_name(dialog, "csb_node_dialoge_key_box_main_current")) {
            content->setOpacity(0);
            content->runAction(plat::Sequence::create(plat::DelayTime::create(0.5f), plat::FadeIn::create(0.1f)));
        }
    }
    g->of_track_function("on_succ_key_box_button");
}

void PanelFinish::on_photo_album() {
    g->dialog_argument = "show_all";
    // The argument is cleared if the screen does not open, or the next dialog could read it as its
    // own.
    if (!SceneRouter::open_screen("DialogPhoto", layer_game, 2000, nullptr))
        g->dialog_argument.clear();
    g->of_track_function("n_photo_open_from_succ");
}

void PanelFinish::on_facebook_homepage() {
    PFJava::of_static_call_pubfun_void("of_facebook_homepage");
    g->of_track_function("on_facebook_homepage");
}

// If the room has not been entered yet, the panel is left for the story. Otherwise the tasks open
// over the panel, which stays usable, and the marker that ends the hand hint is set.
void PanelFinish::on_story_task() {
    if (next_pressed) return;
    if (!StoryManager::getInstance()->of_have_enter_room()) {
        // Leaving: nothing on the panel acts any more.
        next_pressed = true;
        layer_game->doDialogAction(nullptr, finish_story_task);
        return;
    }
    g->dialog_argument = "from_panel_finish_succ";
    SceneRouter::open_screen("DialogStoryTask", layer_game, 999, nullptr);
    g->of_track_function("finish_open_story_task");
    dialog_kit::set_marker(kStoryTaskClicked);
}

void PanelFinish::of_rate() { DialogRate::make(layer_game, 999, nullptr); }

// --- follow-ups -----------------------------------------------------------------------

void PanelFinish::of_race_post_show_dialog() {
    // Once the player has moved on, no further dialog may appear over the closing panel.
    if (next_pressed || retry_pressed) return;
    // Checks again every 0.1 seconds while the river dialog is open, so two dialogs do not stack
    // up.
    if (PUI::of_find_by_name(layer_game, "csb_dialog_main_through_ice_river")) {
        dialog_kit::after(panel_node, 0.1f, [this] { of_race_post_show_dialog(); });
        return;
    }
    of_refresh_coin_count();
    auto state = [](UserRaceInfo* race) { return race ? race->of_get_race_state() : race_state_none; };
    // At most one race dialog opens, in this order, and the coin sale is tried only when no race
    // has a result to show. The first two races also accept states above won, the third exactly
    // won.
    if (state(g->race_continue_pass) >= race_state_won) {
        DialogPub::of_open_race_dialog(layer_game, "race_type_continue_pass");
    } else if (state(g->race_pass15) >= race_state_won) {
        DialogPub::of_open_race_dialog(layer_game, "race_type_pass15");
    } else if (state(g->race_same_light) == race_state_won) {
        DialogPub::of_open_race_dialog(layer_game, "race_type_same_light");
    } else {
        of_show_coin_buy();
    }
}

void PanelFinish::of_show_coin_buy() {
    if (g->level_number < 4) return;
    DialogBuyCoin1::of_show_sale_dialog(layer_game, nullptr, 0.3f);
    g->of_track_function("of_show_sale_dialog_on_finish");
}

// --- next and closing -----------------------------------------------------------------

void PanelFinish::on_next() {
    // The buttons stay reachable for a moment after a tap, so the flag and not the widgets makes a
    // second tap harmless.
    if (next_pressed) return;
    next_pressed = true;
    if (plat::Node* twice = PUI::of_find_by_name(panel_node, "button_double")) {
        PUI::of_find_by_name_set_enable(panel_node, "button_double", false);
        for (plat::Node* child : twice->getChildren()) child->setVisible(false);
    }
    for (const char* name : {"button_open_box", "button_open_album", "button_key_box"})
        PUI::of_find_by_name_set_enable(panel_node, name, false);
    for (const char* name :
         {"button_next", "button_story_task", "node_bay_task_icons_position", "node_effect_tap_to_continue"})
        PUI::of_find_by_name_set_visible(panel_node, name, false);
    g->play_click();
    // The cash award alone decides: without it the panel closes at once, otherwise the collecting
    // effects play first.
    if (cash_award < 1) {
        on_next_do();
        return;
    }
    of_play_coin_collect();
    of_play_add_cash();
    of_play_add_box_key();
    of_play_add_photo_piece();
    of_play_other_award_collect();
}

void PanelFinish::on_next_do() {
    // Closing may be asked for more than once; a second pass would move the nodes again and
    // schedule the next step twice.
    if (closing_done) return;
    closing_done = true;
    if (plat::Node* top = PUI::of_find_by_name(panel_node, "node_top_ui_pos"))
        top->runAction(plat::MoveBy::create(0.3f, Vec2(0, 300)));
    if (plat::Node* role = PUI::of_find_by_name(panel_node, "node_role"))
        role->runAction(plat::MoveBy::create(0.5f, Vec2(-800, 0)));
    for (const char* name : {"node_win_effect", "node_center_ui", "sprite_dialog_back", "panel_active_icons_finish"})
        if (plat::Node* node = PUI::of_find_by_name(panel_node, name)) node->runAction(plat::FadeOut::create(0.3f));
    if (plat::Node* win = PUI::of_find_by_name(panel_node, "node_win_effect"))
        win->runAction(plat::Sequence::create(plat::DelayTime::create(0.3f), plat::Hide::create()));
    // Half a second covers the longest move above, the role sliding out. The timer sits on the
    // scene, not on the panel being faded.
    dialog_kit::after(layer_game, 0.5f, [this] { on_next_do_post(); });
    g->of_stop_race_result_show();
    g->of_reset_race_rank_state();
}

void PanelFinish::on_next_do_post() {
    PUI::of_node_set_visible(panel_node, false);
    on_finish_show_competition();
}

// The last stop before the next level. The result opens for a pending score in state 1, or for an
// award still due, and it answers to the scene instead of this panel. If neither applies or the
// screen fails to open, the scene is sent on directly.
void PanelFinish::on_finish_show_competition() {
    ReduzCompetition* competition = g->competition;
    LayerGame* scene = layer_game;
    DialogPub* result = nullptr;
    if (competition && competition->competition_state == 1 && competition->score_pending > 0) {
        g->dialog_argument = "from_panel_finish";
        result = SceneRouter::open_screen("DialogCompetitionResult", scene, 999, scene);
        if (result) dialog_kit::after(scene, 0.8f, [scene] { scene->of_play_yuanhua(4); });
        else g->dialog_argument.clear();
    } else if (competition && competition->is_need_award()) {
        result = SceneRouter::open_screen("DialogCompetitionResult", scene, 999, scene);
    }
    if (!result) scene->doDialogAction(nullptr, finish_next_level);
}

// --- answers of the dialogs -----------------------------------------------------------

DialogPub* PanelFinish::of_bigspin_show() { return SceneRouter::open_screen("DialogBigSpinStart", layer_game, 2999, this); }

// The null result of a failed opening is passed on, and of_wait_for in of_init_succ then lets the
// chain continue.
DialogPub* PanelFinish::of_bigspin_play() { return SceneRouter::open_screen("DialogBigSpinPlay", layer_game, 2999, this); }

// Every answer closes its sender and refreshes the coins and the award box. The chain moves on
// only if it was waiting for that dialog, so the same dialog opened by a button does not restart
// it.
void PanelFinish::doDialogAction(DialogPub* sender, DialogAction code) {
    if (sender) sender->of_close_dialog();
    of_refresh_coin_count();
    of_refresh_award_box();
    auto resume = [this](const char* tag, void (PanelFinish::*step)()) {
        if (pending_step != tag) return false;
        // Cleared before the step runs, because the step may open another dialog and store a new
        // tag. Clearing it afterwards would lose that tag and leave the chain stuck.
        pending_step.clear();
        (this->*step)();
        return true;
    };
    switch (code) {
        case gift_show_closed:
            resume("succ_box", &PanelFinish::of_init_succ);
            break;
        case big_spin_play_closed:
            if (plat::Node* icon = PUI::of_find_by_name(panel_node, "node_icon_bigspin"); icon && g->big_spin)
                g->big_spin->of_refresh_icon_ui_label(icon, true);
            resume("show_bigspin_before_succ", &PanelFinish::of_init_succ);
            break;
        case treasure_closed:
            // The treasure dialog serves both results, so the success tag is tried first and the
            // failure tag second; at most one of them can match.
            if (!resume("show_treasure_before_succ", &PanelFinish::of_init_succ))
                resume("show_treasure_before_fail", &PanelFinish::of_init_fail);
            break;
        case little_building_closed:
            resume("little_build_award_succ", &PanelFinish::of_init_succ);
            break;
        case baby_task_closed:
            resume("show_baby_task_before_succ", &PanelFinish::of_init_succ);
            break;
        default:
            break;
    }
}
