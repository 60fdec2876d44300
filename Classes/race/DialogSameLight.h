#pragma once
#include <cstdint>
#include <string>

#include "race/DialogRaceRank.h"

// The same-light race's standings: the lightning over the list of all
// players, the award box on the first place and, once the race is over, a
// banner with the player's final rank (its box in colour while the award
// waits, marked once it is taken). Closing reports race_dialog_closed to a
// listener.
class DialogSameLight : public DialogRaceRank {
public:
    static DialogSameLight* make(plat::Node* parent, int z_order, DialogListener* listener);
    static DialogSameLight* create();

    void of_init_ui() override;
    void of_get_rank_award_info(plat::Node* button, int64_t row, int64_t rank);
    void on_same_light_award(const std::string& award, int64_t row);

protected:
    void of_create_player_info() override;
    void of_create_row(int64_t k, const UserInfo& e, int content_height, plat::ui::ScrollView* view) override;
    void of_refresh_own(const UserInfo& e) override;
    void of_after_award() override;
};
