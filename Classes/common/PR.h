#pragma once
#include <vector>

#include "engine/Types.h"

// Connected regions of equal values on a grid.
class PR {
public:
    // Counts the 4-connected cells around (row, col) holding the same value
    // in grid, within rows x cols. Each region cell goes to out as a point
    // (x = row, y = col), depth first. work is left at 2 for region cells, 0 for
    // other cells of that value and 3 elsewhere. An out-of-range start, or grids
    // smaller than rows x cols, returns 0 and touches nothing.
    static int of_find_area(const std::vector<std::vector<int>>& grid, int row, int col,
                            std::vector<std::vector<int>>& work, int rows, int cols,
                            std::vector<plat::Vec2>& out);
};
