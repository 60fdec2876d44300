/*
 * Builds area_list from two sets of three tables, the map set and the story set, each joined as
 * areas holding parts holding skins. A set is used only when all three of its tables have loaded.
 * The work can run in one go or as a list of small steps that a caller runs in order; the one-go
 * methods just run that list or the same helpers. Saved progress is applied once the last story
 * area is in place. The column lists shared with the activity tables are defined here as well.
 */
#include <algorithm>
#include <cstddef>
#include <string>

#include "common/OutsideNumber.h"
#include "engine/Log.h"
#include "story/StoryColumns.h"
#include "story/StoryManager.h"

namespace {

using story_table::add_languages;
using story_table::Columns;

// Binds the area table's column names to AreaConfig members, built once on first use. Renaming a
// column in the table needs the same change here.
const Columns<AreaConfig>& area_columns() {
    static const Columns<AreaConfig> columns = [] {
        using A = AreaConfig;
        Columns<A> c = {{"area_id", &A::area_id}};
        // The language members go in the order zh, tc, en, jp, de, es, fr, ru, ko, as in the other
        // column lists.
        add_languages<A>(c, "area_name",
                         {&A::zh_area_name, &A::tc_area_name, &A::en_area_name, &A::jp_area_name, &A::de_area_name,
                          &A::es_area_name, &A::fr_area_name, &A::ru_area_name, &A::ko_area_name});
        add_languages<A>(c, "area_desc",
                         {&A::zh_area_desc, &A::tc_area_desc, &A::en_area_desc, &A::jp_area_desc, &A::de_area_desc,
                          &A::es_area_desc, &A::fr_area_desc, &A::ru_area_desc, &A::ko_area_desc});
        c.insert(c.end(), {{"area_action_first", &A::area_action_first},
                           {"area_action_first_parameter", &A::area_action_first_parameter},
                           {"area_action_finished", &A::area_action_finished},
                           {"area_action_finished_parameter", &A::area_action_finished_parameter},
                           {"baby_location_number", &A::baby_location_number},
                           {"next_unlock_area_id", &A::next_unlock_area_id},
                           {"area_unlock_order", &A::area_unlock_order},
                           {"first_part_id", &A::first_part_id},
                           {"award_box_number", &A::award_box_number},
                           {"part_number_1", &A::part_number_1},
                           {"award_content_1", &A::award_content_1},
                           {"part_number_2", &A::part_number_2},
                           {"award_content_2", &A::award_content_2},
                           {"part_number_3", &A::part_number_3},
                           {"award_content_3", &A::award_content_3}});
        return c;
    }();
    return columns;
}

// The home part columns; the map part table also carries "part_is_buyed".
const Columns<PartConfig>& part_columns(bool map_tables) {
    // Built before the map list, which starts as a copy of it. A column added here therefore
    // reaches both kinds of table.
    static const Columns<PartConfig> house = [] {
        using P = PartConfig;
        Columns<P> c = story_table::shared_part_columns("part_name");
        c.insert(c.end(), {{"part_spine_name", &P::part_spine_name},
                           {"part_is_load_old", &P::part_is_load_old},
                           {"part_skewing_point", &P::part_skewing_point},
                           {"dialog_latency_time", &P::dialog_latency_time},
                           {"part_build_index", &P::part_build_index},
                           {"part_is_shine", &P::part_is_shine},
                           {"part_is_baby_show", &P::part_is_baby_show},
                           {"part_is_repeat_spine", &P::part_is_repeat_spine},
                           {"node_room_name", &P::node_room_name},
                           {"part_note", &P::part_note}});
        return c;
    }();
    static const Columns<PartConfig> map = [] {
        Columns<PartConfig> c = house;
        // Map parts can be marked as bought by the table itself; story parts get no such column.
        c.push_back({"part_is_buyed", &PartConfig::part_is_buyed});
        return c;
    }();
    // Both lists are static, so the returned reference stays valid for the whole run.
    return map_tables ? map : house;
}

// The shared skin columns with the home price column, plus the timed particle, sound and light
// settings that activity skins do not read.
const Columns<SkinConfig>& skin_columns() {
    static const Columns<SkinConfig> columns = [] {
        using S = SkinConfig;
        Columns<S> c = story_table::shared_skin_columns("skin_price");
        c.insert(c.end(), {{"particle_latency_time", &S::particle_latency_time},
                           {"particle_path_name", &S::particle_path_name},
                           {"sound_latency_time", &S::sound_latency_time},
                           {"sound_name", &S::sound_name},
                           {"csb_light_number", &S::csb_light_number},
                           {"csb_light_latency_time_1", &S::csb_light_latency_time_1},
                           {"csb_light_path_name_1", &S::csb_light_path_name_1},
                           {"csb_light_latency_time_2", &S::csb_light_latency_time_2},
                           {"csb_light_path_name_2", &S::csb_light_path_name_2},
                           {"skin_type", &S::skin_type}});
        return c;
    }();
    return columns;
}

}  // namespace

