#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/DialogPub.h"
#include "engine/Types.h"
#include "event/ForestParkManager.h"

namespace plat {
namespace spine {
class SkeletonAnimation;
}
namespace ui {
class Button;
}
}  // namespace plat

// The shop and sale dialog. Its mode comes in dialog_argument: "buy_coins"
// (also any text it does not know), "discount_1" to "discount_3",
// "buypassvip", a festival sale id, or "buyforestpark" for the forest park
// ladder. It sells through the wallet, waits for the host's answer with a
// loading animation and shows the goods in the gift dialog. It tells its
// listener shop_closed when it closes and pass_bought after the VIP pass.
class DialogBuyCoin1 : public DialogPub, private DialogListener {
public:
    // Set up with no parent and no listener; the opener adds it. Null when
    // the mode's layout does not load.
    static DialogBuyCoin1* create();
    // Chooses and opens a sale offer over the layer (z 999): a discount, the
    // VIP pass or a festival sale; null when none opens. A chance of 1 or more
    // lifts the limit of offers per run.
    static DialogBuyCoin1* of_show_sale_dialog(plat::Node* layer, DialogListener* listener, float chance);

    void of_init_ui() override;
    void on_close();

    // Buying, button states and the countdown.
    void on_buy(const std::string& buy_key);
    void on_buy_end();
    void of_update_button_state(std::string buy_key);
    void of_times();

    // The forest park ladder.
    void of_update_forest_park_content();
    void of_refresh_award_ui(ForestParkOneInfo info, plat::Node* slot);
    void on_buy_award(int64_t id);
    void of_refresh_forest_ui(std::string award, bool free);
    void of_paly_forest_content_move();
    void of_update_get_award_content(int64_t slot_number, int64_t place, bool unlock);
    void of_paly_unlock_spine(plat::Node* slot);
    void of_refresh_button_state(int64_t id, plat::Node* slot, bool enable);

    std::string shop_mode;
    int32_t buying_index = -1;  // store row of the purchase under way or last made
    std::vector<plat::Vec2> slot_positions;
    int32_t current_slot = 1;  // the slot node holding the ladder's current step
    bool buy_waiting = false;  // a purchase waits for the host; no other starts
    double buy_wait_seconds = 0;

private:
    void doDialogAction(DialogPub* sender, DialogAction code) override;

    void of_init_coin_content();
    void of_init_offer_content(const std::string& button, const std::string& buy_key);
    void of_init_pass_content();
    void of_init_festival_content();
    void of_show_bundle_state();
    std::string of_get_countdown_text() const;
    plat::Node* of_get_slot(int64_t slot_number) const;

    // A skeleton from path + ".skel" and path + ".atlas" at scale 1, added to
    // the holder at (0, 0); null when the holder is null or the files do not load.
    static plat::spine::SkeletonAnimation* of_add_skeleton(plat::Node* holder, const std::string& path,
                                                           const std::string& name, int z_order);

    bool closed_ = false;
};
