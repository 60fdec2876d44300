#pragma once
#include <cstdint>
#include <vector>

#include "board/CellPoint.h"

// The hits queued on one cell in the current clearing pass.
class ReduzCellClear {
public:
    std::vector<int32_t> reasons;  // ClearReason codes, in queue order
    CellPoint source;
    std::vector<int32_t> colors;  // colour behind each hit, -1 for none
    int32_t footcloth = 0;        // 1 = clearing this cell lays carpet
    float effect_delay = 0;       // seconds before the clear effect shows
    int32_t landed_tool = 0;      // ToolDoingType a landing fish carried here
    CellPoint landed_point;
    int32_t landed_value = 0;
    bool landed_footcloth = false;

    // Updates effect_delay for a hit of `reason` travelling from `from` to
    // `to`; the nearest travelling wave wins, a plain hit keeps 0.
    ReduzCellClear& of_set_effect_time_post(const CellPoint& from, const CellPoint& to,
                                            int32_t reason);
    // Aligns `colors` with `reasons` and gives the last reason this colour.
    void of_push_normal_color(int32_t colour);
    // Back to a fresh record, keeping the lists' storage for the next pass.
    void of_reset();
};
