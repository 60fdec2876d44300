#pragma once
#include <cstdint>
#include <string>

#include "race/DialogRaceRank.h"

// The pass-15 race, a car race: five lanes one above the other, each car
// driving toward the finish at 15 won levels. Places 1 to 3 carry award
// boxes on their lanes; cars drive forward from the scores drawn at the last
// opening; a won race grants the award of the player's place.
class DialogRacePass15 : public DialogRaceRank {
public:
    int64_t open_tip_slot = 0;  // slot of the lane whose award tip was opened last

    static DialogRacePass15* make(plat::Node* parent, int z_order, DialogListener* listener);
    static DialogRacePass15* create();

    void of_init_ui() override;
    // Mode 1 drives the car to the score; any other mode places it.
    void of_refresh_score(plat::Node* lane, int64_t score, int mode);
    void set_spine_car(const std::string& lane_name);
    void of_refresh_finish_car(plat::Node* lane);
    void of_delay_refresh_content();
    void of_paly_spine_active(int64_t j);
    void of_show_rank_ui(int64_t j, int64_t rank);
    void on_pass15_award(int64_t rank, int64_t slot, int64_t j);
    void on_pass15_car_click(const std::string& lane_name);
    void of_create_finished_spine();

    // The car's x on its lane for a score below the target.
    static int64_t of_car_x(int64_t score, int64_t target);

protected:
    void of_create_player_info() override;
    void of_refresh_own(const UserInfo& e) override;
    void of_after_award() override { of_create_finished_spine(); }
};
