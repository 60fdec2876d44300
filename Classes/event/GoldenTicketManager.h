#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One row of the pass ladder: its tickets, where it starts and ends in the
// season's running ticket total, the award and box picture of each track and
// the state of each (0 locked, 1 claimable, 2 claimed).
struct GoldenTickectOneInfo {
    int64_t level_ticket = 0;
    int64_t ticket_from = 0;  // first ticket count of the row
    int64_t ticket_to = 0;    // reached when the shown tickets come to this
    std::string award_normal;
    std::string award_vip;
    std::string icon_normal;  // wood box picture, or empty
    std::string icon_vip;
    int64_t state_normal = 0;
    int64_t state_vip = 0;

    // The single good's own picture, the row's box picture for two or more
    // goods, "" without goods.
    std::string of_get_award_icon_png_normal() const;
    std::string of_get_award_icon_png_vip() const;
};

// The 30-day pass: a season in which won levels earn tickets that climb the
// ladder read from "config/config_golden_ticket.txt"; every row pays one
// award on the free track and one on the VIP track (bought in the shop),
// and the VIP track adds a safe box of coins. Everything but the ladder is
// saved in "pub_data_golden_ticket" after every change.
class GoldenTicketManager {
public:
    GoldenTicketManager() = default;

    int current_mode = 0;  // 1: the VIP track is bought this season
    int64_t golden_time_begin = 0;
    int64_t golden_time_end = 0;
    int64_t ticket_count = 0;
    int64_t ticket_count_shown = 0;  // tickets the pass dialog has shown; rows are reached by these
    int64_t safe_box_coin_count = 0;
    int64_t safe_box_coin_max = 5000;  // not saved
    int64_t safe_box_award_state = 0;  // 1: claimed
    std::string save_file_name = "pub_data_golden_ticket";
    std::vector<GoldenTickectOneInfo> rows;

    // The ladder, then the save.
    void of_load_config_golden_ticket();
    void of_load_golden_ticket();
    // A save text the loader reads: 20 characters or more with a record of the pass that holds a value.
    static bool of_save_readable(const std::string& text);
    void of_save_golden_ticket();
    // Rows reached by the shown tickets become claimable on the free track
    // and, with the VIP track, on it; without it the VIP states read 0. No save.
    void of_refresh_award_state();
    // Awards to claim now (the pass button's badge); tickets earned but not
    // shown yet count for the rows they reach, and a safe box holding coins
    // for every player, so that no new season wipes them.
    int of_get_golden_ticket_award_count() const;
    // The season is over, nothing is left to claim, the main levels are
    // played and level index 18 is passed.
    bool of_need_start_golden_ticket() const;
    // A 30-day season from now, when one may start.
    void of_start_golden_ticket();
    // now <= the season's end.
    bool of_is_golden_ticket_doing() const;
    // Tickets of a won level while the season runs (saved); 0 outside it.
    int64_t of_add_ticket(int64_t count);
    // The VIP track for the rest of the season.
    void of_set_vip_mode();
    // The season ends now (the safe box is claimed).
    void of_finish_golden_ticket();
    bool of_need_show_golden_ticket_button() const;
    // The VIP track may be offered.
    bool of_need_show_golden_ticket_purchase() const;
    // "3d", "5:12:09"; "" once the season is over.
    std::string of_get_golden_ticket_time_left_string() const;

    // Coins in the safe box at that ticket count: 100 for every 10 tickets
    // past 541 of the 540 of the ladder, 5000 at most.
    static int64_t of_get_safe_box_coins(int64_t tickets);

private:
    // The values of a fresh install, the ladder kept (a save that does not read).
    void of_reset_to_defaults();
    int of_get_claimable_rows(bool vip) const;
    bool of_is_safe_box_pending() const;
    // Max lives follow the track: 8 with the VIP track, else 5.
    void of_apply_max_life() const;
};
