/*
 * Checks which move the hint search offers, and that it offers none when the board has none. A
 * test lays out a board, may block cells or place specials, and compares the points from
 * of_get_help_points with an exact list, so the order of the search is part of what is tested. Two
 * points mean a swap and a single point means a special that can be set off where it stands. The
 * last test compares the search with a plain pair-by-pair scan on 600 seeded random boards.
 */
#include "BoardFixture.h"
#include "manager/ReduzManager.h"

namespace {

// Neighbours always differ by one modulo 3, so equal colours meet only on diagonals and no swap
// brings three together. That makes it a background on which any hint must come from what a test
// adds.
std::vector<std::string> diagonal(int rows, int cols) {
    std::vector<std::string> lines;
    for (int i = 0; i < rows; ++i) {
        const int r = rows - 1 - i;
        std::string line;
        for (int c = 0; c < cols; ++c) line += static_cast<char>('0' + (r + c) % 3);
        lines.push_back(line);
    }
    return lines;
}

using Points = std::vector<CellPoint>;

}  // namespace

class HintTest : public BoardTest {};

TEST_F(HintTest, FirstMoveInScanOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        Points hint;
    };
    // In the last row, moving the 0 at (0,1) right completes the bottom row, and moving it up
    // would complete row 1 as well. The horizontal swap has to win because the right neighbour is
    // tried first.
    const Case cases[] = {
        {"no move at all", diagonal(6, 6), {}},
        {"only a swap with the cell above", {"SSSS", "SSSS", "S0SS", "010S"}, {{0, 1}, {1, 1}}},
        {"horizontal before vertical", {"54545", "45454", "02045", "30100"}, {{0, 1}, {0, 2}}},
    };
    for (const Case& k : cases) {
        make(k.lines);
        EXPECT_EQ(clr().of_get_help_points(), k.hint) << k.name;
    }
}

TEST_F(HintTest, BoxOnlyMove) {
    // The locked corner keeps the line moves away; only the 0 from above
    // completes a 2x2 box.
    make({"SSSS", "S0SS", "012S", "00SS"});
    at(1, 0).lock = 1;
    // The swap brings the 0 from (2,1) down to (1,1), which joins (0,0), (0,1) and (1,0). The
    // locked piece cannot move but still counts towards the box.
    EXPECT_EQ(clr().of_get_help_points(), (Points{{1, 1}, {2, 1}}));
}

// The board has exactly one move, between (0,1) and (1,1). Blocking either end, or the edge
// between them, must therefore leave no hint at all.
TEST_F(HintTest, ImmobileCellsHideMoves) {
    struct Case {
        const char* name;
        void (*block)(ReduzScreen&);
    };
    const Case cases[] = {
        {"locked", [](ReduzScreen& b) { b.cells[1][1]->lock = 1; }},
        {"oiled", [](ReduzScreen& b) { b.cells[0][1]->oil = 1; }},
        {"top covered", [](ReduzScreen& b) { b.cells[1][1]->top_covering = 1; }},
        {"move-oiled", [](ReduzScreen& b) { b.cells[1][1]->moveoil = 1; }},
        {"walled apart", [](ReduzScreen& b) {
             b.cells[0][1]->bar_top = true;
             b.cells[1][1]->bar_bottom = true;
         }},
        {"gone", [](ReduzScreen& b) { b.cells[1][1]->map = 0; }},
    };
    for (const Case& k : cases) {
        make({"SSSS", "SSSS", "S0SS", "010S"});
        k.block(*board);
        EXPECT_TRUE(clr().of_get_help_points().empty()) << k.name;
    }
}

TEST_F(HintTest, SpecialsAreMoves) {
    make(diagonal(6, 6));
    special(2, 3, 1, 0);
    // The special is at (2,3), but the scan goes up from row 0 and meets the pair from the cell
    // below it first.
    EXPECT_EQ(clr().of_get_help_points(), (Points{{1, 3}, {2, 3}}));

    make(diagonal(6, 6));
    special(2, 3, 4, 0);
    ReduzCell& bomb = at(2, 3);
    // With walls on every side, recorded on the neighbours too, no swap is left. The bomb can
    // still be set off alone, so the hint is one point.
    bomb.bar_top = bomb.bar_bottom = bomb.bar_left = bomb.bar_right = true;
    at(3, 3).bar_bottom = true;
    at(1, 3).bar_top = true;
    at(2, 2).bar_right = true;
    at(2, 4).bar_left = true;
    EXPECT_EQ(clr().of_get_help_points(), (Points{{2, 3}}));

    make(diagonal(6, 6));
    special(2, 3, 7, 0);
    at(2, 3).bar_top = at(2, 3).bar_bottom = at(2, 3).bar_left = at(2, 3).bar_right = true;
    at(3, 3).bar_bottom = at(1, 3).bar_top = at(2, 2).bar_right = at(2, 4).bar_left = true;
    EXPECT_TRUE(clr().of_get_help_points().empty());  // a walled-in wheel cannot be set off
}

