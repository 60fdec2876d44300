/*
 * Plays levels to their end, won or lost, and checks what follows: the bonus phase, the continue
 * offer, the result panel or the reshuffle of a stuck board. A test builds a small level, makes a
 * swap known to match, then steps frames until the offer or the panel is up. Messages come and go
 * during those frames, so the fixture samples the layer after a step and collects what it saw.
 * Losing tests rely on a goal of 99 pieces, which one or two moves do not reach.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/ReduzScreenClear.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "game/DialogAskGoon.h"
#include "game/PanelFinish.h"
#include "game/PanelUp.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzStage.h"
#include "support/PlayLevel.h"
#include "skeleton/SkeletonAnimation.h"
#include "support/Skeletons.h"

namespace playtest {

using testsupport::PlayLevel;
using testsupport::PlayLevelTest;

namespace {

// Row 0 becomes 0,0,0 when (0,2) and (1,2) swap.
PlayLevel plain_level(int moves = 10) {
    PlayLevel level;
    level.rows = 4;
    level.cols = 4;
    level.moves = moves;
    // The strings run from the top row down, so the last is row 0. Its 0,0,1,2 trades the 1 for
    // the 0 above it in 2,3,0,1.
    level.symbol = {"0,1,2,3", "1,2,3,0", "2,3,0,1", "0,0,1,2"};
    level.goals = "[target_s3]99[target_s3]";
    return level;
}

// The messages of the level scene by the root name of their layout.
const std::map<std::string, std::string> kMessages = {
    {"bonus_time", "effect_win_complete"},         {"win_complete", "effect_win_bonustime"},
    {"fail_moves_out", "effect_word_nomoremove"},   {"fail_time_out", "effect_word_outoftime"},
    {"fail_no_way", "effect_word_nomorematch"},     {"no_match", "effect_word_shuffling"}};

class FinishTest : public PlayLevelTest {
protected:
    // Knows just what watch has noted: a message that shows during settle or stepSeconds is not in
    // the set.
    bool has_message(const std::string& name) { return seen.count(name) > 0; }
    DialogAskGoon* offer() {
        // The offer's layout root carries the name.
        plat::Node* root = PUI::of_find_by_name(layer, "dialog_continue_csb");
        return root ? dynamic_cast<DialogAskGoon*>(root->getParent()) : nullptr;
    }
    // Steps frames, noting the messages shown, until done or the seconds are over.
    void watch(double seconds, const std::function<bool()>& done) {
        // The condition is asked before a frame is stepped, so one that already holds costs no
        // frame. The messages are looked up after the step, so those of the final frame are noted
        // too.
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) {
            testsupport::stepFrames(1);
            for (const auto& m : kMessages)
                if (PUI::of_find_by_name(layer, m.second)) seen.insert(m.first);
        }
    }
    // Steps until the continue offer or the result panel is up.
    void run_to_end(double seconds = 60) {
        // Either ending stops the run, and so does the time limit, without an error. The caller
        // has to assert which of the two it got.
        watch(seconds, [this] { return offer() || layer->result_panel; });
    }
    std::set<std::string> seen;
    // Needed for a second move: the swap written into plain_level matches on the starting board,
    // while later pieces depend on the refill.
    bool play_hint() {
        const std::vector<CellPoint> hint = board().clear->of_get_help_points();
        if (hint.size() != 2) return false;
        drag(hint[0], hint[1]);
        return true;
    }
};

TEST_F(FinishTest, WonLevelRunsTheBonusPhaseThenRecordsTheResult) {
    PlayLevel level = plain_level(5);
    // The first swap lines up three 0s and meets this goal at once, which leaves 5 - 1 = 4 moves
    // for the bonus phase.
    level.goals = "[target_s0]3[target_s0]";
    play(level);
    drag({0, 2}, {1, 2});
    // Waits for the panel through watch, not settle, because the two messages must be caught while
    // they are on the layer.
    watch(60, [this] { return layer->result_panel != nullptr; });
    ASSERT_NE(layer->result_panel, nullptr);
    EXPECT_TRUE(layer->result_panel->is_success);
    EXPECT_TRUE(view().is_succ);
    EXPECT_EQ(g->bonus_count, 4);
    EXPECT_EQ(g->moves_left, 0);
    EXPECT_EQ(board().color_count, 6);
    EXPECT_TRUE(has_message("bonus_time"));
    EXPECT_TRUE(has_message("win_complete"));
    // Each of the 4 moves left became a line special worth 2000.
    EXPECT_GE(g->target->real_score, 8000);
    EXPECT_GE(g->stage->points[0].stars, 1);
    EXPECT_GE(g->stage->points[0].best_score, g->target->real_score);
    EXPECT_FALSE(layer->running);
}

// The specials of the bonus phase pay their weight only on a level not
// scored before.
TEST_F(FinishTest, BonusSpecialsPayOnlyOnALevelNotScoredBefore) {
    for (const int64_t best : {int64_t{0}, int64_t{500}}) {
        SCOPED_TRACE(best);
        PlayLevel level = plain_level(5);
        level.goals = "[target_s0]3[target_s0]";
        level.best_score = best;
        play(level);
        drag({0, 2}, {1, 2});
        for (int i = 0; i < 60 * 60 && !layer->result_panel; ++i) testsupport::stepFrames(1);
        ASSERT_NE(layer->result_panel, nullptr);
        ASSERT_EQ(g->bonus_count, 4);
        // An unscored level starts the count at 100; every special adds its weight.
        if (best == 0) {
            // The least possible sum: 100 to start with plus 4 specials of weight 1 or more.
            EXPECT_GE(layer->top_bar->cash_award, 104);
        } else {
            EXPECT_EQ(layer->top_bar->cash_award, 0);
        }
        // Rebuilds the fixture by hand so that the next score starts on a fresh game. The closing
        // SetUp also leaves something for the TearDown that gtest runs after the body.
        TearDown();
        SetUp();
    }
}

TEST_F(FinishTest, LastMoveUsedLosesAndOffersAContinue) {
    play(plain_level(1));
    drag({0, 2}, {1, 2});
    run_to_end();
    ASSERT_NE(offer(), nullptr);
    EXPECT_EQ(offer()->reason, "fail_moves_out");
    EXPECT_TRUE(has_message("fail_moves_out"));
    EXPECT_FALSE(view().can_ask_goon);
    EXPECT_TRUE(view().is_lock);
    EXPECT_EQ(g->level_fail_count, 1);
    EXPECT_EQ(PF::read_string("pub_key_current_level_fail_count"), "1");
    // The lost result waits for the answer to the offer;
    // DeclinedContinueOpensTheLostResultAndSpendsALife goes on from here.
    EXPECT_EQ(layer->result_panel, nullptr);
}

TEST_F(FinishTest, TimeRunningOutLosesByTime) {
    PlayLevel level = plain_level(0);
    level.time = 3;
    play(level);
    // Half a second short of the limit of 3, so an offer here would mean that the clock ran out
    // early.
    testsupport::stepSeconds(2.5);
    EXPECT_EQ(offer(), nullptr);
    run_to_end(10);
    ASSERT_NE(offer(), nullptr);
    EXPECT_EQ(offer()->reason, "fail_time_out");
    EXPECT_TRUE(view().is_time_over);
    EXPECT_EQ(g->time_left, 0);
}

TEST_F(FinishTest, BombTimerReachingZeroLosesTheLevel) {
    PlayLevel level = plain_level(10);
    // The first string is the top row, so the timer of 1 sits on (3,3), away from the swap in rows
    // 0 and 1. One move counts it down to 0.
    level.timer = {"0,0,0,1", "0,0,0,0", "0,0,0,0", "0,0,0,0"};
    play(level);
    ASSERT_EQ(cell(3, 3).tool, 10);
    drag({0, 2}, {1, 2});
    run_to_end();
    ASSERT_NE(offer(), nullptr);
    // A bomb timer shares its reason with running out of moves, although 9 of the 10 moves are
    // left.
    EXPECT_EQ(offer()->reason, "fail_moves_out");
    EXPECT_EQ(g->moves_left, 9);
    // The timer stays on the board at 0; it is not turned into oil.
    EXPECT_EQ(cell(3, 3).tool, 10);
    EXPECT_EQ(cell(3, 3).timer, 0);
    EXPECT_EQ(cell(3, 3).moveoil, 0);
}

TEST_F(FinishTest, GrantedContinueAfterABombTimerRaisesItAndHoldsItOneMove) {
    PlayLevel level = plain_level(10);
    level.timer = {"0,0,0,1", "0,0,0,0", "0,0,0,0", "0,0,0,0"};
    play(level);
    drag({0, 2}, {1, 2});
    run_to_end();
    ASSERT_NE(offer(), nullptr);
    layer->doDialogAction(offer(), continue_granted);
    EXPECT_TRUE(view().can_ask_goon);
    EXPECT_EQ(cell(3, 3).timer, 5);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(play_hint());
    ASSERT_TRUE(settle());
    // Proves that the second move was really charged; otherwise a timer still at 5 would say
    // nothing about the hold.
    EXPECT_EQ(g->moves_used, 2);
    EXPECT_EQ(cell(3, 3).timer, 5) << "held for one count-down";
}

TEST_F(FinishTest, GrantedContinueGivesMovesAndPlayGoesOn) {
    struct Case {
        int total;
        int64_t given;
    };
    for (const Case& k : {Case{1, 1}, Case{12, 5}}) {
        SCOPED_TRACE(k.total);
        play(plain_level(k.total));
        // One swap must use up the moves in the long level as well. The grant still goes by the
        // level's total: 1 move for a level of 1, and 5 for a level of 12.
        g->moves_left = 1;
        drag({0, 2}, {1, 2});
        run_to_end();
        ASSERT_NE(offer(), nullptr);
        layer->doDialogAction(offer(), continue_granted);
        EXPECT_EQ(g->moves_left, k.given);
        EXPECT_FALSE(view().is_lock);
        EXPECT_TRUE(view().can_ask_goon);
        ASSERT_TRUE(play_hint());
        // No settle comes before the hint: the grant unlocks the board at once, and the drag is
        // charged as soon as it is made.
        EXPECT_EQ(g->moves_left, k.given - 1);
        TearDown();
        SetUp();
    }
}

TEST_F(FinishTest, DeclinedContinueOpensTheLostResultAndSpendsALife) {
    play(plain_level(1));
    const int64_t lives = g->magic->life;
    drag({0, 2}, {1, 2});
    run_to_end();
    ASSERT_NE(offer(), nullptr);
    layer->doDialogAction(offer(), continue_declined);
    testsupport::stepSeconds(0.2);
    ASSERT_NE(layer->result_panel, nullptr);
    EXPECT_FALSE(layer->result_panel->is_success);
    EXPECT_EQ(g->magic->life, lives - 1);
}

TEST_F(FinishTest, BoardWithoutMoveIsReshuffledWithoutChargingAMove) {
    PlayLevel level;
    level.colours = 3;
    level.symbol = {"0,1,2", "1,2,0", "2,0,1"};
    play(level);
    ASSERT_TRUE(board().clear->of_get_help_points().empty());
    // Starts a round without a player's move, so that the search for possible moves runs and the
    // move counters stay untouched.
    view().do_clear(1);
    // The condition is never true, so watch runs its full time. Together the two calls place the
    // message between 0.9 and 1.4 seconds after the round started.
    watch(0.9, [] { return false; });
    EXPECT_FALSE(has_message("no_match"));
    watch(0.5, [] { return false; });
    EXPECT_TRUE(has_message("no_match"));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(board().clear->of_get_help_points().empty());
    EXPECT_EQ(g->moves_left, 10);
    EXPECT_EQ(g->moves_used, 0);
    EXPECT_EQ(offer(), nullptr);
}

TEST_F(FinishTest, SingleMovablePieceWithoutMoveLosesWithoutOffer) {
    PlayLevel level;
    // One piece walled in by 9s leaves nothing to shuffle it with, so the level is lost outright
    // instead of being reshuffled.
    level.symbol = {"9,9,9", "9,0,9", "9,9,9"};
    play(level);
    view().do_clear(1);
    run_to_end(20);
    EXPECT_FALSE(has_message("no_match"));
    EXPECT_TRUE(has_message("fail_no_way"));
    EXPECT_EQ(offer(), nullptr);
    ASSERT_NE(layer->result_panel, nullptr);
    EXPECT_FALSE(layer->result_panel->is_success);
}

TEST_F(FinishTest, BugThatCanClimbNoFurtherLosesByEscape) {
    // Gives the role a "fail" act, among others, so the later check that it is not playing "fail"
    // has something to tell apart.
    testsupport::ScopedSkeleton role(g->baby_skeleton, {"idle_normal", "nervous1", "fail", "happy1", "idle_look"});
    PlayLevel level = plain_level(10);
    level.symbol[0] = "0,1,2,1120";
    play(level);
    ASSERT_EQ(cell(3, 3).movable_kind, 1);
    drag({0, 2}, {1, 2});
    // The bug starts on the top row. The first move leaves it there, and it takes a second move to
    // lose the level.
    ASSERT_TRUE(settle()) << "no escape on the first check";
    ASSERT_TRUE(play_hint());
    run_to_end();
    ASSERT_NE(offer(), nullptr);
    EXPECT_EQ(offer()->reason, "fail_bug_escape");
    EXPECT_NE(testsupport::currentAct(layer->top_bar->role_spine), "fail");
    // This loss shows none of the messages in kMessages during the run to the offer.
    EXPECT_TRUE(seen.empty());

    layer->doDialogAction(offer(), continue_granted);
    ASSERT_TRUE(settle());
    // Granting the continue takes the bugs off the board, so the same loss cannot follow at once.
    EXPECT_TRUE(board().of_get_positions_bug().empty());
    EXPECT_TRUE(view().can_ask_goon);
}

}  // namespace
}  // namespace playtest
