// Obstacle decorations, wind marks, coverings and big stones: their nodes,
// their clearing, and the refill of cells emptied in place.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "board/ReduzCell.h"
#include "board/ReduzCellClear.h"
#include "board/ReduzScreen.h"
#include "boardview/EffectGame.h"
#include "boardview/PanelGame.h"
#include "boardview/SpriteReduz.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/LayoutLoader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"

using plat::Vec2;

namespace {

// Both flags are needed. Clearing a covering sets covered to 0 but does not touch cover_main, so
// the second test is what stops a spent anchor from being found again.
bool is_anchor_of_covering(const ReduzCell& cell) { return cell.cover_main == 1 && cell.covered == 1; }

// The picture a covering collects: a colour piece, a stone or a move stone.
std::string covering_target_picture(int32_t kind) {
    if (kind == reduz_symbol::obstacle) return "target_stone1.png";
    if (kind == reduz_symbol::movable) return "move_stone1.png";
    return "f" + std::to_string(kind) + ".png";
}

// A missing label, a label of another type and text that does not start with a number all read as
// 0.
int label_number(plat::Node* label) {
    if (auto* text = dynamic_cast<plat::ui::TextBMFont*>(label)) return std::atoi(text->getString().c_str());
    return 0;
}

// True for any quarter of a four-cell stone. The refill uses it to avoid pulling one quarter out
// of the hidden board without its other three.
bool is_two_by_two_part(const ReduzCell& cell) {
    return cell.symbol == reduz_symbol::obstacle && ((cell.obstacle_kind >= obstacle_kind::stone_10 && cell.obstacle_kind <= obstacle_kind::stone_13) ||
                                (cell.obstacle_kind >= obstacle_kind::stone_20 && cell.obstacle_kind <= obstacle_kind::stone_23));
}

}  // namespace

// --- obstacle decorations ---------------------------------------------------------

