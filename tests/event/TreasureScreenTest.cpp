// The treasure streak through the level-start dialog, level starts, won
// and lost levels, and its dialog.
#include "EventScreenTest.h"
#include "board/ReduzCell.h"
#include "board/ReduzScreen.h"
#include "engine/Log.h"

using testsupport::findNode;
using testsupport::stepSeconds;

namespace {

// Follows a treasure run's streak through played levels, restarts and its dialog. The shared state
// is the object from treasure(): a started level is recorded first, a win raises
// level_succ_continue_count, and a loss or an unfinished start sets it to 0. The tests either play
// levels through the screens or let earlier_run record wins directly and restart, then compare the
// count with the line specials on the board and the dog's place in the dialog.
const char kTreasure[] = "dialog_treasure_show";

class TreasureScreenTest : public EventScreenTest {
protected:
    // The map's start button: the level-start dialog, a treasure dialog the
    // run's start opens over it closed, then play.
    bool enter_from_map(const testsupport::PlayLevel& level) {
        start_from_map(level);
        stepSeconds(0.3);
        if (plat::Node* dialog = findNode(kTreasure)) tap_shown("button_close", dialog);
        // The second button is tried only when the first could not be tapped. With no level-start
        // dialog up, this goes straight on to enter_level.
        if (findNode("dialog_select_magic_doing") && !tap_shown("button_play") && !tap_shown("button_play_two"))
            return false;
        return enter_level();
    }
    // From the result panel's next button into the next level.
    bool next_level() {
        on_panel(1.5);
        if (!tap_shown("button_next")) return false;
        // Waits frame by frame for at most 600 frames, 10 seconds. If the dialog never comes, the
        // taps below fail and the caller gets false.
        for (int i = 0; i < 600 && !findNode("dialog_select_magic_doing"); ++i) stepSeconds(1.0 / 60);
        if (!tap_shown("button_play") && !tap_shown("button_play_two")) return false;
        return enter_level();
    }
    // Line specials on the board when the level has begun.
    int lines_on_board() {
        int n = 0;
        // Empty cells are null and count as nothing.
        for (const auto& row : g->board->cells)
            for (const ReduzCell* c : row) n += c && (c->tool == 1 || c->tool == 2);
        return n;
    }
    // An earlier session's run in which levels from..to were started and won.
    void earlier_run(int from, int to) {
        won_before(from);
        g->level_number = from;
        treasure().of_start_treasure();
        for (int level = from; level <= to; ++level) {
            // Start comes before pass for each level, as in play. Levels 42 to 43 give a streak of
            // 2, and 32 to 32 a streak of 1.
            treasure().of_last_start_set(level);
            treasure().of_pass_level(level);
        }
        plat::Director::getInstance()->reset();
        fresh_start();
    }
};

TEST_F(TreasureScreenTest, ARunStartsAtTheLevelStartGrowsWithWinsGivesItsPiecesAndBreaksOnALoss) {
    // Level 43 is reached through two next buttons, not through start_from_map, so its losable
    // file has to be in place beforehand.
    asset("level/level_001/grade_001_0043.txt", losable(43).text());
    start_from_map(winnable(41));
    ASSERT_TRUE(wait_for(kTreasure, 1)) << "level 41 starts a run";
    EXPECT_TRUE(treasure().of_is_doing());
    EXPECT_EQ(treasure().level_succ_continue_count, 0);
    ASSERT_TRUE(tap_shown("button_close", findNode(kTreasure)));
    stepSeconds(0.5);
    ASSERT_TRUE(tap_shown("button_play") || tap_shown("button_play_two"));
    ASSERT_TRUE(enter_level());
    EXPECT_EQ(lines_on_board(), 0) << "no streak yet";
    ASSERT_TRUE(win());
    EXPECT_EQ(treasure().level_succ_continue_count, 1);

    ASSERT_TRUE(next_level());
    EXPECT_EQ(g->level_number, 42);
    EXPECT_EQ(lines_on_board(), 1) << "a streak of one puts a line on the board";
    ASSERT_TRUE(win());
    EXPECT_EQ(treasure().level_succ_continue_count, 2);
    EXPECT_EQ(treasure().of_get_gift(), 2);

    ASSERT_TRUE(next_level());
    ASSERT_TRUE(lose());
    ASSERT_TRUE(tap_shown("button_close"));
    ASSERT_TRUE(tap_shown("button_close"));
    ASSERT_TRUE(wait_for(kTreasure, 1)) << "the broken streak shows";
    EXPECT_EQ(treasure().level_succ_continue_count, 0);
    // The broken streak's length is kept beside the new 0.
    EXPECT_EQ(treasure().level_succ_continue_count_last, 2);
    plat::Node* dog = findNode("node_dog", findNode(kTreasure));
    ASSERT_NE(dog, nullptr);
    EXPECT_EQ(dog->getPosition(), plat::Vec2(0, 0)) << "the dog walks back from the start";
    stepSeconds(2.3);
    EXPECT_EQ(dog->getPosition(), plat::Vec2(20, 150));
}

TEST_F(TreasureScreenTest, ALevelStartedAndNotFinishedBeforeARestartBreaksTheStreak) {
    earlier_run(42, 43);
    EXPECT_EQ(treasure().level_succ_continue_count, 2);
    // Entering records level 44 as started. The reset below comes before a win or loss, and the
    // next start takes that open record as a break; the run itself goes on.
    ASSERT_TRUE(enter_from_map(winnable(44)));
    plat::Director::getInstance()->reset();
    fresh_start();
    EXPECT_EQ(treasure().level_succ_continue_count, 0);
    EXPECT_TRUE(treasure().of_is_doing());
}

TEST_F(TreasureScreenTest, TheFirstRiseOfTheGradeWalksTheDogOneButtonOn) {
    earlier_run(32, 32);
    ASSERT_TRUE(enter_from_map(winnable(33)));
    // The treasure dialog comes before the result panel here, so it is what the win waits for; the
    // panel follows once the dialog's button is tapped.
    ASSERT_TRUE(win(kTreasure));
    EXPECT_EQ(treasure().level_succ_continue_count, 2);
    plat::Node* dialog = findNode(kTreasure);
    auto button = [dialog](int i) {
        return dynamic_cast<plat::ui::Button*>(findNode("button_level" + std::to_string(i), dialog));
    };
    EXPECT_FALSE(button(1)->isEnabled()) << "passed";
    EXPECT_TRUE(button(2)->isEnabled());
    plat::Node* dog = findNode("node_dog", dialog);
    EXPECT_EQ(dog->getPosition(), button(1)->getPosition()) << "from the streak before";
    stepSeconds(0.6);
    EXPECT_EQ(dog->getPosition(), button(1)->getPosition()) << "it waits 0.7 s";
    // 0.6 + 1.7 makes 2.3 s in all: the 0.7 s wait and up to 1.6 s of walking.
    stepSeconds(1.7);
    EXPECT_EQ(dog->getPosition(), button(2)->getPosition());
    ASSERT_TRUE(tap_shown("button_start_treasure", dialog));
    EXPECT_TRUE(wait_for("dialog_succ", 2));
}

}  // namespace

namespace {

TEST_F(TreasureScreenTest, ADialogWhoseLayoutDoesNotLoadIsPassedOverWithAWarning) {
    asset("csb/csb_ui_1080/treasure/dialog_treasure_show.json", "{ not a layout");
    earlier_run(32, 32);
    ASSERT_TRUE(enter_from_map(winnable(33)));
    // Cleared after the level is entered, so a warning found below was logged by the win and not
    // by an earlier attempt to open the dialog.
    plat::clearLoggedWarnings();
    ASSERT_TRUE(win("dialog_succ")) << "the result panel comes as after a closed dialog";
    // The win counts although its dialog could not be shown: 1 from the earlier run and 1 from
    // level 33.
    EXPECT_EQ(treasure().level_succ_continue_count, 2);
    bool named = false;
    for (const std::string& w : plat::loggedWarnings())
        named = named || w.find("treasure/dialog_treasure_show") != std::string::npos;
    EXPECT_TRUE(named);
}

}  // namespace
