/*
 * Builds the level list for the manager's current model, lays saved progress over it and answers
 * which levels are open, passed or next. of_init has to run first, since it makes the points and
 * sets the model that names the save. of_load_stage then writes the saved fields into those
 * points, and of_save_stage writes all of them back, so saving before loading would replace stored
 * progress with a fresh list. save_corrupt links the two: loading sets it, and the next save first
 * keeps the old text aside.
 */
#include "manager/ReduzStage.h"

#include "common/DamagedSaves.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/OutsideNumber.h"
#include "common/PF.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "manager/ReduzManager.h"

namespace {

// A field read like atoll (0 without digits, and 0 beyond any count either
// way); whole is false unless the field is an optional '-' followed by digits
// only, within that range.
int64_t read_number(const std::string& field, bool& whole) {
    // The digit test starts after a leading '-', so an empty field or a lone '-' is not whole,
    // "-5" is, and "5x" reads as 5 but is not whole.
    size_t i = (!field.empty() && field[0] == '-') ? 1 : 0;
    whole = i < field.size();
    for (; i < field.size(); ++i) {
        if (field[i] < '0' || field[i] > '9') whole = false;
    }
    const int64_t n = leading_number(field);
    if (n < -kCountMax || n > kCountMax) whole = false;
    return checked_number(n, -kCountMax, kCountMax, 0, "ReduzStage: saved number");
}

// read_number of a field seen in the line. A field of a '-' and at most 13
// digits (the save's own kind) is read here in one pass: atoll gives the same.
int64_t read_number(std::string_view field, bool& whole) {
    const size_t sign = (!field.empty() && field[0] == '-') ? 1 : 0;
    const size_t digits = field.size() - sign;
    // Building a std::string selects the overload above; passing the view on would call this
    // function again without end.
    if (digits == 0 || digits > 13) return read_number(std::string(field), whole);
    int64_t n = 0;
    for (size_t i = sign; i < field.size(); ++i) {
        // The value is unsigned, so a character below '0' wraps to a large number and the one test
        // d > 9 catches both sides of the digits.
        const unsigned d = static_cast<unsigned char>(field[i]) - '0';
        if (d > 9) return read_number(std::string(field), whole);
        n = n * 10 + d;  // below 10^13: no overflow
    }
    if (sign) n = -n;
    whole = n >= -kCountMax && n <= kCountMax;
    return whole ? n : checked_number(n, -kCountMax, kCountMax, 0, "ReduzStage: saved number");
}

// "true" sets the flag; "false" leaves it; anything else leaves it and is not whole.
void read_flag(std::string_view f, bool& flag, bool& whole) {
    if (f == "true") {
        flag = true;
    } else if (f != "false") {
        whole = false;
    }
}

const char* flag_text(bool v) { return v ? "true" : "false"; }

}  // namespace

int ReduzStagePoint::of_get_stage_a_status() const {
    if (!opened) return -1;
    return (stars >= 1 && stars <= 3) ? static_cast<int>(stars) : 0;
}

std::string ReduzStagePoint::of_get_stage_a_tex() const {
    if (!opened) return "level_locked.png";
    switch (stars) {
        case 1: return "level_star1.png";
        case 2: return "level_star2.png";
        case 3: return "level_star3.png";
        default: return "level_star0.png";
    }
}

void ReduzStage::of_init(const std::string& list_text) {
    model = g ? g->model : std::string();
    save_corrupt = false;
    // The outer commas let of_is_boss_stage search for ",5," without matching the 5 inside 15: the
    // list "5,15" is held as ",5,15,".
    boss = "," + PF::key_format(list_text, "boss") + ",";
    const std::string base = "level/level_" + model + "/grade_" + model + "_";
    int64_t count = PF::keylong(list_text, "level_count");
    if (count < 0) count = 0;
    if (count > kMaxLevels) {
        plat::logWarning("ReduzStage: level_count %lld cut to %lld", static_cast<long long>(count),
                         static_cast<long long>(kMaxLevels));
        count = kMaxLevels;
    }
    points.clear();
    points.reserve(static_cast<size_t>(count));
    for (int64_t level = 1; level <= count; ++level) {
        char number[24];
        snprintf(number, sizeof number, "%04lld", static_cast<long long>(level));
        ReduzStagePoint p;
        p.level = level;
        p.opened = false;
        p.path = base + number + ".txt";
        points.push_back(p);
    }
    if (!points.empty()) points[0].opened = true;
}

