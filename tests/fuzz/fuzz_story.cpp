// The story manager's JSON readers on arbitrary bytes: the catalogue tables,
// the home and festival progress files and their cloud copies, the story
// tables and the queue and trigger files. Layout: [mode] text...; the mode
// picks which file the text replaces; the other files hold a small
// catalogue. Whatever the text, the manager's records stay within their
// ranges, progress from the cloud never shrinks, and what it saves reads
// back to the same text.
#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "FuzzSupport.h"
#include "common/PF.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "story/StoryManager.h"

namespace {

std::string g_assets;
std::string g_saves;
fuzz::MemoryDisk* g_disk = nullptr;
// The asset the last input replaced, to be put back.
size_t g_replaced = 0;
bool g_any_replaced = false;

void check(bool ok) { FUZZ_CHECK(ok); }

struct File {
    const char* name;
    const char* text;
    bool save;  // in the writable directory, not an asset
    // Read by the script loaders alone, whose records the catalogue's code
    // never reads: an input that replaces it needs no catalogue, and one
    // that replaces another file needs none of these loaders.
    bool scripts_only = false;
};

const File kFiles[] = {
    {"map_config/map_area_config.txt", R"([{"area_id":"map","first_part_id":"a","part_number_1":2}])", false},
    {"map_config/map_part_config.txt",
     R"([{"area_id":"map","part_area_id":"a","part_id":"m1","part_unlock_area":"map_pool"},
         {"area_id":"map","part_area_id":"map_pool","part_id":"m2","part_is_buyed":true,
          "action_builded_parameter":"p1"}])",
     false},
    {"map_config/map_skin_config.txt", R"([{"part_id":"m1","skin_id":"s0"},{"part_id":"m1","skin_id":"s1"}])", false},
    {"story_config/area_config.txt", R"([{"area_id":"kitchen","first_part_id":"k","award_box_number":2,"part_number_1":1}])",
     false},
    {"story_config/part_config.txt",
     R"([{"area_id":"kitchen","part_area_id":"k","part_id":"k1","part_link_id":"k2","part_link_type":"parent"},
         {"area_id":"kitchen","part_area_id":"k","part_id":"k2","part_front_id":"k1"}])",
     false},
    {"story_config/skin_config.txt", R"([{"part_id":"k1","skin_id":"a","skin_link_id":"b"},{"part_id":"k2","skin_id":"b"}])",
     false},
    {"area_part_data.json",
     R"({"area_data":[{"area_id":"kitchen","is_unlock_room":true,"part_data":[{"part_id":"k1","part_is_buyed":true,"part_skin_index":0}]}]})",
     true},
    {"map_config/map_story_paragraph.txt", R"([{"paragraph_id":"p1","paragraph_clue":"c"}])", false},
    {"map_config/map_story_content.txt", R"([{"paragraph_id":"p1","en_story_content":"hi"}])", false},
    {"story_config/story_event_list.txt",
     R"([{"event_id":"e1","trigger_type":"event_match_succ","trigger_parameter":"2"}])", false},
    {"story_config/teach_config.txt", R"([{"teach_step_id":"teach_step_002","click_size_w":10}])", false, true},
    {"config/route_point_config.txt", R"([{"route_id":"r","start_pos":"1_2"}])", false, true},
    {"map_config/map_story_speak.txt", R"([{"speak_id":"s","role_name":"Amelia"}])", false, true},
    {"story_event_list", "e1,1,\n", true},
    {"story_event_data", "0,,7,p1,0,,\n", true, true},
    {"story_config/activity_config.txt", R"([{"activity_id":"activity_Xmas","area_id":"kitchen"}])", false},
    {"story_config/activity_part.txt", R"([{"activity_id":"activity_Xmas","part_id":"k1"}])", false},
    {"story_config/activity_skin.txt", R"([{"part_id":"k1","skin_id":"x"}])", false},
    {"activity_part_data.json", R"({"activity_data":[]})", true},
    {"map_config/temp_map_smog_sprite.txt", "[node_map_pool_smog]\na.png,1,2,3,1,1,0,0,0,0,1,1\n[node_map_pool_smog]", false},
};
constexpr size_t kFileCount = sizeof(kFiles) / sizeof(kFiles[0]);
// Modes past the files hand the text to the two cloud restores.
constexpr size_t kCloudHome = kFileCount;
constexpr size_t kCloudActivity = kFileCount + 1;

