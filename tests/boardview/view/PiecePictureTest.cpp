// Which picture, skeleton and marks each kind of piece shows.
#include <functional>

#include "BoardViewFixture.h"
#include "common/PUI.h"
#include "boardview/SpriteReduz.h"
#include "manager/ReduzManager.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

// One row of the table: how to set up the cell and what its sprite must then show. An empty
// skeleton means the piece must have none at all, while an empty mark leaves marks unchecked.
struct PieceCase {
    const char* what;
    // Runs on the board's own cell before the view draws it, so the sprite is built from the
    // finished state.
    std::function<void(ReduzCell&)> set;
    // The picture of the sprite itself. Pieces drawn by a skeleton keep the blank
    // batch_back_128.png here.
    std::string frame;
    std::string skeleton = "";  // a skeleton child of the piece, with its first act
    std::string act = "";
    std::string mark = "";      // a picture child of the piece
};

// Symbols 0 and up are colours; the table also passes 8, which the colour bomb and the wheel use.
void colour(ReduzCell& c, int k, int tool = 0) {
    c.symbol = k;
    c.tool = tool;
}

// Stones share symbol 9 and differ by kind. A colour of -1 means the stone has none, which selects
// the plain stone picture instead of a coloured one.
void obstacle(ReduzCell& c, int kind, int layers, int colour_param = -1) {
    c.symbol = 9;
    c.obstacle_kind = kind;
    c.obstacle_layers = layers;
    c.obstacle_color = colour_param;
}

// Symbol 11 covers quite different things, from move stones to bottles and coins. The kind tells
// them apart.
void movable(ReduzCell& c, int kind, int count) {
    c.symbol = 11;
    c.movable_kind = kind;
    c.movable_count = count;
}

// The table is built on the first call and lives to the end of the program, so the references the
// test takes into it stay valid. Many names are put together from cell values: a timer of 12 gives
// num12.png, an egg of colour 2 gives egg2.png, and a stone of colour 3 with 2 layers gives
// stone_color3_2.png.
const std::vector<PieceCase>& piece_cases() {
    static const std::vector<PieceCase> cases = {
        {"plain colour", [](ReduzCell& c) { colour(c, 2); }, "f2.png"},
        {"bomb timer", [](ReduzCell& c) { colour(c, 0, 10), c.timer = 12; }, "timer_bomb0.png", "", "", "num12.png"},
        {"five more moves", [](ReduzCell& c) { colour(c, 1, 9); }, "f1.png", "", "", "add5moves.png"},
        {"five more seconds", [](ReduzCell& c) { colour(c, 3, 8); }, "f3.png", "", "", "add5seconds.png"},
        {"row special", [](ReduzCell& c) { colour(c, 3, 1); }, "batch_back_128.png", "spine_tool_rocket",
         "act_row_create"},
        {"column special", [](ReduzCell& c) { colour(c, 3, 2); }, "batch_back_128.png", "spine_tool_rocket",
         "act_col_create"},
        {"bomb", [](ReduzCell& c) { colour(c, 1, 4), c.tool_state = 1; }, "batch_back_128.png", "spine_tool_bomb",
         "act_create"},
        {"colour bomb", [](ReduzCell& c) { colour(c, 8, 5); }, "batch_back_128.png", "spine_tool_same", "act_create"},
        {"fish", [](ReduzCell& c) { colour(c, 0, 6); }, "batch_back_128.png", "spine_tool_butterfly", "act_create"},
        {"wheel", [](ReduzCell& c) { colour(c, 8, 7), c.wheel_type = 1; }, "wheel.png"},
        {"egg", [](ReduzCell& c) { colour(c, 2, 11); }, "egg2.png"},
        {"two colours", [](ReduzCell& c) { colour(c, 0), c.color2 = 1; }, "f0.png", "", "", "change.png"},
        {"stone of 2 layers", [](ReduzCell& c) { obstacle(c, 0, 2); }, "batch_back_128.png", "spine_stone", "stone2"},
        {"stone of 1 layer, no stone goal", [](ReduzCell& c) { obstacle(c, 0, 1); }, "batch_back_128.png",
         "spine_stone", "stone1_none"},
        {"colour stone", [](ReduzCell& c) { obstacle(c, 0, 2, 3); }, "stone_color3_2.png"},
        {"hard stone", [](ReduzCell& c) { obstacle(c, 60, 2); }, "hardstone2.png"},
        {"move stone", [](ReduzCell& c) { movable(c, 0, 2); }, "move_stone2.png"},
        {"move-static stone, no goal", [](ReduzCell& c) { movable(c, 2, 1); }, "batch_back_128.png",
         "spine_move_static_stone", "move_static_stone1_none"},
        {"filled bottle", [](ReduzCell& c) { movable(c, 4, 1), c.bottle_color = 4; }, "bottle4.png"},
        {"coin", [](ReduzCell& c) { movable(c, 5, 1); }, "target_coin_collect.png"},
        {"baby-task milk", [](ReduzCell& c) { colour(c, 1), c.task_collect_type = 2; }, "f1.png", "", "",
         "baby/task_icon/collect/collect_piece_milk.png"},
    };
    return cases;
}

}  // namespace

