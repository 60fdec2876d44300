// Board background: tiles, the frame along the board's outline, walls, exits,
// chocolate machines, portal doors, roads and carpet.
#include <cstdlib>
#include <string>

#include "board/ReduzCell.h"
#include "board/ReduzScreen.h"
#include "boardview/PanelGame.h"
#include "boardview/SpriteReduz.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"

using plat::Vec2;

namespace {

// Part of the board for the background (chocolate machines included).
bool present(int32_t r, int32_t c) {
    // Positions off the board count as absent, so the frame code can ask about neighbours at the
    // edges without range checks of its own.
    const ReduzScreen* board = g->board;
    return board && board->is_in_screen(r, c) && board->cells[r][c]->map > 0;
}

// Narrower than present(): only map value 1 passes, so a chocolate machine is part of the
// background but not playable.
bool playable(int32_t r, int32_t c) {
    const ReduzScreen* board = g->board;
    return board && board->is_in_screen(r, c) && board->cells[r][c]->map == 1;
}

bool side_neighbours(const CellPoint& a, const CellPoint& b) {
    return std::abs(a.row - b.row) + std::abs(a.col - b.col) == 1;
}

// Reflects p to the opposite side of `through`: (2,5) through (2,4) gives (2,3).
CellPoint mirror(const CellPoint& p, const CellPoint& through) {
    return CellPoint(2 * through.row - p.row, 2 * through.col - p.col);
}

// True at any distance along a row or column, unlike side_neighbours, which wants adjacent cells.
bool in_line(const CellPoint& p, const CellPoint& m) { return p.row == m.row || p.col == m.col; }

}  // namespace

namespace {
// A background picture: anchored, scaled by the map scale, on parent at z.
SpriteBoard* map_picture(const PanelGame* view, plat::Node* parent, const std::string& name, const Vec2& at,
                         const Vec2& anchor, int z = 1) {
    SpriteBoard* s = SpriteBoard::of_create_child(parent, name, at, z);
    if (!s) return nullptr;
    // The anchor decides which way the picture spreads from `at`: (1,0) pins its bottom right
    // corner there, so it extends up and to the left.
    s->setAnchorPoint(anchor);
    s->setScale(view->scale_map_x, view->scale_map_y);
    return s;
}
}  // namespace

// Cells in the board get a tile, their share of the outline, walls and doors; empty ones get only
// the inner corners. The map scales must be set before the first picture, because map_picture
// reads them.
void PanelGame::of_init_map() {
    ReduzScreen* board = g->board;
    map_cell_width = cell_width;
    map_cell_height = cell_height;
    // The factor is 1/128, so a cell 96 wide gives a scale of 0.75.
    scale_map_x = cell_width * 0.0078125f;
    scale_map_y = cell_height * 0.0078125f;
    if (!board || !node_map_back) return;
    for (int32_t r = 0; r < board->row_count; ++r)
        for (int32_t c = 0; c < board->column_count; ++c) {
            // The half cell leads to the centre: column 3 with cells 100 wide gives x = 350. Rows
            // grow upwards, so r + 1 is the cell above throughout the frame code.
            const float x = (static_cast<float>(c) + 0.5f) * map_cell_width;
            const float y = (static_cast<float>(r) + 0.5f) * map_cell_height;
            const ReduzCell cell = *board->cells[r][c];
            if (cell.map > 0) {
                of_create_map_cell(r, c, x, y, cell);
                of_create_map_outer(r, c, x, y, cell);
                of_create_map_bar(r, c, x, y, cell);
                of_create_map_fence(r, c, x, y, cell);
                of_create_map_from(r, c, x, y, cell);
            } else {
                of_create_map_inner(r, c, x, y, cell);
            }
        }
    of_create_map_road();
}

void PanelGame::of_create_map_cell(int32_t row, int32_t col, float x, float y, ReduzCell cell) {
    // Makes a chequerboard: (2,4) and (3,5) have matching parity and get one tile, (2,3) gets the
    // other.
    const bool even = (row % 2 == 0) == (col % 2 == 0);
    map_picture(this, node_map_back, even ? "map_cell_2.png" : "map_cell_1.png", Vec2(x, y), Vec2(0.5f, 0.5f));

    const ReduzTarget* target = g->target;
    if (target && (target->target_s12 > 0 || target->target_s13 > 0) && cell.exit && cell.map == 1) {
        // Sits just past the cell's lower edge: with a height of 90 it lies 50 below the centre, 5
        // beyond the edge.
        if (SpriteBoard* exit = map_picture(this, node_map_back, "map_exit.png", Vec2(x, y - map_cell_height / 1.8f),
                                            Vec2(0.5f, 0.5f), 2)) {
            exit->setOpacity(180);
            // Two endless actions run side by side, one fading and one bobbing. The two moves
            // cancel out, so the picture does not drift.
            exit->runAction(plat::RepeatForever::create(
                plat::Sequence::create(plat::FadeTo::create(1, 180), plat::FadeTo::create(1, 250))));
            exit->runAction(plat::RepeatForever::create(plat::Sequence::create(
                plat::MoveBy::create(1, Vec2(0, -5 * scale_map_y)), plat::MoveBy::create(1, Vec2(0, 5 * scale_map_y)))));
        }
    }
    if (cell.map == 5)
        PUI::of_create_movie_by_csb_repeatforever(node_effect_parent, "csb/csb_symbol/node_chocolate_machine.csb", x,
                                                  y, -1, symbol_scale_x);
}

