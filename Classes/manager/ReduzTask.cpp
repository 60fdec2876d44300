/*
 * Keeps one goal per day with its running counts, and a ladder of star gifts, as text records on
 * disk. Loading marks the gift rows already given, then takes up the record of today's number or
 * draws a goal and saves it. Saving asks the date again: when it differs from the held one, the
 * growth of the counts since the last write is carried into the new day's record before anything
 * is written. That growth is measured against written_, so the snapshot has to be renewed whenever
 * the day's record is read or written.
 */
#include "manager/ReduzTask.h"

#include <climits>
#include <cstdlib>
#include <utility>

#include "common/DamagedSaves.h"
#include "common/OutsideNumber.h"
#include "common/PF.h"
#include "common/PFJava.h"
#include "engine/Log.h"

namespace {

const char* const kStarGiftFile = "pub_data_star_gift";
const char* const kDayFilePrefix = "today_task_";
// Four targets, then four real counts; the v arrays in of_read_day and of_write use the same order
// by index, so all three must change together. The strings are also the saved names, and a renamed
// key makes the count in an existing file read 0.
const char* const kCountKeys[8] = {
    "today_target_play", "today_target_succ", "today_target_use_magic", "today_target_3star",
    "today_real_play",   "today_real_succ",   "today_real_use_magic",   "today_real_3star",
};
const char* const kAwardKey = "today_have_award";

std::string day_file(int64_t day) { return kDayFilePrefix + PF::tostring(static_cast<long long>(day)); }

// The row's key, in a room kept for the next key (valid until then).
const std::string& gift_key(const ReduzTaskStarGiftOne& row) {
    // The 25-star row gives "have_award_25". The next call on the same thread overwrites the
    // string, so a caller must finish with one key before asking for another.
    thread_local std::string key;
    key.assign("have_award_");
    PF::append_number(key, static_cast<long long>(row.star_count_need));
    return key;
}

bool has_record(const std::string& text, std::string_view key) { return PF::has_key(text, key); }

// A counter standing below its snapshot counts as no growth, so a roll to a new day cannot
// subtract from that day's counts.
int64_t grown(int64_t now, int64_t before) { return now > before ? now - before : 0; }

// b must be 0 or more, or INT64_MAX - b would itself overflow; the callers pass results of grown.
int64_t add_clamped(int64_t a, int64_t b) { return a > INT64_MAX - b ? INT64_MAX : a + b; }

}  // namespace

ReduzTaskStarGiftOne::ReduzTaskStarGiftOne(int64_t stars, int64_t count1, int64_t count2, int64_t count3,
                                           int64_t count4, int64_t count5, int64_t count6)
    : star_count_need(stars),
      award_count1(count1),
      award_count2(count2),
      award_count3(count3),
      award_count4(count4),
      award_count5(count5),
      award_count6(count6) {}

int ReduzTaskStarGiftOne::get_count_over_zero() const {
    const int64_t counts[6] = {award_count1, award_count2, award_count3,
                               award_count4, award_count5, award_count6};
    int n = 0;
    for (int64_t c : counts) n += c > 0 ? 1 : 0;
    return n;
}

ReduzTask::ReduzTask() {
    // Rows stand in rising order of stars, and of_get_star_gift_index depends on that order. The
    // first number is also part of the saved key, so changing it loses the mark of a row already
    // given. {25, 15, 1, 0, 0, 0, 0} needs 25 stars and has two award counts above 0.
    star_gift_list = {
        {5, 5, 0, 0, 0, 0, 0},        {10, 7, 0, 0, 0, 0, 0},       {15, 9, 0, 0, 0, 0, 0},
        {20, 12, 0, 0, 0, 0, 0},      {25, 15, 1, 0, 0, 0, 0},      {30, 18, 0, 0, 0, 1, 0},
        {40, 22, 0, 0, 0, 0, 1},      {50, 26, 0, 1, 0, 0, 0},      {60, 30, 0, 0, 1, 0, 0},
        {80, 35, 2, 0, 0, 0, 0},      {100, 40, 0, 0, 0, 2, 0},     {120, 50, 0, 0, 0, 0, 2},
        {150, 70, 0, 2, 0, 0, 0},     {180, 100, 0, 0, 2, 0, 0},    {210, 150, 2, 2, 2, 2, 2},
        {250, 200, 3, 3, 3, 3, 3},    {300, 500, 5, 5, 5, 5, 5},
    };
}

void ReduzTask::of_load() {
    // A row whose record is missing, or whose value is not exactly "true", stays as it is.
    const std::string gift = PF::read_string(kStarGiftFile);
    bool any_row = false;
    for (auto& row : star_gift_list) {
        const std::string& key = gift_key(row);
        // A value between the markers is a record; an empty one is asked about.
        std::string value = PF::key(gift, key);
        if (value.empty() && !has_record(gift, key)) continue;
        any_row = true;
        PF::format_string(value);
        if (value == "true") row.have_award = true;
    }
    // An empty text passes without a warning. Text with no known row is put aside here, before
    // of_write can replace the file under the same name.
    if (!gift.empty() && !any_row) {
        plat::logWarning("ReduzTask: %s holds no star-gift row; kept aside, every row not given", kStarGiftFile);
        DamagedSaves::keep_aside(kStarGiftFile);
    }

    today_number = PFJava::of_get_today_number();
    if (of_read_day(today_number)) return;
    // The draw is saved at once, so that a second start on the same day reads this goal back
    // instead of drawing another.
    of_draw_goal();
    of_save();
}

