// Board build: the layer stack, the piece clip and the pictures of one cell.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "board/ReduzCell.h"
#include "board/ReduzScreen.h"
#include "boardview/LevelHost.h"
#include "boardview/PanelGame.h"
#include "boardview/SpriteReduz.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"
#include "skeleton/SkeletonAnimation.h"
#include "track/ReduzZarvoTrack.h"

using plat::Vec2;

namespace {

// Frame for nodes that mainly carry children: the layers, the locks and the pieces drawn by a
// skeleton. It also stands in when a piece has no usable frame name.
const std::string kBlank = "batch_back_128.png";
// Middle of a 128 by 128 picture in its own unscaled coordinates. Children of a piece use these,
// and the scale of the piece then shrinks them along with it.
const Vec2 kPieceMiddle(64, 64);

// The bounds test comes first, so callers may pass positions off the board and get false.
bool board_present(const ReduzScreen* board, int32_t r, int32_t c) {
    return board->is_in_screen(r, c) && board->cells[r][c]->map > 0;
}

// A skeleton of shared data as a child: `first` (looping when `then` is
// empty and `loop_first` is set), then `then` looping. Null without data.
plat::spine::SkeletonAnimation* add_skeleton(plat::Node* parent, plat::spine::SkeletonData* data,
                                             const std::string& name, const Vec2& at, int z,
                                             const std::string& first, bool loop_first,
                                             const std::string& then = std::string()) {
    if (!parent || !data) return nullptr;
    plat::spine::SkeletonAnimation* skeleton = plat::spine::SkeletonAnimation::createWithData(data);
    if (!skeleton) return nullptr;
    if (!name.empty()) skeleton->setName(name);
    skeleton->setPosition(at);
    parent->addChild(skeleton, z);
    skeleton->setAnimation(0, first, loop_first);
    // Queued on the same track, so it takes over when `first` has finished instead of cutting it
    // off.
    if (!then.empty()) skeleton->addAnimation(0, then, true);
    return skeleton;
}

void remove_after(plat::Node* node, float seconds) {
    // The node stays in the tree until the time is up. Callers clear their matrix slot right away,
    // so the outgoing picture can overlap its successor without being found through the matrix.
    node->runAction(plat::Sequence::create(plat::DelayTime::create(seconds), plat::RemoveSelf::create()));
}

void show_after(plat::Node* node, float seconds) {
    // Zero or less shows the node within this call, without an action and so without a hidden
    // frame.
    if (seconds <= 0) {
        node->setVisible(true);
        return;
    }
    node->setVisible(false);
    node->runAction(plat::Sequence::create(plat::DelayTime::create(seconds), plat::Show::create()));
}

// The colour goal of colour c (0..7) is set and not yet reached.
bool colour_goal_open(const ReduzTarget* t, int64_t c) {
    if (!t) return false;
    // Both tables are indexed by colour and must keep the same order, or the progress of one
    // colour is compared with the goal of another.
    static int64_t ReduzTarget::*const kNeeded[8] = {
        &ReduzTarget::target_s0, &ReduzTarget::target_s1, &ReduzTarget::target_s2, &ReduzTarget::target_s3,
        &ReduzTarget::target_s4, &ReduzTarget::target_s5, &ReduzTarget::target_s6, &ReduzTarget::target_s7};
    static int64_t ReduzTarget::*const kDone[8] = {
        &ReduzTarget::real_s0, &ReduzTarget::real_s1, &ReduzTarget::real_s2, &ReduzTarget::real_s3,
        &ReduzTarget::real_s4, &ReduzTarget::real_s5, &ReduzTarget::real_s6, &ReduzTarget::real_s7};
    // Guards the table lookups below, which have eight entries.
    if (c < 0 || c > 7) return false;
    // A needed count of 0 means that the colour is no goal. With 10 needed, 9 done gives true and
    // 10 done gives false.
    return t->*kNeeded[c] > 0 && t->*kDone[c] < t->*kNeeded[c];
}

// The animation of a stone (or move-static stone) picture of `prefix` + n +
// ".png" or its "_none" form; empty for any other name.
std::string stone_act(const std::string& name, const std::string& prefix, bool hit) {
    // Most pictures are no stone: they differ in the prefix, and no text is made.
    if (name.compare(0, prefix.size(), prefix) != 0) return std::string();
    // The prefix has matched, so substr can't start past the end, and the view avoids a copy.
    const std::string_view rest = std::string_view(name).substr(prefix.size());
    if (rest.size() == 5 && rest[0] >= '1' && rest[0] <= '5' && rest.substr(1) == ".png") {
        const int n = rest[0] - '0';
        // An unhit stone shows its own state: "stone3.png" gives "stone3". State 5 has no higher
        // state to break from, so a hit makes no difference there.
        if (!hit || n == 5) return prefix + std::to_string(n);
        // The picture already shows the state after the hit, so the breaking animation is that of
        // the state before it: "stone3.png" gives "exp_stone4".
        return "exp_" + prefix + std::to_string(n + 1);
    }
    if (rest == "1_none.png") return hit ? "exp_" + prefix + "2_none" : prefix + "1_none";
    return std::string();
}

}  // namespace

