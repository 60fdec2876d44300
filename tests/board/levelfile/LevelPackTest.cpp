/*
 * Starts each level of the pack through the manager and inspects the boards and targets it leaves
 * in g. The fixture loads the stage list, points the manager at it and puts the old stage and
 * model back afterwards. One test checks rules that each single level must keep. The other two
 * gather flags and names over the whole pack, so a goal or feature passes as soon as one level has
 * it. Since of_start replaces what g holds, board and target are fetched again after each start.
 */
#include <set>

#include "BoardCheck.h"
#include "LevelText.h"
#include "common/PF.h"
#include "engine/FileUtils.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"
#include "manager/ReduzTarget.h"

namespace {

using Goal = int64_t ReduzTarget::*;

// A goal kind counts as used when at least one of its fields is above zero. Kinds split by colour
// or by type, such as "stone_0_color", list several fields under one name.
struct GoalKind {
    const char* name;
    std::vector<Goal> fields;  // any of them set
};

// Every goal kind a loaded level can hold. The colours 6 and 7 never stay on
// a board and the collect kinds come from no level file key.
const std::vector<GoalKind>& goal_kinds() {
    // Built on the first call and shared afterwards. The entries are pointers to members, so the
    // same table can be applied to the target of any level.
    static const std::vector<GoalKind> kinds = {
        {"score", {&ReduzTarget::target_score}},
        {"jelly", {&ReduzTarget::target_jelly}},
        {"s0", {&ReduzTarget::target_s0}}, {"s1", {&ReduzTarget::target_s1}},
        {"s2", {&ReduzTarget::target_s2}}, {"s3", {&ReduzTarget::target_s3}},
        {"s4", {&ReduzTarget::target_s4}}, {"s5", {&ReduzTarget::target_s5}},
        {"s12", {&ReduzTarget::target_s12}}, {"s13", {&ReduzTarget::target_s13}},
        {"line", {&ReduzTarget::target_line}}, {"bomb", {&ReduzTarget::target_bomb}},
        {"same", {&ReduzTarget::target_same}}, {"line_line", {&ReduzTarget::target_line_line}},
        {"bomb_bomb", {&ReduzTarget::target_bomb_bomb}}, {"bomb_line", {&ReduzTarget::target_bomb_line}},
        {"same_same", {&ReduzTarget::target_same_same}}, {"same_line", {&ReduzTarget::target_same_line}},
        {"same_bomb", {&ReduzTarget::target_same_bomb}}, {"stone_0", {&ReduzTarget::target_stone_0}},
        {"stone_0_color",
         {&ReduzTarget::target_stone_0_color0, &ReduzTarget::target_stone_0_color1,
          &ReduzTarget::target_stone_0_color2, &ReduzTarget::target_stone_0_color3,
          &ReduzTarget::target_stone_0_color4, &ReduzTarget::target_stone_0_color5}},
        {"stone_1", {&ReduzTarget::target_stone_1}}, {"stone_10", {&ReduzTarget::target_stone_10}},
        {"stone_20", {&ReduzTarget::target_stone_20}}, {"movestone", {&ReduzTarget::target_movestone}},
        {"chocolate", {&ReduzTarget::target_chocolate}}, {"lock", {&ReduzTarget::target_lock}},
        {"oil", {&ReduzTarget::target_oil}}, {"bear", {&ReduzTarget::target_bear}},
        {"firefly", {&ReduzTarget::target_firefly}},
        {"move_static_stone", {&ReduzTarget::target_move_static_stone}},
        {"hard_move_stone", {&ReduzTarget::target_hard_move_stone}},
        {"bottle", {&ReduzTarget::target_bottle}}, {"hardstone1", {&ReduzTarget::target_hardstone1}},
        {"footcloth", {&ReduzTarget::target_footcloth}},
        {"bigstone",
         {&ReduzTarget::target_bigstone_type1, &ReduzTarget::target_bigstone_type2,
          &ReduzTarget::target_bigstone_type3, &ReduzTarget::target_bigstone_type4,
          &ReduzTarget::target_bigstone_type5, &ReduzTarget::target_bigstone_type6,
          &ReduzTarget::target_bigstone_type7, &ReduzTarget::target_bigstone_type8}},
        {"top_soft", {&ReduzTarget::target_top_soft}}, {"top_hard", {&ReduzTarget::target_top_hard}},
        {"mushroom", {&ReduzTarget::target_mushroom}}, {"lotus", {&ReduzTarget::target_lotus}},
        {"moveoil", {&ReduzTarget::target_moveoil}}, {"cookie_soft", {&ReduzTarget::target_cookie_soft}},
        {"cookie_hard", {&ReduzTarget::target_cookie_hard}},
    };
    return kinds;
}

// Looked up as "[key]" in the raw level texts, so the spelling must match the files exactly. Keys
// that end in a step number, such as "new_step_data_", are searched by prefix in the test itself.
const char* const layer_keys[] = {
    "map", "map_top_half", "jelly", "new", "from", "exit", "bar", "road", "covering", "symbol", "tool",
    "timer", "color2", "lock", "oil", "wind", "moveoil", "havechocolate", "havetool", "haveobstacle",
    "collect_type", "top_covering_type", "factory_symbol", "charge_need_color", "charge_tool",
    "stone_0_color", "firefly", "mushroom", "hardstone", "move_static_stone", "hard_move_stone", "footcloth",
    "lotus", "bigstone", "jelly_bear", "jelly_bear_auto_move", "new_cell_data", "new_cell_data_step_5",
    "new_cell_data_step_10", "new_cell_data_step_15", "new_cell_data_step_20", "new_cell_data_step_25",
    "new_cell_data_step_30", "help_png_begin", "help_symbol_config_name", "help_screen", "help_points",
    "helping_magic_gaming", "helping_magic_gaming_points", "main_level_data", "hide_level_data", "radio",
    "moves_total", "time_total", "need_passed_count", "level_target_type"};

// Symbols 9 and 10 are the ones piece() prints as "obs" and "choc".
bool static_piece(const ReduzCell& x) { return x.symbol == 9 || x.symbol == 10; }

}  // namespace

