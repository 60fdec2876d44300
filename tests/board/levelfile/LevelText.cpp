/*
 * Builds the small texts and boards that the level file tests work on, and turns a cell into a
 * short string for comparison. The fixture holds one board at a time: build() parses a text into
 * it, and blank() goes through build() with a text of empty cells.
 */
#include "LevelText.h"

#include "manager/ReduzManager.h"

std::string rec(const std::string& key, const std::string& value) {
    return "[" + key + "]" + value + "[" + key + "]\r\n";
}

std::string board_text(int rows, int cols, const std::string& screen, int colours) {
    return rec("row_count", std::to_string(rows)) + rec("column_count", std::to_string(cols)) +
           rec("color_count", std::to_string(colours)) + rec("screen", "\r\n" + screen);
}

std::string repeat_lines(int rows, const std::string& line) {
    std::string out;
    for (int r = 0; r < rows; ++r) out += line + "\r\n";
    return out;
}

std::string grid(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

std::string one_at(int rows, int cols, int row, int col, const std::string& token, char fill,
                   const std::string& sep) {
    std::string out;
    // Rows count up from the bottom while text runs down, so with 4 rows the first line is row 3.
    for (int r = rows - 1; r >= 0; --r) {
        for (int c = 0; c < cols; ++c)
            out += (c ? sep : "") + ((r == row && c == col) ? token : std::string(1, fill));
        out += "\n";
    }
    return out;
}

std::string piece(const ReduzCell& x) {
    auto n = [](int v) { return std::to_string(v); };
    if (x.symbol == 9) return "obs " + n(x.obstacle_kind) + " " + n(x.obstacle_layers) + " c" + n(x.obstacle_color);
    if (x.symbol == 10) return "choc " + n(x.chocolate);
    if (x.symbol == 11) return "mov " + n(x.movable_kind) + " " + n(x.movable_count);
    return "sym " + n(x.symbol);
}

void LevelFileTest::SetUp() {
    GameTest::SetUp();
    g->festival_collect_on = 0;
    g->level_number = 1;
}

void LevelFileTest::TearDown() {
    // The board goes before the base class is torn down.
    board.reset();
    GameTest::TearDown();
}

// Replaces the previous board, so references from at() and loaders made earlier point to a
// destroyed one and must be fetched again.
ReduzScreen& LevelFileTest::build(const std::string& text) {
    board = std::make_unique<ReduzScreen>(text);
    return *board;
}

// "z" reads as symbol -1, an empty cell. The "new" and "exit" records are present but name just
// (-1,-1), which is off the board.
ReduzScreen& LevelFileTest::blank(int rows, int cols, int colours) {
    std::string symbol;
    for (int c = 0; c < cols; ++c) symbol += c ? ",z" : "z";
    return build(board_text(rows, cols,
                            rec("map", repeat_lines(rows, std::string(static_cast<size_t>(cols), '1'))) +
                                rec("symbol", repeat_lines(rows, symbol)) + rec("new", "-1,-1") +
                                rec("exit", "-1,-1"),
                            colours));
}
