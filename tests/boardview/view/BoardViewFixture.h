#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/ReduzScreen.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "boardview/PanelGame.h"
#include "manager/ReduzTarget.h"
#include "support/GameTest.h"

class LayerGame;
class SpriteReduz;

namespace plat::spine {
class SkeletonAnimation;
}

// A level text: the map (top row first, one character a cell), the symbol
// layer in the same shape (level-file symbol codes, one character a cell:
// digits colours, 'z' empty, 'a'..'e' stones of 1..5 layers, 'j' move stone,
// 'h' chocolate), then more header keys and more screen layers as written.
// No generators and no exits unless a layer says so.
std::string level_text(const std::vector<std::string>& map, const std::vector<std::string>& symbols = {},
                       const std::string& screen_extra = "", const std::string& header_extra = "");

// One character a cell, top row first, as a level layer: digits side by side,
// or with `comma` each followed by ",".
std::string digit_layer(const std::string& key, const std::vector<std::string>& rows, bool comma = false);

// The board view of a small level in a running level scene. The test assets
// (layouts of coverings, big stones, carpet and doors; one skeleton data set
// that knows every board animation, given to all board skeletons) are
// written to a temporary folder in front of the search paths.
class BoardViewTest : public testsupport::GameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Board and goals from the text; `edit` may change the model before the
    // view is built.
    // A new scene and clean state, for the next case of a table.
    void fresh() {
        TearDown();
        SetUp();
    }
    PanelGame& build(const std::string& level, const std::function<void(ReduzScreen&)>& edit = {});
    ReduzCell& cell(int r, int c) { return *board->cells[r][c]; }
    SpriteReduz* piece(int r, int c) const;
    // The frame name of the cell's piece sprite, "" without one.
    std::string piece_name(int r, int c) const;
public:
    // The current animation of the named skeleton below node, "" when none.
    static std::string act(plat::Node* node, const std::string& skeleton);
    // Resource names of the node's sprite children, in child order.
    static std::vector<std::string> pictures(plat::Node* node);
    static int count(plat::Node* node, const std::string& picture);
    // The first sprite child showing that picture, or null.
    static plat::Sprite* find_picture(plat::Node* node, const std::string& picture);
protected:
    // Puts a layout file into the test assets.
    void write_asset(const std::string& name, const std::string& json);

    std::unique_ptr<ReduzScreen> board;
    std::unique_ptr<ReduzScreen> hidden;
    std::unique_ptr<ReduzTarget> goals;
    LayerGame* layer = nullptr;
    PanelGame* view = nullptr;

private:
    std::string assets_;
    std::string saved_model_;
};
