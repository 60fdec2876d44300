/*
 * Finds paths over a grid whose nodes, centres and neighbour links are built once in the
 * constructor. Each of_find resets the search values in those shared nodes, expands the open node
 * of smallest f until the goal is taken out, then follows parents back. Searches on one object
 * must therefore not overlap, and a later search overwrites the values in nodes returned earlier.
 * The AStar owns the nodes, so returned pointers last only as long as it does.
 */
#include "common/AStar.h"

#include <algorithm>
#include <cmath>

AStarNode::AStarNode(int64_t r, int64_t c, bool is_blocked) : row(r), column(c), blocked(is_blocked) {}

void AStarNode::of_reset() {
    // Blocking, position and neighbours survive the reset.
    f = g = h = kUnset;
    parent = nullptr;
    state = 0;
}

float AStarNode::of_distance(const AStarNode* other) const {
    const float dx = x - other->x;
    const float dy = y - other->y;
    return std::sqrt(dx * dx + dy * dy);
}

float AStarNode::of_cal_g_by_parent(const AStarNode* via) const {
    return via ? via->g + of_distance(via) : kUnset;
}

void AStarNode::of_set_parent(AStarNode* new_parent) {
    parent = new_parent;
    g = of_cal_g_by_parent(new_parent);
    // Uses the stored h, so of_cal_h must have run for this node first.
    f = g + h;
}

AStar::AStar(int rows, int columns, const std::vector<std::vector<int>>& grid, int kind)
    : kind_(kind), rows_(std::max(0, rows)), columns_(std::max(0, columns)) {
    nodes_.reserve(static_cast<size_t>(rows_) * static_cast<size_t>(columns_));
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < columns_; ++c) {
            bool blocked = false;
            if (r < static_cast<int>(grid.size()) && c < static_cast<int>(grid[r].size())) blocked = grid[r][c] != 0;
            nodes_.push_back(std::make_unique<AStarNode>(r, c, blocked));
        }
    }
    // Needs a second pass: linking neighbours goes through get, which indexes nodes_ and so
    // requires every node to exist.
    for (auto& n : nodes_) {
        of_set_position(n.get());
        of_set_around(n.get());
    }
}

bool AStar::is_valid(int row, int col) const { return row >= 0 && col >= 0 && row < rows_ && col < columns_; }

AStarNode* AStar::get(int row, int col) const {
    if (!is_valid(row, col)) return nullptr;
    return nodes_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(col)].get();
}

// Takes effect at the next search without relinking, because blocked is tested during the search.
// Cells off the grid are ignored.
void AStar::block(int row, int col) {
    if (AStarNode* n = get(row, col)) n->of_set_value(true);
}

void AStar::free(int row, int col) {
    if (AStarNode* n = get(row, col)) n->of_set_value(false);
}

void AStar::of_set_position(AStarNode* node) const {
    const float row = static_cast<float>(node->row);
    const float col = static_cast<float>(node->column);
    if (kind_ == 2 || kind_ == 3) {
        const bool even = node->row % 2 == 0;
        node->x = (col + 0.5f) * kCellWidth;
        // In kind 2, cell (0, 0) lies at (100, 50) and (1, 0) at (50, 136.6), about 100 apart, so
        // hexagonal steps cost nearly the same in all directions.
        if ((kind_ == 2 && even) || (kind_ == 3 && !even)) node->x += kCellWidth / 2;
        node->y = row * kHexRowHeight + kCellWidth / 2;
    } else {
        node->x = (row + 0.5f) * kCellWidth;
        node->y = (col + 0.5f) * kCellWidth;
    }
}

void AStar::of_set_around(AStarNode* node) const {
    static const int kStraight[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    static const int kDiagonal[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    static const int kLeft[2][2] = {{1, -1}, {-1, -1}};
    static const int kRight[2][2] = {{1, 1}, {-1, 1}};

    node->neighbours.clear();
    const int row = static_cast<int>(node->row);
    const int col = static_cast<int>(node->column);
    auto add = [&](const int (*offsets)[2], int count) {
        for (int i = 0; i < count; ++i) {
            if (AStarNode* n = get(row + offsets[i][0], col + offsets[i][1])) node->neighbours.push_back(n);
        }
    };
    add(kStraight, 4);
    // The straight offsets already give a hexagonal cell four neighbours. The other two lie on the
    // side its row is shifted to, or the opposite side for an unshifted row.
    const bool odd = row % 2 != 0;
    if (kind_ == 1) add(kDiagonal, 4);
    else if (kind_ == 2) add(odd ? kLeft : kRight, 2);
    else if (kind_ == 3) add(odd ? kRight : kLeft, 2);
}

float AStar::of_cal_h(AStarNode* node, const AStarNode* goal) const {
    const float dx = std::fabs(node->x - goal->x);
    const float dy = std::fabs(node->y - goal->y);
    if (kind_ == 0) {
        node->h = dx + dy;
    } else if (kind_ == 1) {
        // Diagonal steps cover the shorter difference and straight steps the rest: 300 by 100
        // gives 200 + 141.4 = 341.4.
        const float lo = std::min(dx, dy);
        node->h = std::max(dx, dy) - lo + std::sqrt(2 * lo * lo);
    } else {
        node->h = std::sqrt(dx * dx + dy * dy);
    }
    return node->h;
}

AStarNode* AStar::of_get_min_f(std::vector<AStarNode*>& list) {
    if (list.empty()) return nullptr;
    size_t best = 0;
    for (size_t i = 1; i < list.size(); ++i) {
        // The strict comparison keeps the earliest node on a tie.
        if (list[i]->f < list[best]->f) best = i;
    }
    AStarNode* node = list[best];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(best));
    node->state = 2;
    return node;
}

void AStar::of_find_reset_data(AStarNode* /*start*/, AStarNode* goal) {
    for (auto& n : nodes_) {
        n->of_reset();
        of_cal_h(n.get(), goal);
    }
}

std::vector<AStarNode*> AStar::of_find(int start_row, int start_col, int goal_row, int goal_col) {
    AStarNode* start = get(start_row, start_col);
    AStarNode* goal = get(goal_row, goal_col);
    if (!start || !goal) return {};
    // Returned even when that cell is blocked. Otherwise a blocked start can still be left, but a
    // blocked goal is never reached.
    if (start == goal) return {start};

    of_find_reset_data(start, goal);
    start->f = start->g = start->h = 0;
    start->state = 1;
    std::vector<AStarNode*> open{start};
    while (!open.empty()) {
        AStarNode* current = of_get_min_f(open);
        // Stops when the goal is taken out, not when first seen, since a cheaper way to it may
        // turn up while it is open.
        if (current == goal) break;
        for (AStarNode* n : current->neighbours) {
            if (n->state == 2 || n->blocked) continue;
            const float g = n->of_cal_g_by_parent(current);
            if (n->state == 1) {
                // The open list is unsorted, so a lowered f needs no reordering.
                if (n->g > g) n->of_set_parent(current);
            } else {
                n->of_set_parent(current);
                n->state = 1;
                open.push_back(n);
            }
        }
    }

    // The goal differs from the start here, so having no parent means it was not reached.
    if (!goal->parent) return {};
    std::vector<AStarNode*> path;
    // The start is closed first and never gets a parent, which ends the walk.
    for (AStarNode* n = goal; n; n = n->parent) path.push_back(n);
    return path;
}
