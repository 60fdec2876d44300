#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {
class Node;
}

// The big spin: a 48-hour run in which won levels fill a bar; at the levels
// a grade needs (1, 3, 6, 10 for grades 1 to 4) the player spins an
// eight-slot wheel, and every spin raises the grade up to 4, so the next
// spin needs more levels and its biggest coin prize grows. It never starts
// by itself (the start test is always false). Only the times, the count and
// the grade are saved, in "pub_save_ReduzBigSpin_1"; the wheel follows the
// grade.
class ReduzBigSpin {
public:
    static constexpr const char* kSaveFile = "pub_save_ReduzBigSpin_1";
    static constexpr int64_t kLength = 172800;
    static constexpr int kSlots = 8;

    // Grade 1 with its wheel.
    ReduzBigSpin();

    int64_t time_begin = 0;  // 0: never started
    int64_t time_end = 0;
    int32_t current_grade = 1;
    int32_t current_count = 0;  // levels won since the last spin
    int32_t level_need = 1;
    std::vector<std::string> award_names;  // by slot
    std::vector<int64_t> award_amounts;
    std::vector<int32_t> award_weights;
    bool timer_running = false;  // a time-left loop has been started

    // level_need and the wheel of the grade.
    void of_init_bigspin_data();
    bool of_need_start_bigspin() const { return false; }
    // A run of 48 h from now at grade 1; saved.
    void of_start_bigspin();
    // A run has started (time_begin >= 10) and now lies within it.
    bool of_is_doing() const;
    // One more won level; saved. True when the count reaches the need.
    bool of_pass_level(int level);
    bool of_need_award() const { return current_count >= level_need; }
    // Grade + 1 up to 4, the count back to 0, the wheel rebuilt; saved.
    void of_do_upgrade();
    // A weighted draw of a slot; -1 when the wheel is incomplete or no slot
    // has a weight.
    int of_get_award_index() const;
    // "name,amount" of the slot; "" for an incomplete wheel or a slot
    // outside 0..7.
    std::string of_get_award_string_by_index(int slot) const;
    // The goods the slot pays: as of_get_award_string_by_index, with the
    // biggest prize paid as coins ("coin_big").
    std::string of_get_grant_string_by_index(int slot) const;
    // The count of every item slot: the grade held in 1..4.
    int of_get_current_magic_award() const;
    int of_get_current_biggest_award() const;
    // The text of a wheel label ("X1" for an incomplete wheel or another name).
    std::string of_get_amount_string_by_label_name(const std::string& label) const;
    // The run's time left while now lies within it, else "".
    std::string of_get_left_time_string() const;

    // The big-spin icon of another screen: shown and filled while a run goes
    // on, hidden otherwise; the flag is not read.
    void of_refresh_icon_ui(plat::Node* icon, bool flag);
    void of_refresh_icon_ui_label(plat::Node* icon, bool animate);
    // The icon's time left, again every 0.5 s while the icon lives.
    void of_refresh_icon_ui_timeleft(plat::Node* icon);

    void of_save();
    // A missing or short file keeps the state; one that holds none of the
    // records is kept aside.
    void of_load();
};