void check_records(const StoryManager& m) {
    for (const AreaConfig& a : m.area_list) {
        check(a.area_part_all_number >= 0 && a.area_part_count >= 0 && a.award_box_state >= 0);
        for (const PartConfig& p : a.parts) {
            const int skins = static_cast<int>(p.skins.size());
            check(p.part_skin_index >= -1 && (p.part_skin_index < skins || p.part_skin_index <= 1));
        }
    }
    for (const ActivityConfig& a : m.activity_list) {
        for (const PartConfig& p : a.parts) check(p.part_skin_index >= -1);
    }
}

// Ids unique and skin indexes inside the skins: what a save can carry exactly.
bool saves_exactly(const StoryManager& m) {
    std::set<std::string> areas;
    for (const AreaConfig& a : m.area_list) {
        if (!areas.insert(a.area_id).second) return false;
        std::set<std::string> parts;
        for (const PartConfig& p : a.parts) {
            if (!parts.insert(p.part_id).second) return false;
            if (p.part_skin_index >= static_cast<int>(p.skins.size())) return false;
        }
    }
    return true;
}

// The saved progress parses, and a fresh manager that reads it saves it again unchanged.
void check_round_trip(StoryManager& m) {
    const std::string text = m.of_save_area_unlock_data();
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    check(!doc.HasParseError() && doc.IsObject() && doc["area_data"].IsArray());
    check(doc["area_data"].Size() == m.area_list.size());
    // A catalogue that did not load whole saves nothing.
    if (PF::read_string(StoryManager::kAreaProgressFile) != text || !saves_exactly(m)) return;
    StoryManager again;
    again.of_load_part_config1();
    check(again.of_save_area_unlock_data() == text);
}

std::vector<bool> bought(const StoryManager& m) {
    std::vector<bool> b;
    for (const AreaConfig& a : m.area_list) {
        for (const PartConfig& p : a.parts) b.push_back(p.part_is_buyed);
    }
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plat::setLogQuiet(true);
    g_assets = fuzz::make_dir("fuzz_story_assets");
    g_saves = fuzz::make_dir("fuzz_story_saves");
    for (const File& f : kFiles)
        if (!f.save) fuzz::write_file(g_assets + f.name, f.text);
    plat::FileUtils::getInstance()->setWritablePath(g_saves);
    plat::FileUtils::getInstance()->setSearchPaths({g_assets});
    g_disk = &fuzz::saves_in_memory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t mode = data[0] % (kFileCount + 2);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    // The saves folder as the catalogue left it, and the one asset the text replaces.
    g_disk->files().clear();
    if (g_any_replaced) fuzz::write_file(g_assets + kFiles[g_replaced].name, kFiles[g_replaced].text);
    g_any_replaced = false;
    for (size_t i = 0; i < kFileCount; ++i) {
        if (kFiles[i].save) g_disk->files()[g_saves + kFiles[i].name] = i == mode ? text : kFiles[i].text;
    }
    if (mode < kFileCount && !kFiles[mode].save) {
        fuzz::write_file(g_assets + kFiles[mode].name, text);
        g_replaced = mode;
        g_any_replaced = true;
    }

    StoryManager& m = *StoryManager::getInstance();
    m = StoryManager();
    // The catalogue and script tables other than the input's are the same at
    // every input: only the loaders that read the input's file, or whose
    // records the code below reads with it, run.
    if (mode < kFileCount && kFiles[mode].scripts_only) {
        m.of_load_part_config2();
    } else {
        m.of_load_part_config1();
        // What the catalogue's code reads of the scripts: the paragraphs
        // (clues), the story triggers (a cloud restore marks them) and the
        // smog zones.
        m.of_load_map_story_data();
        m.of_load_story_data();
        m.of_story_event_list_load();
        m.of_load_map_smog_sprite();
        m.of_load_activity_config();
        m.of_set_activity_part();
    }
    check_records(m);
    check(m.smog_list.size() == 8);

    const std::vector<bool> before = bought(m);
    if (mode == kCloudHome) m.of_load_server_area_unlock_data(text);
    if (mode == kCloudActivity) m.of_load_server_activity_data(text);
    const std::vector<bool> after = bought(m);
    for (size_t i = 0; i < before.size(); ++i) check(!before[i] || after[i]);
    check_records(m);

    m.of_replace_part_id();
    m.of_sort_activity_data();
    m.of_get_next_clue();
    m.of_push_story_event(StoryEvent());
    m.of_pop_story_event();
    check_round_trip(m);
    // What the input loaded goes with it: memory the manager kept to the next
    // input would count as a leak of this one and cost a leak check.
    m = StoryManager();
    fuzz::end_input();
    g_disk->files().clear();
    return 0;
}
