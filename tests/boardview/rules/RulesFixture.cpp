/*
 * Gives the rule tests their hands on a running level: replay swaps one level for another inside a
 * test, fall starts the falling and fallen steps frames until it is over, and the rest edit single
 * cells or boosters or compare the board with its sprites. The booster state behind g is still in
 * use after the base TearDown, so selection, count and charge are put back by hand.
 */
#include "RulesFixture.h"

#include "engine/Director.h"
#include "boardview/SpriteReduz.h"
#include "manager/ReduzMagic.h"
#include "support/LevelState.h"

namespace rulestest {

void RulesTest::TearDown() {
    PlayLevelTest::TearDown();
    g->model = "001";
    for (auto& entry : g->magic->items) {
        entry.second.is_selected = false;
        entry.second.count = 1;
    }
    g->magic->charge_count = 0;
}

void RulesTest::replay(const Level& level) {
    plat::Director::getInstance()->reset();
    // layer pointed into the scene just dropped, so it must not be used until play has built the
    // next one.
    layer = nullptr;
    testsupport::freeLevelState();
    play(level);
}

void RulesTest::fall() {
    view().is_lock = true;
    view().dd_set_can_downing();
}

bool RulesTest::fallen(double seconds) {
    // At 60 frames a second the default of 10 seconds gives up after 600 frames.
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames; ++i) {
        testsupport::stepFrames(1);
        if (!view().is_downing_active) return true;
    }
    return false;
}

void RulesTest::empty(int row, int col) {
    cell(row, col).do_clear_symbol_for_down();
    cell(row, col).tool = 0;
    // Comes last so that the view redraws the cell as already empty.
    view().of_init_symbol_single(row, col);
}

::testing::AssertionResult RulesTest::sprites_on_cells() {
    for (int r = 0; r < board().row_count; ++r)
        for (int c = 0; c < board().column_count; ++c) {
            const ReduzCell& x = cell(r, c);
            const SpriteReduz* sp = view().of_get_reduz_sprite(r, c);
            if (x.symbol < 0) {
                if (sp) return ::testing::AssertionFailure() << "sprite on empty cell " << r << "," << c;
                continue;
            }
            if (!sp) return ::testing::AssertionFailure() << "no sprite on " << r << "," << c;
            if (sp->getPosition().distance(view().of_get_cell_center(r, c)) > 0.25f * view().cell_height)
                return ::testing::AssertionFailure() << "sprite of " << r << "," << c << " off its centre";
            if (sp->dd_downing || sp->dd_waiting())
                return ::testing::AssertionFailure() << "sprite of " << r << "," << c << " still falling";
        }
    return ::testing::AssertionSuccess();
}

void RulesTest::arm(const std::string& name) {
    ReduzMagicOneCsb& item = g->magic->of_get_magic(name);
    item.name = name;
    item.is_selected = true;
    item.is_gaming_allowed = true;
    item.count = 3;
}

}  // namespace rulestest
