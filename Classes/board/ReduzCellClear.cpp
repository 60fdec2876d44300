/*
 * Timing and colour bookkeeping for the hits queued on one cell. A reason has to be in the list
 * before its colour is pushed, because the colour list is not let grow past the reason list;
 * of_reset then empties both for the next pass.
 */
#include "board/ReduzCellClear.h"

#include "board/BoardCodes.h"

#include <cmath>

ReduzCellClear& ReduzCellClear::of_set_effect_time_post(const CellPoint& from, const CellPoint& to,
                                                        int32_t reason) {
    const int64_t dr = static_cast<int64_t>(from.row) - to.row;
    const int64_t dc = static_cast<int64_t>(from.col) - to.col;
    const float d = static_cast<float>(std::sqrt(static_cast<double>(dr * dr + dc * dc)));
    const float k = (reason == clear_reason::line || reason == clear_reason::bomb) ? 0.03f : 0.05f;
    // A bomb hit 10 cells away gives 10 * 0.03 - 0.1 = 0.2 seconds; within about 3 cells the
    // result is negative and becomes 0.
    float t = d * k - 0.1f;
    if (t < 0) t = 0;
    if (t < effect_delay) effect_delay = t;
    bool travelling_only = true;
    for (int32_t r : reasons) {
        if (r != 3 && r != 4 && r != 5 && r != 8) {
            travelling_only = false;
            break;
        }
    }
    // A delay of 0 counts as not yet set.
    if (travelling_only && effect_delay < 0.0001f) effect_delay = t;
    return *this;
}

void ReduzCellClear::of_push_normal_color(int32_t colour) {
    if (colors.size() >= reasons.size()) return;
    while (colors.size() + 1 < reasons.size()) colors.push_back(-1);
    colors.push_back(colour);
}

void ReduzCellClear::of_reset() {
    // Every member back to its initial value; the lists keep their storage.
    reasons.clear();
    source = CellPoint();
    colors.clear();
    footcloth = 0;
    effect_delay = 0;
    landed_tool = 0;
    landed_point = CellPoint();
    landed_value = 0;
    landed_footcloth = false;
}
