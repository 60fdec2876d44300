/*
 * Checks board rules one at a time on tiny hand-drawn boards: winds, popping obstacles, climbing
 * bugs, spreading chocolate, tutorial touches, falling pieces and level counts. Each test draws a
 * layout with make(), edits cells or board fields directly, then calls the board and compares the
 * answer. The last string given to make() is row 0, so "above" means a higher row number. State
 * carries over inside a test, so later expectations rest on the earlier edits and calls.
 */
#include <set>

#include "BoardFixture.h"
#include "manager/ReduzManager.h"

namespace {
using Points = std::vector<CellPoint>;

// Symbol 9 marks the obstacle; the rules are then steered by kind and layers. Wind, cover and
// flags already on the cell stay as they are, so a test clears those itself.
void stone(ReduzCell& c, int kind, int layers) {
    c.symbol = 9;
    c.obstacle_kind = kind;
    c.obstacle_layers = layers;
}
void bug(ReduzCell& c) {
    c.symbol = 11;
    c.movable_kind = 1;
    c.movable_count = 1;
}
}  // namespace

class TurnRulesTest : public BoardTest {};

TEST_F(TurnRulesTest, WindsMoveAndExpiredOnesReturn) {
    make({"012", "120", "201", "012"});
    // Counters 5 and 7 have expired and 4 has not. Each expired one puts a {-1,-1} entry ahead of
    // the cells whose wind is 2 and is erased from wind_counters, so this query changes the board.
    board->wind_counters = {4, 5, 7};
    at(1, 1).wind = 2;
    at(2, 0).wind = 2;
    EXPECT_EQ(board->of_get_wind_from_positions(), (Points{{-1, -1}, {-1, -1}, {1, 1}, {2, 0}}));
    EXPECT_EQ(board->wind_counters, std::vector<int32_t>{4});

    for (auto& row : board->cells)
        for (ReduzCell* c : row) c->wind = 1;
    // Every cell is now at wind 1 or 2. With none at 0 to receive the wind, the result is empty.
    at(3, 2).wind = 2;
    EXPECT_TRUE(board->of_get_wind_to_positions(1).empty());  // the standing wind is lost
    // Two cells are at wind 0 and the kind 11 stone is refused, so asking for five positions
    // yields one: the argument is an upper limit.
    at(0, 0).wind = 0;
    stone(at(0, 0), 11, 2);  // a first-family 2x2 stone takes no wind
    at(0, 1).wind = 0;
    stone(at(0, 1), 60, 2);  // any other obstacle may
    EXPECT_EQ(board->of_get_wind_to_positions(5), (Points{{0, 1}}));
}

TEST_F(TurnRulesTest, LowestCompleteTwoByTwoStoneIsMadeReady) {
    make({"0123", "1230", "2301", "3012"});
    // Kinds run 20, 21 in row 2 and 22, 23 in row 3, so the four cells make one stone; (3,1), for
    // instance, gets 20 + 2 + 1 = 23.
    for (int r : {2, 3})
        for (int c : {0, 1}) stone(at(r, c), 20 + (r - 2) * 2 + c, 1);
    for (int r : {0, 1})
        for (int c : {2, 3}) stone(at(r, c), 0, 1);  // any kind beside a kind-10 anchor
    at(0, 2).obstacle_kind = 10;
    // Both stones are down to one layer on all four cells, yet a single call readies only the
    // lower one.
    EXPECT_TRUE(board->of_reset_pie_bomb_state());
    EXPECT_TRUE(at(0, 2).obstacle_ready && at(0, 3).obstacle_ready && at(1, 2).obstacle_ready &&
                at(1, 3).obstacle_ready);
    EXPECT_FALSE(at(2, 0).obstacle_ready);
    // A second layer on one cell disqualifies the whole lower stone, so the search goes on to the
    // one at (2,0).
    at(0, 2).obstacle_layers = 2;
    at(2, 0).obstacle_ready = false;
    EXPECT_TRUE(board->of_reset_pie_bomb_state());
    EXPECT_TRUE(at(2, 0).obstacle_ready);
    // Now each stone has a cell with two layers. Flags left from the earlier calls do not count as
    // success.
    at(2, 1).obstacle_layers = 2;
    EXPECT_FALSE(board->of_reset_pie_bomb_state());
}