void ReduzStage::of_load_stage() {
    const std::string text = PF::read_string(of_save_name());
    save_corrupt = false;
    // An empty text means no save yet and is not damage. One to nine characters cannot hold six
    // fields with their flags, so such a text is.
    if (text.size() < 10) {
        save_corrupt = !text.empty();
    } else {
        const int64_t count = static_cast<int64_t>(points.size());
        // The first six fields of a line, as views into the text.
        std::string_view f[6];
        size_t from = 0;
        while (from <= text.size()) {
            size_t end = text.find('\n', from);
            if (end == std::string::npos) end = text.size();
            const size_t line_from = from;
            from = end + 1;
            if (end == line_from) continue;
            const std::string_view line(text.data() + line_from, end - line_from);
            size_t n_fields = 0;
            // n_fields is the index of the field being cut, so the break leaves it one short of
            // the count and the increment after the loop corrects that. Fields past the sixth are
            // counted but not stored.
            for (size_t at = 0;; ++n_fields) {
                size_t comma = line.find(',', at);
                if (comma == std::string_view::npos) comma = line.size();
                if (n_fields < 6) f[n_fields] = line.substr(at, comma - at);
                if (comma == line.size()) break;
                at = comma + 1;
            }
            ++n_fields;
            if (n_fields < 6) {
                save_corrupt = true;
                continue;
            }
            // A line with extra fields is still merged, but it marks the save so that the old text
            // is kept aside.
            bool whole = n_fields == 6;
            bool ok = true;
            const int64_t n = read_number(f[0], ok);
            whole = whole && ok;
            if (n < 1 || n > count) {
                // Progress on a level outside the current list has no point to go to, and the next
                // write would drop it; the mark keeps the old text.
                save_corrupt = true;
                continue;
            }
            ReduzStagePoint& p = points[static_cast<size_t>(n - 1)];
            read_flag(f[1], p.opened, whole);
            // A count outside 1..3 is kept as read; it shows as no star.
            p.stars = read_number(f[2], ok);
            whole = whole && ok;
            p.best_score = read_number(f[3], ok);
            whole = whole && ok;
            p.extra_value = read_number(f[4], ok);
            whole = whole && ok;
            read_flag(f[5], p.extra_flag, whole);
            if (!whole) save_corrupt = true;
        }
    }
    // This also runs without a save. A won level opens its successor whatever the save said: a
    // best_score of 500 on level 3 opens level 4, in memory only until the next save.
    for (size_t i = 1; i < points.size(); ++i) {
        if (points[i - 1].best_score > 0) points[i].opened = true;
    }
    if (save_corrupt) {
        plat::logWarning("ReduzStage: %s did not read whole; it is kept as %s.corrupt",
                         of_save_name().c_str(), of_save_name().c_str());
    }
}

void ReduzStage::of_save_stage() {
    if (save_corrupt) {
        // This has to precede save_string, which writes under the same name. Clearing the flag
        // limits it to once per damaged load.
        DamagedSaves::keep_aside(of_save_name());
        save_corrupt = false;
    }
    std::string text;
    text.reserve(points.size() * 40);
    const auto put_number = [&text](int64_t v) { PF::append_number(text, v); };
    for (size_t i = 0; i < points.size(); ++i) {
        const ReduzStagePoint& p = points[i];
        // The newline goes before every line but the first, so none trails. The field order must
        // match f[0] to f[5] in of_load_stage, as in "3,true,2,5200,0,false".
        if (i > 0) text += '\n';
        put_number(p.level);
        text += ',';
        text += flag_text(p.opened);
        text += ',';
        put_number(p.stars);
        text += ',';
        put_number(p.best_score);
        text += ',';
        put_number(p.extra_value);
        text += ',';
        text += flag_text(p.extra_flag);
    }
    PF::save_string(of_save_name(), std::move(text));
}

bool ReduzStage::of_open_level(int64_t index) {
    if (index < 0 || index >= static_cast<int64_t>(points.size())) return false;
    ReduzStagePoint& p = points[static_cast<size_t>(index)];
    if (p.opened) return false;
    p.opened = true;
    of_save_stage();
    return true;
}

int64_t ReduzStage::of_get_star_count_all() const {
    int64_t sum = 0;
    for (const ReduzStagePoint& p : points) sum += p.stars;
    return sum;
}

int64_t ReduzStage::of_get_opened_index_max() const {
    for (size_t i = points.size(); i > 0; --i) {
        if (points[i - 1].opened) return static_cast<int64_t>(i - 1);
    }
    return 0;
}

int64_t ReduzStage::of_get_passed_index_max() const {
    for (size_t i = points.size(); i > 0; --i) {
        const ReduzStagePoint& p = points[i - 1];
        if (p.opened && p.best_score >= 1) return static_cast<int64_t>(i - 1);
    }
    return -1;
}

int64_t ReduzStage::of_get_next_index_max() const {
    if (points.empty()) return -1;
    // With nothing passed, -1 + 1 gives index 0. In a list of ten, index 3 passed gives 4, and
    // index 9 passed stays at 9.
    const int64_t next = of_get_passed_index_max() + 1;
    const int64_t last = static_cast<int64_t>(points.size()) - 1;
    return next < last ? next : last;
}

bool ReduzStage::of_can_open_next(int64_t n) const {
    // The 1-based number of a level is also the 0-based index of the one after it, so n fits
    // of_open_level as it stands. With ten levels, 9 is accepted and 10 is not.
    return n >= 1 && n < static_cast<int64_t>(points.size());
}

bool ReduzStage::of_is_boss_stage(int64_t n) const {
    return boss.find("," + PF::tostring(static_cast<long long>(n)) + ",") != std::string::npos;
}
