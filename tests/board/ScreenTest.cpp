/*
 * Checks the board object itself: how level text is read and limited, how colours and cells are
 * picked at random, and how the counts behind level goals are taken. Some tests build a
 * ReduzScreen straight from tagged text, others let make lay out rows and then change single cells
 * before calling a board method. Colour draws use rand(), so tests that compare exact draws call
 * srand first, while others collect many draws or compare sets. One long test passes positions
 * outside the board to the board and its clearing object, then checks that no mark was left.
 */
#include <algorithm>
#include <set>

#include "BoardFixture.h"
#include "engine/Log.h"
#include "manager/ReduzManager.h"

class ScreenTest : public BoardTest {};

namespace {
// A value stands between two copies of its tag, as in [row_count]5[row_count], so a test can add a
// setting by appending another tagged value.
std::string header(int rows, int cols, int colours) {
    return "[row_count]" + std::to_string(rows) + "[row_count][column_count]" + std::to_string(cols) +
           "[column_count][color_count]" + std::to_string(colours) + "[color_count]";
}
// Drops order and duplicates, so a result in random order can be compared with a fixed set, and a
// size smaller than the list's shows that a cell came up twice.
std::set<std::pair<int, int>> as_set(const std::vector<CellPoint>& pts) {
    std::set<std::pair<int, int>> s;
    for (const CellPoint& p : pts) s.insert({p.row, p.col});
    return s;
}
}  // namespace

TEST_F(ScreenTest, HeaderLimits) {
    // Two rows and zero columns are raised to the smallest board, 4 by 3, and without a colour tag
    // the board takes 3 colours. The map text has only three rows of one cell, but cells and
    // clears follow the raised sizes, and top_row is 4 - 1 = 3.
    ReduzScreen small("[row_count]2[row_count][column_count]0[column_count][screen][map]1\n0\n0\n0[map][screen]");
    EXPECT_EQ(small.row_count, 4);
    EXPECT_EQ(small.column_count, 3);
    EXPECT_EQ(small.color_count, 3);
    EXPECT_EQ(small.top_row, 3);
    EXPECT_EQ(small.charge_screen_tool_need, 100);
    EXPECT_EQ(small.cells.size(), 4u);
    EXPECT_EQ(small.clears[3].size(), 3u);
    // Nine colours are cut to 6, and a charge need of 0 gives the same 100 as leaving the tag out.
    ReduzScreen many(header(5, 5, 9) + "[charge_screen_tool_need]0[charge_screen_tool_need]");
    EXPECT_EQ(many.color_count, 6);
    EXPECT_EQ(many.charge_screen_tool_need, 100);
    EXPECT_EQ(many.clear->rows, 5);
    EXPECT_EQ(many.clear->board, &many);
}

TEST_F(ScreenTest, OversizedBoardIsRefused) {
    ReduzScreen largest(header(21, 21, 5));
    EXPECT_EQ(largest.row_count, 21);
    EXPECT_EQ(largest.column_count, 21);
    // One size over the limit is enough to drop both: 22 rows by 9 columns becomes 4 by 3, not 21
    // by 9 or 4 by 9.
    for (const std::string& text : {header(22, 9, 5), header(9, 40, 5), header(2000000000, 9, 5)}) {
        // Clearing the log inside the loop makes each text produce its own warning; one left over
        // from the text before would satisfy the check.
        plat::clearLoggedWarnings();
        ReduzScreen refused(text);
        EXPECT_EQ(refused.row_count, 4);
        EXPECT_EQ(refused.column_count, 3);
        EXPECT_EQ(refused.cells.size(), 4u);
        EXPECT_FALSE(plat::loggedWarnings().empty());
    }
}

