// The level tutorial overlay (a dark layer with holes over the cells to use,
// a looping hand and a picture or symbol panel) and the idle hint.
#include <algorithm>
#include <string>
#include <vector>

#include "board/ReduzScreen.h"
#include "board/ReduzScreenClear.h"
#include "boardview/LevelHost.h"
#include "boardview/PanelGame.h"
#include "boardview/SpriteReduz.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "skeleton/SkeletonAnimation.h"

using plat::Vec2;

namespace {

// The same number tags the wiggle action and goes into the sprite's act_tags in
// do_help_next_points, so both uses must keep sharing this constant.
constexpr int kWiggleTag = 20002;
const plat::Color4F kWhite(1, 1, 1, 1);

// The in-level button of the taught booster, or null.
plat::Node* booster_button(const std::string& name) {
    if (name.empty() || !g->magic) return nullptr;
    return g->magic->of_get_magic(name).button_node;
}

bool booster_armed(const std::string& name) {
    return !name.empty() && g->magic && g->magic->of_get_magic(name).is_selected;
}

// The centre of a node's box in world space.
Vec2 world_centre(plat::Node* node) {
    const plat::Size s = node->getContentSize();
    return node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}

}  // namespace

// The hand layer is made first because of_create_help_hand and the picture both hang on it. The
// dark layer comes next because its return value, the top open row, decides how high the picture
// or panel stands.
void PanelGame::of_create_help() {
    ReduzScreen* board = g->board;
    // This runs before the test for a help region, so a running idle hint is dropped even in a
    // level that has no tutorial.
    if (board) board->of_drop_idle_help();
    if (!board || !board->has_help_region || !node_board) return;
    node_help_hand = of_init_back_create_batch_new("", 11, true);
    const int32_t top = of_create_help_black_cell();
    of_create_help_hand();
    // Row r starts at r * cell_height, so top + 1 is the upper edge of the highest open row. With
    // 9 columns and top 3 the point is 4.5 cells across and 4 cells up; with top -1 it lies on the
    // board's bottom edge.
    const Vec2 at(static_cast<float>(board->column_count) * 0.5f * cell_width, static_cast<float>(top + 1) * cell_height);

    plat::Sprite* picture = PUI::of_create_sprite_by_position(node_help_hand, at.x, at.y, board->help_png_begin, 2);
    if (picture) {
        picture->setAnchorPoint(Vec2(0.5f, 0));
        picture->setScale(0.5f);
    }
    // Only the generic page picture together with a symbol config name leads on to the symbol
    // panel. In other cases the picture itself is the whole lesson.
    if (board->help_png_begin != "help/help_page_pub.png" || board->help_symbol_config_name.empty()) return;

    const bool first = g->model == "001" && g->level_number == 1;
    const std::string layout = first ? "csb/csb_symbol/node_help_first_page.csb" : "csb/csb_symbol/node_help_symbol_pub.csb";
    plat::Node* panel = plat::LayoutLoader::createNode(layout);
    if (!panel) return;
    g->of_set_ui_by_country(panel);
    panel->setScale(0.5f);
    panel->setPosition(at);
    node_help_hand->addChild(panel, 2);
    // The picture is hidden only once the panel exists, so a layout that fails to load still
    // leaves the picture on screen.
    if (picture) picture->setVisible(false);

    const std::string config = plat::FileUtils::getInstance()->getStringFromFile("level/level_config/help_name_config.txt");
    const std::string value = PF::key_format(config, board->help_symbol_config_name);
    // A value of four characters or fewer counts as no entry. Otherwise its first line is the key
    // of the text and each later line names one symbol to show.
    if (value.size() <= 4) return;
    std::vector<std::string> lines = PF::spilt(value, "\n");
    const std::string text = g->of_get_string_by_language(lines.front());
    if (!text.empty()) PUI::of_find_by_name_text_set_text(panel, "label_help_content", text);
    lines.erase(lines.begin());

    plat::Node* first_spot = PUI::of_find_by_name(panel, "node_help_symbol0");
    plat::Node* second_spot = PUI::of_find_by_name(panel, "node_help_symbol1");
    if (!first_spot || !second_spot || !first_spot->getParent()) return;
    const float y = first_spot->getPositionY();
    const float x0 = first_spot->getPositionX(), x1 = second_spot->getPositionX();
    const float spacing = std::abs(x1 - x0);
    const size_t n = lines.size();
    const float scale = n >= 3 ? 0.8f * first_spot->getScaleX() : first_spot->getScaleX();
    plat::Node* holder = first_spot->getParent();
    for (size_t i = 0; i < n; ++i) {
        const std::string& line = lines[i];
        // The symbols are centred between the two placeholder spots. With spots at 100 and 200,
        // one symbol lands at 150, two at 100 and 200, and three at 50, 150 and 250. A symbol that
        // can't be made leaves its slot empty, because x depends on i alone.
        const float x = (x0 + x1) / 2 - static_cast<float>(n - 1) * 0.5f * spacing + static_cast<float>(i) * spacing;
        plat::Node* symbol = nullptr;
        if (line.find(".png") != std::string::npos) {
            if (plat::SpriteFrameCache::getInstance()->getSpriteFrameByName(line))
                symbol = PUI::of_create_sprite_by_position_frame(holder, x, y, line, 1);
        } else if (line.find(".csb") != std::string::npos) {
            symbol = PUI::of_create_movie_by_csb_repeatforever(holder, "csb/csb_symbol/" + line, x, y, 1, scale);
        }
        if (symbol) symbol->setScale(scale);
        // This name has no file ending, so neither branch above matches it. The bear is built from
        // the shared role skeleton and keeps its own fixed scale.
        if (line == "jelly_bear" && g->role_skeleton) {
            if (auto* bear = plat::spine::SkeletonAnimation::createWithData(g->role_skeleton)) {
                bear->setPosition(x, y);
                bear->setScale(0.3f);
                bear->setAnimation(0, "act_happy", true);
                holder->addChild(bear, 1);
            }
        }
    }
}

