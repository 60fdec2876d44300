/*
 * Turns a Level into level-file text, starts it in a live scene and drives it with touches and
 * frames. play writes the text to a file, registers that file as a stage point, passes it to
 * g->of_start and only then builds the layer and starts it. The level's state hangs on the shared
 * object g, so set-up and tear-down both clear it to keep tests apart. The touch, frame and board
 * helpers look through the layer or the board, so play must have succeeded before they are used.
 */
#include "PlayFixture.h"

#include "common/PF.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "manager/ReduzRadio.h"
#include "manager/ReduzStage.h"

namespace playtest {

namespace {

std::string grid(const std::string& key, const std::vector<std::string>& rows) {
    std::string out = "[" + key + "]\n";
    for (const std::string& r : rows) out += r + "\n";
    return out + "[" + key + "]\n";
}

// Deleting a null pointer does nothing, so this also works when no level was started. Nulling each
// pointer afterwards keeps the next call from deleting an object twice.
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
    std::string out = PF::create_key("row_count", rows) + PF::create_key("column_count", cols) +
                      PF::create_key("color_count", colours) + PF::create_key("moves_total", moves) +
                      PF::create_key("time_total", time) + goals +
                      "[target_score_star1]0[target_score_star1][target_score_star2]0[target_score_star2]"
                      "[target_score_star3]100[target_score_star3]\n";
    std::vector<std::string> shape = map;
    // With no map given, the board is a full rectangle: 3 rows and 4 columns give three lines of
    // 1111.
    if (shape.empty()) shape.assign(static_cast<size_t>(rows), std::string(static_cast<size_t>(cols), '1'));
    std::string screen = grid("map", shape);
    if (!symbol.empty()) screen += grid("symbol", symbol);
    if (!tool.empty()) screen += grid("tool", tool);
    if (!timer.empty()) screen += grid("timer", timer);
    screen += layers;
    return out + "[screen]\n" + screen + "[screen]\n";
}

void PlayTest::SetUp() {
    GameTest::SetUp();
    drop_level_objects();
    g->model = "001";
    g->level_fail_count = 0;
    g->last_level = -1;
    // Sounds started by an earlier test would throttle this one's.
    g->sound_times.clear();
    g->playing_sounds.clear();
}

void PlayTest::TearDown() {
    // The director is reset while the level objects still exist, so the running view is not left
    // holding deleted ones.
    plat::Director::getInstance()->reset();
    layer = nullptr;
    drop_level_objects();
    g->moves_total = g->moves_left = g->moves_used = g->moves_extra = 0;
    g->time_total = g->time_left = 0;
    g->goals_met = false;
    g->dialog_argument.clear();
    GameTest::TearDown();
}

void PlayTest::play(const Level& level) {
    const std::string path = writableDir().write("levels/play.txt", level.text());
    g->stage = new ReduzStage();
    ReduzStagePoint point;
    point.level = 1;
    point.path = path;
    point.opened = true;
    g->stage->points.push_back(point);
    // A failed assertion returns from play only; the calling test carries on, and layer has not
    // been set yet.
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

plat::Vec2 PlayTest::at(int row, int col) {
    return view().node_symbol_parent->convertToWorldSpace(view().of_get_cell_center(row, col));
}

void PlayTest::drag(CellPoint from, CellPoint to) { testsupport::swipe(at(from.row, from.col), at(to.row, to.col)); }

void PlayTest::tap(CellPoint p) { testsupport::tapAt(at(p.row, p.col)); }

bool PlayTest::settle(double seconds) {
    // Sixty frames count as a second, so 0.5 allows 30 steps; less than one frame's worth steps
    // nothing and returns false.
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames; ++i) {
        testsupport::stepFrames(1);
        if (!view().is_lock && !view().is_downing_active && !view().is_any_sprite_moving()) return true;
    }
    return false;
}

std::string PlayTest::colours() {
    std::string out;
    // The highest row index is the top of the board, so counting down writes the top row first. A
    // top row of 0, 1 over a row of an uncoloured cell and 2 reads 01/.2
    for (int r = board().row_count - 1; r >= 0; --r) {
        for (int c = 0; c < board().column_count; ++c) {
            const int colour = cell(r, c).of_get_color();
            out += colour < 0 ? '.' : static_cast<char>('0' + colour);
        }
        if (r > 0) out += '/';
    }
    return out;
}

}  // namespace playtest
