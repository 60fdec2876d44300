/*
 * Loads the festival activities from three tables, joins parts and skins under them, and keeps
 * bought parts, chosen skins and award box states in one progress file. Loading runs tables first,
 * then saved progress, then the merge into area_list, since each step uses what the one before
 * filled. Purchases, local saves and server data all end in the same bought flags, from which
 * activity_part_counts is recounted. That vector runs parallel to activity_list by index, so the
 * two must be sized together.
 */
#include "common/DamagedSaves.h"
#include "common/PF.h"
#include "engine/Log.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "story/StoryColumns.h"
#include "story/StoryManager.h"

namespace {

using story_table::add_languages;
using story_table::Columns;
using story_table::member;

// The id that of_set_activity_part and of_activity_config look for; it has to equal an activity_id
// in the activity table.
const char kCurrentActivity[] = "activity_Xmas";

// Maps column names to ActivityConfig members for read_row. The table is built on the first call
// and shared after that.
const Columns<ActivityConfig>& activity_columns() {
    static const Columns<ActivityConfig> columns = [] {
        using A = ActivityConfig;
        Columns<A> c = {{"activity_id", &A::activity_id}, {"area_id", &A::area_id}};
        // The nine pointers are positional, in the order zh, tc, en, jp, de, es, fr, ru, ko.
        // Swapping two would put one language's text in another's member.
        add_languages<A>(c, "activity_name",
                         {&A::zh_activity_name, &A::tc_activity_name, &A::en_activity_name, &A::jp_activity_name,
                          &A::de_activity_name, &A::es_activity_name, &A::fr_activity_name, &A::ru_activity_name,
                          &A::ko_activity_name});
        add_languages<A>(c, "activity_desc",
                         {&A::zh_activity_desc, &A::tc_activity_desc, &A::en_activity_desc, &A::jp_activity_desc,
                          &A::de_activity_desc, &A::es_activity_desc, &A::fr_activity_desc, &A::ru_activity_desc,
                          &A::ko_activity_desc});
        c.insert(c.end(), {{"activity_action_first", &A::activity_action_first},
                           {"activity_action_first_parameter", &A::activity_action_first_parameter},
                           {"activity_action_finished", &A::activity_action_finished},
                           {"activity_action_finished_parameter", &A::activity_action_finished_parameter},
                           {"award_part_id", &A::award_part_id},
                           {"award_box_number", &A::award_box_number},
                           {"part_number_1", &A::part_number_1},
                           {"part_number_2", &A::part_number_2},
                           {"part_number_3", &A::part_number_3},
                           {"part_number_4", &A::part_number_4},
                           {"award_content_1", &A::award_content_1},
                           {"award_content_2", &A::award_content_2},
                           {"award_content_3", &A::award_content_3},
                           {"award_content_4", &A::award_content_4}});
        return c;
    }();
    return columns;
}

// The shared part columns plus the activity_id that joins a part to its activity. The names come
// from the task_name columns here but land in the same part_name members the home parts use.
const Columns<PartConfig>& activity_part_columns() {
    static const Columns<PartConfig> columns = [] {
        Columns<PartConfig> c = story_table::shared_part_columns("task_name");
        c.push_back({"activity_id", &PartConfig::activity_id});
        return c;
    }();
    return columns;
}

// Activity skins keep their price in a column called price, where the home skins use skin_price;
// both fill SkinConfig::skin_price.
const Columns<SkinConfig>& activity_skin_columns() {
    static const Columns<SkinConfig> columns = story_table::shared_skin_columns("price");
    return columns;
}

// A string member equal to the activity's text; a missing or other member matches nothing.
bool same_text(const rapidjson::Value& element, const char* name, const std::string& value) {
    return story_table::grouped_under(element, name, value);
}

// The activities an element of "activity_data" names by its id and area.
template <class F>
void for_each_named_activity(const rapidjson::Value& element, std::vector<ActivityConfig>& activities, F&& apply) {
    // An element without an id can match no activity, so the scan is skipped.
    if (!member(element, "activity_id")) return;
    for (ActivityConfig& activity : activities) {
        // Id and area must both agree. There is no break, so activities that share both are all
        // passed to apply.
        if (same_text(element, "activity_id", activity.activity_id) && same_text(element, "area_id", activity.area_id)) {
            apply(activity);
        }
    }
}

// The parts of an activity that a "part_data" entry names.
template <class F>
void for_each_named_part(const rapidjson::Value& element, ActivityConfig& activity, F&& apply) {
    const rapidjson::Value* parts = member(element, "part_data");
    // A missing or non-array part_data leaves the parts of this activity as they are.
    if (!parts || !parts->IsArray()) return;
    for (const rapidjson::Value& entry : parts->GetArray()) {
        if (!member(entry, "part_id")) continue;
        for (PartConfig& part : activity.parts) {
            if (same_text(entry, "part_id", part.part_id)) apply(entry, part);
        }
    }
}

// Accepts -1 up to the last skin of the part: with three skins, -1 to 2 pass and 3 does not. The
// skins must be loaded before this is asked, or an index of 0 is refused too. The size is cast to
// int so that -1 compares as a signed number.
bool valid_skin_index(const rapidjson::Value* v, const PartConfig& part) {
    return v && v->IsInt() && v->GetInt() >= -1 && v->GetInt() < static_cast<int>(part.skins.size());
}

// Sort key, highest first: 4 free and not bought, 3 unlocked and affordable, 2 unlocked but too
// dear, 1 locked, 0 bought. With a balance of 500, an unlocked part at 300 ranks 3 and one at 800
// ranks 2. The price test comes first, so a free part ranks 4 even while its unlock condition is
// not met.
int activity_rank(const PartConfig& part, int64_t balance, const StoryManager& m) {
    if (part.part_price == 0 && !part.part_is_buyed) return 4;
    const bool open = !part.part_is_buyed && m.of_get_unlock_part(part.part_unlock_id);
    if (open) return balance >= part.part_price ? 3 : 2;
    return part.part_is_buyed ? 0 : 1;
}

}  // namespace

