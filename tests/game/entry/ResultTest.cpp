// The result panel of a won level: the awards granted once and flown in,
// the star box, the chain of event and task dialogs before it, its buttons
// and the way on to the next level.
#include <cstdio>

#include "EntryTest.h"
#include "dialog/DialogGiftShow.h"
#include "engine/ui/LoadingBar.h"
#include "game/PanelUp.h"
#include "home/DialogStoryTask.h"
#include "manager/ReduzAchievement.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"
#include "manager/ReduzTask.h"
#include "event/ReduzTreasure.h"

using testsupport::findNode;
using testsupport::pressBack;
using testsupport::stepFrames;
using testsupport::stepSeconds;

namespace {

const char kSucc[] = "dialog_succ";
const char kTreasure[] = "dialog_treasure_show";
const char kKeyBoxes[] = "csb_node_dialoge_key_box_main_current";

// Steps until the level scene is another than `layer`; false after the seconds.
bool left_level(LayerGame* layer, double seconds = 8) {
    // Counts 60 frames to a second, so the default of 8 s allows 480. A missing level scene also
    // counts as left, since null differs from the layer; the layer itself is only compared, never
    // dereferenced.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        if (findNode("layer_game_current") != layer) return true;
        stepFrames(1);
    }
    return false;
}

}  // namespace

TEST_F(EntryTest, AWinGrantsItsAwardsOnceAndTheCountersCountThemIn) {
    // Cash: what the top bar counted (100 on a first win, more for the
    // bonus phase's specials).
    struct Case {
        int number;
        bool replay;
        bool cash;
        int64_t keys, coins;
    } cases[] = {
        {12, false, true, 1, 0},
        {19, false, true, 2, 0},  // hard, but the main levels up to 49 give no coins on a first win
        {55, false, true, 2, 10},
        {59, false, true, 3, 30},
        {12, true, false, 0, 0},  // won before: nothing but the level's coins
    };
    // The first wins show how awards grow: level 12 gives 1 key, 19 and 55 give 2, and 59 gives 3.
    // Coins start only after level 49, so 19 gives none while 55 gives 10 and 59 gives 30. The
    // replay gives no keys, coins or star.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + (c.replay ? " again" : ""));
        if (c.replay) {
            // The developer keypad starts a level won before.
            g->tester_mode = g->developer_tools = true;
            ship(winnable(13));
            ship(winnable(12));
            // The points are indexed from zero, so entry 11 is level 12. A best score makes it
            // count as won before, and it is saved before the map opens.
            g->stage->points[11].best_score = 100;
            g->stage->of_save_stage();
            ASSERT_NE(open_map(), nullptr);
            ASSERT_TRUE(testsupport::tapNode("button_start_level"));
            // Two presses empty the display before 1 and 2 are typed, and button_num11 starts the
            // level.
            ASSERT_TRUE(tap_shown("button_num10"));
            ASSERT_TRUE(tap_shown("button_num10"));
            ASSERT_TRUE(tap_shown("button_num1"));
            ASSERT_TRUE(tap_shown("button_num2"));
            ASSERT_TRUE(tap_shown("button_num11"));
            ASSERT_TRUE(enter_level());
            // Makes sure the missing awards below come from the earlier win and not from a level
            // that is not scored at all.
            ASSERT_FALSE(g->level_unscored);
        } else {
            play_from_map(winnable(c.number));
        }
        // A copy, not a reference: the win changes the wallet, and every later check compares it
        // with these values.
        const ReduzMagic before = wallet();
        const int64_t stars = g->achievement->of_load_key("pub_save_key_achieve_count_stars_new");
        ASSERT_TRUE(win());
        ASSERT_NE(layer->result_panel, nullptr);
        // The amount varies with the specials left on the board, so it is read from the top bar
        // and not fixed in the case. Only the limit of 100 separates a first win from a replay.
        const int64_t cash = layer->top_bar->cash_award;
        EXPECT_EQ(cash >= 100, c.cash);
        plat::Node* panel = findNode(kSucc);
        // The wallet already holds every award when the panel appears, before anything is pressed.
        // The flights only bring the counters up to it, so leaving early loses nothing.
        EXPECT_EQ(wallet().money3, before.money3 + cash);
        EXPECT_EQ(wallet().box_key_count, before.box_key_count + c.keys);
        EXPECT_EQ(wallet().money1, before.money1 + c.coins);
        EXPECT_EQ(g->achievement->of_load_key("pub_save_key_achieve_count_stars_new"), stars + (c.replay ? 0 : 1));
        // An award's icon shows only when its amount is above zero, while the labels are filled in
        // either way and may read x0.
        EXPECT_EQ(shown("sp_cash", panel) != nullptr, c.cash);
        EXPECT_EQ(shown("sp_box_key", panel) != nullptr, c.keys > 0);
        EXPECT_EQ(shown("sp_coin", panel) != nullptr, c.coins > 0);
        EXPECT_EQ(text_of("label_cash_award", panel), "x" + std::to_string(cash));
        EXPECT_EQ(text_of("label_box_key_award", panel), "x" + std::to_string(c.keys));
        // Until they fly in, the counters show the wallet without them.
        EXPECT_EQ(text_of("label_cash_count_pub"), std::to_string(before.money3));
        EXPECT_EQ(text_of("label_box_key_count_succ"), std::to_string(before.box_key_count));
        EXPECT_EQ(text_of("label_coin_count_pub"), std::to_string(before.money1));

        on_panel(2);
        ASSERT_TRUE(tap_shown("button_next"));
        // Steps up to 2 s but stops as soon as the level is left. The panel is looked up again in
        // each frame, because it can disappear while the counters still run.
        for (int i = 0; i < 120 && findNode("layer_game_current") == layer; ++i) {
            stepFrames(1);
            // Counters never show more than the wallet.
            if (findNode(kSucc)) {
                EXPECT_LE(std::stoll(text_of("label_cash_count_pub")), wallet().money3);
            }
        }
        // The panel may be gone by now. If it is still there, its counters must have arrived
        // exactly at the wallet.
        if (findNode(kSucc)) {
            EXPECT_EQ(text_of("label_cash_count_pub"), std::to_string(wallet().money3));
            EXPECT_EQ(text_of("label_box_key_count_succ"), std::to_string(wallet().box_key_count));
            EXPECT_EQ(text_of("label_coin_count_pub"), std::to_string(wallet().money1));
        }
        ASSERT_TRUE(left_level(layer));
        // Compared a second time because the flights have now ended: had they added to the wallet
        // as well, the awards would show up here twice.
        EXPECT_EQ(wallet().money3, before.money3 + cash) << "granted once";
        EXPECT_EQ(wallet().box_key_count, before.box_key_count + c.keys);
        EXPECT_EQ(wallet().money1, before.money1 + c.coins);
        EXPECT_EQ(g->level_number, c.number + 1) << "next goes on to the next level";
        plat::Director::getInstance()->reset();
        new_process();
    }
}

