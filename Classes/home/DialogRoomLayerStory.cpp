/*
 * Drives the story by turning queued events into screens, story scenes, room unlocks and interface
 * changes. of_story_event handles one event each time it finds new_story_event raised, and passes
 * actions on to of_story_action_type, which may send or queue a follow-up. Paragraphs either open
 * a StoryLayer or are passed over silently to their finishing action. When a silent chain ends
 * without such an action, the area is checked for completion, the room interface returns, and a
 * newly built part gets its follow-up.
 */
#include <algorithm>

#include "common/PUI.h"
#include "common/SceneRouter.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "home/DialogRoomLayer.h"
#include "manager/ReduzManager.h"
#include "skeleton/SkeletonAnimation.h"
#include "story/StoryLayer.h"
#include "story/StoryManager.h"
#include "track/ReduzZarvoTrack.h"

namespace {

// ACTION_STOP_STORY_EVENTS stops the poll by this key, so the poll must be scheduled under the
// same text.
const char kPollKey[] = "of_story_event";
const char kRibbonLayout[] = "csb/csb_ui_home/node_effect/effect_coloured_ribbon.csb";

StoryManager* story() { return StoryManager::getInstance(); }

StoryEvent paragraph_event(const std::string& paragraph_id) {
    StoryEvent e;
    e.action_type = ACTION_PARAGRAPH;
    e.action_parameter = paragraph_id;
    return e;
}

// With flag false the event is pushed, but this function does not raise new_story_event itself.
void queue_event(const StoryEvent& event, bool flag) {
    story()->of_push_story_event(event);
    if (flag) story()->new_story_event = true;
}


}  // namespace

void DialogRoomLayer::of_story_event(float /*dt*/) {
    StoryManager* m = story();
    if (!m->new_story_event) return;
    // Cleared before the event is handled, because a handler may queue an event and raise the flag
    // again; clearing it afterwards would lose that signal.
    m->new_story_event = false;
    const std::vector<StoryEvent> queue = m->get_story_event();
    if (queue.empty()) return;
    // A copy, so the handlers may change the manager's queue while the event is in use.
    const StoryEvent e = queue.front();
    switch (e.event_type) {
        case STORY_EVENT_ACTION:
            // An action has priority: the part event is looked at only when there is no action.
            if (e.action_type != ACTION_NONE) {
                of_story_action_type(e);
            } else if (e.part_event_type == PART_EVENT_OPEN) {
                // Opening this one part has no effect here; the event is simply popped.
                if (e.event_part_id != "mainhouse_001") {
                    // Buttons and interface are off during the 1.2 seconds before the part opens,
                    // so nothing else can be started through them.
                    PUI::of_set_buttons_disabled(this);
                    of_set_room_ui_hide();
                    ClearLongPress();
                    after(1.2f, [this, e] {
                        do_story_listener(nullptr, e);
                        // Cleared a second time because a touch during the wait may have begun a
                        // new long press.
                        ClearLongPress();
                    });
                }
            } else if (e.part_event_type != PART_EVENT_NONE) {
                tell(e);
            }
            break;
        case STORY_EVENT_LIVINGROOM_STORY:
            tell(paragraph_event("livingroom_p004"));
            break;
        case STORY_EVENT_BABY_BEDROOM_STORY:
            tell(paragraph_event("baby_bedroom_p103"));
            break;
        case STORY_EVENT_NAME_INPUT:
            SceneRouter::open_screen("DialogSettingName", this, 999, nullptr);
            m->of_area_unlock_room_save();
            break;
        default:
            break;
    }
    // Popped after handling, and for unknown types as well, so an event without a case cannot
    // block the queue.
    m->of_pop_story_event();
}