void PanelGame::of_init_symbol_single_stone_other1(int32_t row, int32_t col, ReduzCell& cell, plat::Node* piece) {
    ReduzScreen* board = g->board;
    if (!board || !piece || !board->is_in_screen(row, col)) return;
    const int32_t kind = cell.obstacle_kind;

    if ((kind >= obstacle_kind::stone_10 && kind <= obstacle_kind::stone_13) || (kind >= obstacle_kind::stone_20 && kind <= obstacle_kind::stone_23)) {
        // The last digit gives the cell's place in the square: 0 is the anchor at the lower left,
        // 1 is above it, 2 is diagonal to it and 3 is to its right. A part with digit 2 at row 5,
        // column 4 therefore has its anchor at row 4, column 3.
        const int32_t corner = kind % 10;
        const int32_t ar = (corner == 1 || corner == 2) ? row - 1 : row;
        const int32_t ac = (corner == 2 || corner == 3) ? col - 1 : col;
        // The whole square must lie on the board, because the layers of all four cells are read
        // below.
        if (!board->is_in_screen(ar, ac) || ar + 1 >= board->row_count || ac + 1 >= board->column_count) return;
        const ReduzCell& anchor = *board->cells[ar][ac];
        SpriteReduz* anchor_piece = of_get_reduz_sprite(ar, ac);
        // The shared node needs a live anchor and its sprite to hang on. A part drawn before the
        // anchor's sprite exists adds nothing, and a later call for any of the four cells can
        // build the node.
        if (anchor.symbol != reduz_symbol::obstacle || anchor.obstacle_layers <= 0 || !anchor_piece) return;
        if (anchor.obstacle_kind != obstacle_kind::stone_10 && anchor.obstacle_kind != obstacle_kind::stone_20) return;
        const bool first_family = anchor.obstacle_kind == obstacle_kind::stone_10;
        // Looking the node up by name lets all four parts refresh the same one. Without the name
        // set below, each call would stack another copy on the anchor.
        plat::Node* cake = PUI::of_find_by_name(anchor_piece, "node_symbol_cakebomb_showing");
        if (!cake) {
            cake = PUI::of_create_movie_by_csb_repeatforever(
                anchor_piece,
                first_family ? "csb/csb_symbol/node_symbol_cakebomb_a.csb" : "csb/csb_symbol/node_symbol_cakebomb_b.csb",
                128, 128, 1, 1.0f);
            if (!cake) return;
            cake->setName("node_symbol_cakebomb_showing");
        }
        // The order matches both the corner digits above and the node_angle0 to node_angle3 names
        // in the layout, so the three must change together.
        const CellPoint corners[4] = {{ar, ac}, {ar + 1, ac}, {ar + 1, ac + 1}, {ar, ac + 1}};
        const int layers_max = first_family ? 3 : 6;
        for (int i = 0; i < 4; ++i) {
            plat::Node* angle = PUI::of_find_by_name(cake, "node_angle" + std::to_string(i));
            if (!angle) continue;
            // Each corner keeps its own count and shows only the layer picture with that number. A
            // corner with 2 left shows sp_layer2, and one with 0 shows none.
            const int32_t layers = board->cells[corners[i].row][corners[i].col]->obstacle_layers;
            for (int n = 1; n <= layers_max; ++n)
                if (plat::Node* layer = PUI::of_find_by_name(angle, "sp_layer" + std::to_string(n)))
                    layer->setVisible(n == layers);
        }
        return;
    }

    const int32_t layers = cell.obstacle_layers;
    if (kind == obstacle_kind::factory) {
        // Layers 1 and 2 share the first picture, while 3 and 4 have their own. Counts outside 1
        // to 4 draw nothing.
        if (layers < 1 || layers > 4 || cell.obstacle_color > 7) return;
        std::string file = layers <= 2   ? "csb/csb_symbol/symbol_factory1.csb"
                           : layers == 3 ? "csb/csb_symbol/symbol_factory2.csb"
                                         : "csb/csb_symbol/symbol_factory3.csb";
        // When the target reports no further need, the closed picture replaces the one chosen by
        // layers.
        if (g->target && !g->target->of_is_need_create_s5_by_factory()) file = "csb/csb_symbol/symbol_factory_close.csb";
        PUI::of_create_movie_by_csb_retain(piece, file, 64, 64, 1, 1.0f);
    } else if (kind == obstacle_kind::charge) {
        const int32_t k = cell.obstacle_color;
        if (k < 0 || k > 5) return;
        const std::string tool = cell.charge_tool == 1 ? "row" : cell.charge_tool == 2 ? "col" : "bomb";
        plat::Node* charge = PUI::of_create_movie_by_csb_retain(
            piece, "csb/csb_symbol/charge/node_charge_" + tool + std::to_string(k) + ".csb", 64, 64, 1, 1.0f);
        if (!charge) return;
        charge->setName("charge_tool_gaming");
        const int32_t need = board->charge_screen_tool_need;
        // The layers count down towards a full charge. With a need of 5, 6 layers give 0 percent,
        // 5 give 20 and 1 gives 100. A need below 1 counts as full, which also avoids a division
        // by zero.
        const float percent = need < 1 ? 100.0f
                                       : static_cast<float>(need - (layers < 2 ? 0 : layers - 1)) * 100.0f /
                                             static_cast<float>(need);
        if (auto* bar = dynamic_cast<plat::ui::LoadingBar*>(PUI::of_find_by_name(charge, "progress_charge_percent")))
            bar->setPercent(percent);
    } else if (kind == obstacle_kind::firefly) {
        if (layers <= 0) return;
        if (plat::Node* room =
                PUI::of_create_movie_by_csb_retain(piece, "csb/csb_symbol/node_symbol_bee_room.csb", 64, 64, 1, 1.0f))
            PUI::of_find_by_name_textbmfont_set_text(room, "label_count_bee", std::to_string(layers));
    } else if (kind == obstacle_kind::cookie_soft || kind == obstacle_kind::cookie_hard) {
        if (layers <= 0) return;
        const bool soft = kind == obstacle_kind::cookie_soft;
        if (plat::Node* box = PUI::of_create_movie_by_csb_retain(
                piece, soft ? "csb/csb_symbol/node_cookie_box_soft.csb" : "csb/csb_symbol/node_cookie_box_hard.csb",
                64, 64, 1, 1.0f))
            box->setName(soft ? "node_cookie_box_soft_gaming" : "node_cookie_box_hard_gaming");
    }
}

// --- wind ----------------------------------------------------------------------------

