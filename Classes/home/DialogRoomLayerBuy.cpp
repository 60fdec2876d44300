/*
 * Takes the player from a price button to a bought or cleaned part. of_part_point builds the
 * buttons; a tap runs on_open_part, which starts the cash effect and, after a delay,
 * of_part_buyed. That one cleans the part, opens the skin dialog, or zooms in and buys through
 * of_part_buy. A long press reaches the dialog or the cleaning by PlayLongPressAni instead. The
 * steps are joined by timed calls, so the purchase methods check the balance and the built state
 * again just before they take cash. selected_click_name and part_click_nodes tie the steps to the
 * buttons on screen.
 */
#include <algorithm>

#include "common/AwardSaves.h"
#include "common/DialogKit.h"
#include "common/PUI.h"
#include "common/ScrollViewLookTo.h"
#include "engine/Actions.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "home/DialogRoomLayer.h"
#include "home/DialogStoryPart.h"
#include "home/HomeNodes.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "story/StoryManager.h"
#include "track/ReduzZarvoTrack.h"

namespace {

const char kPriceButtonLayout[] = "csb/csb_ui_home/layer_part/node_part_click.csb";
const char kStoryCallbackKey[] = "story_callback";

StoryManager* story() { return StoryManager::getInstance(); }

bool is_festival_part(const PartConfig& part) { return part.activity_id == "activity_Xmas"; }

// The part is built (or cleaned) in the player's progress now. Two
// purchases of one part can overlap, its own price button's and the task
// list's: the one that comes second finds it built and takes no cash.
bool built_meanwhile(const PartConfig& part) {
    for (const AreaConfig& area : story()->area_list)
        for (const PartConfig& p : area.parts)
            if (p.part_id == part.part_id) return p.part_is_buyed;
    return false;
}

}  // namespace

// Only starts the purchase: no cash is taken here. With too little money3 the layer is told
// ACTION_MATCH_STARTS and nothing else happens. An id that is not in the current area's list is
// ignored.
void DialogRoomLayer::on_open_part(const std::string& part_id) {
    plat::log(plat::LogLevel::Debug, "DialogRoomLayer", "on_open_part!!");
    const std::vector<PartConfig>& parts = story()->area_part_list;
    const auto it = std::find_if(parts.begin(), parts.end(), [&](const PartConfig& p) { return p.part_id == part_id; });
    if (it == parts.end()) return;
    // Copied because the delayed call below runs after this method has returned, when the list may
    // have changed and the iterator may no longer be valid.
    const PartConfig part = *it;
    const int index = static_cast<int>(it - parts.begin());
    if (g->magic->money3 < part.part_price) {
        StoryEvent level;
        level.action_type = ACTION_MATCH_STARTS;
        tell(level);
        return;
    }
    if (plat::ui::ScrollView* scroll = of_scroll_view()) scroll->stopAutoScroll();
    selected_click_name = "click_" + part.part_id;
    of_play_cash_point(part.part_price);
    after(2.2f, [this, part, index] { of_part_buyed(part, index); });
}

// Sets up the cash effect by leaving its start point, amount and progress in g->magic. The
// button's bobbing is stopped first, so the point is taken from a button at rest; of_part_click
// starts the bobbing again. If the button is not found, cash_point keeps its earlier value.
void DialogRoomLayer::of_play_cash_point(int64_t price) {
    plat::Node* button = PUI::of_find_by_name(this, selected_click_name);
    if (button) {
        button->stopAllActions();
        plat::Node* spot = PUI::of_find_by_name(button, "node_money_effect");
        g->magic->cash_point = (spot ? spot : button)->convertToWorldSpace(plat::Vec2(0, 0));
    }
    g->magic->cash_spend = price;
    g->magic->cash_using = 0;
    of_set_room_ui_layout_show();
}

// Chooses how the purchase goes on. More than two skins leave a choice, so the dialog opens and
// the buying is left to it. With two or fewer, of_part_buy takes the last skin without asking. Its
// 1.2 s delay outlasts the 0.5 s zoom, so the part is in view when it changes.
void DialogRoomLayer::of_part_buyed(PartConfig part, int index) {
    of_set_room_ui_layout_hide();
    after(1.5f, [] { of_set_money3_using(); });
    if (part.part_node_type == "clean") {
        of_set_clean_part(part, index);
        return;
    }
    if (part.skins.size() > 2) {
        create_dialog_part(part.part_node_name, "");
    } else {
        of_set_part_scale(part.part_node_name, false);
        of_part_click(false);
        after(1.2f, [this, part] { of_part_buy(part); });
    }
    of_set_room_ui_hide();
}

