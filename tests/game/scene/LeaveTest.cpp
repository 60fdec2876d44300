// The level scene's dialog answers: pause and resume, retry, leaving, the
// result, the continue offer and the jump.
#include <gtest/gtest.h>

#include "SceneTest.h"
#include "common/PUI.h"
#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "game/PanelFinish.h"
#include "menu/LayerStageMap.h"

using testsupport::findNode;
using testsupport::pressBack;
using testsupport::stepFrames;
using testsupport::stepSeconds;
using testsupport::tapNode;

namespace {

const char kPause[] = "dialog_pause_current_gaming";
const char kOffer[] = "dialog_continue_csb";

// Counts by tool alone, whatever the piece's symbol.
int bombs() {
    int n = 0;
    for (int r = 0; r < g->board->row_count; ++r)
        for (int c = 0; c < g->board->column_count; ++c) n += g->board->cells[r][c]->tool == 4;
    return n;
}

}  // namespace

// The clock loses 3 s before the pause, none during it and 2 s after it: 30, 27, 27, 25. Both ways
// in and out are tried, the Back key and the buttons.
TEST_F(SceneTest, BackPausesTheLevelAndItsClockUntilResumed) {
    testsupport::PlayLevel level = quiet(0);
    level.time = 30;
    level.number = 12;
    play(level);
    stepSeconds(3);
    const int64_t left = g->time_left;
    EXPECT_EQ(left, 27);
    pressBack();
    ASSERT_NE(findNode(kPause), nullptr);
    EXPECT_TRUE(shown("sp_black_screen_for_dialog"));
    EXPECT_FALSE(layer->running);
    stepSeconds(3);
    EXPECT_EQ(g->time_left, left) << "the clock stands while paused";
    pressBack();  // Back on the dialog resumes too
    EXPECT_TRUE(layer->running);
    EXPECT_FALSE(shown("sp_black_screen_for_dialog"));
    stepSeconds(2);
    EXPECT_EQ(g->time_left, left - 2);
    stepSeconds(1);
    ASSERT_TRUE(tapNode("button_pause"));
    ASSERT_NE(findNode(kPause), nullptr);
    ASSERT_TRUE(tapNode("button_close_full"));
    EXPECT_TRUE(layer->running);
}

// Two states refuse the pause: a running tutorial, and the time between the last move and the
// continue offer.
TEST_F(SceneTest, NoPauseDuringTheTutorialNorOnceTheMovesAreUsed) {
    testsupport::PlayLevel level = quiet(1);
    level.number = 12;
    level.layers = "";
    testsupport::PlayLevel taught = level;
    taught.goals += "[help][help_png_begin]scene_help.png[help_png_begin][help_points]\n0,2\n1,2\n[help_points][help]";
    play(taught);
    // Without a help region the missing dialog would prove nothing about the tutorial.
    ASSERT_TRUE(g->board->has_help_region);
    pressBack();
    EXPECT_EQ(findNode(kPause), nullptr) << "tutorial";

    play(level);
    drag({0, 2}, {1, 2});
    // Back is pressed every 5 frames, so the whole stretch up to the offer is covered. The loop
    // stops as soon as the offer is there, so that Back is not pressed on the offer itself.
    for (int i = 0; i < 60 && !findNode(kOffer); ++i) {
        pressBack();
        stepFrames(5);
    }
    EXPECT_EQ(findNode(kPause), nullptr) << "moves used";
}

// The retry asks for confirmation, and the life is gone once it is given. The new level is a new
// LayerGame, not the old one reset.
TEST_F(SceneTest, RetryFromThePauseCostsALifeAndOpensANewLevelScene) {
    testsupport::PlayLevel level = quiet();
    level.number = 12;
    play(level);
    // Kept for its address: the test compares it with the new layer and does not read through it.
    LayerGame* first = layer;
    pressBack();
    ASSERT_TRUE(tapNode("button_retry"));
    ASSERT_TRUE(tapNode("button_yes"));
    EXPECT_EQ(g->magic->life, 4);
    stepFrames(2);
    auto* next = dynamic_cast<LayerGame*>(findNode("layer_game_current"));
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, first);
    EXPECT_NE(findNode("dialog_select_magic_doing"), nullptr) << "a retry offers the items again";
}

