// The level file reader on arbitrary bytes: the board built from them is whole
// and every cell lies in its legal ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/ReduzScreen.h"
#include "board/ReduzScreenLoader.h"
#include "engine/Log.h"
#include "manager/ReduzManager.h"

namespace {

void check(bool ok) {
    if (!ok) abort();
}

bool in(int v, int low, int high) { return v >= low && v <= high; }

void check_board(const ReduzScreen& b) {
    const int rows = b.row_count, cols = b.column_count;
    check(in(rows, 4, ReduzScreen::max_side) && in(cols, 3, ReduzScreen::max_side));
    check(in(b.color_count, 3, 6) && in(b.top_row, 0, rows - 1));
    check(static_cast<int>(b.cells.size()) == rows && static_cast<int>(b.help_screen.size()) == rows);
    check(static_cast<int>(b.map_top_half.size()) == cols);
    check(b.new_step_data.empty() || b.new_step_data.size() == 50);
    check(b.new_step_left_data.empty() || b.new_step_left_data.size() == 50);
    for (const auto& road : b.roads) {
        check(road.size() >= 2);
        for (const CellPoint& p : road) check(b.is_in_screen(p));
    }
    for (const CellPoint& p : b.help_points) check(b.is_in_screen(p));
    for (const CellPoint& p : b.helping_magic_gaming_points) check(b.is_in_screen(p));
    for (int r = 0; r < rows; ++r) {
        check(static_cast<int>(b.cells[r].size()) == cols && static_cast<int>(b.new_cell_data[r].size()) == cols);
        for (int c = 0; c < cols; ++c) {
            const ReduzCell& x = *b.cells[r][c];
            for (const CellPoint& p : x.from_points) check(b.is_in_screen(p));
            for (const CellPoint& p : x.to_points) check(b.is_in_screen(p));
            check(x.jelly_bear_anchor == CellPoint() || b.is_in_screen(x.jelly_bear_anchor));
            check(x.bigstone_anchor == CellPoint() || b.is_in_screen(x.bigstone_anchor));
            check(in(x.map, 0, 5) && in(x.symbol, -1, 13) && in(x.tool, 0, 12) && in(x.timer, 0, 30));
            check(in(x.jelly_bear_rows, 0, 9) && in(x.jelly_bear_cols, 0, 9) && in(x.bigstone_hits, 0, 16));
            check(in(x.cover_rows, 0, 20) && in(x.cover_cols, 0, 20) && in(x.cover_count, 0, 300));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::setLogQuiet(true);
    g->festival_collect_on = 0;
    g->level_number = 1;
    srand(1);
    const std::string text(reinterpret_cast<const char*>(data), size);

    // As a whole board text, and as the layers of a 9 x 9 board.
    ReduzScreen whole(text);
    check_board(whole);
    ReduzScreen layered("[row_count]9[row_count][column_count]9[column_count][color_count]5[color_count]"
                        "[screen]" + text + "[screen][help]" + text + "[help]");
    check_board(layered);

    std::string line = text.substr(0, 4096);
    ReduzScreenLoader::of_load_data_new_replace_repeat(line);
    check(line.size() <= ReduzScreenLoader::max_queue_line);
    return 0;
}
