/*
 * Checks the boosters a player arms and then aims with a tap: which cells they accept, when the
 * stock is charged and which cells they hit. Hits are first noted in the board's clears and
 * carried out by a later round, so the tests read them right after the tap, before stepping time.
 * The shared board has no generator, so gaps stay open and no new piece can blur a count. A
 * refused tap must cost nothing and leave the item armed.
 */
#include <string>
#include <vector>

#include "RulesFixture.h"
#include "manager/ReduzMagic.h"

using namespace rulestest;
using testsupport::stepSeconds;

namespace {

// Colours 0, 1 and 3 without a match, no generator. (3,0) is empty, (3,1)
// empty over jelly, (3,3) a charger, (2,2) a bug; (1,1) has carpet.
Level booster_board() {
    Level l;
    l.rows = 4;
    l.cols = 4;
    l.symbol = {"-1,-1,3,1", "1,3,n,1", "3,0,1,3", "0,1,3,0"};
    l.layers = "[jelly]\n0100\n0000\n0000\n0000\n[jelly]\n"
               "[charge_need_color]\nZZZ0\nZZZZ\nZZZZ\nZZZZ\n[charge_need_color]\n"
               "[footcloth]\n0000\n0000\n0100\n0000\n[footcloth]\n";
    return l;
}

int64_t stock(const std::string& name) { return g->magic->of_get_magic(name).count; }
bool armed(const std::string& name) { return g->magic->of_get_magic(name).is_selected; }

// Draws the pending hits from the top row down, as levels are written, with an x where a cell has
// a reason to be cleared.
std::vector<std::string> hit_rows(ReduzScreen& board) {
    std::vector<std::string> out;
    for (int r = board.row_count - 1; r >= 0; --r) {
        std::string line;
        for (int c = 0; c < board.column_count; ++c) line += board.clears[r][c].reasons.empty() ? '.' : 'x';
        out.push_back(line);
    }
    return out;
}

}  // namespace

TEST_F(RulesTest, TheHammerIsRefusedOnAnEmptyCellWithoutJellyAndOnACharger) {
    struct Case {
        const char* name;
        CellPoint at;
        bool used;
    } cases[] = {
        {"empty cell", {3, 0}, false},
        {"charger", {3, 3}, false},
        {"empty cell over jelly", {3, 1}, true},
        {"plain piece", {0, 1}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        replay(booster_board());
        arm("hammer");
        tap(k.at);
        EXPECT_EQ(stock("hammer"), k.used ? 2 : 3);
        EXPECT_EQ(armed("hammer"), !k.used);
        EXPECT_EQ(view().is_lock, k.used);
        // Must be read before settle, as the round works through these entries.
        EXPECT_EQ(board().clears[k.at.row][k.at.col].reasons.empty(), !k.used);
        if (!k.used) continue;
        // Taken before the round runs, to compare with the layer left afterwards.
        const int jelly = cell(k.at.row, k.at.col).jelly;
        ASSERT_TRUE(settle());
        if (k.at == CellPoint(3, 1)) {
            EXPECT_EQ(cell(3, 1).jelly, jelly - 1);
        }
    }
}

TEST_F(RulesTest, TheHammerTakesABugAtOnce) {
    play(booster_board());
    arm("hammer");
    tap({2, 2});
    // No frame is stepped between the tap and this check: the bug goes at once, not with the
    // round.
    EXPECT_EQ(cell(2, 2).symbol, -1);
    EXPECT_EQ(stock("hammer"), 2);
}

TEST_F(RulesTest, TheRowAndColumnBoosterHitsItsCrossOnceAndSpreadsCarpetOutward) {
    play(booster_board());
    arm("bomb");
    tap({1, 2});
    EXPECT_EQ(stock("bomb"), 2) << "the touch-began call only";
    EXPECT_EQ(hit_rows(board()), (std::vector<std::string>{"..x.", "..x.", "xxxx", "..x."}));
    // Carpet on (1,1): the arm through it carries it on; the others do not.
    EXPECT_EQ(board().clears[1][1].footcloth, 1);
    // The arm starts at (1,2) and runs left over (1,1) to (1,0), so carpet reaches (1,0). The arm
    // to the right meets none and leaves (1,3) bare.
    EXPECT_EQ(board().clears[1][0].footcloth, 1);
    EXPECT_EQ(board().clears[1][3].footcloth, 0);
    EXPECT_EQ(board().clears[0][2].footcloth, 0);
    EXPECT_EQ(board().clears[1][2].footcloth, 0);
    stepSeconds(1);  // the round after 0.8 s
    EXPECT_EQ(cell(1, 0).footcloth, 1);
    EXPECT_EQ(cell(1, 3).footcloth, 0);
    EXPECT_FALSE(armed("bomb"));
}

TEST_F(RulesTest, AnArmedItemNotAllowedInTheLevelPassesTheTouchOn) {
    play(booster_board());
    arm("bomb");
    // Both items are now armed, and the forbidden one must not swallow the tap. The hammer gets it
    // and hits the single cell (0,2).
    g->magic->of_get_magic("bomb").is_gaming_allowed = false;
    arm("hammer");
    tap({0, 2});
    EXPECT_EQ(stock("bomb"), 3);
    EXPECT_EQ(stock("hammer"), 2);
    EXPECT_EQ(hit_rows(board()), (std::vector<std::string>{"....", "....", "....", "..x."}));
}

TEST_F(RulesTest, TheColourBoosterClearsEveryPieceOfTheTouchedColour) {
    play(booster_board());
    arm("same");
    tap({3, 3});  // the charger has no colour
    EXPECT_EQ(stock("same"), 3);
    EXPECT_TRUE(armed("same"));
    tap({0, 1});
    EXPECT_EQ(stock("same"), 2);
    ASSERT_TRUE(settle());
    int ones = 0;
    for (auto& line : board().cells)
        for (const ReduzCell* c : line) ones += c->of_get_color() == 1 ? 1 : 0;
    // Zero is exact because nothing refills the board.
    EXPECT_EQ(ones, 0) << "the touched piece goes with the others";
}

TEST_F(RulesTest, TheFreeSwapExchangesAnyTwoPiecesAndClearsOnlyAMatch) {
    play(booster_board());
    arm("exchange");
    tap({0, 0});
    // The first tap just selects; the item is paid for when the second completes the exchange.
    EXPECT_EQ(stock("exchange"), 3) << "one piece chosen";
    tap({3, 2});  // 0 and 3 trade places across the board; no match
    EXPECT_EQ(stock("exchange"), 2);
    EXPECT_EQ(cell(0, 0).symbol, 3);
    EXPECT_EQ(cell(3, 2).symbol, 0);
    EXPECT_FALSE(view().is_lock) << "no round without a match";
}
