#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/ReduzScreen.h"
#include "board/ReduzScreenClear.h"
#include "manager/ReduzTarget.h"

// Builds a board from a few lines of characters, top row first (the last
// line is row 0):
//   0-7 colour reduz   . empty cell   # absent position
//   S stone (1 layer)  C chocolate    G goods 12   M move stone
// Positions beyond a short line are absent. Boards smaller than 4 x 3 are
// padded with absent positions at the top and right.
std::unique_ptr<ReduzScreen> make_board(const std::vector<std::string>& lines, int colours = 6);

// The hits queued on a board, top row first: '.' none, otherwise the last
// queued reason (1-9, then a-d for 10-13).
std::vector<std::string> hit_map(const ReduzScreen& board);
// combine_tools, top row first: '.' for 0.
std::vector<std::string> combine_map(const ReduzScreen& board);

// Resets the global switches, clock and seed for every test and links the
// board under test and its goals into the manager.
class BoardTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ReduzScreen& make(const std::vector<std::string>& lines, int colours = 6);
    ReduzCell& at(int r, int c) { return *board->cells[r][c]; }
    ReduzCellClear& rec(int r, int c) { return board->clears[r][c]; }
    ReduzScreenClear& clr() { return *board->clear; }
    // A special of that tool; colour bombs and wheels take symbol 8, bombs
    // start fresh (state 1).
    void special(int r, int c, int tool, int colour = 0);

    std::unique_ptr<ReduzScreen> board;
    ReduzTarget goals;
};
