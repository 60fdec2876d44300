/*
 * Feeds queue text through the level loader and checks the piece codes that end up on the cells,
 * then which queue serves a new piece as the move counters change. Some tests expand repeat groups
 * directly on a string; the others compose level text with rec and board_text, load it with build
 * and read the grids of the resulting board. A queue line is a row, a column and then its tokens.
 * The last test also hands the board to the shared g, whose move counters it sets before asking
 * for pieces, so the order of its calls matters.
 */
#include <memory>

#include "LevelText.h"
#include "manager/ReduzManager.h"

namespace {

const std::string map9 = rec("map", repeat_lines(9, "111111111"));

}  // namespace

class QueueTest : public LevelFileTest {
protected:
    // The takeover test stores a bare pointer to the fixture's board in g. It is cleared before
    // the base teardown so that g does not keep pointing at a board that may be gone.
    void TearDown() override {
        g->board = nullptr;
        LevelFileTest::TearDown();
    }
    std::vector<int32_t>& at_queue(SpawnGrid& set, int r, int c) { return set[r][c]; }
};

TEST_F(QueueTest, RepeatGroupsExpand) {
    struct Case {
        std::string line;
        std::string expanded;
    };
    // A repetition writes its text plus a comma, so K may follow the bracket directly. A comma
    // written after the bracket stays and leaves an empty token, as in J,J,,K. A malformed group
    // vanishes, and a count of zero or less writes nothing. In the last case the first expansion
    // gives 0,0,REPEAT,REPEAT,(1:J), whose second REPEAT then forms a group with the bracket
    // behind it.
    const Case cases[] = {
        {"2,3,REPEAT(3:J)K", "2,3,J,J,J,K"},
        {"2,3,REPEAT(3:J)", "2,3,J,J,J,"},
        {"2,3,REPEAT(2:J),K", "2,3,J,J,,K"},
        {"2,3,REPEAT(2:T6)REPEAT(1:*)X", "2,3,T6,T6,*,X"},
        {"2,3,REPEAT(3J),K", "2,3,,K"},      // no ":"
        {"2,3,REPEAT(3:J:K),K", "2,3,,K"},   // two of them
        {"2,3,REPEAT(0:J)K", "2,3,K"},
        {"2,3,REPEAT(-4:J)K", "2,3,K"},
        {"REPEA", "REPEA"},                   // too short to hold a group
        {"2,3,REPEAT(3:J", "2,3,REPEAT(3:J"},  // no closing bracket: left as written
        {"2,3,J", "2,3,J"},
        {"0,0,REPEAT(2:REPEAT)(1:J)", "0,0,REPEAT,J,"},  // the search goes on inside the expansion
    };
    for (const Case& k : cases) {
        std::string line = k.line;
        ReduzScreenLoader::of_load_data_new_replace_repeat(line);
        EXPECT_EQ(line, k.expanded) << k.line;
    }
}

TEST_F(QueueTest, HugeRepeatCountsAreCut) {
    std::string line = "0,0,REPEAT(2000000000:J)K";
    ReduzScreenLoader::of_load_data_new_replace_repeat(line);
    EXPECT_LE(line.size(), ReduzScreenLoader::max_queue_line);
    // The cut falls on the repetitions, between whole tokens: the text after the group is still
    // there at the end.
    EXPECT_EQ(line.substr(line.size() - 5), "J,J,K");
    // Forty groups of 999 times "TA," would come to 119,880 characters, so the limit has to hold
    // for the line as a whole and not just for one group.
    std::string many = "0,0";
    for (int i = 0; i < 40; ++i) many += ",REPEAT(999:TA)";
    ReduzScreenLoader::of_load_data_new_replace_repeat(many);
    EXPECT_LE(many.size(), ReduzScreenLoader::max_queue_line);
}

TEST_F(QueueTest, FixedTokensGiveFixedCodes) {
    // After the position come 21 tokens for 21 codes. Plain numbers pass through unchanged,
    // including -5, while the empty token and the unknown letters a and Z become 0 and keep their
    // place in the queue.
    build(board_text(9, 9, map9 + rec("new_cell_data", "2,3,J,K,O,P,Q,R,S,T,U,V,W,X,Y,7,8,1102,9016,,a,Z,-5")));
    EXPECT_EQ(board->new_cell_data[2][3], (std::vector<int32_t>{11, 1102, 1103, 1104, 1105, 1131, 1132, 1133, 1134, 1135,
                                                                1140, 12, 13, 7, 8, 1102, 9016, 0, 0, 0, -5}));
}

