// The strip of live-event icons that the level-start dialog and the result
// panel show near the top of the screen, with its countdowns refreshed every
// second, and the taps on its icons.
#include <functional>
#include <string>

#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "common/SceneRouter.h"
#include "engine/Actions.h"
#include "engine/ui/Button.h"
#include "event/GoldenTicketManager.h"
#include "event/ReduzBuildingLittle.h"
#include "event/ReduzTreasure.h"
#include "game/DialogSelect.h"
#include "game/LayerGame.h"
#include "game/PanelFinish.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"
#include "race/UserRaceInfo.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

// What differs between the two screens.
struct IconScreen {
    plat::Node* root = nullptr;  // the dialog, or the result panel's layout
    // Besides picking the node names, this flag decides whether the building plays its growth
    // animation, how many icons count as crowded, and whether refresh goes on to the cup and
    // golden ticket buttons.
    bool result_panel = false;
    std::function<void()> on_treasure;
    std::function<void()> on_little_building;
    // Gets the type string from the icon's table row, so one handler can serve all the race icons.
    std::function<void(const std::string&)> on_race;

    const char* panel_name() const { return result_panel ? "panel_active_icons_finish" : "panel_active_icons_select"; }
    const char* treasure_name() const {
        return result_panel ? "csbnode_icon_treasure_finish" : "csbnode_icon_treasure_select";
    }
};

// One row holds what is needed to build a race icon and to find it again. The type is used twice:
// build looks for it in the tag string, and race_of compares it with UserRaceInfo::race_type, so
// both must use the same spelling.
struct RaceIcon {
    const char* type;
    const char* layout;
    const char* node_name;
    const char* skeleton;  // without extension
    const char* skin;      // "" for the default
    const char* skeleton_name;
};
// Row order is slot order: build walks the table from the top and gives each listed race the next
// free slot, after the treasure and building icons.
const RaceIcon kRaceIcons[] = {
    {"race_type_continue_pass", "csb/csb_ui_1080/race/node_icon_race_continue_pass.csb",
     "csb_node_icon_race_continue_pass", "spine/ui/ui_hot_balloon_main", "continue_pass_balloon3_1",
     "spine_icon_center_continue_pass"},
    {"race_type_pass15", "csb/csb_ui_1080/race/node_icon_race_pass15.csb", "csb_node_icon_race_pass15",
     "spine/ui/ui_activity_icon_racing", "red", "spine_icon_center_pass15"},
    {"race_type_same_light", "csb/csb_ui_1080/race/node_icon_race_same_light.csb", "csb_node_icon_race_same_light",
     "spine/ui/ui_activity_icon_lightning", "", "spine_icon_center_same_light"},
    {"race_type_through_ice_river", "csb/csb_ui_1080/race/node_icon_race_ice_river.csb", "csb_node_icon_race_ice_river",
     "spine/ui/ui_activity_icon_ice_river", "", "spine_icon_center_ice_river"},
};

// Finds a race by the type it carries, not by which pointer holds it, and skips pointers that are
// null. The result is null when no race has that type, so callers have to test it.
UserRaceInfo* race_of(const std::string& type) {
    for (UserRaceInfo* race : {g->race_week_rank, g->race_cup_rank, g->race_continue_pass, g->race_pass15,
                               g->race_same_light, g->race_through_ice_river})
        if (race && race->race_type == type) return race;
    return nullptr;
}

void set_label(plat::Node* root, const std::string& name, const std::string& text) {
    PUI::of_find_by_name_textbmfont_set_text(root, name, text);
}

// Hangs the looping idle skeleton on the icon's centre spot. A missing spot or a skeleton that
// fails to load leaves the icon without its animation but otherwise usable.
void add_race_skeleton(plat::Node* icon, const RaceIcon& kind) {
    plat::Node* spot = PUI::of_find_by_name(icon, "node_spine_icon_center_pos");
    if (!spot) return;
    const std::string file = kind.skeleton;
    auto* skeleton = plat::spine::SkeletonAnimation::createWithBinaryFile(file + ".skel", file + ".atlas", 1);
    if (!skeleton) return;
    // An empty skin string means the skeleton keeps the skin it was created with, so setSkin is
    // not called.
    if (*kind.skin) skeleton->setSkin(kind.skin);
    skeleton->setPosition(0, 0);
    skeleton->setName(kind.skeleton_name);
    spot->addChild(skeleton);
    skeleton->setAnimation(0, "idle", true);
}

