/*
 * Carries the baby's tasks from waiting to open and then to done or failed, and keeps the baby's
 * health, happiness and progress boxes. Start-up reads the task table before the save, because
 * saved lines are matched to loaded tasks by id, and builds the open list last. That list,
 * open_tasks, only points into all_tasks, and the counting and query methods rely on it, so it is
 * rebuilt when a task changes state. Counts from a level wait in gaming_count until the win adds
 * them to collected_count. A payout puts its mark and its goods in one save group.
 */
#include "baby/BabyTask.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "baby/BabyDressup.h"
#include "common/AwardSaves.h"
#include "common/DamagedSaves.h"
#include "common/OutsideNumber.h"
#include "common/PF.h"
#include "common/PFJava.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "common/JsonTable.h"
#include "track/ReduzZarvoTrack.h"

namespace {

// Tasks of this collect type measure the highest level won instead of a collected amount, so their
// need is a level number.
const char kLevelTask[] = "match3_level_passed";
constexpr int64_t kHour = 3600;

const json_table::Columns<BabyTaskOne>& task_columns() {
    static const json_table::Columns<BabyTaskOne> columns = {
        {"config_id", &BabyTaskOne::task_id},
        {"config_type", &BabyTaskOne::task_kind},
        {"config_main_level_limit", &BabyTaskOne::main_level_limit},
        {"config_date_begin", &BabyTaskOne::date_begin},
        {"config_date_end", &BabyTaskOne::date_end},
        {"config_award_main_wishing_act", &BabyTaskOne::wishing_act},
        {"config_award_main_type", &BabyTaskOne::award_main_type},
        {"config_award_main_id", &BabyTaskOne::award_main_id},
        {"config_award_content", &BabyTaskOne::award_content},
        {"config_award_heart_add", &BabyTaskOne::heart_add},
        {"config_award_happy_add", &BabyTaskOne::happy_add},
        {"config_time_limit", &BabyTaskOne::time_limit},
        {"config_collect1_type", &BabyTaskOne::collect_type},
        {"config_collect1_need_count", &BabyTaskOne::need_count},
        {"config_progress_weight", &BabyTaskOne::progress_weight},
        {"everyday_target_type", &BabyTaskOne::everyday_type},
    };
    return columns;
}

// The board picture whose clearing counts for a collect type; null for a
// type without one.
const char* collect_picture_of(const std::string& type) {
    static const std::pair<const char*, const char*> kPictures[] = {
        {"collect_f0", "f0.png"},
        {"collect_f1", "f1.png"},
        {"collect_f2", "f2.png"},
        {"collect_f3", "f3.png"},
        {"collect_f4", "f4.png"},
        {"collect_f5", "f5.png"},
        {"collect_f12", "f12.png"},
        {"collect_f13", "f13.png"},
        {"collect_butterfly", "target_fish.png"},
        {"collect_line", "target_line.png"},
        {"collect_bomb", "target_bomb.png"},
        {"collect_same", "target_same.png"},
        {"collect_move_stone", "move_stone1.png"},
        {"collect_jellybear", "target_bear.png"},
        {"collect_stone", "target_stone1.png"},
        {"collect_firefly", "target_firefly.png"},
        {"collect_piece_cloth", "collect_piece_cloth.png"},
        {"collect_piece_milk", "collect_piece_milk.png"},
        {"collect_piece_water", "collect_piece_water.png"},
    };
    for (const auto& [t, picture] : kPictures)
        if (type == t) return picture;
    return nullptr;
}

// A whole decimal number filling the text, within [low, high].
bool whole_number(const std::string& text, int64_t low, int64_t high, int64_t& out) {
    // strtoll reads an empty text as 0 and stops at its end, which would pass the check below, so
    // it is refused first.
    if (text.empty()) return false;
    // strtoll sets errno on overflow but never clears it; a leftover ERANGE would reject a good
    // number.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // The end must be the text's full size, so "12x" fails, as does a text with a zero byte
    // inside. Leading blanks still pass, since strtoll skips them.
    if (errno == ERANGE || end != text.c_str() + text.size() || v < low || v > high) return false;
    out = v;
    return true;
}

int64_t now() { return plat::Clock::now(); }

void track(const char* event, const BabyTaskOne& task) {
    if (g && g->tracker) g->tracker->of_track_baby_task(event, &task);
}

int64_t max_level_won() { return g && g->magic ? g->magic->match3_max_level : 0; }

}  // namespace

