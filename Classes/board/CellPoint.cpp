/*
 * Adds or subtracts one, so (0, 0) also yields (0, -1) and (-1, 0).
 */
#include "board/CellPoint.h"

std::vector<CellPoint> CellPoint::get_around(int32_t row, int32_t col) {
    return {CellPoint(row, col + 1), CellPoint(row, col - 1), CellPoint(row + 1, col),
            CellPoint(row - 1, col)};
}