void PanelGame::of_reset_wind_single(int32_t row, int32_t col) {
    const ReduzScreen* board = g->board;
    if (!board || !board->is_in_screen(row, col) || !node_symbol_parent) return;
    reduz_sprites.mark(row, col);  // a cell without wind may take a piece
    // Both matrices are tested because the loop below indexes each of them. The mark for the piece
    // is set before this, so it happens even when the matrices have no such row.
    if (static_cast<size_t>(row) >= wind_nodes[0].size() || static_cast<size_t>(row) >= wind_nodes[1].size()) return;
    for (NodeMatrix& marks : wind_nodes) {
        if (plat::Node* old = marks[row][col]) old->removeFromParent();
        marks[row][col] = nullptr;
    }
    const int32_t wind = board->cells[row][col]->wind;
    const Vec2 at = of_get_cell_center(row, col);
    if (wind >= 1) {
        SpriteBoard* base = SpriteBoard::of_create_child(node_symbol_parent, "wind_broken.png", at, 4);
        base->setScale(symbol_scale_x, symbol_scale_y);
        wind_nodes[0][row][col] = base;
    }
    if (wind == 2) {
        SpriteBoard* turning = SpriteBoard::of_create_child(node_symbol_parent, "wind.png", at, 5);
        turning->setScale(symbol_scale_x, symbol_scale_y);
        // One full turn a second, repeated until the node is removed by the next reset of this
        // cell.
        turning->runAction(plat::RepeatForever::create(plat::RotateBy::create(1, 360)));
        wind_nodes[1][row][col] = turning;
    }
}

void PanelGame::of_reset_wind_all() {
    const ReduzScreen* board = g->board;
    if (!board) return;
    for (int32_t r = 0; r < board->row_count; ++r)
        for (int32_t c = 0; c < board->column_count; ++c) of_reset_wind_single(r, c);
}

// --- coverings -------------------------------------------------------------------------