TEST_F(ScreenTest, JellyBearSkin) {
    struct Case {
        std::string value;
        int level;
        std::string skin;
    };
    // A named skin is lower-cased and loses its spaces, so " rab bit " ends as "rabbit".
    const Case cases[] = {{"Rabbit", 12, "rabbit"}, {"", 21, "panda"}, {"", 36, "gingerbread"},
                          {"gingerbread", 1, "gingerbread"}, {" rab bit ", 1, "rabbit"}};
    for (const Case& k : cases) {
        // The level has to be set before the constructor runs, because the skin is settled while
        // the board is being built.
        g->level_number = k.level;
        ReduzScreen b(header(5, 5, 4) + "[jelly_bear_png_type]" + k.value + "[jelly_bear_png_type]");
        EXPECT_EQ(b.jelly_bear_png_type, k.skin) << k.value << " " << k.level;
    }
}

TEST_F(ScreenTest, PointsOffTheBoardAreHarmless) {
    make({"0123", "1230", "2301", "3012"});
    const CellPoint good(1, 1);
    // Rows and columns run from 0 to 3, so {4, 0} and {0, 4} are the first positions past the
    // edges. The pairs with one valid coordinate catch a check that looks at rows or columns
    // alone.
    const CellPoint bad[] = {{-1, -1}, {-1, 2}, {2, -1}, {4, 0}, {0, 4}, {100, 100}};
    const IntMatrix moving = IntMatrix(4, std::vector<int32_t>(4, 0));
    ReduzScreenClear& c = clr();
    for (const CellPoint& p : bad) {
        const int r = p.row, k = p.col;
        board->of_get_rand_symbol(r, k);
        EXPECT_FALSE(board->is_bear_can_clear(r, k));
        EXPECT_EQ(board->of_get_from_point(r, k, moving, true, false), CellPoint());
        EXPECT_FALSE(board->is_top_cell(r, k));
        EXPECT_EQ(board->of_get_bug_up_to(r, k), CellPoint());
        EXPECT_FALSE(board->of_check_help_region_can_clicked(r, k));
        EXPECT_FALSE(board->of_get_footcolth_by_region({p}));
        EXPECT_FALSE(board->is_footcolth(r, k));
        board->of_lock(r, k);
        board->of_unlock(r, k);
        EXPECT_FALSE(board->can_move_path({good, p}));
        EXPECT_FALSE(board->of_is_target_area(r, k, &at(1, 1), 14, false));
        EXPECT_FALSE(board->of_is_target_area_for_12_13(r, k, 12, &at(1, 1)));
        EXPECT_FALSE(board->is_at_fish_aims(r, k));
        board->of_get_fish_positions(p, p, 2, 14);

        IntMatrix m = board->of_get_color_matrix();
        EXPECT_FALSE(c.of_match(m, r, k));
        EXPECT_TRUE(c.of_match_box4(m, r, k).empty());
        EXPECT_TRUE(c.of_match_box4_left_down(m, r, k, 0).empty());
        EXPECT_FALSE(c.of_match_combine_same_line(m, r, k, 1));
        EXPECT_FALSE(c.of_match_combine_bomb(m, r, k));
        EXPECT_FALSE(c.of_match_combine_fish(m, r, k));
        // Starts as the default point and has to stay that way: a candidate outside the board must
        // not become the place of a special.
        CellPoint pos;
        c.of_set_combine_position(pos, p);
        EXPECT_EQ(pos, CellPoint());
        c.of_match_combine_set_source_pos({p}, good);
        EXPECT_FALSE(c.of_footcolth_by_match(m, m, r, k));
        EXPECT_TRUE(c.of_exists_bar(r, k, 1, 1));
        EXPECT_EQ(c.of_get_action(r, k, r, k), 0);
        EXPECT_EQ(c.of_get_action(r, k, 1, 1), 0);
        EXPECT_EQ(c.of_get_action(1, 1, r, k, m, true), 0);
        for (int action = 0; action <= 19; ++action) EXPECT_EQ(c.do_clear(p, good, action), 0);
        // The valid cell comes first here and second in the pair calls that follow. In either
        // order the combination is refused as a whole, without clearing around the valid cell.
        EXPECT_FALSE(c.do_clear_line_line(good, p));
        EXPECT_FALSE(c.do_clear_bomb_bomb(p, good));
        EXPECT_FALSE(c.do_clear_bomb_line(p, good));
        EXPECT_FALSE(c.do_clear_same(p, good));
        EXPECT_FALSE(c.do_clear_same_line(p, good));
        EXPECT_FALSE(c.do_clear_same_bomb(p, good));
        EXPECT_FALSE(c.do_clear_same_bomb2(p, good));
        EXPECT_FALSE(c.do_clear_same_same(p, good));
        EXPECT_FALSE(c.do_clear_fish_same(p, good));
        EXPECT_FALSE(c.do_clear_fish_line(p, good));
        EXPECT_FALSE(c.do_clear_fish_bomb(p, good));
        EXPECT_FALSE(c.do_clear_fish_fish(p, good));
        EXPECT_FALSE(c.do_clear_wheel_wheel(p, good));
        EXPECT_FALSE(c.do_clear_wheel_pub(p, good, 13));
        c.of_footcloth_by_exchange_tool(1, p, good);
        const ReduzCellClear source;
        c.do_exp_around_top_covering(r, k, source);
        c.do_exp_around_stone(r, k, source);
        c.do_exp_around_move_stone(r, k, source);
        c.do_exp_around_moveoil(r, k, source);
        c.do_exp_around_chocolate(r, k, source);
        c.do_exp_around_oil(r, k, source);
        c.do_exp_around_cake(r, k, source);
        c.do_clear_cell_by_magic(r, k, true, true);
        EXPECT_FALSE(c.do_tool_line_row(p, true));
        EXPECT_FALSE(c.do_tool_line_col(p, true));
        c.do_tool_bomb_area(p, 4);
        c.do_tool_bomb_little(p);
        c.do_tool_bomb(p, true);
        c.do_tool_fish_by_effect_end(r, k, 15, 1, true);
        for (int doing = 1; doing <= 24; ++doing) {
            if (doing >= 10 && doing <= 13) continue;
            if (doing == 18) continue;
            ToolNeeding t(doing);
            t.point = p;
            c.do_need_tool_clearing(t);
        }
    }
    // Many calls above return nothing, so the end state is checked for traces: no record holds a
    // reason and no cell stays locked. Cell (0, 0) is where {-1, -1} would land if it were forced
    // onto the board, so a source written there would show up.
    EXPECT_EQ(board->of_count_clearing(), 0);
    EXPECT_FALSE(board->of_have_locking_pos());
    EXPECT_EQ(board->combine_sources[0][0], CellPoint());
}

