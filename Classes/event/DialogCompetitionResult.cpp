/*
 * Shows the competition board and animates the player's row from the old rank to the new one.
 * of_refresh_ranks books the pending score, lays the rows out with the player still in the old
 * place, and schedules the score popup at 1.1 seconds and the move at 1.8. of_play_move_row then
 * swaps neighbours step by step while update scrolls towards the new rank. Separately, of_timing
 * runs every 0.2 seconds for the clock and the collect button, and on_collect pays the prize
 * before the gift dialog shows it.
 */
#include "event/DialogCompetitionResult.h"

#include <algorithm>
#include <cmath>

#include "common/AwardSaves.h"
#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/ScrollView.h"
#include "event/EventDialog.h"
#include "event/EventNumbers.h"
#include "event/ReduzCompetition.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"

namespace {

const char kLayout[] = "csb/csb_ui_1080/ranking_board/line/dialog_rank_result.csb";
const char kRowLayout[] = "csb/csb_ui_1080/ranking_board/line/panel_rank_result_row.csb";
const char kGainLayout[] = "csb/csb_ui_1080/ranking_board/line/effect_add_score_all.csb";
const char kOneScoreLayout[] = "csb/csb_ui_1080/ranking_board/line/effect_add_one_score.csb";
const char kGrewLayout[] = "csb/csb_effect1/effect_collect.csb";

}  // namespace

DialogCompetitionResult* DialogCompetitionResult::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_event_dialog<DialogCompetitionResult>(parent_layer, z_order, listener);
}

void DialogCompetitionResult::of_init_ui() {
    // The openers name where they come from; the board shows the same either way.
    g->dialog_argument.clear();
    is_scroll_play = false;
    scroll_target_y = 0;
    if (!load_layout_closing_at_once(*this, kLayout, 60)) return;
    dialog_kit::on_click(root, "button_close", [this] { on_close(); });
    dialog_kit::on_click(root, "button_collect", [this] { on_collect(); });
    of_add_key_listener("button_close", [this](plat::ui::Button*) { on_close(); });
    scroll_view = dynamic_cast<plat::ui::ScrollView*>(PUI::of_find_by_name(root, "scrollview_panel"));
    if (scroll_view) scroll_view->setBackGroundColorType(plat::ui::Layout::BackGroundColorType::NONE);
    // Called once directly, so the clock and buttons are right before the first 0.2 second tick.
    of_timing();
    runAction(plat::RepeatForever::create(
        plat::Sequence::create(plat::DelayTime::create(0.2f), plat::CallFunc::create([this] { of_timing(); }))));
    of_refresh_ranks();
}

// A competition whose end has passed shows zero time left, not a negative one. Without a
// competition the nodes stay as they are.
void DialogCompetitionResult::of_timing() {
    ReduzCompetition* c = g->competition;
    if (c) {
        PUI::of_find_by_name_set_visible(root, "button_collect", c->is_need_award());
        PUI::of_find_by_name_set_visible(root, "sp_time_frame", c->is_in_competing());
        PUI::of_find_by_name_textbmfont_set_text(root, "label_time_left",
                                                 PF::time_string(std::max<int64_t>(0, event_sub(c->time_end, plat::Clock::now()))));
    }
}

// y grows upwards, so place 0 is at the top: with an inner height of 1000 and rows of 100, place 0
// is at 900 and place 9 at 0. The result depends on the inner container's size, which must be set
// before rows are placed.
float DialogCompetitionResult::row_y(long k) const {
    const float h = scroll_view ? scroll_view->getInnerContainerSize().height : 0;
    return (h - kRowHeight) - kRowHeight * static_cast<float>(k);
}