// --- the layer stack ------------------------------------------------------------

void PanelGame::of_init_back() {
    ReduzScreen* board = g->board;
    if (!board || !level) return;
    node_board = PUI::of_find_by_name(level_layer(), "panel_game");
    // A scene without the node still gets a board: a substitute of the level layer's size is
    // added, so the geometry below has something to measure.
    if (!node_board) {
        plat::logWarning("PanelGame: no node panel_game in the level scene");
        node_board = plat::Node::create();
        node_board->setName("panel_game");
        node_board->setContentSize(level_layer()->getContentSize());
        level_layer()->addChild(node_board);
    }

    const plat::Size size = node_board->getContentSize();
    const int32_t rows = board->row_count, cols = board->column_count;
    // Cells are square and sized by the longer side of the grid against the node's width. A width
    // of 720 with 7 rows and 9 columns gives 720 / 9 = 80.
    cell_width = cell_height = size.width / static_cast<float>(std::max(rows, cols));
    // Centres the whole grid. In a node of 720 by 720 with 80 wide cells, 9 columns leave x at 0
    // and 7 rows put y at (720 - 560) / 2 = 80.
    board_origin = Vec2((size.width - static_cast<float>(cols) * cell_width) / 2,
                        (size.height - static_cast<float>(rows) * cell_height) / 2);
    // Must come before the layers are made, because they copy board_origin when created and would
    // miss a later shift.
    of_init_back_gamezero_cal();
    // The factor is 1 / 128, which fits a 128 wide picture to the cell: 80 wide cells give 0.625.
    symbol_scale_x = cell_width * 0.0078125f;
    symbol_scale_y = cell_height * 0.0078125f;

    node_map_back = of_init_back_create_batch_new("", 1, false);
    node_footcloth = of_init_back_create_batch_new("", 1, false);
    node_jelly = of_init_back_create_batch_new("", 2, false);
    node_road = of_init_back_create_batch_new("", 3, false);
    node_obstacle = of_init_back_create_batch_new("", 4, false);
    // Puts the movable pieces at z 6, above the obstacles at 4 and below the top covers at 7.
    of_init_symbol_clipper_batch();
    node_top_cover = of_init_back_create_batch_new("", 7, false);
    particle_batch_1 = plat::ParticleBatchNode::create("hetu/hetu_lizi.png", 500);
    // The same origin as the sprite layers, so particles can be placed with the same cell
    // coordinates.
    particle_batch_1->setPosition(board_origin);
    node_board->addChild(particle_batch_1, 8);
    particle_batch_2 = plat::ParticleBatchNode::create("hetu/hetu_lizi.png", 500);
    particle_batch_2->setPosition(board_origin);
    node_board->addChild(particle_batch_2, 9);
    node_effect_parent = of_init_back_create_batch_new("", 10, false);

    if (g->green_screen_mode) {
        const std::string config = plat::FileUtils::getInstance()->getStringFromFile("config/pub_app_config");
        // Only the exact text "true" keeps the map background in this mode; a missing key or
        // another value hides it.
        if (PF::key_format(config, "pub_green_screen_game_show_map") != "true") node_map_back->setVisible(false);
    }
}