// A corner is rounded off when both sides next to it and the diagonal between them are absent. The
// picture starts at the cell's centre and spreads towards that corner, so a lone cell gets all
// four.
void PanelGame::of_create_map_outer(int32_t row, int32_t col, float x, float y, ReduzCell) {
    const int32_t r = row, c = col;
    const Vec2 at(x, y);
    if (!present(r, c - 1) && !present(r + 1, c - 1) && !present(r + 1, c))
        map_picture(this, node_map_back, "map_bar_outer_0.png", at, Vec2(1, 0));
    if (!present(r, c - 1) && !present(r - 1, c - 1) && !present(r - 1, c))
        map_picture(this, node_map_back, "map_bar_outer_3.png", at, Vec2(1, 1));
    if (!present(r, c + 1) && !present(r - 1, c + 1) && !present(r - 1, c))
        map_picture(this, node_map_back, "map_bar_outer_2.png", at, Vec2(0, 1));
    if (!present(r, c + 1) && !present(r + 1, c + 1) && !present(r + 1, c))
        map_picture(this, node_map_back, "map_bar_outer_1.png", at, Vec2(0, 0));
}

// Each edge is drawn as two halves, because the outline may run on in one direction and turn in
// the other. A half appears only if the neighbour along the edge is present and the cell outside
// that neighbour is absent. In the leftmost cell of a full top row only the right half of the top
// line is drawn; the outer corner picture covers the left.
void PanelGame::of_create_map_bar(int32_t row, int32_t col, float x, float y, ReduzCell) {
    const int32_t r = row, c = col;
    const float hw = map_cell_width / 2, hh = map_cell_height / 2;
    const bool up = present(r + 1, c), down = present(r - 1, c);
    const bool left = present(r, c - 1), right = present(r, c + 1);
    auto put = [&](const char* name, float px, float py, float ax, float ay) {
        map_picture(this, node_map_back, name, Vec2(px, py), Vec2(ax, ay));
    };
    if (up && !left && !present(r + 1, c - 1)) put("map_bar_line_left.png", x - hw, y, 1, 0);
    if (down && !left && !present(r - 1, c - 1)) put("map_bar_line_left.png", x - hw, y, 1, 1);
    if (left && !down && !present(r - 1, c - 1)) put("map_bar_line_down.png", x, y - hh, 1, 1);
    if (right && !down && !present(r - 1, c + 1)) put("map_bar_line_down.png", x, y - hh, 0, 1);
    if (down && !right && !present(r - 1, c + 1)) put("map_bar_line_right.png", x + hw, y, 0, 1);
    if (up && !right && !present(r + 1, c + 1)) put("map_bar_line_right.png", x + hw, y, 0, 0);
    if (right && !up && !present(r + 1, c + 1)) put("map_bar_line_top.png", x, y + hh, 0, 0);
    if (left && !up && !present(r + 1, c - 1)) put("map_bar_line_top.png", x, y + hh, 1, 0);
}

// Called for absent cells, and fills a corner wherever two touching sides are present. Positions
// beyond the grid need no such call, as they border at most one cell of it.
void PanelGame::of_create_map_inner(int32_t row, int32_t col, float x, float y, ReduzCell) {
    const int32_t r = row, c = col;
    const Vec2 at(x, y);
    const bool left = present(r, c - 1), right = present(r, c + 1), up = present(r + 1, c);
    const bool down = r >= 1 && present(r - 1, c);
    if (left && up) map_picture(this, node_map_back, "map_bar_inner_0.png", at, Vec2(1, 0));
    if (left && down) map_picture(this, node_map_back, "map_bar_inner_3.png", at, Vec2(1, 1));
    if (right && down) map_picture(this, node_map_back, "map_bar_inner_2.png", at, Vec2(0, 1));
    if (right && up) map_picture(this, node_map_back, "map_bar_inner_1.png", at, Vec2(0, 0));
}

// Only bar_right and bar_top are read, so a wall between two cells gets one picture, drawn from
// the left or the lower cell. Both sides must be playable.
void PanelGame::of_create_map_fence(int32_t row, int32_t col, float x, float y, ReduzCell cell) {
    if (cell.map != 1) return;
    if (cell.bar_right && playable(row, col + 1))
        map_picture(this, node_symbol_parent, "map_bar_d0.png", Vec2(x + map_cell_width / 2, y), Vec2(0.5f, 0.5f), -1);
    if (cell.bar_top && playable(row + 1, col))
        map_picture(this, node_symbol_parent, "map_bar_d1.png", Vec2(x, y + map_cell_height / 2), Vec2(0.5f, 0.5f),
                    -1);
}

