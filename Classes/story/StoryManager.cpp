/*
 * Answers lookups over the records held by the single StoryManager: areas, paragraphs, sentences,
 * tutorial steps, roles and speech lines, plus the small choices of language text, music and
 * action code. The record lookups are plain scans of member lists, so those lists have to be
 * filled first; on an empty list they give a default or empty result, not an error. Paragraph
 * lookup is the one that leaves a trace, since it replaces current_story, and the clue search goes
 * through it. The music check and the banned word loader read their text files on each call.
 */
#include "story/StoryManager.h"

#include "common/PF.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"
#include "story/StoryTable.h"

namespace {

struct ActionName {
    const char* name;
    StoryActionType code;
};

// Tried in this order; whole, case-sensitive names.
const ActionName kActionNames[] = {
    {"do_match_start", ACTION_MATCH_START},
    {"do_match_starts", ACTION_MATCH_STARTS},
    {"do_baby_select", ACTION_BABY_SELECT},
    {"do_part_buy", ACTION_PART_BUY},
    {"do_baby_care_start", ACTION_BABY_CARE_START},
    {"do_baby_dressup_start", ACTION_BABY_DRESSUP_START},
    {"do_npc_event", ACTION_NPC_EVENT},
    {"do_paragrpah", ACTION_PARAGRAPH},
    {"do_name", ACTION_NAME},
    {"do_clean", ACTION_CLEAN},
    {"do_part_buy_store", ACTION_PART_BUY_STORE},
    {"do_open_room", ACTION_OPEN_ROOM},
    {"do_baby_create", ACTION_BABY_CREATE},
    {"do_scene_congratulate", ACTION_SCENE_CONGRATULATE},
    {"do_action_teach", ACTION_TEACH},
};

const char kCensorshipTable[] = "config/censorship.txt";

std::vector<std::string> lines_of(const std::string& text) { return PF::spilt(text, "\n"); }

}  // namespace

// The order is part of the data layout: smog_sprites holds "node_tree_smog" at 0 and these zones
// after it, so "map_pool", at index 4 here, goes with smog_sprites[5].
const std::array<const char*, 8> StoryManager::kMapZones = {
    "map_playground", "map_field", "map_glasshouse", "map_petarea",
    "map_pool",       "map_garage", "map_pier",      "map_lighthouse",
};

// The instance is created by the first call and never deleted, so pointers to it stay valid until
// the process ends.
StoryManager* StoryManager::getInstance() {
    static StoryManager* instance = new StoryManager();
    return instance;
}

StoryActionType StoryManager::of_action_builded(const std::string& name) const {
    for (const ActionName& a : kActionNames) {
        // The whole text is compared, so names that begin alike stay apart: "do_part_buy_store"
        // does not stop at "do_part_buy", although that entry is tried earlier.
        if (name == a.name) return a.code;
    }
    return ACTION_NONE;
}

// Returns a copy, so changing the result does not touch role_list. The first role of that name
// wins.
RoleData StoryManager::get_role_data(const std::string& role_name) const {
    for (const RoleData& r : role_list) {
        if (r.role_name == role_name) return r;
    }
    return RoleData();
}

void StoryManager::of_check_music() const {
    auto* files = plat::FileUtils::getInstance();
    const std::vector<std::string> have = lines_of(files->getStringFromFile("music/aa.txt"));
    for (const std::string& line : lines_of(files->getStringFromFile("music/music.txt"))) {
        bool found = false;
        for (const std::string& h : have) found = found || h == line;
        if (!found) plat::log(plat::LogLevel::Info, "StoryManager", "%s", line.c_str());
    }
}

AreaConfig* StoryManager::first_area(const std::string& id) {
    // The cast only takes off the const added on this line to reach the other overload; this
    // object is not const here, so writing through the result is allowed.
    return const_cast<AreaConfig*>(static_cast<const StoryManager*>(this)->first_area(id));
}

// The pointer goes into area_list itself, so it must not be kept across anything that adds,
// removes or reloads areas. With duplicate ids the earliest area is found.
const AreaConfig* StoryManager::first_area(const std::string& id) const {
    for (const AreaConfig& a : area_list) {
        if (a.area_id == id) return &a;
    }
    return nullptr;
}

const AreaConfig& StoryManager::get_area_data(const std::string& id) const {
    // Static because the function returns a reference, which must outlive the call when no area
    // matches.
    static const AreaConfig none;
    const AreaConfig* a = first_area(id);
    return a ? *a : none;
}

int StoryManager::get_area_index(const std::string& id) const {
    for (size_t i = 0; i < area_list.size(); ++i) {
        if (area_list[i].area_id == id) return static_cast<int>(i);
    }
    // An unknown id gives the same answer as the first area, so a caller that must tell them apart
    // has to check the id separately.
    return 0;
}

