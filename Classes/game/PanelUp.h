#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {
class Node;
}
class LayerGame;
class ReduzCell;

// The level's top bar. A stand-in with the operations the board view calls:
// it keeps the counts a test reads and draws nothing. The level scene
// replaces it.
class PanelUp {
public:
    explicit PanelUp(LayerGame* layer);
    ~PanelUp();

    void of_refresh_base();
    void of_refresh_target(bool flag, const std::string& icon);
    void of_play_target_add(const std::vector<std::string>& pictures, int32_t row, int32_t col,
                            const ReduzCell* before);
    void of_play_moves_left_alert();
    void of_play_step_or_time_add(int32_t row, int32_t col, int64_t count);
    void of_play_coin_collect_one(int32_t row, int32_t col);
    void of_play_cash_add(int32_t row, int32_t col, int64_t count);
    // Seconds until the last goal flights land.
    float of_get_finish_last_target_dual();
    void of_succ_ui_reset();

    void of_play_role_spine_magic();
    void of_play_role_spine_tool();
    void of_play_role_spine_xingfen();
    void of_play_role_spine_combo();
    void of_play_role_spine_succ();
    void of_play_role_spine_fail();

    LayerGame* layer_game = nullptr;  // not owned
    plat::Node* root = nullptr;       // on the level scene
    plat::Node* label_moves = nullptr;
    plat::Node* label_time = nullptr;
    int64_t cash_award = 0;
    int64_t coins_flown = 0;
    int moves_alert_count = 0;
    int role_fail_count = 0;
    int role_succ_count = 0;
};