void DialogRoomLayer::of_story_action_type(StoryEvent event) {
    StoryManager* m = story();
    switch (event.action_type) {
        case ACTION_MATCH_START:
            report(room_less_money);
            break;
        case ACTION_MATCH_STARTS:
            report(less_money_play);
            break;
        // Rewrites the purchase as an open event with the part's id and hands it on directly,
        // without the queue.
        case ACTION_PART_BUY: {
            StoryEvent open;
            open.part_event_type = PART_EVENT_OPEN;
            open.event_part_id = event.action_parameter;
            tell(open);
            break;
        }
        case ACTION_BABY_CARE_START:
        case ACTION_BABY_DRESSUP_START:
            // The care page first, or the dress-up alone.
            if (event.action_type == ACTION_BABY_CARE_START) g->dialog_argument = "BABY_CARE";
            SceneRouter::open_screen("DialogBabyDressup", this, 999, nullptr);
            break;
        case ACTION_PARAGRAPH:
            plat::log(plat::LogLevel::Debug, "DialogRoomLayer", "do_paragrpah!!");
            create_story_layer(event.action_parameter);
            break;
        // The name input goes through the queue, so a later poll opens the dialog and not this
        // call.
        case ACTION_NAME: {
            StoryEvent name;
            name.event_type = STORY_EVENT_NAME_INPUT;
            queue_event(name, true);
            break;
        }
        case ACTION_PART_BUY_STORE:
            report(open_story_task);
            break;
        // A room already reported as unlocked only gets its interface back. Otherwise it is
        // unlocked and tracked first, and the menu opens if a listener is there.
        case ACTION_OPEN_ROOM:
            if (m->of_ab_unlock_room(event.action_parameter)) {
                of_set_room_ui_show();
            } else {
                m->of_unlock_room(event.action_parameter);
                if (g->tracker) g->tracker->of_track_area_finish();
                if (listener) {
                    report(open_room_menu);
                    of_set_room_ui_show();
                }
            }
            if (m->area_id == "map") of_part_point();
            break;
        case ACTION_BABY_CREATE:
            create_baby(true);
            PUI::of_set_buttons_disabled(this);
            // The buttons stay disabled for three seconds after the baby is created, and the
            // interface returns together with them.
            after(3.0f, [this] {
                of_set_room_ui_show();
                PUI::of_set_buttons_enabled(this);
            });
            break;
        // Compares the box state s with the number of boxes n. For n = 3, state 3 queues the room
        // opening, state 2 queues another check without raising the flag and plays the box action,
        // and state 1 only plays it. An area without boxes does nothing.
        case ACTION_AREA_CHECK: {
            const AreaConfig area = m->get_area_data(m->area_id);
            const int32_t n = area.award_box_number;
            const int32_t s = area.award_box_state;
            if (n < 1) break;
            StoryEvent next;
            if (s >= n) {
                next.action_type = ACTION_OPEN_ROOM;
                queue_event(next, true);
                break;
            }
            if (s == n - 1) {
                next.action_type = ACTION_AREA_CHECK;
                queue_event(next, false);
            }
            report(play_box_action);
            break;
        }
        // The ribbon and sound start at once, the "star" animation follows after 0.5 seconds, and
        // after 2.5 seconds the ribbon is emptied and the paragraph named by the event begins.
        case ACTION_SCENE_CONGRATULATE: {
            of_set_room_ui_hide();
            const plat::Size visible = g->visible_size;
            // The ribbon removes itself at its last frame; the steps below
            // hold it and act only while it is still in the layer.
            plat::RefPtr<plat::Node> ribbon(
                PUI::of_create_movie_by_csb_once(this, kRibbonLayout, visible.width / 2, 0, 9, g->dialog_scale));
            if (ribbon) g->of_set_ui_by_country(ribbon.get());
            g->play_sound("music/sound_happy_succ.mp3");
            after(0.5f, [this, ribbon] {
                if (!ribbon || ribbon->getParent() != this) return;
                auto* welldone = plat::spine::SkeletonAnimation::createWithFile(
                    "story_config/welldone/baby_m_welldone.json", "story_config/welldone/baby_m_welldone.atlas", 1.0f);
                if (!welldone) return;
                welldone->setPosition(30, -200);
                welldone->setAnimation(0, "star", false);
                ribbon->addChild(welldone, 1, "welldone");
            });
            after(2.5f, [this, ribbon] {
                if (ribbon && ribbon->getParent() == this) ribbon->removeAllChildren();
            });
            const std::string paragraph = event.action_parameter;
            after(2.5f, [this, paragraph] { tell(paragraph_event(paragraph)); });
            break;
        }
        // Looks for the marker of the part to be bought and stores its screen position in
        // teach_point before the teaching dialog is requested. Steps of another type pass through
        // the loop and go straight to the dialog.
        case ACTION_TEACH: {
            g->dialog_argument = event.action_parameter;
            plat::Node* scroll = of_scroll_view();
            for (const TeachAreaConfig& step : m->teach_list) {
                if (step.teach_step_id != event.action_parameter || step.teach_type != "teach_part_buy") continue;
                plat::Node* node = PUI::of_find_by_name(scroll, "node_" + step.teach_parameter + "_0_c");
                if (!node || !node->getParent()) continue;
                const plat::Vec2 p = node->getParent()->convertToWorldSpace(node->getPosition());
                // The marker must lie strictly inside 1920 by 1080. If it does not, the interface
                // is shown and the method returns without opening the dialog.
                if (p.x > 0 && p.x < 1920 && p.y > 0 && p.y < 1080) {
                    m->teach_point = p;
                    of_set_money3_show();
                } else {
                    of_set_room_ui_show();
                    return;
                }
            }
            if (!listener) break;
            if (event.action_parameter == "teach_step_003" || event.action_parameter == "teach_step_004") {
                of_set_room_ui_show();
            }
            report(open_teach_dialog);
            break;
        }
        // The part effect comes after 0.6 seconds; on the map, the smog of a newly unlocked area
        // fades 0.5 seconds after that.
        case ACTION_STORY_FOLLOW_UP:
            m->part_built = false;
            after(0.6f, [this] {
                of_part_point();
                report(part_play_effect);
                if (story()->area_id == "map" && !story()->unlocked_map_area.empty()) {
                    after(0.5f, [this] {
                        // Read when the delay is over, so it is the area unlocked at that moment;
                        // the local copy keeps the id unchanged during the call.
                        const std::string zone = story()->unlocked_map_area;
                        of_area_smog_fade_away(zone);
                    });
                }
            });
            break;
        case ACTION_FESTIVAL_PROGRESS:
            of_festival_progress();
            break;
        case ACTION_ACTIVITY_AWARD:
            of_activity_award();
            break;
        // Stops only the polling; events still in the queue are left there.
        case ACTION_STOP_STORY_EVENTS:
            unschedule(kPollKey);
            break;
        case ACTION_SHOW_ROOM_UI:
            of_set_room_ui_show();
            break;
        default:
            break;
    }
}