TEST_F(TurnRulesTest, MushroomsPopTogether) {
    make({"0123", "1230", "2301", "3012"});
    // A board without mushrooms must give false, although "all of them are ready" would hold
    // trivially.
    EXPECT_FALSE(board->of_reset_mushroom_state());
    const CellPoint spots[] = {{0, 0}, {1, 2}, {2, 1}, {3, 3}};
    for (const CellPoint& p : spots) stone(at(p.row, p.col), 70, 1);
    // One mushroom with two layers holds back the other three, and nothing is recorded as
    // clearing.
    at(3, 3).obstacle_layers = 2;
    EXPECT_FALSE(board->of_reset_mushroom_state());
    EXPECT_EQ(board->of_count_clearing(), 0);
    at(3, 3).obstacle_layers = 1;
    // A mushroom in cells_under counts only while its cell is covered. With covered at 1 its two
    // layers block the group; with covered at 0 the same stone is ignored and the four visible
    // ones pop.
    at(2, 3).covered = 1;
    stone(*board->cells_under[2][3], 70, 2);
    EXPECT_FALSE(board->of_reset_mushroom_state());
    at(2, 3).covered = 0;
    EXPECT_TRUE(board->of_reset_mushroom_state());
    for (const CellPoint& p : spots) {
        EXPECT_TRUE(at(p.row, p.col).obstacle_ready);
        EXPECT_EQ(rec(p.row, p.col).reasons, std::vector<int32_t>{11});
    }
}

TEST_F(TurnRulesTest, CookieBoxesBreakOnceTheirGoalIsMet) {
    make({"012", "120", "201", "012"});
    stone(at(0, 0), 51, 3);
    stone(at(0, 1), 52, 3);
    EXPECT_FALSE(board->of_reset_cookie_box_state());  // no goal at all
    // Kind 51 follows the soft goal and kind 52 the hard one. At 2 of 3 soft and 2 of 2 hard only
    // (0,1) breaks, its three layers notwithstanding, and one broken box is enough for true.
    goals.target_cookie_soft = 3;
    goals.real_cookie_soft = 2;
    goals.target_cookie_hard = 2;
    goals.real_cookie_hard = 2;
    EXPECT_TRUE(board->of_reset_cookie_box_state());
    EXPECT_TRUE(rec(0, 0).reasons.empty());
    EXPECT_EQ(rec(0, 1).reasons, std::vector<int32_t>{12});
    goals.real_cookie_soft = 3;
    EXPECT_TRUE(board->of_reset_cookie_box_state());
    EXPECT_EQ(rec(0, 0).reasons, std::vector<int32_t>{12});
}

TEST_F(TurnRulesTest, BugsClimbOrEscape) {
    make({"S012", "13S0", "2SS1", "0112", "0120"});
    bug(at(3, 0));  // below a blocked top cell: escapes
    bug(at(1, 1));  // obstacle above, free cell above that: jumps two
    bug(at(1, 2));  // obstacle above, obstacle above that: stays
    bug(at(4, 3));  // at the top of its column: escapes
    // Escaping bugs are listed from the top row down, not in the order they were placed.
    EXPECT_EQ(board->of_get_bug_up_failing(), (Points{{4, 3}, {3, 0}}));
    EXPECT_EQ(board->of_get_bug_up_to(1, 1), CellPoint(3, 1));
    // A default CellPoint means there is no target, for a stuck bug as well as for a cell without
    // one.
    EXPECT_EQ(board->of_get_bug_up_to(1, 2), CellPoint());
    EXPECT_EQ(board->of_get_bug_up_to(0, 0), CellPoint());  // not a bug
    // With a plain piece in place of the obstacle at (2,1), the climb is one row instead of two.
    at(2, 1).symbol = 2;
    EXPECT_EQ(board->of_get_bug_up_to(1, 1), CellPoint(2, 1));
    // The queries above move nothing: all four bugs are still listed, the escaping ones included.
    EXPECT_EQ(board->of_get_positions_bug().size(), 4u);
}

TEST_F(TurnRulesTest, ChocolateSpreadsToPlainPiecesFirst) {
    make({"0123", "1530", "2C01", "3012"});
    // The chocolate at (1,1) has four neighbours. (1,0) becomes a special, (0,1) gets moveoil and
    // (2,1) holds symbol 5, which leaves (1,2) as the one plain piece.
    special(1, 0, 1, 2);
    at(0, 1).moveoil = 1;
    std::set<std::pair<int, int>> seen;
    // The pick may vary between calls, so repeated draws collect the cells it can return. With two
    // equally likely cells, 30 draws would miss one of them with a chance of 2 / 2^30.
    for (int i = 0; i < 30; ++i) {
        const CellPoint p = board->of_get_chocolate_position(false);
        seen.insert({p.row, p.col});
    }
    EXPECT_EQ(seen, (std::set<std::pair<int, int>>{{1, 2}}));
    // With no plain neighbour left, the specials become eligible; the moveoil cell and symbol 5
    // stay barred.
    special(1, 2, 4, 0);
    seen.clear();
    for (int i = 0; i < 30; ++i) {
        const CellPoint p = board->of_get_chocolate_position(false);
        seen.insert({p.row, p.col});
    }
    EXPECT_EQ(seen, (std::set<std::pair<int, int>>{{1, 0}, {1, 2}}));
    at(1, 1).symbol = 1;  // no chocolate left
    EXPECT_EQ(board->of_get_chocolate_position(false), CellPoint());
    // A machine serves as a source only when the argument is true. From the corner (3,3) it
    // reaches just (3,2) and (2,3).
    at(3, 3).map = 5;     // a chocolate machine
    EXPECT_EQ(board->of_get_chocolate_position(false), CellPoint());
    const CellPoint p = board->of_get_chocolate_position(true);
    EXPECT_TRUE(p == CellPoint(3, 2) || p == CellPoint(2, 3));
}