// The level pack "001" as the level start prepares it.
class LevelPackTest : public LevelFileTest {
protected:
    void SetUp() override {
        LevelFileTest::SetUp();
        // Both values are saved before they are overwritten, so that TearDown can restore what the
        // manager had.
        saved_stage = g->stage;
        saved_model = g->model;
        g->model = "001";
        stage.of_init(plat::FileUtils::getInstance()->getStringFromFile("level/level_config/levels_001"));
        // The manager gets the address of a fixture member. It must not keep that pointer beyond
        // the fixture's life, hence the restore in TearDown.
        g->stage = &stage;
    }
    void TearDown() override {
        // The level objects go first, while the pack's stage is still set; the base class is torn
        // down last, after the manager has its old values back.
        g->of_free_level_objects();
        g->stage = saved_stage;
        g->model = saved_model;
        LevelFileTest::TearDown();
    }
    // Raw text of the level at a zero-based index. The index is not checked here, so callers stay
    // below stage.points.size().
    std::string file(int index) const {
        return plat::FileUtils::getInstance()->getStringFromFile(stage.points[static_cast<size_t>(index)].path);
    }

    ReduzStage stage;
    ReduzStage* saved_stage = nullptr;
    std::string saved_model;
};

TEST_F(LevelPackTest, EveryLevelPreparesAPlayableBoard) {
    // With an empty list the loop below would pass without testing anything, so the test stops
    // here instead.
    ASSERT_GE(stage.points.size(), 30u);
    for (size_t i = 0; i < stage.points.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        // of_start takes the zero-based index, while n is the level number used in messages and in
        // the limits for early levels. The checks below read the board it leaves behind, so any
        // result but 1 ends the test.
        ASSERT_EQ(g->of_start(static_cast<int64_t>(i)), 1) << "level " << n;
        const ReduzScreen& b = *g->board;
        ReduzTarget& t = *g->target;
        EXPECT_EQ(board_fault(b), "") << n;
        EXPECT_GE(b.color_count, 4) << n;
        // A level needs a budget of moves or of time; one of them is enough.
        EXPECT_TRUE(g->moves_total > 0 || g->time_total > 0) << n;

        // Every column is fed from its top cell, and a cell under a gap through a portal.
        for (int c = 0; c < b.column_count; ++c) {
            // Searches downward for the highest present cell; the loop ends once top is set, and
            // -1 means that the column has no present cell.
            int top = -1;
            for (int r = b.row_count - 1; r >= 0 && top < 0; --r)
                if (b.cells[r][c]->map == 1) top = r;
            if (top < 0) continue;
            EXPECT_TRUE(b.cells[top][c]->is_new) << "level " << n << " column " << c;
            // Stopping below top keeps r + 1 on the board. With rows 0, 1 and 3 present and row 2
            // absent, top is 3 and row 1 needs a portal, while row 0 has a present cell above it.
            for (int r = 0; r < top; ++r) {
                const ReduzCell& x = *b.cells[r][c];
                if (x.map == 1 && b.cells[r + 1][c]->map != 1) {
                    EXPECT_FALSE(x.from_points.empty()) << "level " << n << " cell " << r << "," << c;
                }
            }
        }
        for (int r = 0; r < b.row_count; ++r)
            for (int c = 0; c < b.column_count; ++c) {
                const ReduzCell& x = *b.cells[r][c];
                EXPECT_FALSE(x.is_ghost()) << n;
                // Nothing static stands over a cell that only its column can refill.
                if (r > 0 && static_piece(x) && b.cells[r - 1][c]->map == 1) {
                    // The cell below a static piece must be static itself or lie under a cover,
                    // because otherwise nothing could fall into it.
                    EXPECT_TRUE(static_piece(*b.cells[r - 1][c]) || b.cells[r - 1][c]->covered == 1)
                        << "level " << n << " cell " << r << "," << c;
                }
                // load_d_bomb_timer gives a cell with a timer tool 10. On a level without a move
                // budget, moves_total is 0 and any timer from 0 up passes.
                if (x.tool == 10) {
                    EXPECT_GE(x.timer, g->moves_total) << n;  // no timer runs out
                }
            }

        // Goals: some, few, and only colours in play.
        const int64_t colours[] = {t.target_s0, t.target_s1, t.target_s2, t.target_s3,
                                   t.target_s4, t.target_s5, t.target_s6, t.target_s7};
        // Colours are numbered from 0, so a board with 5 colours must have no goal for colours 5,
        // 6 and 7, which could not be met.
        for (int k = b.color_count; k < 8; ++k) EXPECT_EQ(colours[k], 0) << "level " << n << " colour " << k;
        // Levels of target type 1 are exempt from the limits on the number of goals.
        if (t.level_target_type != 1) {
            EXPECT_GE(t.target_list.size(), 1u) << n;
            EXPECT_LE(t.target_list.size(), 4u) << n;
        }
        // The first nine levels are held to tighter limits: at most two goals and five colours,
        // and at least 25 moves.
        if (n <= 9) {
            EXPECT_LE(t.target_list.size(), 2u) << n;
            EXPECT_GE(g->moves_total, 25) << n;
            EXPECT_LE(b.color_count, 5) << n;
        }
        // A board text without a usable column count gets 3 columns, as MalformedTest shows. A
        // wider hidden board is therefore a real one and must match the size of the main board.
        if (g->hidden_board->column_count > 3) {
            EXPECT_EQ(g->hidden_board->row_count, b.row_count) << n;
            EXPECT_EQ(g->hidden_board->column_count, b.column_count) << n;
        }
    }
}