// All cases share one board, one cell each, so a single build draws them side by side.
TEST_F(BoardViewTest, EachPieceShowsItsPictureSkeletonAndMarks) {
    const auto& cases = piece_cases();
    PanelGame& v = build(level_text(std::vector<std::string>(5, "11111")), [&](ReduzScreen& b) {
        // Cases fill the 5 x 5 board row by row from the bottom: case 7 goes to row 1, column 2.
        // There is room for 25; more would run past the last row, so the map has to grow with the
        // table.
        for (size_t i = 0; i < cases.size(); ++i) cases[i].set(*b.cells[i / 5][i % 5]);
    });
    for (size_t i = 0; i < cases.size(); ++i) {
        const PieceCase& c = cases[i];
        const int r = static_cast<int>(i / 5), col = static_cast<int>(i % 5);
        SCOPED_TRACE(c.what);
        SpriteReduz* p = piece(r, col);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getResourceName(), c.frame);
        EXPECT_EQ(p->symbol, cell(r, col).symbol);
        EXPECT_EQ(p->tool, cell(r, col).tool);
        EXPECT_EQ(p->getPosition(), v.of_get_cell_center(r, col));
        EXPECT_FLOAT_EQ(p->getScaleX(), v.symbol_scale_x);
        EXPECT_TRUE(p->isVisible());
        // Stones hang under their own parent. Movable pieces with symbol 11 stay with the ordinary
        // ones.
        EXPECT_EQ(p->getParent(), cell(r, col).symbol == 9 ? v.node_obstacle : v.node_symbol_parent);
        // Lower rows draw over higher ones, and within a row the column decides. Cell (0, 0) gets
        // 2000 and cell (1, 2) gets 1902. The step of 100 keeps rows apart as long as there are
        // fewer than 100 columns.
        EXPECT_EQ(p->getLocalZOrder(), (20 - r) * 100 + col);
        if (!c.skeleton.empty()) {
            EXPECT_EQ(act(p, c.skeleton), c.act);
        }
        size_t skeletons = 0;
        for (plat::Node* child : p->getChildren())
            skeletons += dynamic_cast<plat::spine::SkeletonAnimation*>(child) != nullptr;
        // Counting every skeleton child catches a stray one on a piece that should be a plain
        // picture, which a search by name would miss.
        EXPECT_EQ(skeletons, c.skeleton.empty() ? 0u : 1u);
        if (!c.mark.empty()) {
            EXPECT_NE(find_picture(p, c.mark), nullptr) << c.mark;
        }
    }
}

// Nothing touches the piece between its creation and the last check, so the idle can only play if
// it was queued along with the creation act.
TEST_F(BoardViewTest, SpecialsQueueTheirIdleAfterTheCreation) {
    build(level_text(std::vector<std::string>(4, "111")), [](ReduzScreen& b) {
        b.cells[0][0]->symbol = 2;
        b.cells[0][0]->tool = 1;
    });
    plat::Node* rocket = PUI::of_find_by_name(piece(0, 0), "spine_tool_rocket");
    ASSERT_NE(rocket, nullptr);
    // The middle of a 128 x 128 picture, in the sprite's own coordinates.
    EXPECT_EQ(rocket->getPosition(), plat::Vec2(64, 64));
    testsupport::stepSeconds(10.1);
    EXPECT_EQ(act(piece(0, 0), "spine_tool_rocket"), "act_row_idle");
}

TEST_F(BoardViewTest, CounterMarksSitWhereTheirPieceKindPutsThem) {
    // Must be written before the build, because the marks are placed while the pieces are drawn.
    // Its odd position, (90, 40), differs from the (96, 32) of the other marks, so a timer that
    // ignored the layout would be noticed.
    write_asset("csb/csb_symbol/node_timerbomb_pos.json",
                R"({"root": {"children": [{"type": "Sprite", "name": "sp_pos", "position": [90, 40]}]}})");
    build(level_text(std::vector<std::string>(4, "111")), [](ReduzScreen& b) {
        b.cells[0][0]->symbol = 1;
        b.cells[0][0]->tool = 10;
        b.cells[0][0]->timer = 3;
        b.cells[0][1]->symbol = 1;
        b.cells[0][1]->tool = 9;
        b.cells[0][2]->symbol = 1;
        b.cells[0][2]->task_collect_type = 3;
    });
    plat::Node* count = piece(0, 0)->getChildByName("symbol_add_info");
    ASSERT_NE(count, nullptr);
    // The cast is unchecked and relies on the mark being a sprite.
    EXPECT_EQ(static_cast<plat::Sprite*>(count)->getResourceName(), "num3.png");
    EXPECT_EQ(count->getPosition(), plat::Vec2(90, 40));
    plat::Node* moves = piece(0, 1)->getChildByName("symbol_add_info");
    ASSERT_NE(moves, nullptr);
    EXPECT_EQ(moves->getPosition(), plat::Vec2(96, 32));
    plat::Sprite* water = find_picture(piece(0, 2), "baby/task_icon/collect/collect_piece_water.png");
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->getPosition(), plat::Vec2(96, 32));
    // The task mark shares its position with the five-moves mark but is drawn smaller.
    EXPECT_FLOAT_EQ(water->getScaleX(), 0.6f);
}