// A level task is answered live from the highest level won; its stored count is brought up to that
// only at the payout.
int64_t BabyTaskOne::of_get_collected_count() const {
    return collect_type == kLevelTask ? max_level_won() : collected_count;
}

BabyTask::BabyTask() = default;

// The tasks and rows are owned here. open_tasks and the lists handed to callers only borrow the
// same pointers, so they must not outlive this object or be deleted.
BabyTask::~BabyTask() {
    for (BabyTaskOne* t : all_tasks) delete t;
    for (BabyTaskTotalAwardOne* r : total_award_rows) delete r;
    for (EverydayTarget* t : everyday_targets) delete t;
}

// --- start-up and the save ------------------------------------------------------------

void BabyTask::of_init_baby_task() {
    of_load_baby_task_config();
    of_load_baby_task_total_award_config();
    of_load_baby_task_state();
    // Without a start time the decay would count from zero and drop both values to their floors at
    // once, so the clock starts now. On later starts the save is written only if a whole hour has
    // passed.
    if (state_cal_time_last < 1) {
        state_cal_time_last = now();
        of_save_baby_task_state();
    } else if (decay_hours()) {
        of_save_baby_task_state();
    }
    of_reset_current_baby_task();
}

// Takes off 10 health and 50 happiness for each whole hour passed. After 9000 seconds that is 2
// hours, so 20 and 100; the clock moves on by 7200 and the other 1800 seconds count next time. The
// floors are 600 and 50, and a value already below its floor is lifted to it. A clock set back
// gives a negative span and changes nothing. True tells the caller that there is something to
// save.
bool BabyTask::decay_hours() {
    const int64_t t = now();
    if (t - state_cal_time_last < kHour) return false;
    const int64_t hours = (t - state_cal_time_last) / kHour;
    state_cal_time_last += hours * kHour;  // the hour begun carries over
    // Saturating: a save from far in the past only reaches the floors.
    const int64_t steps = std::min<int64_t>(hours, 1000000);
    baby_health = std::max<int64_t>(baby_health - 10 * steps, 600);
    baby_happiness = std::max<int64_t>(baby_happiness - 50 * steps, 50);
    return true;
}

void BabyTask::of_cal_baby_state() {
    if (state_cal_time_last < 1) state_cal_time_last = now();
    else decay_hours();
    of_save_baby_task_state();
}

void BabyTask::of_load_baby_task_config() {
    const rapidjson::Document* doc = json_table::read_array_kept(kConfigFile);
    if (!doc || doc->Empty()) {
        plat::logWarning("BabyTask: %s holds no task list; no tasks", kConfigFile);
        return;
    }
    all_tasks.reserve(all_tasks.size() + doc->Size());
    for (const rapidjson::Value& row : doc->GetArray()) {
        auto* task = new BabyTaskOne();
        // A row that is not an object still adds a task with its default fields, so the list holds
        // one task per row.
        if (row.IsObject()) {
            json_table::read_row(row, task_columns(), *task);
            json_table::read_languages(row, "config_task_name", task->task_name);
        }
        // The table's need is tripled, so 20 becomes 60, except for level tasks, where it is a
        // level number. Clamping to a third of the range first keeps the product from overflowing.
        if (task->collect_type != kLevelTask)
            task->need_count = std::clamp<int64_t>(task->need_count, INT64_MIN / 3, INT64_MAX / 3) * 3;
        all_tasks.push_back(task);
    }
}

void BabyTask::of_load_baby_task_total_award_config() {
    for (int64_t id = 1000; id <= 1004; ++id) {
        auto* row = new BabyTaskTotalAwardOne();
        row->award_id = id;
        row->box_award_1 = "life_unlimited,30m";
        row->box_award_2 = "beforesame,1;hammer,1";
        row->box_award_3 = "beforesame,1;beforelineline,1;beforebombbomb,1;hammer,1;bomb,1";
        total_award_rows.push_back(row);
    }
}

