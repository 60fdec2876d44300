/*
 * Checks what fills up during play: factories, chargers, the magic meter and the video gift box.
 * For factories and chargers, obstacle_layers counts down, and 1 means full. The board's data can
 * change at once while the matching flight takes a second or more, so the tests call the view
 * directly and step to just before and just after an arrival. Most use a board without matches or
 * generator, so that changes come from the call under test.
 */
#include "RulesFixture.h"
#include "common/PUI.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "boardview/SpriteReduz.h"
#include "host/HostBridge.h"
#include "manager/ReduzMagic.h"

using namespace rulestest;
using testsupport::stepSeconds;

namespace {

// Colours 0, 1 and 3 without a match and no generator; the top right cell is
// given to a factory or charger by the layers.
Level still_board() {
    Level l;
    l.rows = 4;
    l.cols = 4;
    l.symbol = {"0,1,3,1", "1,3,0,1", "3,0,1,3", "0,1,3,0"};
    return l;
}

int count_symbol(ReduzScreen& board, int symbol) {
    int n = 0;
    for (auto& line : board.cells)
        for (const ReduzCell* c : line) n += c->symbol == symbol && c->tool == 0 ? 1 : 0;
    return n;
}

// The first line is the top row, so the colour lands on (3,3).
std::string factory_at_top_right(char colour) {
    return std::string("[factory_symbol]\nZZZ") + colour + "\nZZZZ\nZZZZ\nZZZZ\n[factory_symbol]\n";
}

}  // namespace

TEST_F(RulesTest, AChargedFactorySendsPiecesOfItsColourAndStartsAgain) {
    struct Case {
        const char* name;
        char colour;
        int target_s5;
        int made;
        int layers_after;
    } cases[] = {
        {"plain colour", '2', 0, 4, 4},
        {"goal colour, two still needed", '5', 3, 2, 4},
        {"goal colour, none needed", '5', 1, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Level l = still_board();
        // This piece counts towards the goal. With 3 wanted, 2 are still needed and 2 are made;
        // with 1 wanted, none is made and the factory stays full at 1 layer.
        l.symbol[3] = "5,1,3,0";  // one colour-5 piece already on the board
        l.layers = factory_at_top_right(k.colour);
        if (k.target_s5 > 0) l.goals = "[target_s5]" + std::to_string(k.target_s5) + "[target_s5]";
        replay(l);
        ReduzCell& factory = cell(3, 3);
        ASSERT_TRUE(factory.is_factory());
        factory.obstacle_layers = 1;
        const int colour = k.colour - '0';
        const int before = count_symbol(board(), colour);
        view().do_clear(1);
        // The pieces are in the board's data as soon as the call returns, before their flights
        // have landed.
        EXPECT_EQ(count_symbol(board(), colour) - before, k.made);
        EXPECT_EQ(factory.obstacle_layers, k.layers_after);
        stepSeconds(1.6);
        EXPECT_FALSE(board().of_have_locking_pos()) << "every flight has landed";
    }
}

TEST_F(RulesTest, AClearedPieceFeedsOnlyTheFirstChargerOfItsColourWhichFiresWhenFull) {
    Level l;
    l.rows = 4;
    l.cols = 4;
    l.generators = true;
    // Swapping (1,2) and (1,3) brings a 0 into column 3 between those of (0,3) and (2,3).
    l.symbol = {"3,2,3,1", "2,3,1,0", "0,1,0,2", "3,2,1,0"};
    l.goals += "[charge_screen_tool_need]3[charge_screen_tool_need]";
    // Two chargers of colour 0; the lower one (row order) is fed first. It fires a row.
    l.layers = "[charge_need_color]\nZ0ZZ\n0ZZZ\nZZZZ\nZZZZ\n[charge_need_color]\n"
               "[charge_tool]\n0000\n1000\n0000\n0000\n[charge_tool]\n";
    play(l);
    ASSERT_EQ(cell(2, 0).obstacle_kind, 40);
    // A need of 3 is stored as 4 layers, one more than the need; three cleared 0s bring it to 1.
    ASSERT_EQ(cell(2, 0).obstacle_layers, 4);
    // Three 0s line up in column 3 and feed the charger at (2,0) full.
    drag({1, 2}, {1, 3});
    stepSeconds(0.4);  // the first round
    EXPECT_EQ(cell(2, 0).symbol, -1) << "the full charger fired";
    EXPECT_EQ(cell(3, 1).obstacle_kind, 40);
    // The upper charger has the same colour but still has its 4 layers: the charges were not
    // shared out.
    EXPECT_EQ(cell(3, 1).obstacle_layers, 4);
    for (int c = 1; c < 4; ++c) EXPECT_FALSE(board().clears[2][c].reasons.empty()) << "its row is hit, column " << c;
    ASSERT_TRUE(settle());
}

TEST_F(RulesTest, AChargerBarShowsHowFullItIs) {
    struct Case {
        int total;
        int layers;
        // The share is the need less the layers above 1: need 3 with 2 layers gives 2 of 3, or
        // 66.67. With need 100 and 2 layers 99 are in, but the bar is expected at 98, short of the
        // plain share. A need of 0 shows as full.
        float percent;
    } cases[] = {{3, 4, 0}, {3, 2, 200.0f / 3}, {100, 2, 98}, {3, 1, 100}, {0, 5, 100}};
    Level l = still_board();
    l.layers = "[charge_need_color]\nZZZ0\nZZZZ\nZZZZ\nZZZZ\n[charge_need_color]\n";
    play(l);
    SpriteReduz* charger = view().of_get_reduz_sprite(3, 3);
    ASSERT_NE(charger, nullptr);
    auto* bar = plat::ui::LoadingBar::create();
    // The bar is not handed to the view, so it has to be found on the sprite.
    bar->setName("progress_charge_percent");
    charger->addChild(bar);
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.total) + "/" + std::to_string(k.layers));
        board().charge_screen_tool_need = k.total;
        cell(3, 3).obstacle_layers = k.layers;
        view().do_clear_symbol_add_charge_end(3, 3);
        EXPECT_NEAR(bar->getPercent(), k.percent, 0.01);
    }
}

