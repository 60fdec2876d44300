#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/CellPoint.h"
#include "board/ReduzScreen.h"
#include "board/ReduzScreenClear.h"
#include "common/PUI.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "event/DialogBuildingLittleStart.h"
#include "game/LayerGame.h"
#include "game/PanelFinish.h"
#include "boardview/PanelGame.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"
#include "manager/ReduzTarget.h"
#include "support/GameTest.h"
#include "support/LevelState.h"
#include "support/PackLevels.h"

namespace {

// Each level is played under the seeds 1..kSeeds.
constexpr unsigned kSeeds = 10;
// A game still running after this many simulated frames counts as stuck.
constexpr int kFrameLimit = 60 * 60 * 30;
// Hints in a row that start no move before the player gives up.
constexpr int kRefusedLimit = 600;

enum class End { won, lost, stuck };

struct Game {
    End end = End::stuck;
    int moves = 0;       // hint moves made
    double seconds = 0;  // simulated time to the result
    std::string note;    // what was left to do, or why it stopped
};

const char* end_name(End e) { return e == End::won ? "won" : e == End::lost ? "lost" : "stuck"; }

// The goals as "[picture done/needed]".
std::string goals_left() {
    std::string out;
    for (const ReduzTargetOne* item : g->target->target_list)
        out += "[" + item->icon + " " + std::to_string(*item->real) + "/" + std::to_string(*item->target) + "]";
    return out;
}

// A player who makes the board's hint move whenever the board takes one,
// through the level scene's touch handling, 1/60 s a frame.
class LevelsWinnable : public testsupport::GameTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        testsupport::freeLevelState();
        g->model = "001";
        g->level_fail_count = 0;
        g->last_level = -1;
        g->sound_times.clear();
        g->playing_sounds.clear();
        // The screen as start-up sees it: the layouts of 1920 x 1080 scaled to its width,
        // so that the side panels stand beside the board, not over it.
        g->visible_size = plat::Size(1080, 1920);
        g->dialog_scale = 1080.0f / 1920.0f;
    }
    void TearDown() override {
        plat::Director::getInstance()->reset();
        testsupport::freeLevelState();
        g->moves_total = g->moves_left = g->moves_used = g->moves_extra = 0;
        g->time_total = g->time_left = 0;
        g->goals_met = false;
        g->dialog_argument.clear();
        g->dialog_scale = 1;
        GameTest::TearDown();
    }

    // The pack's level list, as the game builds it.
    std::vector<ReduzStagePoint> listed_levels() {
        ReduzStage stage;
        stage.of_init(plat::FileUtils::getInstance()->getStringFromFile("level/level_config/levels_001"));
        return stage.points;
    }

    // Plays the level at `index` to the result panel; the continue offer of a
    // lost level ends the game as lost.
    Game play(const std::vector<ReduzStagePoint>& points, size_t index, unsigned seed) {
        Game game;
        std::srand(seed);
        g->stage = new ReduzStage();
        g->stage->points = points;
        g->stage->points[index].opened = true;
        if (g->of_start(static_cast<int64_t>(index)) != 1) {
            game.note = "does not load";
            return game;
        }
        // Opened as from the first scene: no level-start dialog.
        g->dialog_argument = "from_layermenu";
        plat::Scene* scene = LayerGame::createScene();
        auto* layer = dynamic_cast<LayerGame*>(PUI::of_find_by_name(scene, "layer_game_current"));
        plat::Director::getInstance()->runWithScene(scene);
        PanelGame* view = layer->board_view;
        auto at = [view](const CellPoint& p) {
            return view->node_symbol_parent->convertToWorldSpace(view->of_get_cell_center(p.row, p.col));
        };
        int refused = 0;
        for (int frame = 0; frame < kFrameLimit; ++frame) {
            if (layer->result_panel || PUI::of_find_by_name(layer, "dialog_continue_csb")) {
                game.end = layer->result_panel && layer->result_panel->is_success ? End::won : End::lost;
                if (game.end == End::lost) game.note = goals_left();
                return game;
            }
            // The baby choice of a baby level waits for the player.
            if (plat::Node* choice = PUI::of_find_by_name(layer, "layer_baby_select"))
                if (plat::Node* ok = PUI::of_find_by_name(choice, "button_ok")) testsupport::tapNode(ok);
            // The little building's start note, from level 51 on, waits for its button.
            if (frame % 30 == 29)
                for (plat::Node* child : layer->getChildren())
                    if (auto* note = dynamic_cast<DialogBuildingLittleStart*>(child))
                        if (plat::Node* go = PUI::of_find_by_name(note, "button_continue")) testsupport::tapNode(go);
            // A little story's ending waits for the tap.
            if (plat::Node* tap = PUI::of_find_by_name(layer, "button_tap_continue"); tap && tap->isVisible() && view->is_succ)
                testsupport::tapNode(tap);
            if (layer->running && !view->is_lock && !view->is_downing_active && !view->is_any_sprite_moving()) {
                const std::vector<CellPoint> hint = g->board->clear->of_get_help_points();
                if (!hint.empty()) {
                    if (hint.front() == hint.back()) testsupport::tapAt(at(hint.front()));
                    else testsupport::swipe(at(hint.front()), at(hint.back()));
                    if (view->is_lock) {
                        ++game.moves;
                        refused = 0;
                    } else if (++refused > kRefusedLimit) {
                        game.note = "hint refused at " + std::to_string(hint.front().row) + "," +
                                    std::to_string(hint.front().col);
                        return game;
                    }
                }
            }
            testsupport::stepFrames(1);
            game.seconds += testsupport::kFrame;
        }
        game.note = "no result after " + std::to_string(game.moves) + " moves";
        return game;
    }
};

TEST_P(LevelsWinnable, IsWonByHintMovesUnderSomeSeed) {
    const std::vector<ReduzStagePoint> points = listed_levels();
    const size_t i = static_cast<size_t>(GetParam()) - 1;
    ASSERT_LT(i, points.size());
    std::string line = points[i].path + ":";
    int wins = 0;
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        const Game game = play(points, i, seed);
        TearDown();
        SetUp();
        wins += game.end == End::won;
        char buf[64];
        std::snprintf(buf, sizeof buf, " s%u %s %dm %.0fs", seed, end_name(game.end), game.moves, game.seconds);
        line += buf;
        if (!game.note.empty()) line += " " + game.note;
        EXPECT_NE(game.end, End::stuck) << points[i].path << " seed " << seed << ": " << game.note;
    }
    std::printf("%s (won %d of %u)\n", line.c_str(), wins, kSeeds);
    EXPECT_GE(wins, 1) << points[i].path << " is won under no seed";
}

INSTANTIATE_TEST_SUITE_P(Pack001, LevelsWinnable, ::testing::ValuesIn(testsupport::shippedLevelNumbers("001")),
                         [](const ::testing::TestParamInfo<int>& info) { return testsupport::levelCaseName(info.param); });

// The cases above come from the list the game reads.
TEST(LevelList, NamesTheLevelsThatArePlayed) {
    EXPECT_FALSE(testsupport::shippedLevelNumbers("001").empty());
}

}  // namespace