void BabyTask::of_load_baby_task_state() {
    std::string text = PF::read_string(kSaveFile);
    // A text this short counts as no save, and the starting values stay.
    if (text.size() < 5) return;
    static const char* const kNumbers[] = {"il_count_progress_total", "il_count_progress_awarded",
                                           "il_baby_health_value", "il_baby_happiness_value",
                                           "il_baby_state_cal_time_last"};
    // One key with a value is enough to accept the save. If none is found the text is set aside
    // before returning, because start-up goes on and may write a new save over it.
    bool readable = false;
    for (const char* key : kNumbers)
        if (!PF::key(text, key).empty()) readable = true;
    std::string lines = PF::key(text, "baby_task_state");
    if (!lines.empty()) readable = true;
    if (!readable) {
        plat::logWarning("BabyTask: %s does not read; kept aside, the tasks start afresh", kSaveFile);
        DamagedSaves::keep_aside(kSaveFile);
        return;
    }
    progress_total = read_count(PF::key(text, kNumbers[0]), "BabyTask: ", kNumbers[0]);
    progress_awarded = read_count(PF::key(text, kNumbers[1]), "BabyTask: ", kNumbers[1]);
    baby_health = read_count(PF::key(text, kNumbers[2]), "BabyTask: ", kNumbers[2]);
    baby_happiness = read_count(PF::key(text, kNumbers[3]), "BabyTask: ", kNumbers[3]);
    state_cal_time_last = read_time(PF::key(text, kNumbers[4]), "BabyTask: ", kNumbers[4]);

    PF::replaceall(lines, "\r", "");
    // Each line is id, collected count, state, start and end. The saver puts a line break before
    // the first task, and the empty piece this gives is dropped by the size check.
    for (const std::string& line : PF::spilt(lines, "\n")) {
        const std::vector<std::string> p = PF::spilt(line, ",");
        if (p.size() < 5) continue;
        int64_t collected = 0, state = 0, start = 0, end = 0;
        // A line that does not read is left out; the other tasks keep theirs.
        if (!whole_number(p[1], INT64_MIN, INT64_MAX, collected) || !whole_number(p[2], task_waiting, task_failed, state) ||
            !whole_number(p[3], -kTimeMax, kTimeMax, start) || !whole_number(p[4], -kTimeMax, kTimeMax, end)) {
            plat::logWarning("BabyTask: a task line of %s does not read; skipped", kSaveFile);
            continue;
        }
        collected = std::clamp<int64_t>(collected, INT32_MIN, INT32_MAX);  // the count is kept in 32 bits
        // A line goes to the first task with its id. If the table no longer has that id, the line
        // is ignored and is missing from the next save, which is written from all_tasks.
        for (BabyTaskOne* task : all_tasks) {
            if (task->task_id != p[0]) continue;
            task->collected_count = collected;
            task->task_state = static_cast<int32_t>(state);
            task->start_time = start;
            task->end_time = end;
            break;
        }
    }
}

// Rewrites the whole save from memory. Waiting tasks get no line, since a task without one simply
// stays as the table load left it.
void BabyTask::of_save_baby_task_state() {
    std::string lines = "\n";
    for (const BabyTaskOne* t : all_tasks) {
        if (t->task_state <= task_waiting) continue;
        lines += t->task_id;
        for (const int64_t n : {t->collected_count, static_cast<int64_t>(t->task_state), t->start_time, t->end_time}) {
            lines += ',';
            PF::append_number(lines, n);
        }
        lines += '\n';
    }
    std::string text;
    text.reserve(lines.size() + 320);
    PF::append_key(text, "il_count_progress_total", static_cast<long long>(progress_total));
    PF::append_key(text, "il_count_progress_awarded", static_cast<long long>(progress_awarded));
    PF::append_key(text, "il_baby_health_value", static_cast<long long>(baby_health));
    PF::append_key(text, "il_baby_happiness_value", static_cast<long long>(baby_happiness));
    PF::append_key(text, "il_baby_state_cal_time_last", static_cast<long long>(state_cal_time_last));
    PF::append_key(text, "baby_task_state", lines);
    PF::save_string(kSaveFile, text);
}

// --- the open list ---------------------------------------------------------------------

