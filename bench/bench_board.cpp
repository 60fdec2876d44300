#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "BenchAssets.h"
#include "BenchLevel.h"
#include "board/ReduzScreen.h"
#include "board/ReduzScreenClear.h"
#include "manager/ReduzManager.h"

namespace {

constexpr int kSide = 9;

// 9 x 9, 6 colours: (r + c) % 3 with the colours 3..5 on every second band
// of three rows. No match and no move anywhere.
std::unique_ptr<ReduzScreen> calm_board() {
    std::string map, symbol;
    for (int r = 0; r < kSide; ++r) {
        map += "111111111\n";
        symbol += "z,z,z,z,z,z,z,z,z\n";
    }
    const std::string text = "[row_count]9[row_count][column_count]9[column_count][color_count]6[color_count]"
                             "[screen][map]" + map + "[map][symbol]" + symbol +
                             "[symbol][new]-1,-1[new][exit]-1,-1[exit][screen]";
    auto board = std::make_unique<ReduzScreen>(text);
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) {
            ReduzCell* cell = board->cells[r][c];
            *cell = ReduzCell();
            cell->symbol = (r + c) % 3 + 3 * ((r / 3) % 2);
        }
    return board;
}

void BM_MatchSearchNoMatch(benchmark::State& state) {
    auto board = calm_board();
    for (auto _ : state) benchmark::DoNotOptimize(board->clear->of_have_matched());
}
BENCHMARK(BM_MatchSearchNoMatch);

// The whole sweep of a board holding a line of five, a cross, a box and a
// line of four: hits, shapes, areas, splash; then the records are reset.
void BM_ClearSweepWithShapes(benchmark::State& state) {
    auto board = calm_board();
    auto& cells = board->cells;
    for (int c = 0; c < 5; ++c) cells[0][c]->symbol = 0;           // five
    for (int r = 3; r < 6; ++r) cells[r][1]->symbol = 1;           // cross
    for (int c = 0; c < 3; ++c) cells[4][c]->symbol = 1;
    cells[7][7]->symbol = cells[7][8]->symbol = cells[8][7]->symbol = cells[8][8]->symbol = 2;  // box
    for (int r = 2; r < 6; ++r) cells[r][6]->symbol = 5;           // four
    cells[1][5]->symbol = 9;                                       // a stone beside the five
    cells[1][5]->obstacle_layers = 2;
    ReduzScreenClear& clr = *board->clear;
    for (auto _ : state) {
        benchmark::DoNotOptimize(clr.do_clear_auto(false));
        clr.do_remove_clear_and_combine_status();
    }
}
BENCHMARK(BM_ClearSweepWithShapes);

void BM_GetActionForASwap(benchmark::State& state) {
    auto board = calm_board();
    board->cells[4][5]->symbol = 4;  // swapping (4,5) with (4,4) lines up three 4s in column 4
    board->cells[3][4]->symbol = 4;
    board->cells[5][4]->symbol = 4;
    board->cells[4][4]->symbol = 0;
    ReduzScreenClear& clr = *board->clear;
    if (clr.of_get_action(4, 4, 4, 5) != 1) state.SkipWithError("board has no such swap");
    for (auto _ : state) benchmark::DoNotOptimize(clr.of_get_action(4, 4, 4, 5));
}
BENCHMARK(BM_GetActionForASwap);

// One clearing step of a row line through a row of two-layer stones: queue
// the line, apply every cell's hits, reset the records, put the layers back.
void BM_LineStepThroughObstacles(benchmark::State& state) {
    auto board = calm_board();
    const int row = 4;
    for (int c = 0; c < kSide; ++c) {
        ReduzCell* cell = board->cells[row][c];
        cell->symbol = 9;
        cell->obstacle_kind = 0;
        cell->obstacle_layers = 2;
    }
    ReduzCell* origin = board->cells[row][4];
    origin->symbol = 1;
    origin->tool = 1;
    ReduzScreenClear& clr = *board->clear;
    g->frame_time = 1000;
    for (auto _ : state) {
        ToolNeeding line(1);
        line.point = CellPoint(row, 4);
        clr.do_need_tool_clearing(line);
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c)
                if (!board->clears[r][c].reasons.empty()) board->cells[r][c]->do_clear(board->clears[r][c]);
        clr.do_remove_clear_and_combine_status();
        benchmark::ClobberMemory();
        for (int c = 0; c < kSide; ++c) {
            ReduzCell* cell = board->cells[row][c];
            cell->symbol = 9;
            cell->obstacle_kind = 0;
            cell->obstacle_layers = 2;
        }
        origin->symbol = 1;
        origin->tool = 1;
    }
}
BENCHMARK(BM_LineStepThroughObstacles);

void BM_FreshFillWithoutMatches(benchmark::State& state) {
    auto board = calm_board();
    srand(11);
    for (auto _ : state) {
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c) board->cells[r][c]->symbol = -1;
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c) board->cells[r][c]->symbol = board->of_get_rand_symbol(r, c);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FreshFillWithoutMatches);

void BM_HelpPointsWithAMove(benchmark::State& state) {
    auto board = calm_board();
    // Middle of the board: the 0 at (4,4) moved up meets the two 0s of row 5.
    board->cells[5][2]->symbol = 0;
    board->cells[5][3]->symbol = 0;
    board->cells[4][4]->symbol = 0;
    ReduzScreenClear& clr = *board->clear;
    if (clr.of_get_help_points().empty()) state.SkipWithError("board has no move");
    for (auto _ : state) benchmark::DoNotOptimize(clr.of_get_help_points());
}
BENCHMARK(BM_HelpPointsWithAMove);

void BM_HelpPointsNoMove(benchmark::State& state) {
    auto board = calm_board();
    ReduzScreenClear& clr = *board->clear;
    if (!clr.of_get_help_points().empty()) state.SkipWithError("board has a move");
    for (auto _ : state) benchmark::DoNotOptimize(clr.of_get_help_points());
}
BENCHMARK(BM_HelpPointsNoMove);

// A board built from the sample level's text, as a level start builds it:
// the cells and their grids, every layer, the spawn queues and the tutorial.
void BM_BoardFromLevelText(benchmark::State& state) {
    BenchAssets assets("bench_board_build");
    const std::string text = plat::FileUtils::getInstance()->getStringFromFile(kBenchLevel);
    if (text.empty()) state.SkipWithError("no sample level");
    g->level_number = 1;
    for (auto _ : state) {
        srand(1);
        ReduzScreen board(text);
        benchmark::DoNotOptimize(board.cells[0][0]->symbol);
    }
    state.counters["boards_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BoardFromLevelText);

}  // namespace