// ---------------------------------------------------------------------------
// Piece generation

TEST_F(ScreenTest, RandomColourAvoidsReadyMadeMatches) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int row, col, colours;
        std::set<int> allowed;
    };
    // A colour is ruled out if it would complete a line of three or a 2x2 box. In the first case
    // cell (1, 2) has 0 0 to its left and 3 3 above, so 1 and 2 remain of four colours. In the
    // third, the 1s to the left, below and diagonally between them rule out 1, while the single 3
    // on the right rules out nothing.
    const Case cases[] = {
        {"two left and two above", {"..3..", "..3..", "00.45", "12345"}, 1, 2, 4, {1, 2}},
        {"between two of a colour", {".....", ".....", ".2.2.", "01010"}, 1, 2, 4, {0, 1, 3}},
        {"a 2x2 block with the row below", {".....", ".....", ".1.3.", ".11.."}, 1, 2, 4, {0, 2, 3}},
        {"a 2x2 block with the row above", {".....", ".22..", ".2.0.", "....."}, 1, 2, 3, {0, 1}},
        {"inside, two from every edge", {"..3..", ".33..", ".3.00", "..2..", "..2.."}, 2, 2, 5, {1, 4}},
        {"in the top right corner", {"..11.", "....2", "....2", "....."}, 3, 4, 4, {0, 3}},
        {"in the bottom left corner", {".....", "1....", "1....", ".22.."}, 0, 0, 3, {0}},
    };
    for (const Case& k : cases) {
        make(k.lines, k.colours);
        std::set<int> seen;
        // Enough draws to see each allowed colour: with three equally likely ones, the chance of
        // missing any of them in 60 draws is below one in ten billion.
        for (int i = 0; i < 60; ++i) seen.insert(board->of_get_rand_symbol(k.row, k.col));
        EXPECT_EQ(seen, k.allowed) << k.name;
    }
}

