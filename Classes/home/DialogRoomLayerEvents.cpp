/*
 * Reacts to story events about room parts: preview, cancel, open, lack of money and confirmation.
 * The switch in do_story_listener settles each of these except a confirmed part, which carries on
 * below it. There the visuals start at once, while of_dispose_part_event and of_update_next_part
 * run later from timers on their own copy of the event. The steps share their state through
 * StoryManager, which holds the part counts and the built flags.
 */
#include "common/PUI.h"
#include "engine/Log.h"
#include "home/DialogRoomLayer.h"
#include "home/DialogStoryPart.h"
#include "manager/ReduzManager.h"
#include "story/StoryManager.h"

namespace {

StoryManager* story() { return StoryManager::getInstance(); }

}  // namespace

void DialogRoomLayer::do_story_listener(DialogPub* sender, StoryEvent e) {
    if (sender) {
        sender->of_close_dialog();
        part_dialog.reset();
    }
    StoryManager* m = story();
    const std::string& node = e.part_id;
    switch (e.part_event_type) {
        case PART_EVENT_CANCEL:
            // An empty skin id means there is no earlier look to put back, so showing the UI is
            // enough.
            if (e.skin_id.empty()) {
                of_set_room_ui_show();
                return;
            }
            of_restore_part(e);
            of_set_room_ui_show();
            return;
        case PART_EVENT_PREVIEW:
            plat::log(plat::LogLevel::Debug, "DialogRoomLayer", "event_part_select!!,skin:%s", e.skin_id.c_str());
            of_part_update(node, e.skin_id, true);
            return;
        case PART_EVENT_NO_MONEY:
            of_restore_part(e);
            report(room_less_money);
            return;
        case PART_EVENT_OPEN: {
            // Walks a copy of the list, so p stays valid whatever the calls below do to the
            // manager's own list.
            const std::vector<PartConfig> parts = m->area_part_list;
            for (size_t i = 0; i < parts.size(); ++i) {
                const PartConfig& p = parts[i];
                if (p.part_id != e.event_part_id) continue;
                if (p.part_node_type == "clean") {
                    of_set_clean_part(p, static_cast<int>(i));
                } else if (p.skins.size() <= 2) {
                    of_set_part_scale(p.part_node_name, false);
                    of_part_click(false);
                    // With at most two skins no chooser opens and the purchase follows after 1.2
                    // seconds. The lambda copies p because the local list is gone by then.
                    after(1.2f, [this, p] { of_part_buy(p); });
                } else {
                    create_dialog_part(p.part_node_name, "");
                }
                of_set_room_ui_hide();
            }
            return;
        }
        case PART_EVENT_OPEN_TASKS:
            report(open_story_task);
            return;
        case PART_EVENT_DONE:
            break;
        default:
            of_story_action_type(e);
            return;
    }

    const PartConfig p = m->get_part_config(node);
    if (p.part_id.empty()) {
        // Nothing of this area was built: no count, no save.
        plat::logWarning("DialogRoomLayer: a confirmed part %s is not in the area", node.c_str());
        of_set_room_ui_show();
        return;
    }
    const bool was_built = p.part_is_buyed;
    const float latency = p.dialog_latency_time;
    // A part built earlier only changes its look: no progress is counted and no
    // of_dispose_part_event is scheduled, so the UI has to be brought back here.
    if (was_built) {
        after(0.7f, [] { of_set_room_ui_show(); });
        of_part_point();
        if (!e.skin_id.empty()) {
            of_save_part_skin(e.skin_id, true);
            m->of_update_activity_part_data(e.skin_id);
            m->of_area_data_save(false);
        }
    } else {
        after(latency + 0.7f, [this, e] { of_dispose_part_event(e); });
        // Festival parts stay out of the area's progress count and raise a second flag, which
        // of_christmas_call_back clears.
        if (e.is_festival) {
            m->part_built = true;
            m->part_built_festival = true;
        } else {
            m->of_area_part_progress();
            m->part_built = true;
        }
        if (!e.skin_id.empty()) {
            of_save_part_skin(e.skin_id, true);
            m->of_update_activity_part_data(e.skin_id);
            m->of_area_data_save(true);
        }
        // The old look leaves while the new one builds up; a part without
        // skins has no old layout to show, and its follow-up still runs.
        if (p.part_is_load_old && !p.skins.empty()) {
            const std::string folder = p.area_id == "map" ? "csb/csb_map/" : "csb/csb_room/";
            const std::string& old_path = p.skins.front().skin_path;
            // The old layout is given 0.3 seconds more than the follow-up timer: a latency of 0.5
            // gives 1.5 against 1.2.
            const float shown = latency + 1.0f;
            if (p.part_node_number < 2) {
                create_csb_old(p.part_node_name + "_c", folder + old_path + ".csb", p.part_skewing_point, shown);
            } else {
                // A part in several pieces has one layout per piece, numbered from 0: a count of 3
                // and the old path "a" give a_0.csb, a_1.csb and a_2.csb.
                for (int32_t k = 0; k < p.part_node_number; ++k) {
                    if (k == 1 && p.part_id == "livingroom_002") continue;
                    const std::string piece = "_" + std::to_string(k);
                    create_csb_old(p.part_node_name + piece + "_c", folder + old_path + piece + ".csb",
                                   p.part_skewing_point, shown);
                }
            }
        }
    }
    bool action_skin = false;
    for (const SkinConfig& skin : p.skins) {
        if (skin.skin_id == e.skin_id && skin.skin_type == "action") {
            action_skin = true;
            break;
        }
    }
    if (action_skin) {
        of_part_update(node, e.skin_id, true);
    } else {
        // A part with three or more skins gets no update here unless the skin is an action one;
        // PART_EVENT_PREVIEW makes the same update call.
        if (p.skins.size() <= 2) of_part_update(node, e.skin_id, true);
        of_play_part_particle(p.part_node_name, was_built);
    }
    after(was_built ? 0.7f : latency + 0.7f, [this, e] { of_update_next_part(e); });
    removeSprite();
}

