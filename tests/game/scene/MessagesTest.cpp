// Words, praise, the bonus message with its tap to continue, and fireworks.
#include <gtest/gtest.h>

#include "SceneTest.h"
#include "game/PanelFinish.h"
#include "common/PUI.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/ParticleSystem.h"

using testsupport::findNode;
using testsupport::stepFrames;
using testsupport::stepSeconds;

namespace {

// Looks at direct children only and keeps their order, so a caller can match the nth burst with
// the nth launch.
std::vector<plat::Node*> bursts(LayerGame* layer) {
    std::vector<plat::Node*> out;
    for (plat::Node* child : layer->getChildren())
        if (dynamic_cast<plat::ParticleSystem*>(child)) out.push_back(child);
    return out;
}

// The task goes into both lists, but all_tasks owns it: reset_models deletes through that list and
// merely clears open_tasks. The returned pointer is therefore good only until the next
// reset_models.
BabyTaskOne* add_task(const std::string& type, int64_t need, int64_t collected) {
    auto* t = new BabyTaskOne();
    t->collect_type = type;
    t->need_count = need;
    t->collected_count = collected;
    g->baby_task->all_tasks.push_back(t);
    g->baby_task->open_tasks.push_back(t);
    return t;
}

// The level, won by its first swap with a colour bomb and a bomb (weight 2
// each) on the board.
testsupport::PlayLevel with_two_specials(testsupport::PlayLevel level) {
    // Three 0s are wanted, just what the swap of (0,2) and (1,2) lines up in row 0. The bomb sits
    // at (0,4) and the colour bomb, symbol 8 with tool 5, at (1,4), both outside that line.
    level.goals = "[target_s0]3[target_s0]";
    level.symbol[1] = "2,3,0,1,8";
    level.tool = {"0,0,0,0,4", "0,0,0,0,5", "0,0,0,0,0", "0,0,0,0,0", "0,0,0,0,0"};
    return level;
}

}  // namespace

TEST_F(SceneTest, PraiseVoicesAreTenSecondsApartAndTakeTurns) {
    play(quiet());
    const int64_t start = plat::Clock::now();
    struct Step {
        int64_t second;
        const char* voice;  // "" for silence
    } steps[] = {{0, "music/word_amazing.mp3"}, {5, ""},   {10, "music/word_sweet.mp3"},
                 {20, "music/word_incredible.mp3"},      {30, "music/word_exciting.mp3"},
                 {40, "music/word_amazing.mp3"}};
    // The call at second 5 neither uses up a voice nor restarts the wait: at second 10 the second
    // voice plays, ten seconds after the first.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.second);
        plat::Clock::set(start + s.second);
        stepSeconds(3.1);  // apart by more than the voices' own gap
        clear_sounds();
        layer->of_play_msg_rand();
        std::vector<std::string> heard;
        for (const std::string& f : sounds())
            if (f.find("word_") != std::string::npos) heard.push_back(f);
        EXPECT_EQ(heard, s.voice[0] ? std::vector<std::string>{s.voice} : std::vector<std::string>{});
    }
    g->without_word_effect = true;
    // Far past the ten seconds, so only the flag can keep the voice silent. The index stays at 5,
    // one for each voice heard, and counts on past the fourth rather than wrapping.
    plat::Clock::set(start + 100);
    layer->of_play_msg_rand();
    EXPECT_EQ(layer->praise_index, 5);
}

TEST_F(SceneTest, TapToContinueOnAFirstWinPaysWhatTheBonusPhaseWouldHave) {
    for (const bool first_win : {true, false}) {
        SCOPED_TRACE(first_win);
        writableDir().write("pub_save_baby_task_dialog_shown1", "true");  // the board was shown once
        // The three tasks differ in what they still need: 6, 100 and nothing. That shows the share
        // held to the need, the share rounded down, and a full task left alone.
        BabyTaskOne* line = add_task("collect_line", 10, 4);
        BabyTaskOne* colour = add_task("collect_f2", 100, 0);
        BabyTaskOne* full = add_task("collect_f0", 5, 5);
        prepare(with_two_specials(quiet(8)));
        g->level_unscored = first_win;
        open_scene("from_layermenu");
        ASSERT_TRUE(started());
        drag({0, 2}, {1, 2});
        ASSERT_TRUE(wait_for("effect_win_complete", 10));
        ASSERT_TRUE(shown("button_tap_continue"));
        EXPECT_EQ(g->moves_left, 7);
        const int64_t cash = layer->top_bar->cash_award;
        EXPECT_EQ(cash, first_win ? 100 : 0);
        ASSERT_TRUE(testsupport::tapNode("button_tap_continue"));
        EXPECT_FALSE(shown("button_tap_continue"));
        // 11 is 2 for the bomb, 2 for the colour bomb and 1 for each of the 7 moves left. On a
        // replayed level the tap pays nothing.
        EXPECT_EQ(layer->top_bar->cash_award, cash + (first_win ? 11 : 0));
        // 0.8 x 11 is 8.8, but 10 - 4 leaves room for 6. The next task has room for all of 5.5,
        // which is cut to 5.
        EXPECT_EQ(line->gaming_count, first_win ? 6 : 0) << "0.8 x 11, held to what the task still needs";
        EXPECT_EQ(colour->gaming_count, first_win ? 5 : 0) << "0.5 x 11, cut";
        EXPECT_EQ(full->gaming_count, 0);
        stepSeconds(1);
        EXPECT_NE(layer->result_panel, nullptr) << "no win logo after a tap";
        EXPECT_EQ(findNode("effect_win_bonustime"), nullptr);
        // The scene goes before the models it was built on. After reset_models the three task
        // pointers dangle, and the second round adds its own tasks to an empty list.
        plat::Director::getInstance()->reset();
        reset_models();
    }
}