TEST_F(ScreenTest, FreshFillHasNoReadyMadeMatch) {
    // Square, narrow and holed boards: every cell's neighbours reach the edges.
    const std::vector<std::vector<std::string>> shapes = {
        std::vector<std::string>(9, "........."),
        std::vector<std::string>(4, "..."),
        std::vector<std::string>(21, "..."),
        std::vector<std::string>(4, std::string(21, '.')),
        {"#...#", ".....", "..#..", ".....", "#...#"},
    };
    for (const std::vector<std::string>& shape : shapes) {
        // Five shapes, three colour counts and 20 seeds make 300 boards. The failure message gives
        // size, colours and seed, so a failing board can be built again.
        for (int colours : {3, 4, 6}) {
            for (unsigned seed = 1; seed <= 20; ++seed) {
                srand(seed);
                make(shape, colours);
                const int rows = board->row_count, cols = board->column_count;
                // Gathers the range check over the whole board, which gives one failure for a bad
                // board instead of one for each cell.
                bool in_range = true;
                for (int r = 0; r < rows; ++r)
                    for (int c = 0; c < cols; ++c) {
                        if (!at(r, c).is_present()) continue;
                        // The colour is stored before the next cell is drawn, because the draw
                        // reads its neighbours from the board. If the colours were stored later,
                        // cells would not see each other and matches could slip in.
                        at(r, c).symbol = board->of_get_rand_symbol(r, c);
                        in_range = in_range && at(r, c).symbol >= 0 && at(r, c).symbol < colours;
                    }
                EXPECT_TRUE(in_range);
                EXPECT_FALSE(clr().of_have_matched())
                    << rows << " x " << cols << ", " << colours << " colours, seed " << seed;
            }
        }
    }
}

TEST_F(ScreenTest, FillDrawsAsCellByCellDrawing) {
    // Colours already set, holes and the edges all around: every draw sees
    // the ones before it, and the draws are the same in number.
    const std::vector<std::vector<std::string>> shapes = {
        std::vector<std::string>(9, "........."),
        {"..1..", "#.1.2", "00..2", ".3#3.", "....."},
        std::vector<std::string>(21, "..."),
        std::vector<std::string>(4, std::string(21, '.')),
    };
    for (const std::vector<std::string>& shape : shapes) {
        for (int colours : {3, 5}) {
            for (bool all : {true, false}) {
                make(shape, colours);
                const int rows = board->row_count, cols = board->column_count;
                std::vector<uint8_t> draw(static_cast<size_t>(rows * cols));
                // The partial mask leaves out indexes 1, 4, 7 and so on, so drawn cells lie next
                // to cells that keep what they had.
                for (size_t i = 0; i < draw.size(); ++i) draw[i] = all || i % 3 != 1;
                srand(7);
                // This reference loop skips neither holes nor cells that already have a colour,
                // and all symbols are compared afterwards, so the fill has to treat those cells in
                // the same way.
                for (int r = 0; r < rows; ++r)
                    for (int c = 0; c < cols; ++c)
                        if (draw[static_cast<size_t>(r * cols + c)]) at(r, c).symbol = board->of_get_rand_symbol(r, c);
                std::vector<int> one_by_one;
                for (int r = 0; r < rows; ++r)
                    for (int c = 0; c < cols; ++c) one_by_one.push_back(at(r, c).symbol);
                // The next random number shows how far the sequence has moved. If the fill made
                // one draw more or less, its own next number would come from another place in the
                // sequence, even with equal colours on the board.
                const int next = rand();

                make(shape, colours);
                // Seeding comes after make, so nothing that happens while the board is built can
                // shift the sequence being compared.
                srand(7);
                // A null mask stands for drawing every cell.
                board->of_fill_rand_symbols(all ? nullptr : draw.data());
                std::vector<int> filled;
                for (int r = 0; r < rows; ++r)
                    for (int c = 0; c < cols; ++c) filled.push_back(at(r, c).symbol);
                EXPECT_EQ(filled, one_by_one) << rows << " x " << cols << ", " << colours << " colours, all " << all;
                EXPECT_EQ(rand(), next);
            }
        }
    }
}

