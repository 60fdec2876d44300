#pragma once
#include <cstdint>
#include <vector>

// A board coordinate; row 0 is the bottom row. (-1, -1) is no point.
struct CellPoint {
    int32_t row = -1;
    int32_t col = -1;

    CellPoint() = default;
    CellPoint(int32_t r, int32_t c) : row(r), col(c) {}

    bool operator==(const CellPoint& o) const { return row == o.row && col == o.col; }
    bool operator!=(const CellPoint& o) const { return !(*this == o); }

    // The orthogonal neighbours: right, left, above, below. Not checked
    // against any board.
    static std::vector<CellPoint> get_around(int32_t row, int32_t col);
};