TEST_F(SceneTest, TapToContinueWhileCashFliesGrantsTheLevelsCashWhole) {
    prepare(with_two_specials(quiet(8)));
    g->level_unscored = true;
    open_scene("from_layermenu");
    ASSERT_TRUE(started());
    const int64_t wallet = g->magic->money3;
    drag({0, 2}, {1, 2});
    ASSERT_TRUE(wait_for("effect_win_complete", 10));
    // The bonus specials fire; the tap comes while their cash is in the air.
    clear_sounds();
    // Stepping one frame at a time stops in the frame the sound is first logged, so the tap lands
    // during the flight. The log was cleared first, so an earlier cash sound can't end the loop
    // too soon.
    for (int i = 0; i < 20 * 60 && !played("music/sound_money_fly_start.mp3"); ++i) stepFrames(1);
    ASSERT_GT(played("music/sound_money_fly_start.mp3"), 0);
    ASSERT_TRUE(testsupport::tapNode("button_tap_continue"));
    stepSeconds(6);
    ASSERT_NE(layer->result_panel, nullptr);
    // From here this number hides the fixture's shown() for the rest of the test.
    const int64_t shown = layer->top_bar->cash_award;
    EXPECT_GE(shown, 100 + 2 + 2 + 7) << "the first win, the board's two specials and the seven moves";
    // The wallet grows by exactly the award on show: cash in flight at the tap is neither lost nor
    // paid twice.
    EXPECT_EQ(g->magic->money3 - wallet, shown);
}

TEST_F(SceneTest, LossWordsShowOverTheBoardExceptForABombTimer) {
    // The only move clears three 0s of the thirty wanted, so the level is lost by running out of
    // moves.
    play(quiet(1));
    drag({0, 2}, {1, 2});
    ASSERT_TRUE(wait_for("effect_word_nomoremove", 5));
    plat::Node* word = findNode("effect_word_nomoremove");
    EXPECT_FLOAT_EQ(word->getPositionY(), 0.6f * g->visible_size.height);
    EXPECT_FLOAT_EQ(word->getPositionX(), layer->msg_effect_pos.x);
    EXPECT_EQ(word->getLocalZOrder(), 9);

    testsupport::PlayLevel timer = quiet(10);
    // The timer of 1 at (0,4) lies outside the swap's line, which takes columns 0 to 2, and runs
    // out with moves to spare.
    timer.timer = {"0,0,0,0,1", "0,0,0,0,0", "0,0,0,0,0", "0,0,0,0,0", "0,0,0,0,0"};
    play(timer);
    drag({0, 2}, {1, 2});
    // Waiting for the dialog first proves the loss has happened; without it the missing words
    // would mean nothing.
    ASSERT_TRUE(wait_for("dialog_continue_csb", 10));
    for (const char* w : {"effect_word_nomoremove", "effect_word_outoftime", "effect_word_nomorematch"})
        EXPECT_EQ(findNode(w), nullptr) << w;
}

TEST_F(SceneTest, FireworksBurstAtFifthsOfTheWidthFromOneSecondOn) {
    play(quiet());
    layer->of_play_yuanhua(0);
    layer->of_play_yuanhua(-2);
    layer->of_play_yuanhua(4);
    stepSeconds(0.95);
    EXPECT_TRUE(bursts(layer).empty());
    stepSeconds(0.95);  // bursts at 1.0, 1.3, 1.6 and 1.9 s
    std::vector<plat::Node*> now = bursts(layer);
    // Exactly four also shows that the calls with 0 and -2 launched nothing.
    ASSERT_EQ(now.size(), 4u);
    const float w = g->visible_size.width, h = g->visible_size.height;
    for (size_t i = 0; i < now.size(); ++i) {
        // On a width of 1000 the bursts stand at 200, 400, 600 and 800, from left to right in
        // launch order.
        EXPECT_FLOAT_EQ(now[i]->getPositionX(), w / 5 * static_cast<float>(i + 1));
        EXPECT_GE(now[i]->getPositionY(), 0.76f * h);
        EXPECT_LE(now[i]->getPositionY(), 0.88f * h);
        EXPECT_FLOAT_EQ(now[i]->getScale(), 0.3f * w / 480);
    }
}