TEST_F(ScreenTest, RandomColourFallsBackToTheFirstDrawWhenAllAreExcluded) {
    // Cell (1, 2) has 0 0 on the left, 2 2 on the right and 1 1 above, so none of the three
    // colours is free of a match.
    make({"..1..", "..1..", "00.22", "....."}, 3);
    for (unsigned seed = 1; seed < 20; ++seed) {
        srand(seed);
        // Repeats the first draw by hand, rand() modulo the three colours, then restores the seed
        // so that the board starts from the same number.
        const int first = rand() % 3;
        srand(seed);
        EXPECT_EQ(board->of_get_rand_symbol(1, 2), first);
    }
}

TEST_F(ScreenTest, ColourBombColourIsTheMostCommonNotYetTargeted) {
    make({"SSS", "SSS", "SSS", "SSS"});
    EXPECT_EQ(board->of_get_same_color_random_new(), 0);
    // Colour 1 appears six times, 2 and 3 four times each, 0 and 4 once. With 1 and 2 already
    // targeted by waiting requests, 3 is the most common one left.
    make({"2233", "2233", "1104", "1111"}, 5);
    EXPECT_EQ(board->of_get_same_color_random(3, 3), 1);
    for (int colour : {1, 2}) {
        // Request kinds 10 and 18 both reserve their colour. If either were overlooked, 1 or 2
        // could be picked again.
        ToolNeeding t(colour == 1 ? 10 : 18);
        t.same_color = colour;
        board->tool_needings.push_back(t);
    }
    ToolNeeding fish(14);
    fish.same_color = 3;  // not a colour-bomb kind
    board->tool_needings.push_back(fish);
    EXPECT_EQ(board->of_get_same_color_random_new(), 3);
}

TEST_F(ScreenTest, RandomCellsAreDistinctAndEligible) {
    make({"SS1S", "SSSS", "S3SS", "2SSS"});
    // Asking for more cells than are eligible returns just those there are: five are wanted, but
    // only the three coloured pieces qualify and the stones do not.
    EXPECT_EQ(as_set(board->of_get_finish_succ_tool_create(5)),
              (std::set<std::pair<int, int>>{{0, 0}, {1, 1}, {3, 2}}));
    EXPECT_TRUE(board->of_get_start_game_tool_create(0).empty());
    EXPECT_EQ(board->of_get_start_game_tool_create(2).size(), 2u);

    make({"0123", "1230", "2301", "3012"});
    at(0, 0).tool = 10;  // bomb timers are not reshuffled
    at(0, 1).moveoil = 1;
    at(0, 2).lock = 1;
    const auto moved = board->of_get_adjust_arrays_random();
    // Sixteen cells less the bomb timer, the move-oil and the lock leave 13. The set has the same
    // size, so no cell is listed twice.
    EXPECT_EQ(moved.size(), 13u);
    EXPECT_EQ(as_set(moved).size(), 13u);
    EXPECT_EQ(as_set(moved).count({0, 0}), 0u);

    IntMatrix used;
    board->of_lock(3, 3);
    std::set<std::pair<int, int>> all;
    // The calls share one used matrix, which starts empty and records what was handed out. Four
    // calls for 4 cells ask for 16 in all, but only 14 are eligible, so the cells run out without
    // one being repeated.
    for (int i = 0; i < 4; ++i)
        for (const CellPoint& p : board->of_get_pos_create_symbol_or_tool(4, -1, used))
            EXPECT_TRUE(all.insert({p.row, p.col}).second);
    EXPECT_EQ(all.size(), 14u);  // 16 less the busy cell and the locked one
    EXPECT_EQ(used[0][0], 1);
    EXPECT_EQ(used[3][3], 0);

    IntMatrix fresh;
    // The second argument is a colour to avoid; the -1 passed above avoided none. A new matrix
    // makes the cells handed out before available again.
    for (const CellPoint& p : board->of_get_pos_create_symbol_or_tool(16, 2, fresh))
        EXPECT_NE(at(p.row, p.col).symbol, 2);
}

