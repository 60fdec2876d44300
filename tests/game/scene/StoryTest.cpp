// A little story level: the chapter movie follows the budget, and a win
// ends with the story tool, a tap and the chapter's ending.
#include <gtest/gtest.h>

#include "SceneTest.h"
#include "game/PanelFinish.h"
#include "common/PUI.h"
#include "engine/ProgressTimer.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/ui/Text.h"
#include "support/Skeletons.h"

using testsupport::currentAct;
using testsupport::findNode;
using testsupport::stepSeconds;

namespace {

// Level 8 of the pack is the first chapter, "make_fire".
testsupport::PlayLevel story(int moves, const std::string& goals) {
    // The five strings hold no ready line of three. Swapping (0,2) with (1,2) brings the 0 of
    // "2,3,0,1,3" up into "0,0,1,2,1", which becomes 0,0,0,2,1: three of symbol 0 in one move,
    // which the test of a won level counts on. Change the board and that drag must change too.
    testsupport::PlayLevel level;
    level.rows = level.cols = 5;
    level.number = 8;
    level.moves = moves;
    level.symbol = {"0,0,1,2,1", "2,3,0,1,3", "1,2,3,2,1", "3,1,0,3,2", "0,0,1,2,3"};
    level.goals = goals;
    return level;
}

float ring() {
    auto* bar = dynamic_cast<plat::ProgressTimer*>(findNode("radial_bar_little_story_left"));
    // A missing node and a node of another class both give -1, outside the range of a percentage,
    // so a lost ring cannot pass for an empty one.
    return bar ? bar->getPercentage() : -1;
}

}  // namespace

TEST_F(SceneTest, TheFireChapterMovesOnAtNinetyAndEightyPercentOfItsMoves) {
    // The goal of 99 is set far beyond a few moves, so the level stays in play while the chapter
    // advances.
    play(story(20, "[target_s0]99[target_s0]"));
    EXPECT_EQ(plat::AudioEngine::getInstance()->getBackgroundMusicFile(), "little_story/music_little_story_loop1.mp3");
    EXPECT_EQ(played("little_story/sound_little_story_make_fire_begin.mp3"), 1);
    auto* number = dynamic_cast<plat::ui::TextBMFont*>(findNode("label_story_level"));
    EXPECT_EQ(number->getString(), "8");
    EXPECT_EQ(currentAct(findNode("spine_node_little_icon_gaming")), "act_outline");
    EXPECT_EQ(currentAct(findNode("spine_node_little_movie_gaming")), "act_step1_begin");
    EXPECT_FLOAT_EQ(ring(), 100);
    // With 20 moves each one costs five percent: the ring reads 95, 90, 85 and 80, so the stage
    // changes at moves 2 and 4 and holds at move 3.
    const int64_t stages[] = {1, 2, 2, 3};
    const char* acts[] = {"act_step1", "act_step2", "act_step2", "act_step3"};
    for (int move = 1; move <= 4; ++move) {
        SCOPED_TRACE(move);
        ASSERT_TRUE(hint());
        ASSERT_TRUE(settle());
        EXPECT_FLOAT_EQ(ring(), 100.0f * static_cast<float>(20 - move) / 20);
        EXPECT_EQ(layer->little_story_stage, stages[move - 1]);
        // Searching backwards from position 0 can only match at the start, so this tests a prefix:
        // both "act_step2_begin" and a later act of the same step pass.
        EXPECT_EQ(currentAct(findNode("spine_node_little_movie_gaming")).rfind(acts[move - 1], 0), 0u);
    }
}

// The ring that takes the budget is the one in the scene under that name,
// not the one the layout made once it has gone.
TEST_F(SceneTest, ARingPutInPlaceOfTheFirstTakesTheBudget) {
    play(story(20, "[target_s0]99[target_s0]"));
    plat::Node* first = findNode("radial_bar_little_story_left");
    ASSERT_NE(first, nullptr);
    plat::Node* parent = first->getParent();
    // Keeps the removed ring alive, since its parent may hold the last reference and its
    // percentage is read at the end.
    plat::RefPtr<plat::Node> gone(first);
    first->removeFromParent();
    plat::ProgressTimer* second = plat::ProgressTimer::create(plat::Sprite::create());
    second->setName("radial_bar_little_story_left");
    second->setPercentage(100);
    parent->addChild(second, 1);
    ASSERT_TRUE(hint());
    ASSERT_TRUE(settle());
    EXPECT_FLOAT_EQ(second->getPercentage(), 95);
    EXPECT_FLOAT_EQ(dynamic_cast<plat::ProgressTimer*>(gone.get())->getPercentage(), 100);
}

TEST_F(SceneTest, AWonLittleStoryWaitsForTheTapThenPlaysItsEndingBeforeTheResult) {
    // Three of symbol 0 is just what the single drag below collects, so the first move wins.
    play(story(10, "[target_s0]3[target_s0]"));
    drag({0, 2}, {1, 2});
    ASSERT_TRUE(wait_for("spine_little_story_tool_geted_gaming", 5));
    EXPECT_EQ(g->target->coin_collect, 10);
    EXPECT_EQ(layer->top_bar->cash_award, 100);
    EXPECT_FALSE(shown("node_game_ui_top_pos"));
    EXPECT_TRUE(shown("clipper_little_story_black_frame"));
    EXPECT_TRUE(shown("sp_black_screen_for_dialog"));
    EXPECT_EQ(played("little_story/sound_little_story_get_tool.mp3"), 1);
    stepSeconds(0.6);
    EXPECT_TRUE(shown("button_tap_continue"));
    EXPECT_EQ(currentAct(findNode("spine_little_story_tool_geted_gaming")), "act_show_begin");
    EXPECT_EQ(played("little_story/sound_little_story_fire.mp3"), 1);
    // Far longer than the other waits here, so a result that came on a timer instead of the tap
    // would show up.
    stepSeconds(10);
    EXPECT_EQ(layer->result_panel, nullptr) << "the scene waits for the tap";

    ASSERT_TRUE(testsupport::tapNode("button_tap_continue"));
    EXPECT_FALSE(shown("button_tap_continue"));
    EXPECT_FALSE(shown("sp_black_screen_for_dialog"));
    stepSeconds(0.4);
    EXPECT_FALSE(findNode("spine_little_story_tool_geted_gaming")->isVisible());
    EXPECT_EQ(currentAct(findNode("spine_node_little_movie_gaming")), "act_win_begin");
    EXPECT_EQ(played("little_story/sound_little_story_make_fire_succ.mp3"), 1);
    // This makes 2.2 s since the tap, and the next step 2.5 s. The ending starts a little after
    // the tap, so its two seconds run out between the two checks.
    stepSeconds(1.8);
    EXPECT_EQ(findNode("effect_win_bonustime"), nullptr);
    stepSeconds(0.3);
    EXPECT_NE(findNode("effect_win_bonustime"), nullptr) << "2 s after the ending";
    stepSeconds(3.1);
    ASSERT_NE(layer->result_panel, nullptr);
    EXPECT_TRUE(layer->result_panel->is_success);
}