// Leaves the time label alone; refresh fills it, and finds the icon again by the name set here,
// which differs between the two screens.
plat::Node* make_treasure(const IconScreen& screen, plat::Node* slot) {
    plat::Node* icon =
        PUI::of_create_movie_by_csb_repeatforever(slot, "csb/csb_ui_1080/treasure/node_icon_treasure.csb", 0, 0, 1, 1);
    if (!icon) return nullptr;
    icon->setName(screen.treasure_name());
    const int grade = g->treasure->of_get_gift();
    // Shows the one gift sprite that matches the grade and hides the others: grade 3 shows
    // sp_treasure_gift3 and hides 1, 2, 4 and 5. A grade outside 1 to 5 hides all five.
    for (int i = 1; i <= 5; ++i)
        PUI::of_find_by_name_set_visible(icon, "sp_treasure_gift" + PF::tostring(i), i == grade);
    dialog_kit::on_click(icon, "button_treasure_show", screen.on_treasure);
    g->of_set_button_touch_effect(icon, "button_treasure_show", slot->getName(), "");
    return icon;
}

// Any role name other than "snowman" gets the cake layout and the cake skeleton. The icon itself
// gets no name, which is why refresh looks for its time label from the screen's root.
plat::Node* make_little_building(const IconScreen& screen, plat::Node* slot) {
    ReduzBuildingLittle* building = g->building_little;
    const bool snowman = building->role_name == "snowman";
    plat::Node* icon = PUI::of_create_movie_by_csb_repeatforever(
        slot,
        snowman ? "csb/csb_ui_1080/little_building/node_icon_little_building_snowman.csb"
                : "csb/csb_ui_1080/little_building/node_icon_little_building_cake.csb",
        0, 0, 1, 1);
    if (!icon) return nullptr;
    plat::spine::SkeletonData* data = snowman ? g->snowman_skeleton_data : g->cake_skeleton_data;
    plat::Node* spot = PUI::of_find_by_name(icon, "node_spine_little_building_pos");
    if (spot && data) {
        if (auto* role = plat::spine::SkeletonAnimation::createWithData(data)) {
            const int64_t passed = building->level_passed;
            // Two passed levels make one stage, and the integer division drops the odd one: 4 and
            // 5 passed both give stage "2".
            const std::string stage = PF::tostring(passed / 2);
            spot->addChild(role);
            // An even count of at least 2 means a stage has just been completed, so the result
            // panel plays the growth once and then queues the normal loop. With 4 passed that is
            // grew_stage2 followed by normal_stage2; with 5 passed, or on the level-start dialog,
            // only normal_stage2 loops.
            if (screen.result_panel && passed % 2 == 0 && passed >= 2) {
                role->setAnimation(0, "grew_stage" + stage, false);
                role->addAnimation(0, "normal_stage" + stage, true);
            } else {
                role->setAnimation(0, "normal_stage" + stage, true);
            }
        }
    }
    g->of_play_button_alert_effect(icon, building->of_need_award(), "", 0);
    dialog_kit::on_click(icon, "button_little_building_show", screen.on_little_building);
    // The progress text is written only here. The refresh each second updates the building's time
    // left and nothing else.
    set_label(icon, "label_little_building_progress", building->of_get_ui_level_progress_string());
    g->of_set_button_touch_effect(icon, "button_little_building_show", slot->getName(), "");
    return icon;
}