// Cleans a part and pays for it in money3. The index is where the search for entries with the same
// node name starts; a long press passes 0 to search the whole list. The three checks come before
// any change, so a refused cleaning leaves cash and progress as they were.
void DialogRoomLayer::of_set_clean_part(PartConfig part, int index) {
    StoryManager* m = story();
    if (built_meanwhile(part)) {
        of_set_room_ui_show();
        return;
    }
    if (g->magic->money3 < part.part_price) {
        report(room_less_money);
        return;
    }
    if (!award_saves::can_land("the part " + part.part_id)) return;
    if (part.area_id == "map") of_set_part_scale(part.part_node_name, true);
    of_part_click(false);
    of_set_room_ui_hide();
    g->play_sound("music/sound_home_part_clean.mp3");
    {
        // The cash and the cleaned part land together.
        plat::SaveGroup purchase;
        award_saves::expect_group("the part's price");
        g->magic->money3 -= part.part_price;
        g->magic->of_save();
        if (g->tracker) g->tracker->of_track_area_task_succ(part.part_price, part.part_id, "");
        m->of_area_part_progress();
        // A copy, so the loop stays valid even if saving changes the manager's list.
        const std::vector<PartConfig> parts = m->area_part_list;
        // Entries from index on that share the node name are first saved as not clean. This can
        // include the part itself, so the save with true has to come after the loop. With index 2
        // in a list of 5, entries 2 to 4 are looked at.
        for (size_t i = static_cast<size_t>(std::max(index, 0)); i < parts.size(); ++i) {
            if (parts[i].part_node_name == part.part_node_name) m->of_save_part_clean(parts[i].part_id, false);
        }
        m->of_save_part_clean(part.part_id, true);
        m->of_replace_part_id();
        report(refresh_story_task);
    }

    plat::Node* layout = of_area_layout();
    // Buttons stay off while the old look fades for 1 s; both endings below turn them on again.
    PUI::of_set_buttons_disabled(layout);
    for (const std::string& name : part_node_names(part)) {
        plat::Node* marker = PUI::of_find_by_name(layout, name);
        if (!marker) continue;
        if (!marker->getChildren().empty()) marker->getChildren().front()->runAction(plat::FadeOut::create(1.0f));
        home_nodes::fire_particles(PUI::of_find_by_name(marker, "node_particle"));
        home_nodes::restart_csb_particles(PUI::of_find_by_name(marker, "node_csb_particle"));
    }
    if (part.action_builded.empty()) {
        after(1.0f, [this] {
            of_set_room_ui_show();
            PUI::of_set_buttons_enabled(of_area_layout());
            StoryEvent built;
            built.action_type = ACTION_STORY_FOLLOW_UP;
            tell(built);
        });
        return;
    }
    // Kept in fields because the callback reads them 2 s later, after this method has returned.
    clean_action = part.action_builded;
    clean_action_parameter = part.action_builded_parameter;
    m->part_built = true;
    scheduleOnce(
        [this](float) {
            PUI::of_set_buttons_enabled(of_area_layout());
            StoryEvent next;
            next.action_type = story()->of_action_builded(clean_action);
            next.action_parameter = clean_action_parameter;
            tell(next);
        },
        2.0f, kStoryCallbackKey);
}

// Buys the last skin of a part, without a choice. The outcome, too little cash or done, goes to
// the layer's own listener as an event.
void DialogRoomLayer::of_part_buy(PartConfig part) {
    if (part.skins.empty()) return;
    if (built_meanwhile(part)) {
        of_set_room_ui_show();
        return;
    }
    const SkinConfig last = part.skins.back();
    const bool festival = is_festival_part(part);
    // A reference, so the subtraction below changes the real balance: money2 for festival parts,
    // money3 for the others.
    int64_t& balance = festival ? g->magic->money2 : g->magic->money3;
    StoryEvent e;
    // The event's part_id carries the node name here, not the part's id; code that handles the
    // event must look it up that way.
    e.part_id = part.part_node_name;
    if (balance < part.part_price) {
        if (g->tracker) g->tracker->of_track_area_task_fail(part.part_price, part.part_id, last.skin_id);
        e.part_event_type = PART_EVENT_NO_MONEY;
        if (festival) g->less_money_hint = "node_money2";
        // A saved index past the skins counts as none.
        if (const SkinConfig* saved = home_nodes::chosen_skin(part)) {
            e.skin_id = saved->skin_id;
        } else {
            // With no saved skin the event names the first one and is marked "clean".
            e.skin_id = part.skins.front().skin_id;
            e.part_marker = "clean";
        }
        tell(e);
        return;
    }
    if (!award_saves::can_land("the part " + part.part_id)) {
        of_set_room_ui_show();
        return;
    }
    if (part.part_spine_name.empty()) {
        g->play_sound(last.sound_name.empty() ? "music/sound_home_part_change.mp3" : "music/" + last.sound_name);
    }
    e.part_event_type = PART_EVENT_DONE;
    if (!part.action_builded.empty()) {
        e.action_type = story()->of_action_builded(part.action_builded);
        e.action_parameter = part.action_builded_parameter;
    }
    // The cash and the part it buys land together (the part is saved as
    // the event is told).
    plat::SaveGroup purchase;
    award_saves::expect_group("the part's price");
    balance -= part.part_price;
    e.is_festival = festival;
    // A festival part is paid in money2, so the tracker gets 0 as its price.
    const int64_t tracked = festival ? 0 : part.part_price;
    g->magic->of_save();
    if (g->tracker) g->tracker->of_track_area_task_succ(tracked, part.part_id, last.skin_id);
    e.skin_id = last.skin_id;
    // Must stay inside the life of purchase, which ends with this method; told later, the part
    // would be saved apart from its price.
    tell(e);
}

