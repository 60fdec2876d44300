/*
 * Restores the player's progress in the home areas from disk onto area_list, saves it again, and
 * works out which parts are on offer. Saved records are matched to the catalogue by id, so the
 * catalogue must be loaded first. of_replace_part_id copies the parts of the current sub-areas
 * into task_part_list, then of_part_front_id picks from them the ids in task_id_list. Both lists
 * are copies and go stale when a part is bought, until they are rebuilt. area_part_list is
 * likewise a copy, holding the parts of the room on screen.
 */
#include "common/DamagedSaves.h"
#include "common/PF.h"
#include "engine/Log.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "story/StoryManager.h"
#include "story/StoryTable.h"

namespace {

using story_table::member;

// A saved skin index names a skin of the part, or -1 for none; anything
// else counts as absent.
bool valid_skin_index(const rapidjson::Value* v, const PartConfig& part) {
    // IsInt comes before GetInt, which may not be called on other types. The size is cast to int
    // because -1 compared as unsigned would be huge. With three skins, -1 to 2 pass and 3 fails.
    return v && v->IsInt() && v->GetInt() >= -1 && v->GetInt() < static_cast<int>(part.skins.size());
}

// The parts of_replace_part_id marks as built without a purchase, once a bought main house part
// has opened a sub-area.
bool is_auto_built_main_house_part(const std::string& part_id) {
    return part_id == "mainhouse_002" || part_id == "mainhouse_005" || part_id == "mainhouse_006";
}

void upload() {
    if (g) g->of_server_save_level();
}

}  // namespace

void StoryManager::of_load_area_unlock_data() {
    // Set ahead of the early returns, so an absent or damaged file also counts as applied.
    progress_applied_ = true;
    const std::string text = PF::read_string(kAreaProgressFile);
    if (text.empty()) return;
    rapidjson::Document doc;
    const rapidjson::Value* areas = nullptr;
    if (story_table::parse_object(text, doc)) areas = member(doc, "area_data");
    if (!areas || !areas->IsArray()) {
        plat::logWarning("StoryManager: %s does not read; kept aside, starting from the catalogue",
                         kAreaProgressFile);
        DamagedSaves::keep_aside(kAreaProgressFile);
        return;
    }
    for (const rapidjson::Value& saved : areas->GetArray()) {
        for (AreaConfig& area : area_list) {
            if (!story_table::grouped_under(saved, "area_id", area.area_id)) continue;
            // Pairs each saved name with the field it fills. A missing name keeps the catalogue's
            // value; one that is present but not true reads as false.
            for (auto flag : {std::make_pair("is_unlock_room", &AreaConfig::is_unlock_room),
                              std::make_pair("is_unlock_action", &AreaConfig::is_unlock_action),
                              std::make_pair("is_first", &AreaConfig::is_first),
                              std::make_pair("is_finished", &AreaConfig::is_finished)}) {
                if (const rapidjson::Value* v = member(saved, flag.first)) area.*flag.second = v->IsTrue();
            }
            const rapidjson::Value* box = member(saved, "award_box_state");
            if (box && box->IsInt() && box->GetInt() >= 0) area.award_box_state = box->GetInt();
            const rapidjson::Value* parts = member(saved, "part_data");
            if (!parts || !parts->IsArray()) continue;
            for (const rapidjson::Value& record : parts->GetArray()) {
                for (PartConfig& part : area.parts) {
                    if (!story_table::grouped_under(record, "part_id", part.part_id)) continue;
                    const rapidjson::Value* skin = member(record, "part_skin_index");
                    if (valid_skin_index(skin, part)) part.part_skin_index = skin->GetInt();
                    if (const rapidjson::Value* v = member(record, "part_is_buyed")) part.part_is_buyed = v->IsTrue();
                    // The file stores no count, so it is added up here on top of the catalogue's
                    // value. Applying the progress twice to the same area_list would count the
                    // parts twice.
                    if (part.part_is_buyed) ++area.area_part_count;
                    if (const rapidjson::Value* v = member(record, "part_is_area_nulock")) {
                        part.part_is_area_nulock = v->IsTrue();
                    }
                    const int index = part.part_skin_index;
                    // The linked skin is not saved either and is derived from the index again. The
                    // range is checked here because a rejected saved index leaves the catalogue's
                    // own value in place.
                    if (!part.part_link_id.empty() && part.part_link_type == "parent" && index >= 0 &&
                        index < static_cast<int>(part.skins.size())) {
                        part.part_link_skin_id = part.skins[static_cast<size_t>(index)].skin_link_id;
                    }
                }
            }
        }
    }
}

