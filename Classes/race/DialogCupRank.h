#pragma once
#include <cstdint>
#include <string>

#include "race/DialogRaceRank.h"

// The cup-rank race's standings: one list of all players, medals on places
// 1 to 3, an award box on every row whose rank carries an award, and the
// player's own row pinned to the edge of the visible band while it is out
// of sight. Closing reports race_dialog_closed to a listener.
class DialogCupRank : public DialogRaceRank {
public:
    static DialogCupRank* create();

    void of_init_ui() override;
    // Head, name, rank (or medal) and score of a row or the pinned copy.
    void of_refresh_user_info(plat::Node* node, const UserInfo& e);
    // The award box of a rank on a row (row -1: the pinned copy).
    void of_get_rank_award_info(plat::Node* button, int64_t row, int64_t rank);
    void on_cup_rank_award(const std::string& award, int64_t row);
    void onScroll() override;

protected:
    void of_create_player_info() override;
    void of_create_row(int64_t k, const UserInfo& e, int content_height, plat::ui::ScrollView* view) override;
    void of_refresh_own(const UserInfo& e) override;
};
