/*
 * Stages a score race between the player and rivals whose scores are generated here.
 * of_start_competition draws the board, of_add_score_self adds the player's points,
 * of_cal_score_machine moves the rivals according to the player's pace, and of_finish_competition
 * turns the final rank into an award text and closes the race. The player is not a row; the rank
 * comes from comparing score_self with the rows. That comparison and the choice of leading rivals
 * both go by index, so list_row has to stay sorted best first. State 1 means a race that is
 * running or awaits its award, and 0 one that is finished.
 */
#include "event/ReduzCompetition.h"

#include <algorithm>
#include <cstdlib>

#include "common/PF.h"
#include "engine/Clock.h"
#include "engine/Value.h"
#include "event/EventNumbers.h"
#include "event/EventSaves.h"

namespace {

// With the player this makes a board of 30 places.
constexpr size_t kMostRivals = 29;
constexpr int64_t kStepSeconds = 600;
constexpr int64_t kHour = 3600;

// On overflow the result stops at the end of the range that has the true product's sign, so a huge
// level_count gives a huge pace and not a wrapped one.
int64_t mul_held(int64_t a, int64_t b) {
    int64_t r = 0;
    if (__builtin_mul_overflow(a, b, &r)) return (a < 0) != (b < 0) ? INT64_MIN : INT64_MAX;
    return r;
}

// Text without leading digits gives 0, so a damaged number in a save reads as zero and raises no
// error.
int64_t number(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// Rows with equal scores may change places, since std::sort doesn't keep their order.
void sort_best_first(std::vector<ReduzCompetitionRow>& rows) {
    std::sort(rows.begin(), rows.end(),
              [](const ReduzCompetitionRow& a, const ReduzCompetitionRow& b) { return a.score > b.score; });
}

// Each value is followed by a comma, so 3 and 7 become "3,7,". read_history skips the empty piece
// after the last comma, which would otherwise read as an extra 0.
std::string history_text(const std::vector<int32_t>& values) {
    std::string text;
    for (int32_t v : values) text += PF::tostring(v) + ",";
    return text;
}

std::vector<int32_t> read_history(const std::string& text) {
    std::vector<int32_t> values;
    for (const std::string& piece : PF::spilt(text, ",")) {
        if (!piece.empty()) values.push_back(event_low32(number(piece)));
    }
    return values;
}

}  // namespace

std::vector<std::string> ReduzCompetition::of_read_rival_lines(const std::string& list_names) {
    std::string text = list_names;
    PF::format_string(text);
    std::vector<std::string> lines;
    // Lines under four characters are dropped, blank ones among them.
    for (const std::string& line : PF::spilt(text, "\n")) {
        // A record marker in a name would break the save.
        if (line.size() >= 4 && !event_plain(line, "").empty()) lines.push_back(line);
    }
    return lines;
}

void ReduzCompetition::of_start_competition(long level) {
    const int64_t now = plat::Clock::now();
    competition_count_all = event_add(competition_count_all, 1);
    competition_state = 1;
    competition_type = "line";
    time_begin = now;
    time_end = event_add(now, kLength);
    // A provisional time, counted from the start; of_finish_competition replaces it with one
    // counted from the finish.
    time_next_competition_begin = event_add(now, 2 * kLength);
    level_begin = level;
    level_count = 0;
    level_end = level;
    score_self = 0;

    // A missing list or key gives an empty board.
    const plat::Value list = plat::readPlistFile(kRivalList);
    const plat::ValueMap& keys = list.asValueMap();
    const auto names = keys.find("list_names");
    // A longer list loses random lines until 29 remain, so races can differ in their rivals while
    // the survivors keep the list's order.
    std::vector<std::string> lines = of_read_rival_lines(names == keys.end() ? "" : names->second.asString());
    while (lines.size() > kMostRivals) lines.erase(lines.begin() + std::rand() % static_cast<int>(lines.size()));

    list_row.clear();
    for (const std::string& line : lines) {
        const std::vector<std::string> p = PF::spilt(line, ",");
        // Name, head and country are all needed. Lines without them are skipped after the
        // trimming, so the board can end up with fewer than 29 rows.
        if (p.size() < 3) continue;
        ReduzCompetitionRow row;
        row.name = p[0];
        row.head_kind = p[1];
        row.country_code = p[2];
        row.score = std::rand() % 20;
        // Uses the number of rows already added, giving 2400, 2700, 3000 and so on. The sort comes
        // later, so these values don't follow the rank.
        row.spare_a = 2400 + 300 * static_cast<int64_t>(list_row.size());
        // A zero stamp lies far in the past, so the first of_cal_score_machine call isn't held
        // back by the ten-minute step.
        row.time_last_step = 0;
        row.spare_b = 50 + std::rand() % 50;
        list_row.push_back(row);
    }
    sort_best_first(list_row);
    of_save_data();
}

void ReduzCompetition::of_add_score_self(int points, int level) {
    // A win without points isn't counted as a level either, so it doesn't raise the pace that the
    // rivals answer to.
    if (points <= 0) return;
    level_count = event_add(level_count, 1);
    level_end = level;
    score_self = event_clamp32(static_cast<int64_t>(score_self) + points);
    of_save_data();
}

void ReduzCompetition::of_cal_score_machine(bool save, int /*level*/) {
    if (competition_state != 1) return;
    int64_t last = 0;
    for (size_t i = 0; i < list_row.size(); ++i) {
        // The first row seeds the maximum, so the newest stamp is found even when all are
        // negative. An empty board leaves it at 0.
        if (i == 0 || list_row[i].time_last_step > last) last = list_row[i].time_last_step;
    }
    // A move stamped at or after the end froze the board.
    if (last >= time_end) return;
    const int64_t now = plat::Clock::now();
    const int64_t since = event_sub(now, last);
    // At most one move per ten minutes, and a long absence still gives a single move. The test
    // looks both ways: if the clock is set back by ten minutes or more, the rivals move and are
    // stamped anew, where a one-sided test would freeze them until the clock caught up.
    if (since > -kStepSeconds && since < kStepSeconds) return;

    // The extra hour softens the pace early on: two hours in, the wins are spread over three
    // hours. The race's whole length is the upper limit.
    const int64_t span = std::min(event_add(event_sub(now, time_begin), kHour), event_sub(time_end, time_begin));
    // At least an hour, so the division below never meets zero or a negative span, even with a
    // clock before time_begin.
    const int64_t divisor = span > kHour ? span : kHour;
    // The player's levels per day, at least 1.
    const int64_t pace = std::max<int64_t>(mul_held(level_count, kLength) / divisor, 1);
    // The faster the player, the fewer rivals keep ahead: pace 1 gives 29 leaders, which is a full
    // board, pace 20 gives 10, and from pace 30 on there are none.
    const int64_t leaders = pace <= 30 ? 30 - pace : 0;

    for (size_t i = 0; i < list_row.size(); ++i) {
        ReduzCompetitionRow& row = list_row[i];
        // Every row is stamped, moved or not, so the newest stamp tells when the last pass ran.
        row.time_last_step = now;
        if (static_cast<int64_t>(i) < leaders) {
            // Stays ahead of the player.
            row.score = event_clamp32(static_cast<int64_t>(row.score) + 1);
            // A fifth of the player's score limits the random extra: 100 points give 0 to 19.
            // Below 5 points k is 0, and the test on the next line avoids a remainder by zero.
            const int32_t k = event_trunc32(score_self * 0.2);
            const int32_t r = k >= 1 ? std::rand() % k : 0;
            if (row.score < score_self) {
                // A leader that fell behind jumps to the player's score plus the extra. With an
                // extra of 0 it only draws level, and of_get_self_rank_index gives ties to the
                // player.
                row.score = event_clamp32(static_cast<int64_t>(score_self) + r);
            } else if (static_cast<float>(score_self) * 1.2f > static_cast<float>(row.score) && (std::rand() & 1) == 0) {
                // A leader less than about 20 percent ahead gains the extra in half of the passes.
                // Against 100 points, a row raised to 111 may gain it, while one at 126 keeps just
                // its single point.
                row.score = event_clamp32(static_cast<int64_t>(row.score) + r);
            }
        } else {
            // Creeps up on the player.
            const int64_t gap = static_cast<int64_t>(score_self) - row.score;
            // Rows level with the player or ahead stay put; the others move in about half of the
            // passes.
            if (gap >= 1 && (std::rand() & 1) == 0) {
                const double f = (std::rand() % 10000) / 10000.0;
                const float moved = static_cast<float>(gap) * static_cast<float>(f) + static_cast<float>(row.score);
                // Covers a random share of the gap: from 60 towards 100 with a share of 0.5 the
                // row reaches 80. The share stays below 1, so these rows close in without being
                // sent past the player.
                row.score = event_trunc32(moved);
            }
        }
    }
    // Moves can change the order, and both the rank and the next pass's leaders depend on it.
    sort_best_first(list_row);
    if (save) of_save_data();
}

long ReduzCompetition::of_get_self_rank_index() const {
    for (size_t i = 0; i < list_row.size(); ++i) {
        // Counts from 0 and gives ties to the player: against 90, 70 and 50, a score of 70 ranks
        // 1, the second place. An empty board gives 0.
        if (list_row[i].score <= score_self) return static_cast<long>(i);
    }
    return static_cast<long>(list_row.size());
}

bool ReduzCompetition::is_in_competing() const {
    const int64_t now = plat::Clock::now();
    return competition_state == 1 && time_begin <= now && now <= time_end;
}

// Strictly after the end, while is_in_competing includes the last second, so the two are never
// both true for the same time.
bool ReduzCompetition::is_need_award() const { return competition_state == 1 && plat::Clock::now() > time_end; }

std::string ReduzCompetition::of_get_award_by_rank(long rank) {
    if (rank <= 0) return "life_unlimited,12;coin_big,300;beforelineline,2;beforebombbomb,2;beforesame,2";
    if (rank == 1) return "life_unlimited,6;coin_big,300;beforelineline,2;beforebombbomb,2";
    if (rank == 2) return "life_unlimited,6;coin_big,200;beforelineline,1;beforebombbomb,1";
    // Ranks start at 0, so this covers the fourth to the tenth place.
    if (rank <= 9) return "life_unlimited,3;coin_big,200";
    return "life_unlimited,1;coin_little,50";
}

std::string ReduzCompetition::of_finish_competition() {
    const int64_t now = plat::Clock::now();
    if (competition_state != 1 || !(time_end < now)) return "";
    // The rank uses the board as it stands; no last rival move is made here.
    const std::string award = of_get_award_by_rank(of_get_self_rank_index());
    // Closing the state makes a second call return "", so one race yields its award once. The
    // award is only returned as text, and the caller has to pay it out.
    competition_state = 0;
    time_next_competition_begin = event_add(now, kLength);
    of_save_data();
    return award;
}

void ReduzCompetition::of_save_data() {
    auto record = [](const std::string& key, const std::string& value) { return PF::create_key(key, value) + "\n"; };
    std::string rows;
    for (const ReduzCompetitionRow& r : list_row) {
        // Seven fields in the order in which of_load_data reads them back by position. Names were
        // themselves cut at commas, so they can't shift the fields.
        rows += r.name + "," + r.head_kind + "," + r.country_code + "," + PF::tostring(r.score) + "," +
                PF::tostring(static_cast<long long>(r.spare_a)) + "," + PF::tostring(static_cast<long long>(r.time_last_step)) +
                "," + PF::tostring(static_cast<long long>(r.spare_b)) + "\n";
    }
    auto n = [](int64_t v) { return PF::tostring(static_cast<long long>(v)); };
    const std::string text = record("competition_count_all", n(competition_count_all)) +
                             record("competition_state", n(competition_state)) +
                             record("competition_type", competition_type) + record("score_self", n(score_self)) +
                             record("time_begin", n(time_begin)) + record("time_end", n(time_end)) +
                             record("time_next_competition_begin", n(time_next_competition_begin)) +
                             record("list_row", rows) + record("list_history_score", history_text(list_history_score)) +
                             record("list_history_rank", history_text(list_history_rank)) +
                             record("level_begin", n(level_begin)) + record("level_count", n(level_count)) +
                             record("level_end", n(level_end));
    PF::save_string(kSaveFile, text);
}

void ReduzCompetition::of_load_data() {
    const std::string text = PF::read_string(kSaveFile);
    if (text.size() < 10) return;
    if (!event_save_reads(text,
                          {"competition_count_all", "competition_state", "competition_type", "score_self", "time_begin",
                           "time_end", "time_next_competition_begin", "list_row", "list_history_score",
                           "list_history_rank", "level_begin", "level_count", "level_end"},
                          kSaveFile))
        return;
    competition_count_all = PF::keylong(text, "competition_count_all");
    competition_state = event_low32(PF::keylong(text, "competition_state"));
    competition_type = event_plain(PF::key_format(text, "competition_type"), "line");
    score_self = event_low32(PF::keylong(text, "score_self"));
    time_begin = PF::keylong(text, "time_begin");
    time_end = PF::keylong(text, "time_end");
    time_next_competition_begin = PF::keylong(text, "time_next_competition_begin");
    level_begin = PF::keylong(text, "level_begin");
    level_count = PF::keylong(text, "level_count");
    level_end = PF::keylong(text, "level_end");

    // Cleared only after the save has been accepted, so a refused one leaves the board in memory
    // untouched.
    list_row.clear();
    for (const std::string& line : PF::spilt(PF::key_format(text, "list_row"), "\n")) {
        if (line.empty() || event_plain(line, "").empty()) continue;
        const std::vector<std::string> p = PF::spilt(line, ",");
        // A row cut short is dropped whole. The rest aren't sorted again, since they were written
        // in board order.
        if (p.size() < 7) continue;
        ReduzCompetitionRow row;
        row.name = p[0];
        row.head_kind = p[1];
        row.country_code = p[2];
        row.score = event_low32(number(p[3]));
        row.spare_a = number(p[4]);
        row.time_last_step = number(p[5]);
        row.spare_b = number(p[6]);
        list_row.push_back(row);
    }
    list_history_score = read_history(PF::key_format(text, "list_history_score"));
    list_history_rank = read_history(PF::key_format(text, "list_history_rank"));
}