// Without a match the current id and parts keep their former values; if several activities carry
// the id, the last one stands.
void StoryManager::of_set_activity_part() {
    for (const ActivityConfig& a : activity_list) {
        if (a.activity_id != kCurrentActivity) continue;
        current_activity_id = a.activity_id;
        current_activity_parts = a.parts;
    }
}

int StoryManager::get_activity_index() const {
    for (size_t i = 0; i < activity_list.size(); ++i) {
        if (activity_list[i].activity_id == current_activity_id) return static_cast<int>(i);
    }
    // An unknown id gives 0, the same as the first activity, and so does an empty list. Callers
    // must check the index against the size before using it.
    return 0;
}

int StoryManager::get_activity_part_count() const {
    const size_t i = static_cast<size_t>(get_activity_index());
    // The bound check covers the index 0 returned for an empty list.
    return i < activity_part_counts.size() ? activity_part_counts[i] : 0;
}

// Copies each activity on the way to the current one, so when none has that id the result is the
// last in the list, and with an empty list a default record.
ActivityConfig StoryManager::of_activity_config() const {
    ActivityConfig result;
    for (const ActivityConfig& a : activity_list) {
        result = a;
        if (a.activity_id == kCurrentActivity) break;
    }
    return result;
}

// Sets one zero per activity. It has to follow the filling of activity_list, because
// of_update_activity_part_count stops at the shorter of the two and would write nothing into an
// empty vector.
void StoryManager::of_create_activity_part() { activity_part_counts.assign(activity_list.size(), 0); }

// Recounts from the bought flags instead of adding to the old numbers, so repeated calls give the
// same result: five parts with two bought always give 2.
void StoryManager::of_update_activity_part_count() {
    for (size_t i = 0; i < activity_list.size() && i < activity_part_counts.size(); ++i) {
        int bought = 0;
        for (const PartConfig& p : activity_list[i].parts) bought += p.part_is_buyed ? 1 : 0;
        activity_part_counts[i] = bought;
    }
}