TEST_F(ScreenTest, TutorialRegionKeepsBonusSpecialsOut) {
    make({"012", "120", "201", "012"});
    board->has_help_region = true;
    for (auto& row : board->help_screen) std::fill(row.begin(), row.end(), 0);
    // One of the twelve cells is in the tutorial region, so a request for 20 yields 11. Naming a
    // tutorial booster lifts the limit for the start-of-game specials and brings the count back to
    // 12.
    board->help_screen[0][0] = 1;
    for (const CellPoint& p : board->of_get_finish_succ_tool_create(20)) EXPECT_NE(p, CellPoint(0, 0));
    EXPECT_EQ(board->of_get_start_game_tool_create(20).size(), 11u);
    board->helping_magic_gaming = "hammer";
    EXPECT_EQ(board->of_get_start_game_tool_create(20).size(), 12u);
}

// ---------------------------------------------------------------------------
// Counts for goals

TEST_F(ScreenTest, PlainCounts) {
    make({"5#5", "5S.", "05.", "0.5"});
    // The two jelly counts differ on purpose: of_cal_jelly counts cells and gives 2, while
    // of_cal_jelly_for_track adds up layers, 3 + 1 = 4.
    at(1, 1).jelly = 3;
    at(2, 2).jelly = 1;
    at(1, 1).tool = 4;  // a symbol-5 special is not counted
    EXPECT_EQ(board->of_cal_s5(), 4);
    EXPECT_EQ(board->of_cal_map_region(), 11);
    EXPECT_EQ(board->of_cal_jelly(), 2);
    EXPECT_EQ(board->of_cal_jelly_for_track(), 4);
    EXPECT_EQ(board->of_cal_target_footcloth(), 0);
    // One carpet cell is enough to make every present cell part of the goal, 12 positions less the
    // hole. The real count stays at the one cell that has carpet.
    at(0, 1).footcloth = 1;
    EXPECT_EQ(board->of_cal_target_footcloth(), 11);
    EXPECT_EQ(board->of_cal_footcolth_real(), 1);
    rec(3, 1).reasons = {1};  // absent position counts too
    // Two reasons on one record still count as one clearing cell, so together with (3, 1) the
    // total is 2.
    rec(0, 0).reasons = {3, 3};
    EXPECT_EQ(board->of_count_clearing(), 2);
}