// The last part of an area is saved when it is bought, the next area's
// unlock a moment later: a restart in between finds it done here.
void StoryManager::open_areas_after_built() {
    for (const AreaConfig& built : area_list) {
        // The lower bound of 1 keeps an area without parts, which has 0 of 0 built, from opening
        // the next one.
        if (!built.is_unlock_room || built.area_part_all_number < 1 ||
            built.area_part_count < built.area_part_all_number || built.next_unlock_area_id.empty()) {
            continue;
        }
        for (AreaConfig& next : area_list) {
            if (next.area_id == built.next_unlock_area_id) next.is_unlock_room = true;
        }
    }
}

// Leaves out area_part_count and part_link_skin_id, which loading derives again. The text is
// returned even when nothing is written.
std::string StoryManager::of_save_area_unlock_data() {
    const std::string text = story_table::progress_document(
        "area_data", area_list,
        [](story_table::JsonOut& out, const AreaConfig& area) {
            out.text("area_id", area.area_id);
            out.flag("is_unlock_room", area.is_unlock_room);
            out.flag("is_unlock_action", area.is_unlock_action);
            out.flag("is_first", area.is_first);
            out.flag("is_finished", area.is_finished);
            out.number("award_box_state", area.award_box_state);
        },
        [](story_table::JsonOut& out, const PartConfig& part) {
            out.text("part_id", part.part_id);
            out.number("part_skin_index", part.part_skin_index);
            out.flag("part_is_buyed", part.part_is_buyed);
            out.flag("part_is_area_nulock", part.part_is_area_nulock);
        });
    // The document holds just what is in area_list, so writing it from a partial catalogue would
    // drop the saved progress of the areas that did not load.
    if (progress_writable()) {
        save_file(kAreaProgressFile, text);
    } else {
        plat::logWarning("StoryManager: the home catalogue did not load whole; %s is left as it is",
                         kAreaProgressFile);
    }
    return text;
}

void StoryManager::of_area_data_save(bool /*unused*/) {
    of_save_area_unlock_data();
    upload();
}

void StoryManager::of_unlock_area(const std::string& id) {
    // An empty id unlocks nothing but still saves and uploads.
    if (id.empty()) {
        of_area_data_save(true);
        return;
    }
    for (size_t i = 0; i < area_list.size(); ++i) {
        if (area_list[i].area_id != id) continue;
        area_list[i].is_unlock_room = true;
        of_area_data_save(true);
        // Puts the parts of the newly opened area on offer. An id that matches no area gets this
        // far in no case, so it neither saves nor rebuilds.
        of_replace_part_id();
    }
}

bool StoryManager::of_if_area_unlock(const std::string& id) const {
    const AreaConfig* a = first_area(id);
    return a && a->is_unlock_room;
}

// Rebuilds the task lists from the bought parts and returns the sub-area opened by this call, the
// last one if there were several, or an empty string. Run it after a purchase or an unlock.
std::string StoryManager::of_replace_part_id() {
    std::string opened;
    task_id_list.clear();
    task_part_list.clear();
    bool main_house = false;
    for (AreaConfig& area : area_list) {
        if (area.is_unlock_room && area.area_part_count < area.area_part_all_number) {
            std::string current = area.first_part_id;
            for (PartConfig& part : area.parts) {
                if (part.part_unlock_area.empty()) continue;
                // Parts that open a sub-area form a chain in catalogue order, and the first one
                // not bought ends it. If the first opener is bought and leads to zone 2, and the
                // second is not, zone 2 is current and later openers are not looked at.
                if (!part.part_is_buyed) break;
                current = part.part_unlock_area;
                // The saved flag makes an opening count once: later calls pass here without
                // reporting or saving it again.
                if (!part.part_is_area_nulock) {
                    part.part_is_area_nulock = true;
                    opened = part.part_unlock_area;
                    of_save_area_unlock_data();
                }
                // Done on each rebuild and not just at the opening, because the smog state is not
                // in the progress file and starts uncleared after a load.
                for (MapPartData& zone : smog_list) {
                    if (zone.zone_id == current) zone.is_cleared = true;
                }
                if (part.part_area_id == "map_mainhouse") main_house = true;
            }
            for (PartConfig& part : area.parts) {
                if (part.part_area_id != current) continue;
                // The copy keeps the state from before the completion below.
                task_part_list.push_back(part);
                // Only area_list is changed, so the part can still be offered from its copy until
                // the next rebuild. main_house stays set for the areas that follow in the list.
                if (main_house && !part.part_is_buyed && is_auto_built_main_house_part(part.part_id)) {
                    part.part_is_buyed = true;
                    part.part_skin_index = 1;
                    ++area.area_part_count;
                }
            }
        } else if (area.area_id == "map" && area.area_part_count >= area.area_part_all_number) {
            // A fully built map skips the opener walk above, so its zones are cleared here all at
            // once.
            for (MapPartData& zone : smog_list) zone.is_cleared = true;
        }
    }
    // Must come before of_part_front_id, which can set this flag but never resets it.
    baby_show = false;
    of_part_front_id();
    return opened;
}

