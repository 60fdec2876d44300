/*
 * Turns lines of characters into a live board and board state back into lines, so tests can write
 * input and expected output as small pictures. make_board has ReduzScreen parse a plain level text
 * and then overwrites single cells. BoardTest::make adds the links from the global manager to the
 * board and goals, and TearDown cuts them before the fixture's members are destroyed.
 */
#include "BoardFixture.h"

#include <algorithm>
#include <cstdlib>

#include "manager/ReduzManager.h"

namespace {
// A "screen" section of present, empty cells with no generator and no exit.
std::string plain_screen(int rows, int cols) {
    std::string map, symbol;
    for (int r = 0; r < rows; ++r) {
        map += std::string(static_cast<size_t>(cols), '1') + "\n";
        for (int c = 0; c < cols; ++c) symbol += "z,";
        symbol += "\n";
    }
    // A section is closed by repeating its opening tag, so the tags must stay in matching pairs.
    return "[screen][map]" + map + "[map][symbol]" + symbol + "[symbol][new]-1,-1[new][exit]-1,-1[exit][screen]";
}
}  // namespace

std::unique_ptr<ReduzScreen> make_board(const std::vector<std::string>& lines, int colours) {
    size_t width = 0;
    for (const std::string& l : lines) width = std::max(width, l.size());
    // Two lines of two characters give a 4 x 3 board in which rows 2 and 3 and column 2 are
    // absent.
    const int rows = std::max<int>(4, static_cast<int>(lines.size()));
    const int cols = std::max<int>(3, static_cast<int>(width));
    const std::string text = "[row_count]" + std::to_string(rows) + "[row_count]" +
                             "[column_count]" + std::to_string(cols) + "[column_count]" +
                             "[color_count]" + std::to_string(colours) + "[color_count]" +
                             plain_screen(rows, cols);
    auto board = std::make_unique<ReduzScreen>(text);
    for (int r = 0; r < rows; ++r) {
        const int line = static_cast<int>(lines.size()) - 1 - r;
        for (int c = 0; c < cols; ++c) {
            ReduzCell& cell = *board->cells[r][c];
            const char ch = (line >= 0 && c < static_cast<int>(lines[line].size())) ? lines[line][c] : '#';
            // A dot, like any unknown character, matches no branch and leaves the cell empty as
            // parsed.
            if (ch >= '0' && ch <= '7') {
                cell.symbol = ch - '0';
            } else if (ch == '#') {
                cell.map = 0;
            } else if (ch == 'S') {
                cell.symbol = 9;
                cell.obstacle_kind = 0;
                cell.obstacle_layers = 1;
            } else if (ch == 'C') {
                cell.symbol = 10;
                cell.chocolate = 1;
            } else if (ch == 'G') {
                cell.symbol = 12;
            } else if (ch == 'M') {
                cell.symbol = 11;
                cell.movable_kind = 0;
                cell.movable_count = 1;
            }
        }
    }
    board->of_reset_screen_old_before_clearing();
    return board;
}

namespace {
// One character per value keeps the columns aligned; 13 becomes 'a' + 3, which is 'd'.
char code(int v) {
    if (v <= 0) return '.';
    if (v <= 9) return static_cast<char>('0' + v);
    return static_cast<char>('a' + v - 10);
}
}  // namespace

std::vector<std::string> hit_map(const ReduzScreen& board) {
    std::vector<std::string> out;
    for (int r = board.row_count - 1; r >= 0; --r) {
        std::string line;
        for (int c = 0; c < board.column_count; ++c) {
            const auto& reasons = board.clears[r][c].reasons;
            // A list that ends in reason 0 also shows as a dot, just like an empty one.
            line += reasons.empty() ? '.' : code(reasons.back());
        }
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> combine_map(const ReduzScreen& board) {
    std::vector<std::string> out;
    for (int r = board.row_count - 1; r >= 0; --r) {
        std::string line;
        for (int c = 0; c < board.column_count; ++c) line += code(board.combine_tools[r][c]);
        out.push_back(line);
    }
    return out;
}

void BoardTest::SetUp() {
    srand(7);
    g->auto_match = true;
    g->auto_clear = true;
    g->frame_time = 100;
    g->festival_collect_on = 0;
    g->level_number = 1;
}

void BoardTest::TearDown() {
    g->board = nullptr;
    g->target = nullptr;
}

ReduzScreen& BoardTest::make(const std::vector<std::string>& lines, int colours) {
    // A second call in the same test destroys the earlier board, so references taken from at or
    // rec before it must not be used again. The goals keep their counters.
    board = make_board(lines, colours);
    board->target = &goals;
    g->board = board.get();
    g->target = &goals;
    return *board;
}

void BoardTest::special(int r, int c, int tool, int colour) {
    ReduzCell& cell = at(r, c);
    cell.tool = tool;
    // The colour argument has no effect for tools 5 and 7.
    cell.symbol = (tool == 5 || tool == 7) ? 8 : colour;
    if (tool == 4) cell.tool_state = 1;
}
