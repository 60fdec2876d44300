/*
 * Builds the scrolling standings of the cup-rank race and keeps the player's own place in sight.
 * of_init_ui opens the layout and starts the wait, of_create_player_info sizes the scroll area,
 * and of_create_row fills one row at a time. The own entry is drawn twice, as a list row and as a
 * pinned copy in the frame, and onScroll shows one of the two. own_row links them: it is -1 until
 * the own row is built, while a row number of -1 passed to the award methods means the pinned
 * copy.
 */
#include "race/DialogCupRank.h"

#include <algorithm>
#include <string>

#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "manager/ReduzManager.h"

namespace {

const char kRowLayout[] = "csb/csb_ui_1080/race/cup_rank_content.csb";
const char kPinned[] = "node_user_contnet";
const char kFrame[] = "sp_cup_rank_frame";
const char kPulseKey[] = "dialog_cup_rack_head_effect";
// The band of the frame in which the own row shows itself.
constexpr float kBandLow = 137;
constexpr float kBandHigh = 746;
// Ranks from this one on pin the own row at once.
constexpr int64_t kPinnedFromRank = 6;
// Ranks below this one carry an award box.
constexpr int64_t kAwardRanksBelow = 11;

// Shrinks the head to 0.55 and grows it to 0.65, half a second each way, three times over: 3
// seconds in all, ending at 0.65.
void pulse(plat::Node* node) {
    plat::Node* head = node ? PUI::of_find_by_name(node, "node_user_icon") : nullptr;
    if (!head) return;
    head->runAction(plat::Repeat::create(
        plat::Sequence::create(plat::ScaleTo::create(0.5f, 0.55f), plat::ScaleTo::create(0.5f, 0.65f)), 3));
}

}  // namespace

// Made without parent or listener; whoever opens it must supply both, as
// DialogPubRaceStart::of_open_race does.
DialogCupRank* DialogCupRank::create() { return make_race_dialog<DialogCupRank>(nullptr, 0, nullptr); }

void DialogCupRank::of_init_ui() {
    race = g->race_cup_rank;
    // Reset before anything can scroll, so onScroll and of_refresh_own find no own row until one
    // is built.
    own_row = -1;
    if (!of_open({"csb/csb_ui_1080/race/cup_rank.csb", "csb_dialog_main_cup_rank", "button_help_cup_rank",
                  "sp_cup_rank_count_down", false, true}))
        return;
    const plat::Size v = g->visible_size;
    plat::Node* right = PUI::of_find_by_name(this, "node_right");
    // The right node goes to the top right corner of the visible area, given in world space and
    // converted for its parent.
    if (right && right->getParent()) right->setPosition(right->getParent()->convertToNodeSpace(plat::Vec2(v.width, v.height)));
    if (plat::Node* left = PUI::of_find_by_name(this, "node_left")) {
        left->setPositionX(layout_root->convertToNodeSpace(plat::Vec2(g->wide_margin, 0)).x);
        // Takes its height from the right node, which therefore has to be placed first.
        if (right) left->setPositionY(right->getPositionY());
    }
    race->of_auto_cal_user_score();
    of_start_waiting();
    g->play_sound("music/sound_race_leaderboard_list.mp3");
}

void DialogCupRank::of_create_player_info() {
    auto* view = dynamic_cast<plat::ui::ScrollView*>(PUI::of_find_by_name(this, "view_cup_rank"));
    const int64_t n = static_cast<int64_t>(race->list_user.size());
    // 135 for each row plus 10, but at least 796. Five players give 685 and so get 796; six give
    // 820.
    const int height = static_cast<int>(std::max<int64_t>(n * 135 + 10, 796));
    if (view) view->setInnerContainerSize(plat::Size(1260, static_cast<float>(height)));
    of_listen_scroll(view);
    next_row = 0;
    of_create_content(height, view);
}

void DialogCupRank::of_create_row(int64_t k, const UserInfo& e, int content_height, plat::ui::ScrollView* view) {
    // Rows are placed downwards from the top of the content: at a height of 820, row 0 sits at 670
    // and row 1 at 535.
    const int y = static_cast<int>(content_height - k * 135 - 150);
    plat::Node* row = of_add_row(kRowLayout, numbered("cup_rank_content_%d", k), 1260, y, -20, 0, view);
    if (!row) return;
    of_refresh_user_info(row, e);
    of_pass_head_touches(row);
    // Index is the row number, or -1 for the pinned copy, and lets of_get_rank_award_info find the
    // node by name. Ranks from 11 on have both the button and the picture hidden.
    auto award_box = [this](plat::Node* node, int64_t index, int64_t rank) {
        if (rank < kAwardRanksBelow) {
            of_get_rank_award_info(PUI::of_find_by_name(node, "button_award"), index, rank);
        } else {
            PUI::of_find_by_name_set_visible(node, "button_award", false);
            PUI::of_find_by_name_set_visible(node, "sp_rank_award", false);
        }
    };
    if (e.is_self == 1) {
        of_colour_own_name(row, "label_rank_name");
        PUI::of_find_by_name_set_visible(row, "sp_cup_rank_rank2", true);
        of_bind_own_head(row);
        own_row = k;
        if (plat::Node* pinned = PUI::of_find_by_name(this, kPinned)) {
            of_refresh_user_info(pinned, e);
            // From rank 6 on the own row starts out of sight further down, so the copy waits at
            // the lower edge and the real row is hidden. onScroll takes over from there.
            if (e.rank >= kPinnedFromRank) {
                pinned->setVisible(true);
                pinned->setPositionY(kBandLow);
                row->setVisible(false);
            }
            plat::UserDefault* defaults = plat::UserDefault::getInstance();
            // The stored flag lets the pulse play once and not at later openings. Both nodes
            // pulse, as either may be the visible one.
            if (!defaults->getBoolForKey(kPulseKey, false)) {
                pulse(pinned);
                pulse(row);
                defaults->setBoolForKey(kPulseKey, true);
                defaults->flush();
            }
            PUI::of_find_by_name_set_visible(pinned, "sp_cup_rank_rank2", true);
            of_colour_own_name(pinned, "label_rank_name");
            of_bind_own_head(pinned);
            award_box(pinned, -1, e.rank);
        }
    }
    award_box(row, k, e.rank);
}