// Builds one race icon and fills its labels once, so they are right before the first refresh. The
// race may be null even though its tag was listed.
plat::Node* make_race(const IconScreen& screen, plat::Node* slot, const RaceIcon& kind) {
    UserRaceInfo* race = race_of(kind.type);
    plat::Node* icon = PUI::of_create_movie_by_csb_repeatforever(slot, kind.layout, 0, 0, 1, 1);
    // With no race object the bare icon is returned without a name or a click handler. It still
    // takes up its slot, but refresh will not find it under the table's node name.
    if (!icon || !race) return icon;
    icon->setName(kind.node_name);
    const std::string type = kind.type;
    // The type is captured as a std::string and the handler is copied, because the IconScreen
    // passed in is a temporary that is gone long before a tap arrives.
    dialog_kit::on_click(icon, "button_race", [on_race = screen.on_race, type] { on_race(type); });
    set_label(icon, "label_timeleft_race", race->of_get_time_left_string());
    add_race_skeleton(icon, kind);
    // The ice river icon stops here: it gets the countdown and the skeleton, but no rank, no green
    // button and no touch effect. refresh treats it separately for the same reason.
    if (type == "race_type_through_ice_river") return icon;
    set_label(icon, "label_rank_race", race->of_get_rank_number_string());
    const int state = race->of_get_race_state();
    plat::Node* over = PUI::of_find_by_name_set_visible(icon, "sp_button_race_green",
                                                        state == race_state_won || state == race_state_lost);
    g->of_play_button_alert_effect(over, state == race_state_won, "", 0);
    g->of_set_button_touch_effect(icon, "button_race", slot->getName(), "");
    return icon;
}

// Finds the icons by name on every call instead of keeping pointers, so an icon that was never
// built is simply skipped. It only changes labels and visibility and never adds or removes an
// icon.
void refresh(const IconScreen& screen) {
    plat::Node* root = screen.root;
    if (plat::Node* treasure = PUI::of_find_by_name(root, screen.treasure_name())) {
        const std::string left = g->treasure->of_get_time_left_string();
        // The string "99:99:99" is treated as "no countdown to show": the frame is hidden rather
        // than the text written. Nothing here shows the frame again afterwards.
        if (left == "99:99:99") PUI::of_find_by_name_set_visible(treasure, "sp_time_left_frame_treasure", false);
        else set_label(treasure, "label_timeleft_treasure", left);
    }
    if (g->building_little && g->building_little->of_is_in_task())
        set_label(root, "label_timeleft_little_building_icon", g->building_little->of_get_left_time());
    for (const RaceIcon& kind : kRaceIcons) {
        UserRaceInfo* race = race_of(kind.type);
        plat::Node* icon = PUI::of_find_by_name(root, kind.node_name);
        if (!race || !icon) continue;
        const std::string type = kind.type;
        const std::string left = race->of_get_time_left_string();
        if (type == "race_type_through_ice_river") {
            // An empty time becomes "00:00:00" on the result panel, whatever of_need_show_icon
            // says. The level-start dialog writes the string as it comes, and only while the icon
            // is still wanted.
            if (screen.result_panel) set_label(icon, "label_timeleft_race", left.empty() ? "00:00:00" : left);
            else if (race->of_need_show_icon()) set_label(icon, "label_timeleft_race", left);
            continue;
        }
        if (!race->of_need_show_icon()) continue;
        set_label(icon, "label_timeleft_race", left);
        set_label(icon, "label_rank_race", race->of_get_rank_number_string());
        const int state = race->of_get_race_state();
        if (type == "race_type_same_light") {
            // For this race the green button depends on the time running out, not on won or lost.
            // It is only ever switched on here; the starting value comes from make_race.
            if (left.empty()) PUI::of_find_by_name_set_visible(icon, "sp_button_race_green", true);
        } else {
            PUI::of_find_by_name_set_visible(icon, "sp_button_race_green",
                                             state == race_state_won || state == race_state_lost);
        }
    }
    if (!screen.result_panel) return;

    if (plat::Node* cup = PUI::of_find_by_name(root, "button_rank_cup")) {
        UserRaceInfo* race = g->race_cup_rank;
        // A missing cup race falls back to race_state_none and an empty time, and the button is
        // hidden at the end of the block.
        const int state = race ? race->of_get_race_state() : race_state_none;
        set_label(cup, "label_time_left", race ? race->of_get_time_left_string() : "");
        // The two tests are complementary for an integer state, so exactly one is shown: the open
        // caption from state 2 up, the time left for state 1 and below.
        PUI::of_find_by_name_set_visible(cup, "trans_language_open", state > 1);
        PUI::of_find_by_name_set_visible(cup, "label_time_left", state < 2);
        g->of_play_button_alert_effect(cup, state > 1, "", 0);
        cup->setVisible(race && race->of_need_show_icon());
    }
    if (plat::Node* pass = PUI::of_find_by_name(root, "button_golden_ticket")) {
        GoldenTicketManager* tickets = g->golden_ticket;
        pass->setVisible(tickets && tickets->of_need_show_golden_ticket_button());
        const bool start = tickets && tickets->of_need_start_golden_ticket();
        const std::string left = tickets ? tickets->of_get_golden_ticket_time_left_string() : "";
        PUI::of_find_by_name_text_set_text(pass, "label_time_left", left);
        g->of_play_button_alert_effect(pass, tickets && tickets->of_get_golden_ticket_award_count() > 0, "", 0);
        // These three lines show one caption at a time. If the ticket has to be started, only the
        // start caption shows; otherwise a time left shows the countdown, and an empty one shows
        // the open caption.
        PUI::of_find_by_name_set_visible(pass, "label_time_left", !left.empty() && !start);
        PUI::of_find_by_name_set_visible(pass, "trans_language_open", left.empty() && !start);
        PUI::of_find_by_name_set_visible(pass, "trans_language_start", start);
    }
}

