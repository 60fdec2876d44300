#pragma once
#include <cstdint>
#include <memory>
#include <vector>

// One cell of an AStar grid.
class AStarNode {
public:
    static constexpr float kUnset = 99999;

    AStarNode(int64_t row, int64_t column, bool blocked);

    void of_set_value(bool is_blocked) { blocked = is_blocked; }
    // f, g and h unset, no parent, not seen.
    void of_reset();
    // Parent and the g it gives (unset without a parent); f = g + h.
    void of_set_parent(AStarNode* new_parent);
    // The g that parent would give, not stored.
    float of_cal_g_by_parent(const AStarNode* via) const;
    // Straight-line distance between the two centres.
    float of_distance(const AStarNode* other) const;

    int64_t row;
    int64_t column;
    float f = kUnset;
    float g = kUnset;
    float h = kUnset;
    bool blocked;
    float x = 0;
    float y = 0;
    int state = 0;  // 0 not seen, 1 open, 2 closed
    std::vector<AStarNode*> neighbours;
    AStarNode* parent = nullptr;
};

// Shortest paths by A* on a grid with blocked cells. Kinds: 0 square with 4
// neighbours, 1 square with 8, 2 hexagonal with even rows shifted half a
// cell, 3 hexagonal with odd rows shifted. Cells are 100 wide.
class AStar {
public:
    static constexpr float kCellWidth = 100;
    static constexpr float kHexRowHeight = 86.6f;

    // grid[row][col] != 0 marks a blocked cell; missing cells are free.
    AStar(int rows, int columns, const std::vector<std::vector<int>>& grid, int kind);
    AStar(const AStar&) = delete;
    AStar& operator=(const AStar&) = delete;

    // Goal first, start last; the start alone when start == goal; empty off
    // the grid or without a path.
    std::vector<AStarNode*> of_find(int start_row, int start_col, int goal_row, int goal_col);

    void block(int row, int col);
    void free(int row, int col);
    AStarNode* get(int row, int col) const;
    bool is_valid(int row, int col) const;

    void of_set_position(AStarNode* node) const;
    void of_set_around(AStarNode* node) const;
    float of_cal_h(AStarNode* node, const AStarNode* goal) const;
    // The earliest node of smallest f, taken out of the list and closed;
    // null for an empty list.
    static AStarNode* of_get_min_f(std::vector<AStarNode*>& list);
    void of_find_reset_data(AStarNode* start, AStarNode* goal);

    int kind() const { return kind_; }
    int rows() const { return rows_; }
    int columns() const { return columns_; }

private:
    int kind_;
    int rows_;
    int columns_;
    std::vector<std::unique_ptr<AStarNode>> nodes_;  // row-major
};