TEST_F(HintTest, TutorialPointsComeFirst) {
    // No move exists on this board, so any points returned must come from the tutorial fields.
    make(diagonal(6, 6));
    board->help_points = {{4, 4}, {4, 5}};
    EXPECT_TRUE(clr().of_get_help_points().empty());  // no region: ignored
    board->has_help_region = true;
    EXPECT_EQ(clr().of_get_help_points(), (Points{{4, 4}, {4, 5}}));
    board->has_help_region = false;
    board->helping_magic_gaming = "hammer";
    EXPECT_TRUE(clr().of_get_help_points().empty());
    board->helping_magic_gaming_points = {{2, 2}};
    // A single tutorial point is returned twice, while a longer list comes back unchanged.
    EXPECT_EQ(clr().of_get_help_points(), (Points{{2, 2}, {2, 2}}));
    board->helping_magic_gaming_points = {{2, 2}, {3, 3}, {1, 1}};
    EXPECT_EQ(clr().of_get_help_points(), (Points{{2, 2}, {3, 3}, {1, 1}}));
}

// The hint search runs on a grid of its own; it must find what asking
// of_get_action for every pair in scan order finds, on boards of every kind.
TEST_F(HintTest, FindsWhatThePairByPairSearchFinds) {
    // The reference scan tries the right neighbour, then the upper one, then the cell alone. At
    // the edges it asks about a column or row just past the board and relies on of_get_action
    // answering 0 there.
    auto pair_by_pair = [this]() -> Points {
        IntMatrix m = board->of_get_color_matrix();
        for (int r = 0; r < board->row_count; ++r)
            for (int c = 0; c < board->column_count; ++c) {
                if (clr().of_get_action(r, c, r, c + 1, m, true) != 0) return {{r, c}, {r, c + 1}};
                if (clr().of_get_action(r, c, r + 1, c, m, true) != 0) return {{r, c}, {r + 1, c}};
                if (at(r, c).can_move_exchange() && at(r, c).is_can_double_tool()) return {{r, c}};
            }
        return {};
    };
    int without_move = 0;
    const int tools[] = {1, 2, 4, 5, 6, 7};
    for (unsigned seed = 1; seed <= 600; ++seed) {
        // Seeding per board makes each one repeatable from the seed in the failure message. Adding
        // or reordering a rand call changes all the boards that follow from a seed.
        std::srand(seed);
        const int rows = 3 + std::rand() % 7, cols = 3 + std::rand() % 7;
        const int colours = 3 + std::rand() % 4;
        std::vector<std::string> lines(static_cast<size_t>(rows));
        for (std::string& line : lines)
            for (int c = 0; c < cols; ++c) {
                const int k = std::rand() % 20;
                // Out of 20 values, three give a special layout character and the other 17 a
                // colour.
                line += k == 0 ? '#' : k == 1 ? '.' : k == 2 ? 'S' : static_cast<char>('0' + std::rand() % colours);
            }
        make(lines, colours);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                ReduzCell& cell = at(r, c);
                // The colour test comes first, so cells without a colour use up no random number
                // here.
                if (cell.of_get_color() >= 0 && std::rand() % 30 == 0) special(r, c, tools[std::rand() % 6], cell.symbol);
                if (std::rand() % 25 == 0) cell.lock = 1;
                // Walls are set on one side only, so both searches must also agree when the
                // neighbour does not record the wall.
                if (std::rand() % 20 == 0) cell.bar_right = true;
                if (std::rand() % 20 == 0) cell.bar_top = true;
            }
        const Points expected = pair_by_pair();
        without_move += expected.empty() ? 1 : 0;
        ASSERT_EQ(clr().of_get_help_points(), expected) << "seed " << seed;
    }
    // Makes sure that at least one board had no move, so the empty answer was compared too.
    EXPECT_GT(without_move, 0);
}
