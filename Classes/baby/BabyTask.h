#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/TextUiContent.h"

namespace plat::spine {
class SkeletonAnimation;
}

// A task's state; a task goes through them once, never back to waiting.
enum BabyTaskState : int32_t {
    task_waiting = 0,
    task_open = 1,
    task_done = 2,
    task_failed = 3,
};

// One baby task: its row of "baby/config_baby_task.txt", then what the
// player has done with it.
class BabyTaskOne {
public:
    std::string task_id;
    std::string task_kind;  // "short1", "short2", "long1", "long2", "festival"
    int64_t main_level_limit = 0;
    int64_t date_begin = 0;  // month * 100 + day; the window may wrap over the new year
    int64_t date_end = 0;
    std::string wishing_act;
    std::string award_main_type;  // "cloth_skin" or an action of the baby
    std::string award_main_id;
    std::string award_content;  // goods granted on finishing
    int64_t heart_add = 0;
    int64_t happy_add = 0;
    int64_t time_limit = 0;  // seconds; 0 or less: never runs out
    std::string collect_type;
    int64_t need_count = 0;  // three times the table's, but for "match3_level_passed" (a level)
    int64_t progress_weight = 0;
    TextUiContent task_name;
    int32_t task_state = task_waiting;
    int64_t collected_count = 0;
    int64_t gaming_count = 0;  // gathered in the running level, not yet kept
    int64_t start_time = 0;
    int64_t end_time = 0;  // 0: never
    std::string collect_picture;  // the board piece that counts for it
    std::string everyday_type;

    // The count as shown: the highest level won for a level task.
    int64_t of_get_collected_count() const;
};

// One row of progress boxes: three boxes in each cycle of 100 points.
class BabyTaskTotalAwardOne {
public:
    int64_t award_id = 1;
    int64_t box_need_1 = 30;
    std::string box_award_1;
    int64_t box_need_2 = 60;
    std::string box_award_2;
    int64_t box_need_3 = 100;
    std::string box_award_3;
    int64_t cycle_progress = 0;
    int64_t cycle_awarded = 0;
    int64_t cycle_base = 0;
    bool box_unclaimed_1 = true;
    bool box_unclaimed_2 = true;
    bool box_unclaimed_3 = true;
    bool box_claimable_1 = false;
    bool box_claimable_2 = false;
    bool box_claimable_3 = false;
};

// A daily goal counted by finished tasks of its type.
class EverydayTarget {
public:
    std::string target_id;
    std::string target_name;
    std::string target_type;
    std::string target_icon;
    std::string target_name_id;
    int32_t target_number = 0;
    int32_t finish_number = 0;
    int32_t number_0 = 0;
    int32_t number_100 = 0;
    int32_t number_200 = 0;
    int32_t number_500 = 0;
};

// The baby's wishes: tasks that open by level and date, count pieces
// cleared in levels or stocked, pay clothes, goods, health, happiness and
// progress boxes, and the baby's health and happiness that sink by the hour.
// Saved whole to "pub_save_baby_task_state" after every change.
class BabyTask {
public:
    static constexpr const char* kSaveFile = "pub_save_baby_task_state";
    static constexpr const char* kConfigFile = "baby/config_baby_task.txt";

    BabyTask();
    ~BabyTask();
    BabyTask(const BabyTask&) = delete;
    BabyTask& operator=(const BabyTask&) = delete;

    // Start-up: the table, the boxes, the save; the first start stamps the
    // time, a later one lets whole hours of decay pass; then the open list.
    void of_init_baby_task();
    void of_load_baby_task_config();
    void of_load_baby_task_total_award_config();
    void of_load_baby_task_state();
    void of_save_baby_task_state();
    // The hourly decay as at start-up, saved in both branches.
    void of_cal_baby_state();

    // Rebuilds the open list (in kind order), the wanted stocked pieces and
    // the board pictures; a copy of the list.
    std::vector<BabyTaskOne*> of_reset_current_baby_task();
    // Opens the waiting tasks that may open now; the ones it opened.
    std::vector<BabyTaskOne*> of_open_new_baby_task();
    // Moves stocked milk, water and cloth pieces into open tasks that still
    // need them, earlier tasks first; saves when any moved.
    void of_add_collect_from_pub_piece();
    void of_clear_collected_gaming_temp();
    // A won level keeps what it gathered.
    void of_match3_succ_do_added();
    // Pays an open task whose count is reached; true when it did.
    bool of_baby_task_finsh_and_award(BabyTaskOne* task);
    // Postpones an open task by an hour, or fails it once its end has come;
    // true when the task changed.
    bool of_baby_task_do_finish_by_time(BabyTaskOne* task, bool postpone);
    // The first progress row, computed; null without rows.
    BabyTaskTotalAwardOne* of_get_current_total_progress_award();
    // Pays the first claimable box; its goods, or "".
    std::string of_total_progress_award_do();
    bool of_get_baby_dirty_face_state() const;
    int64_t of_get_collect_need_count(const std::string& clothes_id) const;
    // collected_count of the first open task collecting that type; 0 when none.
    int64_t of_get_task_collected_count(const std::string& collect_type) const;

    // Reactions of a baby skeleton (BabyTaskAction.cpp).
    void of_baby_task_action(plat::spine::SkeletonAnimation* baby, BabyTaskOne* task, bool wish);
    void of_baby_task_auto_action(plat::spine::SkeletonAnimation* baby, BabyTaskOne* task);
    void of_baby_task_new_action(plat::spine::SkeletonAnimation* baby, const std::string& act);
    void of_baby_task_finish_action(plat::spine::SkeletonAnimation* baby, const std::string& action,
                                    const std::string& variant);
    static void of_play_baby_task_sound(const std::string& name);

    // Everyday targets (BabyTaskEveryday.cpp). Nothing starts them.
    static constexpr const char* kEverydayConfigFile = "baby/everyday_target.txt";
    static constexpr const char* kEverydaySaveFile = "everyday_target_data.json";
    void of_init_everyday_target();
    void of_load_everyday_target();
    void of_everyday_target_running();
    std::string of_save_everyday_target_running();
    void of_load_everyday_target_running();
    void of_finish_everyday_target(const std::string& type);
    // Device seconds of the next 21:59:59 local time.
    static int64_t of_everyday_task_time_10();

    int64_t progress_total = 0;
    int64_t progress_awarded = 0;
    int64_t baby_health = 700;
    int64_t baby_happiness = 700;
    int64_t state_cal_time_last = 0;
    std::vector<BabyTaskOne*> all_tasks;  // owned
    std::vector<BabyTaskOne*> open_tasks;  // into all_tasks
    std::vector<BabyTaskTotalAwardOne*> total_award_rows;  // owned
    // Stocked-piece kinds that open, unfilled tasks still collect (1 cloth,
    // 2 milk, 3 water), each once, ascending.
    std::vector<int32_t> wanted_piece_kinds;
    int64_t last_finish_action_time = 0;
    std::vector<EverydayTarget*> everyday_targets;  // owned
    std::vector<EverydayTarget*> running_everyday_targets;

private:
    // Whole hours since the last calculation; false when less than one.
    bool decay_hours();
};
