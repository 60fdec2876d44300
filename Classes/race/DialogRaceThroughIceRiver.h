#pragma once
#include <string>
#include <vector>

#include "common/DialogPub.h"
#include "engine/Types.h"
#include "race/UserRaceInfo.h"

// The ice river: seven ice blocks and nine crossing points; the heads of
// the players still in the race stand on the point the player reached.
// "show" only shows the standing; "succ" (after a won level) plays the
// crossing, the block breaking and the removed players falling; "fail"
// plays the player's own fall. After the seventh win the end dialog opens on
// top and grants the award.
class DialogRaceThroughIceRiver : public DialogPub, public DialogListener {
public:
    std::string open_mode;  // "show", "succ" or "fail", from dialog_argument
    bool first_show = false;

    static DialogRaceThroughIceRiver* make(plat::Node* parent, int z_order, DialogListener* listener);
    static DialogRaceThroughIceRiver* create();

    void of_init_ui() override;
    void on_close();
    void on_continue() { on_close(); }
    void on_help();
    void on_button_click(int point);
    void of_times();
    void of_set_scroll_veiw_enabled(bool on);
    void of_update_race_ui();
    void of_create_light_spine();
    void of_race_over(bool won);
    void of_to_left();
    void of_panel1_to_panel2(const plat::Vec2& jump, const std::string& head_name);
    void of_create_player_head(plat::Node* point, int count, const plat::Vec2& jump);
    std::vector<UserInfo> of_get_head_info(int count);
    bool of_is_remove(const std::string& name);
    void doDialogAction(DialogPub* sender, DialogAction code) override;

    // The scroll percentage and jump offset for the point the heads stand on;
    // percent < 0 for no jump.
    static void of_river_position(int point, float& percent, plat::Vec2& jump);

private:
    UserRaceInfo* race() const;
    int own_score() const;
    plat::Node* of_point(int k);
};
