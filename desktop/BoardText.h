#pragma once
#include <string>

class ReduzScreen;

// The playing board as terminal text, top row first, three characters a
// cell: the top layer's mark, the piece's letter (or the obstacle's mark)
// and the special's mark; with `colour` each piece letter is coloured by
// its kind with terminal escapes.
std::string board_text(const ReduzScreen& board, bool colour);

// What the marks mean, a few short lines, one meaning per mark.
std::string board_legend();

// The letters of the colour pieces on the board from colour `colours` on
// (past the level's own: the bonus phase brings them in), space-separated;
// "" for none.
std::string extra_colours(const ReduzScreen& board, int colours);
