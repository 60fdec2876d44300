#pragma once
#include <cstdint>
#include <string>

#include "race/DialogRaceRank.h"

// The continue-pass race, a balloon ride: five balloons side by side rise
// with their players' runs of won levels toward the stage target (3, 5 or
// 7). The balloons move from the scores drawn at the last opening to the
// current ones; a leader at the target turns into the stage award box; a
// won race grants its award, a lost one says so, and both end with the
// finish word.
class DialogRaceContinuePass : public DialogRaceRank {
public:
    static DialogRaceContinuePass* make(plat::Node* parent, int z_order, DialogListener* listener);
    static DialogRaceContinuePass* create();

    void of_init_ui() override;
    // Moves a balloon column to the score's height: mode 1 rises, 2 falls
    // back, else at once.
    void of_refresh_score(plat::Node* column, int64_t score, int64_t target, int64_t rank, int mode);
    void of_delay_refresh_content();
    void of_continue_pass_award();
    void of_create_finished_spine();
    void on_box_award();
    void on_pass_ballon_click(const std::string& row_name);
    void on_click_continue_award(const std::string& award, const std::string& row_name);

    // The balloon column's height for a score, from its bottom at 200.
    static int64_t of_balloon_y(int64_t score, int64_t target, int64_t rank);

protected:
    void of_create_player_info() override;
    void of_refresh_own(const UserInfo& e) override;
    void of_after_award() override { of_create_finished_spine(); }
};
