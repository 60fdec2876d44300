#pragma once
#include <cstdint>
#include <string>

#include "common/PF.h"

// The 30-day pass. Default state; loads nothing by itself.
class GoldenTicketManager {
public:
    GoldenTicketManager() = default;

    std::string save_file_name = "pub_data_golden_ticket";

    // Loads the pass save and configuration; a shell until the pass is built.
    void of_load_config_golden_ticket() {}
    // Reads the pass save; a shell until the pass is built.
    void of_load_golden_ticket() {}
    // A save text the pass's loader reads: 20 characters or more with a
    // record of the pass that holds a value.
    static bool of_save_readable(const std::string& text) {
        if (text.size() < 20) return false;
        for (const char* key : {"current_mode", "golden_time_begin", "golden_time_end", "ticket_count",
                                "ticket_count_shown", "safe_box_coin_count", "safe_box_award_state",
                                "award_normal_award_state", "award_vip_award_state"}) {
            if (!PF::key(text, key).empty()) return true;
        }
        return false;
    }

    // Switches the pass to VIP mode. A shell until the pass is built.
    void of_set_vip_mode() {}

    // Whether the VIP pass purchase may be offered. A shell until the pass is
    // built: a pass without a season, tickets or claimable rows offers none.
    bool of_need_show_golden_ticket_purchase() const { return false; }

    // What the home bar and the map scene ask of the pass; shells until the
    // pass is built: no season may start or runs, nothing to claim.
    bool of_need_start_golden_ticket() const { return false; }
    bool of_need_show_golden_ticket_button() const { return false; }
    int of_get_golden_ticket_award_count() const { return 0; }
    std::string of_get_golden_ticket_time_left_string() const { return ""; }
    // Tickets a won level adds while a season runs: none without one.
    int64_t of_add_ticket(int64_t /*count*/) { return 0; }
};