namespace story_table {

// Returns a fresh list by value, so a caller can append its own columns without changing what
// another caller gets.
Columns<PartConfig> shared_part_columns(const std::string& name_suffix) {
    using P = PartConfig;
    Columns<P> c = {{"area_id", &P::area_id},
                    {"part_area_id", &P::part_area_id},
                    {"part_id", &P::part_id},
                    {"part_type_icon", &P::part_type_icon},
                    {"part_link_id", &P::part_link_id},
                    {"part_link_type", &P::part_link_type}};
    // The suffix selects the source columns only. Both part_name and task_name end in the same
    // nine members, so later code need not know which table a part came from.
    add_languages<P>(c, name_suffix,
                     {&P::zh_part_name, &P::tc_part_name, &P::en_part_name, &P::jp_part_name, &P::de_part_name,
                      &P::es_part_name, &P::fr_part_name, &P::ru_part_name, &P::ko_part_name});
    c.insert(c.end(), {{"part_node_name", &P::part_node_name},
                       {"part_node_type", &P::part_node_type},
                       {"part_node_number", &P::part_node_number},
                       {"part_unlock_area", &P::part_unlock_area},
                       {"part_unlock_id", &P::part_unlock_id},
                       {"part_front_id", &P::part_front_id},
                       {"part_price", &P::part_price},
                       {"action_builded", &P::action_builded},
                       {"action_builded_parameter", &P::action_builded_parameter}});
    return c;
}

// The price column is a parameter because the home and activity tables name it differently; the
// member it fills is the same.
Columns<SkinConfig> shared_skin_columns(const char* price_column) {
    using S = SkinConfig;
    Columns<S> c = {{"part_id", &S::part_id}, {"skin_id", &S::skin_id}, {"skin_link_id", &S::skin_link_id}};
    add_languages<S>(c, "skin_name",
                     {&S::zh_skin_name, &S::tc_skin_name, &S::en_skin_name, &S::jp_skin_name, &S::de_skin_name,
                      &S::es_skin_name, &S::fr_skin_name, &S::ru_skin_name, &S::ko_skin_name});
    c.insert(c.end(), {{"skin_path", &S::skin_path},
                       {"skin_currency", &S::skin_currency},
                       {price_column, &S::skin_price},
                       {"skin_icon", &S::skin_icon},
                       {"skin_festival", &S::skin_festival},
                       {"action_buyed", &S::action_buyed},
                       {"action_buyed_parameter", &S::action_buyed_parameter}});
    return c;
}

// Use this instead of plain read_row for parts, since it also bounds the two numbers. A price of
// -5 becomes 0, 99 pieces stay 99, and 100 pieces become 0 instead of being cut down to 99.
void read_part_row(const rapidjson::Value& row, const Columns<PartConfig>& columns, PartConfig& part) {
    // The row is read first because the checks work on the filled members and put the part's id in
    // their message.
    read_row(row, columns, part);
    part.part_price = static_cast<int32_t>(
        checked_number(part.part_price, 0, kIntCountMax, 0, "StoryManager: price of part " + part.part_id));
    // The home makes a node and loads a layout for every piece.
    part.part_node_number = static_cast<int32_t>(
        checked_number(part.part_node_number, 0, kMaxPartNodes, 0, "StoryManager: pieces of part " + part.part_id));
}

}  // namespace story_table

