/*
 * Builds the map and home scene over several frames and then routes what the player does there.
 * The layer takes its entry tag from the manager, covers itself with a loading overlay, and builds
 * the home bar, then the home view, then the dialogs due after entry. Reports from the bar, the
 * home view and dialogs come together in doDialogAction, which passes them to the bar, opens
 * dialogs or starts a level. A level start hides the bar, prepares the level, and goes through a
 * start dialog or straight to the game scene. The manager's dialog_argument carries a word to the
 * next screen, so it is set before that screen opens.
 */
#include "menu/LayerStageMap.h"

#include <functional>
#include <new>
#include <utility>
#include <vector>

#include "baby/DialogBabySelect.h"
#include "common/PUI.h"
#include "common/SceneRouter.h"
#include "dialog/DialogBuyCoin1.h"
#include "dialog/DialogGiftShow.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "event/DialogCelebrateChristmas.h"
#include "event/ForestParkManager.h"
#include "event/GoldenTicketManager.h"
#include "game/DialogSelect.h"
#include "home/DialogRoomLayer.h"
#include "home/DialogStoryTask.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"
#include "menu/MenuCommon.h"
#include "menu/PanelCoinPub.h"
#include "race/UserRaceInfo.h"
#include "story/StoryManager.h"
#include "story/StoryTeachDialog.h"
#include "track/ReduzZarvoTrack.h"

using plat::Node;

namespace {


// The manager's race pointers may be null; a missing race counts as one that cannot be entered.
bool can_enter(UserRaceInfo* race) { return race && race->of_can_entry_race(); }

double engine_seconds() { return plat::Director::getInstance()->getTotalTime(); }

}  // namespace

plat::Scene* LayerStageMap::createScene() { return of_scene_with<LayerStageMap>(0); }

LayerStageMap* LayerStageMap::create() { return plat::createNode<LayerStageMap>(); }

LayerStageMap::~LayerStageMap() = default;

// Only light work happens here; the heavy building is left to of_init, which runs once the overlay
// has been put up.
bool LayerStageMap::init() {
    if (!plat::Layer::init()) return false;
    coin_panel = nullptr;
    room_layer = nullptr;
    has_story_events = false;
    g->of_set_test_data();

    of_listen_keys(this, [this](plat::KeyCode key, plat::Event* event) { onKey(key, event); });

    // The argument is a shared slot, so it is copied and emptied at once; otherwise a later dialog
    // could read this scene's entry tag as its own.
    entry_tag = g->dialog_argument;
    g->dialog_argument.clear();
    StoryManager* story = StoryManager::getInstance();
    story->scene_entry_pending = true;
    // Sampled once at entry. of_init_post_dialog relies on this value seconds later, even if the
    // story's events have changed by then.
    has_story_events = !story->get_story_event().empty();

    // The overlay must come before the delayed call: the short wait gives it a chance to be drawn
    // before building takes up the frames.
    g->of_play_loading_layer(this, 3);
    of_run_after(this, 0.02f, [this]() { of_init(); });

    g->of_track_function("n_event_longmap");
    setName("layer_long_map_current");
    if (g->tracker) g->tracker->u_page = "longmap";
    return true;
}

// The home bar's layouts, its buttons, then the home view, each in a frame
// of its own behind the loading overlay.
void LayerStageMap::of_init() {
    // The bar's own steps come first and the home view's is appended, so coin_panel is already
    // set, or known to be null, when the last step reads it.
    std::vector<std::function<void()>> steps =
        PanelCoinPub::make_in_steps(this, 99, this, [this](PanelCoinPub* panel) {
            coin_panel = panel;
            // The name is more than a label: of_set_visible_ui searches for it before it moves the
            // bar.
            if (coin_panel) coin_panel->setName("node_panel_coin_pub_ui");
        });
    steps.push_back([this]() {
        of_init_room();
        if (coin_panel) {
            // The bar stays hidden for 1.5 seconds while the home view appears. The entry dialogs
            // come about 2.6 seconds after this step (0.1 here, 2.5 in of_init_post), so the bar
            // is back before them.
            coin_panel->setVisible(false);
            coin_panel->runAction(plat::Sequence::create(plat::DelayTime::create(1.5f), plat::Show::create()));
        }
        of_run_after(this, 0.1f, [this]() { of_init_post(); });
    });
    SceneRouter::build_in_steps(this, std::move(steps));
}