void PanelGame::of_covering_ui_refresh(int32_t row, int32_t col, bool stepped) {
    const ReduzScreen* board = g->board;
    if (!board || !board->is_in_screen(row, col) || !node_effect_parent) return;
    if (static_cast<size_t>(row) >= cover_nodes.size()) return;
    const ReduzCell& cell = *board->cells[row][col];
    if (!is_anchor_of_covering(cell)) return;

    plat::Node* node = cover_nodes[row][col];
    // An existing node is left alone here, because rewriting its number from the cell would run
    // ahead of pieces still in flight.
    if (node && !stepped) return;
    if (!node) {
        node = plat::LayoutLoader::createNode("csb/csb_symbol/node_symbol_covering.csb");
        if (!node) return;
        // The node's origin is the lower left corner of the anchor cell, and the covering extends
        // right and up from there.
        node->setPosition(static_cast<float>(col) * cell_width, static_cast<float>(row) * cell_height);
        node->setScale(symbol_scale_x);
        node_effect_parent->addChild(node, -1);
        cover_nodes[row][col] = node;

        const int32_t rows = cell.cover_rows, cols = cell.cover_cols;
        // The layout is measured in units of 128 to a cell, and the scale set on the node brings
        // it to the board's cell size. A covering of 2 columns is 256 wide before scaling.
        const float w = static_cast<float>(cols) * 128, h = static_cast<float>(rows) * 128;
        for (const char* name : {"panel_covering_area", "panel_covering_frame"})
            if (plat::Node* panel = PUI::of_find_by_name(node, name)) panel->setContentSize(plat::Size(w, h));
        // The centre panel's own position is its margin, taken off on both sides. At x 16 in a
        // width of 256 it becomes 224 wide.
        if (plat::Node* centre = PUI::of_find_by_name(node, "panel_covering_center"))
            centre->setContentSize(plat::Size(w - 2 * centre->getPositionX(), h - 2 * centre->getPositionY()));

        if (plat::Node* frame = PUI::of_find_by_name(node, "panel_covering_frame")) {
            // Frame tiles are 64 units wide, so each cell side takes two. Two columns give four
            // tiles, centred at 32, 96, 160 and 224, and two rows put the top line at 3 * 64 + 32
            // = 224.
            const int32_t across = 2 * cols, upright = 2 * rows;
            const float bottom = 32, top = static_cast<float>(upright - 1) * 64 + 32;
            for (int32_t n = 0; n < across; ++n) {
                // The first and last tiles of a line are corner pieces. One picture serves all
                // four by rotation: 0 at the top left, 90 at the top right, 180 at the bottom
                // right and 270 at the bottom left.
                const bool end = n == 0 || n == across - 1;
                const char* picture = end ? "covering_angle.png" : "covering_bar.png";
                const float x = static_cast<float>(n) * 64 + 32;
                if (SpriteBoard* tile = SpriteBoard::of_create_child(frame, picture, Vec2(x, bottom), 0))
                    tile->setRotation(n == 0 ? 270.0f : 180.0f);
                if (SpriteBoard* tile = SpriteBoard::of_create_child(frame, picture, Vec2(x, top), 0))
                    tile->setRotation(n == across - 1 ? 90.0f : 0.0f);
            }
            const float left = 32, right = static_cast<float>(across - 1) * 64 + 32;
            // The lowest and highest tiles of each side were placed with the bottom and top lines,
            // so the sides skip them. A covering one row high has two tile rows and needs no side
            // bars.
            for (int32_t i = 1; i <= upright - 2; ++i) {
                const float y = static_cast<float>(i) * 64 + 32;
                if (SpriteBoard* tile = SpriteBoard::of_create_child(frame, "covering_bar.png", Vec2(left, y), 0))
                    tile->setRotation(-90);
                if (SpriteBoard* tile = SpriteBoard::of_create_child(frame, "covering_bar.png", Vec2(right, y), 0))
                    tile->setRotation(90);
            }
        }

        if (plat::Node* collect = PUI::of_find_by_name(node, "node_covering_collect_target")) {
            collect->setPosition(w / 2, h / 2);
            if (cols == 1 || rows == 1) collect->setScale(0.8f);
        }
        plat::Node* symbol = PUI::of_find_by_name(node, "node_symbol");
        plat::Node* demo = PUI::of_find_by_name(node, "sp_target_single_demo");
        if (symbol && demo) {
            // The demo sprite is a placeholder that lends its position and scale. It is hidden but
            // not removed, because of_covering_collect still reads its position as the landing
            // point.
            SpriteBoard::of_create_child(symbol, covering_target_picture(cell.cover_kind), demo->getPosition(), 0);
            demo->setVisible(false);
            symbol->setScale(demo->getScaleX());
        }
    }

    int32_t shown = cell.cover_count;
    if (stepped) {
        // The cell's count falls when a piece is collected, but the label falls only when it
        // lands. If two pieces take the count from 3 to 1, the first landing shows 2 and the
        // second shows 1. Reading the label as at least 1 keeps the result from going below zero.
        const int32_t now = std::max(label_number(PUI::of_find_by_name(node, "label_real")), 1);
        shown = now > cell.cover_count ? now - 1 : cell.cover_count;
    }
    PUI::of_find_by_name_textbmfont_set_text(node, "label_real", std::to_string(shown));
    // At zero the tick replaces the number, so exactly one of the two is set visible.
    PUI::of_find_by_name_set_visible(node, "sp_right", shown < 1);
    PUI::of_find_by_name_set_visible(node, "label_real", shown > 0);
}

