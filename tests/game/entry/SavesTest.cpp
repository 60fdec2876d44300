// What a won level leaves in the save folder, read back by a fresh start.
#include "EntryTest.h"
#include "manager/ReduzAchievement.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"

using testsupport::findNode;
using testsupport::stepFrames;
using testsupport::stepSeconds;

// Plays one level through two losses and a jump, keeps what the screens showed in local variables,
// then starts a new process and compares. The locals are essential, because the new process
// replaces the state behind g.
TEST_F(EntryTest, AFreshStartReadsBackTheStarsCoinsLivesAndStreakTheScreensShowed) {
    wallet().money1 = 5000;
    // Three lives are below the full five, so both a life taken and an unexpected refill would be
    // visible.
    wallet().life = 3;
    wallet().last_life_second = plat::Clock::now();
    wallet().of_save();
    play_from_map(losable(12));

    // Lost, continued for coins, lost again, then won by the jump.
    ASSERT_TRUE(lose());
    ASSERT_TRUE(tap_shown("button_goon_coin"));
    stepSeconds(0.5);
    ASSERT_TRUE(hint_move());
    ASSERT_TRUE(wait_for("dialog_continue_csb", 20));
    EXPECT_EQ(g->continue_fail_count, 1);
    ASSERT_TRUE(tap_shown("button_jump"));
    ASSERT_TRUE(wait_for("dialog_succ", 8));
    const int64_t stars = g->stage->points[11].stars;
    EXPECT_GE(stars, 1);
    EXPECT_EQ(g->stage->points[11].best_score, g->target->best_score);
    on_panel(3);
    const std::string star_box = text_of("label_current");
    EXPECT_EQ(star_box, "1");

    // The awards fly in; the counters then show the wallet.
    ASSERT_TRUE(tap_shown("button_next"));
    std::string coins, cash, keys;
    // Each pass overwrites the three texts before stepping a frame, so after the panel has gone
    // they hold its last readings. The limit is 480 frames, or 8 s.
    for (int i = 0; i < 8 * 60 && findNode("dialog_succ"); ++i) {
        coins = text_of("label_coin_count_pub", findNode("dialog_succ"));
        cash = text_of("label_cash_count_pub", findNode("dialog_succ"));
        keys = text_of("label_box_key_count_succ", findNode("dialog_succ"));
        stepFrames(1);
    }
    // The continue and the jump together take 3300 of the 5000 coins, which leaves 1700; the win
    // itself adds none.
    EXPECT_EQ(coins, std::to_string(5000 - 900 - 2400));
    // The next level opens through its level-start dialog; closing it goes home.
    ASSERT_TRUE(wait_for("dialog_select_magic_doing", 3));
    EXPECT_EQ(g->level_number, 13);
    stepSeconds(1.5);
    ASSERT_TRUE(tap_shown("button_close"));
    ASSERT_TRUE(wait_for("layer_long_map_current", 4));
    stepSeconds(1.7);
    const std::string lives = text_of("label_life_count_pub");
    EXPECT_EQ(lives, "3") << "a won level costs no life";
    EXPECT_EQ(text_of("label_coin_count_pub"), coins);
    // The jump counts as a win: it starts the success streak at 1 and clears the failure that was
    // counted before it.
    const int64_t succ = g->continue_succ_count, fail = g->continue_fail_count;
    EXPECT_EQ(succ, 1);
    EXPECT_EQ(fail, 0);

    new_process();
    EXPECT_EQ(g->stage->points[11].stars, stars);
    EXPECT_GT(g->stage->points[11].best_score, 0);
    // Entry 12 is level 13, which the win on level 12 has opened.
    EXPECT_TRUE(g->stage->points[12].opened);
    EXPECT_EQ(std::to_string(g->achievement->of_load_key("pub_save_key_achieve_count_stars_new")), star_box);
    EXPECT_EQ(std::to_string(wallet().money1), coins);
    EXPECT_EQ(std::to_string(wallet().money3), cash);
    EXPECT_EQ(std::to_string(wallet().box_key_count), keys);
    EXPECT_EQ(std::to_string(wallet().life), lives);
    EXPECT_EQ(g->continue_succ_count, succ);
    EXPECT_EQ(g->continue_fail_count, fail);
    EXPECT_EQ(PF::read_string("FIRST_GOONCOIN_DONE"), "true");
    EXPECT_EQ(PF::read_string("FIRST_JUMP_DONE"), "true");
}
