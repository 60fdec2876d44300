/*
 * Checks the goal object of a level: how it reads its counts, how it follows play and what it
 * shows. The constructor takes needed counts from the level text, and of_set_target_auto_system
 * then adds those found on the board and trims the list. During play of_cal compares a cell before
 * and after a hit and raises the done counts, which is_passed and the totals of what is left read.
 * Some results also depend on the manager's board, level number, budget and tracker, so those
 * tests set them before the call.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GoalsFixture.h"
#include "board/ReduzCell.h"
#include "board/ReduzCellClear.h"
#include "manager/ReduzTarget.h"
#include "track/ReduzZarvoTrack.h"

namespace {

using goalstest::board_text;
using goalstest::ManagerTest;

std::string key(const std::string& k, long long v) { return PF::create_key(k, v); }

// Keeps the order of the list, so comparing the result also checks the order in which goals are
// shown.
std::vector<std::string> icons(const std::vector<ReduzTargetOne*>& list) {
    std::vector<std::string> out;
    for (const ReduzTargetOne* item : list) out.push_back(item->icon);
    return out;
}

// Pictures of a fresh display list.
std::vector<std::string> fresh_icons(ReduzTarget& t) {
    // The call makes new items that the caller must delete. The names are copied out first, so the
    // result stays valid afterwards.
    std::vector<ReduzTargetOne*> list = t.of_get_target_list();
    std::vector<std::string> out = icons(list);
    for (ReduzTargetOne* item : list) delete item;
    return out;
}

// A plain piece of colour c.
ReduzCell piece(int c, int tool = 0) {
    // Tool 0 is a plain piece. Colour -1 gives a cell without a piece, used below where only a
    // layer such as jelly is hit.
    ReduzCell cell;
    cell.symbol = c;
    cell.tool = tool;
    return cell;
}

// Obstacles share symbol 9 and are told apart by kind. A colour of -1 means the stone has none and
// counts towards the uncoloured goal.
ReduzCell obstacle(int kind, int layers, int colour = -1) {
    ReduzCell cell;
    cell.symbol = 9;
    cell.obstacle_kind = kind;
    cell.obstacle_layers = layers;
    cell.obstacle_color = colour;
    return cell;
}

// Clears the piece and the obstacle layers and leaves the rest as it was, including jelly, locks
// and the obstacle kind. Cases that lose one of those layers too must set it themselves.
ReduzCell gone_from(const ReduzCell& b) {
    ReduzCell a = b;
    a.symbol = -1;
    a.tool = 0;
    a.tool_state = 0;
    a.obstacle_layers = 0;
    return a;
}

using GoalsTest = ManagerTest;

// --- Reading the level text ----------------------------------------------

TEST_F(GoalsTest, StarThresholdsAreFortyAndSeventyPercentOfTheThird) {
    // The first two thresholds are worked out from the third, and the fraction is cut off: 333
    // gives 133 and 233, and 5 gives 2 and 3. The 900 and 950 written in the first text are
    // ignored.
    struct Case {
        std::string text;
        int64_t s1, s2, s3;
    } cases[] = {
        {key("target_score_star1", 900) + key("target_score_star2", 950) + key("target_score_star3", 1000), 400, 700,
         1000},
        {key("target_score_star3", 5), 2, 3, 5},
        {key("target_score_star3", 333), 133, 233, 333},
        {"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        ReduzTarget t(c.text);
        EXPECT_EQ(t.target_score_star1, c.s1) << c.text;
        EXPECT_EQ(t.target_score_star2, c.s2) << c.text;
        EXPECT_EQ(t.target_score_star3, c.s3) << c.text;
    }
}

TEST_F(GoalsTest, ScoreRaisesStarsAtEachThresholdAndNeverLowersThem) {
    ReduzTarget t(key("target_score_star3", 1000));
    // The steps add up to 399, 400, 699, 700, 1000 and finally 100. A star comes when the
    // threshold is reached, not when it is passed.
    const struct {
        int64_t add, stars;
    } steps[] = {{399, 0}, {1, 1}, {299, 1}, {1, 2}, {300, 3}, {-900, 3}};
    for (const auto& s : steps) {
        t.of_add_score(s.add);
        EXPECT_EQ(t.stars, s.stars) << "after " << t.real_score;
    }
    // The best score keeps the peak of 1000 although the last step took the running score down to
    // 100.
    EXPECT_EQ(t.best_score, 1000);
    EXPECT_EQ(t.real_score, 100);
}

TEST_F(GoalsTest, WithoutThresholdsTheFirstScoreGivesThreeStars) {
    ReduzTarget t("");
    // With no thresholds in the text all three are 0, so a score of 0 already reaches them.
    t.of_add_score(0);
    EXPECT_EQ(t.stars, 3);
}

TEST_F(GoalsTest, GoalKeysAreReadLikeAtollWithoutMixingPrefixes) {
    ReduzTarget t("[target_s1] 30abc[target_s1][target_s12]-4[target_s12][target_lock]x[target_lock]" +
                  key("target_bigstone_type3", 7) + "[target_config_none_collect_effect]");
    // Leading space is skipped and reading stops at the first character that is no digit, so "
    // 30abc" gives 30 and "x" gives 0. A negative count is kept. The goal object is thus lenient,
    // and it is of_start that refuses levels with such values. The last key needs no value, as its
    // presence alone sets the flag.
    EXPECT_EQ(t.target_s1, 30);
    EXPECT_EQ(t.target_s12, -4);
    EXPECT_EQ(t.target_lock, 0);
    EXPECT_EQ(t.target_bigstone_type3, 7);
    EXPECT_EQ(t.none_collect_effect, 1);
    EXPECT_EQ(ReduzTarget("").none_collect_effect, 0);
}

TEST_F(GoalsTest, LevelKindByPackNumberAndCoinKey) {
    // A story name is given for certain level numbers of model 001, and not for model 002. A coin
    // key of 1 wins over the story, as level 8 shows by coming out as type 1 without a name. A
    // coin key of 3 is treated as if it were absent.
    struct Case {
        std::string model;
        int64_t level;
        int coin_key;
        int type;
        std::string story;
    } cases[] = {
        {"001", 8, 0, 2, "make_fire"},      {"001", 14, 0, 2, "fire_fighting"},
        {"001", 29, 0, 2, "out_of_danger"}, {"001", 349, 0, 2, "reduce_weight"},
        {"001", 399, 0, 2, "make_fire"},    {"001", 4999, 0, 2, "out_of_danger"},
        {"001", 50, 0, 0, ""},              {"001", 5049, 0, 0, ""},
        {"002", 8, 0, 0, ""},               {"001", 8, 1, 1, ""},
        {"001", 50, 1, 1, ""},              {"001", 50, 3, 0, ""},
    };
    for (const Case& c : cases) {
        g->model = c.model;
        g->level_number = c.level;
        // The constructor writes to the tracker. Putting back neutral values keeps a name or kind
        // left by the previous row from being mistaken for this one's result.
        g->tracker->level_target_type = "normal";
        g->tracker->level_story_name.clear();
        ReduzTarget t(c.coin_key ? key("level_target_type", c.coin_key) : "");
        const std::string where = c.model + " level " + std::to_string(c.level);
        EXPECT_EQ(t.level_target_type, c.type) << where;
        EXPECT_EQ(t.story_name, c.story) << where;
        EXPECT_EQ(g->tracker->level_target_type, c.type == 1 ? "coin" : c.type == 2 ? "story" : "normal") << where;
        EXPECT_EQ(g->tracker->level_story_name, c.story) << where;
    }
}

// --- Goals from the board and trimming --------------------------------------

TEST_F(GoalsTest, ScoreGoalStaysOnlyWhenItIsTheOnlyGoal) {
    use_board(4, 4);
    // The goal on colour 1 is enough to drop the score goal, which is set to 0 so that it no
    // longer takes part in passing. Alone, the score of 5000 stays and has to be reached.
    ReduzTarget both(key("target_score", 5000) + key("target_s1", 30));
    both.of_set_target_auto_system();
    EXPECT_EQ(both.target_score, 0);
    EXPECT_EQ(fresh_icons(both), std::vector<std::string>{"f1.png"});

    ReduzTarget alone(key("target_score", 5000));
    alone.of_set_target_auto_system();
    EXPECT_EQ(alone.target_score, 5000);
    EXPECT_FALSE(alone.is_passed());
    alone.of_add_score(5000);
    EXPECT_TRUE(alone.is_passed());
}

TEST_F(GoalsTest, TrimmingDropsDroppableKindsDownToFour) {
    // The automatic goals are counted on the current board, so one must exist even though this one
    // has nothing to add.
    use_board(4, 4);
    std::string six_colours;
    for (int c = 0; c < 6; ++c) six_colours += key("target_s" + std::to_string(c), 10);
    ReduzTarget colours(six_colours);
    colours.of_set_target_auto_system();
    // Six goals are two too many, and colours go from the lowest number up, so 0 and 1 are lost.
    EXPECT_EQ(fresh_icons(colours),
              (std::vector<std::string>{"f2.png", "f3.png", "f4.png", "f5.png"}));

    // Combinations go first, in their own order.
    ReduzTarget mixed(key("target_s0", 1) + key("target_same_same", 1) + key("target_line", 1) +
                      key("target_line_line", 1) + key("target_chocolate", 1) + key("target_stone_1", 1));
    // Again two of six must go. The pairs same_same and line_line are dropped before colour 0 is
    // touched. The result follows the fixed display order, not the order of the keys in the text.
    mixed.of_set_target_auto_system();
    EXPECT_EQ(fresh_icons(mixed),
              (std::vector<std::string>{"f0.png", "target_line.png", "stone_oil.png", "chocolate1.png"}));
}

TEST_F(GoalsTest, BoardGoalsComeFromTheBoardThroughCovers) {
    ReduzScreen& b = use_board(5, 4);
    // Two layers here and one on the next cell make a goal of 2, since cells with jelly are
    // counted and not layers.
    b.cells[0][0]->jelly = 2;
    b.cells[0][1]->jelly = 1;
    b.cells[1][0]->map = 0;
    b.cells[1][0]->jelly = 1;  // absent: not counted
    // Big stones of six types: 3 + 2 hits on type 1, one on each other type.
    for (int t = 1; t <= 6; ++t) {
        // Types 1 to 3 land in row 2 at columns 1 to 3, and types 4 to 6 in row 3 at columns 0 to
        // 2, so no stone overwrites another.
        ReduzCell* cell = b.cells[2][t % 4];
        if (t > 3) cell = b.cells[3][t - 4];
        *cell = obstacle(100, 1);
        // Marks the cell that stands for the whole stone and carries its hits.
        cell->bigstone_main = 1;
        cell->bigstone_type = t;
        cell->bigstone_hits = t == 1 ? 3 : 1;
    }
    // The second stone of type 1 lies beneath a covered cell and must be found there. Its 2 hits
    // and the 3 of the visible one give the goal of 5.
    b.cells[4][0]->covered = 1;
    *b.cells_under[4][0] = obstacle(100, 1);
    b.cells_under[4][0]->bigstone_main = 1;
    b.cells_under[4][0]->bigstone_type = 1;
    b.cells_under[4][0]->bigstone_hits = 2;
    b.cells[4][1]->collect_type = 4;
    b.cells[4][2]->top_covering = 1;
    b.cells[4][2]->top_covering_type = 2;
    b.cells[4][3]->moveoil = 1;

    // The text asks for 9 of two kinds that the board decides. Type 7 is not on the board and
    // falls to 0, and collectable 4 is there once and becomes 1. The done count set on the next
    // line has to be cleared as well.
    ReduzTarget t(key("target_bigstone_type7", 9) + key("target_collect4", 9));
    t.real_top_hard = 5;
    t.of_set_target_auto_system();
    EXPECT_EQ(t.target_jelly, 2);
    EXPECT_EQ(t.target_bigstone_type1, 5);
    EXPECT_EQ(t.target_bigstone_type6, 1);
    EXPECT_EQ(t.target_bigstone_type7, 0);
    EXPECT_EQ(t.target_collect4, 1);
    EXPECT_EQ(t.real_top_hard, 0);
    // The kept list was made before trimming; move-oil and the top covering
    // then drop out, big stones never do.
    const std::vector<std::string> kept = {"jelly1.png",
                                           "target_collect4.png",
                                           "target_bigstone_type1.png",
                                           "target_bigstone_type2.png",
                                           "target_bigstone_type3.png",
                                           "target_bigstone_type4.png",
                                           "target_bigstone_type5.png",
                                           "target_bigstone_type6.png"};
    // Ten goals are found, and dropping the two that may go still leaves eight. The limit of four
    // therefore gives way when the remaining kinds cannot be dropped. target_list still shows all
    // ten, while a fresh list shows the eight.
    std::vector<std::string> before_trim = kept;
    before_trim.push_back("top_hard1.png");
    before_trim.push_back("moveoil1.png");
    EXPECT_EQ(icons(t.target_list), before_trim);
    EXPECT_EQ(fresh_icons(t), kept);
    EXPECT_EQ(t.target_top_hard, 0);
    EXPECT_EQ(t.target_moveoil, 0);
}

TEST_F(GoalsTest, JellyBearsReplaceTheJellyGoal) {
    ReduzScreen& b = use_board(4, 4);
    // The jelly would give a goal of 1, but the bear on another cell takes its place.
    b.cells[0][0]->jelly = 1;
    b.cells[1][1]->jelly_bear = 1;
    b.cells[2][2]->footcloth = 1;
    ReduzTarget t("");
    t.of_set_target_auto_system();
    EXPECT_EQ(t.target_bear, 1);
    EXPECT_EQ(t.target_jelly, 0);
    // The footcloth goal is the whole 4 by 4 board, 16 cells. The one cell that already has it
    // counts as done from the start.
    EXPECT_EQ(t.target_footcloth, 16);
    EXPECT_EQ(t.real_footcloth, 1);
}

// --- Passing ----------------------------------------------------------------

TEST_F(GoalsTest, LevelWithoutGoalsIsPassedAtOnce) { EXPECT_TRUE(ReduzTarget("").is_passed()); }

TEST_F(GoalsTest, EveryGoalPairTakesPart) {
    ReduzTarget t("");
    EXPECT_TRUE(fresh_icons(t).empty());
    // One open goal of any family member keeps the level open.
    t.target_cookie_soft = 2;
    t.real_cookie_soft = 1;
    EXPECT_FALSE(t.is_passed());
    t.real_cookie_soft = 2;
    t.target_bigstone_type8 = 1;
    EXPECT_FALSE(t.is_passed());
    t.real_bigstone_type8 = 3;
    EXPECT_TRUE(t.is_passed());
}

TEST_F(GoalsTest, CoinLevelPassesWhenItsBudgetIsUsedUpWhateverTheGoals) {
    ReduzTarget t(key("level_target_type", 1) + key("target_s0", 5));
    g->moves_total = 15;
    // One move left keeps the level open even after the goal on colour 0 is met.
    g->moves_left = 1;
    EXPECT_FALSE(t.is_passed());
    t.real_s0 = 5;
    EXPECT_FALSE(t.is_passed());
    g->moves_left = 0;
    // The goal is opened again while the moves are at 0, to show that the budget alone decides.
    // Below, moves_total 0 makes the time the budget, and it is used up too.
    t.real_s0 = 0;
    EXPECT_TRUE(t.is_passed());
    g->moves_total = 0;
    g->time_total = 60;
    g->time_left = 0;
    EXPECT_TRUE(t.is_passed());
}

// --- Counting cleared cells -------------------------------------------------

TEST_F(GoalsTest, CountsComeFromTheCopyTakenBeforeTheHits) {
    ReduzCell cell = piece(3);
    cell.lock = 1;
    ReduzCellClear hit;
    hit.reasons = {1};
    ReduzTarget t("");

    // The play loop: copy, apply the round's hits, count the pair.
    int64_t points = 0;
    for (int round = 0; round < 2; ++round) {
        // do_clear changes the cell in place, so the copy has to be taken before it. Without the
        // copy there would be no difference to count.
        ReduzCell before = cell;
        ASSERT_TRUE(cell.do_clear(hit));
        points += t.of_cal(before, cell);
    }
    // The lock takes the first hit and the piece goes with the second. The 100 points are for the
    // lock, and the plain colour adds none in round 0.
    EXPECT_EQ(cell.symbol, -1);
    EXPECT_EQ(t.real_lock, 1);
    EXPECT_EQ(t.real_s3, 1);
    EXPECT_EQ(points, 100);

    // The cell counted against itself shows no change.
    ReduzCell same = piece(2);
    EXPECT_EQ(t.of_cal(same, same), 0);
    EXPECT_EQ(t.real_s2, 0);
}

TEST_F(GoalsTest, ClearedCellCounts) {
    // Each row turns a copy of the start cell into the state after a hit, then checks one done
    // count and the points. Where a row watches two counts, one is multiplied by 10 so that both
    // show in one number: the fired bomb's 10 means one bomb and no colour 3.
    struct Case {
        const char* name;
        ReduzCell before;
        std::function<void(ReduzCell&)> hit;  // turns a copy of before into after
        std::function<int64_t(const ReduzTarget&)> count;
        int64_t expected_count;
        int64_t expected_points;
        int64_t round = 0;
    };
    auto clear = [](ReduzCell& a) { a = gone_from(a); };
    // Takes the cell by value, so a row can adjust a piece or obstacle inside the table and get
    // the changed copy back.
    auto with = [](ReduzCell c, std::function<void(ReduzCell&)> f) {
        f(c);
        return c;
    };
    // Points and counts follow different rules. Jelly pays 1000 whether one or two layers go, but
    // counts when the last is gone; locks work alike with 100. Firefly counts each layer, so 5 to
    // 3 gives 2 and 400. A soft cookie box counts while layers remain, and its final removal adds
    // no count. A bomb counts its colour when it fires and itself when it goes. A stone of colour
    // 7 pays 100 but raises neither the plain nor a colour goal watched here.
    const Case cases[] = {
        {"plain colour 2", piece(2), clear, [](const ReduzTarget& t) { return t.real_s2; }, 1, 0},
        {"round bonus", piece(2), clear, [](const ReduzTarget& t) { return t.real_s2; }, 1, 60, 3},
        {"line special is not a colour", piece(2, 1), clear, [](const ReduzTarget& t) { return t.real_s2; }, 0, 500},
        {"line special", piece(2, 2), clear, [](const ReduzTarget& t) { return t.real_line; }, 1, 500},
        {"bomb timer", piece(2, 10), clear, [](const ReduzTarget& t) { return t.real_s2; }, 1, 1000},
        {"colour bomb", piece(8, 5), clear, [](const ReduzTarget& t) { return t.real_same; },
         1, 1500},
        {"fish", piece(1, 6), clear, [](const ReduzTarget& t) { return t.real_fish; }, 1, 500},
        {"wheel", piece(8, 7), clear, [](const ReduzTarget& t) { return t.real_same + t.real_s0; }, 0, 0},
        {"bomb fires", with(piece(3, 4), [](ReduzCell& c) { c.tool_state = 1; }),
         [](ReduzCell& a) { a.tool_state = 2; }, [](const ReduzTarget& t) { return t.real_s3; }, 1, 0},
        {"fired bomb goes", with(piece(3, 4), [](ReduzCell& c) { c.tool_state = 2; }), clear,
         [](const ReduzTarget& t) { return t.real_bomb * 10 + t.real_s3; }, 10, 1000},
        {"two of three jelly layers", with(piece(-1), [](ReduzCell& c) { c.jelly = 3; }),
         [](ReduzCell& a) { a.jelly = 1; }, [](const ReduzTarget& t) { return t.real_jelly; }, 0, 1000},
        {"last jelly layer", with(piece(-1), [](ReduzCell& c) { c.jelly = 1; }), [](ReduzCell& a) { a.jelly = 0; },
         [](const ReduzTarget& t) { return t.real_jelly; }, 1, 1000},
        {"jelly bear", with(piece(-1), [](ReduzCell& c) { c.jelly_bear = 1; }),
         [](ReduzCell& a) { a.jelly_bear = 0; }, [](const ReduzTarget& t) { return t.real_bear; }, 1, 1000},
        {"one of two locks", with(piece(1), [](ReduzCell& c) { c.lock = 2; }), [](ReduzCell& a) { a.lock = 1; },
         [](const ReduzTarget& t) { return t.real_lock; }, 0, 100},
        {"last lock", with(piece(1), [](ReduzCell& c) { c.lock = 1; }), [](ReduzCell& a) { a.lock = 0; },
         [](const ReduzTarget& t) { return t.real_lock; }, 1, 100},
        {"last oil", with(piece(1), [](ReduzCell& c) { c.oil = 2; }), [](ReduzCell& a) { a.oil = 0; },
         [](const ReduzTarget& t) { return t.real_oil; }, 1, 200},
        {"stone loses a layer", obstacle(0, 2), [](ReduzCell& a) { a.obstacle_layers = 1; },
         [](const ReduzTarget& t) { return t.real_stone_0; }, 0, 100},
        {"stone goes", obstacle(0, 1), clear, [](const ReduzTarget& t) { return t.real_stone_0; }, 1, 100},
        {"coloured stone", obstacle(0, 1, 4), clear,
         [](const ReduzTarget& t) { return t.real_stone_0 * 10 + t.real_stone_0_color4; }, 1, 100},
        {"stone of colour 7", obstacle(0, 1, 7), clear, [](const ReduzTarget& t) { return t.real_stone_0; }, 0, 100},
        {"oil stone", obstacle(1, 1), clear, [](const ReduzTarget& t) { return t.real_stone_1; }, 1, 100},
        {"2x2 stone of kind 11", obstacle(11, 1), clear, [](const ReduzTarget& t) { return t.real_stone_10; }, 0, 100},
        {"hard stone", obstacle(60, 1), clear, [](const ReduzTarget& t) { return t.real_hardstone1; }, 1, 100},
        {"firefly loses two of five", obstacle(50, 5), [](ReduzCell& a) { a.obstacle_layers = 3; },
         [](const ReduzTarget& t) { return t.real_firefly; }, 2, 400},
        {"soft cookie box loses one", obstacle(51, 3), [](ReduzCell& a) { a.obstacle_layers = 2; },
         [](const ReduzTarget& t) { return t.real_cookie_soft; }, 1, 200},
        {"soft cookie box goes", obstacle(51, 1), clear, [](const ReduzTarget& t) { return t.real_cookie_soft; }, 0,
         100},
        {"big stone", with(obstacle(100, 1), [](ReduzCell& c) { c.bigstone_main = 1; c.bigstone_type = 2; c.bigstone_hits = 5; }),
         [](ReduzCell& a) { a.bigstone_hits = 3; }, [](const ReduzTarget& t) { return t.real_bigstone_type2; }, 2, 200},
        {"chocolate", with(piece(10), [](ReduzCell& c) { c.chocolate = 2; }),
         [](ReduzCell& a) { a.symbol = -1; a.chocolate = 0; },
         [](const ReduzTarget& t) { return t.real_chocolate; }, 1, 400},
        {"bottle", with(piece(11), [](ReduzCell& c) { c.movable_kind = 4; c.movable_count = 2; }),
         [](ReduzCell& a) { a.symbol = -1; a.movable_count = 0; }, [](const ReduzTarget& t) { return t.real_bottle; },
         1, 200},
        {"goods 13", piece(13), clear, [](const ReduzTarget& t) { return t.real_s13; }, 1, 0},
        {"collectable", with(piece(0), [](ReduzCell& c) { c.collect_type = 9; }),
         [](ReduzCell& a) { a.collect_type = 0; }, [](const ReduzTarget& t) { return t.real_collect9; }, 1, 0},
        {"soft top covering", with(piece(0), [](ReduzCell& c) { c.top_covering = 1; c.top_covering_type = 1; }),
         [](ReduzCell& a) { a.top_covering = 0; }, [](const ReduzTarget& t) { return t.real_top_soft; }, 1, 0},
        {"lotus", obstacle(90, 1), clear, [](const ReduzTarget& t) { return t.real_lotus; }, 1, 100},
        {"mushroom", obstacle(70, 1), clear, [](const ReduzTarget& t) { return t.real_mushroom; }, 1, 100},
        {"move-oil", with(piece(0), [](ReduzCell& c) { c.moveoil = 1; }), [](ReduzCell& a) { a.moveoil = 0; },
         [](const ReduzTarget& t) { return t.real_moveoil; }, 1, 0},
        {"festival collectable", with(piece(0), [](ReduzCell& c) { c.festival_collect_type = 1; }),
         [](ReduzCell& a) { a.festival_collect_type = 0; },
         [](const ReduzTarget& t) { return t.real_festival_collect; }, 1, 0},
    };
    for (const Case& c : cases) {
        // A new target for each row starts the counts at 0, so the expected numbers do not depend
        // on the order of the table.
        ReduzTarget t("");
        // Set before counting because the round adds to the points: a plain piece gives 0 in round
        // 0 and 60 in round 3.
        t.move_round_count = c.round;
        ReduzCell before = c.before;
        ReduzCell after = c.before;
        c.hit(after);
        EXPECT_EQ(t.of_cal(before, after), c.expected_points) << c.name;
        EXPECT_EQ(c.count(t), c.expected_count) << c.name;
        // For these pairs the points passed in come back unchanged. A starting value of 7 tells
        // that apart from returning 0.
        int64_t points = 7;
        EXPECT_EQ(t.of_cal_score_by_config(before, after, points), 7) << c.name;
    }
}

TEST_F(GoalsTest, CombinationsCountTheirKinds) {
    // A combination can count its parts as well. bomb_line raises three counts, seen as 100 + 10 +
    // 1 = 111, and same_bomb also counts a bomb, giving 11, while same_line has no picture for a
    // line. fish_same is counted but shows no picture.
    struct Case {
        ClearAction action;
        std::vector<std::string> pictures;
        std::function<int64_t(const ReduzTarget&)> count;
        int64_t expected;
    } cases[] = {
        {ClearAction::line_line, {"target_line_line.png"}, [](const ReduzTarget& t) { return t.real_line_line; }, 1},
        {ClearAction::bomb_bomb, {"target_bomb_bomb.png"}, [](const ReduzTarget& t) { return t.real_bomb_bomb; }, 1},
        {ClearAction::bomb_line, {"target_bomb_line.png", "target_bomb.png", "target_line.png"},
         [](const ReduzTarget& t) { return t.real_bomb_line * 100 + t.real_bomb * 10 + t.real_line; }, 111},
        {ClearAction::same_line, {"target_same_line.png"}, [](const ReduzTarget& t) { return t.real_same_line; }, 1},
        {ClearAction::same_bomb, {"target_same_bomb.png", "target_bomb.png"},
         [](const ReduzTarget& t) { return t.real_same_bomb * 10 + t.real_bomb; }, 11},
        {ClearAction::same_same, {"target_same_same.png"}, [](const ReduzTarget& t) { return t.real_same_same; }, 1},
        {ClearAction::fish_same, {}, [](const ReduzTarget& t) { return t.real_fish_same; }, 1},
        {ClearAction::match, {}, [](const ReduzTarget& t) { return t.real_line + t.real_bomb; }, 0},
    };
    for (const auto& c : cases) {
        ReduzTarget t("");
        // The result is true for a plain match too, so it does not tell whether a count was
        // raised.
        EXPECT_TRUE(t.of_cal_big(c.action));
        EXPECT_EQ(c.count(t), c.expected) << static_cast<int>(c.action);
        EXPECT_EQ(t.of_get_target_play_imgs_big(c.action), c.pictures) << static_cast<int>(c.action);
    }
}

TEST_F(GoalsTest, ClearedCellPictures) {
    using Names = std::vector<std::string>;
    struct Case {
        const char* name;
        ReduzCell before;
        std::function<void(ReduzCell&)> hit;
        Names expected;
    };
    auto clear = [](ReduzCell& a) { a = gone_from(a); };
    auto with = [](ReduzCell c, std::function<void(ReduzCell&)> f) {
        f(c);
        return c;
    };
    // Builds the main cell of a big stone with one layer, so that a case changes nothing but its
    // hits.
    auto big_stone = [](int type, int hits) {
        ReduzCell c = obstacle(100, 1);
        c.bigstone_main = 1;
        c.bigstone_type = type;
        c.bigstone_hits = hits;
        return c;
    };
    // Pictures follow the counting: a lock or stone that keeps a layer shows none, and three
    // firefly layers show the same picture three times. A big stone going from 5 hits to 3 gives
    // two entries, and the numbers after the semicolon, 3 and 4, are the hits left after each hit,
    // lowest first. Order matters too, with jelly ahead of the piece on it.
    const Case cases[] = {
        {"colour 3 on jelly", with(piece(3), [](ReduzCell& c) { c.jelly = 1; }),
         [](ReduzCell& a) { a = gone_from(a); a.jelly = 0; }, {"jelly1.png", "f3.png"}},
        {"line special", piece(2, 1), clear, {"target_line.png"}},
        {"bomb timer", piece(2, 10), clear, {"f2.png"}},
        {"colour bomb", piece(8, 5), clear, {"target_same.png"}},
        {"wheel", piece(8, 7), clear, {}},
        {"fish", piece(4, 6), clear, {"target_fish.png"}},
        {"bomb", with(piece(1, 4), [](ReduzCell& c) { c.tool_state = 2; }), clear, {"target_bomb.png"}},
        {"task piece", with(piece(0), [](ReduzCell& c) { c.task_collect_type = 2; }), clear,
         {"f0.png", "collect_piece_milk.png"}},
        {"bomb fires", with(piece(3, 4), [](ReduzCell& c) { c.tool_state = 3; }),
         [](ReduzCell& a) { a.tool_state = 4; }, {"f3.png"}},
        {"goods 12", piece(12), clear, {"f12.png"}},
        {"plain stone", obstacle(0, 1), clear, {"target_stone1.png"}},
        {"coloured stone", obstacle(0, 1, 3), clear, {"stone_color3_1.png"}},
        {"stone 20", obstacle(20, 1), clear, {"target_stone_20.png"}},
        {"stone keeps a layer", obstacle(0, 2), [](ReduzCell& a) { a.obstacle_layers = 1; }, {}},
        {"chocolate", piece(10), clear, {"chocolate1.png"}},
        {"move-static stone", with(piece(11), [](ReduzCell& c) { c.movable_kind = 2; c.movable_count = 1; }), clear,
         {"target_move_static_stone.png"}},
        {"one of two locks", with(piece(1), [](ReduzCell& c) { c.lock = 2; }), [](ReduzCell& a) { a.lock = 1; }, {}},
        {"last lock", with(piece(1), [](ReduzCell& c) { c.lock = 1; }), [](ReduzCell& a) { a.lock = 0; },
         {"lock1.png"}},
        {"last oil", with(piece(1), [](ReduzCell& c) { c.oil = 1; }), [](ReduzCell& a) { a.oil = 0; }, {"oil1.png"}},
        {"firefly loses three", obstacle(50, 5), [](ReduzCell& a) { a.obstacle_layers = 2; },
         {"target_firefly.png", "target_firefly.png", "target_firefly.png"}},
        {"hard cookie box loses two", obstacle(52, 3), [](ReduzCell& a) { a.obstacle_layers = 1; },
         {"target_cookie_hard.png", "target_cookie_hard.png"}},
        {"soft cookie box goes", obstacle(51, 1), clear, {}},
        {"big stone", big_stone(2, 5), [](ReduzCell& a) { a.bigstone_hits = 3; },
         {"target_bigstone_type2.png;3", "target_bigstone_type2.png;4"}},
        {"collectable", with(piece(0), [](ReduzCell& c) { c.collect_type = 5; }),
         [](ReduzCell& a) { a.collect_type = 0; }, {"target_collect5.png"}},
        {"hard top covering", with(piece(0), [](ReduzCell& c) { c.top_covering = 1; c.top_covering_type = 2; }),
         [](ReduzCell& a) { a.top_covering = 0; }, {"top_hard1.png"}},
        {"lotus", obstacle(90, 1), clear, {"lotus1.png"}},
        {"mushroom", obstacle(70, 1), clear, {"mushroom1.png"}},
        {"move-oil", with(piece(0), [](ReduzCell& c) { c.moveoil = 2; }), [](ReduzCell& a) { a.moveoil = 0; },
         {"moveoil1.png"}},
    };
    // One target serves the whole table, because the pictures are worked out from the pair of
    // cells and not from counts gathered earlier.
    ReduzTarget t("");
    for (const Case& c : cases) {
        ReduzCell before = c.before;
        ReduzCell after = c.before;
        c.hit(after);
        EXPECT_EQ(t.of_get_target_play_imgs_symbol(before, after), c.expected) << c.name;
    }
}

// --- What is left -----------------------------------------------------------

TEST_F(GoalsTest, LeftAllCapsDoneAtNeeded) {
    ReduzTarget t(key("target_s0", 10) + key("target_s1", 30));
    // The list is filled by hand because neither of_start nor the automatic goals run here.
    t.target_list = t.of_get_target_list();
    t.real_s0 = 12;
    t.real_s1 = 2;
    int64_t done = -1, needed = -1;
    float percent = -1;
    // The 12 done of colour 0 count as 10, so its surplus cannot cover for colour 1. That gives 10
    // + 2 = 12 of 40, or 30 percent, and leaves 0 and 28.
    EXPECT_EQ(t.of_get_target_left_all(done, needed, percent), "12/40");
    EXPECT_FLOAT_EQ(percent, 30.0f);
    EXPECT_EQ(t.of_cal_target_left_all(), (std::vector<int>{0, 28}));
    EXPECT_EQ(t.of_get_target_left_by_cell(), 28);

    // The three variables still hold the first results, so the zeros below show that they are
    // written even without goals. The percentage is 0 and not a division by zero.
    ReduzTarget empty("");
    EXPECT_EQ(empty.of_get_target_left_all(done, needed, percent), "0/0");
    EXPECT_EQ(done, 0);
    EXPECT_EQ(needed, 0);
    EXPECT_FLOAT_EQ(percent, 0.0f);
}

TEST_F(GoalsTest, LeftByCellCountsJellyLayersForTheBearGoal) {
    ReduzScreen& b = use_board(4, 4);
    b.cells[0][0]->jelly = 3;
    b.cells[1][0]->jelly = 2;
    ReduzTarget t(key("target_s0", 4));
    // One bear is missing, but what is left for it is measured by the jelly still on the board, 3
    // + 2 = 5 layers. Colour 0 adds its 4.
    t.target_bear = 2;
    t.real_bear = 1;
    t.target_list = t.of_get_target_list();
    EXPECT_EQ(t.of_get_target_left_by_cell(), 4 + 5);
}

TEST_F(GoalsTest, FactoriesMakeColourFiveOnlyWhileTheBoardLacksIt) {
    ReduzScreen& b = use_board(4, 4);
    ReduzTarget t(key("target_s5", 3));
    // Two pieces of colour 5 are still needed. One on the board is too few and a factory should
    // make more; with two there are enough. Once three are done nothing is needed, whatever the
    // board holds.
    t.real_s5 = 1;
    b.cells[0][0]->symbol = 5;
    EXPECT_TRUE(t.of_is_need_create_s5_by_factory());
    b.cells[0][1]->symbol = 5;
    EXPECT_FALSE(t.of_is_need_create_s5_by_factory());
    b.cells[0][1]->tool = 1;  // a special is no plain colour-5 piece
    EXPECT_TRUE(t.of_is_need_create_s5_by_factory());
    t.real_s5 = 3;
    EXPECT_FALSE(t.of_is_need_create_s5_by_factory());
}

TEST_F(GoalsTest, CopyKeepsItsListPointingIntoItself) {
    // List items hold pointers to the counts of the target they belong to. A copy that took those
    // pointers over would go on reading the original's counts.
    auto* original = new ReduzTarget(key("target_s0", 10) + key("target_lock", 2));
    original->target_list = original->of_get_target_list();
    original->real_lock = 2;
    ReduzTarget copy(*original);
    ReduzTarget assigned;
    assigned = *original;
    // Deleted before the checks, so neither copy can depend on the original's counts or list
    // items.
    delete original;
    for (ReduzTarget* t : {&copy, &assigned}) {
        ASSERT_EQ(t->target_list.size(), 2u);
        // Comparing the address shows that the item was tied to the copy's own field. The write to
        // real_s0 below must then be visible through the first item.
        EXPECT_EQ(t->target_list[1]->real, &t->real_lock);
        t->real_s0 = 4;
        EXPECT_EQ(*t->target_list[0]->real, 4);
    }
}

}  // namespace
