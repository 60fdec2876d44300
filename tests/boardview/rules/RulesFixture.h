#pragma once
#include <string>

#include "support/PlayLevel.h"

namespace rulestest {

// A level without generators or exits unless asked.
struct Level : testsupport::PlayLevel {
    Level() {
        goals = "[target_s7]99[target_s7]";
        generators = false;
        exits = false;
    }
};

// Plays a level in a running level scene, with hands on the falling.
class RulesTest : public testsupport::PlayLevelTest {
protected:
    void TearDown() override;

    // Drops the running level and plays this one.
    void replay(const Level& level);
    // Lets the pieces fall as a clear round hands over to falling.
    void fall();
    // Steps frames until falling stops (the settle pass has run).
    bool fallen(double seconds = 10);
    // Colours of the board with "#" for a piece without a colour.
    std::string colours() { return PlayLevelTest::colours('#'); }
    // Empties a cell and its picture.
    void empty(int row, int col);
    // Every piece has its sprite on its cell (a landing squash aside) and
    // every empty cell none.
    ::testing::AssertionResult sprites_on_cells();
    // Arms an in-level booster with stock.
    void arm(const std::string& name);
};

}  // namespace rulestest