// Compares a cell before and after a change and, if it was emptied, pays its old content into one
// covering that wants it. The count drops at once and a flying picture brings the label down
// later.
void PanelGame::of_covering_collect(ReduzCell& before, ReduzCell& after, int32_t row, int32_t col) {
    ReduzScreen* board = g->board;
    if (!board || !board->has_covering || after.symbol >= 0 || !board->is_in_screen(row, col)) return;

    // A colour piece that carries a tool from row to wheel does not count, nor does an obstacle
    // other than a plain stone. The kind left at -1 means there is nothing to collect.
    int32_t kind = -1;
    if (before.symbol >= 0 && before.symbol <= 5 && !(before.tool >= cell_tool::row && before.tool <= cell_tool::wheel))
        kind = before.symbol;
    else if (before.symbol == reduz_symbol::obstacle && before.obstacle_kind == obstacle_kind::stone)
        kind = 9;
    else if (before.symbol == reduz_symbol::movable && before.movable_kind == movable_kind::move_stone)
        kind = 11;
    if (kind < 0) return;

    int32_t ar = -1, ac = -1;
    // Coverings are searched from row 0 upwards, and the first that wants this kind and still has
    // a count takes the piece. The break leaves only the inner loop, so the outer one also tests
    // ar; otherwise one piece would pay into several coverings.
    for (int32_t r = 0; r < board->row_count && ar < 0; ++r)
        for (int32_t c = 0; c < board->column_count; ++c) {
            ReduzCell& anchor = *board->cells[r][c];
            if (is_anchor_of_covering(anchor) && anchor.cover_kind == kind && anchor.cover_count > 0) {
                --anchor.cover_count;
                ar = r;
                ac = c;
                break;
            }
        }
    // The count has already been lowered here, so a panel without an effect layer still collects
    // and only loses the animation.
    if (ar < 0 || !node_effect_parent) return;

    const ReduzCell& anchor = *board->cells[ar][ac];
    const Vec2 from = of_get_cell_center(row, col);
    Vec2 to = of_get_cell_center(ar, ac) + Vec2(static_cast<float>(anchor.cover_cols) * cell_width / 2,
                                                 static_cast<float>(anchor.cover_rows) * cell_height / 2);
    // When the covering has a node, the flight ends at its placeholder sprite. The two have
    // different parents, so the point goes through world space.
    if (plat::Node* node = static_cast<size_t>(ar) < cover_nodes.size() ? cover_nodes[ar][ac] : nullptr) {
        if (plat::Node* demo = PUI::of_find_by_name(node, "sp_target_single_demo")) {
            if (plat::Node* parent = demo->getParent())
                to = node_effect_parent->convertToNodeSpace(parent->convertToWorldSpace(demo->getPosition()));
        }
    }
    SpriteBoard* flight =
        SpriteBoard::of_create_child(node_effect_parent, covering_target_picture(anchor.cover_kind), from, 1);
    flight->setScale(symbol_scale_x);
    const float distance = std::hypot(to.x - from.x, to.y - from.y);
    // The time grows with the distance: 480 units take 1.2 seconds. The callback holds the
    // anchor's row and column, not its node, so if the covering is cleared during the flight the
    // refresh finds no covering there and returns.
    flight->runAction(plat::Sequence::create(
        plat::JumpTo::create(distance * 1.2f / 480.0f, to, 2 * cell_height, 1), plat::DelayTime::create(0.05f),
        plat::CallFunc::create([this, ar, ac] { of_covering_ui_refresh(ar, ac, true); }), plat::RemoveSelf::create()));
}

// All finished coverings are opened before the single refill, since do_clear_restore_symbol scans
// the whole board anyway. Returns whether anything was cleared.
bool PanelGame::of_covering_check_and_clear() {
    const ReduzScreen* board = g->board;
    if (!board) return false;
    bool cleared = false;
    for (int32_t r = 0; r < board->row_count; ++r)
        for (int32_t c = 0; c < board->column_count; ++c)
            if (of_covering_check_and_clear_single(r, c)) cleared = true;
    if (cleared) do_clear_restore_symbol();
    return cleared;
}

