/*
 * Builds the text of a baby task table from plain rows, so a test can write its own table file in
 * place of the shipped one. Tests fill rows by position and leave the rest to the defaults, so the
 * field order matters.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One row of a baby task table of a test's own.
struct TaskRow {
    std::string id;
    std::string kind = "short1";
    std::string collect = "collect_f0";
    // The game's count can differ: in test_days.cpp a need of 1 shows as "0/3".
    int64_t need = 1;  // as the table writes it
    int64_t level = 0;
    // Month times 100 plus day: 301 to 331 is March.
    int64_t begin = 0, end = 0;
    int64_t time_limit = 0;
    std::string main_type = "act_milk";
    std::string main_id = "act_milk";
    std::string content{};
    int64_t heart = 0, happy = 0, weight = 0;
    std::string wish = "act_hungry";
};

inline std::string task_table(const std::vector<TaskRow>& rows) {
    std::string json = "[";
    for (size_t i = 0; i < rows.size(); ++i) {
        const TaskRow& r = rows[i];
        auto n = [](int64_t v) { return std::to_string(v); };
        // The comma goes before every row but the first, so no rows give "[]". Texts go in
        // unescaped and must hold no quotes or backslashes.
        json += std::string(i ? "," : "") + R"({"config_id": ")" + r.id + R"(", "config_type": ")" + r.kind +
                R"(", "config_collect1_type": ")" + r.collect + R"(", "config_collect1_need_count": )" + n(r.need) +
                R"(, "config_main_level_limit": )" + n(r.level) + R"(, "config_date_begin": )" + n(r.begin) +
                R"(, "config_date_end": )" + n(r.end) + R"(, "config_time_limit": )" + n(r.time_limit) +
                R"(, "config_award_main_type": ")" + r.main_type + R"(", "config_award_main_id": ")" + r.main_id +
                R"(", "config_award_content": ")" + r.content + R"(", "config_award_heart_add": )" + n(r.heart) +
                R"(, "config_award_happy_add": )" + n(r.happy) + R"(, "config_progress_weight": )" + n(r.weight) +
                R"(, "config_award_main_wishing_act": ")" + r.wish + R"(", "en_config_task_name": "Task )" + r.id +
                "\"}";
    }
    return json + "]";
}