TEST_F(TurnRulesTest, BoardLists) {
    make({"0123", "1230", "2.01", "3012"});
    at(0, 0).tool = 10;
    at(0, 0).timer = 0;
    at(0, 1).tool = 10;
    at(0, 1).timer = 3;
    special(2, 0, 2, 2);
    special(2, 3, 5);
    // Drawn as a 0 like the red pieces, (2,3) now has tool 5 and a lock, and is missing from both
    // the active tools and the reds. The timer on (0,1) does not keep that cell out of the reds.
    at(2, 3).lock = 1;
    special(3, 3, 7);
    // The two timer lists do not overlap: a timer of 0 goes to the first, a running one to the
    // second.
    EXPECT_EQ(board->of_get_bomb_timer_zero_position(), (Points{{0, 0}}));
    EXPECT_EQ(board->of_get_positions_bombtimer(), (Points{{0, 1}}));
    EXPECT_EQ(board->of_get_finish_succ_tool_active(), (Points{{2, 0}, {3, 3}}));
    EXPECT_EQ(board->of_get_positions_red(), (Points{{0, 1}, {1, 2}, {3, 0}}));
}

TEST_F(TurnRulesTest, TutorialTouches) {
    make({"0123", "1230", "2301", "3012"});
    // Help points count only with a region, repeats count once and points off the board are
    // skipped. Three distinct points still give 2.
    board->help_points = {{1, 1}, {1, 1}};
    EXPECT_EQ(board->of_get_help_points_count(), 0);
    board->has_help_region = true;
    EXPECT_EQ(board->of_get_help_points_count(), 1);
    board->help_points = {{1, 1}, {-1, 0}, {1, 1}};
    EXPECT_EQ(board->of_get_help_points_count(), 1);
    board->help_points = {{1, 1}, {2, 2}, {3, 0}};
    EXPECT_EQ(board->of_get_help_points_count(), 2);
    // A touch needs both a listed help point and a nonzero help_screen entry: (2,2) is refused as
    // soon as its entry is zeroed.
    EXPECT_TRUE(board->of_check_help_region_can_clicked(2, 2));
    EXPECT_FALSE(board->of_check_help_region_can_clicked(0, 0));
    board->help_screen[2][2] = 0;
    EXPECT_FALSE(board->of_check_help_region_can_clicked(2, 2));
    board->has_help_region = false;
    EXPECT_TRUE(board->of_check_help_region_can_clicked(0, 0));
    // An active booster restricts touches even without a region, and only its own points are then
    // open.
    board->helping_magic_gaming = "bomb";
    EXPECT_FALSE(board->of_check_help_region_can_clicked(0, 0));
    board->helping_magic_gaming_points = {{0, 0}};
    EXPECT_TRUE(board->of_check_help_region_can_clicked(0, 0));
}

