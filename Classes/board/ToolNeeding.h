#pragma once
#include <cstdint>
#include <vector>

#include "board/BoardCodes.h"
#include "board/CellPoint.h"

namespace plat {
class Node;
}

// A special's effect waiting to fire. The fields after `partner_point` that
// the board model does not read belong to the effect player of the level
// scene; they are stored and copied here.
class ToolNeeding {
public:
    ToolNeeding() = default;
    explicit ToolNeeding(int32_t doing_) : doing(doing_) {}

    int32_t doing = tool_doing_type::none;  // ToolDoingType
    CellPoint point;    // origin; for a combination the second swapped cell
    CellPoint point2;   // for a combination, the first swapped cell
    CellPoint point3;   // for a combination, the second swapped cell again
    int32_t tool1 = 0;  // fish combination: tool of the first swapped cell
    int32_t tool2 = 0;  // and of the second
    CellPoint partner_point;
    int32_t color = -1;
    int32_t id = 0;  // pass of a two-pass effect (bomb + line: 1, then 2)
    int32_t value = -1;  // copy of the colour (fish combinations)
    int32_t stage = 1;
    std::vector<CellPoint> aims;  // fish targets
    std::vector<plat::Node*> fish_nodes;
    int32_t line_direction = 1;  // line tool (1 or 2) a fish carries
    bool footcloth = false;
    bool started = false;
    double start_time = 0;
    double last_launch_time = 0;
    int32_t same_color = -1;
    std::vector<CellPoint> same_aims;
    std::vector<CellPoint> same_same_aims;
    int32_t wheel_direction = 0;
    plat::Node* wheel_node = nullptr;
    bool one_way = false;  // a line hits its own origin only when false
    bool same_with_origin = false;  // a colour effect takes its origin's piece too (the "same" booster)
};