// The pointer leads into task_part_list and is no longer valid once that list is rebuilt.
const PartConfig* StoryManager::first_task_part(const std::string& part_id) const {
    for (const PartConfig& p : task_part_list) {
        if (p.part_id == part_id) return &p;
    }
    return nullptr;
}

bool StoryManager::of_is_part_unlock_id(const std::string& part_id) const {
    // Knows just the parts in task_part_list: a part built in another sub-area gives false.
    const PartConfig* p = first_task_part(part_id);
    return p && p->part_is_buyed;
}

void StoryManager::of_part_front_id() {
    for (const PartConfig& part : task_part_list) {
        if (part.part_is_buyed) {
            if (part.part_is_baby_show) baby_show = true;
            continue;
        }
        bool ready = part.part_front_id.empty() && part.activity_id.empty();
        if (!ready) {
            ready = true;
            // Each listed part must be bought: for "a,b" with only a built, the part is held back.
            for (const std::string& front : PF::spilt(part.part_front_id, ",")) ready = ready && of_is_part_unlock_id(front);
        }
        if (ready) task_id_list.push_back(part.part_id);
    }
}

std::string StoryManager::of_unlock_max_area_id() const {
    for (const AreaConfig& a : area_list) {
        if (a.is_unlock_room && a.area_part_count < a.area_part_all_number) return a.area_id;
    }
    // Reached when no unlocked area has parts left to build.
    return "map";
}

void StoryManager::of_set_area_part() {
    for (const AreaConfig& a : area_list) {
        // Takes a copy, so of_get_unlock_part does not see later purchases until this runs again.
        if (a.area_id == "living_room") activity_unlock_parts = a.parts;
    }
}

bool StoryManager::of_get_unlock_part(const std::string& part_id) const {
    // An empty id stands for no condition and so counts as met.
    if (part_id.empty()) return true;
    for (const PartConfig& p : activity_unlock_parts) {
        if (p.part_id == part_id && p.part_is_buyed) return true;
    }
    return false;
}

void StoryManager::of_unlock_room_story(const AreaConfig& area) {
    for (size_t i = 0; i < area_list.size(); ++i) {
        if (area_list[i].area_id != area.area_id) continue;
        // Set on the stored area found by id, since the argument may be a copy. The save is local;
        // nothing is uploaded here.
        area_list[i].is_first = true;
        of_save_area_unlock_data();
    }
}

void StoryManager::of_area_award_state(const std::string& id, int state) {
    for (AreaConfig& a : area_list) {
        // Not saved here; the new state reaches the file with the next progress save.
        if (a.area_id == id) a.award_box_state = state;
    }
}

int StoryManager::of_area_part_all_number() const {
    const AreaConfig* a = first_area(area_id);
    return a ? a->area_part_all_number : 0;
}

int StoryManager::of_area_part_count() const {
    const AreaConfig* a = first_area(area_id);
    return a ? a->area_part_count : 0;
}

int StoryManager::of_get_task_all() const {
    const AreaConfig* a = first_area(area_id);
    return a ? static_cast<int>(a->parts.size()) : 0;
}

void StoryManager::of_area_part_progress() {
    const AreaConfig* first = first_area(area_id);
    // Taken once before the loop, so areas that share the id end on the same number. The count is
    // not in the file, so the part's part_is_buyed must already be set for the purchase to be
    // counted after a restart.
    const int32_t count = first ? first->area_part_count + 1 : 1;
    for (AreaConfig& a : area_list) {
        if (a.area_id == area_id) a.area_part_count = count;
    }
    of_save_area_unlock_data();
}

void StoryManager::of_set_room_complete() {
    for (AreaConfig& a : area_list) {
        if (a.area_id == area_id) a.is_finished = true;
    }
}

void StoryManager::of_unlock_room(const std::string& id) {
    for (size_t i = 0; i < area_list.size(); ++i) {
        if (area_list[i].area_id != id) continue;
        // Unlike of_unlock_area this does not rebuild the task lists, so the room's parts are not
        // offered until of_replace_part_id runs.
        area_list[i].is_unlock_room = true;
        of_area_data_save(true);
    }
}