// Tests the cell's count and not the label, so it can succeed while the last piece is still in the
// air. It empties the covered cells but leaves filling them to the caller.
bool PanelGame::of_covering_check_and_clear_single(int32_t row, int32_t col) {
    ReduzScreen* board = g->board;
    if (!board || !board->is_in_screen(row, col)) return false;
    ReduzCell& anchor = *board->cells[row][col];
    if (!is_anchor_of_covering(anchor) || anchor.cover_count > 0) return false;

    // The lower bound of 1 keeps the anchor itself in range, and the upper bound cuts the area at
    // the board's edge. An anchor at row 7 with 3 rows on a board of 9 ends at row 8, not 9.
    const int32_t last_r = std::min(row + std::max(anchor.cover_rows, 1) - 1, board->row_count - 1);
    const int32_t last_c = std::min(col + std::max(anchor.cover_cols, 1) - 1, board->column_count - 1);
    for (int32_t r = row; r <= last_r; ++r)
        for (int32_t c = col; c <= last_c; ++c) {
            // The anchor is reset after the loop, together with its node.
            if (r == row && c == col) continue;
            ReduzCell& cell = *board->cells[r][c];
            // Being empty is what makes do_clear_restore_symbol pick the cell up, so this must
            // come before the refill.
            cell.symbol = reduz_symbol::empty;
            cell.obstacle_kind = obstacle_kind::stone;
            cell.covered = 0;
            of_init_symbol_single(r, c);
            if (!effect_game) continue;
            // In a 3 by 3 area four cells are corners, four are edges and the middle is neither.
            // Every cell in this loop also gets one small piece of a random look. In a 2 by 2 area
            // there are only corners.
            const bool corner = (r == row || r == last_r) && (c == col || c == last_c);
            const bool edge = r == row || r == last_r || c == col || c == last_c;
            if (corner)
                effect_game->of_play_particle_other(r, c, "particle_covering_angle.png", 5);
            else if (edge)
                effect_game->of_play_particle_other(r, c, "particle_covering_bar.png", 4);
            effect_game->of_play_particle_other(
                r, c, (rand() & 1) ? "particle_covering_little2.png" : "particle_covering_little1.png", 3);
        }
    anchor.covered = 0;
    anchor.symbol = reduz_symbol::empty;
    anchor.obstacle_kind = obstacle_kind::stone;
    if (static_cast<size_t>(row) < cover_nodes.size()) {
        if (plat::Node* node = cover_nodes[row][col]) {
            // The node stays above its siblings for three more seconds and then removes itself.
            // The matrix entry is cleared at once, so a new covering on this cell would build its
            // own node and not reuse the dying one.
            node->setLocalZOrder(99999);
            node->runAction(plat::Sequence::create(plat::DelayTime::create(3.0f), plat::RemoveSelf::create()));
            PUI::of_find_by_name_set_visible(node, "node_covering_collect_target", false);
            PUI::of_find_by_name_set_visible(node, "panel_covering_area", false);
            cover_nodes[row][col] = nullptr;
        }
    }
    g->play_sound("music/sound_clear_covering.mp3");
    of_init_symbol_single(row, col);
    return true;
}

// --- big stones ------------------------------------------------------------------------

void PanelGame::of_bigstone_ui_refresh(int32_t row, int32_t col, bool) {
    const ReduzScreen* board = g->board;
    if (!board || !board->is_in_screen(row, col) || !node_symbol_parent) return;
    if (static_cast<size_t>(row) >= bigstone_nodes.size()) return;
    const ReduzCell& cell = *board->cells[row][col];
    if (cell.bigstone_main != 1 || cell.bigstone_type < 1 || cell.bigstone_type > 8) return;
    plat::Node* node = bigstone_nodes[row][col];
    if (!node) {
        node = PUI::of_create_movie_by_csb_retain(node_symbol_parent, cell.of_get_big_stone_csb_file(),
                                                  static_cast<float>(col) * cell_width,
                                                  static_cast<float>(row) * cell_height, 1, symbol_scale_x);
        if (!node) return;
        bigstone_nodes[row][col] = node;
    }
    // The marks show the hits still needed, since the stone is removed when bigstone_hits falls
    // below 1. With 5 hits left, sp_collect0 to sp_collect4 are visible and the others hidden.
    for (int n = 0; n <= 15; ++n)
        PUI::of_find_by_name_set_visible(node, "sp_collect" + std::to_string(n), n < cell.bigstone_hits);
}

// Hits are counted on the anchor alone, so hits recorded on the other cells of a big stone are
// moved there. Each such cell adds one normal reason however many it holds, so two struck cells
// add two. Covered cells keep their records.
void PanelGame::of_bigstone_reset_clearing_reason() {
    ReduzScreen* board = g->board;
    if (!board) return;
    for (int32_t r = 0; r < board->row_count; ++r)
        for (int32_t c = 0; c < board->column_count; ++c) {
            const ReduzCell& cell = *board->cells[r][c];
            if (!cell.is_bigstone() || cell.bigstone_main == 1 || cell.covered || cell.top_covering > 0) continue;
            ReduzCellClear& record = board->clears[r][c];
            if (record.reasons.empty()) continue;
            const CellPoint a = cell.bigstone_anchor;
            if (board->is_in_screen(a)) {
                ReduzCellClear& main = board->clears[a.row][a.col];
                main.reasons.push_back(clear_reason::normal);
                main.of_push_normal_color(-1);
                // A fish that landed here carries its special over; a plain
                // hit on another cell does not wipe it.
                if (record.landed_tool != 0) {
                    main.landed_tool = record.landed_tool;
                    main.landed_point = record.landed_point;
                    main.landed_value = record.landed_value;
                    main.landed_footcloth = record.landed_footcloth;
                }
            }
            // Emptying the record keeps the part from being cleared as a cell of its own. It also
            // means that a second pass adds nothing to the anchor.
            record = ReduzCellClear();
        }
}

