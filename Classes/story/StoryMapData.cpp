/*
 * Loads the map's decoration sprites, smog and tree nodes from text tables, and writes two small
 * data files. The sprite and smog loads are cut into steps that share one text buffer: the first
 * step reads the table and the later ones parse it, so they must run in the order returned. The
 * plain load methods run their steps straight through. Results are appended to the member lists
 * and nothing here empties them, so a second load would double the entries.
 */
#include <rapidjson/document.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "common/PF.h"
#include "engine/FileUtils.h"
#include "story/StoryManager.h"
#include "story/StoryTable.h"

namespace {

const char kMapSpriteTable[] = "map_config/temp_map_sprite.txt";
const char kMapSmogTable[] = "map_config/temp_map_smog_sprite.txt";
const char kTreeTable[] = "map_config/tree_load.txt";
const char kUiDataFile[] = "map_part_data.json";
const char kPartDataFile[] = "pub_save_part_data";
constexpr size_t kSpriteColumns = 12;

// An optional sign and digits, read up to the first other character.
int64_t whole(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// The sprites of one record, one a line; a line of fewer than twelve
// columns is skipped. Decoration lines carry no scale or rotation.
void read_sprites(const std::string& text, const std::string& key, bool smog, std::vector<struct_map_sprite>& out) {
    const std::string value = PF::key_format(text, key);
    if (value.empty()) return;
    // Each line's columns are found in place; only the ones read are copied.
    size_t begin[kSpriteColumns];
    size_t end[kSpriteColumns];
    std::string column;
    // One string serves all columns, so a result holds only until the next call; each use below
    // converts or copies it first.
    auto at = [&](size_t n) -> const std::string& { return column.assign(value, begin[n], end[n] - begin[n]); };
    for (size_t line = 0; line <= value.size();) {
        size_t line_end = value.find('\n', line);
        if (line_end == std::string::npos) line_end = value.size();
        size_t columns = 0;
        for (size_t from = line; columns < kSpriteColumns;) {
            const size_t comma = value.find(',', from);
            // With no comma left, find gives npos, which is larger than line_end. In "a,b\nc,d"
            // the second column starts at 2, the next comma is at 5 and the line ends at 3, so the
            // column stops at 3.
            const size_t stop = comma < line_end ? comma : line_end;
            begin[columns] = from;
            end[columns] = stop;
            ++columns;
            if (stop == line_end) break;
            from = stop + 1;
        }
        // Moved on before the column check, or a skipped line would be read again forever. After
        // the last line this is value.size() + 1, which ends the loop.
        line = line_end + 1;
        if (columns < kSpriteColumns) continue;
        struct_map_sprite s;
        s.path = at(0);
        s.zorder = whole(at(1));
        // Positions are whole numbers: "12.7" reads as 12, and a column without digits as 0.
        s.x = static_cast<float>(whole(at(2)));
        s.y = static_cast<float>(whole(at(3)));
        // Without smog, scale and rotation keep their zeros, but columns 4 to 7 must still be
        // present because the bounds are read from 8 to 11.
        if (smog) {
            s.scalex = story_table::leading_float(at(4));
            s.scaley = story_table::leading_float(at(5));
            s.rotationx = whole(at(6));
            s.rotationy = whole(at(7));
        }
        s.minx = static_cast<float>(whole(at(8)));
        s.miny = static_cast<float>(whole(at(9)));
        s.maxx = static_cast<float>(whole(at(10)));
        s.maxy = static_cast<float>(whole(at(11)));
        out.push_back(std::move(s));
    }
}

// True when key is "node_<zone>_smog".
bool is_zone_smog_key(const std::string& key, const char* zone) {
    static constexpr char kHead[] = "node_";
    static constexpr char kTail[] = "_smog";
    const size_t head = sizeof(kHead) - 1;
    const size_t tail = sizeof(kTail) - 1;
    const size_t length = std::strlen(zone);
    // The length is compared first, so the offsets that follow lie inside key. A four-letter zone
    // needs 5 + 4 + 5 = 14 characters.
    return key.size() == head + length + tail && key.compare(0, head, kHead) == 0 &&
           key.compare(head, length, zone) == 0 && key.compare(head + length, tail, kTail) == 0;
}

// "node_<zone>_smog" of the zone of that index, made once.
const std::string& zone_smog_key(size_t zone) {
    // Built on the first call and never freed, so the returned references stay valid. The index is
    // not checked and must be below the number of zones.
    static const auto* keys = [] {
        auto* made = new std::array<std::string, std::tuple_size<decltype(StoryManager::kMapZones)>::value>();
        for (size_t i = 0; i < made->size(); ++i) (*made)[i] = std::string("node_") + StoryManager::kMapZones[i] + "_smog";
        return made;
    }();
    return (*keys)[zone];
}

// One empty object per UI record, made in the document's allocator.
rapidjson::Value node_data(const std::vector<UIContent*>& list, rapidjson::Document::AllocatorType& allocator) {
    rapidjson::Value nodes(rapidjson::kArrayType);
    for (size_t i = 0; i < list.size(); ++i) nodes.PushBack(rapidjson::Value(rapidjson::kObjectType), allocator);
    return nodes;
}

}  // namespace

void StoryManager::of_load_map_sprite() {
    for (const auto& part : of_load_map_sprite_parts()) part();
}

std::vector<std::function<void()>> StoryManager::of_load_map_sprite_parts() {
    // Shared by the steps, so the text lives until the last of them is destroyed. They also hold
    // this, so the manager must outlive them.
    auto text = std::make_shared<std::string>();
    return {[this, text] {
                *text = plat::FileUtils::getInstance()->getStringFromFile(kMapSpriteTable);
                read_sprites(*text, "map_lawn", false, lawn_sprites);
            },
            [this, text] { read_sprites(*text, "map_tree1", false, tree1_sprites); },
            [this, text] { read_sprites(*text, "map_tree2", false, tree2_sprites); }};
}

void StoryManager::of_load_map_smog_sprite() {
    for (const auto& part : of_load_map_smog_sprite_parts()) part();
}

std::vector<std::function<void()>> StoryManager::of_load_map_smog_sprite_parts() {
    // The trees' smog and the first half of the zones, then the other half.
    auto text = std::make_shared<std::string>();
    auto zones = [this, text](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            // The key of zone i leads to slot i + 1 of smog_sprites, while smog_list gets its
            // entries in the order of kMapZones, each starting uncleared.
            of_load_map_data_sprite(*text, zone_smog_key(i));
            smog_list.push_back({"map", kMapZones[i], false});
        }
    };
    constexpr size_t count = std::tuple_size<decltype(kMapZones)>::value;
    // Rounds down, so an odd count leaves the extra zone to the second step: 7 zones split into 3
    // and 4.
    constexpr size_t half = count / 2;
    return {[this, text, zones] {
                *text = plat::FileUtils::getInstance()->getStringFromFile(kMapSmogTable);
                of_load_map_data_sprite(*text, "node_tree_smog");
                zones(0, half);
            },
            [zones] { zones(half, count); }};
}