bool ReduzTask::of_read_day(int64_t day) {
    const std::string name = day_file(day);
    const std::string text = PF::read_string(name);
    // One known key is enough to accept the file.
    bool any_record = text.size() > 9 && has_record(text, kAwardKey);
    for (const char* key : kCountKeys) any_record = any_record || (text.size() > 9 && has_record(text, key));
    if (!any_record) {
        // Nine characters or fewer count as no file; a text without a record of ours is kept aside.
        if (!text.empty()) {
            plat::logWarning("ReduzTask: %s holds no task record; kept aside, a new goal is drawn", name.c_str());
            DamagedSaves::keep_aside(name);
        }
        return false;
    }
    // A missing number reads 0; the award only from exactly "true".
    int64_t v[8] = {};
    for (int i = 0; i < 8; ++i) v[i] = read_count(PF::key(text, kCountKeys[i]), "ReduzTask: ", kCountKeys[i]);
    today_target_play = v[0];
    today_target_succ = v[1];
    today_target_use_magic = v[2];
    today_target_3star = v[3];
    today_real_play = v[4];
    today_real_succ = v[5];
    today_real_use_magic = v[6];
    today_real_3star = v[7];
    today_have_award = PF::key_format(text, kAwardKey) == "true";
    // Memory and file now agree, so growth is counted from here.
    written_ = {today_real_play, today_real_succ, today_real_use_magic, today_real_3star};
    return true;
}

void ReduzTask::of_draw_goal() {
    today_target_play = 0;
    today_target_succ = 0;
    today_target_use_magic = 0;
    today_target_3star = 0;
    // The clearing above leaves exactly one target over 0, whichever goal was held before. The
    // real counts and the award flag are not touched here; of_roll_to resets them itself.
    switch (rand() % 4) {
        case 0: today_target_play = 10; break;
        case 1: today_target_succ = 7; break;
        case 2: today_target_3star = 5; break;
        default: today_target_use_magic = 1; break;
    }
}

// Growth is taken first because of_read_day overwrites both the counters and written_. With 4
// plays written, 6 held and 1 in the new day's file, the growth is 2 and the new day stands at 3.
void ReduzTask::of_roll_to(int64_t day) {
    // Counts raised since the last write happened on the new day.
    const Counts since = {grown(today_real_play, written_.play), grown(today_real_succ, written_.succ),
                          grown(today_real_use_magic, written_.use_magic),
                          grown(today_real_3star, written_.three_star)};
    today_number = day;
    if (!of_read_day(day)) {
        of_draw_goal();
        today_real_play = today_real_succ = today_real_use_magic = today_real_3star = 0;
        today_have_award = false;
        written_ = {};
    }
    // The counters now exceed written_ by the carried growth; both callers go on to of_write,
    // which brings the two level again.
    today_real_play = add_clamped(today_real_play, since.play);
    today_real_succ = add_clamped(today_real_succ, since.succ);
    today_real_use_magic = add_clamped(today_real_use_magic, since.use_magic);
    today_real_3star = add_clamped(today_real_3star, since.three_star);
}

void ReduzTask::of_save() {
    const int64_t day = PFJava::of_get_today_number();
    // Rolling must come before writing, or the old day's counts would be stored under the new
    // day's name.
    if (day != today_number) of_roll_to(day);
    of_write(day);
}

bool ReduzTask::of_check_day() {
    const int64_t day = PFJava::of_get_today_number();
    if (day == today_number) return false;
    of_roll_to(day);
    of_write(day);
    return true;
}

void ReduzTask::of_write(int64_t day) {
    std::string gift;
    gift.reserve(star_gift_list.size() * 40);
    // Rows not given are written too, as "false", so the next load finds a record for each row.
    for (const auto& row : star_gift_list) {
        PF::append_key(gift, gift_key(row), row.have_award ? "true" : "false");
        gift += '\n';
    }
    PF::save_string(kStarGiftFile, std::move(gift));

    const int64_t v[8] = {today_target_play, today_target_succ, today_target_use_magic, today_target_3star,
                          today_real_play,   today_real_succ,   today_real_use_magic,   today_real_3star};
    std::string text;
    text.reserve(512);
    for (int i = 0; i < 8; ++i) {
        PF::append_key(text, kCountKeys[i], static_cast<long long>(v[i]));
        text += '\n';
    }
    PF::append_key(text, kAwardKey, today_have_award ? "true" : "false");
    text += '\n';
    PF::save_string(day_file(day), std::move(text));
    written_ = {today_real_play, today_real_succ, today_real_use_magic, today_real_3star};
}

int ReduzTask::of_get_star_gift_index(long /*unused*/) const {
    // With the 5 and 10 star rows given and the 15 star row not, the answer is 2, even if a later
    // row is marked.
    for (size_t i = 0; i < star_gift_list.size(); ++i) {
        if (!star_gift_list[i].have_award) return static_cast<int>(i);
    }
    return -1;
}