std::vector<BabyTaskOne*> BabyTask::of_reset_current_baby_task() {
    std::vector<BabyTaskOne*> list;
    // The outer loop fixes the order by kind, and within a kind the table's order holds. An open
    // task of a kind not named here is not listed, so the counting methods pass it by.
    for (const char* kind : {"short1", "short2", "festival", "long1", "long2"})
        for (BabyTaskOne* t : all_tasks)
            if (t->task_state == task_open && t->task_kind == kind) list.push_back(t);

    // Indexed by piece kind, 1 to 3; index 0 is unused. A task that has reached its need no longer
    // asks for its piece, so the kinds go stale when counts change until this method runs again.
    bool wanted[4] = {false, false, false, false};
    for (BabyTaskOne* t : list) {
        if (t->collected_count >= t->need_count) continue;
        if (t->collect_type == "collect_piece_cloth") wanted[1] = true;
        if (t->collect_type == "collect_piece_milk") wanted[2] = true;
        if (t->collect_type == "collect_piece_water") wanted[3] = true;
    }
    wanted_piece_kinds.clear();
    for (int32_t kind = 1; kind <= 3; ++kind)
        if (wanted[kind]) wanted_piece_kinds.push_back(kind);

    for (BabyTaskOne* t : list)
        if (const char* picture = collect_picture_of(t->collect_type))
            if (t->collect_picture != picture) t->collect_picture = picture;
    open_tasks = list;
    return list;
}

std::vector<BabyTaskOne*> BabyTask::of_open_new_baby_task() {
    const int64_t level = max_level_won();
    const int64_t day = PFJava::of_get_today_number() % 10000;
    // The tasks already open are counted first, so that they block new ones of their kind.
    bool short1 = false, short2 = false;
    int64_t long1 = 0, long2 = 0;
    for (const BabyTaskOne* t : all_tasks) {
        if (t->task_state != task_open) continue;
        short1 = short1 || t->task_kind == "short1";
        short2 = short2 || t->task_kind == "short2";
        long1 += t->task_kind == "long1";
        long2 += t->task_kind == "long2";
    }

    std::vector<BabyTaskOne*> opened;
    for (BabyTaskOne* t : all_tasks) {
        if (t->task_state != task_waiting) continue;
        // A limit below 1 means no limit.
        if (t->main_level_limit >= 1 && t->main_level_limit > level) continue;
        // A level goal already reached is not opened, as it would be complete at once: with level
        // 40 won, a need of 40 is passed over and the task stays waiting.
        if (t->collect_type == kLevelTask && level >= t->need_count) continue;
        // The window applies only when both ends are set, and both end days are included. A begin
        // above the end runs over the turn of the year: from 1220 to 105, day 1231 passes the
        // first test and day 103 the second, while 600 fails both.
        if (t->date_begin >= 1 && t->date_end >= 1) {
            const bool inside = t->date_begin <= t->date_end ? day >= t->date_begin && day <= t->date_end
                                                             : day >= t->date_begin || day <= t->date_end;
            if (!inside) continue;
        }
        // At most one task each of short1, short2, long1 and long2 is open at a time; other kinds,
        // such as festival, have no such limit. The marks are updated as tasks are picked, so of
        // two waiting tasks of one kind only the first in the table opens in this pass.
        const std::string& kind = t->task_kind;
        if ((kind == "short1" && short1) || (kind == "short2" && short2) || (kind == "long1" && long1 > 0) ||
            (kind == "long2" && long2 > 0))
            continue;
        short1 = short1 || kind == "short1";
        short2 = short2 || kind == "short2";
        long1 += kind == "long1";
        long2 += kind == "long2";
        opened.push_back(t);
    }

    // One reading of the clock serves the whole batch, so tasks opened together share their start
    // time.
    const int64_t t_now = now();
    for (BabyTaskOne* t : opened) {
        t->task_state = task_open;
        t->start_time = t_now;
        t->end_time = t->time_limit > 0 ? t_now + t->time_limit : 0;
        track("baby_task_open", *t);
    }
    if (!opened.empty()) of_save_baby_task_state();
    // The rebuild has to come first: the stocked pieces are handed out over open_tasks, and the
    // tasks just opened must be in it to get their share.
    of_reset_current_baby_task();
    of_add_collect_from_pub_piece();
    return opened;
}

// --- counting ----------------------------------------------------------------------------