void StoryManager::of_load_map_data_sprite(const std::string& text, const std::string& key) {
    // Slot 0 belongs to the trees, which moves the zones up by one. A key that fits neither form
    // loads nothing.
    if (key == "node_tree_smog") {
        read_sprites(text, key, true, smog_sprites[0]);
        return;
    }
    for (size_t i = 0; i < kMapZones.size(); ++i) {
        if (is_zone_smog_key(key, kMapZones[i])) read_sprites(text, key, true, smog_sprites[i + 1]);
    }
}

// Changes the state in memory only. It needs smog_list to be loaded, since a zone not listed yet
// cannot be marked.
void StoryManager::of_map_area_part_nulock(const std::string& zone_id) {
    for (MapPartData& zone : smog_list) {
        if (zone.zone_id == zone_id) zone.is_cleared = true;
    }
}

void StoryManager::of_load_tree_config() {
    rapidjson::Document doc;
    if (!story_table::read_array(kTreeTable, doc)) return;
    for (const rapidjson::Value& row : doc.GetArray()) {
        if (!row.IsObject()) continue;
        auto node = std::make_unique<TreeLoadConfig>();
        node->node_name = story_table::text(row, "node_name");
        node->node_parent_name = story_table::text(row, "node_parent_name");
        node->node_path = story_table::text(row, "node_path");
        node->node_point = story_table::text_to_point(story_table::text(row, "node_point"), "_");
        tree_list.push_back(std::move(node));
    }
}

void StoryManager::of_ui_data() {
    rapidjson::Document doc(rapidjson::kObjectType);
    // AddMember moves the array in instead of copying it, so both must use doc's allocator. Two UI
    // records give "map" an array of two empty objects.
    doc.AddMember("map", node_data(ui_node_list, doc.GetAllocator()), doc.GetAllocator());
    save_file(kUiDataFile, story_table::pretty(doc));
}

void StoryManager::of_save_part_data(const std::string& text) {
    // Appends by reading the whole file and writing it back longer: saving "a" and then "b" to an
    // empty file leaves "a!b!".
    save_file(kPartDataFile, of_load_part_data() + text + "!");
}

std::string StoryManager::of_load_part_data() const { return PF::read_string(kPartDataFile); }
