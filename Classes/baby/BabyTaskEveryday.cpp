// Everyday targets: daily goals counted by finished tasks of their type; a
// day ends at 21:59:59 local time.
#include "baby/BabyTask.h"
#include "common/OutsideNumber.h"
#include "common/PF.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "common/JsonTable.h"

namespace {

// Built on the first call and kept. The four numbered columns hold the same goal for different
// level bands; of_everyday_target_running chooses one of them.
const json_table::Columns<EverydayTarget>& target_columns() {
    static const json_table::Columns<EverydayTarget> columns = {
        {"everyday_target_id", &EverydayTarget::target_id},
        {"everyday_target_name", &EverydayTarget::target_name},
        {"everyday_target_type", &EverydayTarget::target_type},
        {"everyday_target_icon", &EverydayTarget::target_icon},
        {"everyday_target_name_id", &EverydayTarget::target_name_id},
        {"everyday_target_number", &EverydayTarget::target_number},
        {"everyday_target_number_0", &EverydayTarget::number_0},
        {"everyday_target_number_100", &EverydayTarget::number_100},
        {"everyday_target_number_200", &EverydayTarget::number_200},
        {"everyday_target_number_500", &EverydayTarget::number_500},
    };
    return columns;
}

// A missing member, a text or a fraction counts as 0, so a damaged entry still loads.
int32_t int_member(const rapidjson::Value& row, const char* name) {
    const rapidjson::Value* v = json_table::member(row, name);
    return v && v->IsInt() ? v->GetInt() : 0;
}

}  // namespace

int64_t BabyTask::of_everyday_task_time_10() {
    const std::tm t = plat::Clock::localNow();
    // From 22:00 on, the day's end is tomorrow's, and its hour is counted as 21 + 24 = 45. At
    // 20:30:15 the rest is 1 * 3600 + 29 * 60 + 44 = 5384 seconds; at 22:00:00 it is 23 * 3600 +
    // 59 * 60 + 59 = 86399.
    const int base = t.tm_hour < 22 ? 21 : 45;
    const int64_t left = static_cast<int64_t>(base - t.tm_hour) * 3600 + (59 - t.tm_min) * 60 + (59 - t.tm_sec);
    plat::log(plat::LogLevel::Debug, "BabyTask", "times:%d", static_cast<int>(left));
    return plat::Clock::now() + left;
}

void BabyTask::of_init_everyday_target() {
    // Comes first because both ways below fill the running list with pointers into this table.
    of_load_everyday_target();
    plat::UserDefault* defaults = plat::UserDefault::getInstance();
    // Without a stored end the value is 0, which lies in the past, so the first start takes the
    // new-day way.
    const int64_t end = checked_time(defaults->getDoubleForKey("everyday_target_end_time", 0), "BabyTask: everyday_target_end_time");
    // The day still runs, its last second included: goals and counts come back from the save and
    // are not chosen again.
    if (end >= plat::Clock::now()) {
        of_load_everyday_target_running();
        return;
    }
    // A new day: its end is stored, the award state goes back to 0, and the goals are chosen again
    // for the level reached by now.
    defaults->setDoubleForKey("everyday_target_end_time", static_cast<double>(of_everyday_task_time_10()));
    defaults->setIntegerForKey("everyday_task_award_state", 0);
    of_everyday_target_running();
    // The counts are cleared before the save, so that a restart on the same day does not bring
    // back old ones.
    for (EverydayTarget* t : running_everyday_targets) t->finish_number = 0;
    of_save_everyday_target_running();
}

void BabyTask::of_load_everyday_target() {
    for (EverydayTarget* t : everyday_targets) delete t;
    everyday_targets.clear();
    // The running list points at the objects just deleted, so it has to be emptied together with
    // the table. If the file gives no rows, both lists stay empty.
    running_everyday_targets.clear();
    const rapidjson::Document* doc = json_table::read_array_kept(kEverydayConfigFile);
    if (!doc || doc->Empty()) return;
    for (const rapidjson::Value& row : doc->GetArray()) {
        auto* target = new EverydayTarget();
        json_table::read_row(row, target_columns(), *target);
        everyday_targets.push_back(target);
    }
}

void BabyTask::of_everyday_target_running() {
    // Without a manager or its magic the level counts as 0 and the lowest band applies.
    const int64_t level = g && g->magic ? g->magic->match3_max_level : 0;
    running_everyday_targets.clear();
    for (EverydayTarget* t : everyday_targets) {
        // Levels up to 100 take number_0, 101 to 200 number_100, 201 to 500 number_200, and 501
        // upward number_500. Level 250 therefore gets number_200.
        t->target_number = level >= 501 ? t->number_500 : level >= 201 ? t->number_200 : level >= 101 ? t->number_100
                                                                                                        : t->number_0;
        // A goal of 0 or less in the chosen band switches the target off for the day.
        if (t->target_number >= 1) running_everyday_targets.push_back(t);
    }
}

// Only the type and the two numbers are written; the names and icons come from the table again,
// matched by type, when the save is loaded.
std::string BabyTask::of_save_everyday_target_running() {
    json_table::JsonOut out;
    out.begin_object();
    out.begin_array("everyday_target_data");
    for (const EverydayTarget* t : running_everyday_targets) {
        out.begin_object();
        out.text("everyday_target_type", t->target_type);
        out.number("everyday_target_number", t->target_number);
        out.number("everyday_target_finish_number", t->finish_number);
        out.end_object();
    }
    out.end_array();
    out.end_object();
    const std::string text = out.str();
    PF::save_string(kEverydaySaveFile, text);
    return text;
}

void BabyTask::of_load_everyday_target_running() {
    const std::string text = PF::read_string(kEverydaySaveFile);
    if (text.empty()) return;
    rapidjson::Document doc;
    if (!json_table::parse_object(text, doc)) {
        plat::logWarning("BabyTask: %s does not read; the running targets stay", kEverydaySaveFile);
        return;
    }
    const rapidjson::Value* data = json_table::member(doc, "everyday_target_data");
    if (!data) return;
    // Gathered apart and put in place at the end, so the early returns above leave the running
    // list untouched.
    std::vector<EverydayTarget*> running;
    if (data->IsArray()) {
        for (const rapidjson::Value& e : data->GetArray()) {
            const std::string type = json_table::text(e, "everyday_target_type");
            for (EverydayTarget* t : everyday_targets) {
                // A saved type that the table no longer has matches nothing and drops out.
                if (t->target_type != type) continue;
                // The goal comes from the save and not from the level bands, so it stays the same
                // for the day even if the player passes into a higher band.
                t->target_number = int_member(e, "everyday_target_number");
                t->finish_number = int_member(e, "everyday_target_finish_number");
                running.push_back(t);
            }
        }
    }
    running_everyday_targets = running;
}

void BabyTask::of_finish_everyday_target(const std::string& type) {
    for (EverydayTarget* t : running_everyday_targets) {
        if (t->target_type != type) continue;
        // The count is not capped at target_number, so it can run past the goal; whoever compares
        // the two should use at least, not equal.
        t->finish_number += 1;
        of_save_everyday_target_running();
    }
}