// Brings the activities in line with area_part_list after a change there, then saves and recounts.
// The argument plays no part: each activity part is compared with the whole shown list.
void StoryManager::of_update_activity_part_data(const std::string& /*part_id*/) {
    for (ActivityConfig& activity : activity_list) {
        for (PartConfig& part : activity.parts) {
            for (const PartConfig& shown : area_part_list) {
                // The whole record is taken over, including skins and chosen skin index, not just
                // the bought flag.
                if (shown.part_id == part.part_id) part = shown;
            }
        }
    }
    of_save_activity_unlock_data();
    of_update_activity_part_count();
}

// Orders the parts of each activity by descending activity_rank. The ranks depend on balance,
// unlocks and purchases, so the order holds only until one of those changes.
void StoryManager::of_sort_activity_data() {
    // Without a manager or its magic the balance counts as 0, and parts with a price then rank at
    // most 2.
    const int64_t balance = g && g->magic ? g->magic->money2 : 0;
    for (ActivityConfig& activity : activity_list) {
        std::vector<PartConfig>& parts = activity.parts;
        // Written as k + 1 < size because size() - 1 would wrap round for an empty list.
        for (size_t k = 0; k + 1 < parts.size(); ++k) {
            for (size_t j = k + 1; j < parts.size(); ++j) {
                // Equal ranks are not swapped with each other, yet their order can still change:
                // ranks 2a, 2b, 3 become 3, 2b, 2a.
                if (activity_rank(parts[k], balance, *this) < activity_rank(parts[j], balance, *this)) {
                    std::swap(parts[k], parts[j]);
                }
            }
        }
    }
}

// Writes progress only; names, prices and other table data are read afresh from the tables. The
// member names here must match those the two loading methods look up. The text is also returned,
// so a caller can use the same document that went to the file.
std::string StoryManager::of_save_activity_unlock_data() {
    const std::string text = story_table::progress_document(
        "activity_data", activity_list,
        [](story_table::JsonOut& out, const ActivityConfig& activity) {
            out.text("activity_id", activity.activity_id);
            out.text("area_id", activity.area_id);
            out.number("award_box_state", activity.award_box_state);
        },
        [](story_table::JsonOut& out, const PartConfig& part) {
            out.text("part_id", part.part_id);
            out.flag("part_is_buyed", part.part_is_buyed);
            out.number("part_skin_index", part.part_skin_index);
        });
    save_file(kActivityProgressFile, text);
    return text;
}

// Merges server progress into the local one. It can add purchases but not remove them: a part
// bought here stays bought when the server says false. The award box state is left as it is
// locally.
void StoryManager::of_load_server_activity_data(const std::string& text) {
    if (text.empty()) return;
    rapidjson::Document doc;
    const rapidjson::Value* data = nullptr;
    if (story_table::parse_object(text, doc)) data = member(doc, "activity_data");
    // A member of the wrong type stops here without saving. Text that does not parse leaves data
    // null, merges nothing, and still goes on to save and recount the local progress.
    if (data && !data->IsArray()) return;
    if (data) {
        for (const rapidjson::Value& element : data->GetArray()) {
            for_each_named_activity(element, activity_list, [&](ActivityConfig& activity) {
                for_each_named_part(element, activity, [](const rapidjson::Value& entry, PartConfig& part) {
                    const rapidjson::Value* bought = member(entry, "part_is_buyed");
                    // The skin index is taken only together with a purchase, so an entry for a
                    // part not bought on the server does not change the skin chosen here.
                    if (!bought || !bought->IsTrue()) return;
                    part.part_is_buyed = true;
                    const rapidjson::Value* skin = member(entry, "part_skin_index");
                    if (valid_skin_index(skin, part)) part.part_skin_index = skin->GetInt();
                });
            });
        }
    }
    of_save_activity_unlock_data();
    of_update_activity_part_count();
}

