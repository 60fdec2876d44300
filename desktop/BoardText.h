#pragma once
#include <string>

class ReduzScreen;

// The playing board as terminal text, top row first, three characters a
// cell: the top layer's mark, the piece's letter (or the obstacle's mark)
// and the special's mark; with `colour` each piece letter is coloured by
// its kind with terminal escapes.
std::string board_text(const ReduzScreen& board, bool colour);

// What the marks mean, one line.
std::string board_legend();
