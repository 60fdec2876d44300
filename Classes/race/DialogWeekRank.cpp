/*
 * Shows the weekly standings in two parts: the first three players on a podium that is part of the
 * layout, the others in a scroll list built row by row. of_create_player_info fills the podium
 * itself, then sets next_row so that the list goes on from the fourth player. Podium places and
 * rows share one numbering, node_rank_1 upwards, and the same label names. That lets
 * of_refresh_own update the player through own_row wherever they stand.
 */
#include "race/DialogWeekRank.h"

#include <algorithm>
#include <string>

#include "common/DialogKit.h"
#include "common/PUI.h"
#include "engine/ui/ScrollView.h"
#include "manager/ReduzManager.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

const char kRowLayout[] = "csb/csb_ui_1080/race/week_rank_content.csb";
// Rows below the podium start at this list index.
constexpr int64_t kFirstListRow = 3;

}  // namespace

DialogWeekRank* DialogWeekRank::make(plat::Node* parent, int z_order, DialogListener* listener) {
    return make_race_dialog<DialogWeekRank>(parent, z_order, listener);
}

void DialogWeekRank::of_init_ui() {
    // Set before anything is drawn, as the podium and its awards are read through it.
    race = g->race_week_rank;
    if (!of_open({"csb/csb_ui_1080/race/week_rank.csb", "csb_dialog_main_week_rank", "button_help_week_rank", "",
                  true, false}))
        return;
    of_start_waiting();
}

void DialogWeekRank::of_create_player_info() {
    race->of_auto_cal_user_score();
    // A copy for the podium, so it must be taken after the scores are updated.
    const std::vector<UserInfo> list = race->list_user;
    const int64_t n = static_cast<int64_t>(list.size());
    plat::Node* podium = PUI::of_find_by_name(this, "node_rank_info");
    auto* view = dynamic_cast<plat::ui::ScrollView*>(PUI::of_find_by_name(this, "view_ranking_content"));
    // The same as 135 for each player below the podium plus 10, since the three podium places save
    // 405. Ten players give 955; up to eight get the minimum of 690.
    const int height = static_cast<int>(std::max<int64_t>(n * 135 - 395, 690));
    if (view) view->setInnerContainerSize(plat::Size(740, static_cast<float>(height)));
    // With fewer than three players the loop stops early and the remaining places stay as the
    // layout has them.
    for (int64_t i = 0; i < 3 && i < n; ++i) {
        const UserInfo& e = list[static_cast<size_t>(i)];
        const int64_t p = i + 1;
        plat::Node* place = podium ? PUI::of_find_by_name(podium, numbered("node_rank_%d", p)) : nullptr;
        if (!place) continue;
        PUI::of_find_by_name_text_set_text(place, "label_rank_name", e.user_name);
        of_draw_head(place, e);
        if (e.is_self == 1) {
            // A list index from 0, while the place names count from 1; of_refresh_own adds the 1
            // back.
            own_row = i;
            of_bind_own_head(place);
            PUI::of_find_by_name_set_visible(place, numbered("week_rank_bg_%d_1", p), true);
            of_head_light_effect(place->getName());
        }
        PUI::of_find_by_name_textbmfont_set_text(place, "label_rank_score", std::to_string(e.score));
        // A place beyond the end of award_list gets neither a box nor a click handler.
        if (i < static_cast<int64_t>(race->award_list.size())) {
            // Copied so that the click handler keeps its own award text.
            const RaceAwardInfo award = race->award_list[static_cast<size_t>(i)];
            of_add_award_box(PUI::of_find_by_name(place, numbered("node_rank_award_%d", p)), award.skin,
                             plat::Vec2(0, -60), 0.3f, true);
            dialog_kit::on_click(place, numbered("button_rank_award_%d", p),
                                 [this, award, i] { on_week_rank_award(award.award, i); });
        }
    }
    next_row = kFirstListRow;
    of_create_content(height, view);
    g->play_sound("music/sound_race_leaderboard_list.mp3");
    of_play_auto_hand_once("dialog_week_rack_head_effect");
}

void DialogWeekRank::of_create_row(int64_t k, const UserInfo& e, int content_height, plat::ui::ScrollView* view) {
    // The first row here is k = 3, which the 255 puts 150 below the top. With a height of 955 it
    // stands at 805, the next at 670 and the tenth player at -5.
    const int y = static_cast<int>(content_height - k * 135 + 255);
    // k + 1 carries on the podium's numbering, so index 3 becomes node_rank_4. Names starting
    // again at 1 would clash with the podium places.
    plat::Node* row = of_add_row(kRowLayout, numbered("node_rank_%d", k + 1), 690, y, -20, 0, view);
    if (!row) return;
    of_draw_head(row, e);
    PUI::of_find_by_name_text_set_text(row, "label_rank_name", e.user_name);
    of_pass_head_touches(row);
    if (e.is_self == 1) {
        of_colour_own_name(row, "label_rank_name");
        PUI::of_find_by_name_set_visible(row, "sp_week_rank_frame_2", true);
        own_row = k;
        of_bind_own_head(row);
    }
    // The number comes from the entry's own rank, not from its position in the list.
    PUI::of_find_by_name_textbmfont_set_text(row, "label_ranking", std::to_string(e.rank));
    PUI::of_find_by_name_textbmfont_set_text(row, "label_rank_score", std::to_string(e.score));
}

void DialogWeekRank::on_week_rank_award(const std::string& award, int64_t i) {
    g->play_sound(kAvatarClick);
    if (!of_toggle_tip(award, i, 0)) return;
    plat::Node* tip = PUI::of_find_by_name(this, "node_click_award_content");
    // The podium does not move, so the tip has a fixed spot for each of the three indexes its
    // buttons pass: the middle, then left, then right.
    if (i == 0) tip->setPosition(0, 0);
    else if (i == 1) tip->setPosition(-220, -30);
    else if (i == 2) tip->setPosition(235, -60);
}

// Marks the player's own podium place with a looping light. If the place, its holder or the
// skeleton is missing, the place simply stays unlit.
void DialogWeekRank::of_head_light_effect(const std::string& place_name) {
    plat::Node* place = PUI::of_find_by_name(this, place_name);
    plat::Node* holder = place ? PUI::of_find_by_name(place, "node_head_light_spine") : nullptr;
    if (!holder) return;
    auto* light = plat::spine::SkeletonAnimation::createWithFile("spine/ui/ui_the_charts_light_effect.skel",
                                                                 "spine/ui/ui_the_charts_light_effect.atlas", 1.0f);
    if (!light) return;
    light->setPosition(0, 0);
    light->setScale(0.7f);
    light->setName("spine_light_effect");
    holder->addChild(light, 0);
    light->setAnimation(1, "light_effect", true);
}

// Serves podium places and list rows alike, since both have label_rank_name. The score and rank on
// display are left alone.
void DialogWeekRank::of_refresh_own(const UserInfo& e) {
    plat::Node* node = PUI::of_find_by_name(this, numbered("node_rank_%d", own_row + 1));
    if (!node) return;
    of_draw_head(node, e);
    PUI::of_find_by_name_text_set_text(node, "label_rank_name", e.user_name);
}