// One set of area, part and skin tables during loading. The parsed documents point into the texts,
// so the texts must stay unchanged and in place as long as the tables are used. Declaring them
// first means they are destroyed last.
struct StoryManager::AreaTables {
    std::string texts[3];           // what the tables were parsed from, in place
    rapidjson::Document tables[3];  // areas, parts, skins
    // Doubles as the index of the next table expected, which is how a failed set refuses the rest.
    int read = 0;                   // how many, in order, have loaded
    bool whole() const { return read == 3; }
};

namespace {

// The order is fixed: add_areas takes index 0 as areas, 1 as parts and 2 as skins.
const char* const kMapTables[] = {"map_config/map_area_config.txt", "map_config/map_part_config.txt",
                                  "map_config/map_skin_config.txt"};
const char* const kStoryTables[] = {"story_config/area_config.txt", "story_config/part_config.txt",
                                    "story_config/skin_config.txt"};

}  // namespace

// Loads one table of a set; the calls must come in the order 0, 1, 2. If table 1 fails, read stays
// at 1, so the call for table 2 returns at once and the set gives a single warning.
void StoryManager::read_area_table(const char* const (&files)[3], AreaTables& set, int which) {
    // A set stops at its first table that does not load.
    if (set.read != which) return;
    if (story_table::read_array_in_place(files[which], set.texts[which], set.tables[which])) {
        ++set.read;
        return;
    }
    // The set is named by its first file, whichever of the three failed.
    plat::logWarning("StoryManager: the catalogue tables of %s did not load", files[0]);
    // The flag is shared by both sets and is not cleared here, so one failure marks the whole
    // catalogue.
    catalogue_failed_ = true;
}

bool StoryManager::read_area_tables(const char* const (&files)[3], AreaTables& set) {
    // The loop needs no early exit, because calls after a failure return without reading.
    for (int which = 0; which < 3; ++which) read_area_table(files, set, which);
    return set.whole();
}

// Appends the areas of rows first up to but not including end, each complete with parts and skins.
// Needs a whole set. Splitting the rows into adjoining ranges gives the same list as one call,
// provided the ranges run in order.
void StoryManager::add_areas(const AreaTables& set, bool map_tables, size_t first, size_t end) {
    using namespace story_table;
    const rapidjson::Document& areas = set.tables[0];
    const rapidjson::Document& parts = set.tables[1];
    const rapidjson::Document& skins = set.tables[2];
    // An end beyond the table is cut to its size, so a caller may pass a large number to mean all
    // rows.
    end = std::min<size_t>(end, areas.Size());
    for (size_t row = first; row < end; ++row) {
        const rapidjson::Value& area_row = areas[static_cast<rapidjson::SizeType>(row)];
        // A row that is not an object is skipped but still counts as a row in the range.
        if (!area_row.IsObject()) continue;
        AreaConfig area;
        read_row(area_row, area_columns(), area);
        for (const rapidjson::Value& part_row : parts.GetArray()) {
            // The whole part table is searched for each area, so the part rows need not be sorted
            // or grouped.
            if (!grouped_under(part_row, "area_id", area.area_id)) continue;
            PartConfig part;
            read_part_row(part_row, part_columns(map_tables), part);
            for (const rapidjson::Value& skin_row : skins.GetArray()) {
                if (!grouped_under(skin_row, "part_id", part.part_id)) continue;
                SkinConfig skin;
                read_row(skin_row, skin_columns(), skin);
                // The skin table has no area column, so the id comes from the area being built.
                skin.skin_area_id = area.area_id;
                part.skins.push_back(std::move(skin));
            }
            area.parts.push_back(std::move(part));
        }
        // Counted before the area enters area_list, so parts added to the area later are not in
        // this number.
        area.area_part_all_number = static_cast<int32_t>(area.parts.size());
        area_list.push_back(std::move(area));
    }
}