void StoryManager::of_unlock_room_action(const std::string& id) {
    for (size_t i = 0; i < area_list.size(); ++i) {
        if (area_list[i].area_id != id) continue;
        area_list[i].is_unlock_action = true;
        of_area_data_save(true);
    }
}

bool StoryManager::of_ab_unlock_room(const std::string& id) const { return of_if_area_unlock(id); }

void StoryManager::of_save_part_clean(const std::string& part_id, bool bought) {
    // Only a loaded room has a current part list; without one no area is known.
    if (area_part_list.empty()) {
        plat::logWarning("StoryManager: no area on screen to clean part %s in", part_id.c_str());
    } else if (AreaConfig* area = first_area(area_part_list.front().area_id)) {
        for (PartConfig& part : area->parts) {
            if (part.part_id != part_id) continue;
            part.part_is_buyed = bought;
            // The skin is reset to none whichever way bought is set. The area's part count is not
            // touched; of_area_part_progress raises that.
            part.part_skin_index = -1;
            // Brings the on-screen copy in line with the catalogue, which get_part_config and
            // of_unlock_part would otherwise contradict.
            area_part_list = area->parts;
        }
    }
    of_area_data_save(true);
}

bool StoryManager::of_have_task_can_done() const {
    // Without a manager or its magic the cash is 0, so only parts priced at 0 or less count as
    // affordable.
    const int64_t cash = g && g->magic ? g->magic->money3 : 0;
    for (const std::string& id : task_id_list) {
        for (const PartConfig& p : task_part_list) {
            if (p.part_id == id && p.part_price <= cash) return true;
        }
    }
    return false;
}

const PartConfig& StoryManager::get_part_config(const std::string& node_name) const {
    // Static, so the reference returned for an unknown node stays valid; callers can tell it by
    // its empty part_id. A found part is a reference into area_part_list and ends when that list
    // is replaced.
    static const PartConfig none;
    for (const PartConfig& p : area_part_list) {
        // A part already cleared away is passed over, so another part on the same node can be
        // found.
        if (p.part_node_type == "clean" && p.part_is_buyed) continue;
        if (p.part_node_name == node_name) return p;
    }
    return none;
}

bool StoryManager::of_unlock_part(const std::string& part_id) const {
    for (const PartConfig& p : area_part_list) {
        if (p.part_id != part_id) continue;
        // True for a part already built as well as for one on offer now, not just for the latter.
        if (p.part_is_buyed) return true;
        for (const std::string& task : task_id_list) {
            if (task == part_id) return true;
        }
    }
    return false;
}

void StoryManager::of_part_unlock_id(const std::string& part_id) {
    // Starts empty for each walk. task_id_list is not cleared, so found tasks are added to those
    // already there.
    std::vector<std::string> visited;
    part_unlock_walk(part_id, visited);
}

// part_unlock_id names a part's prerequisite (a list of one, or several
// joined by ","): from a bought part the walk goes on to its prerequisites,
// and a prerequisite not bought yet becomes a task. Each part is visited
// once, so a cycle in the content ends the walk.
void StoryManager::part_unlock_walk(const std::string& part_id, std::vector<std::string>& visited) {
    for (const std::string& seen : visited) {
        if (seen == part_id) return;
    }
    visited.push_back(part_id);
    const PartConfig* found = first_task_part(part_id);
    // An id outside task_part_list ends this branch without adding a task.
    if (!found) return;
    const PartConfig part = *found;
    if (!part.part_is_buyed) {
        task_id_list.push_back(part.part_id);
        return;
    }
    if (part.part_is_baby_show) baby_show = true;
    for (const std::string& next : PF::spilt(part.part_unlock_id, ",")) part_unlock_walk(next, visited);
}

bool StoryManager::of_get_award_open() const {
    const AreaConfig area = get_area_data(area_id);
    const int64_t built = area.area_part_count;
    const int64_t state = area.award_box_state;
    const int64_t number = area.award_box_number;
    const int64_t p1 = area.part_number_1, p2 = area.part_number_2, p3 = area.part_number_3;
    // With all boxes granted this still answers true.
    if (state >= number) return true;
    if (area.area_id == "map") {
        // On the map each box takes part_number_1 more parts, except the last, which takes them
        // all. With 4 boxes, a step of 5 and 22 parts, states 0 to 2 need 5, 10 and 15, and state
        // 3 needs 22.
        if (number == state + 1) return built >= area.area_part_all_number;
        return built >= (state + 1) * p1;
    }
    // In a room the three numbers add up. With 3, 4 and 5, the first box needs 3 parts built, the
    // second 7 and the third 12.
    if (state == 1) return built - p1 >= p2;
    if (state == 2) return built - p1 - p2 >= p3;
    return built >= p1;
}