// Keeps to one skin dialog: an open one is switched to the new part, otherwise one is made and
// attached. The note goes only to the log.
void DialogRoomLayer::create_dialog_part(const std::string& node_name, const std::string& note) {
    g->play_click();
    plat::log(plat::LogLevel::Debug, "DialogRoomLayer", "create_dialog_part:%s", note.c_str());
    of_set_part_scale(node_name, false);
    if (DialogStoryPart* open = of_part_dialog()) {
        open->of_part_id(node_name);
    } else if (DialogStoryPart* dialog = DialogStoryPart::create()) {
        of_attach(dialog, this, 999, nullptr);
        part_dialog = dialog;
        // Set before of_part_id, so that an event told from there would already reach the layer.
        dialog->story_listener = this;
        dialog->of_part_id(node_name);
    }
    of_part_click(false);
}

// Zooms in on a part, or with back set returns to the area's usual scale, still centred on the
// part. Scrolling is locked while zoomed in, so each call with false needs a later one with true.
void DialogRoomLayer::of_set_part_scale(const std::string& node_name, bool back) {
    plat::ui::ScrollView* scroll = of_scroll_view();
    plat::Node* layout = of_area_layout();
    if (!scroll || !layout) return;
    const bool on_map = story()->area_id == "map";
    scroll->setEnabled(back);
    if (on_map) of_set_room_button_state(back);

    // Start values for the smallest and largest corner; they suit coordinates from 0 to 99999. All
    // click areas with this node name are joined into one box, so a part in several pieces is
    // framed whole.
    plat::Vec2 low(99999, 99999);
    plat::Vec2 high(0, 0);
    bool found = false;
    for (const PartData& area : click_area_list) {
        if (area.node_name != node_name) continue;
        for (const auto& c : area.corners) {
            found = true;
            low.x = std::min(low.x, static_cast<float>(c.first));
            low.y = std::min(low.y, static_cast<float>(c.second));
            high.x = std::max(high.x, static_cast<float>(c.first));
            high.y = std::max(high.y, static_cast<float>(c.second));
        }
    }
    const plat::Size view = scroll->getContentSize();
    const plat::Vec2 view_centre(view.width / 2, view.height / 2);
    // A part without a click area keeps the point the view shows now.
    const plat::Vec2 centre = found ? (low + high) * 0.5f
                                    : layout->convertToNodeSpace(scroll->convertToWorldSpace(view_centre));
    const float s0 = g->dialog_scale;
    float s = on_map ? 1.5f * s0 : s0;
    if (!back) {
        const float w = high.x - low.x;
        const float h = high.y - low.y;
        float fit = s;
        if (found && w > 0 && h > 0) fit = std::min(0.8f * view.width / w, 0.8f * view.height / h);
        // The box should fill at most 80% of the view, within limits. With s0 = 1 and a view of
        // 1000 x 2000, a 400 x 400 part fits at 2.0 and is held to 1.9. A 1000 x 500 part fits at
        // 0.8 and is raised to 1.3 on the map or 1 in a room. Without a click area, fit is the
        // usual scale.
        s = std::max(std::min(1.9f * s0, fit), on_map ? 1.3f * s0 : s0);
    }
    layout->runAction(ScrollViewLookTo::create(0.5f, scroll, layout, centre, view_centre, s));
}

