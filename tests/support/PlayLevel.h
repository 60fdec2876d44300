#pragma once
#include <string>
#include <vector>

#include "board/CellPoint.h"
#include "board/ReduzCell.h"
#include "board/ReduzScreen.h"
#include "game/LayerGame.h"
#include "boardview/PanelGame.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"
#include "support/GameTest.h"

namespace testsupport {

// A small level in the level file form. Grids are written top row first,
// symbol rows as "0,1,-1" (-1 an empty cell, 9 a stone, n a bug).
struct PlayLevel {
    int rows = 3;
    int cols = 3;
    int colours = 4;
    int moves = 10;
    int time = 0;
    std::vector<std::string> symbol;
    std::vector<std::string> tool;   // same form, 0 for none
    std::vector<std::string> timer;  // bomb timers, same form
    std::vector<std::string> map;    // "111" per row; all present when empty
    std::string goals = "[target_s3]99[target_s3]";  // goals and other level keys
    bool generators = true;  // the whole top row is a generator; none when false
    bool exits = true;       // the whole bottom row is an exit; none when false
    std::string layers;      // further records of the screen section
    int hidden_rows = 0;     // a hidden refill board of empty cells, when above 0
    int number = 1;          // its level number in pack "001" (the levels around it are copies)
    int64_t best_score = 0;  // the stage list's best score for the level (above 0: scored before)

    std::string text() const;
};

// Plays a level in a running level scene, by touches at cell centres.
// The scene opens as from the first scene ("from_layermenu": no loading
// overlay, no level-start dialog) on a 1080 x 1920 screen, without the
// start's clear round; level 1 starts at once.
class PlayLevelTest : public GameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Prepares the level and opens the level scene with the scene entry
    // tag; with `to_start` it steps frames until play has begun.
    void play(const PlayLevel& level, const std::string& tag = "from_layermenu", bool to_start = true);
    // The level prepared as the map does: the level file, a pack with one
    // more copy after it, ReduzManager::of_start.
    void prepare(const PlayLevel& level);
    // A new level scene opened with the tag in dialog_argument; `layer` is its layer.
    void open_scene(const std::string& tag);
    // Steps frames until the level has started (the goal panel and the start
    // specials are over); false when it does not within `seconds`.
    bool started(double seconds = 10);

    PanelGame& view() { return *layer->board_view; }
    ReduzScreen& board() { return *g->board; }
    ReduzCell& cell(int row, int col) { return *g->board->cells[row][col]; }
    // Where a cell's centre is on the screen.
    plat::Vec2 at(int row, int col);
    // A finger dragged from one cell to a neighbour and lifted.
    void drag(CellPoint from, CellPoint to);
    void tap(CellPoint p);
    // Steps frames until the board takes touches again; false when it does
    // not within `seconds`.
    bool settle(double seconds = 30);
    // Colours of the board, top row first, rows joined by "/": a digit for a
    // colour piece, "." for an empty cell, `other` for any other piece.
    std::string colours(char other = '.');

    LayerGame* layer = nullptr;
};

}  // namespace testsupport