TEST_F(LevelPackTest, ThePackUsesEveryGoalKindAndBudget) {
    // A set, so a kind found in many levels is held once and count() below gives either 0 or 1.
    std::set<std::string> kinds;
    bool coin = false, timed = false, moves = false, story = false;
    for (size_t i = 0; i < stage.points.size(); ++i) {
        ASSERT_EQ(g->of_start(static_cast<int64_t>(i)), 1);
        const ReduzTarget& t = *g->target;
        for (const GoalKind& k : goal_kinds())
            for (Goal f : k.fields)
                if (t.*f > 0) kinds.insert(k.name);
        coin = coin || t.level_target_type == 1;
        story = story || t.level_target_type == 2;
        // Counts a level as timed when time is its sole budget; one with both budgets sets the
        // moves flag instead, unless its target type is 1.
        timed = timed || (g->time_total > 0 && g->moves_total == 0);
        moves = moves || (g->moves_total > 0 && t.level_target_type != 1);
    }
    // Checks kind by kind, so that each missing goal is reported by its own name.
    for (const GoalKind& k : goal_kinds()) EXPECT_EQ(kinds.count(k.name), 1u) << k.name;
    EXPECT_TRUE(coin);
    EXPECT_TRUE(timed);
    EXPECT_TRUE(moves);
    EXPECT_TRUE(story);
}

