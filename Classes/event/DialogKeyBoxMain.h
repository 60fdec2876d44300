#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/DialogPub.h"

namespace plat::spine {
class SkeletonAnimation;
}
class PanelBabyTaskCollect;

// One prize of the key box pool: a normalised award text and its weight.
struct KeyBoxPrize {
    std::string award;
    int64_t weight = 0;
};

// Key boxes: a board of nine closed boxes, each opened for one key with a
// prize drawn by weight from "config/config_box_key_award_weight.txt"; a new
// board drops in when all nine are open. Keys come ten for 1500 coins, in
// packs (DialogKeyBoxBuy) or one for a watched video; auto open opens box
// after box until the keys run out. The baby cheers beside the board.
// Closing reports key_box_closed without a sender; removed at once.
class DialogKeyBoxMain : public DialogPub {
public:
    static constexpr const char* kName = "DialogKeyBoxMain";
    static DialogKeyBoxMain* make(plat::Node* parent_layer, int z_order, DialogListener* listener);

    void of_init_ui() override;
    void on_close();
    void on_auto_start();
    void on_auto_stop();
    void on_help_box_key();
    void on_ad_get_key();
    void on_buy_key_10();
    void on_buy_keys();
    void on_box(int index);

    void of_init_list_award();
    // The pool of a weights text: a line "weight:award" adds its award,
    // normalised, with its weight; a line whose award gives no goods, a
    // weight of 0 or below, and (up to level 9) timed goods add nothing.
    static std::vector<KeyBoxPrize> of_read_award_pool(const std::string& text, int64_t max_level);
    // The prize of one opening; "" from an empty pool.
    static std::string of_draw_prize(const std::vector<KeyBoxPrize>& pool);

    bool is_auto_open = false;
    std::vector<int> list_box_state;  // per box: 0 closed, 1 opened
    std::vector<KeyBoxPrize> list_award_pool;
    plat::spine::SkeletonAnimation* spine_baby = nullptr;
    PanelBabyTaskCollect* baby_task_collect = nullptr;

private:
    void of_timing();
    void of_reset_boxes();
    void of_reset_boxes_post();
    void of_open_box(int index);
    void of_show_open_box(int index, const std::string& prize);
    void of_open_box_end(int index);
    void of_open_rand_auto();
    void on_ad_get_key_waiting();
    void of_play_baby_happy();
    plat::Node* of_board() const;
    bool closed_ = false;
};
