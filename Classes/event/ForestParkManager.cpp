/*
 * Keeps a weekly ladder of award steps. The steps come from a configuration text, while the number
 * taken and the week's end come from a save that is read right after it. Starting a week checks
 * its own conditions, resets the count and saves at once. The count doubles as a position in the
 * ladder, so the time text and the steps left both compare it with the ladder's size.
 */
#include "event/ForestParkManager.h"

#include "common/DamagedSaves.h"
#include "common/OutsideNumber.h"
#include "common/PF.h"
#include "common/PFJava.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "manager/AwardString.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"

namespace {

const char kConfigFile[] = "config/config_forest_park.txt";
const char kSaveFile[] = "pub_data_forest_park";
constexpr int64_t kDay = 86400;

}  // namespace

void ForestParkManager::of_load_config_forest_park() {
    const std::string text = plat::FileUtils::getInstance()->getStringFromFile(kConfigFile);
    award_list.clear();
    for (const std::string& line : PF::spilt(PF::key_format(text, "award_list"), "\n")) {
        const std::vector<std::string> parts = PF::spilt(line, "::");
        // A line holds step, award and price, then an optional box digit. Shorter lines are
        // dropped, so a row's position counts only the accepted ones.
        if (parts.size() < 3) continue;
        ForestParkOneInfo row;
        row.step_id = read_count(parts[0], "ForestParkManager: step");
        row.step_award = parts[1];
        row.step_price = parts[2];
        // Compared as text, not as a number: "3" gives wood_box3.png, while "0", "9" and an empty
        // part leave the icon empty.
        if (parts.size() > 3 && parts[3] > "0" && parts[3] <= "8") {
            row.step_icon = "baby/task_icon/award/wood_box" + parts[3] + ".png";
        }
        award_list.push_back(row);
    }
    if (award_list.empty())
        plat::logWarning("ForestParkManager: %s is missing or holds no step; the park has none", kConfigFile);
    of_load_forest_park();
}

void ForestParkManager::of_load_forest_park() {
    const std::string text = PF::read_string(kSaveFile);
    if (text.empty()) return;
    // Either record alone is enough to go on. With neither, the members keep the values they had.
    if (PF::key(text, "count_id").empty() && PF::key(text, "forest_park_time_end").empty()) {
        plat::logWarning("ForestParkManager: %s does not read; it is kept aside before the next save", kSaveFile);
        DamagedSaves::keep_aside(kSaveFile);
        return;
    }
    count_id = read_count(PF::key(text, "count_id"), "ForestParkManager: count_id");
    forest_park_time_end = read_time(PF::key(text, "forest_park_time_end"), "ForestParkManager: forest_park_time_end");
}

void ForestParkManager::of_save_forest_park() {
    const std::string text = PF::create_key("count_id", static_cast<long long>(count_id)) +
                             PF::create_key("forest_park_time_end", static_cast<long long>(forest_park_time_end));
    PF::save_string(kSaveFile, text);
}

bool ForestParkManager::of_need_start_forest_park() {
    // The week's last second still belongs to it. A new manager has an end of 0 and so passes this
    // check.
    if (forest_park_time_end >= plat::Clock::now()) return false;
    if (!g || g->model != "001" || !g->stage) return false;
    return g->stage->of_get_passed_index_max() > 18;
}

void ForestParkManager::of_start_forest_park() {
    if (!of_need_start_forest_park()) return;
    count_id = 0;
    const int64_t to_midnight = g->of_get_time_second_count_by_today();
    // A weekday outside 1 .. 7 counts as no answer: it could end the week
    // before it starts and restart it, taken steps lost, on every refresh.
    const int64_t weekday = PFJava::of_get_weekday();
    const bool known = weekday >= 1 && weekday <= 7;
    if (!known && weekday != 0) {
        plat::logWarning("ForestParkManager: host weekday %lld out of range; a full week is used",
                         static_cast<long long>(weekday));
    }
    // On weekday 3 this adds 4 days, 345600 s, to the rest of today; on weekday 7 it adds nothing
    // and the week ends tonight. Weekday 0 also takes the full 7 days, but without the warning.
    const int64_t week_rest = known ? (7 - weekday) * kDay : 7 * kDay;
    forest_park_time_end = plat::Clock::now() + to_midnight + week_rest;
    of_save_forest_park();
}

std::string ForestParkManager::of_get_forest_park_time_left_string() {
    const int64_t now = plat::Clock::now();
    // At the very second of the end the text is already empty, though a new week can only start
    // after it.
    if (now >= forest_park_time_end) return "";
    if (count_id < static_cast<int64_t>(award_list.size())) {
        std::string text = PF::time_string2(forest_park_time_end - now);
        if (text.find('d') != std::string::npos && g) {
            PF::replaceall(text, "d", g->of_get_string_by_language("trans_language_day_symbol"));
        }
        return text;
    }
    return g ? g->of_get_string_by_language("trans_language_finished") : "";
}

int ForestParkManager::of_get_forest_park_award_count() {
    if (forest_park_time_end < 1) return 0;
    // A saved count can exceed the ladder, for instance after the configuration lost rows: 12 rows
    // and a count of 15 give 0, not -3.
    const int64_t left = static_cast<int64_t>(award_list.size()) - count_id;
    return left > 0 ? static_cast<int>(left) : 0;
}

// The pointer goes into award_list, so it must not be kept across a reload of the configuration,
// which clears the list. The sum is checked for overflow before the range.
const ForestParkOneInfo* ForestParkManager::of_get_row(int64_t base, int64_t offset) const {
    int64_t position = 0;
    if (__builtin_add_overflow(base, offset, &position)) return nullptr;
    if (position < 0 || position >= static_cast<int64_t>(award_list.size())) return nullptr;
    return &award_list[static_cast<size_t>(position)];
}

std::string ForestParkManager::of_get_buy_key(const std::string& price_tag) {
    static const char* const kTags[][2] = {
        {"3.99", "buyforesttreasure1"}, {"4.99", "buyforesttreasure2"}, {"5.99", "buyforesttreasure3"},
        {"6.99", "buyforesttreasure4"}, {"9.99", "buyforesttreasure5"},
    };
    for (const auto& tag : kTags) {
        // The whole text has to match: "3.99" finds buyforesttreasure1, "3.990" finds nothing.
        if (price_tag == tag[0]) return tag[1];
    }
    return "";
}