void DialogCupRank::of_refresh_user_info(plat::Node* node, const UserInfo& e) {
    of_draw_head(node, e);
    PUI::of_find_by_name_text_set_text(node, "label_rank_name", e.user_name);
    PUI::of_find_by_name_textbmfont_set_text(node, "label_ranking", std::to_string(e.rank));
    // Ranks 1 to 3 trade the number for a medal, so rank 2 shows cup_rank_ranking2. A rank below 1
    // shows neither.
    if (e.rank <= 3) {
        PUI::of_find_by_name_set_visible(node, "label_ranking", false);
        if (e.rank >= 1) PUI::of_find_by_name_set_visible(node, numbered("cup_rank_ranking%d", e.rank), true);
    }
    PUI::of_find_by_name_textbmfont_set_text(node, "label_rank_level", std::to_string(e.score));
}

void DialogCupRank::of_get_rank_award_info(plat::Node* button, int64_t row, int64_t rank) {
    // Ranks count from 1 and the list from 0, so rank 1 reads entry 0. A rank outside the list
    // leaves the row as it is.
    if (rank < 1 || rank > static_cast<int64_t>(race->award_list.size())) return;
    const RaceAwardInfo award = race->award_list[static_cast<size_t>(rank - 1)];
    if (auto* b = dynamic_cast<plat::ui::Button*>(button)) {
        b->setVisible(true);
        // The listener holds its own copy of the award, so a press does not depend on award_list
        // staying unchanged.
        b->addClickEventListener([this, award, row](plat::Ref*) { on_cup_rank_award(award.award, row); });
    }
    plat::Node* holder = PUI::of_find_by_name(this, row == -1 ? std::string(kPinned) : numbered("cup_rank_content_%d", row));
    if (!holder) return;
    // The animated box takes the picture's place. The picture stays in the tree, though, because
    // on_cup_rank_award places the tip by it.
    PUI::of_find_by_name_set_visible(holder, "sp_rank_award", false);
    const bool top = rank <= 3;
    of_add_award_box(PUI::of_find_by_name(holder, "node_award_spine"), award.skin,
                     top ? plat::Vec2(0, -60) : plat::Vec2(0, -52), top ? 0.25f : 0.2f, false);
}

void DialogCupRank::on_cup_rank_award(const std::string& award, int64_t row) {
    g->play_sound(kAvatarClick);
    plat::log(plat::LogLevel::Debug, "race", "on_rank_award:%s", award.c_str());
    plat::Node* holder = PUI::of_find_by_name(this, row == -1 ? std::string(kPinned) : numbered("cup_rank_content_%d", row));
    // When of_toggle_tip returns false there is no tip to place.
    if (!holder || !of_toggle_tip(award, row, 1)) return;
    of_place_tip_by(PUI::of_find_by_name(holder, "sp_rank_award"), kFrame);
}

// Swaps between the own row and its pinned copy by the row's height in the frame. Inside 137 to
// 746, both included, the row shows; outside, the copy sits at the nearer edge, so a row at 100
// pins at 137 and one at 800 at 746.
void DialogCupRank::onScroll() {
    of_hide_tip_on_scroll();
    plat::Node* view = PUI::of_find_by_name(this, "view_cup_rank");
    plat::Node* row = view ? PUI::of_find_by_name(view, numbered("cup_rank_content_%d", own_row)) : nullptr;
    plat::Node* frame = PUI::of_find_by_name(this, kFrame);
    plat::Node* pinned = frame ? PUI::of_find_by_name(frame, kPinned) : nullptr;
    if (own_row < 0 || !row || !pinned || !row->getParent()) return;
    const float y = frame->convertToNodeSpace(row->getParent()->convertToWorldSpace(row->getPosition())).y;
    const bool inside = y >= kBandLow && y <= kBandHigh;
    row->setVisible(inside);
    pinned->setVisible(!inside);
    if (!inside) pinned->setPositionY(y < kBandLow ? kBandLow : kBandHigh);
}

// Redraws head and name on both copies of the own entry, so they agree whichever is visible. Rank
// and score are left alone.
void DialogCupRank::of_refresh_own(const UserInfo& e) {
    for (plat::Node* node : {PUI::of_find_by_name(this, kPinned),
                             PUI::of_find_by_name(this, numbered("cup_rank_content_%d", own_row))}) {
        if (!node) continue;
        of_draw_head(node, e);
        PUI::of_find_by_name_text_set_text(node, "label_rank_name", e.user_name);
    }
}