void BabyTask::of_add_collect_from_pub_piece() {
    if (!g || !g->magic) return;
    ReduzMagic& wallet = *g->magic;
    // Gives the wallet counter a task can draw from, or null when the task is full, collects
    // something else or the stock is empty. As a pointer tests as true or false, it also serves as
    // the check below, which leaves without writing when no piece can move.
    const auto stock_of = [&wallet](const BabyTaskOne* task) -> int64_t* {
        if (task->need_count - task->collected_count <= 0) return nullptr;
        int64_t* stock = nullptr;
        if (task->collect_type == "collect_piece_milk") stock = &wallet.piece_milk;
        else if (task->collect_type == "collect_piece_water") stock = &wallet.piece_water;
        else if (task->collect_type == "collect_piece_cloth") stock = &wallet.piece_cloth;
        return stock && *stock > 0 ? stock : nullptr;
    };
    if (std::none_of(open_tasks.begin(), open_tasks.end(), stock_of)) return;
    if (!award_saves::can_land("the baby's stocked pieces")) return;
    // The pieces land in the tasks and leave the stock together.
    plat::SaveGroup move;
    for (BabyTaskOne* task : open_tasks) {
        // Asked again for each task, because an earlier one may have used up the shared stock.
        // With a need of 30, 24 collected and 10 in stock, 6 pieces move and 4 stay for the next
        // task.
        int64_t* stock = stock_of(task);
        if (!stock) continue;
        const int64_t n = std::min(task->need_count - task->collected_count, *stock);
        *stock -= n;
        task->collected_count += n;
    }
    of_save_baby_task_state();
    wallet.of_save();
}

void BabyTask::of_clear_collected_gaming_temp() {
    // Drops what was gathered in a level without touching collected_count.
    for (BabyTaskOne* t : open_tasks) t->gaming_count = 0;
}

void BabyTask::of_match3_succ_do_added() {
    for (BabyTaskOne* task : open_tasks) {
        task->collected_count += task->gaming_count;
        // Emptied once added, so a second call cannot count the same level twice.
        task->gaming_count = 0;
    }
    of_save_baby_task_state();
    // A task that has just reached its need must stop asking for its piece, hence the rebuild.
    of_reset_current_baby_task();
}

int64_t BabyTask::of_get_task_collected_count(const std::string& collect_type) const {
    // With several open tasks of one type, the first in the open list answers.
    for (const BabyTaskOne* task : open_tasks)
        if (task->collect_type == collect_type) return task->collected_count;
    return 0;
}

// --- finishing ---------------------------------------------------------------------------

bool BabyTask::of_baby_task_finsh_and_award(BabyTaskOne* task) {
    // Only an open task pays: a finished or failed one never pays again.
    if (!task || task->task_state != task_open) return false;
    // Level tasks get their count here, so that the check below and the save both use the current
    // level.
    if (task->collect_type == kLevelTask) task->collected_count = max_level_won();
    if (task->collected_count < task->need_count) return false;
    // Asked before anything changes, so a refusal leaves the task open and it can be claimed
    // later.
    if (!award_saves::can_land("the baby task " + task->task_id)) return false;
    // The mark, the clothes, the goods and the baby's gains land together.
    plat::SaveGroup claim;
    if (task->award_main_type == "cloth_skin" && g && g->baby_dressup) {
        g->baby_dressup->of_unlock_dressup(task->award_main_id);
        g->baby_dressup->of_wear_award(task->award_main_id);
    }
    // Marked before the save and the rebuild: the save then records the task as paid, and the open
    // list drops it.
    task->task_state = task_done;
    // The table's numbers are taken as they come; each sum stays a count the
    // save reads back.
    const auto add = [](int64_t total, int64_t n) {
        // The inner clamp bounds the table's number so that the sum cannot overflow; the outer one
        // keeps the total from 0 to kCountMax.
        return std::clamp<int64_t>(total + std::clamp<int64_t>(n, -kCountMax, kCountMax), 0, kCountMax);
    };
    // Both values are capped at 1000, so 990 with a gain of 30 ends at 1000, not 1020.
    baby_health = std::min<int64_t>(add(baby_health, task->heart_add), 1000);
    baby_happiness = std::min<int64_t>(add(baby_happiness, task->happy_add), 1000);
    // The decay clock starts over, so time passed but not yet charged is dropped and the next loss
    // comes a full hour from now.
    state_cal_time_last = now();
    progress_total = add(progress_total, task->progress_weight);
    of_save_baby_task_state();
    if (!task->award_content.empty() && g && g->magic)
        g->magic->of_award_by_string(task->award_content, "baby_task", task->task_id);
    of_reset_current_baby_task();
    track("baby_task_succ", *task);
    return true;
}

// Either gives the task more time or fails it; a task that is not open is refused in both cases.
bool BabyTask::of_baby_task_do_finish_by_time(BabyTaskOne* task, bool postpone) {
    if (!task || task->task_state != task_open) return false;
    const int64_t t_now = now();
    if (postpone) {
        // The hour is added to the later of the end and now, so an overdue task gets a full hour
        // as well: an end of 1000 at time 5000 becomes 8600, while an end of 6000 becomes 9600.
        task->end_time = std::max(task->end_time, t_now) + kHour;
        track("baby_task_post", *task);
    } else {
        // A task cannot fail before its end; an end equal to now counts as reached.
        if (task->end_time > t_now) return false;
        task->task_state = task_failed;
        track("baby_task_fail", *task);
    }
    of_save_baby_task_state();
    of_reset_current_baby_task();
    return true;
}

