/*
 * Builds the JSON text of a small home catalogue and writes it into a test's content folder as six
 * tables: areas, parts and skins, once for the map and once for the rooms. Parts and skins are
 * generated from the same two lists, so a part and its skins can't disagree about ids. The area
 * tables are written out by hand, and their first_part_id values have to match sub-area ids used
 * in the lists.
 */
#include "Catalogue.h"

#include <vector>

namespace story_fixture {

namespace {

// One row of a part table. Unused texts are "" and never null, because the pointers are appended
// to a std::string.
struct Part {
    const char* area;
    const char* sub;
    const char* id;
    int price;
    // The part that comes before this one, written as part_front_id.
    const char* front;
    // The sub-area this part opens, written as part_unlock_area.
    const char* gate;
};

// The catalogue tests expect seven map parts, so adding or removing a row changes their counts.
const std::vector<Part> kMapParts = {
    {"map", "map_mainhouse", "mainhouse_001", 100, "", ""},
    {"map", "map_mainhouse", "mainhouse_002", 80, "mainhouse_001", ""},
    {"map", "map_mainhouse", "mainhouse_004", 150, "mainhouse_002", "map_playground"},
    {"map", "map_mainhouse", "mainhouse_005", 0, "mainhouse_004", ""},
    {"map", "map_playground", "playground_001", 150, "", ""},
    {"map", "map_playground", "playground_002", 150, "playground_001", "map_field"},
    {"map", "map_field", "field_001", 200, "", ""},
};

// Both rooms share one table; the area column is what separates the four kitchen parts from the
// two of the living room.
const std::vector<Part> kHouseParts = {
    {"kitchen", "kitchen_a", "kitchen_001", 50, "", ""},
    {"kitchen", "kitchen_a", "kitchen_002", 60, "kitchen_001", ""},
    {"kitchen", "kitchen_a", "kitchen_003", 70, "", "kitchen_b"},
    {"kitchen", "kitchen_b", "kitchen_004", 80, "", ""},
    {"living_room", "livingroom_a", "livingroom_001", 90, "", ""},
    {"living_room", "livingroom_a", "livingroom_002", 90, "", ""},
};

// Values are inserted without escaping, so ids must not contain quotes or backslashes.
std::string parts_json(const std::vector<Part>& parts) {
    std::string out = "[";
    for (size_t i = 0; i < parts.size(); ++i) {
        const Part& p = parts[i];
        // The comma goes before each row except the first. The leading std::string makes the whole
        // chain string addition, as two char pointers can't be added.
        out += std::string(i ? "," : "") + "{\"area_id\":\"" + p.area + "\",\"part_area_id\":\"" + p.sub +
               "\",\"part_id\":\"" + p.id + "\",\"part_price\":" + std::to_string(p.price) +
               ",\"part_front_id\":\"" + p.front + "\",\"part_unlock_area\":\"" + p.gate +
               "\",\"part_node_name\":\"node_" + p.id + "\",\"en_part_name\":\"" + p.id + "\"";
        // Compared as a std::string, since == on two char pointers would compare addresses. This
        // one row gets the link columns that tie it to livingroom_002.
        if (std::string(p.id) == "livingroom_001") {
            out += ",\"part_link_id\":\"livingroom_002\",\"part_link_type\":\"parent\"";
        }
        out += "}";
    }
    return out + "]";
}

// Writes two skins per part, next to each other: kitchen_002 gives kitchen_002_s0 with link
// kitchen_002_l0, then _s1 with _l1.
std::string skins_json(const std::vector<Part>& parts) {
    std::string out = "[";
    // A flag instead of an index, because the comma depends on both loops.
    bool first = true;
    for (const Part& p : parts) {
        for (int k = 0; k < 2; ++k) {
            const std::string n = std::to_string(k);
            out += std::string(first ? "" : ",") + "{\"part_id\":\"" + p.id + "\",\"skin_id\":\"" + p.id + "_s" + n +
                   "\",\"skin_link_id\":\"" + p.id + "_l" + n + "\"}";
            first = false;
        }
    }
    return out + "]";
}

}  // namespace

std::string map_area_table() {
    return R"([{"area_id":"map","first_part_id":"map_mainhouse","award_box_number":3,"part_number_1":2,
               "next_unlock_area_id":"","area_action_finished_parameter":"map_done"}])";
}

std::string map_part_table() { return parts_json(kMapParts); }

// The living_room row leaves out most columns, so loading it also exercises absent values.
std::string house_area_table() {
    return R"([{"area_id":"kitchen","first_part_id":"kitchen_a","next_unlock_area_id":"living_room",
                "award_box_number":2,"part_number_1":2,"part_number_2":2,"area_action_finished_parameter":"kitchen_done"},
               {"area_id":"living_room","first_part_id":"livingroom_a"}])";
}

std::string house_part_table() { return parts_json(kHouseParts); }

std::string skin_table(const std::string& which) { return skins_json(which == "map" ? kMapParts : kHouseParts); }

// Can be called again within a test to put back tables that the test has overwritten.
void write_catalogue(const testsupport::TempDir& dir) {
    dir.write("map_config/map_area_config.txt", map_area_table());
    dir.write("map_config/map_part_config.txt", map_part_table());
    dir.write("map_config/map_skin_config.txt", skin_table("map"));
    dir.write("story_config/area_config.txt", house_area_table());
    dir.write("story_config/part_config.txt", house_part_table());
    dir.write("story_config/skin_config.txt", skin_table("house"));
}

}  // namespace story_fixture
