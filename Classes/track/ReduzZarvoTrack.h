#pragma once
#include <cstdint>
#include <string>

class BabyTaskOne;

// The analytics tracker: the facts every event carries (install, levels,
// attribution, payments, the running level), kept in three small save
// files; the event texts handed to the host; the attribution counters and
// their milestone tokens. Made by the manager and kept for the process.
class ReduzZarvoTrack {
public:
    ReduzZarvoTrack() = default;

    int64_t max_level = 0;  // highest level started in pack "001"
    int64_t last_level = 0;
    std::string last_model = "001";
    std::string last_level_version;
    std::string user_tracktoken;
    std::string user_network;
    std::string user_campaign;
    std::string user_adgroup;
    std::string user_creative;
    std::string user_from_type;  // derived from the five above; never saved
    double user_pay_total_verified = 0;
    std::string install_date;
    std::string install_version_name;
    int64_t money1_used_count = 0;
    int64_t money3_used_count = 0;  // cash spent since install
    int64_t install_time = 0;
    std::string level_tools_used;  // each tool name followed by ","
    int64_t level_second_used = 0;
    std::string u_page = "home";  // the screen the player is on
    std::string level_hard_mode;
    std::string level_target_type;
    std::string level_story_name;
    std::string level_bear_clear = "false";
    int64_t level_moves_total_ori = 0;

    // Saved facts.
    static constexpr const char* kTrackInfoFile = "pub_data_current_track_info";
    static constexpr const char* kAttributionFile = "pub_data_current_adjust_info";
    static constexpr const char* kPayTotalFile = "pub_data_pay_total_verified";

    // The start-up load: the facts, the install facts on a first start, the
    // attribution (and the source class) and the payment total.
    void of_load_track_info();
    void of_save_track_info();
    void of_load_adjust_info();
    void of_save_adjust_info();
    void of_load_pay_total_verified();
    void of_save_pay_total_verified();
    // A level is being prepared: the level facts, the host told, saved.
    void of_start_level();
    // A tool used in the running level.
    void of_add_magic_used(const std::string& name);
    void of_reset_activity_info() {}

    // Source class of the install from the five attribution texts.
    void of_reset_user_from_info();
    // The host's attribution payload (five texts joined by "+:::::+").
    void of_set_adjust_user_info(const std::string& payload);

    // The first line and the common block of an event.
    std::string of_get_pub_string(const std::string& event);

    // Senders: each hands one event text to the host.
    void of_track_start();
    void of_track_succ_begin();
    void of_track_succ();
    void of_track_fail();
    void of_track_goon();
    void of_track_jump();
    void of_track_pause_retry();
    void of_track_pause_exit();
    void of_track_function_event(const std::string& name);
    void of_track_enter_background();
    void of_track_app_pause(double seconds);
    void of_track_function_time(const std::string& name, double seconds, const std::string& note);
    void of_track_magic_use(const std::string& name);
    void of_track_money1_use(const std::string& name, const long& count, const long& coins);
    void of_track_award(const std::string& name, long count, const std::string& unit, const std::string& reason,
                        const std::string& reason_id);
    void of_track_baby_dress_buy(const long& price, const std::string& dress_id);
    void of_track_set_user_name();
    void of_track_story_skip(const std::string& paragraph_id);
    void of_track_story_read(int seconds, const std::string& paragraph_id);
    void of_track_area_open();
    void of_track_area_finish();
    void of_track_area_task_enter(const long& price, const std::string& part_id, const std::string& skin_id);
    void of_track_area_task_succ(const long& price, const std::string& part_id, const std::string& skin_id);
    void of_track_area_task_fail(const long& price, const std::string& part_id, const std::string& skin_id);
    void of_track_area_skin_change(const long& price, const std::string& part_id, const std::string& skin_id);
    // A race entered ("entry"), won ("win") or lost ("fail").
    void of_track_race_event(const std::string& race_type, const std::string& action, long rank, long score);
    // "baby_task_open", "baby_task_succ", "baby_task_post" or "baby_task_fail"; nothing for no task.
    void of_track_baby_task(const std::string& event, const BabyTaskOne* task);
    // A key box opened: its first good and how ("auto" or "handle").
    void of_track_key_box_open(const std::string& tool_name, long count, const std::string& open_type);

    // Attribution counters, verified purchases and ad reports.
    void of_track_level_played_adjust();
    void of_track_money3_used_adjust(const long& amount);
    void of_track_purchase_verified(const std::string& payload);
    void of_track_ad(const std::string& message);

private:
    // Hands a finished event text to the host.
    static void send(const std::string& text);
    // An event of the common block alone.
    void send_plain(const std::string& event);
    std::string home_task_lines(const long& price, const std::string& part_id, const std::string& skin_id) const;
    // One more in a counter file; its new count.
    static int64_t count_up(const std::string& file, int64_t amount);
    // Within the first day after the install.
    bool in_first_day() const;
    // The day counters of other days than `day` are removed, once a day.
    void remove_past_day_counters(int64_t day);

    int64_t counters_day_ = -1;  // the host day whose counters are the current ones
};