// Runs once per screen, before the first refresh. It fills the numbered slots from 1 without gaps,
// then adjusts the strip to the number of icons made.
void build(const IconScreen& screen) {
    plat::Node* panel = PUI::of_find_by_name(screen.root, screen.panel_name());
    plat::Node* strip = PUI::of_find_by_name(panel, "node_up_activity_icons");
    const plat::Size visible = g->visible_size;
    // Positions are relative to the parent, so the top edge of the visible area is converted into
    // the parent's space before it is used as the strip's height.
    if (strip && strip->getParent())
        strip->setPositionY(strip->getParent()->convertToNodeSpace(plat::Vec2(0, visible.height)).y);

    int made = 0;
    plat::Node* slot = PUI::of_find_by_name(panel, "node_pos_icon1");
    const std::string tags = g->of_get_active_need_show_hang_icon();
    // The tags come as one string, and a tag counts as listed when it occurs anywhere in it.
    auto listed = [&tags](const std::string& tag) { return tags.find(tag) != std::string::npos; };
    auto next_slot = [&] {
        ++made;
        // made is raised first, so after the first icon the lookup is for node_pos_icon2. When the
        // layout has no further slot the result is null, and the tests on slot below skip the
        // remaining icons.
        slot = PUI::of_find_by_name(panel, "node_pos_icon" + PF::tostring(made + 1));
    };
    if (slot && listed("reduz_treasure") && g->treasure) {
        make_treasure(screen, slot);
        next_slot();
    }
    // The level-start dialog shows the building whenever it is listed and exists; the result panel
    // also needs level_unscored to be set.
    if (slot && listed("reduz_building_little") && g->building_little && (!screen.result_panel || g->level_unscored)) {
        make_little_building(screen, slot);
        next_slot();
    }
    for (const RaceIcon& kind : kRaceIcons) {
        if (!slot || !listed(kind.type)) continue;
        make_race(screen, slot, kind);
        next_slot();
    }

    if (strip) {
        const size_t threshold = screen.result_panel ? 3 : 4;
        // Compares the height scale with the width scale against a 1920 by 1080 design. A 1440 by
        // 1080 view gives 1 / 0.75 = 1.33 and counts as tall; 1920 by 1080 gives 1 and does not.
        const bool tall = visible.width > 0 && (visible.height / 1080) / (visible.width / 1920) > 1.28f;
        // A short row, or any row on a tall screen, moves down 60 units; a full row on a wide
        // screen stays at the top and shrinks. On the level-start dialog at 1920 by 1080, three
        // icons move down and four are scaled to 0.9.
        if (static_cast<size_t>(made) < threshold || tall) strip->setPositionY(strip->getPositionY() - 60);
        else if (visible.width > 0) strip->setScale(0.9f);
    }
}

}  // namespace

