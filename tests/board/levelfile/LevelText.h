#pragma once
#include <memory>
#include <string>
#include <vector>

#include "board/ReduzScreen.h"
#include "board/ReduzScreenLoader.h"
#include "support/GameTest.h"

// One record "[key]value[key]" and a line end.
std::string rec(const std::string& key, const std::string& value);
// A board text: header, then a "screen" section holding `screen`.
std::string board_text(int rows, int cols, const std::string& screen, int colours = 5);
// Grid text of `rows` lines of `line`.
std::string repeat_lines(int rows, const std::string& line);
// A grid text from lines written top row first.
std::string grid(const std::vector<std::string>& lines);
// A grid text with `token` at (row, col) and `fill` elsewhere, cells joined by `sep`.
std::string one_at(int rows, int cols, int row, int col, const std::string& token, char fill,
                   const std::string& sep = "");

// Short description of a cell's piece: "sym S", "obs KIND LAYERS cCOLOUR",
// "choc N" or "mov KIND COUNT".
std::string piece(const ReduzCell& cell);

// Seeded random numbers and test assets (GameTest), no festival pieces.
class LevelFileTest : public testsupport::GameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A board built from a board text.
    ReduzScreen& build(const std::string& text);
    // A board of present, empty cells, for applying single layers with `loader()`.
    ReduzScreen& blank(int rows, int cols, int colours = 5);
    ReduzScreenLoader loader() { return ReduzScreenLoader(board->row_count, board->column_count, board.get()); }
    ReduzCell& at(int r, int c) { return *board->cells[r][c]; }

    std::unique_ptr<ReduzScreen> board;
};
