/*
 * Checks how a level is started and how new pieces are made once it runs. A test writes a level
 * text to the writable directory, builds a stage list that points at it, sets the clock, failure
 * or budget state that matters, and calls of_start with a zero-based index. It then reads back the
 * board, goals, budget and saved values. The tests that draw pieces need a successful of_start
 * first, because they fill the queues and generators of the board it made. Cells returned by the
 * draw calls belong to the test, which deletes them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GoalsFixture.h"
#include "board/ReduzCell.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "manager/ReduzRadio.h"
#include "manager/ReduzStage.h"
#include "manager/ReduzTarget.h"
#include "track/ReduzZarvoTrack.h"

namespace {

using goalstest::board_text;

// Builds a record for a whole number. Tests that need a malformed value write the record by hand
// in the same shape, as in [moves_total]twenty[moves_total].
std::string key(const std::string& k, long long v) { return PF::create_key(k, v); }

class StartTest : public goalstest::ManagerTest {
protected:
    // A stage list of `count` levels that all read the same level file.
    void stage_of(int count, const std::string& level_text, int64_t best_score = 0) {
        // The file name is fixed, so a second call in one test overwrites the first text, and the
        // next of_start reads the new one.
        const std::string path = writableDir().write("levels/level.txt", level_text);
        // The whole list is replaced, so pointers or references into the old points are dead after
        // this call.
        delete g->stage;
        g->stage = new ReduzStage();
        for (int i = 0; i < count; ++i) {
            ReduzStagePoint p;
            // Level numbers start at 1 while of_start takes an index from 0, so of_start(1) starts
            // level 2.
            p.level = i + 1;
            p.path = path;
            p.best_score = best_score;
            g->stage->points.push_back(p);
        }
    }
    // The engine clock now and the start time the level scene wrote last.
    void clock_gap(int64_t now, int64_t last) {
        // What matters to the tests is the difference of the two times. clock_gap(50000, 46399)
        // gives a gap of 3601, one more than the 3600 that does not yet count as a break.
        plat::Director::getInstance()->setTotalTime(static_cast<double>(now));
        writableDir().write("pub_key_last_time_for_start", std::to_string(last));
    }
    // The queue's grid at the board's size, as the load makes it for a level that fills it.
    static void give_grid(const ReduzScreen& b, SpawnGrid& q) {
        q = PF::create_matrix(b.row_count, b.column_count, std::vector<int32_t>());
    }
    // Queues `code` at (row, col) of the base drop-in queue.
    void queue(int row, int col, std::vector<int32_t> codes) {
        // Makes the grid only when there is none, so codes queued earlier at other cells stay. At
        // (row, col) itself the new codes replace whatever was left.
        if (g->board->new_cell_data.empty()) give_grid(*g->board, g->board->new_cell_data);
        g->board->new_cell_data[row][col] = codes;
    }
    // A plain generator at (row, col).
    ReduzCell& generator(int row, int col) {
        // The reference points into the current board, so tests fetch it again after another
        // of_start. Setting map makes the cell present, and new_type 0 means it has no spawn rule
        // of its own.
        ReduzCell& cell = *g->board->cells[row][col];
        cell.map = 1;
        cell.is_new = true;
        cell.new_type = 0;
        return cell;
    }

    // 6 rows, 5 columns, 6 colours, 20 moves and no goals. Valid rows are therefore 0 to 5 and
    // columns 0 to 4, which the out-of-range checks below rely on.
    const std::string plain = board_text(6, 5, 6, key("moves_total", 20));
    // A screen section holding only a symbol layer.
    static std::string symbols(const std::string& layer) { return "[screen][symbol]" + layer + "[symbol][screen]"; }
};

// --- Refusals ---------------------------------------------------------------

TEST_F(StartTest, RefusesBeforeTheStageListExists) {
    // A board is in place but no stage list, so the test can tell that the refusal comes before
    // the board is replaced or a target is made.
    ReduzScreen* kept = &use_board(4, 4);
    EXPECT_EQ(g->of_start(0), -1);
    EXPECT_EQ(g->board, kept);
    EXPECT_EQ(g->target, nullptr);
}

TEST_F(StartTest, RefusesAnIndexOutsideTheListAndKeepsTheLevel) {
    stage_of(3, plain);
    ASSERT_EQ(g->of_start(1), 1);
    ReduzScreen* board = g->board;
    ReduzTarget* target = g->target;
    // With three levels the valid indexes are 0 to 2. The values tried lie just below, just above
    // and far above that range, and level 2 must still be the running one after them.
    for (int64_t index : {-1, 3, 100}) {
        EXPECT_EQ(g->of_start(index), -1) << index;
        EXPECT_EQ(g->board, board);
        EXPECT_EQ(g->target, target);
        EXPECT_EQ(g->level_number, 2);
    }
}

// A level that cannot be played does not start: -1, a warning naming the
// file, and the level before stays whole, saves included.
TEST_F(StartTest, ALevelThatCannotBePlayedDoesNotStartAndKeepsTheLevelBefore) {
    struct Case {
        const char* what;
        std::string path;  // "" for the file below
        std::string text;
    };
    // The rows differ in where the level breaks. The 2,xx,3 row puts the bad entry in the second
    // line of the layer, so checking the first line is not enough. The last row has a playable
    // main board and an unknown code in the hidden one, so both boards must be checked. Moves and
    // time written as 0 are refused just like a text that has neither.
    const std::vector<Case> cases = {
        {"missing file", "level/level_none/grade_none_0001.txt", ""},
        {"short text", "", std::string(19, 'x')},
        {"board the reader refuses", "", board_text(30, 30, 6, key("moves_total", 20))},
        // Such levels would never end, or be won at once.
        {"unknown piece code", "", board_text(6, 5, 6, key("moves_total", 20) + symbols("0,1,99,2,3"))},
        {"piece code below the codes", "", board_text(6, 5, 6, key("moves_total", 20) + symbols("0,1,-2"))},
        {"piece code that is no number", "", board_text(6, 5, 6, key("moves_total", 20) + symbols("0,1\n2,xx,3"))},
        {"negative goal count", "", board_text(6, 5, 6, key("moves_total", 20) + key("target_s0", -5))},
        {"goal that is no number", "", board_text(6, 5, 6, key("moves_total", 20) + "[target_s0]many[target_s0]")},
        {"moves that are no number", "", board_text(6, 5, 6, "[moves_total]twenty[moves_total]")},
        {"size that is no number", "", "[row_count]6 rows[row_count]" + key("moves_total", 20) + "        "},
        // A text without the records of a level would be won at once.
        {"no records", "", std::string(3000, 'A')},
        {"no rows", "", key("column_count", 5) + key("moves_total", 20) + "[screen][map][map][screen]"},
        {"no columns", "", key("row_count", 6) + key("moves_total", 20) + "[screen][map][map][screen]"},
        {"no screen", "", key("row_count", 6) + key("column_count", 5) + key("moves_total", 20)},
        {"no moves nor time", "", board_text(6, 5, 6)},
        {"moves and time of 0", "", board_text(6, 5, 6, key("moves_total", 0) + key("time_total", 0))},
        {"hidden board with an unknown piece", "",
         "[main_level_data]" + plain + "[main_level_data][hide_level_data]" + board_text(6, 5, 6, symbols("1400")) +
             "[hide_level_data]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Level 2 is started afresh for each row, so one row cannot hide or cause a failure in the
        // next. The bad text goes to a file of its own and is reached through index 2, which
        // leaves the good level's file alone.
        stage_of(3, plain);
        ASSERT_EQ(g->of_start(1), 1);
        ReduzScreen* board = g->board;
        ReduzTarget* target = g->target;
        // Read after the good start and compared after the refused one, to show that the refusal
        // did not write the save.
        const std::string last_level = writableDir().read("pub_key_ii_last_level");
        const std::string path = c.path.empty() ? writableDir().write("levels/bad.txt", c.text) : c.path;
        g->stage->points[2].path = path;
        // Cleared after the good start, so a warning found below can come only from the refused
        // one.
        plat::clearLoggedWarnings();
        EXPECT_EQ(g->of_start(2), -1);
        EXPECT_EQ(g->board, board);
        EXPECT_EQ(g->target, target);
        EXPECT_EQ(g->level_number, 2);
        EXPECT_EQ(g->moves_total, 20);
        EXPECT_EQ(writableDir().read("pub_key_ii_last_level"), last_level);
        const auto warnings = plat::loggedWarnings();
        // Must stop the test when it fails, because back() on an empty list is undefined.
        ASSERT_FALSE(warnings.empty());
        EXPECT_NE(warnings.back().find(path), std::string::npos) << warnings.back();
    }
}

// --- Boards and budget ------------------------------------------------------

TEST_F(StartTest, HiddenBoardOnlyWithALongHiddenText) {
    // The record of 99 moves stands outside both sections. With a long hidden text the playing
    // board is read from the main section alone, so the budget is its 25.
    stage_of(1, "[main_level_data]" + board_text(6, 5, 6, key("moves_total", 25)) + "[main_level_data]" +
                    "[hide_level_data]" + board_text(7, 7, 6) + "[hide_level_data]" + key("moves_total", 99));
    ASSERT_EQ(g->of_start(0), 1);
    EXPECT_EQ(g->board->row_count, 6);
    EXPECT_EQ(g->board->column_count, 5);
    EXPECT_EQ(g->hidden_board->row_count, 7);
    EXPECT_EQ(g->moves_total, 25);

    // Ten characters or fewer: the whole file is the playing board's text.
    stage_of(1, "[hide_level_data]0123456789[hide_level_data]" + board_text(6, 5, 6, key("moves_total", 25)));
    ASSERT_EQ(g->of_start(0), 1);
    EXPECT_EQ(g->board->row_count, 6);
    // The hidden board exists even when its text is too short to be used. It then has 4 rows and 3
    // columns, not the size of the playing board.
    EXPECT_EQ(g->hidden_board->row_count, 4);
    EXPECT_EQ(g->hidden_board->column_count, 3);
    EXPECT_EQ(g->moves_total, 25);
}

TEST_F(StartTest, MoveOrTimeBudget) {
    // Moves win over time: 20 moves and 60 time give 20 moves and no time. Time counts when the
    // moves are 0. A coin level gets 15 moves whatever the text says, so both 30 moves and 90 time
    // end as 15 moves and time 0.
    struct Case {
        int64_t moves, time, coin;
        int64_t moves_total, time_total;
    } cases[] = {
        {20, 60, 0, 20, 0},
        {0, 60, 0, 0, 60},
        {30, 0, 1, 15, 0},
        {0, 90, 1, 15, 0},
    };
    for (const Case& c : cases) {
        stage_of(1, board_text(6, 5, 6, key("moves_total", c.moves) + key("time_total", c.time) +
                                            (c.coin ? key("level_target_type", 1) : "")));
        // Leftovers of an earlier level are planted here, so the checks below prove that of_start
        // resets them and does not merely find them at their initial values.
        g->moves_used = 7;
        g->moves_extra = 2;
        g->goals_met = true;
        ASSERT_EQ(g->of_start(0), 1);
        const std::string where = std::to_string(c.moves) + "/" + std::to_string(c.time);
        EXPECT_EQ(g->moves_total, c.moves_total) << where;
        EXPECT_EQ(g->moves_left, c.moves_total) << where;
        EXPECT_EQ(g->time_total, c.time_total) << where;
        EXPECT_EQ(g->time_left, c.time_total) << where;
        EXPECT_EQ(g->moves_used, 0);
        EXPECT_EQ(g->moves_extra, 0);
        EXPECT_FALSE(g->goals_met);
        // The tracker keeps the moves as written in the text, before the coin rule: 30 in the
        // third row, although the budget is 15.
        EXPECT_EQ(g->tracker->level_moves_total_ori, c.moves) << where;
    }
    // A budget beyond any count reads as none.
    stage_of(1, board_text(6, 5, 6, "[moves_total]9223372036854775807[moves_total]" + key("time_total", 60)));
    // The moves value is the largest signed 64-bit number. It is taken as 0, so the time of 60
    // becomes the budget, as in the second row above.
    ASSERT_EQ(g->of_start(0), 1);
    EXPECT_EQ(g->moves_total, 0);
    EXPECT_EQ(g->time_total, 60);
}

// Levels 49 and 59 end in the same digit but give 2 and 3, and level 50 drops back to 1, so the
// rule changes around 50. A change to it must keep both sides of that border.
TEST_F(StartTest, HardnessByLevelNumber) {
    stage_of(60, plain);
    const struct {
        int64_t level, hardness;
    } cases[] = {{15, 1}, {19, 2}, {49, 2}, {50, 1}, {51, 1}, {55, 2}, {59, 3}};
    for (const auto& c : cases) {
        ASSERT_EQ(g->of_start(c.level - 1), 1);
        EXPECT_EQ(g->level_number, c.level);
        EXPECT_EQ(g->level_hardness, c.hardness) << c.level;
    }
}

// --- Goals ------------------------------------------------------------------

TEST_F(StartTest, GoalsAreCountedFromTheBoardTrimmedAndLinked) {
    // The lock goal of 5 comes with target_lock_auto, so the count on the board replaces it, and
    // the board has none. Chocolate has no such mark and keeps its 3. That leaves seven goals, of
    // which four may stay, so colours 0, 1 and 2 are dropped.
    std::string goals = key("target_lock", 5) + "[target_lock_auto]" + key("target_chocolate", 3);
    for (int c = 0; c < 6; ++c) goals += key("target_s" + std::to_string(c), 10);
    stage_of(1, board_text(6, 5, 6, key("moves_total", 20) + goals), 1234);
    ASSERT_EQ(g->of_start(0), 1);
    ReduzTarget& t = *g->target;
    EXPECT_EQ(g->board->target, &t);
    EXPECT_EQ(t.target_lock, 0);  // the board has no locks
    EXPECT_EQ(t.target_chocolate, 3);
    std::vector<std::string> shown;
    for (const ReduzTargetOne* item : t.target_list) shown.push_back(item->icon);
    EXPECT_EQ(shown, (std::vector<std::string>{"f3.png", "f4.png", "f5.png", "chocolate1.png"}));
    // What is left is three colours of 10 and 3 chocolates, 3 * 10 + 3 = 33. The dropped goals no
    // longer count.
    EXPECT_EQ(g->target_left_by_cell, 33);
    EXPECT_EQ(t.best_score, 1234);
    EXPECT_FALSE(g->level_unscored);

    stage_of(1, board_text(6, 5, 6, key("moves_total", 20)));
    ASSERT_EQ(g->of_start(0), 1);
    EXPECT_TRUE(g->level_unscored);
    EXPECT_EQ(g->target->best_score, 0);
}

// --- Failures in a row and the easier mode ----------------------------------

TEST_F(StartTest, FailuresResetWhenAnotherLevelStarts) {
    stage_of(20, plain);
    // The last level played is 5 and index 9 starts level 10, so the three failures belong to
    // another level and are forgotten.
    g->last_level = 5;
    g->level_fail_count = 3;
    ASSERT_EQ(g->of_start(9), 1);
    EXPECT_EQ(g->level_fail_count, 0);
    EXPECT_EQ(g->last_level, 10);
    EXPECT_EQ(writableDir().read("pub_key_ii_last_level"), "10");
    EXPECT_EQ(writableDir().read("pub_key_current_level_fail_count"), "0");

    // A retry starts level 10 again, which is now also last_level, so the two failures survive and
    // are saved.
    g->level_fail_count = 2;
    ASSERT_EQ(g->of_retry(), 1);
    EXPECT_EQ(g->level_fail_count, 2);
    EXPECT_EQ(writableDir().read("pub_key_current_level_fail_count"), "2");
}

TEST_F(StartTest, EasierModeAfterFailuresOrABreak) {
    stage_of(1000, plain);
    // A break is tested with strict limits: 3600 and 43200 are not enough, 3601 and 43201 are. The
    // shorter break needs at least one failure, and it wins when both limits are passed, as the
    // row with 43201 and two failures shows. Without a break the failures decide, and the number
    // needed depends on the level: 1 at level 50, 3 at 150, 6 at 499, 12 at 999 and 10 at 1000.
    // Model 002 needs 10 even at level 50.
    struct Case {
        std::string model;
        int64_t gap;
        int fails;
        int64_t level;
        std::string mode;  // empty: no easier mode
    } cases[] = {
        {"001", 3601, 1, 150, "reduce_hard_1hour"},
        {"001", 43201, 2, 150, "reduce_hard_1hour"},
        {"001", 3600, 1, 150, ""},
        {"001", 4000, 0, 150, ""},
        {"001", 43201, 0, 150, "reduce_hard_12hour"},
        {"001", 43200, 0, 150, ""},
        {"001", 100, 2, 150, ""},
        {"001", 100, 3, 150, "reduce_hard_continue_fail_3"},
        {"001", 100, 0, 50, ""},
        {"001", 100, 1, 50, "reduce_hard_continue_fail_1"},
        {"001", 100, 5, 300, ""},
        {"001", 100, 6, 499, "reduce_hard_continue_fail_6"},
        {"001", 100, 11, 600, ""},
        {"001", 100, 12, 999, "reduce_hard_continue_fail_12"},
        {"001", 100, 9, 1000, ""},
        {"001", 100, 10, 1000, "reduce_hard_continue_fail_10"},
        {"002", 100, 9, 50, ""},
        {"002", 100, 10, 50, "reduce_hard_continue_fail_10"},
    };
    for (const Case& c : cases) {
        g->model = c.model;
        clock_gap(50000, 50000 - c.gap);
        // Makes the start count as a repeat of the same level. Otherwise of_start would reset the
        // failures set on the next line.
        g->last_level = static_cast<int>(c.level);
        g->level_fail_count = c.fails;
        ASSERT_EQ(g->of_start(c.level - 1), 1);
        const std::string where = c.model + " level " + std::to_string(c.level) + " gap " +
                                  std::to_string(c.gap) + " fails " + std::to_string(c.fails);
        EXPECT_EQ(g->difficulty_mode, c.mode.empty() ? 0 : 2) << where;
        EXPECT_EQ(g->tracker->level_hard_mode, c.mode.empty() ? "normal" : c.mode) << where;
    }
}

TEST_F(StartTest, ColourRepeatRatioAtLevelStart) {
    const struct {
        int colours;
        bool easier;
        int64_t ratio;
    } cases[] = {{4, false, 6}, {4, true, 5}, {5, false, 5}, {6, true, 4}};
    for (const auto& c : cases) {
        stage_of(1, board_text(6, 5, c.colours, key("moves_total", 20)));
        // With no failures only the long break can bring the easier mode. A last start at 0 gives
        // a gap of 50000, above 43200, while 49000 gives a gap of 1000.
        clock_gap(50000, c.easier ? 0 : 49000);
        g->level_fail_count = 0;
        ASSERT_EQ(g->of_start(0), 1);
        EXPECT_EQ(g->difficulty_mode == 2, c.easier);
        EXPECT_EQ(g->color_double_ratio, c.ratio) << c.colours << (c.easier ? " easier" : "");
    }
}

TEST_F(StartTest, ColourRepeatRatioNearTheEnd) {
    // Works on the fields directly, without a level. From a ratio of 5, 7 moves left change
    // nothing, 6 and 5 give 3, 4 and 3 give 2, and 2 or fewer give 1. With moves_total 0 the level
    // has no move budget, so moves_left is ignored and 5 stays.
    const struct {
        int64_t moves_total, moves_left, ratio;
    } cases[] = {{20, 7, 5}, {20, 6, 3}, {20, 5, 3}, {20, 4, 2}, {20, 3, 2}, {20, 2, 1}, {20, 0, 1}, {0, 2, 5}};
    for (const auto& c : cases) {
        g->moves_total = c.moves_total;
        g->moves_left = c.moves_left;
        g->color_double_ratio = 5;
        g->of_set_radio_double_by_current_state();
        EXPECT_EQ(g->color_double_ratio, c.ratio) << c.moves_total << "/" << c.moves_left;
    }
}

// --- Moving between levels --------------------------------------------------

TEST_F(StartTest, NextRetryAndOpenNext) {
    stage_of(3, plain);
    ASSERT_EQ(g->of_start(0), 1);
    EXPECT_EQ(g->of_open_next(), 1);
    EXPECT_TRUE(g->stage->points[1].opened);
    EXPECT_FALSE(g->stage->points[2].opened);
    // Opening the next level changes the list in memory; the stage's save file is not written by
    // it.
    EXPECT_FALSE(writableDir().exists(g->stage->of_save_name()));

    ASSERT_EQ(g->of_next(), 1);
    EXPECT_EQ(g->level_number, 2);
    ASSERT_EQ(g->of_retry(), 1);
    EXPECT_EQ(g->level_number, 2);
    ASSERT_EQ(g->of_next(), 1);
    EXPECT_EQ(g->level_number, 3);
    EXPECT_EQ(g->of_open_next(), -1);  // the last level
    EXPECT_EQ(g->of_next(), -1);

    // Level numbers start at 1, so 0 and -1 must be refused before they are used to find a point
    // in the list.
    for (int64_t n : {0, -1}) {
        g->level_number = n;
        EXPECT_EQ(g->of_open_next(), -1) << n;
    }
}

// --- New pieces -------------------------------------------------------------

TEST_F(StartTest, QueuedCodesDecodeIntoPieces) {
    stage_of(1, plain);
    ASSERT_EQ(g->of_start(0), 1);
    // In the 90xx and 91xx codes the last digit is the colour and the digits before it the tool:
    // 9012 is colour 2 with tool 1, 9124 colour 4 with tool 12. In 11xx the third digit is the
    // kind and the last the count, so 1134 is kind 3, count 4. Timer codes are held to a range:
    // 8336 gives 30 and not 36, 8700 gives colour 5 and a timer of 1.
    struct Case {
        int32_t code;
        int32_t symbol, tool, tool_state, timer, movable_kind, movable_count;
    } cases[] = {
        {3, 3, 0, 0, 0, 0, 0},        {12, 12, 0, 0, 0, 0, 0},       {7, 11, 0, 0, 0, 5, 1},
        {8, 8, 5, 0, 0, 0, 0},        {9052, 8, 5, 0, 0, 0, 0},      {11, 11, 0, 0, 0, 0, 1},
        {1103, 11, 0, 0, 0, 0, 3},    {1134, 11, 0, 0, 0, 3, 4},     {1140, 11, 0, 0, 0, 4, 2},
        {8336, 3, 10, 0, 30, 0, 0},   {8501, 5, 10, 0, 1, 0, 0},     {8700, 5, 10, 0, 1, 0, 0},
        {9012, 2, 1, 0, 0, 0, 0},     {9024, 4, 2, 0, 0, 0, 0},      {9043, 3, 4, 1, 0, 0, 0},
        {9061, 1, 6, 0, 0, 0, 0},     {9113, 3, 11, 0, 0, 0, 0},     {9124, 4, 12, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        queue(2, 3, {c.code});
        ReduzCell* cell = g->of_create_cell_new_by_data(2, 3);
        ASSERT_NE(cell, nullptr) << c.code;
        EXPECT_EQ(cell->symbol, c.symbol) << c.code;
        EXPECT_EQ(cell->tool, c.tool) << c.code;
        EXPECT_EQ(cell->tool_state, c.tool_state) << c.code;
        if (c.tool == 10) {
            EXPECT_EQ(cell->timer, c.timer) << c.code;
            EXPECT_TRUE(cell->timer_paused) << c.code;
        }
        if (c.symbol == 11) {
            EXPECT_EQ(cell->movable_kind, c.movable_kind) << c.code;
            EXPECT_EQ(cell->movable_count, c.movable_count) << c.code;
        }
        delete cell;
    }
    // A code that gives no piece is still taken off the queue, so it cannot block the 4 behind it.
    // The caller gets null and has to try again or make a piece in another way.
    for (int32_t code : {9016, 6, 9999, 8000, 9030, 9126}) {
        queue(2, 3, {code, 4});
        EXPECT_EQ(g->of_create_cell_new_by_data(2, 3), nullptr) << code;
        EXPECT_EQ(g->board->new_cell_data[2][3], std::vector<int32_t>{4}) << code << " is consumed";
    }
    EXPECT_EQ(g->of_create_cell_new_by_data(-1, 0), nullptr);
    EXPECT_EQ(g->of_create_cell_new_by_data(6, 0), nullptr);
}

TEST_F(StartTest, QueuesByMovesUsedAndStepData) {
    stage_of(1, plain);
    ASSERT_EQ(g->of_start(0), 1);
    ReduzScreen& b = *g->board;
    for (SpawnGrid* q : {&b.new_cell_data, &b.new_cell_data_step_5, &b.new_cell_data_step_10, &b.new_cell_data_step_15})
        give_grid(b, *q);
    b.new_cell_data_step_10[1][1] = {9012, 3};
    b.new_cell_data_step_5[1][1] = {4};
    b.new_cell_data[1][1] = {5};
    b.new_cell_data[1][2] = {1};
    b.new_cell_data_step_15[1][1] = {2};  // above the queue for 12 moves
    // With 12 moves used the highest queue already reached is the one for 10. It gives the piece,
    // and the lower queues at that cell are emptied, so their 4 and 5 never appear. The
    // neighbouring cell (1, 2) keeps its code.
    g->moves_used = 12;

    ReduzCell* first = g->of_create_cell_new_by_data(1, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->tool, 1);
    EXPECT_TRUE(b.new_cell_data_step_5[1][1].empty());
    EXPECT_TRUE(b.new_cell_data[1][1].empty());
    EXPECT_EQ(b.new_cell_data[1][2], std::vector<int32_t>{1});
    ReduzCell* second = g->of_create_cell_new_by_data(1, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->symbol, 3);
    // The queue for 10 is used up and the lower ones were emptied, so nothing is left. The 2 in
    // the queue for 15 must not be taken early.
    EXPECT_EQ(g->of_create_cell_new_by_data(1, 1), nullptr);
    delete first;
    delete second;

    // Per-move step data comes first; a negative code falls through to the queues.
    const SpawnGrid empty = PF::create_matrix(b.row_count, b.column_count, std::vector<int32_t>());
    // Thirteen sets have indexes 0 to 12, so 12 moves used reads the last one. The four sets for
    // moves left cover 0 to 3.
    b.new_step_data.assign(13, empty);
    b.new_step_left_data.assign(4, empty);
    b.new_step_data[12][0][0] = {-1, 2};
    b.new_cell_data[0][0] = {5};
    // The -1 is consumed by this call, which then takes 5 from the base queue. The next call finds
    // the 2 that stood behind the -1.
    ReduzCell* through = g->of_create_cell_new_by_data(0, 0);
    ASSERT_NE(through, nullptr);
    EXPECT_EQ(through->symbol, 5);
    ReduzCell* step = g->of_create_cell_new_by_data(0, 0);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->symbol, 2);
    delete through;
    delete step;

    // Past the step data of moves used, the data of moves left is read.
    g->moves_used = 13;
    g->moves_left = 3;
    b.new_step_left_data[3][0][1] = {4};
    ReduzCell* left = g->of_create_cell_new_by_data(0, 1);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->symbol, 4);
    delete left;

    // A step set the level left out has no grid: the queues are read.
    g->moves_used = 5;
    b.new_step_data[5].clear();
    b.new_cell_data[0][2] = {3};
    ReduzCell* queued = g->of_create_cell_new_by_data(0, 2);
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(queued->symbol, 3);
    delete queued;

    // A lower queue without a grid is passed over when a higher one gives the piece.
    g->moves_used = 10;
    b.new_cell_data_step_5.clear();
    b.new_cell_data_step_10[2][2] = {3};
    b.new_cell_data[2][2] = {1};
    ReduzCell* higher = g->of_create_cell_new_by_data(2, 2);
    ASSERT_NE(higher, nullptr);
    EXPECT_EQ(higher->symbol, 3);
    EXPECT_TRUE(b.new_cell_data[2][2].empty());
    delete higher;
}

TEST_F(StartTest, NewPieceOnlyAtGeneratorsAndPlainOnceGoalsAreMet) {
    stage_of(1, plain);
    ASSERT_EQ(g->of_start(0), 1);
    g->board->cells[0][0]->is_new = false;
    EXPECT_EQ(g->of_create_cell_new(0, 0), nullptr);
    EXPECT_EQ(g->of_create_cell_new(6, 0), nullptr);

    generator(5, 0);
    queue(5, 0, {9012});
    ReduzCell* queued = g->of_create_cell_new(5, 0);
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(queued->tool, 1);
    delete queued;

    // Once the goals are met the queued 9012, which gave tool 1 above, is passed over and plain
    // pieces come. The board is also put back to 6 colours, so the symbols range over 0 to 5.
    g->goals_met = true;
    g->board->color_count = 3;
    queue(5, 0, {9012});
    // The colour is drawn at random, so the range is checked over twenty draws.
    for (int i = 0; i < 20; ++i) {
        ReduzCell* cell = g->of_create_cell_new(5, 0);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->tool, 0);
        EXPECT_GE(cell->symbol, 0);
        EXPECT_LE(cell->symbol, 5);
        delete cell;
    }
    EXPECT_EQ(g->board->color_count, 6);
}

TEST_F(StartTest, GeneratorSpawnRuleGivesItsPieceOrAnOrdinaryOne) {
    stage_of(1, plain);
    ASSERT_EQ(g->of_start(0), 1);
    ReduzCell& gen = generator(5, 1);
    gen.new_type = 4;  // chocolate, every time
    gen.new_ratio = 1;
    ReduzCell* cell = g->of_create_cell_new(5, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->symbol, 10);
    delete cell;

    gen.new_type = 1;  // goods, but no goal wants any: an ordinary piece, so the generator never stays empty
    cell = g->of_create_cell_new(5, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_NE(cell->symbol, 12);
    EXPECT_NE(cell->symbol, 13);
    delete cell;
}

TEST_F(StartTest, GoodsComeWhileTheGoalNeedsThemAndNoneIsOnTheBoard) {
    stage_of(1, board_text(6, 5, 3, key("moves_total", 20) + key("target_s12", 2)));
    ASSERT_EQ(g->of_start(0), 1);
    generator(5, 2);
    // Switches the random colour repeat off, so that it cannot take the place of the goods piece.
    g->color_double_ratio = 0;
    ReduzCell* cell = g->of_create_cell_new(5, 2);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->symbol, 12);
    delete cell;

    // One goods piece now lies on the board. The goal still wants two, yet no other may come until
    // this one is gone, and twenty draws guard against a lucky result.
    ReduzCell& held = *g->board->cells[0][0];
    held.map = 1;
    held.symbol = 12;
    for (int i = 0; i < 20; ++i) {
        cell = g->of_create_cell_new(5, 2);
        ASSERT_NE(cell, nullptr);
        EXPECT_NE(cell->symbol, 12);
        delete cell;
    }
}

TEST_F(StartTest, ColourRepeatOfTheLastNewPiece) {
    // Every drawn piece is colour 1; a repeat gives the last colour, 2.
    stage_of(1, board_text(6, 5, 3, key("moves_total", 20) + "[radio]" +
                                         PF::create_key("color_weight", "0:5:0") + "[radio]"));
    // A ratio of 1 makes the repeat certain and 0 switches the draw off. Specials already made can
    // block it: two are enough with 12 moves left, three are needed with 8, and with 5 left three
    // do not block. The easier mode ignores this block. Three moves without a special force the
    // repeat even when the ratio is 0.
    struct Case {
        const char* name;
        int64_t ratio, moves_left, specials, without_special, difficulty;
        int32_t colour;
    } cases[] = {
        {"ratio draw near the end", 1, 5, 0, 0, 0, 2},
        {"two specials made with 12 left", 1, 12, 2, 0, 0, 1},
        {"easier mode ignores specials", 1, 12, 2, 0, 2, 2},
        {"three moves without a special", 0, 12, 0, 3, 0, 2},
        {"no draw, no rule", 0, 12, 0, 0, 0, 1},
        {"three specials with 8 left", 1, 8, 3, 0, 0, 1},
        {"two specials with 8 left", 1, 8, 2, 0, 0, 2},
        {"three specials with 5 left", 1, 5, 3, 0, 0, 2},
    };
    for (const Case& c : cases) {
        // The level is started again for each row, and the fields are set afterwards because the
        // start sets several of them itself. The generator has to be marked again on the new
        // board.
        ASSERT_EQ(g->of_start(0), 1);
        generator(5, 4);
        g->color_double_ratio = c.ratio;
        g->moves_left = c.moves_left;
        g->specials_made = c.specials;
        g->moves_without_special = c.without_special;
        g->difficulty_mode = c.difficulty;
        g->last_new_color = 2;
        ReduzCell* cell = g->of_create_cell_new(5, 4);
        ASSERT_NE(cell, nullptr) << c.name;
        EXPECT_EQ(cell->symbol, c.colour) << c.name;
        // A normally drawn colour becomes the one that the next repeat would copy.
        if (c.colour == 1) {
            EXPECT_EQ(g->last_new_color, 1) << c.name;
        }
        if (c.colour == 2) {
            EXPECT_EQ(cell->color2, -1) << c.name;
        }
        delete cell;
    }
}

}  // namespace
