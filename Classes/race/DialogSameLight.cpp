/*
 * Fills the shared race-rank dialog with the same-light standings, one row per player. of_init_ui
 * chooses the race and opens the layout; of_create_player_info then updates the scores, sizes the
 * scroll area and starts the rows from index 0. Rows are named by their list index, and the award
 * and refresh methods find them again by that name. own_row, set while the player's row is drawn,
 * tells of_refresh_own which one to redraw.
 */
#include "race/DialogSameLight.h"

#include <algorithm>
#include <string>

#include "common/PUI.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "manager/ReduzManager.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

const char kRowLayout[] = "csb/csb_ui_1080/race/same_light_content.csb";
const char kBanner[] = "sp_same_light_bg2";

}  // namespace

DialogSameLight* DialogSameLight::make(plat::Node* parent, int z_order, DialogListener* listener) {
    return make_race_dialog<DialogSameLight>(parent, z_order, listener);
}

DialogSameLight* DialogSameLight::create() { return make(nullptr, 0, nullptr); }

void DialogSameLight::of_init_ui() {
    // The list, row and award methods below read the race through this pointer, so it has to be
    // set before they run.
    race = g->race_same_light;
    if (!of_open({"csb/csb_ui_1080/race/same_light.csb", "csb_dialog_main_same_light", "button_help_same_light",
                  "sp_pub_count_down", false, true}))
        return;
    // The lightning is optional: without its holder or skeleton the list opens all the same.
    if (plat::Node* holder = PUI::of_find_by_name(this, "node_light_main_spine")) {
        if (auto* light = plat::spine::SkeletonAnimation::createWithFile("spine/ui/ui_activity_lightning.skel",
                                                                         "spine/ui/ui_activity_lightning.atlas", 1.0f)) {
            light->setPosition(0, 0);
            light->setName("node_light_main_spine");
            holder->addChild(light, 1);
            light->setAnimation(1, "main", true);
        }
    }
    of_start_waiting();
}

void DialogSameLight::of_create_player_info() {
    // Comes before the list is measured and drawn, so that the rows show the updated scores.
    race->of_auto_cal_user_score();
    auto* view = dynamic_cast<plat::ui::ScrollView*>(PUI::of_find_by_name(this, "view_same_light_content"));
    const int64_t n = static_cast<int64_t>(race->list_user.size());
    // 135 for each row plus a margin of 10, but at least 700: five players would need 685 and get
    // 700, six get 820.
    const int height = static_cast<int>(std::max<int64_t>(n * 135 + 10, 700));
    if (view) view->setInnerContainerSize(plat::Size(800, static_cast<float>(height)));
    of_listen_scroll(view);
    next_row = 0;
    of_create_content(height, view);
    g->play_sound("music/sound_race_leaderboard_list.mp3");
    of_play_auto_hand_once("dialog_same_light_head_effect");
}

void DialogSameLight::of_create_row(int64_t k, const UserInfo& e, int content_height, plat::ui::ScrollView* view) {
    // Rows run downwards from the top of the content. At a height of 820, row 0 stands at 670, row
    // 1 at 535 and row 5 at -5.
    const int y = static_cast<int>(content_height - k * 135 - 150);
    plat::Node* row = of_add_row(kRowLayout, numbered("same_light_content_%d", k), 770, y, -10, 10, view);
    if (!row) return;
    of_draw_head(row, e);
    of_pass_head_touches(row);
    PUI::of_find_by_name_text_set_text(row, "label_name", e.user_name);
    if (e.is_self == 1) {
        of_colour_own_name(row, "label_name");
        // Kept as a list index, not a rank, because the row's name is built from k.
        own_row = k;
        of_bind_own_head(row);
        PUI::of_find_by_name_set_visible(row, "sp_same_light_rank2", true);
        const int state = race->of_get_race_state();
        // The banner belongs to a finished race. A won race also takes the disabled picture off
        // the box; a lost one leaves it on.
        if (state == race_state_won || state == race_state_lost) {
            if (plat::Node* banner = PUI::of_find_by_name(this, kBanner)) {
                banner->setVisible(true);
                PUI::of_find_by_name_text_set_text(banner, "label_same_light_ranking", numbered("#%d", e.rank));
                plat::Node* box = PUI::of_find_by_name(banner, "sp_icon_box");
                if (state == race_state_won && box) PUI::of_find_by_name_set_visible(box, "sp_same_light_disabled", false);
            }
        }
    }
    PUI::of_find_by_name_textbmfont_set_text(row, "label_ranking", std::to_string(e.rank));
    // First place shows its picture in place of a number, and lower places show the number alone.
    if (e.rank > 1) PUI::of_find_by_name_set_visible(row, "sp_same_light_ranking1", false);
    else PUI::of_find_by_name_set_visible(row, "label_ranking", false);
    PUI::of_find_by_name_textbmfont_set_text(row, "label_score", std::to_string(e.score));
    // An award box is drawn for first place alone; the other rows hide both the button and the
    // picture.
    if (e.rank < 2) {
        of_get_rank_award_info(PUI::of_find_by_name(row, "button_award"), k, e.rank);
    } else {
        PUI::of_find_by_name_set_visible(row, "button_award", false);
        PUI::of_find_by_name_set_visible(row, "sp_rank_award", false);
    }
}

void DialogSameLight::of_get_rank_award_info(plat::Node* button, int64_t row, int64_t rank) {
    // Ranks count from 1 and award_list from 0. A rank without an entry returns here, before the
    // button gets a handler.
    if (rank < 1 || rank > static_cast<int64_t>(race->award_list.size())) return;
    // A copy, which the click handler captures by value, so a tap does not depend on award_list
    // staying unchanged.
    const RaceAwardInfo award = race->award_list[static_cast<size_t>(rank - 1)];
    if (auto* b = dynamic_cast<plat::ui::Button*>(button)) {
        b->setVisible(true);
        b->addClickEventListener([this, award, row](plat::Ref*) { on_same_light_award(award.award, row); });
    }
    plat::Node* holder = PUI::of_find_by_name(this, numbered("same_light_content_%d", row));
    if (!holder) return;
    // The still picture gives way to the animated box added below. Its node stays in the row, and
    // on_same_light_award uses it to place the tip.
    PUI::of_find_by_name_set_visible(holder, "sp_rank_award", false);
    of_add_award_box(PUI::of_find_by_name(holder, "node_award_spine"), award.skin, plat::Vec2(0, -60), 0.25f, false);
}

void DialogSameLight::on_same_light_award(const std::string& award, int64_t row) {
    g->play_sound(kAvatarClick);
    plat::Node* holder = PUI::of_find_by_name(this, numbered("same_light_content_%d", row));
    // The tip is placed just when of_toggle_tip returns true; otherwise the tap ends here.
    if (!holder || !of_toggle_tip(award, row, 0)) return;
    of_place_tip_by(PUI::of_find_by_name(holder, "sp_rank_award"), "sp_same_light_frame");
}

void DialogSameLight::of_after_award() {
    if (plat::Node* banner = PUI::of_find_by_name(this, kBanner)) PUI::of_find_by_name_set_visible(banner, "sp_icon_right", true);
}

// Redraws the head and name alone; score, rank and banner stay as they were. Does nothing if the
// player's row is not there.
void DialogSameLight::of_refresh_own(const UserInfo& e) {
    plat::Node* row = PUI::of_find_by_name(this, numbered("same_light_content_%d", own_row));
    if (!row) return;
    of_draw_head(row, e);
    PUI::of_find_by_name_text_set_text(row, "label_name", e.user_name);
}