TEST_F(EntryTest, NextPressedTwiceGoesOnOnceAndTheKeysFlyInOnce) {
    play_from_map(winnable(12));
    ASSERT_TRUE(win());
    on_panel(1.5);
    // Read after the win, so it includes the new key. It is the value that the counter must reach
    // and not pass.
    const int64_t keys = wallet().box_key_count;
    // The key boxes are opened and closed twice. If each return to the panel started the flight
    // again, the counter would end one above the wallet.
    ASSERT_TRUE(tap_shown("button_key_box"));
    plat::Node* box = findNode(kKeyBoxes);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(tap_shown("button_close_key_box", box));
    stepSeconds(1);
    ASSERT_TRUE(tap_shown("button_key_box"));
    ASSERT_TRUE(tap_shown("button_close_key_box", findNode(kKeyBoxes)));
    stepSeconds(1);
    EXPECT_EQ(text_of("label_box_key_count_succ"), std::to_string(keys)) << "one key flew in, once";
    plat::Node* next = shown("button_next");
    ASSERT_NE(next, nullptr);
    // Two taps on the same node without a frame between them. A second step onward would lead to
    // level 14, so the number is checked again after two more seconds.
    testsupport::tapNode(next);
    testsupport::tapNode(next);
    ASSERT_TRUE(left_level(layer));
    EXPECT_EQ(g->level_number, 13);
    stepSeconds(2);
    EXPECT_EQ(g->level_number, 13);
    EXPECT_EQ(wallet().box_key_count, keys);
}

