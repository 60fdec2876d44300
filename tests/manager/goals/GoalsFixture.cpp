/*
 * Saves the manager's level values before a test and puts them back after it, and builds plain
 * boards for tests to use.
 */
#include "GoalsFixture.h"

#include "support/LevelState.h"

namespace goalstest {

void ManagerTest::SetUp() {
    GameTest::SetUp();
    saved_model_ = g->model;
    saved_level_number_ = g->level_number;
    saved_last_level_ = g->last_level;
    saved_fail_count_ = g->level_fail_count;
    testsupport::freeLevelState();
}

void ManagerTest::TearDown() {
    testsupport::freeLevelState();
    g->model = saved_model_;
    g->level_number = saved_level_number_;
    g->last_level = saved_last_level_;
    g->level_fail_count = saved_fail_count_;
    g->moves_total = g->moves_left = g->moves_used = 0;
    g->time_total = g->time_left = 0;
    g->goals_met = false;
    g->difficulty_mode = 0;
    g->color_double_ratio = 0;
    g->specials_made = g->moves_without_special = 0;
    g->last_new_color = -1;
    GameTest::TearDown();
}

ReduzScreen& ManagerTest::use_board(int rows, int cols, int colours) {
    // The manager's old board is deleted here, so a reference returned by an earlier call must not
    // be used after this one.
    delete g->board;
    g->board = new ReduzScreen(board_text(rows, cols, colours));
    // The board text carries an empty map, so the cells are marked present here, each with symbol
    // -1.
    for (auto& row : g->board->cells)
        for (ReduzCell* cell : row) {
            cell->map = 1;
            cell->symbol = -1;
        }
    return *g->board;
}

}  // namespace goalstest