TEST_F(LevelPackTest, ThePackUsesEveryKeyOfTheLevelFile) {
    std::string all;
    for (size_t i = 0; i < stage.points.size(); ++i) all += file(static_cast<int>(i));
    // The brackets keep a short key from matching a longer one: "[jelly]" is not found inside
    // "[jelly_bear]".
    for (const char* key : layer_keys) EXPECT_NE(all.find("[" + std::string(key) + "]"), std::string::npos) << key;
    // The number after the prefix differs between records, so the closing bracket is left out of
    // the search.
    EXPECT_NE(all.find("[new_step_data_"), std::string::npos);
    EXPECT_NE(all.find("[new_step_left_data_"), std::string::npos);
    for (const char* marker : {"target_lock_auto", "target_oil_auto", "target_stone_0_auto"})
        EXPECT_NE(all.find(std::string("[") + marker + "]"), std::string::npos) << marker;

    // And the features those keys carry reach the boards.
    bool portal = false, wall = false, road = false, cover = false, big = false, bear = false, queue = false,
         step = false, left = false, under_choc = false, under_tool = false, under_obstacle = false;
    // A key can stand in a text and still have no effect, so the second pass looks at the built
    // boards. Each flag keeps its value once true, whichever level set it.
    for (size_t i = 0; i < stage.points.size(); ++i) {
        ASSERT_EQ(g->of_start(static_cast<int64_t>(i)), 1);
        const ReduzScreen& b = *g->board;
        road = road || !b.roads.empty();
        cover = cover || b.has_covering;
        step = step || !b.new_step_data.empty();
        left = left || !b.new_step_left_data.empty();
        for (int r = 0; r < b.row_count; ++r)
            for (int c = 0; c < b.column_count; ++c) {
                const ReduzCell& x = *b.cells[r][c];
                portal = portal || !x.from_points.empty();
                wall = wall || x.bar_left || x.bar_right || x.bar_top || x.bar_bottom;
                big = big || x.bigstone_main == 1;
                bear = bear || x.jelly_bear == 1;
                under_choc = under_choc || x.havechocolate > 0;
                under_tool = under_tool || x.havetool > 0;
                // This field is a string, and "0" stands for no hidden obstacle.
                under_obstacle = under_obstacle || x.haveobstacle != "0";
                // A spawn grid may be empty when the level lacks that record, so emptiness is
                // tested before [r][c] is read. One filled queue in any of the seven grids is
                // enough.
                for (const SpawnGrid* s : {&b.new_cell_data, &b.new_cell_data_step_5, &b.new_cell_data_step_10,
                                           &b.new_cell_data_step_15, &b.new_cell_data_step_20,
                                           &b.new_cell_data_step_25, &b.new_cell_data_step_30})
                    queue = queue || (!s->empty() && !(*s)[r][c].empty());
            }
    }
    EXPECT_TRUE(portal && wall && road && cover && big && bear && queue && step && left);
    EXPECT_TRUE(under_choc && under_tool && under_obstacle);
}
