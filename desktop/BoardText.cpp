/*
 * Draws the board as plain characters by walking its cells and asking three small helpers for the
 * layer, the piece and the special of each one. The helpers read only the cell they are given and
 * keep no state, so the drawing can be repeated at will and changes nothing on the board. Colour
 * escapes stay apart from the letters until a row is put together, which lets one piece table
 * serve coloured text, plain text and the list of extra colours.
 */
#include "BoardText.h"

#include "board/BoardCodes.h"
#include "board/ReduzCell.h"
#include "board/ReduzScreen.h"

namespace {

struct Glyph {
    char mark;
    const char* colour;  // terminal escape, null for none
};

// Colour pieces 0..7.
const Glyph kColours[] = {{'R', "\033[31m"}, {'G', "\033[32m"}, {'B', "\033[34m"}, {'Y', "\033[33m"},
                          {'P', "\033[35m"}, {'O', "\033[38;5;208m"}, {'C', "\033[36m"}, {'W', "\033[37m"}};
// Movable pieces by kind 0..5: move stone, ghost, static stone, hard stone, bottle, coin.
const char kMovables[] = "mgshbc";
// Bold without a colour, for pieces that have a letter but none of the eight colours.
const char* const kPieceColour = "\033[1m";
const char* const kReset = "\033[0m";

// The first match wins, so the order decides the mark of a cell that passes several tests; '#'
// takes whatever is left.
char obstacle_mark(const ReduzCell& c) {
    if (c.is_factory()) return '&';
    if (c.is_firefly()) return '"';
    if (c.is_cookie_soft() || c.is_cookie_hard()) return '=';
    if (c.is_hard_stone()) return '$';
    if (c.is_mushroom()) return '?';
    if (c.is_lotus()) return '@';
    if (c.is_bigstone() || c.is_stone_10_13() || c.is_stone_20_23()) return '%';
    if (c.obstacle_kind == obstacle_kind::charge) return '!';
    if (c.obstacle_kind == obstacle_kind::cover) return '^';
    return '#';
}

Glyph piece(const ReduzCell& c) {
    using namespace reduz_symbol;
    // The range check guards the table index; a symbol outside 0..7, negative ones included, goes
    // on to the switch.
    if (c.symbol >= 0 && c.symbol < 8) return kColours[c.symbol];
    switch (c.symbol) {
        case colourless_special: return {'A', kPieceColour};
        case obstacle: return {obstacle_mark(c), nullptr};
        case chocolate: return {'X', nullptr};
        case movable:
            // Kind 3 gives 'h'; a kind outside 0..5 falls back to 'm', the same letter as kind 0.
            return {c.movable_kind >= 0 && c.movable_kind < 6 ? kMovables[c.movable_kind] : 'm', kPieceColour};
        case goods12: return {'D', kPieceColour};
        case goods13: return {'E', kPieceColour};
        default: return {'.', nullptr};
    }
}

// Only one layer fits in the column, so the first in this order hides the rest: a locked cell with
// jelly shows '['.
char layer_mark(const ReduzCell& c) {
    if (c.lock > 0) return '[';
    if (c.top_covering > 0) return '`';
    if (c.oil > 0) return ',';
    if (c.moveoil > 0) return ';';
    if (c.wind > 0) return '\'';
    if (c.jelly > 0) return '~';
    if (c.footcloth > 0) return '_';
    return ' ';
}

char special_mark(const ReduzCell& c) {
    using namespace cell_tool;
    switch (c.tool) {
        case row: return '-';
        case col: return '|';
        case bomb: return '+';
        case same: return '*';
        case fish: return '>';
        case wheel: return 'o';
        case add5seconds: return 't';
        case add5moves: return 'M';
        case timer_bomb: return 'T';
        case egg: return 'e';
        case luck: return 'l';
        default: return ' ';
    }
}

}  // namespace

std::string board_text(const ReduzScreen& board, bool colour) {
    std::string out;
    for (int r = board.row_count - 1; r >= 0; --r) {
        for (int c = 0; c < board.column_count; ++c) {
            const ReduzCell* cell = board.cells[r][c];
            if (!cell || !cell->is_present()) {
                // Three blanks hold the place of a missing cell, so the columns after it stay in
                // line.
                out += "   ";
                continue;
            }
            const Glyph g = piece(*cell);
            out += layer_mark(*cell);
            // The reset follows each letter at once, so the colour does not run into the special's
            // mark or the next cell.
            if (colour && g.colour) out += std::string(g.colour) + g.mark + kReset;
            else out += g.mark;
            out += special_mark(*cell);
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        // The trim stops at the previous row's newline, so a row without cells still leaves an
        // empty line.
        out += '\n';
    }
    return out;
}

// Written by hand, so a mark changed in the helpers or tables has to be changed here too.
std::string board_legend() {
    return "board: top row first; a cell is three marks: its layer, its piece, its special; (row,col) count from\n"
           "  the bottom left, from 0\n"
           "pieces: R G B Y P O C W colours, A colourless, X chocolate, D E collectables; movable: m stone,\n"
           "  g ghost, s static stone, h hard stone, b bottle, c coin\n"
           "obstacles: # stone, % big stone, & factory, ! charger, \" firefly, = cookie, $ hard stone,\n"
           "  ? mushroom, @ lotus, ^ cover\n"
           "layers: [ lock, ` top cover, , oil, ; moving oil, ' wind, ~ jelly, _ carpet\n"
           "specials: - row, | column, + bomb, * colour bomb, > fish, o wheel, t +5 seconds, M +5 moves,\n"
           "  T timer bomb, e egg, l luck\n";
}

// Each colour is listed once, in table order: with `colours` 5 and pieces 7, 5, 5 and 2 on the
// board the result is "O W".
std::string extra_colours(const ReduzScreen& board, int colours) {
    bool seen[8] = {};
    for (int r = 0; r < board.row_count; ++r)
        for (int c = 0; c < board.column_count; ++c) {
            const ReduzCell* cell = board.cells[r][c];
            if (cell && cell->is_present() && cell->symbol >= colours && cell->symbol >= 0 &&
                cell->symbol < 8)
                seen[cell->symbol] = true;
        }
    std::string out;
    for (int i = 0; i < 8; ++i)
        if (seen[i]) out += std::string(out.empty() ? "" : " ") + kColours[i].mark;
    return out;
}