// Undoes a preview or a failed purchase. The non-clean branch also enables the layer's buttons
// again; scale and part buttons are restored in both cases.
void DialogRoomLayer::of_restore_part(const StoryEvent& e) {
    if (e.part_marker == "clean") {
        of_clean_part(e.part_id);
    } else {
        PUI::of_set_buttons_enabled(this);
        of_part_update(e.part_id, e.skin_id, false);
    }
    of_set_part_scale(e.part_id, true);
    of_show_part_button();
}

void DialogRoomLayer::of_dispose_part_event(StoryEvent e) {
    StoryManager* m = story();
    // An event with its own action hands over completely: neither the completion check nor the
    // follow-up below runs for it.
    if (e.action_type != ACTION_NONE) {
        of_story_action_type(e);
        return;
    }
    // With 11 of 12 parts built the UI returns; at 12 of 12 the area is completed instead, unless
    // it is unknown or already finished. The follow-up event is sent either way.
    if (m->of_area_part_count() < m->of_area_part_all_number()) {
        of_set_room_ui_show();
    } else {
        const AreaConfig area = m->get_area_data(m->area_id);
        if (!area.area_id.empty() && !area.is_finished) of_area_complete(area);
    }
    StoryEvent follow_up;
    follow_up.action_type = e.is_festival ? ACTION_FESTIVAL_PROGRESS : ACTION_STORY_FOLLOW_UP;
    follow_up.is_festival = e.is_festival;
    tell(follow_up);
}

void DialogRoomLayer::of_update_next_part(StoryEvent e) {
    // Stores the zone to unlock before the task refresh is reported; of_area_smog_fade_away clears
    // the value again.
    story()->unlocked_map_area = story()->of_replace_part_id();
    report(refresh_story_task);
    of_set_part_scale(e.part_id, true);
}