// Removes each big stone with no hits left, empties its cells and then refills the board once for
// all of them. Returns whether any stone was removed.
bool PanelGame::of_bigstone_check_and_clear() {
    ReduzScreen* board = g->board;
    if (!board) return false;
    bool removed = false;
    for (int32_t row = 0; row < board->row_count; ++row)
        for (int32_t col = 0; col < board->column_count; ++col) {
            const ReduzCell& anchor = *board->cells[row][col];
            if (anchor.bigstone_main != 1 || anchor.bigstone_type < 1 || anchor.bigstone_hits >= 1) continue;
            // The size is copied because the loop below zeroes these fields, and its first cell is
            // the anchor itself. Reading them through the reference after that would give 0.
            const int32_t rows = anchor.bigstone_rows, cols = anchor.bigstone_cols;
            // Three rows select the larger particle set; any other height uses the 2 by 2 set.
            const std::string frame = rows == 3 ? "frame33" : "frame22";
            const std::string big = "particle_bigstone_" + frame + "_big.png";
            const std::string normal = "particle_bigstone_" + frame + "_normal.png";
            const std::string little1 = "particle_bigstone_" + frame + "_little1.png";
            const std::string little2 = "particle_bigstone_" + frame + "_little2.png";
            // The area is cut at the board's edge in the same way as for a covering, and a size
            // below 1 still takes in the anchor.
            const int32_t last_r = std::min(row + std::max(rows, 1) - 1, board->row_count - 1);
            const int32_t last_c = std::min(col + std::max(cols, 1) - 1, board->column_count - 1);
            for (int32_t r = row; r <= last_r; ++r)
                for (int32_t c = col; c <= last_c; ++c) {
                    ReduzCell& cell = *board->cells[r][c];
                    cell.symbol = reduz_symbol::empty;
                    cell.obstacle_kind = obstacle_kind::stone;
                    cell.obstacle_layers = 0;
                    // The type is what ends the stone for this scan. bigstone_main is not reset
                    // here, so a type left above 0 would let the next check find the same stone
                    // again.
                    cell.bigstone_type = 0;
                    cell.bigstone_rows = 0;
                    cell.bigstone_cols = 0;
                    cell.bigstone_anchor = CellPoint(-1, -1);
                    of_init_symbol_single(r, c);
                    if (!effect_game) continue;
                    const bool corner = (r == row || r == last_r) && (c == col || c == last_c);
                    const bool edge = r == row || r == last_r || c == col || c == last_c;
                    if (corner) {
                        effect_game->of_play_particle_other(r, c, big, 5);
                        effect_game->of_play_particle_other(r, c, big, 5);
                    } else if (edge) {
                        effect_game->of_play_particle_other(r, c, normal, 4);
                        effect_game->of_play_particle_other(r, c, normal, 4);
                    } else {
                        for (const std::string* p : {&little1, &little2, &little1, &little2})
                            effect_game->of_play_particle_other(r, c, *p, 3);
                    }
                }
            g->play_sound("music/sound_clear_big_stone_pie.mp3");
            if (static_cast<size_t>(row) < bigstone_nodes.size()) {
                // Unlike a covering's node, this one goes at once. The entry is set to null with
                // it, so of_bigstone_ui_refresh can't reuse a removed node.
                if (plat::Node* node = bigstone_nodes[row][col]) node->removeFromParent();
                bigstone_nodes[row][col] = nullptr;
            }
            removed = true;
        }
    if (removed) do_clear_restore_symbol();
    return removed;
}

// --- in-place refill -----------------------------------------------------------------

