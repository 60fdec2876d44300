#pragma once
#include <string>
#include <vector>

#include "board/CellPoint.h"
#include "board/ReduzCell.h"
#include "board/ReduzScreen.h"
#include "game/LayerGame.h"
#include "game/PanelGame.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"
#include "support/GameTest.h"

namespace rulestest {

// A small level in the level file form. Grids are written top row first,
// symbol rows as "0,1,-1" (-1 an empty cell, 9 a stone, n a bug).
struct Level {
    int rows = 3;
    int cols = 3;
    int colours = 4;
    int moves = 10;
    std::vector<std::string> symbol;
    bool generators = false;  // the whole top row is a generator
    std::string head = "[target_s7]99[target_s7]";  // goals and other level keys
    std::string layers;  // further records of the screen section
    int hidden_rows = 0;  // a hidden refill board of empty cells, when above 0

    std::string text() const;
};

// Plays a level in a running level scene.
class RulesTest : public testsupport::GameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Prepares the level, builds the scene and starts play.
    void play(const Level& level);
    // Drops the running level and plays this one.
    void replay(const Level& level);

    PanelGame& view() { return *layer->board_view; }
    ReduzScreen& board() { return *g->board; }
    ReduzCell& cell(int row, int col) { return *g->board->cells[row][col]; }
    plat::Vec2 at(int row, int col);
    void drag(CellPoint from, CellPoint to);
    void tap(CellPoint p);
    // Steps frames until the board takes touches again; false when it does
    // not within `seconds`.
    bool settle(double seconds = 30);
    // Lets the pieces fall as a clear round hands over to falling.
    void fall();
    // Steps frames until falling stops (the settle pass has run).
    bool fallen(double seconds = 10);
    // Colours of the board, top row first, rows joined by "/": a digit for a
    // colour piece, "." for an empty cell, "#" for anything else.
    std::string colours();
    // Empties a cell and its picture.
    void empty(int row, int col);
    // Every piece has its sprite on its cell (a landing squash aside) and
    // every empty cell none.
    ::testing::AssertionResult sprites_on_cells();
    // Arms an in-level booster with stock.
    void arm(const std::string& name);

    LayerGame* layer = nullptr;
};

}  // namespace rulestest
