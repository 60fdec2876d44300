/*
 * Runs a prize wheel on four saved values, two times, a grade and a count of won levels, and
 * derives the rest from the grade. of_pass_level counts wins towards level_need,
 * of_get_award_index draws a slot, and the string getters turn that slot into award text.
 * of_do_upgrade then empties the count and rebuilds the wheel, so a drawn slot has to be turned
 * into text before the upgrade, or it would show the next grade's amounts.
 */
#include "event/ReduzBigSpin.h"

#include <algorithm>

#include "common/PF.h"
#include "engine/Clock.h"
#include "event/EventNumbers.h"
#include "event/EventSaves.h"
#include "event/WeightedDraw.h"

namespace {

// Bounds the item amounts: grade 0 gives 1 and grade 9 gives 4, while the two switches below treat
// a grade outside 2 to 4 as grade 1.
int held_grade(int32_t grade) { return std::clamp<int32_t>(grade, 1, 4); }

int biggest_of(int32_t grade) {
    switch (grade) {
        case 2: return 50000;
        case 3: return 100000;
        case 4: return 500000;
        default: return 10000;
    }
}

// The weight counts against 1200 for the other seven slots together, so the biggest prize has 12
// of 1212 at grade 1 and 3 of 1203 at grade 4.
int biggest_weight_of(int32_t grade) {
    switch (grade) {
        case 2: return 6;
        case 3: return 4;
        case 4: return 3;
        default: return 12;
    }
}

}  // namespace

ReduzBigSpin::ReduzBigSpin() { of_init_bigspin_data(); }

void ReduzBigSpin::of_init_bigspin_data() {
    switch (current_grade) {
        case 2: level_need = 3; break;
        case 3: level_need = 6; break;
        case 4: level_need = 10; break;
        default: level_need = 1; break;
    }
    const int64_t g = held_grade(current_grade);
    // The three lists run in parallel by slot, and of_get_amount_string_by_label_name addresses
    // them by fixed slot numbers, so a reordering has to touch all of these places.
    award_names = {"bigspin_biggest", "hammer", "beforesame", "life_unlimited",
                   "beforebombbomb",  "bomb",   "beforelineline", "life_unlimited"};
    award_amounts = {biggest_of(current_grade), g, g, g, g, g, g, g};
    award_weights = {biggest_weight_of(current_grade), 100, 200, 200, 200, 100, 200, 200};
}

void ReduzBigSpin::of_start_bigspin() {
    current_grade = 1;
    current_count = 0;
    time_begin = plat::Clock::now();
    time_end = event_add(time_begin, kLength);
    of_init_bigspin_data();
    of_save();
}

bool ReduzBigSpin::of_is_doing() const {
    const int64_t now = plat::Clock::now();
    return time_begin >= 10 && time_begin <= now && now <= time_end;
}

bool ReduzBigSpin::of_pass_level(int /*level*/) {
    // Widened before the addition so that it can't overflow. The count stays at or above the need
    // until of_do_upgrade, so further wins return true as well.
    current_count = event_clamp32(static_cast<int64_t>(current_count) + 1);
    of_save();
    return current_count >= level_need;
}

void ReduzBigSpin::of_do_upgrade() {
    // At grade 4 the grade stays but the count still restarts, so each later spin takes ten more
    // wins.
    if (current_grade <= 3) current_grade = event_clamp32(static_cast<int64_t>(current_grade) + 1);
    current_count = 0;
    of_init_bigspin_data();
    of_save();
}

int ReduzBigSpin::of_get_award_index() const {
    // The weights must number exactly eight, because the drawn index is used as a slot; a ninth
    // weight could yield slot 8.
    if (award_names.size() < kSlots || award_amounts.size() < kSlots || award_weights.size() != kSlots) return -1;
    return of_weighted_index(std::vector<int64_t>(award_weights.begin(), award_weights.end()));
}

std::string ReduzBigSpin::of_get_award_string_by_index(int slot) const {
    // A failed draw's -1 ends here too and gives "".
    if (award_names.size() < kSlots || award_amounts.size() < kSlots || slot < 0 || slot >= kSlots) return "";
    const size_t i = static_cast<size_t>(slot);
    return award_names[i] + "," + PF::tostring(static_cast<long long>(award_amounts[i]));
}

std::string ReduzBigSpin::of_get_grant_string_by_index(int slot) const {
    const std::string award = of_get_award_string_by_index(slot);
    // The biggest prize is its coins: the award texts know no other name for them.
    if (award.rfind("bigspin_biggest,", 0) == 0) return "coin_big" + award.substr(award.find(','));
    return award;
}

int ReduzBigSpin::of_get_current_magic_award() const { return held_grade(current_grade); }

int ReduzBigSpin::of_get_current_biggest_award() const { return biggest_of(current_grade); }

std::string ReduzBigSpin::of_get_amount_string_by_label_name(const std::string& label) const {
    if (award_amounts.size() < kSlots) return "X1";
    auto x = [this](size_t slot, const char* unit) { return "X" + PF::tostring(static_cast<long long>(award_amounts[slot])) + unit; };
    if (label == "label_biggest_coin_count") return PF::tostring(static_cast<long long>(award_amounts[0]));
    if (label == "label_hammer") return x(1, "");
    if (label == "label_same") return x(2, "");
    // Unlimited life is counted in hours, so grade 3 shows "X3h".
    if (label == "label_umlimited1") return x(3, "h");
    if (label == "label_beforebombbomb") return x(4, "");
    if (label == "label_bomb") return x(5, "");
    if (label == "label_beforelineline") return x(6, "");
    if (label == "label_umlimited2") return x(7, "h");
    return "X1";
}

std::string ReduzBigSpin::of_get_left_time_string() const {
    const int64_t now = plat::Clock::now();
    if (time_begin <= now && now <= time_end) return PF::time_string(event_sub(time_end, now));
    return "";
}

void ReduzBigSpin::of_save() {
    auto record = [](const char* key, int64_t v) { return PF::create_key(key, static_cast<long long>(v)) + "\n"; };
    PF::save_string(kSaveFile, record("current_count", current_count) + record("current_grade", current_grade) +
                                   record("time_begin", time_begin) + record("time_end", time_end));
}

void ReduzBigSpin::of_load() {
    const std::string text = PF::read_string(kSaveFile);
    if (text.size() < 10) return;
    if (!event_save_reads(text, {"current_count", "current_grade", "time_begin", "time_end"}, kSaveFile)) return;
    time_begin = PF::keylong(text, "time_begin");
    time_end = PF::keylong(text, "time_end");
    current_count = event_low32(PF::keylong(text, "current_count"));
    current_grade = event_low32(PF::keylong(text, "current_grade"));
    // The wheel isn't saved, so it is rebuilt once the grade has been read; any earlier it would
    // follow the old grade.
    of_init_bigspin_data();
}