TEST_F(QueueTest, ColourTokensDrawTheirColour) {
    // Every token draws a colour, also those that do not use it.
    build(board_text(9, 9, map9 + rec("new_cell_data", "0,0,*,T1,T2,T4,T6,T11,T12,TA,TB,TC,B3,B40,B12,B,J"), 4));
    const std::vector<int32_t>& q = board->new_cell_data[0][0];
    ASSERT_EQ(q.size(), 15u);
    // Removing the base from a code leaves its colour, so 9062 with base 9060 is colour 2. The 4
    // passed to board_text keeps colours within 0 to 3.
    auto colour_of = [](int32_t code, int32_t base) { return code - base; };
    EXPECT_GE(q[0], 0);
    EXPECT_LT(q[0], 4);
    const int32_t bases[] = {9010, 9020, 9040, 9060, 9110, 9120};
    for (int i = 0; i < 6; ++i) {
        EXPECT_GE(colour_of(q[1 + i], bases[i]), 0) << i;
        EXPECT_LT(colour_of(q[1 + i], bases[i]), 4) << i;
    }
    // TA picks between two kinds, 901x and 902x. TB below picks among four, and TC has 905x as a
    // fifth.
    EXPECT_TRUE(q[7] / 10 == 901 || q[7] / 10 == 902) << q[7];
    for (int i : {8, 9}) {
        const int32_t kind = q[i] - q[i] % 10;
        EXPECT_TRUE(kind == 9010 || kind == 9020 || kind == 9040 || kind == 9060 || (i == 9 && kind == 9050)) << q[i];
        EXPECT_LT(q[i] % 10, 4);
    }
    // A B code is 8000 plus 100 times the colour plus the moves: 8312 is colour 3 with 12 moves.
    // The moves are held between 5 and 30, so B3 becomes 5 and B40 becomes 30, and a bare B gets
    // 5.
    const int32_t moves[] = {5, 30, 12, 5};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(q[10 + i] % 100, moves[i]) << i;
        EXPECT_EQ(q[10 + i] / 1000, 8) << i;
        EXPECT_LT((q[10 + i] % 1000) / 100, 4) << i;
    }
    EXPECT_EQ(q[14], 11);

    // The same seed gives the same queue; the draws run in token order.
    srand(5);
    build(board_text(9, 9, map9 + rec("new_cell_data", "0,0,*,*,*,*,*,*,*,*"), 4));
    // Taken as a copy because the next build puts another board in place.
    const std::vector<int32_t> once = board->new_cell_data[0][0];
    // The first build has moved the random sequence on, so it must be seeded again for the second
    // to draw the same colours.
    srand(5);
    build(board_text(9, 9, map9 + rec("new_cell_data", "0,0,*,*,*,*,*,*,*,*"), 4));
    EXPECT_EQ(board->new_cell_data[0][0], once);
}

TEST_F(QueueTest, LinesAndValuesThatLoadNothing) {
    build(board_text(9, 9, map9 + rec("new_cell_data", "1,1,J\n2,2\n9,0,J\n0,-1,J\n3,3,J\n3,3,K,K\nx,4,J") +
                               rec("new_cell_data_step_5", "0,0,")));
    EXPECT_EQ(board->new_cell_data[1][1], (std::vector<int32_t>{11}));
    EXPECT_TRUE(board->new_cell_data[2][2].empty());
    EXPECT_EQ(board->new_cell_data[3][3], (std::vector<int32_t>{1102, 1102}));  // the later line wins
    EXPECT_EQ(board->new_cell_data[0][4], (std::vector<int32_t>{11}));         // no digits read as 0
    EXPECT_TRUE(board->new_cell_data_step_5.empty());                           // 4 characters: no grid
    // Counting over the whole board shows that the lines for 9,0 and 0,-1 were dropped and not
    // moved to some other cell. The three filled cells are 1,1 and 3,3 and 0,4.
    int filled = 0;
    for (const auto& row : board->new_cell_data)
        for (const auto& list : row) filled += !list.empty();
    EXPECT_EQ(filled, 3);
}