// Adds the map areas in one go, or none of them if a table is missing.
void StoryManager::of_load_map_area_data() {
    AreaTables tables;
    if (read_area_tables(kMapTables, tables)) add_areas(tables, true);
}

void StoryManager::of_area_data_load() {
    AreaTables tables;
    // Leaving here also skips the saved progress, which has no story areas to apply to when the
    // tables failed.
    if (!read_area_tables(kStoryTables, tables)) return;
    add_areas(tables, false);
    after_story_areas();
}

// Must run after the last story area has been added. The current area id is taken last, so it is
// worked out after saved progress and area opening have been dealt with.
void StoryManager::after_story_areas() {
    of_load_area_unlock_data();
    open_areas_after_built();
    area_id = of_unlock_max_area_id();
}

// Runs the same steps without a pause between them, so both ways of loading give the same result.
void StoryManager::of_load_part_config1() {
    for (const auto& part : of_load_part_config1_parts()) part();
}

// Returns ten steps to be run once each, in order: three map tables, the map areas, three story
// tables, and three shares of the story areas. The steps hold a plain pointer to the manager, so
// it must outlive them.
std::vector<std::function<void()>> StoryManager::of_load_part_config1_parts() {
    // Shared pointers, because each step runs after this method has returned. The tables are freed
    // when the last step holding them is destroyed.
    auto map = std::make_shared<AreaTables>();
    auto story = std::make_shared<AreaTables>();
    std::vector<std::function<void()>> parts;
    for (int which = 0; which < 3; ++which)
        parts.push_back([this, map, which] { read_area_table(kMapTables, *map, which); });
    parts.push_back([this, map] {
        // A failed map set adds nothing here, and the story steps still run.
        if (map->whole()) add_areas(*map, true);
    });
    for (int which = 0; which < 3; ++which)
        parts.push_back([this, story, which] { read_area_table(kStoryTables, *story, which); });
    // The story areas in three steps, each area with its parts and skins.
    constexpr size_t kAreaSteps = 3;
    for (size_t step = 0; step < kAreaSteps; ++step) {
        parts.push_back([this, story, step] {
            if (!story->whole()) return;
            // The row count is read inside the step, since the table is not loaded yet while the
            // list is being built.
            const size_t rows = story->tables[0].Size();
            // Multiplying before dividing makes the shares meet without gaps. Ten rows give 0 to
            // 3, 3 to 6 and 6 to 10; two rows give an empty share, then one row each.
            add_areas(*story, false, rows * step / kAreaSteps, rows * (step + 1) / kAreaSteps);
            // The progress waits for the final share, as earlier ones leave part of the story
            // areas missing.
            if (step + 1 == kAreaSteps) after_story_areas();
        });
    }
    return parts;
}

void StoryManager::of_load_part_config2() {
    for (const auto& part : of_load_part_config2_parts()) part();
}

// The second group of loading steps, with the same rules: run each once and in order, while the
// manager exists.
std::vector<std::function<void()>> StoryManager::of_load_part_config2_parts() {
    std::vector<std::function<void()>> parts = {[this] { of_load_map_story_data(); },
                                                [this] { of_load_story_data(); },
                                                [this] {
                                                    of_story_event_list_load();
                                                    of_teach_config_load();
                                                    of_load_route_point_config();
                                                },
                                                [this] { of_load_map_speak_data(); }};
    // These two calls are made while the list is built, before any step in it has run. Only the
    // steps they return are run later.
    for (auto& part : of_load_map_sprite_parts()) parts.push_back(std::move(part));
    for (auto& part : of_load_map_smog_sprite_parts()) parts.push_back(std::move(part));
    // Events queued before the last exit were saved; the home scene plays them.
    parts.push_back([this] { of_story_event_load(); });
    return parts;
}
