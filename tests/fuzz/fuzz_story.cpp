// The story manager's JSON readers on arbitrary bytes: the catalogue tables,
// the home and festival progress files and their cloud copies, the story
// tables and the queue and trigger files. Layout: [mode] text...; the mode
// picks which file the text replaces; the other files hold a small
// catalogue. Whatever the text, the manager's records stay within their
// ranges, progress from the cloud never shrinks, and what it saves reads
// back to the same text. What the loaders make of the small catalogue is
// kept from the start: an input reruns only the loaders that read its file
// and those that read what they make.
#include <rapidjson/document.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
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
// The full path of each file (in the assets or the saves), made once.
std::vector<std::string>* g_paths = nullptr;

void check(bool ok) { FUZZ_CHECK(ok); }

using Loader = void (StoryManager::*)();

// What the catalogue's code reads: the catalogue with its progress, then
// the paragraphs (clues), the story triggers (a cloud restore marks them),
// the smog zones and the festival; each with the earlier loaders whose
// records it reads (bit i for loader i). The others keep to records and
// files of their own, so an input reruns the loader of its file and those
// that read what it makes, over the state the others leave.
struct CatalogueLoader {
    Loader loader;
    unsigned reads;
};
const CatalogueLoader kCatalogueLoaders[] = {
    {&StoryManager::of_load_part_config1, 0},
    {&StoryManager::of_load_map_story_data, 0},
    // Its paragraphs follow the map's in story_list.
    {&StoryManager::of_load_story_data, 1u << 1},
    {&StoryManager::of_story_event_list_load, 0},
    {&StoryManager::of_load_map_smog_sprite, 0},
    // It adds the festival parts and skins to the areas.
    {&StoryManager::of_load_activity_config, 1u << 0},
    {&StoryManager::of_set_activity_part, 1u << 5},
};
// The script tables as of_load_part_config2 reads them: the parts [part,
// end) that call each loader. Parts of one sprite table share the text the
// first of them reads, so they run together; the house paragraphs follow
// the map's. No other part reads what another makes, so an input reruns
// the parts of its file over the state the others leave.
struct ScriptParts {
    Loader loader;
    size_t part, end;
};
const ScriptParts kScriptParts[] = {
    {&StoryManager::of_load_map_story_data, 0, 2},     {&StoryManager::of_load_story_data, 1, 2},
    {&StoryManager::of_story_event_list_load, 2, 3},   {&StoryManager::of_teach_config_load, 2, 3},
    {&StoryManager::of_load_route_point_config, 2, 3}, {&StoryManager::of_load_map_speak_data, 3, 4},
    {&StoryManager::of_load_map_sprite, 4, 7},         {&StoryManager::of_load_map_smog_sprite, 7, 9},
    {&StoryManager::of_story_event_load, 9, 10},
};

struct File {
    const char* name;
    const char* text;
    bool save;  // in the writable directory, not an asset
    // The first loader that reads it: what the other loaders make of the
    // other files is the same at every input, kept from the start.
    Loader reader;
};