// Shifts the origin so that the occupied part of the grid is centred rather than the grid itself.
// Empty rows and columns are counted inward from the four edges, and half the difference between
// opposite edges is the shift in cells.
void PanelGame::of_init_back_gamezero_cal() {
    const ReduzScreen* board = g->board;
    const int32_t rows = board->row_count, cols = board->column_count;
    auto row_empty = [&](int32_t r) {
        for (int32_t c = 0; c < cols; ++c)
            if (board_present(board, r, c)) return false;
        return true;
    };
    auto col_empty = [&](int32_t c) {
        for (int32_t r = 0; r < rows; ++r)
            if (board_present(board, r, c)) return false;
        return true;
    };
    // The bounds in the loops stop them on a board with no cells at all. Opposite counts are then
    // equal and nothing is shifted.
    int32_t bottom = 0, top = 0, left = 0, right = 0;
    while (bottom < rows && row_empty(bottom)) ++bottom;
    while (top < rows && row_empty(rows - 1 - top)) ++top;
    while (left < cols && col_empty(left)) ++left;
    while (right < cols && col_empty(cols - 1 - right)) ++right;
    // The counts are whole numbers, so this simply asks whether they differ. Two empty columns on
    // the left and none on the right give (0 - 2) * 0.5 = -1, one cell to the left.
    if (std::abs(left - right) > 0.1) board_origin.x += static_cast<float>(right - left) * 0.5f * cell_width;
    // Row 0 is at the bottom, so spare rows at the top push the board up.
    if (std::abs(top - bottom) > 0.1) board_origin.y += static_cast<float>(top - bottom) * 0.5f * cell_height;
}

// The text and the flag are unnamed and have no effect; z alone tells the layers apart.
plat::Sprite* PanelGame::of_init_back_create_batch_new(const std::string&, int z, bool) {
    SpriteBoard* batch = SpriteBoard::createWithSpriteFrameName(kBlank);
    // With the anchor in the lower left corner and the position at board_origin, children are
    // placed in plain cell coordinates.
    batch->setAnchorPoint(Vec2(0, 0));
    batch->setPosition(board_origin);
    if (node_board) node_board->addChild(batch, z);
    return batch;
}

// Builds the window through which the movable pieces are seen. Squares of the stencil mark where
// they may show, and everything under node_symbol_parent is cut to that shape.
void PanelGame::of_init_symbol_clipper_batch() {
    const ReduzScreen* board = g->board;
    const int32_t rows = board->row_count, cols = board->column_count;
    board_clip = plat::ClippingNode::create();
    board_clip->setContentSize(plat::Size(static_cast<float>(cols) * cell_width, static_cast<float>(rows) * cell_height));
    board_clip->setAnchorPoint(Vec2(0, 0));
    board_clip->setPosition(board_origin);
    node_board->addChild(board_clip, 6);

    // Entries are set to 1 and not cleared again, so the order in which cells are visited doesn't
    // matter.
    IntMatrix mask = PF::create_matrix(rows, cols, 0);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) {
            const ReduzCell* cell = board->cells[r][c];
            if (cell->map != 1) continue;
            mask[r][c] = 1;
            // Opens the square below too, which matters where that square is a hole, since a
            // playable one opens itself. A cell at (4, 2) over a hole at (3, 2) opens the hole
            // unless it has from_out or the cell at (2, 2) is_new. The test r == 1 keeps the index
            // r - 2 from going negative.
            if (r > 0 && !cell->from_out && (r == 1 || !board->cells[r - 2][c]->is_new)) mask[r - 1][c] = 1;
            // The same for the square above, held back by from_in and by is_new on this cell
            // itself.
            if (r < rows - 1 && !cell->from_in && !cell->is_new) mask[r + 1][c] = 1;
        }
    plat::Node* stencil = plat::Node::create();
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) {
            if (!mask[r][c]) continue;
            if (SpriteBoard* white =
                    SpriteBoard::of_create_child(stencil, "effect_white_128.png", of_get_cell_center(r, c), 0))
                white->setScale(symbol_scale_x, symbol_scale_y);
        }
    board_clip->setStencil(stencil);

    SpriteBoard* parent = SpriteBoard::createWithSpriteFrameName(kBlank);
    parent->setAnchorPoint(Vec2(0, 0));
    // The clip already sits at board_origin, so an offset here would be applied twice.
    parent->setPosition(Vec2(0, 0));
    board_clip->addChild(parent, 1);
    node_symbol_parent = parent;
}

