/*
 * Gives each manager test a game object without level objects and puts the shared state back
 * afterwards. Setup saves four fields before deleting the level objects; teardown deletes whatever
 * the test made, restores those fields and zeroes the counters, all before the base teardown runs.
 * Tests can therefore assign new objects to g and leave their deletion to the fixture.
 */
#include "GoalsFixture.h"

#include "manager/ReduzRadio.h"
#include "manager/ReduzStage.h"
#include "manager/ReduzTarget.h"

namespace goalstest {

namespace {

void drop_level_objects() {
    delete g->board;
    delete g->hidden_board;
    delete g->target;
    delete g->radio;
    delete g->radio_egg;
    delete g->radio_egg_good;
    delete g->stage;
    // The pointers are cleared because this runs twice per test, and a stale one would be deleted
    // again.
    g->board = g->hidden_board = nullptr;
    g->target = nullptr;
    g->radio = g->radio_egg = g->radio_egg_good = nullptr;
    g->stage = nullptr;
}

}  // namespace

void ManagerTest::SetUp() {
    GameTest::SetUp();
    saved_model_ = g->model;
    saved_level_number_ = g->level_number;
    saved_last_level_ = g->last_level;
    saved_fail_count_ = g->level_fail_count;
    drop_level_objects();
}

void ManagerTest::TearDown() {
    drop_level_objects();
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

// The returned board belongs to g and lasts until the next call or the teardown.
ReduzScreen& ManagerTest::use_board(int rows, int cols, int colours) {
    delete g->board;
    g->board = new ReduzScreen(board_text(rows, cols, colours));
    for (auto& row : g->board->cells)
        for (ReduzCell* cell : row) {
            cell->map = 1;
            cell->symbol = -1;
        }
    return *g->board;
}

}  // namespace goalstest
