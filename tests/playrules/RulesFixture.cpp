/*
 * Runs small rule levels in a live scene and lets a test change the board between moves.
 * Level::text builds the level file, with a second, hidden board when asked for; play loads it
 * through g->of_start and puts a layer on it. Tests then either touch the board and wait with
 * settle, or edit cells, start a fall with fall and wait with fallen. The board, the stage and the
 * boosters live in the shared object g, so TearDown has to put them back for the next test.
 */
#include "RulesFixture.h"

#include <cmath>

#include "common/PF.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "game/SpriteReduz.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzRadio.h"
#include "manager/ReduzStage.h"

namespace rulestest {

namespace {

std::string grid(const std::string& key, const std::vector<std::string>& rows) {
    std::string out = "[" + key + "]\n";
    for (const std::string& r : rows) out += r + "\n";
    return out + "[" + key + "]\n";
}

// Runs between two levels of one test as well as around each test, so the pointers must end up
// null: a second call then deletes nothing.
void drop_level_objects() {
    delete g->board;
    delete g->hidden_board;
    delete g->target;
    delete g->radio;
    delete g->radio_egg;
    delete g->radio_egg_good;
    delete g->stage;
    g->board = g->hidden_board = nullptr;
    g->target = nullptr;
    g->radio = g->radio_egg = g->radio_egg_good = nullptr;
    g->stage = nullptr;
}

}  // namespace

std::string Level::text() const {
    std::string main = PF::create_key("row_count", rows) + PF::create_key("column_count", cols) +
                       PF::create_key("color_count", colours) + PF::create_key("moves_total", moves) +
                       PF::create_key("time_total", 0) + head +
                       "[target_score_star1]0[target_score_star1][target_score_star2]0[target_score_star2]"
                       "[target_score_star3]100[target_score_star3]\n";
    std::string screen = grid("map", std::vector<std::string>(static_cast<size_t>(rows),
                                                              std::string(static_cast<size_t>(cols), '1')));
    if (!symbol.empty()) screen += grid("symbol", symbol);
    // A level without this record has its whole top row as generators, so turning them off means
    // writing a record that lists only -1,-1.
    if (!generators) screen += "[new]-1,-1[new]\n";
    screen += "[exit]-1,-1[exit]\n" + layers;
    main += "[screen]\n" + screen + "[screen]\n";
    // Without hidden rows the level is plain text; the main and hidden wrappers are written only
    // when there are two boards to tell apart.
    if (hidden_rows < 1) return main;
    std::vector<std::string> nothing(static_cast<size_t>(hidden_rows));
    for (std::string& line : nothing) {
        // The comma goes before every value but the first, so three columns give -1,-1,-1 on each
        // hidden row.
        for (int c = 0; c < cols; ++c) line += c ? ",-1" : "-1";
    }
    const std::string hidden_text =
        PF::create_key("row_count", hidden_rows) + PF::create_key("column_count", cols) +
        PF::create_key("color_count", colours) + "[screen]\n" +
        grid("map", std::vector<std::string>(static_cast<size_t>(hidden_rows), std::string(static_cast<size_t>(cols), '1'))) +
        grid("symbol", nothing) + "[screen]\n";
    return "[main_level_data]" + main + "[main_level_data]\n[hide_level_data]" + hidden_text + "[hide_level_data]\n";
}

void RulesTest::SetUp() {
    GameTest::SetUp();
    drop_level_objects();
    g->model = "001";
    g->level_fail_count = 0;
    g->last_level = -1;
}

void RulesTest::TearDown() {
    plat::Director::getInstance()->reset();
    layer = nullptr;
    drop_level_objects();
    g->moves_total = g->moves_left = g->moves_used = g->moves_extra = 0;
    g->time_total = g->time_left = 0;
    g->goals_met = false;
    g->dialog_argument.clear();
    g->model = "001";
    // The boosters are not among the dropped level objects, so a selection or stock set by arm
    // would otherwise reach the next test.
    for (auto& entry : g->magic->items) {
        entry.second.is_selected = false;
        entry.second.count = 1;
    }
    g->magic->charge_count = 0;
    GameTest::TearDown();
}

void RulesTest::play(const Level& level) {
    const std::string path = writableDir().write("levels/rules.txt", level.text());
    g->stage = new ReduzStage();
    ReduzStagePoint point;
    point.level = 1;
    point.path = path;
    point.opened = true;
    g->stage->points.push_back(point);
    // Failure leaves play but not the test that called it, and layer is still null then, so view
    // must not be used.
    ASSERT_EQ(g->of_start(0), 1);
    plat::Scene* scene = plat::Scene::create();
    layer = LayerGame::create();
    scene->addChild(layer);
    plat::Director::getInstance()->runWithScene(scene);
    layer->of_init_ui();
    ASSERT_NE(layer->board_view, nullptr);
    layer->of_start();
    testsupport::stepFrames(1);
}

// Clears the old level in the same order as TearDown, director first, because play overwrites the
// level pointers without deleting what they held. The boosters and the move counters are not reset
// here.
void RulesTest::replay(const Level& level) {
    plat::Director::getInstance()->reset();
    layer = nullptr;
    drop_level_objects();
    play(level);
}

plat::Vec2 RulesTest::at(int row, int col) {
    return view().node_symbol_parent->convertToWorldSpace(view().of_get_cell_center(row, col));
}

void RulesTest::drag(CellPoint from, CellPoint to) { testsupport::swipe(at(from.row, from.col), at(to.row, to.col)); }

void RulesTest::tap(CellPoint p) { testsupport::tapAt(at(p.row, p.col)); }

bool RulesTest::settle(double seconds) {
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames; ++i) {
        testsupport::stepFrames(1);
        // The check comes after a step, so at least one frame passes before true is returned. All
        // three conditions must hold in the same frame: lock open, falling over and no sprite
        // moving.
        if (!view().is_lock && !view().is_downing_active && !view().is_any_sprite_moving()) return true;
    }
    return false;
}