// Returns the highest open row, or -1 when no cell is open and no booster is taught. It also sets
// node_help, which of_help_end later removes.
int32_t PanelGame::of_create_help_black_cell() {
    ReduzScreen* board = g->board;
    if (!board || !node_board) return -1;
    const plat::Size visible = g->visible_size;
    plat::DrawNode* holes = plat::DrawNode::create();
    plat::ClippingNode* clip = plat::ClippingNode::create(holes);
    clip->setContentSize(visible);
    clip->setAnchorPoint(Vec2(0, 0));
    clip->setPosition(board_origin);
    // Inverting the clip makes the shapes in the stencil the openings, while the dark picture
    // shows everywhere else.
    clip->setInverted(true);
    node_board->addChild(clip, 10);
    node_help = clip;

    int32_t top = -1;
    const std::string& taught = board->helping_magic_gaming;
    if (!taught.empty()) {
        if (plat::Node* region = PUI::of_find_by_name(booster_button(taught), "panel_help_region"))
            holes->drawSolidCircle(clip->convertToNodeSpace(world_centre(region)), region->getContentSize().width / 2, 0,
                                   32, kWhite);
        const bool armed = booster_armed(taught);
        // A booster lesson ignores the level's own marks. Until the booster is armed only the
        // circle over its button is open; once it is armed the target cells are marked and opened
        // instead of the wiped ones.
        for (auto& line : board->help_screen) std::fill(line.begin(), line.end(), 0);
        if (armed)
            for (const CellPoint& p : board->helping_magic_gaming_points)
                if (board->is_in_screen(p)) board->help_screen[p.row][p.col] = 1;
        // The picture stands no lower than the middle in a booster lesson, even with no open cell.
        // Nine rows give 4, and an open cell in row 6 raises it to 6.
        top = board->row_count / 2;
    }
    for (int32_t r = 0; r < board->row_count; ++r)
        for (int32_t c = 0; c < board->column_count; ++c) {
            if (board->help_screen[r][c] != 1) continue;
            const Vec2 low(static_cast<float>(c) * cell_width, static_cast<float>(r) * cell_height);
            holes->drawSolidRect(low, low + Vec2(cell_width, cell_height), kWhite);
            // Booster marks serve only this drawing, so each is wiped as soon as its hole is cut.
            // Marks that come from the level stay in help_screen.
            if (!taught.empty()) board->help_screen[r][c] = 0;
            top = std::max(top, r);
        }
    // The clip sits at the board origin, so the screen corners are converted into its space. The
    // dark area runs from half a screen below to half a screen above: a height of 1000 gives -500
    // to 1500.
    const Vec2 low = clip->convertToNodeSpace(Vec2(0, -0.5f * visible.height));
    const Vec2 high = clip->convertToNodeSpace(Vec2(visible.width, 1.5f * visible.height));
    PUI::of_create_sprite_by_rect(clip, plat::Rect(low.x, low.y, high.x - low.x, high.y - low.y), "pic/pic_black_256.png",
                                  1);
    return top;
}

