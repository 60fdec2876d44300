/*
 * Keeps the queue of story events waiting to be played and the done flags of the triggered events,
 * writing each change to its file at once. Events enter at the back and leave at the front, and a
 * restart reads the queue back in that order.
 */
#include "common/DamagedSaves.h"
#include "common/PF.h"
#include "engine/Log.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"
#include "story/StoryManager.h"
#include "story/StoryTable.h"

void StoryManager::of_push_story_event(const StoryEvent& event) {
    story_event_queue.push_back(event);
    of_story_event_save();
}

// Removes the oldest event. On an empty queue it does nothing, not even a save.
void StoryManager::of_pop_story_event() {
    if (story_event_queue.empty()) return;
    story_event_queue.erase(story_event_queue.begin());
    of_story_event_save();
}

// Writes one line per event with six comma-separated fields, in the order of_story_event_load
// reads them. The text fields are written unescaped, so they must hold no comma or line break.
void StoryManager::of_story_event_save() {
    std::string text;
    for (const StoryEvent& e : story_event_queue) {
        text += PF::tostring(e.event_type) + "," + e.event_text + "," + PF::tostring(e.action_type) + "," +
                e.action_parameter + "," + PF::tostring(e.part_event_type) + "," + e.skin_id + ",\n";
    }
    save_file(kEventQueueFile, text);
}

void StoryManager::of_story_event_load() {
    const std::string text = PF::read_string(kEventQueueFile);
    // An emptied queue is saved as an empty text, so this is no damage and gives no warning.
    if (text.empty()) return;
    bool any_read = false;
    for (const std::string& line : PF::spilt(text, "\n")) {
        const std::vector<std::string> f = PF::spilt(line, ",");
        // A line with fewer than six fields is dropped and disappears from the file at the rewrite
        // below.
        if (f.size() < 6) continue;
        StoryEvent e;
        e.event_type = static_cast<StoryEventType>(story_table::leading_int(f[0]));
        e.event_text = f[1];
        e.action_type = static_cast<StoryActionType>(story_table::leading_int(f[2]));
        e.action_parameter = f[3];
        e.part_event_type = static_cast<PartEventType>(story_table::leading_int(f[4]));
        e.skin_id = f[5];
        // Added directly, because of_push_story_event would rewrite the file for each line read.
        story_event_queue.push_back(e);
        any_read = true;
    }
    // The queue is written once, with every event read.
    if (any_read) {
        of_story_event_save();
        return;
    }
    plat::logWarning("StoryManager: %s holds no story event; kept aside", kEventQueueFile);
    DamagedSaves::keep_aside(kEventQueueFile);
}

// Saves only the id and the done flag; the triggers and actions are not part of this file.
void StoryManager::of_story_event_list_save() {
    std::string text;
    for (const StoryEventList& e : story_event_list) text += e.event_id + "," + (e.done ? "1" : "0") + ",\n";
    save_file(kEventListFile, text);
}

bool StoryManager::of_is_exit_level(int level, bool /*unused*/) const {
    for (const StoryEventList& e : story_event_list) {
        // An empty parameter is ruled out first, so it cannot count as a level number.
        if (e.trigger_type == "event_match_succ" && !e.trigger_parameter.empty() &&
            story_table::leading_int(e.trigger_parameter) == level && !e.done) {
            return true;
        }
    }
    return false;
}

void StoryManager::of_story_trigger() {
    for (StoryEventList& e : story_event_list) {
        if (e.trigger_type != "event_baby_dressup_done" || e.done) continue;
        // The condition is the same for each waiting event, so the method leaves instead of trying
        // the next one.
        if (!g || !g->stage || g->stage->of_get_next_index_max() < 6) return;
        StoryEvent event;
        event.action_type = of_action_builded(e.action_type);
        event.action_parameter = e.action_parameter;
        // The event is saved in the queue before its done flag is. An exit between the two saves
        // repeats the event instead of losing it.
        of_push_story_event(event);
        new_story_event = true;
        e.done = true;
        of_story_event_list_save();
    }
}