void DialogRoomLayer::of_part_click(bool show) {
    for (const plat::RefPtr<plat::Node>& button : part_click_nodes) {
        button->setVisible(show);
        // Only the button tapped last had its bobbing stopped by of_play_cash_point. Stopping its
        // actions again first keeps two bobbing actions from running together.
        if (show && button->getName() == selected_click_name) {
            button->stopAllActions();
            home_nodes::bob(button.get());
        }
    }
}

void DialogRoomLayer::remove_part_click() {
    for (const plat::RefPtr<plat::Node>& button : part_click_nodes) button->removeFromParentAndCleanup(true);
    part_click_nodes.clear();
}

// Rebuilds the price buttons from the task list, removing the old ones first so none is doubled. A
// task is skipped when its part is not in this area, its marker is not found or the button layout
// does not load.
void DialogRoomLayer::of_part_point() {
    remove_part_click();
    StoryManager* m = story();
    plat::Node* layout = of_area_layout();
    if (!layout) return;
    for (const std::string& id : m->task_id_list) {
        const auto it = std::find_if(m->area_part_list.begin(), m->area_part_list.end(),
                                     [&](const PartConfig& p) { return p.part_id == id; });
        if (it == m->area_part_list.end()) continue;
        const PartConfig& part = *it;
        // A part in several pieces gets its button at piece 0: "sofa" with 3 pieces uses
        // "sofa_0_c", with one piece "sofa_c".
        const std::string marker_name = part.part_node_name + (part.part_node_number < 2 ? "_c" : "_0_c");
        plat::Node* marker = PUI::of_find_by_name(this, marker_name);
        if (!marker) continue;
        plat::Node* button = plat::LayoutLoader::createNode(kPriceButtonLayout);
        if (!button) continue;
        g->of_set_ui_by_country(button);
        plat::Vec2 at = marker->getPosition();
        // The button hangs on the layout, not beside the marker, so a map marker's position is
        // shifted: (100, 200) becomes (1660, 1880).
        if (part.area_id == "map") at = at + plat::Vec2(1560, 1680);
        button->setPosition(at);
        // on_open_part builds the same "click_" name to find this button again; the two must
        // match.
        layout->addChild(button, 9, "click_" + part.part_id);
        home_nodes::bob(button);
        part_click_nodes.emplace_back(button);
        const std::string part_id = part.part_id;
        if (auto* buy = dialog_kit::on_click(button, "button_part_buy_click", [this, part_id] { on_open_part(part_id); })) {
            buy->loadTextureNormal("map/part_icon/" + part.part_type_icon + "_1.png");
            buy->loadTexturePressed("map/part_icon/" + part.part_type_icon + "_2.png");
        }
        PUI::of_find_by_name_set_visible(button, "button_part_clean_click", false);
        PUI::of_find_by_name_textbmfont_set_text(button, "label_part_price", std::to_string(part.part_price));
    }
}

// One step of the long press bar, 2% a call. From 0, the 50th call reaches 100 and goes on to the
// action. PlayLongPressAni comes before ClearLongPress because it still needs long_press_part.
void DialogRoomLayer::of_show_jiantou() {
    const int32_t before = long_press_percent;
    long_press_percent += 2;
    if (before <= 98) {
        if (auto* bar = dynamic_cast<plat::ui::LoadingBar*>(PUI::of_find_by_name(this, "bar_jiantou"))) {
            bar->setPercent(static_cast<float>(long_press_percent));
        }
        if (long_press_percent < 100) return;
    }
    PlayLongPressAni();
    ClearLongPress();
}

// Lets the player change the skin of a part that has more than two. A part with no valid saved
// skin is left alone, since there is no current look to start from.
void DialogRoomLayer::PlayLongPressAni() {
    if (long_press_part.empty()) return;
    const PartConfig part = story()->get_part_config(long_press_part);
    if (part.skins.size() <= 2) return;
    if (part.part_node_type == "clean") {
        of_set_clean_part(part, 0);
        return;
    }
    const SkinConfig* saved = home_nodes::chosen_skin(part);
    if (!saved) return;
    const std::string skin_id = saved->skin_id;
    if (DialogStoryPart* open = of_part_dialog()) {
        open->of_part_id(part.part_node_name);
        of_part_update(part.part_node_name, skin_id, true);
    } else {
        create_dialog_part(part.part_node_name, skin_id);
    }
    of_set_room_ui_hide();
}

// Hides the first child of the marker, not the marker itself, which can still be found by name and
// used for its position.
void DialogRoomLayer::of_clean_part(const std::string& node_name) {
    plat::Node* node = PUI::of_find_by_name(of_scroll_view(), node_name + "_c");
    if (node && !node->getChildren().empty()) node->getChildren().front()->setVisible(false);
}