void LayerStageMap::of_init_room() {
    StoryManager* story = StoryManager::getInstance();
    // An empty area falls back to the furthest unlocked one and is stored in the shared story
    // manager, so later reads of area_id see the same choice.
    if (story->area_id.empty()) story->area_id = story->of_unlock_max_area_id();
    room_layer = DialogPub::make_dialog<DialogRoomLayer>(this, 0, this);
    if (room_layer) room_layer->of_load_area(story->area_id);
    g->play_music(story->of_get_room_music());
}

void LayerStageMap::of_init_post() {
    of_run_after(this, 2.5f, [this]() { of_init_post_dialog(); });
    g->of_remove_all_unsed_texture2d(nullptr);
    if (entry_tag == "from_layermenu" && StoryManager::getInstance()->area_id == "map" && g->tracker) {
        g->tracker->of_track_function_time("map_init_post", engine_seconds(), "");
    }
}

void LayerStageMap::of_add_dialog(DialogPub* dialog, int z_order) {
    DialogPub::of_attach(dialog, this, z_order, this);
}

// Opens at most one entry dialog, chosen by the order of the branches, and then perhaps a sale.
// Pending story events suppress everything, as does having passed fewer than 5 levels.
void LayerStageMap::of_init_post_dialog() {
    if (has_story_events) return;
    if (!g->stage || g->stage->of_get_passed_index_max() < 5) return;

    bool offer_sale = true;
    UserRaceInfo* ice_river = g->race_through_ice_river;
    // The flag is cleared before the dialog opens, so one failure is shown once. This is the only
    // branch that leaves offer_sale set, so a sale may still follow it.
    if (ice_river && ice_river->just_failed) {
        ice_river->just_failed = false;
        g->dialog_argument = "fail";
        SceneRouter::open_screen("DialogRaceThroughIceRiver", this, 1999, nullptr);
    } else if (can_enter(g->race_continue_pass)) {
        DialogPub::of_open_race_dialog(this, "race_type_continue_pass");
        offer_sale = false;
    } else if (can_enter(g->race_pass15)) {
        DialogPub::of_open_race_dialog(this, "race_type_pass15");
        offer_sale = false;
    } else if (can_enter(g->race_same_light)) {
        DialogPub::of_open_race_dialog(this, "race_type_same_light");
        offer_sale = false;
    } else if (g->golden_ticket->of_need_start_golden_ticket()) {
        g->dialog_argument = "golden_ticket_start";
        SceneRouter::open_screen("DialogGoldenTicketPub", this, 999, this);
        offer_sale = false;
    } else if (g->forest_park->count_id <= 0 && g->forest_park->forest_park_time_end >= 101) {
        g->dialog_argument = "buyforestpark";
        of_add_dialog(DialogBuyCoin1::create(), 999);
        offer_sale = false;
    }
    if (!offer_sale) return;

    // The sale needs a bar with effect_state 0, the main pack and level_number of at least 5.
    if (coin_panel && coin_panel->effect_state == 0 && g->model == "001" && g->level_number >= 5) {
        DialogBuyCoin1::of_show_sale_dialog(this, nullptr, 0.6f);
        g->of_track_function("of_show_sale_dialog_on_map");
    }
    if (entry_tag == "from_layermenu" && StoryManager::getInstance()->area_id == "map" && g->tracker) {
        g->tracker->of_track_function_time("map_show_dialog", engine_seconds(), "");
    }
}

// Without a stage the start falls back to index 0, the first level.
void LayerStageMap::of_start_max_level() {
    of_start(g->stage ? g->stage->of_get_next_index_max() : 0);
    g->play_click();
}

// The bar is hidden, the level prepared, then its start dialog built, each
// in a frame of its own (the frame that asks for the level has its own work).
void LayerStageMap::of_start(int64_t index) {
    // One start at a time: a tap while one is on its way or its dialog is open does nothing.
    if (level_start_queued) return;
    // A start dialog that is already closing does not block a new start; one that is still open
    // does.
    for (plat::Node* child : getChildren())
        if (auto* open = dynamic_cast<DialogSelect*>(child); open && !open->closing) return;
    // Set before the steps are queued and cleared on each way out of them; a path that left it set
    // would block later starts on this layer.
    level_start_queued = true;
    SceneRouter::build_in_steps(this, {[this]() { of_set_visible_ui(false, 1); }, [this, index]() {
        // A level that cannot be prepared is not entered: the bar comes back.
        if (g->of_start(index) != 1) {
            level_start_queued = false;
            of_set_visible_ui(true, 1);
            return;
        }
        // Indexes 0 to 8 skip the start dialog and play at once, while index 9, shown as level 10,
        // gets it. Coming from a shortage of money brings the dialog up earlier, from level_number
        // 6.
        if ((g->dialog_argument == "need_show_less_money_help" && g->level_number >= 6) || index > 8) {
            SceneRouter::build_in_steps(this, {[this]() {
                level_start_queued = false;
                DialogSelect::make(this, 999, this);
            }});
        } else {
            level_start_queued = false;
            // Takes the same route as the dialog's play button, with a null sender because there
            // is no dialog to close.
            doDialogAction(nullptr, select_play);
        }
    }});
}