// --- progress boxes ----------------------------------------------------------------------

BabyTaskTotalAwardOne* BabyTask::of_get_current_total_progress_award() {
    // Puts the two totals in order, 0 <= awarded <= total, before the cycle is worked out from
    // them.
    if (progress_total < 0) progress_total = 0;
    if (progress_awarded < 0) progress_awarded = 0;
    if (progress_awarded > progress_total) progress_awarded = progress_total;
    if (total_award_rows.empty()) return nullptr;
    // The figures are written into the shared first row, so the next call overwrites what an
    // earlier caller still points to.
    BabyTaskTotalAwardOne* row = total_award_rows.front();
    // A cycle is 100 points, and its base follows the awarded points, not the total. With a total
    // of 250 and 130 awarded, the base is 100, the progress 150 is cut to 100 and 30 count as
    // awarded. The next cycle shows only once the awarded points reach 200, so boxes left
    // unclaimed are not skipped.
    row->cycle_base = progress_awarded / 100 * 100;
    row->cycle_progress = std::clamp<int64_t>(progress_total - row->cycle_base, 0, 100);
    row->cycle_awarded = progress_awarded - row->cycle_base;
    const int64_t needs[] = {row->box_need_1, row->box_need_2, row->box_need_3};
    bool* claimable[] = {&row->box_claimable_1, &row->box_claimable_2, &row->box_claimable_3};
    bool* unclaimed[] = {&row->box_unclaimed_1, &row->box_unclaimed_2, &row->box_unclaimed_3};
    // A box is claimable when its need is reached but not yet covered by the awarded points;
    // unclaimed looks at the awarded points alone. In the example above, a need of 50 is both, and
    // a need of 30 is neither.
    for (int i = 0; i < 3; ++i) {
        *claimable[i] = row->cycle_progress >= needs[i] && row->cycle_awarded < needs[i];
        *unclaimed[i] = row->cycle_awarded < needs[i];
    }
    return row;
}

// Pays one box per call, the first claimable one, and returns its award text; an empty text means
// that nothing was paid. Further boxes take further calls.
std::string BabyTask::of_total_progress_award_do() {
    BabyTaskTotalAwardOne* row = of_get_current_total_progress_award();
    if (!row) return "";
    const struct {
        bool claimable;
        int64_t need;
        const std::string* award;
        const char* id;
    } boxes[] = {{row->box_claimable_1, row->box_need_1, &row->box_award_1, "progress1"},
                 {row->box_claimable_2, row->box_need_2, &row->box_award_2, "progress2"},
                 {row->box_claimable_3, row->box_need_3, &row->box_award_3, "progress3"}};
    for (const auto& box : boxes) {
        if (!box.claimable) continue;
        const std::string award = *box.award;
        // On a refusal progress_awarded has not moved, so the box stays claimable.
        if (!award_saves::can_land(std::string("the baby's progress box ") + box.id)) return "";
        plat::SaveGroup claim;
        // One number marks all the boxes of a cycle: raising it to a box's need also marks every
        // box with a smaller need as paid, which is why the boxes are tried from the first.
        progress_awarded = row->cycle_base + box.need;
        of_save_baby_task_state();
        if (g && g->magic) g->magic->of_award_by_string(award, "baby_task_total", box.id);
        return award;
    }
    return "";
}

// --- queries -----------------------------------------------------------------------------

bool BabyTask::of_get_baby_dirty_face_state() const {
    // Looks at the open tasks only, so the face stops being dirty once the task is done or failed
    // and the list is rebuilt.
    for (const BabyTaskOne* t : open_tasks)
        if (t->award_main_type == "act_clean_face") return true;
    return false;
}

int64_t BabyTask::of_get_collect_need_count(const std::string& clothes_id) const {
    // Searches all tasks in any state, and the first that awards the id answers. The need is the
    // one used for counting, already tripled where that applies; 0 means that no task gives these
    // clothes.
    for (const BabyTaskOne* t : all_tasks)
        if (t->award_main_id == clothes_id) return t->need_count;
    return 0;
}