// The old scene stays in place under the overlay: it is still there at 1.4 s and replaced by the
// map at 1.6 s.
TEST_F(SceneTest, LeavingForTheMapShowsTheLoadingOverlayForOneAndAHalfSeconds) {
    testsupport::PlayLevel level = quiet();
    level.number = 12;
    play(level, "", false);
    ASSERT_TRUE(tapNode("button_close"));
    EXPECT_NE(findNode("csb_leaves_loading_gaming"), nullptr);
    stepSeconds(1.4);
    EXPECT_NE(findNode("layer_game_current"), nullptr);
    stepSeconds(0.2);
    EXPECT_EQ(findNode("layer_game_current"), nullptr);
    auto* map = dynamic_cast<LayerStageMap*>(findNode("layer_long_map_current"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->entry_tag, "open_group_from_gaming");
}

// Next leads on from level 2 to level 3, but from level 1 to the map.
TEST_F(SceneTest, AWonLevelShowsTheResultWithFireworksAndNextGoesOn) {
    struct Case {
        int number;
        bool next_level;  // else the map
    } cases[] = {{2, true}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        testsupport::PlayLevel level = quiet(5);
        level.goals = "[target_s0]3[target_s0]";
        level.number = c.number;
        play(level);
        drag({0, 2}, {1, 2});
        ASSERT_TRUE(wait_for("dialog_succ"));
        ASSERT_NE(layer->result_panel, nullptr);
        EXPECT_TRUE(layer->result_panel->is_success);
        // Long enough after the panel for both bursts to have gone off while their particle nodes
        // are still children of the layer.
        stepSeconds(2);
        int bursts = 0;
        for (plat::Node* child : layer->getChildren())
            if (dynamic_cast<plat::ParticleSystem*>(child)) {
                ++bursts;
                EXPECT_EQ(child->getLocalZOrder(), 1998);
            }
        EXPECT_EQ(bursts, 2) << "bursts go off 1.0 and 1.3 s after the call, 0.5 s after the panel";
        ASSERT_TRUE(tapNode("button_next"));
        // The awards fly in first.
        if (c.next_level) {
            // Waits up to 6 s for a layer with another address, as the new scene's layer carries
            // the same name.
            for (int i = 0; i < 6 * 60 && findNode("layer_game_current") == layer; ++i) stepFrames(1);
            EXPECT_NE(findNode("layer_game_current"), layer);
            EXPECT_EQ(g->level_number, c.number + 1);
        } else {
            EXPECT_TRUE(wait_for("layer_long_map_current", 6));
        }
        plat::Director::getInstance()->reset();
    }
}

// Declining the offer is what takes the life, so the count is already 4 when the fail result
// shows. The retry from there must leave it at 4, unlike the retry from the pause.
TEST_F(SceneTest, ADeclinedContinueEndsOnTheFailResultAndItsRetryCostsNoSecondLife) {
    play(quiet(1));
    drag({0, 2}, {1, 2});
    ASSERT_TRUE(wait_for(kOffer));
    ASSERT_TRUE(tapNode("button_close"));
    ASSERT_TRUE(wait_for("dialog_fail", 1));
    EXPECT_EQ(g->magic->life, 4);
    LayerGame* first = layer;
    ASSERT_TRUE(tapNode("button_retry"));
    stepSeconds(0.6);
    EXPECT_NE(findNode("layer_game_current"), first);
    EXPECT_EQ(g->magic->life, 4);
}

// The level has a single move, so each move that misses the goal brings the next offer. The first
// purchase gives the move back without a bomb; the hint move uses it up, and the second purchase
// adds one bomb with its sound.
TEST_F(SceneTest, AContinueGivesMovesBackAndFromTheSecondOfferABomb) {
    // Has to cover both purchases.
    g->magic->money1 = 5000;
    play(quiet(1));
    drag({0, 2}, {1, 2});
    ASSERT_TRUE(wait_for(kOffer));
    ASSERT_TRUE(tapNode("button_goon_coin"));
    stepSeconds(0.5);
    EXPECT_EQ(g->moves_left, 1) << "at least 5, but not above the level's 1";
    EXPECT_TRUE(layer->running);
    EXPECT_EQ(bombs(), 0);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(hint());
    ASSERT_TRUE(wait_for(kOffer));
    // Drops the sounds of the moves so far, so that the one counted below comes from the second
    // purchase.
    clear_sounds();
    ASSERT_TRUE(tapNode("button_goon_coin"));
    stepSeconds(0.5);
    EXPECT_EQ(bombs(), 1);
    EXPECT_EQ(played("music/sound_create.mp3"), 1);
}

// The goal counts as passed right after the purchase, though the one move did not reach it. From
// there the level takes the usual way of a win, with the bonus time first and the result panel
// after it.
TEST_F(SceneTest, BuyingTheJumpWinsTheLevel) {
    g->magic->money1 = 5000;
    play(quiet(1));
    drag({0, 2}, {1, 2});
    ASSERT_TRUE(wait_for(kOffer));
    ASSERT_TRUE(tapNode("button_jump"));
    EXPECT_TRUE(layer->jumped);
    EXPECT_TRUE(g->target->is_passed());
    ASSERT_TRUE(wait_for("effect_win_bonustime", 1));
    ASSERT_TRUE(wait_for("dialog_succ", 4));
    EXPECT_TRUE(layer->result_panel->is_success);
}