void PanelGame::do_clear_restore_symbol() {
    ReduzScreen* board = g->board;
    if (!board) return;
    const ReduzScreen* hidden = g->hidden_board;
    // The hidden board is read with the same row and column, so it takes part only when both
    // boards have the same size.
    const bool hidden_fits =
        hidden && hidden->row_count == board->row_count && hidden->column_count == board->column_count;
    for (int32_t r = 0; r < board->row_count; ++r)
        for (int32_t c = 0; c < board->column_count; ++c) {
            ReduzCell& cell = *board->cells[r][c];
            if (cell.map != 1 || cell.symbol != reduz_symbol::empty) continue;
            const std::string code = cell.haveobstacle;
            if (code.empty() || code == "0") {
                if (cell.havechocolate >= 1) {
                    cell.symbol = reduz_symbol::chocolate;
                    cell.chocolate = cell.havechocolate;
                    cell.havechocolate = 0;
                } else if (cell.havetool >= 1) {
                    // The tool needs a colour to sit on, drawn from those in play. With no colours
                    // it falls back to 0, which also avoids a remainder by zero.
                    cell.symbol = board->color_count < 1 ? 0 : rand() % board->color_count;
                    cell.tool = cell.havetool;
                    cell.havetool = 0;
                    if (cell.tool == cell_tool::bomb) cell.tool_state = 1;
                    // These two tools have no colour of their own, so the random colour set above
                    // is replaced.
                    if (cell.tool == cell_tool::same || cell.tool == cell_tool::wheel) cell.symbol = reduz_symbol::colourless_special;
                } else if (ReduzCell* under = board->cells_under[r][c]; under && under->symbol >= 0) {
                    // The copy must come before the source is cleared, or the cell would receive
                    // an empty piece. Clearing it afterwards keeps the same piece from being
                    // handed out twice.
                    ReduzCell::of_copy_dynamic(under, &cell);
                    under->do_clear_symbol_for_down();
                } else if (ReduzCell* source = hidden_fits ? hidden->cells[r][c] : nullptr;
                           source && source->symbol >= 0 && !is_two_by_two_part(*source)) {
                    // A quarter of a two by two stone never reaches this line, because moved alone
                    // it would be cut off from its anchor. The source is emptied as in the branch
                    // above.
                    ReduzCell::of_copy_dynamic(source, &cell);
                    source->do_clear_symbol_for_down();
                } else {
                    // Nothing is left to place, so the cell stays empty and is not redrawn.
                    continue;
                }
            } else {
                const char letter = code[0];
                // The kind and colour are set along with the layers, so nothing from the cell's
                // earlier content shows through.
                auto obstacle = [&](int32_t layers) {
                    cell.symbol = reduz_symbol::obstacle;
                    cell.obstacle_kind = obstacle_kind::stone;
                    cell.obstacle_layers = layers;
                    cell.obstacle_color = -1;
                };
                auto movable = [&](int32_t kind, int32_t count) {
                    cell.symbol = reduz_symbol::movable;
                    cell.movable_kind = kind;
                    cell.movable_count = count;
                };
                // These letters are not all neighbours in the alphabet, so the count comes from
                // the place in this string and not from letter arithmetic. J gives 1, K gives 2
                // and O gives 3.
                const std::string move_stone = "JKOPQ";
                // The letter's distance from A gives the layers, so C makes a plain stone of 3
                // layers.
                if (letter >= 'A' && letter <= 'E') {
                    obstacle(letter - 'A' + 1);
                } else if (letter == 'H' || letter == 'I') {
                    cell.symbol = reduz_symbol::chocolate;
                    cell.chocolate = letter == 'H' ? 1 : 2;
                } else if (move_stone.find(letter) != std::string::npos) {
                    movable(0, static_cast<int32_t>(move_stone.find(letter)) + 1);
                } else if (letter >= 'R' && letter <= 'V') {
                    // The count starts at 1 for R and ends at 5 for V.
                    movable(3, letter - 'R' + 1);
                } else if (letter == 'X') {
                    cell.symbol = 12;
                } else if (letter == 'Y') {
                    cell.symbol = 13;
                }
                // The code is spent even if its letter is not known here. Such a cell stays empty
                // for now, and the next refill goes on to the other sources.
                cell.haveobstacle = "0";
            }
            cell.of_format();
            of_init_symbol_single(r, c);
        }
}
