#pragma once
#include <cstdint>
#include <string>

class BabyTaskOne;

// The analytics tracker. Default state; loads nothing by itself. The event
// senders are shells until the tracker is built.
class ReduzZarvoTrack {
public:
    ReduzZarvoTrack() = default;

    int64_t max_level = 0;  // highest level started in pack "001"
    std::string user_creative;
    std::string user_from_type;
    std::string level_hard_mode;
    std::string level_target_type;
    std::string level_story_name;
    int64_t level_moves_total_ori = 0;
    std::string u_page = "home";   // the screen the player is on
    int64_t level_second_used = 0;  // seconds played in the current level

    // Loads the tracker's save; a shell until the tracker is built.
    void of_load_track_info() {}
    void of_track_enter_background() {}
    void of_track_app_pause(double /*seconds_in_front*/) {}
    void of_track_function_event(const std::string& /*name*/) {}
    void of_start_level() {}
    // The "level_start" event.
    void of_track_start() {}
    // Counts a booster used in the level.
    void of_add_magic_used(const std::string& /*name*/) {}
    // A tool used ("tool_use"); the level's fail, continue, jump, retry and
    // win events.
    void of_track_magic_use(const std::string& /*name*/) {}
    void of_track_fail() {}
    void of_track_goon() {}
    void of_track_jump() {}
    void of_track_pause_retry() {}
    void of_track_succ_begin() {}
    void of_track_succ() {}
    // Shells for the wallet's grants and the host message handler.
    void of_track_award(const std::string& /*name*/, long /*count*/, const std::string& /*unit*/,
                        const std::string& /*reason*/, const std::string& /*reason_id*/) {}
    void of_track_ad(const std::string& /*message*/) {}
    void of_track_purchase_verified(const std::string& /*payload*/) {}
    void of_set_adjust_user_info(const std::string& /*payload*/) {}
    void of_track_function_time(const std::string& /*name*/, double /*seconds*/, const std::string& /*note*/) {}
    // Coins spent on a good.
    void of_track_money1_use(const std::string& /*name*/, long /*count*/, long /*coins*/) {}
    // A key box opened: its first good and how ("auto" or "handle").
    void of_track_key_box_open(const std::string& /*name*/, int64_t /*count*/, const std::string& /*open_type*/) {}
    // A story sentence read, or a story skipped ("<paragraph>_<sentence from 1>").
    void of_track_story_read(double /*seconds*/, const std::string& /*text*/) {}
    void of_track_story_skip(const std::string& /*text*/) {}
    // A baby task opened, finished, postponed or failed ("baby_task_open",
    // "baby_task_succ", "baby_task_post", "baby_task_fail"); nothing for null.
    void of_track_baby_task(const std::string& /*event*/, const BabyTaskOne* /*task*/) {}
    // Cash spent on a baby clothes item.
    void of_track_baby_dress_buy(int64_t /*price*/, const std::string& /*dress_id*/) {}
    // A home area opened for the first time, and one completed.
    void of_track_area_open() {}
    void of_track_area_finish() {}
    // A home part: its dialog entered, bought, refused for want of money, re-skinned.
    void of_track_area_task_enter(int64_t /*price*/, const std::string& /*part_id*/, const std::string& /*skin_id*/) {}
    void of_track_area_task_succ(int64_t /*price*/, const std::string& /*part_id*/, const std::string& /*skin_id*/) {}
    void of_track_area_task_fail(int64_t /*price*/, const std::string& /*part_id*/, const std::string& /*skin_id*/) {}
    void of_track_area_skin_change(int64_t /*price*/, const std::string& /*part_id*/,
                                   const std::string& /*skin_id*/) {}
    // A race entered ("entry"), won ("win") or lost ("fail").
    void of_track_race_event(const std::string& /*race_type*/, const std::string& /*action*/, long /*rank*/,
                             long /*score*/) {}
};