TEST_F(RulesTest, AChargeArrivesAfterItsFlightAndTheMeterHoldsAtMostTwiceItsNeed) {
    play(still_board());
    const int need = g->magic->charge_need;
    struct Case {
        int start;
        int mark;
        int after;
    } cases[] = {{0, 3, 9}, {10, 1, 11}, {2 * need - 1, 3, 2 * need}};
    view().is_lock = true;  // keeps a full meter from starting a round here
    for (const Case& k : cases) {
        SCOPED_TRACE(k.start);
        g->magic->charge_count = k.start;
        view().do_clear_combine_charge_magic(1, 1, k.mark);
        // The charge is booked on landing, between 0.9 and 1.1 seconds after the call.
        stepSeconds(0.9);
        EXPECT_EQ(g->magic->charge_count, k.start);
        stepSeconds(0.2);
        EXPECT_EQ(g->magic->charge_count, k.after);
    }
}

TEST_F(RulesTest, AChargeThatFillsTheMeterOnAnIdleBoardMakesItsSpecial) {
    play(still_board());
    g->magic->charge_tool = 2;
    g->magic->charge_color = 3;
    // A mark of 2 adds 4, which fills the meter exactly, so the special leaves it at 0.
    g->magic->charge_count = g->magic->charge_need - 4;
    view().do_clear_combine_charge_magic(1, 1, 2);
    stepSeconds(1.1);
    EXPECT_TRUE(view().is_lock) << "the full meter started a round";
    ASSERT_TRUE(settle());
    EXPECT_EQ(g->magic->charge_count, 0);
    int made = 0;
    for (auto& line : board().cells)
        for (const ReduzCell* c : line) made += c->tool == 2 && c->symbol == 3 ? 1 : 0;
    EXPECT_EQ(made, 1);
}

TEST_F(RulesTest, TheVideoGiftBoxIsTriedOncePerLevelForPlayersWhoNeverPaid) {
    struct Case {
        const char* name;
        float spend;
        int64_t level;
        // Both conditions must hold: nothing spent, and level 5 or later. Spending 0.5 or being on
        // level 4 is enough to rule the box out.
        bool tried;
    } cases[] = {{"free player", 0, 5, true}, {"paying player", 0.5f, 5, false}, {"early level", 0, 4, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        replay(still_board());
        g->magic->money_buyed_total = k.spend;
        g->level_number = k.level;
        view().do_video_active_begin(1, 1);
        EXPECT_EQ(view().is_video_active_shown, k.tried);
        g->magic->money_buyed_total = 0;
    }
}

TEST_F(RulesTest, TheVideoGiftBoxFliesToTheBottomBarButtonOnce) {
    play(still_board());
    g->level_number = 12;
    // The host's answer that a video can be played has to be in place before the box is tried.
    host().answerLong("of_vedio_can_play", 1, plat::host::sig::kTextToLong);
    auto* button = dynamic_cast<plat::ui::Button*>(testsupport::findNode("button_video_box_gaming"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled()) << "the bottom bar starts with the box off";
    plat::Node* spot = testsupport::findNode("node_spine_parent");
    ASSERT_NE(spot, nullptr);
    EXPECT_FALSE(spot->isVisible());

    view().do_video_active_begin(1, 1);
    EXPECT_FALSE(view().is_video_active_ready);
    // The flight ends between 1.4 and 1.6 seconds, and the button must stay off until then.
    stepSeconds(1.4);
    EXPECT_FALSE(view().is_video_active_ready) << "still flying";
    stepSeconds(0.2);
    EXPECT_TRUE(view().is_video_active_ready);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(spot->isVisible());

    // Cleared by hand so that a second arrival would show up as true again.
    view().is_video_active_ready = false;  // the player tapped it
    view().do_video_active_begin(2, 2);
    // Longer than the whole flight, so a second box would have landed by now.
    stepSeconds(2);
    EXPECT_FALSE(view().is_video_active_ready) << "no second box in the level";
}