StoryData StoryManager::get_story_data(const std::string& paragraph_id) {
    StoryData found;
    for (const StoryData& s : story_list) {
        if (s.paragraph_id == paragraph_id) {
            found = s;
            break;
        }
    }
    // Runs after the loop so that a miss also overwrites the previous paragraph; current_story and
    // the returned value are separate copies.
    current_story = found;
    return found;
}

// Searches current_sentences, not story_list, and gives only the first sentence carrying that
// paragraph id.
StoryContent StoryManager::get_story_content(const std::string& paragraph_id) const {
    for (const StoryContent& s : current_sentences) {
        if (s.paragraph_id == paragraph_id) return s;
    }
    return StoryContent();
}

TeachAreaConfig StoryManager::get_teach_area_config(const std::string& step_id) const {
    for (const TeachAreaConfig& t : teach_list) {
        if (t.teach_step_id == step_id) return t;
    }
    return TeachAreaConfig();
}

// Both the key and the role must match. The pointers are borrowed from speak_list, which keeps
// ownership, so they are dead once its records are dropped.
std::vector<SpeakConfig*> StoryManager::of_get_speak_content(const std::string& key,
                                                             const std::string& role_name) const {
    std::vector<SpeakConfig*> lines;
    for (const auto& s : speak_list) {
        if (s->part_area_id == key && s->role_name == role_name) lines.push_back(s.get());
    }
    return lines;
}

std::string StoryManager::of_get_language_content(const std::string& zh, const std::string& tc,
                                                  const std::string& en, const std::string& jp,
                                                  const std::string& de, const std::string& es,
                                                  const std::string& fr, const std::string& ru,
                                                  const std::string& ko) const {
    // Falls back to English while the global game object does not exist yet.
    const std::string code = g ? g->language : "en";
    const std::string* picked = nullptr;
    if (code == "zh") picked = &zh;
    else if (code == "zh_fq") picked = &tc;
    else if (code == "en") picked = &en;
    else if (code == "ja") picked = &jp;
    else if (code == "de") picked = &de;
    else if (code == "es") picked = &es;
    else if (code == "fr") picked = &fr;
    else if (code == "ru") picked = &ru;
    else if (code == "ko") picked = &ko;
    // An untranslated text falls back too: with code "ko" and an empty ko, en is returned, which
    // may itself be empty.
    return picked && !picked->empty() ? *picked : en;
}

plat::Vec2 StoryManager::of_string_to_point(const std::string& text, const std::string& separator) const {
    return story_table::text_to_point(text, separator);
}

std::string StoryManager::of_get_font_name() const { return "font/ttf_tinwhistle_all.ttf"; }

std::string StoryManager::of_get_room_music() const {
    // Depends on the current area, so area_id must be set before asking; any value other than
    // "map", even an empty one, gets the room track.
    return area_id == "map" ? "music/home_bgm_map.mp3" : "music/home_bgm_room.mp3";
}

// The value must exceed 5, so 6 is the first that opens it; without a game object or stage the
// answer is false.
bool StoryManager::is_open_baby_dress() const { return g && g->stage && g->stage->of_get_next_index_max() > 5; }

// Walks the map parts in list order to the first unbought one whose paragraph has a clue, adding
// up what must be bought to reach it. If unbought parts cost 3, 5 and 2 and only the third has a
// clue, part_count is 3 and price_sum is 10.
ClueInfo StoryManager::of_get_next_clue() {
    ClueInfo result;
    int64_t count = 0;
    int64_t sum = 0;
    // Each lookup below also replaces current_story.
    for (const AreaConfig& area : area_list) {
        if (area.area_id != "map") continue;
        for (const PartConfig& part : area.parts) {
            if (part.part_is_buyed) continue;
            // Counted before the clue checks, so parts without a paragraph or clue still add to
            // the total, and the part holding the clue is included. If no clue turns up, the
            // totals are dropped and the default result is returned.
            ++count;
            sum += part.part_price;
            if (part.action_builded_parameter.empty()) continue;
            const StoryData paragraph = get_story_data(part.action_builded_parameter);
            if (paragraph.paragraph_clue.empty()) continue;
            result.picture = "map/clue_picture/photo_" + paragraph.paragraph_clue + ".png";
            result.part_count = count;
            result.price_sum = sum;
            break;
        }
    }
    return result;
}

std::vector<std::string> StoryManager::of_load_censorship() {
    const std::string table = plat::FileUtils::getInstance()->getStringFromFile(kCensorshipTable);
    const std::string value = PF::key_format(table, "censorship_content");
    // An empty value is only logged; the caller gets the list as it stood and no error.
    if (value.empty()) {
        plat::logWarning("StoryManager: %s is missing or holds no censorship_content; no banned words",
                         kCensorshipTable);
    } else {
        for (const std::string& word : PF::spilt(value, "\n")) censorship_words.push_back(word);
    }
    return censorship_words;
}

// Writes whatever it is given without asking progress_writable, so code saving home progress has
// to test that first.
void StoryManager::save_file(const std::string& name, const std::string& text) {
    PF::save_string(name, text);
}