// --- the cells -------------------------------------------------------------------

void PanelGame::of_init_symbol_create_sp_matrix(SpriteMatrix& matrix) {
    // Without a board the matrix becomes 0 by 0.
    const int32_t rows = g->board ? g->board->row_count : 0, cols = g->board ? g->board->column_count : 0;
    matrix = PF::create_matrix<plat::Sprite*>(rows, cols, nullptr);
}

void PanelGame::of_init_symbol() {
    const int32_t rows = g->board ? g->board->row_count : 0, cols = g->board ? g->board->column_count : 0;
    // The matrices must have their size before the loop below, as of_init_symbol_single indexes
    // them directly. For the plain matrices just the pointers are reset; nodes already on screen
    // are not taken off their parents here.
    of_init_symbol_create_sp_matrix(jelly_sprites);
    of_init_symbol_create_sp_matrix(top_cover_sprites);
    reduz_sprites.reset(rows, cols);
    for (NodeMatrix* m : {&jelly_bear_nodes, &lock_nodes, &oil_nodes, &wind_nodes[0], &wind_nodes[1], &cover_nodes,
                          &bigstone_nodes, &footcloth_nodes})
        *m = PF::create_matrix<plat::Node*>(rows, cols, nullptr);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) of_init_symbol_single(r, c);
}