TEST_F(EntryTest, TheStarBoxTakesTheFirstWinsStar) {
    play_from_map(winnable(12));
    ASSERT_TRUE(win());
    const ReduzAchievementOne* next = g->achievement->of_get_star_last();
    ASSERT_NE(next, nullptr);
    // The box needs the distance from its begin count to its need count, never below zero, plus
    // one. With a begin of 0 and a need of 9, for instance, that is 10 stars, and one star fills
    // the bar to 10 percent.
    const int64_t capacity = std::max<int64_t>(next->need_count - next->begin_count, 0) + 1;
    EXPECT_EQ(text_of("label_needed"), std::to_string(capacity));
    EXPECT_EQ(text_of("label_current"), "0") << "the star is still on its way";
    stepSeconds(2.5);
    EXPECT_EQ(text_of("label_current"), "1");
    auto* bar = dynamic_cast<plat::ui::LoadingBar*>(findNode("loadingbar_progress"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 100.0f / static_cast<float>(capacity));
    EXPECT_EQ(shown("button_open_box"), nullptr);
}

TEST_F(EntryTest, AFullStarBoxOpensOnceForItsAward) {
    const ReduzAchievementOne* first = g->achievement->of_get_star_last();
    // This entry is the box now being filled. The pointer is kept through the win, so that its
    // awarded flag can be read after the box has been opened.
    ASSERT_NE(first, nullptr);
    const std::string award = first->award_string;
    // One star short of the first box.
    PF::save_string("pub_save_key_achieve_count_stars_new", std::to_string(first->need_count - 1));
    play_from_map(winnable(12));
    ASSERT_TRUE(win());
    // The win brings the last missing star, but the button has to wait until that star has flown
    // in and the box has filled.
    EXPECT_EQ(shown("button_open_box"), nullptr);
    on_panel(3.5);
    plat::Node* open = shown("button_open_box");
    ASSERT_NE(open, nullptr) << "shown 1 s after the box filled";
    // Taken after the win's own awards, so any rise from here on comes from the box.
    const int64_t coins = wallet().money1;
    testsupport::tapNode(open);
    auto* gift = child_of<DialogGiftShow>(layer);
    ASSERT_NE(gift, nullptr);
    EXPECT_TRUE(first->is_awarded);
    EXPECT_GT(wallet().money1, coins) << award;
    EXPECT_EQ(shown("button_open_box"), nullptr) << "the next box is collecting";
}

TEST_F(EntryTest, AGiftBoxLevelShowsItsBoxBeforeThePanelAndGrantsItOnce) {
    ship(winnable(15));
    ReduzAchievementOne* box = g->achievement->of_get_succ_box(15);
    ASSERT_NE(box, nullptr);
    play_from_map(winnable(15));
    // Taken before the win, so the rise seen while the gift dialog is open shows that the box is
    // granted before the player closes it.
    const int64_t coins = wallet().money1;
    // Waits for the gift dialog by name, because the result panel must not be there yet.
    ASSERT_TRUE(win("dialog_award_pub"));
    EXPECT_EQ(findNode(kSucc), nullptr) << "the box comes first";
    EXPECT_TRUE(box->is_awarded);
    const int64_t with_box = wallet().money1;
    EXPECT_GT(with_box, coins);
    ASSERT_NE(child_of<DialogGiftShow>(layer), nullptr);
    close_gift(layer);
    ASSERT_TRUE(wait_for(kSucc, 3));
    // Level 15 gives no coins of its own on a first win, so a difference here could only be the
    // box granted a second time.
    EXPECT_EQ(wallet().money1, with_box) << "shown, not granted again";
}

TEST_F(EntryTest, TheTreasureExplainsTheFirstRiseOfItsStreakOncePerInstall) {
    // Both rounds see the streak rise from 0 to 1, on level 12 and then on 13, so the streak is
    // not what tells them apart. The second stays quiet because of the key saved in the first,
    // which outlives the new process.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Puts the present inside the event's time span: it began a minute ago and has an hour
        // left.
        g->treasure->time_begin = plat::Clock::now() - 60;
        g->treasure->time_end = plat::Clock::now() + 3600;
        g->treasure->level_succ_continue_count = 0;
        play_from_map(winnable(12 + round));
        ASSERT_TRUE(win(round == 0 ? kTreasure : kSucc));
        EXPECT_EQ(g->treasure->level_succ_continue_count, 1);
        if (round == 0) {
            EXPECT_EQ(findNode(kSucc), nullptr);
            ASSERT_TRUE(tap_shown("button_close", findNode(kTreasure)));
            EXPECT_TRUE(wait_for(kSucc, 2));
            EXPECT_EQ(PF::read_string("pub_key_succ_show_treasure"), "true");
        } else {
            EXPECT_EQ(findNode(kTreasure), nullptr);
        }
        plat::Director::getInstance()->reset();
        new_process();
    }
}