void PanelGame::of_create_help_hand() {
    ReduzScreen* board = g->board;
    if (!board) return;
    // In the second step of a booster lesson of_help_end has set the pointer to null, so a fresh
    // layer is made here. In the first step the layer from of_create_help is reused.
    if (!node_help_hand) node_help_hand = of_init_back_create_batch_new("", 12, true);
    const std::string& taught = board->helping_magic_gaming;
    plat::Node* button = booster_button(taught);
    const float scale = 1.5f * symbol_scale_x;
    if (!button || booster_armed(taught)) {
        const std::vector<CellPoint> points = board->clear->of_get_help_points();
        if (points.empty()) return;
        CellPoint at = points[0];
        const char* hand = "csb/csb_symbol/help_hand/hand_click.csb";
        // The first two points decide the gesture. Different columns give a sideways swipe from
        // the left cell, so columns 4 and 3 start at 3. Otherwise different rows give a vertical
        // swipe from the larger row, which is the upper cell. A single point gets a tap.
        if (points.size() >= 2 && points[0].col != points[1].col) {
            hand = "csb/csb_symbol/help_hand/hand_left_right.csb";
            at = points[0].col < points[1].col ? points[0] : points[1];
        } else if (points.size() >= 2 && points[0].row != points[1].row) {
            hand = "csb/csb_symbol/help_hand/hand_up_down.csb";
            at = points[0].row > points[1].row ? points[0] : points[1];
        }
        const Vec2 centre = of_get_cell_center(at.row, at.col);
        PUI::of_create_movie_by_csb_repeatforever(node_help_hand, hand, centre.x, centre.y, 1, scale);
        return;
    }
    plat::Node* region = PUI::of_find_by_name(button, "panel_help_region");
    const Vec2 centre = node_help_hand->convertToNodeSpace(world_centre(region ? region : button));
    PUI::of_create_movie_by_csb_repeatforever(node_help_hand, "csb/csb_symbol/help_hand/hand_click.csb", centre.x, centre.y,
                                              1, scale);
}

// Closes the current step and, while a booster is still being taught, builds the next one at once.
// The new step then depends on whether the booster is armed by now.
void PanelGame::of_help_end() {
    ReduzScreen* board = g->board;
    if (!board) return;
    board->has_help_region = false;
    if (node_help) node_help->removeFromParent();
    if (node_help_hand)
        node_help_hand->runAction(plat::Sequence::create(plat::FadeOut::create(0.1f), plat::RemoveSelf::create()));
    // The old hand fades and removes itself without this pointer. It has to be null before the
    // rebuild below, or the new hand would be added to the layer that is fading out.
    node_help = nullptr;
    node_help_hand = nullptr;
    if (!board->helping_magic_gaming.empty()) {
        of_create_help_black_cell();
        of_create_help_hand();
    }
}

// Each call counts as one idle second. A locked panel or a used-up limit returns before counting,
// so the count is held there and not reset.
void PanelGame::do_help_next_points() {
    ReduzScreen* board = g->board;
    if (is_lock || !board) return;
    if (g->moves_total > 0 && g->moves_left < 1) return;
    if (g->time_total > 0 && g->time_left < 1) return;
    help_idle_seconds += 1;
    // The hint comes after 2 counts while a help region is shown and after 7 otherwise. The
    // counter then starts again, so the hint repeats as long as the player stays idle.
    if (help_idle_seconds != (board->has_help_region ? 2 : 7)) return;
    help_idle_seconds = 0;
    for (const CellPoint& p : board->clear->of_get_help_points()) {
        if (!is_in_board(p)) continue;
        SpriteReduz* sprite = of_get_reduz_sprite(p.row, p.col);
        if (!sprite) continue;
        // The angles are absolute, so the last turn to 0 leaves the piece upright. The whole
        // wiggle takes 1.2 seconds.
        plat::Action* wiggle = plat::Sequence::create(plat::RotateTo::create(0.2f, 30), plat::RotateTo::create(0.4f, -30),
                                                      plat::RotateTo::create(0.4f, 30), plat::RotateTo::create(0.2f, 0));
        wiggle->setTag(kWiggleTag);
        sprite->runAction(wiggle);
        sprite->act_tags.push_back(kWiggleTag);
        if (level && level->level_top_bar()) level->level_top_bar()->of_play_role_spine_help();
    }
}