void DialogRoomLayer::create_story_layer(const std::string& paragraph_id) {
    std::vector<std::string> chain;
    create_story_layer(paragraph_id, chain);
}

// The listener is set before of_init_updata starts the paragraph, so the scene can already report
// back. If no scene is created, the interface stays as it was.
void DialogRoomLayer::of_open_story_layer(const std::string& paragraph_id) {
    StoryLayer* scene = StoryLayer::create();
    if (!scene) return;
    of_attach(scene, this, 999, nullptr);
    scene->story_listener = this;
    scene->of_init_updata(paragraph_id);
    of_set_room_ui_hide();
}

// Decides between showing a paragraph and passing over it. chain holds the ids already passed
// over, in order, and belongs to the caller that began the chain.
void DialogRoomLayer::create_story_layer(const std::string& paragraph_id, std::vector<std::string>& chain) {
    StoryManager* m = story();
    // With this setting on, a paragraph is shown whatever its own paragraph_play says.
    if (g->story_line_dialog) {
        of_open_story_layer(paragraph_id);
        return;
    }
    const StoryData paragraph = m->get_story_data(paragraph_id);
    if (paragraph.paragraph_play) {
        of_open_story_layer(paragraph_id);
        return;
    }
    const std::string& action = paragraph.action_finished;
    if (action == "do_paragrpah") {
        // A chain of paragraphs that leads back to one already passed ends
        // there, as a paragraph without a finishing action.
        chain.push_back(paragraph_id);
        const std::string& next = paragraph.action_finished_parameter;
        // If A leads to B and B back to A, the chain holds A and B when A comes up again; the
        // search finds it and the code goes on to the area check instead of recursing without end.
        if (std::find(chain.begin(), chain.end(), next) == chain.end()) {
            create_story_layer(next, chain);
            return;
        }
        plat::logWarning("DialogRoomLayer: the paragraphs after %s lead back to %s", paragraph_id.c_str(),
                         next.c_str());
    } else if (!action.empty()) {
        // Any other finishing action is sent as an event, and the return skips the area check and
        // the follow-up below.
        StoryEvent next;
        next.action_type = m->of_action_builded(action);
        next.action_parameter = paragraph.action_finished_parameter;
        tell(next);
        m->part_built = false;
        return;
    }
    // Complete means that the part count has reached the total and the last build was no festival
    // part. is_finished keeps a finished area from being congratulated again.
    if (m->of_area_part_count() >= m->of_area_part_all_number() && !m->part_built_festival) {
        const AreaConfig area = m->get_area_data(m->area_id);
        if (!area.area_id.empty() && !area.is_finished) of_area_complete(area);
    }
    of_set_room_ui_show();
    if (m->part_built) {
        // Cleared before the delay, so another paragraph that ends within 0.2 seconds does not
        // send a second follow-up.
        m->part_built = false;
        after(0.2f, [this] {
            StoryEvent follow_up;
            follow_up.action_type = ACTION_STORY_FOLLOW_UP;
            tell(follow_up);
        });
    }
}

// area is the copy create_story_layer took beforehand, so next_unlock_area_id still belongs to the
// finished area whatever of_set_room_complete changes in the manager.
void DialogRoomLayer::of_area_complete(const AreaConfig& area) {
    StoryManager* m = story();
    StoryEvent congratulate;
    congratulate.action_type = ACTION_SCENE_CONGRATULATE;
    congratulate.action_parameter = area.area_action_finished_parameter;
    queue_event(congratulate, true);
    m->of_set_room_complete();
    m->of_unlock_area(area.next_unlock_area_id);
}

