#pragma once
#include <cstdint>
#include <string>

#include "race/DialogRaceRank.h"

// The week-rank race's standings: a podium of the first three places with
// an award box over each place that carries one, and a list of places 4 and
// below. It opens from the race icon whatever the race state; it reports
// nothing when it closes.
class DialogWeekRank : public DialogRaceRank {
public:
    static DialogWeekRank* make(plat::Node* parent, int z_order, DialogListener* listener);

    void of_init_ui() override;
    // The tip of podium place i's award; a second tap on it closes the tip.
    void on_week_rank_award(const std::string& award, int64_t i);
    void of_head_light_effect(const std::string& place_name);

protected:
    void of_create_player_info() override;
    void of_create_row(int64_t k, const UserInfo& e, int content_height, plat::ui::ScrollView* view) override;
    void of_refresh_own(const UserInfo& e) override;
};