TEST_F(ScreenTest, AutoGoalCountsOnlyWithTheirMarker) {
    make({"0123", "1230", "2301", "3012"});
    at(0, 0).symbol = 9;
    at(0, 0).obstacle_kind = 10;
    at(0, 0).obstacle_layers = 2;
    at(0, 1).symbol = 9;
    at(0, 1).obstacle_kind = 11;
    at(0, 1).obstacle_layers = 2;
    at(1, 1).lock = 2;
    at(2, 2).covered = 1;
    // The lock sits on the piece beneath the cover, and the top piece has none, so the count
    // reaches 2 only by looking underneath. It counts cells, since the layers would add up to 3.
    board->cells_under[2][2]->lock = 1;  // seen through the cover
    at(2, 2).lock = 0;
    at(3, 3).symbol = 9;
    at(3, 3).obstacle_kind = 50;
    at(3, 3).obstacle_layers = 7;
    int64_t count = 42;
    // Without the marker the result is 0 and count keeps its old value, so a goal written as a
    // plain number survives. With the marker, count is overwritten, even by 0 as in the oil case
    // below.
    EXPECT_EQ(board->of_cal_target_lock("no marker", count), 0);
    EXPECT_EQ(count, 42);
    EXPECT_EQ(board->of_cal_target_lock("[target_lock_auto]", count), 2);
    EXPECT_EQ(count, 2);
    // The marker is found anywhere in the text. This goal gives 1 although the cells of kinds 10
    // and 11 hold two layers each, while the firefly goal gives all 7 layers of its single cell.
    EXPECT_EQ(board->of_cal_target_stone_10("x[target_stone_10_auto]y", count), 1);
    EXPECT_EQ(board->of_cal_target_firefly("[target_firefly_auto]", count), 7);
    EXPECT_EQ(board->of_cal_target_oil("[target_oil_auto]", count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(board->of_count_symbol(9), 3);
}

TEST_F(ScreenTest, StoneGoalsSplitByColour) {
    make({"SSS", "SSS", "012", "012"});
    at(3, 0).obstacle_color = 2;
    at(3, 1).obstacle_color = 2;
    at(3, 2).obstacle_color = 6;  // counts nowhere
    // Start values that differ from the results show which fields are written: they survive a text
    // without the marker, and with it even a colour that has no stones is reset to 0.
    goals.target_stone_0 = 9;
    goals.target_stone_0_color4 = 9;
    int64_t count = 5;
    EXPECT_EQ(board->of_cal_target_stone_0("plain", count), 0);
    EXPECT_EQ(goals.target_stone_0, 9);
    EXPECT_EQ(board->of_cal_target_stone_0("[target_stone_0_auto]", count), 0);
    EXPECT_EQ(count, 5);
    // Of six stones, two have colour 2 and one has colour 6, which leaves three for the uncoloured
    // goal. The results go straight into the goals, so the return value is 0 and count is left
    // alone.
    EXPECT_EQ(goals.target_stone_0, 3);
    EXPECT_EQ(goals.target_stone_0_color2, 2);
    EXPECT_EQ(goals.target_stone_0_color4, 0);
}

TEST_F(ScreenTest, JellyBearIsFreeWhenItsCellsHaveNoJelly) {
    make({"0123", "1230", "2301", "3012"});
    // The bear covers two rows up and two columns to the right of its own cell, (1, 1) to (2, 2),
    // so jelly on the far corner is enough to hold it.
    ReduzCell& bear = at(1, 1);
    bear.jelly_bear = 1;
    bear.jelly_bear_rows = 2;
    bear.jelly_bear_cols = 2;
    at(2, 2).jelly = 1;
    EXPECT_FALSE(board->is_bear_can_clear(1, 1));
    at(2, 2).map = 0;  // an absent position does not hold it back
    EXPECT_TRUE(board->is_bear_can_clear(1, 1));
    // Four columns from column 1 would need column 4, but the last is 3. A bear that does not fit
    // on the board is never free.
    bear.jelly_bear_cols = 4;  // reaches past the last column
    EXPECT_FALSE(board->is_bear_can_clear(1, 1));
    // With no rows the bear covers no cell, so nothing can hold it, not even the width that was
    // too large a moment ago. It still counts as one bear until of_clear_bear removes it.
    bear.jelly_bear_rows = 0;
    EXPECT_TRUE(board->is_bear_can_clear(1, 1));
    EXPECT_FALSE(board->is_bear_can_clear(0, 0));
    EXPECT_EQ(board->of_cal_bear(), 1);
    board->of_clear_bear();
    EXPECT_EQ(board->of_cal_bear(), 0);
}
