/*
 * Turns a small level description into level file text and plays it in a real level scene. `play`
 * runs the whole path: `prepare` writes the file and starts the level on the global manager,
 * `open_scene` builds the scene, and `started` steps frames until play begins. After that a test
 * touches cells, calls `settle` and reads the board through `colours`. The manager `g` is shared
 * by all tests, so SetUp and TearDown both reset the fields that a level changes.
 */
#include "support/PlayLevel.h"

#include "common/PF.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "manager/ReduzStage.h"
#include "support/LevelState.h"

namespace testsupport {

namespace {

// The same tag opens and closes a section: key "map" with the row "111" gives "[map]", "111" and
// "[map]" on separate lines.
std::string grid(const std::string& key, const std::vector<std::string>& rows) {
    std::string out = "[" + key + "]\n";
    for (const std::string& r : rows) out += r + "\n";
    return out + "[" + key + "]\n";
}

std::vector<std::string> all_present(int rows, int cols) {
    return std::vector<std::string>(static_cast<size_t>(rows), std::string(static_cast<size_t>(cols), '1'));
}

}  // namespace

// Optional grids are written only when given, and `goals` and `layers` go in as they stand, so
// they must already be in the file form. Without hidden rows the main text is returned bare; with
// them, both boards are wrapped in sections of their own.
std::string PlayLevel::text() const {
    std::string main = PF::create_key("row_count", rows) + PF::create_key("column_count", cols) +
                       PF::create_key("color_count", colours) + PF::create_key("moves_total", moves) +
                       PF::create_key("time_total", time) + goals +
                       "[target_score_star1]0[target_score_star1][target_score_star2]0[target_score_star2]"
                       "[target_score_star3]100[target_score_star3]\n";
    std::string screen = grid("map", map.empty() ? all_present(rows, cols) : map);
    if (!symbol.empty()) screen += grid("symbol", symbol);
    if (!tool.empty()) screen += grid("tool", tool);
    if (!timer.empty()) screen += grid("timer", timer);
    if (!generators) screen += "[new]-1,-1[new]\n";
    if (!exits) screen += "[exit]-1,-1[exit]\n";
    screen += layers;
    main += "[screen]\n" + screen + "[screen]\n";
    if (hidden_rows < 1) return main;
    std::vector<std::string> nothing(static_cast<size_t>(hidden_rows));
    for (std::string& line : nothing) {
        // For three columns each line becomes "-1,-1,-1".
        for (int c = 0; c < cols; ++c) line += c ? ",-1" : "-1";
    }
    const std::string hidden_text = PF::create_key("row_count", hidden_rows) + PF::create_key("column_count", cols) +
                                    PF::create_key("color_count", colours) + "[screen]\n" +
                                    grid("map", all_present(hidden_rows, cols)) + grid("symbol", nothing) +
                                    "[screen]\n";
    return "[main_level_data]" + main + "[main_level_data]\n[hide_level_data]" + hidden_text + "[hide_level_data]\n";
}

void PlayLevelTest::SetUp() {
    GameTest::SetUp();
    freeLevelState();
    g->model = "001";
    g->level_fail_count = 0;
    g->last_level = -1;
    // Sounds started by an earlier test would throttle this one's.
    g->sound_times.clear();
    g->playing_sounds.clear();
    g->visible_size = plat::Size(1080, 1920);
    g->doclear_first = false;
}

void PlayLevelTest::TearDown() {
    // The scene goes first, while the level objects its layer works on still exist. The layer goes
    // with it, so the pointer is cleared.
    plat::Director::getInstance()->reset();
    layer = nullptr;
    freeLevelState();
    g->moves_total = g->moves_left = g->moves_used = g->moves_extra = 0;
    g->time_total = g->time_left = 0;
    g->goals_met = false;
    g->dialog_argument.clear();
    g->select_mark = false;
    g->start_gift.clear();
    g->doclear_first = true;
    GameTest::TearDown();
}

void PlayLevelTest::prepare(const PlayLevel& level) {
    const std::string path = writableDir().write("levels/play.txt", level.text());
    delete g->stage;
    g->stage = new ReduzStage();
    // Every entry shares the one file. For level 1 the list holds levels 1 and 2, and of_start
    // gets index 0, as it counts from zero.
    for (int n = 1; n <= level.number + 1; ++n) {
        ReduzStagePoint point;
        point.level = n;
        point.path = path;
        point.opened = true;
        if (n == level.number) point.best_score = level.best_score;
        g->stage->points.push_back(point);
    }
    ASSERT_EQ(g->of_start(level.number - 1), 1);
}

void PlayLevelTest::open_scene(const std::string& tag) {
    g->dialog_argument = tag;
    plat::Scene* scene = LayerGame::createScene();
    // The layer takes its name only when its set-up has run.
    layer = scene->getChildren().empty() ? nullptr : dynamic_cast<LayerGame*>(scene->getChildren().front());
    ASSERT_NE(layer, nullptr);
    plat::Director* director = plat::Director::getInstance();
    if (director->getRunningScene()) director->replaceScene(scene);
    else director->runWithScene(scene);
}

void PlayLevelTest::play(const PlayLevel& level, const std::string& tag, bool to_start) {
    prepare(level);
    open_scene(tag);
    // Checked here because `view` dereferences board_view.
    ASSERT_NE(layer->board_view, nullptr);
    stepFrames(1);
    if (to_start) { ASSERT_TRUE(started()) << "the level does not start"; }
}

// Returns at once, without a frame, when play is already running. The default 10 s allows 600
// frames, and the last one is checked after the loop.
bool PlayLevelTest::started(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        if (layer->started && layer->running) return true;
        stepFrames(1);
    }
    return layer->started && layer->running;
}

// Cell centres are in the space of node_symbol_parent and touches are in world space, hence the
// conversion.
plat::Vec2 PlayLevelTest::at(int row, int col) {
    return view().node_symbol_parent->convertToWorldSpace(view().of_get_cell_center(row, col));
}

void PlayLevelTest::drag(CellPoint from, CellPoint to) { swipe(at(from.row, from.col), at(to.row, to.col)); }

void PlayLevelTest::tap(CellPoint p) { tapAt(at(p.row, p.col)); }

// Steps before it looks, so input just given has a frame in which to set the board moving; a check
// made first could report a board at rest too early.
bool PlayLevelTest::settle(double seconds) {
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames; ++i) {
        stepFrames(1);
        if (!view().is_lock && !view().is_downing_active && !view().is_any_sprite_moving()) return true;
    }
    return false;
}

// Row 0 is the bottom row, so the loop runs downwards to write the top row first. A 2 x 3 board
// may read "012/1.3". With the default `other`, an empty cell and a piece without a colour both
// show as ".".
std::string PlayLevelTest::colours(char other) {
    std::string out;
    for (int r = board().row_count - 1; r >= 0; --r) {
        for (int c = 0; c < board().column_count; ++c) {
            const ReduzCell& x = cell(r, c);
            const int colour = x.of_get_color();
            out += colour >= 0 ? static_cast<char>('0' + colour) : (x.symbol < 0 ? '.' : other);
        }
        if (r > 0) out += '/';
    }
    return out;
}

}  // namespace testsupport