// --- the level-start dialog -------------------------------------------------------------

namespace {

// Made anew for each build and refresh. The handlers keep a plain pointer to the dialog, so they
// must not run after it is gone.
IconScreen select_screen(DialogSelect* dialog) {
    IconScreen screen;
    screen.root = dialog;
    screen.on_treasure = [dialog] { dialog->of_treasure_map_show(); };
    screen.on_little_building = [dialog] { dialog->of_little_building_show(); };
    screen.on_race = [dialog](const std::string& type) { dialog->on_race_show(type); };
    return screen;
}

// Lookups start from panel_node, since the panel object itself is not the node that holds the
// icons.
IconScreen finish_screen(PanelFinish* panel) {
    IconScreen screen;
    screen.root = panel->panel_node;
    screen.result_panel = true;
    screen.on_treasure = [panel] { panel->of_treasure_get_show(); };
    screen.on_little_building = [panel] { panel->of_little_building_show(); };
    screen.on_race = [panel](const std::string& type) { panel->on_race_show_succ(type); };
    return screen;
}

}  // namespace

void DialogSelect::of_init_ui_active_icons() {
    // The icons have to exist before the refresh, which finds them by name and fills in countdowns
    // that build leaves out.
    build(select_screen(this));
    of_refresh_time_left_icons();
}

// Each call schedules the next one a second later. Calling it again from elsewhere would start a
// second chain beside the first.
void DialogSelect::of_refresh_time_left_icons() {
    refresh(select_screen(this));
    dialog_kit::after(this, 1.0f, [this] { of_refresh_time_left_icons(); });
}

void DialogSelect::of_treasure_map_show() {
    if (g->treasure && g->treasure->of_is_doing())
        SceneRouter::open_screen("DialogTreasureMain", this, 5000, nullptr);
}

void DialogSelect::of_little_building_show() {
    SceneRouter::open_screen("DialogLittleBuildingMain", this, 999, this);
}

void DialogSelect::on_race_show(const std::string& race_type) { DialogPub::of_open_race_dialog(parent, race_type); }

// --- the result panel -------------------------------------------------------------------

void PanelFinish::of_init_ui_activie_icons() {
    if (!PUI::of_find_by_name(panel_node, "panel_active_icons_finish")) return;
    build(finish_screen(this));
    of_refresh_time_left_icons();
}

void PanelFinish::of_refresh_time_left_icons() {
    refresh(finish_screen(this));
    // The timer is attached to panel_node, while the callback uses this, so the panel object has
    // to live as long as that timer can fire.
    dialog_kit::after(panel_node, 1.0f, [this] { of_refresh_time_left_icons(); });
}

void PanelFinish::of_treasure_get_show() {
    const bool won = g->target && g->target->is_passed();
    // Set before the screen is opened, so that it is already in place while DialogTreasureMain is
    // being created.
    g->dialog_argument = "NEED_PLAY_MOVE";
    of_wait_for(SceneRouter::open_screen("DialogTreasureMain", layer_game, 5000, this),
                won ? "show_treasure_before_succ" : "show_treasure_before_fail");
}

void PanelFinish::of_little_building_show() {
    SceneRouter::open_screen("DialogLittleBuildingMain", layer_game, 999, this);
}

void PanelFinish::on_race_show_succ(const std::string& race_type) {
    // Once retry or next has been pressed the panel is on its way out, so a late tap opens
    // nothing.
    if (retry_pressed || next_pressed) return;
    DialogPub::of_open_race_dialog(layer_game, race_type);
}

void PanelFinish::on_golden_ticket() {
    if (next_pressed) return;
    GoldenTicketManager* tickets = g->golden_ticket;
    if (tickets && tickets->of_need_start_golden_ticket()) {
        g->dialog_argument = "golden_ticket_start";
        // The argument is meant for the ticket dialog. If that dialog does not open, it is
        // cleared, or the next reader of dialog_argument would take it for its own.
        if (!SceneRouter::open_screen("DialogGoldenTicketPub", layer_game, 999, this))
            g->dialog_argument.clear();
    } else {
        SceneRouter::open_screen("DialogGoldenTicket", layer_game, 999, this);
    }
}