// The order matters: the old rank is read before the pending score is added, and the new rank
// after the rivals' scores are worked out. Otherwise the two would not span the whole move.
void DialogCompetitionResult::of_refresh_ranks() {
    ReduzCompetition* c = g->competition;
    if (!c) return;
    const int gain = c->score_pending;
    const long old_rank = c->of_get_self_rank_index();
    if (gain > 0) {
        c->of_add_score_self(gain, static_cast<int>(g->level_number));
        // Cleared once booked, so opening the board again does not add the same gain twice. The
        // local gain still feeds the popup.
        c->score_pending = 0;
    }
    c->of_cal_score_machine(true, static_cast<int>(g->level_number));
    const long new_rank = c->of_get_self_rank_index();

    const std::vector<ReduzCompetitionRow>& rivals = c->list_row;
    // The player is not in list_row, hence the extra row.
    const size_t count = rivals.size() + 1;
    if (scroll_view) {
        const plat::Size view = scroll_view->getContentSize();
        // Never smaller than the view, so a short list still starts at the top, and the lower
        // scroll limit computed further down is never above 0.
        scroll_view->setInnerContainerSize(
            plat::Size(scroll_view->getInnerContainerSize().width, std::max(view.height, kRowHeight * static_cast<float>(count))));
    }
    rows.clear();
    // The player's row goes in at the old rank and the rivals fill the other places in order.
    for (size_t k = 0, rival = 0; k < count; ++k) {
        plat::Node* row = plat::LayoutLoader::createNode(kRowLayout);
        const bool self = static_cast<long>(k) == old_rank;
        if (row) {
            g->of_set_ui_by_country(row);
            row->setPosition(0, row_y(static_cast<long>(k)));
            row->setScale(1);
            if (scroll_view) scroll_view->addChild(row, 1);
            else root->addChild(row, 1);
        }
        // The second test puts the player's row last when the old rank matches no earlier place,
        // and keeps the rival index inside the list.
        if (self || rival >= rivals.size()) {
            of_set_row_info(row, true, new_rank, c->score_self, "2", "YOU");
        } else {
            const ReduzCompetitionRow& r = rivals[rival];
            // Rows already carry their final rank while standing in the old order. With the player
            // going from 3 to 1, the rows read 0, 2, 3, 1, 4 and become 0, 1, 2, 3, 4 once the
            // move is done.
            const long rank = static_cast<long>(rival) < new_rank ? static_cast<long>(rival) : static_cast<long>(rival) + 1;
            of_set_row_info(row, false, rank, r.score, r.head_kind, r.name);
            ++rival;
        }
        // A row that failed to load is stored as null, so an index in rows still equals a place on
        // the board.
        rows.push_back(row);
    }

    if (scroll_view) {
        // The container's y runs from lowest, which shows the top, to 0, which shows the bottom.
        // half is half the view rounded down to whole rows. With a view of 1000, rows of 100 and
        // an inner height of 3000, place 10 lies at 1900 and gives 500 - 1900 = -1400; place 0
        // gives -2400 and is held at -2000.
        const float v = scroll_view->getContentSize().height;
        const float lowest = v - scroll_view->getInnerContainerSize().height;
        const float half = std::floor(v * 0.5f / kRowHeight) * kRowHeight;
        const plat::Vec2 at = scroll_view->getInnerContainerPosition();
        scroll_view->setInnerContainerPosition(plat::Vec2(at.x, std::clamp(half - row_y(old_rank), lowest, 0.0f)));
        scroll_target_y = std::clamp(half - row_y(new_rank), lowest, 0.0f);
        is_scroll_play = true;
    }
    dialog_kit::after(this, 1.8f, [this, old_rank, new_rank] { of_play_start(old_rank, new_rank); });
    dialog_kit::after(this, 1.1f, [this, gain] { of_play_score_info(gain); });
}

// rank counts from 0. Ranks 0 to 2 have their own badge and box; from 3 on the shared badge
// appears with rank + 1 as its number, and the shared box ends at rank 9. So rank 9 reads 10 with
// a box, and rank 10 reads 11 without one.
void DialogCompetitionResult::of_set_row_info(plat::Node* row, bool is_self, long rank, int score,
                                              const std::string& head, const std::string& name) {
    if (!row) return;
    PUI::of_find_by_name_set_visible(row, "sp_frame_self", is_self);
    PUI::of_find_by_name_set_visible(row, "sp_frame_other", !is_self);
    for (long i = 0; i < 3; ++i) PUI::of_find_by_name_set_visible(row, "sp_rank" + std::to_string(i + 1), rank == i);
    PUI::of_find_by_name_set_visible(row, "sp_rank4", rank > 2);
    for (long i = 0; i < 3; ++i) PUI::of_find_by_name_set_visible(row, "sp_box" + std::to_string(i + 1), rank == i);
    PUI::of_find_by_name_set_visible(row, "sp_box4", rank >= 3 && rank <= 9);
    PUI::of_find_by_name_set_visible(row, "sp_header_man", head == "1");
    PUI::of_find_by_name_set_visible(row, "sp_header_woman", head == "2");
    PUI::of_find_by_name_textbmfont_set_text(row, "label_count", PF::tostring(score));
    PUI::of_find_by_name_set_visible(row, "label_rank_number", rank > 2);
    if (rank > 2) PUI::of_find_by_name_textbmfont_set_text(row, "label_rank_number", PF::tostring(rank + 1));
    PUI::of_find_by_name_text_set_text(row, "text_name", name);
    PUI::of_find_by_name_text_set_text(row, "text_name_self", name);
    PUI::of_find_by_name_set_visible(row, "text_name_self", is_self);
    PUI::of_find_by_name_set_visible(row, "text_name", !is_self);
}

// update only runs from here on, so the scroll prepared in of_refresh_ranks waits and starts
// together with the row's move.
void DialogCompetitionResult::of_play_start(long from, long to) {
    scheduleUpdate();
    of_play_move_row(from, to);
}