const File kFiles[] = {
    {"map_config/map_area_config.txt", R"([{"area_id":"map","first_part_id":"a","part_number_1":2}])", false,
     &StoryManager::of_load_part_config1},
    {"map_config/map_part_config.txt",
     R"([{"area_id":"map","part_area_id":"a","part_id":"m1","part_unlock_area":"map_pool"},
         {"area_id":"map","part_area_id":"map_pool","part_id":"m2","part_is_buyed":true,
          "action_builded_parameter":"p1"}])", false,
     &StoryManager::of_load_part_config1},
    {"map_config/map_skin_config.txt", R"([{"part_id":"m1","skin_id":"s0"},{"part_id":"m1","skin_id":"s1"}])", false,
     &StoryManager::of_load_part_config1},
    {"story_config/area_config.txt", R"([{"area_id":"kitchen","first_part_id":"k","award_box_number":2,"part_number_1":1}])", false,
     &StoryManager::of_load_part_config1},
    {"story_config/part_config.txt",
     R"([{"area_id":"kitchen","part_area_id":"k","part_id":"k1","part_link_id":"k2","part_link_type":"parent"},
         {"area_id":"kitchen","part_area_id":"k","part_id":"k2","part_front_id":"k1"}])", false,
     &StoryManager::of_load_part_config1},
    {"story_config/skin_config.txt", R"([{"part_id":"k1","skin_id":"a","skin_link_id":"b"},{"part_id":"k2","skin_id":"b"}])", false,
     &StoryManager::of_load_part_config1},
    {"area_part_data.json",
     R"({"area_data":[{"area_id":"kitchen","is_unlock_room":true,"part_data":[{"part_id":"k1","part_is_buyed":true,"part_skin_index":0}]}]})", true,
     &StoryManager::of_load_part_config1},
    {"map_config/map_story_paragraph.txt", R"([{"paragraph_id":"p1","paragraph_clue":"c"}])", false,
     &StoryManager::of_load_map_story_data},
    {"map_config/map_story_content.txt", R"([{"paragraph_id":"p1","en_story_content":"hi"}])", false,
     &StoryManager::of_load_map_story_data},
    {"story_config/story_event_list.txt",
     R"([{"event_id":"e1","trigger_type":"event_match_succ","trigger_parameter":"2"}])", false,
     &StoryManager::of_story_event_list_load},
    {"story_config/teach_config.txt", R"([{"teach_step_id":"teach_step_002","click_size_w":10}])", false,
     &StoryManager::of_teach_config_load},
    {"config/route_point_config.txt", R"([{"route_id":"r","start_pos":"1_2"}])", false,
     &StoryManager::of_load_route_point_config},
    {"map_config/map_story_speak.txt", R"([{"speak_id":"s","role_name":"Amelia"}])", false,
     &StoryManager::of_load_map_speak_data},
    {"story_event_list", "e1,1,\n", true,
     &StoryManager::of_story_event_list_load},
    {"story_event_data", "0,,7,p1,0,,\n", true,
     &StoryManager::of_story_event_load},
    {"story_config/activity_config.txt", R"([{"activity_id":"activity_Xmas","area_id":"kitchen"}])", false,
     &StoryManager::of_load_activity_config},
    {"story_config/activity_part.txt", R"([{"activity_id":"activity_Xmas","part_id":"k1"}])", false,
     &StoryManager::of_load_activity_config},
    {"story_config/activity_skin.txt", R"([{"part_id":"k1","skin_id":"x"}])", false,
     &StoryManager::of_load_activity_config},
    {"activity_part_data.json", R"({"activity_data":[]})", true,
     &StoryManager::of_load_activity_config},
    {"map_config/temp_map_smog_sprite.txt", "[node_map_pool_smog]\na.png,1,2,3,1,1,0,0,0,0,1,1\n[node_map_pool_smog]", false,
     &StoryManager::of_load_map_smog_sprite},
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

// True when the mode's text replaces one of the catalogue's tables.
bool replaces_catalogue_table(size_t mode) {
    return mode < kFileCount && !kFiles[mode].save && kFiles[mode].reader == &StoryManager::of_load_part_config1;
}

// Progress texts saved lately: each parsed, with its count of areas, and
// whether a fresh manager over the catalogue above read it and saved it
// again unchanged. The same text parses the same, and over the same tables
// reads back the same. The slots keep their room, so noting a text makes
// no allocation (which would cost the input a leak check).
class ReadBack {
public:
    struct Slot {
        std::string text;
        size_t areas = 0;
        bool read_back = false;
    };

    ReadBack() {
        for (Slot& s : slots_) s.text.reserve(kRoom);
    }
    Slot* find(const std::string& text) {
        for (size_t i = 0; i < used_; ++i) {
            if (slots_[i].text == text) return &slots_[i];
        }
        return nullptr;
    }
    // The new slot of the text; null for a text longer than the room.
    Slot* note(const std::string& text, size_t areas) {
        if (text.size() > kRoom) return nullptr;
        Slot& s = slots_[next_];
        next_ = (next_ + 1) % kSlots;
        if (used_ < kSlots) ++used_;
        s.text.assign(text);
        s.areas = areas;
        s.read_back = false;
        return &s;
    }

private:
    static constexpr size_t kSlots = 64;
    static constexpr size_t kRoom = 16384;
    Slot slots_[kSlots];
    size_t next_ = 0;
    size_t used_ = 0;
};