// Each goal affects its own kind alone: a stone goal switches the stone from stone1_none to stone1
// and leaves the move-static stone as it was, and the other way round. Both stones stand on the
// same board so that each case checks both.
TEST_F(BoardViewTest, LevelGoalsChooseTheLastStoneLayerPicture) {
    struct Case {
        const char* header;
        const char* stone;
        const char* static_stone;
    } cases[] = {{"", "stone1_none", "move_static_stone1_none"},
                 {"[target_stone_0]4[target_stone_0]", "stone1", "move_static_stone1_none"},
                 {"[target_move_static_stone]2[target_move_static_stone]", "stone1_none", "move_static_stone1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        build(level_text(std::vector<std::string>(4, "111"), {}, "", c.header), [](ReduzScreen& b) {
            obstacle(*b.cells[0][0], 0, 1);
            movable(*b.cells[0][1], 2, 1);
        });
        EXPECT_EQ(act(piece(0, 0), "spine_stone"), c.stone);
        EXPECT_EQ(act(piece(0, 1), "spine_move_static_stone"), c.static_stone);
        fresh();
    }
}

TEST_F(BoardViewTest, PieceWithoutAPictureNameShowsBlankAndIsReportedOnce) {
    PanelGame& v = build(level_text(std::vector<std::string>(4, "111")), [](ReduzScreen& b) {
        b.cells[0][0]->symbol = 2;
        b.cells[0][0]->tool = 3;  // names no picture
        // A second bad piece, of another colour, shows that the blank fallback does not depend on
        // the colour. The view has a single flag for the level, not one per cell.
        b.cells[0][1]->symbol = 4;
        b.cells[0][1]->tool = 3;
    });
    EXPECT_EQ(piece_name(0, 0), "batch_back_128.png");
    EXPECT_EQ(piece_name(0, 1), "batch_back_128.png");
    EXPECT_TRUE(v.error_level_reported);
    EXPECT_EQ(piece(1, 0), nullptr);  // empty cell
}

// Obstacle kind 1 adds a duck to the stone. It stands at the middle of the lower edge, (64, 0) on
// a 128 wide picture.
TEST_F(BoardViewTest, DuckSitsOnItsStone) {
    build(level_text(std::vector<std::string>(4, "111")), [](ReduzScreen& b) { obstacle(*b.cells[1][1], 1, 1); });
    plat::Node* duck = PUI::of_find_by_name(piece(1, 1), "spine_stone_oil_duck");
    ASSERT_NE(duck, nullptr);
    EXPECT_EQ(duck->getPosition(), plat::Vec2(64, 0));
    EXPECT_FLOAT_EQ(duck->getScaleX(), 0.36f);
    const std::string first = act(piece(1, 1), "spine_stone_oil_duck");
    // Either sitting act may come first, so both are accepted, and a failure prints the act that
    // was found.
    EXPECT_TRUE(first == "act_idle_sit" || first == "act_kiss_sit") << first;
}

// Opacity swings from 255 to 160 and back in one second. The checks fall on the lowest point and
// on the return, with a margin of 2 for the frame steps.
TEST_F(BoardViewTest, SpecialWaitingToFireBreathes) {
    build(level_text(std::vector<std::string>(4, "111")), [](ReduzScreen& b) {
        b.cells[0][0]->symbol = 2;
        b.cells[0][0]->tool = 4;
        b.cells[0][0]->fire = true;
        // The same special without the fire flag stands beside it and must stay fully opaque,
        // which ties the breathing to the flag.
        b.cells[0][1]->symbol = 2;
        b.cells[0][1]->tool = 4;
    });
    testsupport::stepSeconds(0.5);
    EXPECT_NEAR(piece(0, 0)->getOpacity(), 160, 2);
    testsupport::stepSeconds(0.5);
    EXPECT_NEAR(piece(0, 0)->getOpacity(), 255, 2);
    EXPECT_EQ(piece(0, 1)->getOpacity(), 255);
}