// Moves the player's row one place and calls itself until from equals to: 3 to 1 swaps places 3
// and 2, then 2 and 1. An out-of-range rank, such as -1, ends it without a move.
void DialogCompetitionResult::of_play_move_row(long from, long to) {
    const long n = static_cast<long>(rows.size());
    if (from < 0 || to < 0 || from >= n || to >= n || from == to) return;
    const long next = from < to ? from + 1 : from - 1;
    plat::Node* self = rows[static_cast<size_t>(from)];
    plat::Node* other = rows[static_cast<size_t>(next)];
    // Swapped before the animation, so the next step finds the player's row at next.
    std::swap(rows[static_cast<size_t>(from)], rows[static_cast<size_t>(next)]);
    g->play_sound("music/sound_star.mp3");
    if (!self || !other) {
        // A row that did not load has no move to wait for.
        dialog_kit::after(this, 0.1f, [this, next, to] { of_play_move_row(next, to); });
        return;
    }
    // Raised above its neighbour so that it passes in front.
    self->setLocalZOrder(other->getLocalZOrder() + 1);
    // Both positions are read before either row moves, since each row's target is the other's
    // starting point.
    const plat::Vec2 a = self->getPosition();
    const plat::Vec2 b = other->getPosition();
    other->runAction(plat::MoveTo::create(0.1f, a));
    self->runAction(plat::Sequence::create(plat::MoveTo::create(0.1f, b),
                                           plat::CallFunc::create([this, next, to] { of_play_move_row(next, to); })));
}

// Moves towards the target at a limited speed and never past it: with a gap of 30 and 20 allowed
// per frame it moves 20, then 10, then snaps to the target and stops.
void DialogCompetitionResult::update(float dt) {
    if (!is_scroll_play || !scroll_view) return;
    const plat::Vec2 at = scroll_view->getInnerContainerPosition();
    const float gap = scroll_target_y - at.y;
    if (std::fabs(gap) < 0.1f) {
        scroll_view->setInnerContainerPosition(plat::Vec2(at.x, scroll_target_y));
        is_scroll_play = false;
        return;
    }
    const float step = std::min(std::fabs(gap), kScrollSpeed * dt);
    scroll_view->setInnerContainerPosition(plat::Vec2(at.x, at.y + (gap > 0 ? step : -step)));
}

// No gain means neither popup nor sound.
void DialogCompetitionResult::of_play_score_info(int gain) {
    if (gain <= 0) return;
    plat::Node* effect =
        PUI::of_create_movie_by_csb_once(PUI::of_find_by_name(root, "node_effect"), kGainLayout, 0, 0, 0, 1);
    if (effect) {
        g->of_set_ui_by_country(effect);
        PUI::of_find_by_name_textbmfont_set_text(effect, "label_count", "+" + PF::tostring(gain));
    }
    g->play_sound("music/sound_gift_get.mp3");
}

// Accepts a bitmap or a plain text label. The effect is added to the label's parent because the
// bounding box is in that node's coordinates, and one layer lower so that it plays behind the
// text.
void DialogCompetitionResult::of_play_set_score_grew(plat::Node* label, int64_t n) {
    if (!label) return;
    const std::string text = "+" + PF::tostring(static_cast<long long>(n));
    if (auto* bitmap = dynamic_cast<plat::ui::TextBMFont*>(label)) bitmap->setString(text);
    else if (auto* plain = dynamic_cast<plat::ui::Text*>(label)) plain->setString(text);
    if (plat::Node* holder = label->getParent()) {
        const plat::Rect box = label->getBoundingBox();
        if (plat::Node* effect = PUI::of_create_movie_by_csb_once(holder, kGrewLayout, box.getMidX(), box.getMidY(),
                                                                  label->getLocalZOrder() - 1, 1))
            g->of_set_ui_by_country(effect);
    }
    g->play_sound("music/sound_coin_add.mp3");
}

void DialogCompetitionResult::of_play_add_one_score(plat::Node* node, float x, float y) {
    if (node) PUI::of_create_movie_by_csb_once(node, kOneScoreLayout, x, y, 1, 0.5f);
}

// With a listener the board only reports and does not remove itself. closed_ also stops a later
// collect.
void DialogCompetitionResult::on_close() {
    if (closed_) return;
    closed_ = true;
    if (listener) {
        listener->doDialogAction(this, finish_next_level);
        return;
    }
    // Without a listener the board closes itself rather than stay up for good.
    of_close_dialog();
}

void DialogCompetitionResult::on_collect() {
    ReduzCompetition* c = g->competition;
    if (!c || closed_) return;
    // Checked before the competition is finished, so a refusal leaves the prize to be collected
    // later.
    if (!award_saves::can_land("the competition prize")) return;
    std::string award;
    {
        // The finished competition and its prize land together; the gift dialog only shows.
        plat::SaveGroup claim;
        award = c->of_finish_competition();
        if (award.size() >= 2) g->magic->of_award_by_string(award, "dialog_gift_show", "");
    }
    // Updates the collect button at once instead of at the next tick. An award text shorter than
    // two characters counts as no prize, so nothing is shown for it.
    of_timing();
    if (award.size() < 2) return;
    g->dialog_argument = "HAVE_AWARD" + award;
    // Clears the argument if the gift dialog does not open, so it is not left behind for another
    // dialog.
    if (!dialog_kit::open_gift(this, 999, this)) g->dialog_argument.clear();
}

// Closes only the dialog that answered; the board stays up until on_close.
void DialogCompetitionResult::doDialogAction(DialogPub* sender, DialogAction /*code*/) {
    if (sender) sender->of_close_dialog();
}
