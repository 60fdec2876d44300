/*
 * Collects the connected cells that share the start cell's value, using a flood fill with its own
 * stack instead of recursion. The work grid is rebuilt on each run and carries the marks: 0 for a
 * matching cell not yet taken, 3 for a different value, 2 for taken.
 */
#include "common/PR.h"

#include <utility>

#include "engine/Log.h"

namespace {

// Larger or uneven grids pass, as long as each of the first rows lines has at least cols cells.
bool covers(const std::vector<std::vector<int>>& g, int rows, int cols) {
    if (static_cast<int>(g.size()) < rows) return false;
    for (int r = 0; r < rows; ++r) {
        if (static_cast<int>(g[r].size()) < cols) return false;
    }
    return true;
}

}  // namespace

int PR::of_find_area(const std::vector<std::vector<int>>& grid, int row, int col,
                     std::vector<std::vector<int>>& work, int rows, int cols,
                     std::vector<plat::Vec2>& out) {
    // Both early returns leave out and work untouched, so out may still hold an earlier result.
    if (row < 0 || col < 0 || row >= rows || col >= cols) return 0;
    if (!covers(grid, rows, cols) || !covers(work, rows, cols)) {
        plat::logWarning("PR: grid smaller than %d x %d", rows, cols);
        return 0;
    }
    const int v = grid[row][col];
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) work[r][c] = grid[r][c] == v ? 0 : 3;
    }
    out.clear();
    int count = 0;
    std::vector<std::pair<int, int>> stack{{row, col}};
    while (!stack.empty()) {
        const auto [r, c] = stack.back();
        // Cells are marked when popped, so two neighbours can push the same one. In a 2 x 2 grid
        // of equal values started at (0,0), cell (1,0) is pushed twice but counted once, giving 4.
        stack.pop_back();
        // A cell already marked 2 is already in the list.
        if (work[r][c] != 2) {
            out.emplace_back(static_cast<float>(r), static_cast<float>(c));
            ++count;
        }
        work[r][c] = 2;
        if (r - 1 >= 0 && work[r - 1][c] == 0) stack.emplace_back(r - 1, c);
        if (r + 1 < rows && work[r + 1][c] == 0) stack.emplace_back(r + 1, c);
        if (c - 1 >= 0 && work[r][c - 1] == 0) stack.emplace_back(r, c - 1);
        if (c + 1 < cols && work[r][c + 1] == 0) stack.emplace_back(r, c + 1);
    }
    return count;
}