ReadBack* g_read_back = nullptr;

// of_load_part_config1's steps: the first four read the three map tables
// and add their areas, the next three read the house tables and the last
// three add the house areas, the last of them also reading the saved
// progress. Each set of tables is held by the steps that read it.
constexpr size_t kCatalogueSteps = 10;
constexpr size_t kHouseSteps = 4;  // the first step of the house tables

// The catalogue loaded by those steps, the manager kept as it was before
// the last: running that step again over the kept state is a fresh manager
// reading the tables read before and the progress saved now. The steps
// work on the manager they were made by, the one of getInstance().
struct Catalogue {
    std::vector<std::function<void()>> steps;
    std::function<void()> last;
    StoryManager after_map;  // kept when asked
    StoryManager before_last;

    // Runs the steps from `first` on over the manager, which holds what the
    // earlier ones make of the tables above. With `house`, the house tables
    // are the ones above, as read by its steps: only their last three steps
    // run, adding those areas.
    void load(StoryManager& m, size_t first = 0, bool keep_after_map = false, const Catalogue* house = nullptr) {
        steps = m.of_load_part_config1_parts();
        check(steps.size() == kCatalogueSteps);
        const std::vector<std::function<void()>>& house_steps = house ? house->steps : steps;
        for (size_t i = first; i + 1 < kCatalogueSteps; ++i) {
            if (i == kHouseSteps && keep_after_map) after_map = m;
            if (i < kHouseSteps) {
                steps[i]();
            } else if (!house || i >= kCatalogueSteps - 3) {
                house_steps[i]();
            }
        }
        before_last = m;
        last = house_steps.back();
        last();
    }
    // The progress text that a fresh manager over these tables saves after
    // reading the saved one; the manager is left as it was.
    std::string read_back(StoryManager& m) {
        StoryManager kept = std::move(m);
        m = before_last;
        last();
        const std::string text = m.of_save_area_unlock_data();
        m = std::move(kept);
        return text;
    }
};

// The catalogue of the tables above.
Catalogue* g_fixed_catalogue = nullptr;

// The saved progress parses, and a fresh manager that reads it saves it
// again unchanged; `fixed_catalogue` when the catalogue tables are the ones
// above, `catalogue` the one the manager loaded.
void check_round_trip(StoryManager& m, Catalogue& catalogue, bool fixed_catalogue) {
    const std::string text = m.of_save_area_unlock_data();
    ReadBack::Slot* seen = g_read_back->find(text);
    if (seen) {
        check(seen->areas == m.area_list.size());
        if (fixed_catalogue && seen->read_back) return;
    } else {
        rapidjson::Document doc;
        doc.Parse(text.c_str(), text.size());
        check(!doc.HasParseError() && doc.IsObject() && doc["area_data"].IsArray());
        check(doc["area_data"].Size() == m.area_list.size());
        seen = g_read_back->note(text, m.area_list.size());
    }
    // A catalogue that did not load whole saves nothing.
    if (PF::read_string(StoryManager::kAreaProgressFile) != text || !saves_exactly(m)) return;
    check(catalogue.read_back(m) == text);
    if (seen && fixed_catalogue) seen->read_back = true;
}

std::vector<bool> bought(const StoryManager& m) {
    std::vector<bool> b;
    for (const AreaConfig& a : m.area_list) {
        for (const PartConfig& p : a.parts) b.push_back(p.part_is_buyed);
    }
    return b;
}