// Applies the saved file to activities already in memory. Unlike the server merge it sets the
// bought flag both ways. The parts and their skins must be loaded first, since entries are matched
// by id and skin indexes are checked against the skin count.
void StoryManager::of_load_activity_unlock_data() {
    const std::string text = PF::read_string(kActivityProgressFile);
    // No saved progress is the normal state of a new player, so it is not treated as damage.
    if (text.empty()) return;
    rapidjson::Document doc;
    const rapidjson::Value* data = nullptr;
    if (story_table::parse_object(text, doc)) data = member(doc, "activity_data");
    if (!data) {
        plat::logWarning("StoryManager: %s does not read; kept aside", kActivityProgressFile);
        // The unreadable file is put aside before a later save can write over its name.
        DamagedSaves::keep_aside(kActivityProgressFile);
        of_update_activity_part_count();
        return;
    }
    if (!data->IsArray()) return;
    for (const rapidjson::Value& element : data->GetArray()) {
        for_each_named_activity(element, activity_list, [&](ActivityConfig& activity) {
            const rapidjson::Value* box = member(element, "award_box_state");
            // A negative or non-integer state is ignored and the activity keeps the one it has.
            if (box && box->IsInt() && box->GetInt() >= 0) activity.award_box_state = box->GetInt();
            for_each_named_part(element, activity, [](const rapidjson::Value& entry, PartConfig& part) {
                // An entry without the flag leaves the part unchanged, while any value other than
                // true marks it as not bought.
                if (const rapidjson::Value* v = member(entry, "part_is_buyed")) part.part_is_buyed = v->IsTrue();
                const rapidjson::Value* skin = member(entry, "part_skin_index");
                if (valid_skin_index(skin, part)) part.part_skin_index = skin->GetInt();
            });
        });
    }
    of_update_activity_part_count();
}

// Joins the tables by id: parts to an activity by activity_id, skins to a part by part_id. It
// appends to activity_list without clearing it, and it expects area_list to be filled already,
// because the last loop merges into those areas.
void StoryManager::of_load_activity_config() {
    using namespace story_table;
    rapidjson::Document activities, parts, skins;
    // All three tables are needed; if one fails, nothing is added and the saved progress is not
    // touched.
    if (!read_array("story_config/activity_config.txt", activities) ||
        !read_array("story_config/activity_part.txt", parts) || !read_array("story_config/activity_skin.txt", skins)) {
        return;
    }
    for (const rapidjson::Value& row : activities.GetArray()) {
        if (!row.IsObject()) continue;
        ActivityConfig activity;
        read_row(row, activity_columns(), activity);
        for (const rapidjson::Value& part_row : parts.GetArray()) {
            if (!grouped_under(part_row, "activity_id", activity.activity_id)) continue;
            PartConfig part;
            story_table::read_part_row(part_row, activity_part_columns(), part);
            for (const rapidjson::Value& skin_row : skins.GetArray()) {
                if (!grouped_under(skin_row, "part_id", part.part_id)) continue;
                SkinConfig skin;
                read_row(skin_row, activity_skin_columns(), skin);
                // No activity skin column fills skin_area_id, so it is taken from the part.
                skin.skin_area_id = part.area_id;
                part.skins.push_back(std::move(skin));
            }
            activity.parts.push_back(std::move(part));
        }
        activity_list.push_back(std::move(activity));
    }
    // The counts are sized before the progress is read, because that step ends by writing them.
    of_create_activity_part();
    of_load_activity_unlock_data();
    // This must come after the saved progress: the merge below gives a home part the festival
    // skins only when the festival part is bought.
    for (AreaConfig& area : area_list) {
        for (const ActivityConfig& activity : activity_list) {
            if (activity.area_id == area.area_id) of_activity_part_compare_area_part(activity, area);
        }
    }
}

// Merges an activity's parts into the area with the same area_id. A part the area already has
// receives the festival skins once bought; one it lacks is added whole, bought or not.
void StoryManager::of_activity_part_compare_area_part(ActivityConfig activity, AreaConfig& area) {
    for (const PartConfig& festival : activity.parts) {
        bool matched = false;
        for (PartConfig& home : area.parts) {
            if (home.part_id != festival.part_id) continue;
            matched = true;
            // Festival skins go behind the home skins, so existing skin indexes keep their
            // meaning: with three home skins the first festival skin gets index 3.
            if (festival.part_is_buyed) home.skins.insert(home.skins.end(), festival.skins.begin(), festival.skins.end());
        }
        // The push happens after the inner loop has ended, since growing area.parts during it
        // would invalidate the iterator.
        if (!matched) area.parts.push_back(festival);
    }
}