void RulesTest::fall() {
    // The board is locked before falling begins, so touches are held off while pieces drop.
    view().is_lock = true;
    view().dd_set_can_downing();
}

bool RulesTest::fallen(double seconds) {
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames; ++i) {
        testsupport::stepFrames(1);
        // Unlike settle, this ignores the lock and moving sprites, so the board may still refuse
        // touches when it returns true.
        if (!view().is_downing_active) return true;
    }
    return false;
}

std::string RulesTest::colours() {
    std::string out;
    for (int r = board().row_count - 1; r >= 0; --r) {
        for (int c = 0; c < board().column_count; ++c) {
            const ReduzCell& x = cell(r, c);
            const int colour = x.of_get_color();
            // The colour decides first, and the symbol counts only when there is none: colour 2
            // gives 2, symbol -1 without a colour gives a dot, and symbol 9 without a colour gives
            // #.
            out += colour >= 0 ? static_cast<char>('0' + colour) : (x.symbol < 0 ? '.' : '#');
        }
        if (r > 0) out += '/';
    }
    return out;
}

void RulesTest::empty(int row, int col) {
    // The cell's data is cleared before the view is asked to set up its picture, so the view finds
    // the cell already empty.
    cell(row, col).do_clear_symbol_for_down();
    cell(row, col).tool = 0;
    view().of_init_symbol_single(row, col);
}

::testing::AssertionResult RulesTest::sprites_on_cells() {
    for (int r = 0; r < board().row_count; ++r)
        for (int c = 0; c < board().column_count; ++c) {
            const ReduzCell& x = cell(r, c);
            const SpriteReduz* sp = view().of_get_reduz_sprite(r, c);
            if (x.symbol < 0) {
                if (sp) return ::testing::AssertionFailure() << "sprite on empty cell " << r << "," << c;
                continue;
            }
            if (!sp) return ::testing::AssertionFailure() << "no sprite on " << r << "," << c;
            // The allowed distance is a quarter of the cell height: with cells 80 high, a sprite
            // may sit up to 20 from its centre.
            if (sp->getPosition().distance(view().of_get_cell_center(r, c)) > 0.25f * view().cell_height)
                return ::testing::AssertionFailure() << "sprite of " << r << "," << c << " off its centre";
            // Position alone is not enough, since a piece can be close to the centre while it is
            // still marked as falling or waiting to fall.
            if (sp->dd_downing || sp->dd_waiting)
                return ::testing::AssertionFailure() << "sprite of " << r << "," << c << " still falling";
        }
    return ::testing::AssertionSuccess();
}

void RulesTest::arm(const std::string& name) {
    // The item is held by reference, so these settings change the shared booster itself and not a
    // copy.
    ReduzMagicOneCsb& item = g->magic->of_get_magic(name);
    item.name = name;
    item.is_selected = true;
    item.is_gaming_allowed = true;
    item.count = 3;
}

}  // namespace rulestest
