#include "manager/ReduzAchievement.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/DamagedSaves.h"
#include "common/OutsideNumber.h"
#include "common/PF.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"

namespace {

const char* const kConfigAsset = "level/level_config/achievement_config";
const char* const kStarCounter = "pub_save_key_achieve_count_stars_new";
const char* const kFallbackLine = "100,same,1";

// The ladder's flags file, in a room kept for the next name (valid until then).
const std::string& state_file(const std::string& ladder) {
    thread_local std::string name;
    name.assign("achieve_").append(ladder).append(".saved");
    return name;
}

// The pieces of a saved flags text between commas, each handed to put with
// its index until put gives false.
template <typename Put>
void for_each_piece(std::string_view text, Put put) {
    size_t from = 0;
    for (size_t i = 0;; ++i) {
        const size_t comma = text.find(',', from);
        if (!put(i, text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from))) return;
        if (comma == std::string_view::npos) return;
        from = comma + 1;
    }
}

// The saved flags are the words "true" and "false": a text holding neither
// is not ours.
bool holds_a_flag(std::string_view text) {
    bool found = false;
    for_each_piece(text, [&found](size_t, std::string_view piece) {
        found = piece == "true" || piece == "false";
        return !found;
    });
    return found;
}

// The ladder's rungs as the config text gives them, not awarded. The last
// text of each ladder is kept with its rungs: the table is read at every
// rebuild and seldom changes. One that warned is read, and warns, again.
const std::vector<ReduzAchievementOne>& ladder_rungs(const std::string& config, const std::string& name) {
    struct Parsed {
        std::string config;
        std::vector<ReduzAchievementOne> rungs;
        bool reusable = false;
    };
    static std::map<std::string, Parsed> last;
    Parsed& parsed = last[name];
    if (parsed.reusable && parsed.config == config) return parsed.rungs;

    const size_t warnings = plat::loggedWarnings().size();
    std::vector<ReduzAchievementOne> rungs;
    int64_t begin = 1;
    for (const std::string& line : PF::spilt(PF::key_format(config, name), "\n")) {
        if (line.size() < 5) continue;
        ReduzAchievementOne rung(static_cast<int64_t>(rungs.size()), line);
        rung.is_awarded = false;
        rung.begin_count = begin;
        begin = rung.need_count + 1;
        rungs.push_back(rung);
    }
    if (rungs.empty()) rungs.emplace_back(0, kFallbackLine);
    parsed.config = config;
    parsed.rungs = std::move(rungs);
    parsed.reusable = plat::loggedWarnings().size() == warnings;
    return parsed.rungs;
}

// Refills the list with the ladder of that name in the config text; every
// rung gets the base count.
void load_ladder(const std::string& config, const std::string& name, int64_t base_count,
                 std::vector<ReduzAchievementOne*>& list) {
    const std::vector<ReduzAchievementOne>& rungs = ladder_rungs(config, name);

    // Reuse the rung objects already in the list, by position.
    for (size_t i = rungs.size(); i < list.size(); ++i) delete list[i];
    if (list.size() > rungs.size()) list.resize(rungs.size());
    for (size_t i = 0; i < rungs.size(); ++i) {
        if (i < list.size() && list[i]) *list[i] = rungs[i];
        else if (i < list.size()) list[i] = new ReduzAchievementOne(rungs[i]);
        else list.push_back(new ReduzAchievementOne(rungs[i]));
        list[i]->base_count = base_count;
        list[i]->is_awarded = false;
    }

    const std::string& file = state_file(name);
    const std::string saved = PF::read_string(file);
    if (saved.empty()) return;
    // Piece i marks rung i when it is exactly "true"; a cut text reads as far as it goes.
    if (holds_a_flag(saved)) {
        for_each_piece(saved, [&list](size_t i, std::string_view piece) {
            if (i >= list.size()) return false;
            if (piece == "true") list[i]->is_awarded = true;
            return true;
        });
    } else {
        plat::logWarning("ReduzAchievement: %s holds no flag; kept aside, every %s rung starts not awarded",
                         file.c_str(), name.c_str());
        DamagedSaves::keep_aside(file);
    }
}

}  // namespace

ReduzAchievementOne::ReduzAchievementOne(int64_t index, const std::string& line) : index(index) {
    if (line.find("::") != std::string::npos) {
        const std::vector<std::string> pieces = PF::spilt(line, "::");
        if (pieces.size() >= 2) {
            need_count = read_count(pieces[0], "ReduzAchievement: rung count");
            award_string = pieces[1];
            award_name = "";
            award_count = 0;
        }
        return;
    }
    const std::vector<std::string> pieces = PF::spilt(line, ",");
    if (pieces.size() >= 3) {
        need_count = read_count(pieces[0], "ReduzAchievement: rung count");
        award_name = pieces[1];
        award_count = read_count(pieces[2], "ReduzAchievement: rung award count");
        award_string = pieces[1] + "," + pieces[2];
    }
}

ReduzAchievement::~ReduzAchievement() {
    for (auto* a : star_list) delete a;
    for (auto* a : succ_box_list) delete a;
}

void ReduzAchievement::of_reset_data(long /*unused*/) {
    // Both ladders come from one read of the table.
    of_reset_data_from(plat::FileUtils::getInstance()->getStringFromFile(kConfigAsset));
}

void ReduzAchievement::of_reset_data_from(const std::string& config) {
    load_ladder(config, "star", of_load_key(kStarCounter), star_list);
    const int64_t passed = (g && g->magic) ? g->magic->match3_max_level : 0;
    load_ladder(config, "succ_box", passed, succ_box_list);
}

void ReduzAchievement::of_load(const std::string& name, int64_t base_count,
                               std::vector<ReduzAchievementOne*>& list) {
    load_ladder(plat::FileUtils::getInstance()->getStringFromFile(kConfigAsset), name, base_count, list);
}

void ReduzAchievement::of_save() {
    of_save("star", star_list);
    of_save("succ_box", succ_box_list);
}

void ReduzAchievement::of_save(const std::string& name, const std::vector<ReduzAchievementOne*>& list) {
    if (list.empty()) return;
    std::string text;
    for (const auto* a : list) text += (a && a->is_awarded) ? "true," : "false,";
    PF::save_string(state_file(name), std::move(text));
}

int64_t ReduzAchievement::of_load_key(const std::string& key) {
    const std::string text = PF::read_string(key);
    if (text.empty()) return 0;
    int64_t v = 0;
    if (read_whole(text, 0, kCountMax, v)) return v;
    plat::logWarning("ReduzAchievement: counter %s is not a count", key.c_str());
    DamagedSaves::keep_aside(key);
    return read_count(text, "ReduzAchievement: counter " + key);
}

void ReduzAchievement::of_add_key(const std::string& key) {
    const int64_t v = of_load_key(key);
    PF::save_string(key, PF::tostring(static_cast<long long>(v + 1)));
}

ReduzAchievementOne* ReduzAchievement::of_get_star_last() {
    for (auto* a : star_list) {
        if (a && !a->is_awarded) return a;
    }
    return nullptr;
}

ReduzAchievementOne* ReduzAchievement::of_get_succ_box(int64_t n) {
    for (auto* a : succ_box_list) {
        if (a && a->need_count == n) return a;
    }
    return nullptr;
}