void LayerStageMap::of_start_game_do() {
    if (g->level_buffers_loaded) {
        of_start_game_do_post();
        return;
    }
    g->of_play_loading_layer(this, 1);
    of_run_after(this, 1.5f, [this]() { of_start_game_do_post(); });
}

void LayerStageMap::of_start_game_do_post() {
    g->dialog_argument = "LayerStageMap_open_LayerGame";
    SceneRouter::replace_scene("LayerGame");
}

// Until the bar has been built the search fails, so a call that early only records an error event
// and changes nothing.
void LayerStageMap::of_set_visible_ui(bool show, int kind) {
    if (!PUI::of_find_by_name(this, "node_panel_coin_pub_ui")) {
        g->of_track_function("ERROR_of_set_visible_ui");
        return;
    }
    if (!coin_panel) return;
    if (show) coin_panel->of_effect_in(kind);
    else coin_panel->of_effect_out(kind);
}

void LayerStageMap::doDialogAction(DialogPub* sender, DialogAction code) {
    // The sender may be null, as in the direct start from of_start. Cases that do not call this
    // leave the sender open.
    auto close = [sender]() {
        if (sender) sender->of_close_dialog();
    };
    switch (code) {
        case select_play:
            close();
            of_start_game_do();
            break;
        case select_close:
            close();
            of_set_visible_ui(true, 1);
            break;
        case room_ui_hide:
            close();
            of_set_visible_ui(false, 0);
            break;
        case room_ui_show:
            close();
            of_set_visible_ui(true, 0);
            break;
        case room_layout_hide:
            close();
            if (coin_panel) coin_panel->of_layout_show(false);
            break;
        case room_layout_show:
            close();
            if (coin_panel) coin_panel->of_layout_show(true);
            break;
        case room_money3_show:
            if (coin_panel) coin_panel->of_money3_layout_show();
            break;
        case less_money_play:
        case room_less_money:
            close();
            // Must be set before the start is requested: of_start compares it in a later step to
            // decide on the start dialog.
            g->dialog_argument = "need_show_less_money_help";
            of_start_max_level();
            break;
        case open_story_task: {
            g->play_click();
            DialogStoryTask* list = DialogStoryTask::create();
            of_add_dialog(list, 999);
            // The dialog reports to this layer as usual, but its story steps go to the home view,
            // which may be null.
            if (list) list->story_listener = room_layer;
            break;
        }
        case open_room_menu:
            if (coin_panel) coin_panel->on_select_area();
            break;
        case play_box_action:
            if (coin_panel) coin_panel->of_paly_box_action();
            break;
        case open_teach_dialog:
            of_add_dialog(StoryTeachDialog::create(), 98);
            break;
        case part_play_effect:
            if (coin_panel) coin_panel->of_part_play_effect();
            break;
        case refresh_story_task:
            if (coin_panel) coin_panel->of_refresh_story_task();
            break;
        case open_celebrate_christmas: {
            DialogCelebrateChristmas* festival = DialogCelebrateChristmas::create();
            of_add_dialog(festival, 999);
            if (festival) festival->story_listener = room_layer;
            break;
        }
        case open_gift_show:
            DialogGiftShow::make(this, 999, nullptr);
            break;
        case open_baby_select:
            DialogBabySelect::make(this, 999, nullptr);
            break;
        case open_golden_ticket:
            SceneRouter::open_screen("DialogGoldenTicket", this, 999, this);
            break;
        default:
            break;
    }
}

// Reacts to Back and Backspace only; pressing again while the exit dialog is open does not add
// another.
void LayerStageMap::onKey(plat::KeyCode key, plat::Event* /*event*/) {
    if (key != plat::KeyCode::KEY_BACK && key != plat::KeyCode::KEY_BACKSPACE) return;
    of_open_exit_game(this);
}