TEST_F(EntryTest, LevelThirtyAsksForARatingUntilOneIsGiven) {
    for (bool rated : {false, true}) {
        SCOPED_TRACE(rated);
        if (rated) PF::save_string("rate_5star", "true");
        play_from_map(winnable(30));
        // The gift box of level 30 is taken in the first pass, so the second win leads straight to
        // the panel.
        ASSERT_TRUE(win(rated ? kSucc : "dialog_award_pub"));
        // The level's gift box comes first.
        close_gift(layer);
        ASSERT_TRUE(wait_for(kSucc, 3));
        stepSeconds(1.2);
        // Both passes wait equally long on the panel, so the missing dialog in the second is due
        // to the saved rating and not to a shorter wait.
        EXPECT_EQ(findNode("dialog_rate") != nullptr, !rated);
        plat::Director::getInstance()->reset();
        new_process();
    }
}

TEST_F(EntryTest, TheStoryTaskButtonLeavesForTheMapOnceWhenNoTaskListIsOpen) {
    play_from_map(winnable(12));
    // With no task ids there is no list to show over the panel, so the button leaves the level
    // instead. The two taps below must still lead to the map just once.
    StoryManager::getInstance()->task_id_list.clear();
    ASSERT_TRUE(win());
    on_panel(1.5);
    plat::Node* story = shown("button_story_task");
    ASSERT_NE(story, nullptr);
    testsupport::tapNode(story);
    testsupport::tapNode(story);
    EXPECT_TRUE(wait_for("layer_long_map_current", 4));
    EXPECT_EQ(findNode("layer_game_current"), nullptr);
}

TEST_F(EntryTest, WithATaskListOpenTheStoryTaskButtonShowsItOverThePanel) {
    play_from_map(winnable(12));
    StoryManager::getInstance()->of_replace_part_id();
    // Without an open task list the button would leave for the map, as in the test above, so this
    // condition is secured before the win.
    ASSERT_TRUE(StoryManager::getInstance()->of_have_enter_room());
    ASSERT_TRUE(win());
    on_panel(1.5);
    ASSERT_TRUE(tap_shown("button_story_task"));
    auto* tasks = child_of<DialogStoryTask>(layer);
    ASSERT_NE(tasks, nullptr);
    EXPECT_EQ(tasks->argument, "from_panel_finish_succ");
    EXPECT_EQ(tasks->story_listener, nullptr);
    EXPECT_EQ(PF::read_string("pub_key_button_story_task_clicked"), "true");
    // A departure could begin late, so a second passes before the level scene is compared.
    stepSeconds(1);
    EXPECT_EQ(findNode("layer_game_current"), layer) << "the level stays";
}

TEST_F(EntryTest, ThePanelClosesEvenWhenTheCurrencyFlightsHaveNowhereToFly) {
    // A success layout without the award row and the counters' targets.
    std::string layout = plat::FileUtils::getInstance()->getStringFromFile("csb/csb_ui_1080/dialog_succ.json");
    // The names are matched with their quotes, so a longer name that merely contains one is left
    // alone and the JSON stays valid. The layout still loads; only the lookups of these nodes come
    // back empty.
    for (const char* name : {"\"node_awards_pos\"", "\"node_cash_effect_up\"", "\"node_coin_effect_up\""}) {
        const size_t at = layout.find(name);
        ASSERT_NE(at, std::string::npos);
        layout.replace(at, std::string(name).size(), "\"renamed\"");
    }
    asset("csb/csb_ui_1080/dialog_succ.json", layout);
    play_from_map(winnable(12));
    ASSERT_TRUE(win());
    // The award is already in the wallet here. The flights that cannot run must not change it, and
    // must not hold up the way to level 13.
    const int64_t cash = wallet().money3;
    on_panel(1.5);
    ASSERT_TRUE(tap_shown("button_next"));
    ASSERT_TRUE(left_level(layer, 5));
    EXPECT_EQ(g->level_number, 13);
    EXPECT_EQ(wallet().money3, cash);
}

TEST_F(EntryTest, TheDailyTasksAndTheStreakFileCountTheLevelsEnd) {
    play_from_map(winnable(12));
    // Today's counts may not start at zero, so the test looks for a rise of one in each.
    const int64_t plays = g->task->today_real_play, wins = g->task->today_real_succ;
    ASSERT_TRUE(win());
    EXPECT_EQ(g->task->today_real_play, plays + 1);
    EXPECT_EQ(g->task->today_real_succ, wins + 1);
    // Compared as a whole: each number stands between two equal tags, each line ends in a carriage
    // return and a line feed, and the success streak comes first. One win gives 1 and 0.
    EXPECT_EQ(PF::read_string("pub_key_count_continue"),
              "[pub_key_count_continue_succ]1[pub_key_count_continue_succ]\r\n"
              "[pub_key_count_continue_fail]0[pub_key_count_continue_fail]\r\n");
}