TEST_F(TurnRulesTest, WhereAFallingPieceComesFrom) {
    // No piece is in motion: one zero for each cell of the 5 x 4 boards below.
    const IntMatrix still(5, std::vector<int32_t>(4, 0));
    make({"0123", "1230", "20.1", "30.2", "01.3"});
    // The straight pass looks up through the empty cells (1,2) and (2,2) to the piece in row 3.
    // While the column can supply one, the diagonal pass offers nothing.
    EXPECT_EQ(board->of_get_from_point(0, 2, still, false, false), CellPoint(3, 2));
    EXPECT_EQ(board->of_get_from_point(0, 2, still, true, false), CellPoint());

    at(2, 2).symbol = 9;  // blocked above: only the diagonal pass finds a piece
    at(2, 2).obstacle_layers = 1;
    EXPECT_EQ(board->of_get_from_point(1, 2, still, false, false), CellPoint());
    EXPECT_EQ(board->of_get_from_point(1, 2, still, true, false), CellPoint(2, 1));
    // The left diagonal is tried first; a locked piece there cannot fall, so the right one is
    // taken.
    at(2, 1).lock = 1;
    EXPECT_EQ(board->of_get_from_point(1, 2, still, true, false), CellPoint(2, 3));
    at(1, 2).bar_right = true;  // the lower route is shut, the upper one stays open
    EXPECT_EQ(board->of_get_from_point(1, 2, still, true, false), CellPoint(2, 3));
    // The upper route goes from (2,3) sideways to (2,2), then down into (1,2). These walls close
    // both of its steps, and bar_right already shuts the lower route.
    at(2, 3).bar_left = true;
    at(1, 2).bar_top = true;
    EXPECT_EQ(board->of_get_from_point(1, 2, still, true, false), CellPoint());

    at(1, 2).from_points = {{4, 0}};  // a portal, walls notwithstanding
    at(4, 0).bar_bottom = true;
    EXPECT_EQ(board->of_get_from_point(1, 2, still, false, false), CellPoint(4, 0));

    make({"0123", "1230", "2..1", "30.2", "01.3"});
    at(3, 2).is_new = true;
    at(3, 2).symbol = -1;
    IntMatrix moving = still;
    moving[3][2] = 1;  // a piece still travelling into the generator
    EXPECT_EQ(board->of_get_from_point(0, 2, moving, false, false), CellPoint());
}

TEST_F(TurnRulesTest, SmallQueries) {
    make({"0#23", "1#30", "2301", "3012"});
    // Rows 2 and 3 of column 1 are '#', so (1,1) is the top cell of its column although the board
    // goes higher.
    EXPECT_TRUE(board->is_top_cell(1, 1));
    EXPECT_FALSE(board->is_top_cell(0, 1));
    EXPECT_TRUE(board->is_top_cell(3, 0));
    EXPECT_FALSE(board->can_move_path({{0, 0}}));
    EXPECT_TRUE(board->can_move_path({{0, 0}, {0, 1}}));
    EXPECT_FALSE(board->can_move_path({{0, 0}, {3, 1}}));
    // Unlocking a free cell must leave 0. If it went to -1, the next lock would only bring it back
    // to 0 and go unnoticed.
    board->of_unlock(0, 0);
    EXPECT_EQ(board->locks[0][0], 0);
    board->of_lock(0, 0);
    EXPECT_TRUE(board->of_have_locking_pos());
    board->of_unlock(0, 0);
    EXPECT_FALSE(board->of_have_locking_pos());

    at(0, 0).is_new = true;
    at(0, 0).new_by_step = true;
    at(0, 1).is_new = true;
    // Idle moves are counted only where new_by_step is set; is_new alone leaves the count at 0.
    board->of_add_no_new_moves_count();
    EXPECT_EQ(at(0, 0).new_idle_moves, 1);
    EXPECT_EQ(at(0, 1).new_idle_moves, 0);

    stone(at(1, 0), 90, 2);
    board->of_lotus_set_do_touch();
    EXPECT_EQ(at(1, 0).lotus_touched, 1);

    std::vector<ToolNeeding> list(2);
    list[0].doing = 8;
    list[0].id = 2;
    list[1].doing = 11;
    // Both doing and id must match. The second check, by contrast, accepts entries with doing 8
    // and 11, but not a single entry.
    EXPECT_TRUE(board->is_have_tool_need_doing(list, 8, 2));
    EXPECT_FALSE(board->is_have_tool_need_doing(list, 8, 1));
    EXPECT_TRUE(board->is_have_tool_need_doing_same(list));
    list.pop_back();
    EXPECT_FALSE(board->is_have_tool_need_doing_same(list));
}

TEST_F(TurnRulesTest, LevelStatistics) {
    make({"012#12", "120#20", "201#01"});
    int32_t areas = 0, adjacency = 0;
    // The '#' column splits the board into areas of 9 and 6 cells. Adjacency covers the largest
    // only; the 3 x 2 block would add 7 edges, or 14, making 38.
    EXPECT_EQ(board->of_cal_info_area_connected_max(areas, adjacency), 9);
    EXPECT_EQ(areas, 2);
    EXPECT_EQ(adjacency, 24);  // 12 inner edges of the 3 x 3 block, counted from both sides
    EXPECT_EQ(board->of_cal_info_cannot_exit_pos(), 0);
    // Blocked exits are counted only when target_s12 is set; before that the result is 0.
    goals.target_s12 = 1;
    at(0, 0).exit = true;
    at(2, 4).bar_bottom = true;
    // Row 0 without exits (4) and the walled cell (1).
    EXPECT_EQ(board->of_cal_info_cannot_exit_pos(), 5);
    at(1, 1).to_points = {{0, 1}};
    EXPECT_EQ(board->of_cal_info_from_to(), 1);
}