// Rebuilds the pictures of one cell from the model, layer by layer. The usual pattern is to let
// the old node leave, empty its slot and make a new node if the model still asks for one.
// symbol_create_delay holds the change back, so it must be set before the call.
void PanelGame::of_init_symbol_single(int32_t row, int32_t col) {
    ReduzScreen* board = g->board;
    if (!board || !node_symbol_parent || !board->is_in_screen(row, col)) return;
    // Catches a call made before of_init_symbol has sized the matrices.
    if (static_cast<size_t>(row) >= reduz_sprites.size()) return;
    reduz_sprites.mark(row, col);  // the model may have changed here
    ReduzCell& cell = *board->cells[row][col];
    if (cell.map != 1) return;
    // Corrects the member itself, so later calls see the clamped value too.
    if (symbol_create_delay < 0) symbol_create_delay = 0;
    const float delay = symbol_create_delay;
    const Vec2 at = of_get_cell_center(row, col);
    const float sx = symbol_scale_x, sy = symbol_scale_y;
    ReduzTarget* target = g->target;

    // A rebuild ends the charging mark on this cell. Setting the position to -1 keeps a second
    // rebuild from lowering the count again for the same mark.
    if (row == temp_state_charging_row && col == temp_state_charging_col) {
        temp_state_charging_row = -1;
        temp_state_charging_col = -1;
        --temp_state_charging_count;
    }

    // Top covering.
    if (plat::Sprite* old = top_cover_sprites[row][col]) {
        // The old cover outlasts the delay by 0.1 s, so there is no moment without a cover when a
        // new one replaces it.
        remove_after(old, delay + 0.1f);
        top_cover_sprites[row][col] = nullptr;
    }
    if (cell.top_covering > 0) {
        SpriteBoard* top = SpriteBoard::of_create_child(
            node_top_cover, cell.top_covering_type == 2 ? "top_hard1.png" : "top_soft1.png", at, 1);
        top->setScale(sx, sy);
        // A covered cell gets its node all the same, just hidden, so the slot stays filled.
        if (cell.covered) top->setVisible(false);
        top_cover_sprites[row][col] = top;
    }

    // Jelly.
    if (plat::Sprite* old = jelly_sprites[row][col]) {
        // Raised over the new jelly at z 0, so the old state remains in view until it is removed.
        old->setLocalZOrder(1);
        remove_after(old, delay + 0.1f);
        jelly_sprites[row][col] = nullptr;
    }
    if (cell.jelly > 0) {
        SpriteBoard* jelly = SpriteBoard::of_create_child(node_jelly, "jelly" + std::to_string(cell.jelly) + ".png", at, 0);
        jelly->setScale(sx, sy);
        jelly_sprites[row][col] = jelly;
    }

    // Jelly bear.
    if (plat::Node* old = jelly_bear_nodes[row][col]) {
        // A fixed time here, independent of the creation delay.
        remove_after(old, 0.3f);
        jelly_bear_nodes[row][col] = nullptr;
    }
    // A bear spans several cells but is one node, kept in the slot of its lower left cell, the one
    // that carries the size.
    if (cell.jelly_bear == 1 && cell.jelly_bear_rows > 0 && cell.jelly_bear_cols > 0) {
        const float w = static_cast<float>(cell.jelly_bear_cols) * cell_width;
        const float h = static_cast<float>(cell.jelly_bear_rows) * cell_height;
        // The centre of the whole area: column 3, two columns wide and 80 per cell gives 240 + 80
        // = 320. At z -1 the frame lies beneath the jelly in the same layer.
        SpriteBoard* frame = SpriteBoard::of_create_child(
            node_jelly, "jellybear_frame.png",
            Vec2(static_cast<float>(col) * cell_width + w / 2, static_cast<float>(row) * cell_height + h / 2), -1);
        const plat::Size fs = frame->getContentSize();
        if (fs.width > 0 && fs.height > 0) frame->setScale(std::min(w, h) / fs.width, std::max(w, h) / fs.height);
        const bool wide = w > h;
        frame->setName(wide ? "name_sp_bear_heng" : "name_sp_bear_shu");
        // A child of the frame, so it leaves together with it and needs no slot of its own.
        if (auto* bear = add_skeleton(frame, g->role_skeleton, "", Vec2(fs.width / 2, fs.height / 2), 0,
                                      wide ? "act_heng" : "act_shu", true)) {
            if (wide)
                bear->setScaleX(1.1f);
            else
                bear->setScaleY(1.1f);
        }
        jelly_bear_nodes[row][col] = frame;
    }

    // The old piece leaves.
    bool colour_change = false;
    if (SpriteReduz* old = reduz_sprites[row][col]) {
        // Here the old piece keeps its slot and the whole function ends. It takes an s5 goal for
        // which the factory need not create more, factory colour 5 in the cell and the marker node
        // on the old piece. The layers above have been renewed by then; oil, lock and the
        // refreshes at the end are left as they are.
        if (target && !target->of_is_need_create_s5_by_factory() && target->target_s5 > 0 &&
            cell.is_factory_color(5) && PUI::of_find_by_name(old, "node_stop_recreate"))
            return;
        // The slot is emptied first, so the branches below just decide how a piece that is no
        // longer tracked goes away. They are tried in order and the first match wins.
        reduz_sprites.set(row, col, nullptr);
        const CellPoint merge = board->combine_sources[row][col];
        // Waits 0.2 s and shrinks for 0.2 s. The new piece starts to grow after 0.4 s, just as
        // this one is gone, so the two times must be changed together.
        if (cell.symbol >= 0 && cell.color2 >= 0 && need_color2) {
            old->runAction(plat::Sequence::create(plat::DelayTime::create(0.2f), plat::ScaleTo::create(0.2f, 0),
                                                  plat::RemoveSelf::create()));
            colour_change = true;
        } else if (old->symbol < 0 || old->symbol > reduz_symbol::colourless_special || cell.tool == cell_tool::same) {
            if (delay > 0.0001f) {
                // Regular pieces have an order of (20 - row) * 100 + col, so at 2 the old one
                // waits behind them.
                old->setLocalZOrder(2);
                remove_after(old, delay);
            } else {
                old->removeFromParent();
            }
        } else if (old->symbol <= 7 && colour_goal_open(target, old->symbol)) {
            // Removed without the shrink while the goal for its colour is still open.
            old->removeFromParent();
        } else if (board->is_in_screen(merge)) {
            // The piece was merged into another cell, so it slides there in 0.1 s instead of
            // shrinking on the spot.
            old->runAction(plat::Sequence::create(
                plat::EaseCubicActionIn::create(plat::MoveTo::create(0.1f, of_get_cell_center(merge.row, merge.col))),
                plat::RemoveSelf::create()));
        } else if (old->tool == cell_tool::row || old->tool == cell_tool::col || old->tool == cell_tool::bomb || old->tool == cell_tool::same || old->tool == cell_tool::fish ||
                   old->tool == cell_tool::wheel || old->tool == cell_tool::timer_bomb) {
            old->removeFromParent();
        } else {
            // The ordinary exit: after the delay it swells to 1.2 times its size in 0.06 s and
            // shrinks away in 0.16 s.
            old->runAction(plat::Sequence::create(
                plat::DelayTime::create(delay), plat::ScaleTo::create(0.06f, 1.2f * sx),
                plat::EaseCubicActionIn::create(plat::ScaleTo::create(0.16f, 0)), plat::RemoveSelf::create()));
        }
    }

    // A cell without a symbol gets no piece, and its slot stays null.
    if (cell.symbol >= 0) {
        // The frame name.
        std::string name = cell.of_get_tex_file_symbol();
        // A name this short can't be a picture. The blank frame keeps the cell usable, and the
        // flag limits the report to one while it stays set.
        if (name.size() <= 2) {
            name = kBlank;
            if (!error_level_reported) {
                error_level_reported = true;
                if (g->tracker) g->tracker->of_track_function_event("ErrorLevel:" + std::to_string(g->level_number));
            }
        }
        // Stones that are no goal use a plainer picture. This must be settled before stone_act,
        // which picks the "_none" animations by that name.
        if (name == "stone1.png" && (!target || target->target_stone_0 < 1)) name = "stone1_none.png";
        if (name == "move_static_stone1.png" && (!target || target->target_move_static_stone < 1))
            name = "move_static_stone1_none.png";
        // The state before the clear tells whether the stone was just hit. Without it the stone
        // counts as unhit and shows its resting state.
        const ReduzCell* before = board->cells_before_clearing[row][col];
        const std::string stone =
            stone_act(name, "stone", before && cell.obstacle_layers != before->obstacle_layers);
        const std::string static_stone =
            stone_act(name, "move_static_stone", before && cell.movable_count < before->movable_count);
        // The skeleton draws the stone, so the sprite beneath turns blank and merely carries it.
        if (!stone.empty() || !static_stone.empty()) name = kBlank;

        // The piece.
        SpriteReduz* piece = name.size() >= 4 ? SpriteReduz::createWithSpriteFrameName(name, this) : nullptr;
        if (piece) {
            // Symbol and tool are kept on the sprite because the next rebuild chooses the exit by
            // them, when the model already holds the new piece.
            piece->symbol = cell.symbol;
            piece->tool = cell.tool;
            piece->setPosition(at);
            piece->setScale(sx, sy);
            // Obstacles go to their own layer outside the clip, so the stencil doesn't cut them.
            if (cell.symbol == reduz_symbol::obstacle)
                node_obstacle->addChild(piece, -1);
            else
                node_symbol_parent->addChild(piece, 1);
            // Replaces the z given on adding. Lower rows come out in front: row 2, column 3 gets
            // 1803 and row 3 gets 1703, with the column settling the order inside a row.
            piece->setLocalZOrder((20 - row) * 100 + col);
            reduz_sprites.set(row, col, piece);

            // Overlays.
            if (cell.symbol <= reduz_symbol::colourless_special) {
                // Each of these specials plays its creation once and then idles in a loop. Tools
                // not listed get no skeleton here.
                switch (cell.tool) {
                    case cell_tool::row:
                        add_skeleton(piece, g->tool_rocket_skeleton, "spine_tool_rocket", kPieceMiddle, 0,
                                     "act_row_create", false, "act_row_idle");
                        break;
                    case cell_tool::col:
                        add_skeleton(piece, g->tool_rocket_skeleton, "spine_tool_rocket", kPieceMiddle, 0,
                                     "act_col_create", false, "act_col_idle");
                        break;
                    case cell_tool::bomb:
                        add_skeleton(piece, g->tool_bomb_skeleton, "spine_tool_bomb", kPieceMiddle, 0, "act_create",
                                     false, "act_idle");
                        break;
                    case cell_tool::same:
                        add_skeleton(piece, g->tool_same_skeleton, "spine_tool_same", kPieceMiddle, 0, "act_create",
                                     false, "act_idle");
                        break;
                    case cell_tool::fish:
                        add_skeleton(piece, g->tool_flybomb_skeleton, "spine_tool_butterfly", kPieceMiddle, 0,
                                     "act_create", false, "act_idle");
                        break;
                    default:
                        break;
                }
            }
            // Played once without a follow-up, as the next state comes with the next rebuild.
            if (!stone.empty()) add_skeleton(piece, g->stone_skeleton, "spine_stone", kPieceMiddle, 0, stone, false);
            if (!static_stone.empty())
                add_skeleton(piece, g->move_static_stone_skeleton, "spine_move_static_stone", kPieceMiddle, 0,
                             static_stone, false);
            if (cell.symbol == reduz_symbol::obstacle && cell.obstacle_kind == obstacle_kind::stone_single && cell.obstacle_layers >= 1) {
                // One duck in five on average starts with a kiss; the others loop the sitting pose
                // from the start.
                const bool kiss = rand() % 5 == 0;
                if (auto* duck = add_skeleton(piece, g->stone_oil_duck_skeleton, "spine_stone_oil_duck", Vec2(64, 0),
                                              0, kiss ? "act_kiss_sit" : "act_idle_sit", !kiss)) {
                    duck->setScale(0.36f);
                    if (kiss) {
                        // The kiss was started once above, so this makes it play twice before the
                        // sitting loop takes over.
                        duck->addAnimation(0, "act_kiss_sit", false);
                        duck->addAnimation(0, "act_idle_sit", true);
                    }
                }
            }
            if (cell.symbol == reduz_symbol::obstacle) of_init_symbol_single_stone_other1(row, col, cell, piece);
            if (cell.symbol == reduz_symbol::chocolate)
                PUI::of_create_movie_by_csb_retain(piece,
                                                   cell.chocolate == 2 ? "csb/csb_symbol/symbol_chocolate2.csb"
                                                                       : "csb/csb_symbol/symbol_chocolate1.csb",
                                                   64, 64, 1, 1.0f);
            if (cell.symbol == reduz_symbol::movable && cell.movable_kind == movable_kind::ghost && cell.movable_count == 1) {
                PUI::of_create_movie_by_csb_repeatforever(piece, "csb/csb_symbol/symbol_ghost.csb", 64, 64, 9, 1.0f);
                // Lifted above the oil at 10003 and the locks at 10004, which share this parent.
                piece->setLocalZOrder(10009);
            }
            const std::string tool_name = cell.of_get_tex_file_tool();
            // A short name means that the tool has no extra picture.
            if (tool_name.size() >= 4) {
                // The point (96, 32) is the middle of the lower right quarter of a 128 piece. The
                // timer bomb has a place of its own.
                const Vec2 info_at = cell.tool == cell_tool::timer_bomb ? timer_bomb_pos : Vec2(96, 32);
                if (SpriteBoard* info = SpriteBoard::of_create_child(piece, tool_name, info_at, 1))
                    info->setName("symbol_add_info");
            }
            if (cell.festival_collect_type == 1 && g->christmas_level == 1) {
                if (plat::Node* bell = PUI::of_create_movie_by_csb_retain(
                        piece, "csb/csb_ui_1080/festival_collect/christmas/node_christmas_bell_one.csb", 64, 64, 1,
                        1.0f))
                    bell->setName("festival_collect_node");
            }
            if (cell.task_collect_type > 0) {
                // Types 2 and 3 have their own icon, and any other positive type falls back to the
                // cloth.
                const char* file = cell.task_collect_type == 2   ? "baby/task_icon/collect/collect_piece_milk.png"
                                   : cell.task_collect_type == 3 ? "baby/task_icon/collect/collect_piece_water.png"
                                                                 : "baby/task_icon/collect/collect_piece_cloth.png";
                if (SpriteBoard* mark = SpriteBoard::createWithFile(file)) {
                    mark->setPosition(96, 32);
                    mark->setScale(0.6f);
                    piece->addChild(mark, 1);
                }
            }
            if (cell.color2 >= 0 && cell.color2 <= 7 && cell.symbol >= 0 && cell.symbol <= 7) {
                SpriteBoard::of_create_child(piece, "change.png", kPieceMiddle, 4);
                // Starts at nothing and grows once the old piece has shrunk away, so the two are
                // not seen on top of each other.
                if (colour_change) {
                    piece->setScale(0);
                    piece->runAction(
                        plat::Sequence::create(plat::DelayTime::create(0.4f), plat::ScaleTo::create(0.2f, sx, sy)));
                }
            }
            if (cell.symbol == 12 || cell.symbol == 13)
                PUI::of_create_movie_by_csb_repeatforever(
                    piece, cell.symbol == 12 ? "csb/csb_symbol/symbol_f12.csb" : "csb/csb_symbol/symbol_f13.csb", 64,
                    64, 9, 1.0f);
            if (cell.fire)  // a special made by an effect, not fired yet
                piece->runAction(plat::RepeatForever::create(
                    plat::Sequence::create(plat::FadeTo::create(0.5f, 160), plat::FadeTo::create(0.5f, 255))));
            if (cell.moveoil > 0) {
                // At z 99 the oil lies over the other overlays of the piece. A value of 1 plays
                // the breaking form and higher values the whole one.
                if (auto* oil = add_skeleton(piece, g->moveoil_skeleton, "spine_moveoil", kPieceMiddle, 99,
                                             cell.moveoil == 1 ? "exp_moveoil2" : "moveoil2", false))
                    if (cell.covered) oil->setVisible(false);
            }

            // A timer bomb ignores the delay and is in view at once.
            if (cell.tool == cell_tool::timer_bomb)
                piece->setVisible(true);
            else
                show_after(piece, delay);
        }
    }

    // Oil.
    if (plat::Node* old = oil_nodes[row][col]) {
        old->setLocalZOrder(10003);
        remove_after(old, delay + 0.1f);
        oil_nodes[row][col] = nullptr;
    }
    if (cell.oil > 0) {
        // State 1 has a picture with a special name; the others follow the number, so 3 gives
        // "oil3.png".
        const std::string name = cell.oil == 1 ? "oil1_show.png" : "oil" + std::to_string(cell.oil) + ".png";
        SpriteBoard* oil = SpriteBoard::of_create_child(node_symbol_parent, name, at, 10003);
        oil->setScale(sx, sy);
        // The new oil appears after the delay and the old one leaves 0.1 s later, so the cell is
        // not bare in between.
        show_after(oil, delay);
        oil_nodes[row][col] = oil;
    }

    // Lock.
    if (plat::Node* old = lock_nodes[row][col]) {
        old->setLocalZOrder(10004);
        remove_after(old, delay + 0.1f);
        lock_nodes[row][col] = nullptr;
    }
    // There are animations for these three values; anything else draws no lock and leaves the slot
    // null.
    if (cell.lock >= 1 && cell.lock <= 3) {
        SpriteBoard* lock = SpriteBoard::of_create_child(node_symbol_parent, kBlank, at, 10004);
        lock->setScale(sx, sy);
        // Hidden first, so a lock under a cover stays out of sight while its node and slot exist.
        lock->setVisible(false);
        if (!cell.covered) show_after(lock, delay);
        // Once a move has been made, a lock of 1 or 2 is shown breaking from the next higher
        // state: 2 plays "exp_lock3". On the opening board it rests as "lock2". A lock of 3 has
        // nothing above it and rests in both cases.
        const bool moved = g->moves_used > 0;
        const std::string act = cell.lock == 3 ? "lock3"
                                : cell.lock == 2 ? (moved ? "exp_lock3" : "lock2")
                                                 : (moved ? "exp_lock2" : "lock1");
        add_skeleton(lock, g->lock_skeleton, "spine_lock", kPieceMiddle, 0, act, false);
        lock_nodes[row][col] = lock;
    }

    // Wind, covering and big stone keep their nodes in matrices of their own and are brought up to
    // date last, after the piece is in its slot.
    of_reset_wind_single(row, col);
    of_covering_ui_refresh(row, col, false);
    of_bigstone_ui_refresh(row, col, false);
}