// The whole asset, written over the file (its folder is there from the start).
void put_asset(size_t file, const std::string& text) {
    const int fd = ::open((*g_paths)[file].c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    check(fd >= 0);
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        check(n > 0);
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

// The saves folder as the catalogue left it, the text in place of the mode's file.
void set_saves(size_t mode, const std::string& text) {
    fuzz::MemoryDisk::Files& files = g_disk->files();
    files.clear();
    for (size_t i = 0; i < kFileCount; ++i) {
        if (kFiles[i].save) files[(*g_paths)[i]] = i == mode ? text : kFiles[i].text;
    }
}

constexpr size_t kCatalogueCount = sizeof(kCatalogueLoaders) / sizeof(kCatalogueLoaders[0]);
constexpr size_t kScriptPartCount = 10;

// The manager as the files above leave it with every catalogue loader run
// but a set of them (the loaders to rerun), and with every part of
// of_load_part_config2 run but those of one file (by its first part).
std::vector<std::pair<unsigned, StoryManager>>* g_catalogue = nullptr;
std::vector<std::pair<size_t, StoryManager>>* g_scripts = nullptr;

size_t catalogue_index(Loader loader) {
    size_t i = 0;
    while (i < kCatalogueCount && kCatalogueLoaders[i].loader != loader) ++i;
    return i;
}

// The loader and those that read, directly or not, what it makes.
unsigned rerun_set(size_t first) {
    unsigned set = 1u << first;
    for (size_t i = first + 1; i < kCatalogueCount; ++i) {
        if (kCatalogueLoaders[i].reads & set) set |= 1u << i;
    }
    return set;
}

// The first step of of_load_part_config1 that reads the file: the map
// tables are read first, then the house tables, the progress last.
size_t first_step(const File& f) {
    if (f.save) return kCatalogueSteps - 1;
    return std::string(f.name).compare(0, 13, "story_config/") == 0 ? kHouseSteps : 0;
}

// The catalogue loaders in the set, in order, on the manager. The
// catalogue's steps run from `step` on, over the state the tables above
// leave before it.
void run_catalogue_loaders(StoryManager& m, unsigned set, Catalogue& catalogue, size_t step = 0) {
    for (size_t i = 0; i < kCatalogueCount; ++i) {
        if (!(set & (1u << i))) continue;
        if (kCatalogueLoaders[i].loader != &StoryManager::of_load_part_config1) {
            (m.*kCatalogueLoaders[i].loader)();
        } else if (step == kCatalogueSteps - 1) {
            m = g_fixed_catalogue->before_last;
            g_fixed_catalogue->last();
        } else if (step == kHouseSteps) {
            m = g_fixed_catalogue->after_map;
            catalogue.load(m, kHouseSteps);
        } else {
            catalogue.load(m, 0, false, g_fixed_catalogue);
        }
    }
}

const StoryManager& catalogue_without(unsigned set) {
    for (const auto& kept : *g_catalogue) {
        if (kept.first == set) return kept.second;
    }
    check(false);
    return g_catalogue->front().second;
}

// What the loaders make, written out.
std::string records_of(const StoryManager& m) {
    std::string out = m.area_id + "|" + m.current_activity_id + "|";
    for (const AreaConfig& a : m.area_list) {
        out += a.area_id + (a.is_unlock_room ? "+" : "-") + std::to_string(a.area_part_count) + ":";
        for (const PartConfig& p : a.parts)
            out += p.part_id + "/" + std::to_string(p.skins.size()) + (p.part_is_buyed ? "+" : "-") +
                   std::to_string(p.part_skin_index) + ",";
    }
    for (const StoryData& d : m.story_list) out += d.paragraph_id + "/" + std::to_string(d.sentences.size()) + ",";
    for (const StoryEventList& e : m.story_event_list) out += e.event_id + (e.done ? "+" : "-");
    for (const MapPartData& z : m.smog_list) out += z.zone_id + ",";
    for (const auto& sprites : m.smog_sprites) out += std::to_string(sprites.size()) + ",";
    for (const ActivityConfig& a : m.activity_list) {
        out += a.activity_id + ":";
        for (const PartConfig& p : a.parts) out += p.part_id + "/" + std::to_string(p.skins.size()) + ",";
    }
    for (int count : m.activity_part_counts) out += std::to_string(count) + ",";
    for (const PartConfig& p : m.current_activity_parts) out += p.part_id + ",";
    return out;
}

// The parts of of_load_part_config2 that call the loader; null when none does.
const ScriptParts* script_parts(Loader loader) {
    for (const ScriptParts& parts : kScriptParts) {
        if (parts.loader == loader) return &parts;
    }
    return nullptr;
}

// The parts of the list outside [part, end), or inside, in order.
void run_script_parts(const std::vector<std::function<void()>>& list, const ScriptParts& parts, bool inside) {
    for (size_t i = 0; i < list.size(); ++i) {
        if ((i >= parts.part && i < parts.end) == inside) list[i]();
    }
}

const StoryManager& scripts_without(const ScriptParts& parts) {
    for (const auto& kept : *g_scripts) {
        if (kept.first == parts.part) return kept.second;
    }
    check(false);
    return g_scripts->front().second;
}

// What the script parts make, written out.
std::string script_records_of(const StoryManager& m) {
    std::string out;
    for (const StoryData& d : m.story_list) out += d.paragraph_id + ",";
    for (const StoryEventList& e : m.story_event_list) out += e.event_id + (e.done ? "+" : "-");
    for (const TeachAreaConfig& t : m.teach_list) out += t.teach_step_id + ",";
    for (const auto& r : m.route_list) out += r->route_id + ",";
    for (const auto& l : m.speak_list) out += l->speak_id + ",";
    for (const auto* sprites : {&m.lawn_sprites, &m.tree1_sprites, &m.tree2_sprites})
        out += std::to_string(sprites->size()) + ",";
    for (const auto& sprites : m.smog_sprites) out += std::to_string(sprites.size()) + ",";
    for (const MapPartData& z : m.smog_list) out += z.zone_id + ",";
    for (const StoryEvent& e : m.story_event_queue) out += e.action_parameter + ",";
    return out;
}

// A state kept stands for the steps before it only if they left the saves as they were.
void check_saves_untouched(const fuzz::MemoryDisk::Files& saves) {
    fuzz::end_input();
    check(g_disk->files() == saves);
}

void keep_states() {
    set_saves(kFileCount, "");
    const fuzz::MemoryDisk::Files saves = g_disk->files();
    StoryManager& m = *StoryManager::getInstance();
    g_catalogue = new std::vector<std::pair<unsigned, StoryManager>>();
    std::vector<unsigned> sets = {0};
    for (const File& f : kFiles) {
        const size_t i = catalogue_index(f.reader);
        if (i < kCatalogueCount) sets.push_back(rerun_set(i));
    }
    const unsigned all = (1u << kCatalogueCount) - 1;
    for (unsigned set : sets) {
        if (std::any_of(g_catalogue->begin(), g_catalogue->end(), [&](const auto& k) { return k.first == set; }))
            continue;
        m = StoryManager();
        Catalogue catalogue;
        run_catalogue_loaders(m, all & ~set, catalogue);
        g_catalogue->emplace_back(set, m);
        check_saves_untouched(saves);
    }
    m = catalogue_without(rerun_set(0));
    g_fixed_catalogue = new Catalogue();
    g_fixed_catalogue->load(m, 0, true);
    check_saves_untouched(saves);

    // Each set rerun over its state makes what all the loaders make in order.
    const std::string whole = records_of(catalogue_without(0));
    for (const auto& kept : *g_catalogue) {
        for (size_t step : {size_t(0), kHouseSteps, kCatalogueSteps - 1}) {
            m = kept.second;
            Catalogue catalogue;
            run_catalogue_loaders(m, kept.first, catalogue, step);
            check(records_of(m) == whole);
            fuzz::end_input();
            g_disk->files() = saves;
        }
    }

    m = StoryManager();
    check(m.of_load_part_config2_parts().size() == kScriptPartCount);
    m.of_load_part_config2();
    const std::string scripts = script_records_of(m);
    fuzz::end_input();
    g_disk->files() = saves;
    g_scripts = new std::vector<std::pair<size_t, StoryManager>>();
    for (const File& f : kFiles) {
        const ScriptParts* parts = script_parts(f.reader);
        if (catalogue_index(f.reader) < kCatalogueCount || !parts) continue;
        if (std::any_of(g_scripts->begin(), g_scripts->end(), [&](const auto& k) { return k.first == parts->part; }))
            continue;
        m = StoryManager();
        run_script_parts(m.of_load_part_config2_parts(), *parts, false);
        g_scripts->emplace_back(parts->part, m);
        check_saves_untouched(saves);
        // Rerun over its state, the file's parts make what all of them make in order.
        run_script_parts(m.of_load_part_config2_parts(), *parts, true);
        check(script_records_of(m) == scripts);
        fuzz::end_input();
        g_disk->files() = saves;
    }
    check_saves_untouched(saves);
    m = StoryManager();
    g_disk->files().clear();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plat::setLogQuiet(true);
    g_assets = fuzz::make_dir("fuzz_story_assets");
    g_saves = fuzz::make_dir("fuzz_story_saves");
    g_paths = new std::vector<std::string>();
    for (const File& f : kFiles) {
        g_paths->push_back((f.save ? g_saves : g_assets) + f.name);
        if (!f.save) fuzz::write_file(g_paths->back(), f.text);
    }
    plat::FileUtils::getInstance()->setWritablePath(g_saves);
    plat::FileUtils::getInstance()->setSearchPaths({g_assets});
    g_disk = &fuzz::saves_in_memory();
    g_read_back = new ReadBack();
    for (const File& f : kFiles) check(catalogue_index(f.reader) < kCatalogueCount || script_parts(f.reader));
    keep_states();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t mode = data[0] % (kFileCount + 2);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    // The saves folder as the catalogue left it, and the one asset the text replaces.
    const bool replaces_asset = mode < kFileCount && !kFiles[mode].save;
    if (g_any_replaced && !(replaces_asset && g_replaced == mode)) put_asset(g_replaced, kFiles[g_replaced].text);
    g_any_replaced = false;
    set_saves(mode, text);
    if (replaces_asset) {
        put_asset(mode, text);
        g_replaced = mode;
        g_any_replaced = true;
    }

    // The loaders that read the input's file or what it makes, over the
    // state the files above leave; the cloud restores come after all of the
    // catalogue's. The script tables' records are not read by the
    // catalogue's code, so an input that replaces one needs no catalogue;
    // only the script parts that read the file run.
    StoryManager& m = *StoryManager::getInstance();
    Catalogue catalogue;
    const size_t from = mode < kFileCount ? catalogue_index(kFiles[mode].reader) : kCatalogueCount;
    if (mode < kFileCount && from == kCatalogueCount) {
        const ScriptParts& parts = *script_parts(kFiles[mode].reader);
        m = scripts_without(parts);
        run_script_parts(m.of_load_part_config2_parts(), parts, true);
    } else {
        const unsigned set = from < kCatalogueCount ? rerun_set(from) : 0;
        m = catalogue_without(set);
        run_catalogue_loaders(m, set, catalogue, mode < kFileCount ? first_step(kFiles[mode]) : 0);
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
    const bool fixed_catalogue = !replaces_catalogue_table(mode);
    check_round_trip(m, fixed_catalogue ? *g_fixed_catalogue : catalogue, fixed_catalogue);
    // A damaged save is kept aside at its next write: the two the steps
    // above do not write are written here, so the copy is made within the
    // input and no keep-aside waits for the next one.
    if (mode < kFileCount && kFiles[mode].name == std::string(StoryManager::kActivityProgressFile))
        m.of_save_activity_unlock_data();
    if (mode < kFileCount && kFiles[mode].name == std::string(StoryManager::kEventListFile))
        m.of_story_event_list_save();
    // What the input loaded goes with it: memory the manager kept to the next
    // input would count as a leak of this one and cost a leak check.
    m = StoryManager();
    fuzz::end_input();
    g_disk->files().clear();
    return 0;
}
