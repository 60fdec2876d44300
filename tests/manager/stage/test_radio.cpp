/*
 * Checks how ReduzRadio reads a level's text section into ratios and colour tables, and which
 * cells it then creates at random. Tests join key records into a section, construct the object
 * with the number of colours, and call one of three creators: for generator pieces, for tool 11
 * eggs or for tool 12 eggs. A ratio of 1 always fires, so setting several to 1 shows which kind
 * overrides which. Draws come from the shared rand() sequence, so tests that draw cells seed it
 * first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/ReduzCell.h"
#include "common/PF.h"
#include "manager/ReduzRadio.h"

namespace {

using Cell = std::unique_ptr<ReduzCell>;

// One key record; joining several gives a section.
std::string rec(const std::string& key, const std::string& value) { return PF::create_key(key, value); }

// A section where each named ratio is 1 (always fires).
std::string always(const std::vector<std::string>& keys) {
    std::string s;
    for (const std::string& k : keys) s += rec(k, "1");
    return s;
}

// Spaces and line breaks around a value are dropped before it is read, so " 4 \r\n" gives 4, and
// text without leading digits gives 0. The radio_color fields differ from the rest: absent or
// blank they read -1, which keeps them distinct from colour 0.
TEST(RadioRead, KeysFillFieldsAndMissingOnesTakeTheirReadDefaults) {
    const std::string section = rec("radio_tool_6", " 4 \r\n") + rec("radio_bomb_timer_15", "-2") +
                                rec("radio_fruit_13", "big9") + rec("radio_color_3", "\r\n 5\r\n") +
                                rec("radio_color_0", "  \r\n") + rec("radio_coin_2", "7");
    ReduzRadio r(section, 6);
    EXPECT_EQ(r.radio_tool_6, 4);
    EXPECT_EQ(r.radio_bomb_timer_15, -2);
    EXPECT_EQ(r.radio_fruit_13, 0);  // no leading digits
    EXPECT_EQ(r.radio_coin_2, 7);
    EXPECT_EQ(r.radio_color_3, 5);
    EXPECT_EQ(r.radio_color_0, -1);  // blank after formatting
    EXPECT_EQ(r.radio_color_7, -1);
    // Missing key reads 0, not the constructor's 20.
    EXPECT_EQ(r.bomb_timer_base_number, 0);
    EXPECT_EQ(ReduzRadio(rec("bomb_timer_base_number", "12"), 6).bomb_timer_base_number, 12);
    // A ratio beyond 32 bits is clamped instead of wrapping to a small number.
    EXPECT_EQ(ReduzRadio(rec("radio_tool_1", "99999999999"), 6).radio_tool_1, INT32_MAX);
}

// Each number is the count of entries its colour gets, so "3:1:2" becomes 0,0,0,1,2,2. Inner
// spaces and line breaks do not disturb the split. "1:1" has just two parts and leaves the table
// empty, which the colour choice treats as no table.
TEST(RadioRead, WeightTablesAreParsedWithTheBoardColourCount) {
    const std::string section = rec("color_weight", "3:1:2") + rec("color_weight_tail_5", "\r\n0 : 2 : 1\r\n") +
                                rec("color_weight_tail_10", "1:1");
    ReduzRadio r(section, 3);
    EXPECT_EQ(r.color_weight, (std::vector<int32_t>{0, 0, 0, 1, 2, 2}));
    EXPECT_EQ(r.color_weight_tail_5, (std::vector<int32_t>{1, 1, 2}));
    EXPECT_TRUE(r.color_weight_tail_10.empty());
}

// A weight text and the table expected from it. Colour c stands in the table as many times as its
// weight, so an even pick from the table gives the weighted chance: in "3:1:2" colour 0 has 3 of 6
// entries.
struct WeightCase {
    const char* text;
    int colours;
    std::vector<int32_t> table;
};

// Texts with fewer than three parts give an empty table. Zero, negative and unreadable weights add
// no entries for their colour, but the later colours keep their own index: "-2:1:1" gives 1,2.
// Weights beyond the number of colours, or beyond six, are ignored.
TEST(RadioWeights, WeightTextsGiveTables) {
    // Four weights on a board of six colours: ten entries each for colours 0 to 3, and none for 4
    // and 5.
    const std::vector<int32_t> ten_each = [] {
        std::vector<int32_t> t;
        for (int c = 0; c < 4; ++c) t.insert(t.end(), 10, c);
        return t;
    }();
    const std::vector<WeightCase> cases = {
        {"3:1:2", 3, {0, 0, 0, 1, 2, 2}},
        {"2:0:1", 3, {0, 0, 2}},
        {"0:5:0", 3, {1, 1, 1, 1, 1}},
        {"1:0:0", 3, {0}},
        {"1:1:1", 3, {0, 1, 2}},
        {"1:1", 6, {}},         // short and two parts
        {"10:10", 6, {}},       // two parts
        {"1:1:", 6, {}},        // four characters
        {"10:10:10:10", 6, ten_each},
        {"1:1:1:1:1:1:1:1", 6, {0, 1, 2, 3, 4, 5}},
        {"1:1:1:1:1:1:1:1", 8, {0, 1, 2, 3, 4, 5}},  // never beyond six colours
        {"2:2:2", 2, {0, 0, 1, 1}},                  // only the first two weights
        {"3:1:2", 0, {}},
        {"-2:1:1", 3, {1, 2}},
        {"x:1:1", 3, {1, 2}},
        {"", 3, {}},
    };
    for (const WeightCase& c : cases) {
        // Starts with stale entries so that a parse which appends, or which returns early on a bad
        // text without clearing, shows up.
        std::vector<int32_t> table = {9, 9};
        ReduzRadio::of_parse_weight_data(table, c.text, c.colours);
        EXPECT_EQ(table, c.table) << c.text << " with " << c.colours;
    }
}

// Each weight is capped by itself, so the table holds kMaxWeight entries of colour 0 plus one each
// of colours 1 and 2. Uncapped, two billion 32-bit entries would take about 8 GB.
TEST(RadioWeights, AHugeWeightIsCappedInsteadOfExhaustingMemory) {
    std::vector<int32_t> table;
    ReduzRadio::of_parse_weight_data(table, "2000000000:1:1", 3);
    ASSERT_EQ(table.size(), static_cast<size_t>(ReduzRadio::kMaxWeight) + 2);
    EXPECT_EQ(table.front(), 0);
    EXPECT_EQ(table.back(), 2);
}

// Each table in the full section holds a single colour, so the colour tells which table was used:
// 0 for main, 1 for tail 10, 2 for tail 5. Moves left of 1 to 5 use tail 5, 6 to 10 use tail 10,
// and more use main. An empty table falls through to the next wider one and never back to a
// narrower one, so tail 5 alone does nothing at 20 moves. With no moves left or no table both
// outputs stay untouched.
TEST(RadioColours, TableChosenByMovesLeftWithFallbacks) {
    struct Case {
        const char* what;
        std::string section;
        int64_t moves_left;
        int32_t colour;  // -7: unchanged
    };
    const std::string all = rec("color_weight", "1:0:0") + rec("color_weight_tail_10", "0:1:0") +
                            rec("color_weight_tail_5", "0:0:1");
    const std::vector<Case> cases = {
        {"tail 5 at 1", all, 1, 2},
        {"tail 5 at 5", all, 5, 2},
        {"tail 10 at 6", all, 6, 1},
        {"tail 10 at 10", all, 10, 1},
        {"main at 11", all, 11, 0},
        {"nothing at 0", all, 0, -7},
        {"nothing below 0", all, -3, -7},
        {"tail 5 empty falls to tail 10", rec("color_weight_tail_10", "1:0:0"), 4, 0},
        {"both tails empty fall to main", rec("color_weight", "0:0:1"), 3, 2},
        {"tail 10 empty falls to main", rec("color_weight", "0:1:0") + rec("color_weight_tail_5", "0:0:1"), 8, 1},
        {"main alone above 10", rec("color_weight_tail_5", "0:0:1"), 20, -7},
        {"no table at all", "", 20, -7},
    };
    srand(11);
    for (const Case& c : cases) {
        ReduzRadio r(c.section, 3);
        // The second colour is random, so one draw would not show that it always differs from the
        // first. Both outputs restart at -7, which is no valid colour, to make an unchanged value
        // visible.
        for (int i = 0; i < 20; ++i) {
            int32_t colour = -7;
            int32_t second = -7;
            r.of_set_color_by_radio(3, c.moves_left, colour, second);
            ASSERT_EQ(colour, c.colour) << c.what;
            if (c.colour == -7) {
                ASSERT_EQ(second, -7) << c.what;
            } else {
                ASSERT_NE(second, colour) << c.what;
                ASSERT_TRUE(second >= 0 && second < 3) << c.what;
            }
        }
    }
}

// The weights fix the first colour at 1, and the second ignores them: colours 0, 2 and 3 have
// weight 0 and must still turn up. With an even choice of three, 200 draws leave practically no
// chance of one being absent.
TEST(RadioColours, SecondColourCoversEveryOtherColour) {
    ReduzRadio r(rec("color_weight", "0:5:0:0"), 4);
    std::set<int32_t> seconds;
    srand(3);
    for (int i = 0; i < 200; ++i) {
        int32_t colour = 0;
        int32_t second = 0;
        r.of_set_color_by_radio(4, 30, colour, second);
        EXPECT_EQ(colour, 1);
        seconds.insert(second);
    }
    EXPECT_EQ(seconds, (std::set<int32_t>{0, 2, 3}));
}

TEST(RadioColours, GeneratorPiecesFollowTheWeightsAndTwoColoursIgnoreThem) {
    ReduzRadio three(rec("color_weight", "0:5:0"), 3);
    srand(5);
    for (int i = 0; i < 100; ++i) {
        Cell c(three.of_create_cell_by_new(3, 40, false, false));
        ASSERT_EQ(c->symbol, 1);
    }
    // For two colours this text still parses to a table holding nothing but colour 1, so seeing
    // both colours shows that the generator does not consult it.
    ReduzRadio two(rec("color_weight", "0:5:0"), 2);
    std::set<int32_t> seen;
    for (int i = 0; i < 100; ++i) seen.insert(Cell(two.of_create_cell_by_new(2, 40, false, false))->symbol);
    EXPECT_EQ(seen, (std::set<int32_t>{0, 1}));
}

// The egg creators take no moves-left argument, so they cannot pick a tail. The tails here hold
// colour 0 and main holds colour 2, which makes a mix-up visible; the generator with 3 moves left
// gives 0 from the same section.
TEST(RadioColours, EggsUseTheMainTableWhateverTheTails) {
    const std::string section = rec("color_weight", "0:0:1") + rec("color_weight_tail_5", "1:0:0") +
                                rec("color_weight_tail_10", "1:0:0");
    ReduzRadio r(section, 3);
    srand(8);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(Cell(r.of_create_cell_by_tool_11(3))->symbol, 2);
        EXPECT_EQ(Cell(r.of_create_cell_by_tool_12(3))->symbol, 2);
    }
    // A generator with 3 moves left takes the tail.
    EXPECT_EQ(Cell(r.of_create_cell_by_new(3, 3, false, false))->symbol, 0);
}

// With no ratio set nothing fires, even though both goods are asked for, and without a colour
// table the colour is drawn from the whole board range.
TEST(RadioNew, EmptySectionGivesPlainCandiesOfEveryColour) {
    ReduzRadio r("", 5);
    std::set<int32_t> colours;
    srand(21);
    for (int i = 0; i < 300; ++i) {
        Cell c(r.of_create_cell_by_new(5, 20, true, true));
        ASSERT_EQ(c->tool, 0);
        ASSERT_EQ(c->color2, -1);
        colours.insert(c->symbol);
    }
    EXPECT_EQ(colours, (std::set<int32_t>{0, 1, 2, 3, 4}));
}

// One section and the checks on the cell made from it. The keys are all given ratio 1. The two
// want flags reach only of_create_cell_by_new, as the egg creators have no parameter for them.
struct KindCase {
    const char* what;
    std::vector<std::string> keys;
    bool want12;
    bool want13;
    std::function<void(const ReduzCell&)> check;
};

// Kinds are tried in a fixed order and a later one that fires replaces an earlier one: tools by
// number, bomb timers, then chocolate, and among movables the bottle after the hard stones. For
// example tool 6 with bomb timer 12 ends as tool 10 with timer 12, and adding chocolate clears the
// tool again. Changing that order changes the odds of existing levels. Symbols below 6 are plain
// colours, so the checks on c.symbol < 6 mean that no special kind took over.
TEST(RadioNew, RatiosDecideTheGeneratedKind) {
    const std::vector<KindCase> cases = {
        {"row line", {"radio_tool_1"}, false, false,
         [](const ReduzCell& c) { EXPECT_EQ(c.tool, 1); EXPECT_LT(c.symbol, 6); }},
        {"bomb starts fresh", {"radio_tool_4"}, false, false,
         [](const ReduzCell& c) { EXPECT_EQ(c.tool, 4); EXPECT_EQ(c.tool_state, 1); }},
        {"later tool wins: colour bomb", {"radio_tool_4", "radio_tool_5"}, false, false,
         [](const ReduzCell& c) { EXPECT_EQ(c.tool, 5); EXPECT_EQ(c.symbol, 8); EXPECT_EQ(c.tool_state, 0); }},
        {"egg", {"radio_tool_11"}, false, false, [](const ReduzCell& c) { EXPECT_EQ(c.tool, 11); }},
        {"bomb timer after tools", {"radio_tool_6", "radio_bomb_timer_12"}, false, false,
         [](const ReduzCell& c) { EXPECT_EQ(c.tool, 10); EXPECT_EQ(c.timer, 12); }},
        {"last bomb timer wins", {"radio_bomb_timer_5", "radio_bomb_timer_30"}, false, false,
         [](const ReduzCell& c) { EXPECT_EQ(c.timer, 30); }},
        {"chocolate removes the bomb timer", {"radio_bomb_timer_5", "radio_chocolate_1"}, false, false,
         [](const ReduzCell& c) { EXPECT_EQ(c.symbol, 10); EXPECT_EQ(c.chocolate, 1); EXPECT_EQ(c.tool, 0); }},
        {"two-layer chocolate", {"radio_chocolate_1", "radio_chocolate_2"}, false, false,
         [](const ReduzCell& c) { EXPECT_EQ(c.chocolate, 2); }},
        {"move stone", {"radio_tool_2", "radio_move_stone_3"}, false, false,
         [](const ReduzCell& c) {
             // Move stones and hard move stones share symbol 11 and are told apart by
             // movable_kind, 0 or 3; the number in the key becomes movable_count. The line tool
             // drawn earlier must be cleared.
             EXPECT_EQ(c.symbol, 11); EXPECT_EQ(c.movable_kind, 0); EXPECT_EQ(c.movable_count, 3);
             EXPECT_EQ(c.tool, 0);
         }},
        {"hard move stone", {"radio_hard_move_stone_2"}, false, false,
         [](const ReduzCell& c) { EXPECT_EQ(c.symbol, 11); EXPECT_EQ(c.movable_kind, 3); EXPECT_EQ(c.movable_count, 2); }},
        {"bottle comes after hard move stones", {"radio_hard_move_stone_4", "radio_bottle"}, false, false,
         [](const ReduzCell& c) { EXPECT_EQ(c.movable_kind, 4); EXPECT_EQ(c.movable_count, 2); }},
        {"second colour", {"radio_color2"}, false, false,
         [](const ReduzCell& c) { EXPECT_GE(c.color2, 0); EXPECT_LT(c.color2, 6); EXPECT_NE(c.color2, c.symbol); }},
        {"goods 12 only when wanted", {"radio_fruit_12"}, false, true,
         [](const ReduzCell& c) { EXPECT_LT(c.symbol, 6); }},
        {"goods 12 wanted", {"radio_fruit_12", "radio_tool_1"}, true, false,
         [](const ReduzCell& c) { EXPECT_EQ(c.symbol, 12); EXPECT_EQ(c.tool, 0); }},
        {"goods 13 after 12", {"radio_fruit_12", "radio_fruit_13"}, true, true,
         [](const ReduzCell& c) { EXPECT_EQ(c.symbol, 13); }},
        {"stones, locks and oil are egg-only", {"radio_stone_2", "radio_lock_1", "radio_oil_1"}, false, false,
         [](const ReduzCell& c) { EXPECT_LT(c.symbol, 6); EXPECT_EQ(c.lock, 0); EXPECT_EQ(c.oil, 0); }},
    };
    srand(2);
    for (const KindCase& k : cases) {
        ReduzRadio r(always(k.keys), 6);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(k.what);
            // The temporary Cell owns the new piece and lives until the whole statement ends, so
            // the check can use the reference and the piece is freed afterwards.
            k.check(*Cell(r.of_create_cell_by_new(6, 30, k.want12, k.want13)));
        }
    }
}

// Eggs use nearly the same ratios as the generator but not the same order: hard move stones come
// after the bottle here and before it there. Stones, locks and oil can hatch, while goods and
// another tool 11 cannot. Tool 12 can, and it wins over tool 9.
TEST(RadioEgg, EggRatiosDecideTheHatchedKind) {
    const std::vector<KindCase> cases = {
        {"never an egg from an egg", {"radio_tool_11"}, false, false,
         [](const ReduzCell& c) { EXPECT_EQ(c.tool, 0); }},
        {"good egg allowed", {"radio_tool_9", "radio_tool_12"}, false, false,
         [](const ReduzCell& c) { EXPECT_EQ(c.tool, 12); }},
        {"stone", {"radio_tool_1", "radio_stone_1", "radio_stone_3"}, false, false,
         [](const ReduzCell& c) {
             // Both stone ratios fire and the later one sets the layers, so the result is 3 and
             // not 1. A stone also drops the tool chosen before it.
             EXPECT_EQ(c.symbol, 9); EXPECT_EQ(c.obstacle_kind, 0); EXPECT_EQ(c.obstacle_layers, 3);
             EXPECT_EQ(c.tool, 0);
         }},
        {"hard move stones come after the bottle", {"radio_bottle", "radio_hard_move_stone_1"}, false, false,
         [](const ReduzCell& c) { EXPECT_EQ(c.movable_kind, 3); EXPECT_EQ(c.movable_count, 1); }},
        {"lock and oil on a candy", {"radio_lock_1", "radio_lock_2", "radio_oil_1"}, false, false,
         [](const ReduzCell& c) { EXPECT_LT(c.symbol, 6); EXPECT_EQ(c.lock, 2); EXPECT_EQ(c.oil, 1); }},
        {"bomb timer", {"radio_bomb_timer_9"}, false, false,
         [](const ReduzCell& c) { EXPECT_EQ(c.tool, 10); EXPECT_EQ(c.timer, 9); }},
        {"bomb starts fresh", {"radio_tool_4"}, false, false,
         [](const ReduzCell& c) { EXPECT_EQ(c.tool_state, 1); }},
        {"goods never hatch", {"radio_fruit_12"}, true, true, [](const ReduzCell& c) { EXPECT_LT(c.symbol, 6); }},
    };
    srand(4);
    for (const KindCase& k : cases) {
        ReduzRadio r(always(k.keys), 6);
        SCOPED_TRACE(k.what);
        k.check(*Cell(r.of_create_cell_by_tool_11(6)));
    }
}

// Ratios for other kinds are ignored here even at 1, leaving a plain candy with color2 at -1. When
// tool 9 replaces a bomb, tool_state must go back to 0, or the new tool would keep the bomb's
// fresh state of 1.
TEST(RadioGoodEgg, OnlyLinesBombsFishWheelsAndTimeOrMovesHatch) {
    const std::vector<KindCase> cases = {
        {"plain", {}, false, false, [](const ReduzCell& c) { EXPECT_EQ(c.tool, 0); EXPECT_EQ(c.color2, -1); }},
        {"second colour never set", {"radio_color2"}, false, false,
         [](const ReduzCell& c) { EXPECT_EQ(c.color2, -1); }},
        {"fish", {"radio_tool_6"}, false, false, [](const ReduzCell& c) { EXPECT_EQ(c.tool, 6); }},
        {"bomb starts fresh", {"radio_tool_4"}, false, false,
         [](const ReduzCell& c) { EXPECT_EQ(c.tool, 4); EXPECT_EQ(c.tool_state, 1); }},
        {"extra moves over a bomb", {"radio_tool_4", "radio_tool_9"}, false, false,
         [](const ReduzCell& c) { EXPECT_EQ(c.tool, 9); EXPECT_EQ(c.tool_state, 0); }},
        {"no eggs, timers or stones", {"radio_tool_11", "radio_tool_12", "radio_bomb_timer_5", "radio_stone_1"},
         false, false, [](const ReduzCell& c) { EXPECT_EQ(c.tool, 0); EXPECT_LT(c.symbol, 6); }},
    };
    srand(6);
    for (const KindCase& k : cases) {
        ReduzRadio r(always(k.keys), 6);
        SCOPED_TRACE(k.what);
        k.check(*Cell(r.of_create_cell_by_tool_12(6)));
    }
}

// One in R: fires when R >= 1 and rand() % R == 0; R below 1 takes no draw.
TEST(RadioRatio, FiresOnTheDrawModuloRAndNonPositiveRatiosDrawNothing) {
    // The non-positive ratio goes to tool 1, which is asked before tool 2. If it took a draw, tool
    // 2 would get the fourth number instead of the third and the prediction below would fail.
    for (int32_t r0 : {0, -3}) {
        for (int32_t r : {1, 2, 3, 7}) {
            const std::string section = rec("radio_tool_1", std::to_string(r0)) +
                                        rec("radio_tool_2", std::to_string(r));
            ReduzRadio radio(section, 3);
            int fired = 0;
            for (unsigned seed = 1; seed <= 60; ++seed) {
                // The sequence is first played by hand to predict the outcome, then the same seed
                // is set again so that the creator sees the same numbers. Adding, removing or
                // reordering a draw in the creator breaks this.
                srand(seed);
                rand();  // colour
                // This number is used up even though the section has no radio_color2.
                rand();  // second colour
                const bool expected = rand() % r == 0;
                srand(seed);
                Cell c(radio.of_create_cell_by_new(3, 30, false, false));
                ASSERT_EQ(c->tool == 2, expected) << "R " << r << " seed " << seed;
                ASSERT_NE(c->tool, 1);
                fired += expected;
            }
            // Any number modulo 1 is 0, so ratio 1 fires for each of the 60 seeds. For larger
            // ratios both outcomes must occur, or the comparison above would prove little.
            if (r == 1) {
                EXPECT_EQ(fired, 60);
            } else {
                EXPECT_GT(fired, 0);
                EXPECT_LT(fired, 60);
            }
        }
    }
}

}  // namespace
