/*
 * Brings story progress from the server into the local areas, parts and triggers, moving flags,
 * purchases and award boxes only forward. The text is parsed, and saved records are matched to
 * local ones by id and merged. Match triggers are then marked done from the current stage index,
 * and part counts and award boxes are worked out again from the parts. Opening areas, saving and
 * choosing the current area come last, once that state is settled.
 */
#include <algorithm>

#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"
#include "story/StoryManager.h"
#include "story/StoryTable.h"

namespace {

using story_table::leading_int;
using story_table::member;

void merge_area(const rapidjson::Value& saved, AreaConfig& area) {
    // Each pair ties a JSON key to the bool it sets. Only a saved true has an effect, so a false
    // or missing value never turns a local flag off.
    for (auto flag : {std::make_pair("is_unlock_room", &AreaConfig::is_unlock_room),
                      std::make_pair("is_unlock_action", &AreaConfig::is_unlock_action),
                      std::make_pair("is_first", &AreaConfig::is_first),
                      std::make_pair("is_finished", &AreaConfig::is_finished)}) {
        const rapidjson::Value* v = member(saved, flag.first);
        if (v && v->IsTrue()) area.*flag.second = true;
    }
    const rapidjson::Value* box = member(saved, "award_box_state");
    if (box && box->IsInt() && box->GetInt() > area.award_box_state) area.award_box_state = box->GetInt();
    area.area_part_all_number = static_cast<int32_t>(area.parts.size());
    const rapidjson::Value* parts = member(saved, "part_data");
    if (!parts || !parts->IsArray()) return;
    for (const rapidjson::Value& record : parts->GetArray()) {
        const rapidjson::Value* bought = member(record, "part_is_buyed");
        if (!bought || !bought->IsTrue()) continue;
        for (PartConfig& part : area.parts) {
            // A part already bought here is skipped, so its local skin wins over the saved one and
            // a second record of the same part is not counted twice.
            if (part.part_is_buyed || !story_table::grouped_under(record, "part_id", part.part_id)) continue;
            part.part_is_buyed = true;
            ++area.area_part_count;
            const rapidjson::Value* skin = member(record, "part_skin_index");
            // With three skins, -1 to 2 are accepted. Any other index leaves the part bought with
            // the skin it had.
            if (skin && skin->IsInt() && skin->GetInt() >= -1 && skin->GetInt() < static_cast<int>(part.skins.size())) {
                part.part_skin_index = skin->GetInt();
            }
        }
    }
}

// Award boxes the built parts have filled; the state never goes down.
int32_t recounted_boxes(const AreaConfig& area, int32_t built) {
    int32_t state = area.award_box_state;
    // With part_number_1 at 5 and 12 parts built, 12 / 5 gives state 2, unless the area already
    // holds a higher one.
    if (area.area_id == "map") {
        // The map's every box takes part_number_1 parts; without a size there is nothing to count.
        if (area.part_number_1 > 0) state = std::max(state, built / area.part_number_1);
        return state;
    }
    // The tests run one after another, so one call can climb several boxes. With sizes 3, 4, 5 and
    // 8 built, state 0 becomes 1 (8 >= 3), then 2 (5 >= 4), and stops there (1 < 5). The 64-bit
    // sizes keep the subtractions from overflowing.
    const int64_t p1 = area.part_number_1, p2 = area.part_number_2, p3 = area.part_number_3;
    if (state == 0 && built >= p1) state = 1;
    if (state == 1 && built - p1 >= p2) state = 2;
    if (state == 2 && built - p1 - p2 >= p3) state = 3;
    return state;
}

}  // namespace

// True only when the text parses as an object whose named member is an array; an empty array still
// counts as readable.
bool StoryManager::of_server_progress_readable(const std::string& text, const char* list) {
    if (text.empty()) return false;
    rapidjson::Document doc;
    if (!story_table::parse_object(text, doc)) return false;
    const rapidjson::Value* found = member(doc, list);
    return found && found->IsArray();
}

// Text that does not parse, or has no area_data, skips the merge but still runs the trigger and
// recount steps below. Empty text, or an area_data of another type, changes nothing at all.
void StoryManager::of_load_server_area_unlock_data(const std::string& text) {
    if (text.empty()) return;
    rapidjson::Document doc;
    const rapidjson::Value* areas = nullptr;
    if (story_table::parse_object(text, doc)) areas = member(doc, "area_data");
    if (areas && !areas->IsArray()) return;
    if (areas) {
        for (const rapidjson::Value& saved : areas->GetArray()) {
            for (AreaConfig& area : area_list) {
                if (story_table::grouped_under(saved, "area_id", area.area_id)) merge_area(saved, area);
            }
        }
    }

    // Without a stage the index is -1, which leaves the triggers alone.
    const int64_t next = g && g->stage ? g->stage->of_get_next_index_max() : -1;
    if (next >= 1) {
        for (StoryEventList& e : story_event_list) {
            // With next at 4, a match trigger whose parameter reads as 4 is done and one that
            // reads as 5 stays open.
            if (e.trigger_type == "event_match_succ" && leading_int(e.trigger_parameter) <= next) e.done = true;
        }
        of_story_event_list_save();
        if (next >= 6) {
            for (StoryEventList& e : story_event_list) {
                if (e.trigger_type == "event_baby_dressup_done") e.done = true;
            }
            of_story_event_list_save();
        }
    }

    for (AreaConfig& area : area_list) {
        int32_t built = 0;
        for (const PartConfig& part : area.parts) {
            if (!part.part_is_buyed) continue;
            ++built;
            // Once this part is built, every match trigger counts as done, whatever its parameter.
            if (part.part_id != "livingroom_100") continue;
            for (StoryEventList& e : story_event_list) {
                if (e.trigger_type == "event_match_succ") e.done = true;
            }
            of_story_event_list_save();
        }
        // The count is taken afresh from the parts and replaces the running one kept by
        // merge_area, so local and merged purchases weigh the same.
        area.area_part_count = built;
        area.award_box_state = recounted_boxes(area, built);
    }
    open_areas_after_built();
    of_save_area_unlock_data();
    area_id = of_unlock_max_area_id();
}