TEST_F(QueueTest, ExactMoveSets) {
    // The value "1,1" has exactly 3 characters, too short to create the sets. One usable value,
    // even for number 49, creates all 50 slots.
    build(board_text(9, 9, map9 + rec("new_step_data_7", "1,1") + rec("new_step_left_data_49", "8,4,J")));
    EXPECT_TRUE(board->new_step_data.empty());  // nothing longer than 3 characters
    ASSERT_EQ(board->new_step_left_data.size(), 50u);
    EXPECT_EQ(board->new_step_left_data[49][8][4], (std::vector<int32_t>{11}));

    // Number 50 lies past the last slot, so it adds nothing and the size stays 50.
    build(board_text(9, 9, map9 + rec("new_step_data_0", "8,4,K") + rec("new_step_data_12", "8,4,J,J") +
                               rec("new_step_data_50", "8,4,J")));
    ASSERT_EQ(board->new_step_data.size(), 50u);
    EXPECT_EQ(board->new_step_data[0][8][4], (std::vector<int32_t>{1102}));
    EXPECT_EQ(board->new_step_data[12][8][4], (std::vector<int32_t>{11, 11}));
    EXPECT_TRUE(board->new_step_data[1].empty());  // no grid: nothing queued
    EXPECT_TRUE(board->new_step_left_data.empty());
}

// Only a marker naming a set by its own number (0 to 49, no leading zero,
// closed at once) fills that set.
TEST_F(QueueTest, MoveSetMarkers) {
    struct Case {
        const char* name;
        std::string screen;
        int filled;  // the set that holds 8,4; -1 for no sets
    };
    const std::string queue = "8,4,J";
    // The broken marker case puts an unfinished marker right before a good one; the search must
    // carry on past it and still find set 3.
    const Case cases[] = {
        {"plain", rec("new_step_data_9", queue), 9},
        {"leading zero", rec("new_step_data_09", queue), -1},
        {"past the last", rec("new_step_data_123", queue), -1},
        {"no number", rec("new_step_data_", queue), -1},
        {"broken marker before", "[new_step_data_" + rec("new_step_data_3", queue), 3},
        {"the last one", rec("new_step_data_49", queue), 49},
        {"opened only", "[new_step_data_5]" + queue, -1},
        {"other set's marker", rec("new_step_left_data_6", queue) + "[new_step_data_6", -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        build(board_text(9, 9, map9 + k.screen));
        if (k.filled < 0) {
            EXPECT_TRUE(board->new_step_data.empty());
            continue;
        }
        ASSERT_EQ(board->new_step_data.size(), 50u);
        for (int n = 0; n < 50; ++n) {
            const SpawnGrid& set = board->new_step_data[n];  // no grid when the level left it out
            // An unnamed set has no rows, so emptiness is tested before indexing 8,4. Comparing
            // over all 50 slots also catches a queue that landed in a second set.
            EXPECT_EQ(!set.empty() && !set[8][4].empty(), n == k.filled) << n;
        }
    }
}

TEST_F(QueueTest, QueuesTakeOverByMovesMadeAndMovesLeft) {
    // The queues for 8,4 hold different symbols, so the symbol that comes out tells which queue
    // served it.
    build(board_text(9, 9, map9 + rec("new", "8,4") +
                               rec("new_cell_data", "8,4,0,0,0") + rec("new_cell_data_step_5", "8,4,1,1") +
                               rec("new_cell_data_step_10", "8,4,2") + rec("new_cell_data_step_30", "8,4,3") +
                               rec("new_step_data_6", "8,4,4") + rec("new_step_left_data_2", "8,4,5"),
                           6));
    g->board = board.get();
    // Sets the counters, then takes one piece, which uses up a queue entry. The returned cell is
    // owned here and freed after its symbol is read; -99 stands for no cell and matches no queued
    // symbol.
    auto next = [](int64_t made, int64_t left) {
        g->moves_used = made;
        g->moves_left = left;
        std::unique_ptr<ReduzCell> cell(g->of_create_cell_new_by_data(8, 4));
        return cell ? cell->symbol : -99;
    };
    EXPECT_EQ(next(0, 30), 0);
    EXPECT_EQ(next(6, 24), 4);    // exactly six moves made
    EXPECT_EQ(next(6, 24), 1);    // that set is used up; 5 to 9 moves made
    EXPECT_EQ(next(55, 2), 5);    // past the exact-move sets: two moves left
    EXPECT_EQ(next(12, 18), 2);   // 10 to 14 moves made, and the lower queues are dropped
    // This queue began with two entries and gave out one, and the plain queue below began with
    // three and gave out one. Being empty now means the leftovers were discarded when the queue
    // for 10 moves took over.
    EXPECT_TRUE(board->new_cell_data_step_5[8][4].empty());
    EXPECT_TRUE(board->new_cell_data[8][4].empty());
    EXPECT_EQ(next(31, 30), 3);
    EXPECT_EQ(next(31, 30), -99);  // all used up
}