// The entry door sits near the cell's top edge and the exit door near its bottom edge, turned by
// 180 degrees. With a height of 100 they lie 45 above and 43 below the centre.
void PanelGame::of_create_map_from(int32_t, int32_t, float x, float y, ReduzCell cell) {
    const float hh = map_cell_height / 2;
    auto doors = [&](float py, float rotation) {
        plat::Node* front = PUI::of_create_movie_by_csb_repeatforever(
            node_effect_parent, "csb/csb_effect1/effect_door.csb", x, py, -1, scale_map_x);
        plat::Node* back = PUI::of_create_movie_by_csb_repeatforever(
            node_obstacle, "csb/csb_effect1/effect_door_behind.csb", x, py, -1, scale_map_x);
        // Front and back share position and rotation so that they line up, and either one may be
        // missing.
        if (front) front->setRotation(rotation);
        if (back) back->setRotation(rotation);
    };
    if (cell.from_in) doors(y + 0.9f * hh, 0);
    if (cell.from_out) doors(y - 0.86f * hh, 180);
}

void PanelGame::of_create_map_road() {
    const ReduzScreen* board = g->board;
    if (!board) return;
    for (const std::vector<CellPoint>& loop : board->roads) {
        const size_t n = loop.size();
        if (n < 2) continue;
        // The road is treated as a closed loop. Adding n before taking 1 away keeps the unsigned
        // index from wrapping: with n = 5 and i = 0 the previous cell is number 4.
        for (size_t i = 0; i < n; ++i)
            of_create_map_road_cell_new(loop[(i + n - 1) % n], loop[i], loop[(i + 1) % n]);
    }
}

void PanelGame::of_create_map_road_cell_new(CellPoint previous, CellPoint current, CellPoint next) {
    const CellPoint m = current;
    CellPoint p = previous, q = next;
    // Where a road does not really close, the far end is no neighbour, so the known side is
    // mirrored to give a straight end. For (4,0) with next (4,1) and previous (4,8), the previous
    // becomes (4,-1).
    if (!side_neighbours(p, m) && in_line(q, m)) p = mirror(q, m);
    if (!side_neighbours(q, m) && in_line(p, m)) q = mirror(p, m);

    std::string name = "map_road_bar.png";
    float rotation = 0;
    if (p.row == m.row && q.row == m.row) {
        // Straight pieces depend on the direction of travel: to the right gives 180, to the left
        // 0, upwards 90 and downwards -90.
        rotation = p.col < m.col ? 180 : 0;
    } else if (p.col == m.col && q.col == m.col) {
        rotation = p.row < m.row ? 90 : -90;
    } else if ((p.row == m.row && q.col == m.col) || (p.col == m.col && q.row == m.row)) {
        // A bend depends only on which two sides it joins. Coming from (3,2) through (3,3) to
        // (4,3) joins left and up, giving 0, and the reverse way gives the same.
        const CellPoint& across = p.row == m.row ? p : q;  // the one beside M in its row
        const CellPoint& upright = p.row == m.row ? q : p;
        const bool left = across.col < m.col;
        const bool up = upright.row > m.row;
        name = "map_road_angle.png";
        rotation = left ? (up ? 0 : -90) : (up ? 90 : 180);
    }
    if (SpriteBoard* road = SpriteBoard::of_create_child(node_road, name, of_get_cell_center(m.row, m.col), 2)) {
        road->setRotation(rotation);
        road->setScale(scale_map_x, scale_map_y);
    }
}

// Adds carpet only where a cell has it and no node exists yet, so calling again without new carpet
// changes nothing and returns false. Existing nodes are not removed here.
bool PanelGame::of_footcloth_reset() {
    const ReduzScreen* board = g->board;
    if (!board || !node_footcloth || footcloth_nodes.size() != static_cast<size_t>(board->row_count)) return false;
    bool added = false;
    for (int32_t r = 0; r < board->row_count; ++r)
        for (int32_t c = 0; c < board->column_count; ++c) {
            if (board->cells[r][c]->footcloth != 1 || footcloth_nodes[r][c]) continue;
            const Vec2 at = of_get_cell_center(r, c);
            plat::Node* carpet = PUI::of_create_movie_by_csb_retain(node_footcloth, "csb/csb_symbol/symbol_footcloth.csb",
                                                                    at.x, at.y, 1, 1.0f);
            // The slot stays empty after a failed creation, so a later call tries again.
            if (!carpet) continue;
            carpet->setScale(symbol_scale_x, symbol_scale_y);
            footcloth_nodes[r][c] = carpet;
            added = true;
        }
    return added;
}
