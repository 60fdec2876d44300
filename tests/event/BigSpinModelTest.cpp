// The big spin, as a model, and its icon on other screens.
#include <filesystem>

#include "EventModelTest.h"
#include "engine/Director.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "event/ReduzBigSpin.h"
#include "support/TestDays.h"

namespace {

// Name of the save inside the writable folder; a save that cannot be read is kept under the same
// name with ".corrupt" added.
const char kSave[] = "pub_save_ReduzBigSpin_1";

// Adds a stand-alone icon to the event fixture, with readers for its labels and bar. The readers
// look children up by name and expect a node made by icon().
class BigSpinModelTest : public EventModelTest {
protected:
    // Fetched through g on each call, so no test holds on to a spin across new_process().
    ReduzBigSpin& spin() { return *g->big_spin; }
    // An icon node as the calling screens' layouts hold it.
    static plat::Node* icon() {
        plat::Node* node = plat::Node::create();
        // The refresh finds its targets by these names, so they have to match the ones the model
        // looks for.
        for (const char* name : {"label_progress_bigspin_current", "label_bigspin_current_award", "label_bigspin_time_left"}) {
            plat::ui::TextBMFont* label = plat::ui::TextBMFont::create("", "csb/csb_ui_pub/fnt/fnt_white.fnt");
            label->setName(name);
            node->addChild(label);
        }
        plat::ui::LoadingBar* bar = plat::ui::LoadingBar::create();
        bar->setName("loadingbar_progress_bigspin");
        node->addChild(bar);
        return node;
    }
    static std::string label(plat::Node* icon, const char* name) {
        return dynamic_cast<plat::ui::TextBMFont*>(icon->getChildByName(name))->getString();
    }
    static float bar(plat::Node* icon) {
        return dynamic_cast<plat::ui::LoadingBar*>(icon->getChildByName("loadingbar_progress_bigspin"))->getPercent();
    }
};

// A run lasts 172800 seconds, 48 hours, and both its first and its last second belong to it. At
// the very end it still counts as running with "00:00" left; one second later the time is empty.
TEST_F(BigSpinModelTest, ARunLastsTwoDaysAndOnlyItsStartBeginsTheNext) {
    testsupport::setDay(2024, 9, 2);
    // Taken before the start, since the edges below are measured from the moment the run begins.
    const int64_t t = plat::Clock::now();
    EXPECT_FALSE(spin().of_need_start_bigspin());
    EXPECT_FALSE(spin().of_is_doing()) << "never started";
    EXPECT_EQ(spin().of_get_left_time_string(), "");
    spin().of_start_bigspin();
    EXPECT_FALSE(spin().of_need_start_bigspin());
    struct Edge {
        int64_t at;
        bool doing;
        std::string left;
    } edges[] = {{t - 1, false, ""}, {t, true, "48:00:00"}, {t + 172799, true, "0:01"}, {t + 172800, true, "00:00"},
                 {t + 172801, false, ""}};
    for (const Edge& e : edges) {
        plat::Clock::set(e.at);
        EXPECT_EQ(spin().of_is_doing(), e.doing) << e.at - t;
        EXPECT_EQ(spin().of_get_left_time_string(), e.left) << e.at - t;
    }
    // Over with a spin earned and not taken: it stays owed until a new run.
    spin().current_count = 1;
    EXPECT_TRUE(spin().of_need_award());
    testsupport::setDay(2024, 9, 20);
    // A grade above 1 and a count of 1 are left standing to show that a new run clears both.
    spin().current_grade = 3;
    spin().of_start_bigspin();
    EXPECT_EQ(spin().current_grade, 1);
    EXPECT_EQ(spin().current_count, 0);
    EXPECT_EQ(spin().time_end, plat::Clock::now() + 172800);

    spin().time_begin = 9;
    // The end lies in the future, so the low start value is the sole reason that no run is active.
    spin().time_end = plat::Clock::now() + 10;
    EXPECT_FALSE(spin().of_is_doing()) << "a start below 10 counts as never";
}

// Grades outside 1 to 4 fall back to the need, coins and weights of grade 1, but the item count is
// clamped to the nearest end: grade 0 gives 1 item, grade 7 gives 4.
TEST_F(BigSpinModelTest, EachGradeHasItsNeedItsPrizesAndItsLabels) {
    struct Case {
        int grade;
        int need, biggest, items, biggest_weight;
        const char* unlimited;
    } cases[] = {{1, 1, 10000, 1, 12, "X1h"},  {2, 3, 50000, 2, 6, "X2h"},  {3, 6, 100000, 3, 4, "X3h"},
                 {4, 10, 500000, 4, 3, "X4h"}, {0, 1, 10000, 1, 12, "X1h"}, {7, 1, 10000, 4, 12, "X4h"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade);
        spin().current_grade = c.grade;
        // Setting the grade alone leaves the old tables in place; this call rebuilds need, amounts
        // and weights from it.
        spin().of_init_bigspin_data();
        EXPECT_EQ(spin().level_need, c.need);
        EXPECT_EQ(spin().of_get_current_biggest_award(), c.biggest);
        EXPECT_EQ(spin().of_get_current_magic_award(), c.items);
        EXPECT_EQ(spin().award_weights[0], c.biggest_weight);
        EXPECT_EQ(spin().of_get_amount_string_by_label_name("label_biggest_coin_count"), std::to_string(c.biggest));
        EXPECT_EQ(spin().of_get_amount_string_by_label_name("label_umlimited2"), c.unlimited);
        EXPECT_EQ(spin().of_get_amount_string_by_label_name("label_bomb"), "X" + std::to_string(c.items));
        EXPECT_EQ(spin().of_get_award_string_by_index(3), "life_unlimited," + std::to_string(c.items));
    }
    // The last row left an item count of 4, so "X1" is the default for an unknown label and not
    // this grade's count.
    EXPECT_EQ(spin().of_get_amount_string_by_label_name("label_other"), "X1");
    EXPECT_EQ(spin().of_get_award_string_by_index(8), "");
    EXPECT_EQ(spin().of_get_award_string_by_index(-1), "");
    // The wheel needs eight amounts. With one missing the draw gives -1, and even slot 1, whose
    // own amount is still there, gives an empty text.
    spin().award_amounts.pop_back();
    EXPECT_EQ(spin().of_get_amount_string_by_label_name("label_hammer"), "X1") << "a wheel of seven amounts";
    EXPECT_EQ(spin().of_get_award_index(), -1);
    EXPECT_EQ(spin().of_get_award_string_by_index(1), "");
}

// Passing a level reports that a spin is due but does not raise the grade; of_do_upgrade does that
// and sets the count to 0. Grade 2 needs three levels, so the third call is the first to return
// true.
TEST_F(BigSpinModelTest, SpinsComeAtTheNeedAndRaiseTheGradeToFour) {
    spin().of_start_bigspin();
    EXPECT_TRUE(spin().of_pass_level(5)) << "one level at grade 1";
    spin().of_do_upgrade();
    EXPECT_EQ(spin().current_grade, 2);
    EXPECT_FALSE(spin().of_pass_level(6));
    EXPECT_FALSE(spin().of_pass_level(7));
    EXPECT_TRUE(spin().of_pass_level(8));
    // At grade 4 a further upgrade keeps the grade but still clears the count, so the next spin
    // again takes ten levels.
    for (int grade : {3, 4, 4}) {
        spin().of_do_upgrade();
        EXPECT_EQ(spin().current_grade, grade);
        EXPECT_EQ(spin().current_count, 0);
    }
    EXPECT_EQ(spin().level_need, 10);
}

TEST_F(BigSpinModelTest, TheDrawFallsOnWeightedSlotsOnlyAndTheBiggestPrizePaysCoins) {
    // With a single weighted slot the random draw has one possible result, so repeating it shows
    // that slots of weight 0 are never picked.
    spin().award_weights = {0, 0, 0, 0, 0, 7, 0, 0};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(spin().of_get_award_index(), 5);
    spin().award_weights = {0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(spin().of_get_award_index(), -1);
    spin().award_weights = {1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(spin().of_get_award_index(), -1) << "seven weights";

    // Restores the grade's own tables after the weights were overwritten above.
    spin().of_init_bigspin_data();
    EXPECT_EQ(spin().of_get_award_string_by_index(0), "bigspin_biggest,10000");
    // The award texts have no "bigspin_biggest": the prize is paid as its coins.
    EXPECT_EQ(spin().of_get_grant_string_by_index(0), "coin_big,10000");
    // Slots other than the biggest prize are granted under the name they are shown with.
    EXPECT_EQ(spin().of_get_grant_string_by_index(2), "beforesame,1");
    const int64_t coins = g->magic->money1;
    g->magic->of_award_by_string(spin().of_get_grant_string_by_index(0), "big_spin", "");
    EXPECT_EQ(g->magic->money1, coins + 10000);
}

TEST_F(BigSpinModelTest, EveryIconShowingARunCountsItsTimeDownAndHidesWhenItEnds) {
    plat::Scene* scene = plat::Scene::create();
    // The icons are placed in a running scene so that the stepped frames drive their countdown and
    // bar actions.
    plat::Director::getInstance()->runWithScene(scene);
    testsupport::stepFrames(1);
    plat::Node* first = icon();
    plat::Node* second = icon();
    scene->addChild(first);
    scene->addChild(second);

    spin().of_refresh_icon_ui(first, true);
    EXPECT_FALSE(first->isVisible()) << "no run";
    const int64_t t = plat::Clock::now();
    spin().of_start_bigspin();
    // Grade 2 needs three levels, so the two passed below read "2/3" and fill the bar to 66.67
    // percent.
    spin().of_do_upgrade();
    spin().of_pass_level(1);
    spin().of_pass_level(2);
    spin().of_refresh_icon_ui(first, true);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(label(first, "label_progress_bigspin_current"), "2/3");
    EXPECT_EQ(label(first, "label_bigspin_current_award"), "50000");
    EXPECT_NEAR(bar(first), 66.67f, 0.01f) << "at once";
    EXPECT_EQ(label(first, "label_bigspin_time_left"), "48:00:00");

    plat::Clock::set(t + 60);
    testsupport::stepSeconds(0.6);
    spin().of_refresh_icon_ui(second, true);
    EXPECT_EQ(label(second, "label_bigspin_time_left"), "47:59:00");
    plat::Clock::set(t + 120);
    // The second icon was first refreshed 0.6 seconds ago, so its own loop has to tick at least
    // that often to show the new time here.
    testsupport::stepSeconds(0.6);
    EXPECT_EQ(label(first, "label_bigspin_time_left"), "47:58:00");
    EXPECT_EQ(label(second, "label_bigspin_time_left"), "47:58:00") << "the second icon counts down too";
    spin().of_refresh_icon_ui(second, true);
    // A repeated refresh must replace the icon's countdown loop; adding another each time would
    // pile them up.
    EXPECT_EQ(second->getNumberOfRunningActions(), 1u) << "one loop an icon";

    spin().of_pass_level(3);
    // This call moves the bar gradually, whereas the full refresh set it at once. From 66.67 to
    // 100 percent, half the time gives 83.33.
    spin().of_refresh_icon_ui_label(first, true);
    testsupport::stepSeconds(0.75);
    EXPECT_NEAR(bar(first), 83.33f, 0.5f) << "half way through 1.5 s";
    testsupport::stepSeconds(0.8);
    EXPECT_NEAR(bar(first), 100.0f, 0.01f);

    plat::Clock::set(t + 172801);
    spin().of_refresh_icon_ui(first, true);
    EXPECT_FALSE(first->isVisible());
    // A screen without the icon passes null, which these calls have to ignore; the test succeeds
    // by getting through them.
    spin().of_refresh_icon_ui(nullptr, true);
    spin().of_refresh_icon_ui_label(nullptr, true);
    spin().of_refresh_icon_ui_timeleft(nullptr);
}

TEST_F(BigSpinModelTest, TheSaveReadsBackByteForByteAndOneThatDoesNotReadIsKeptAside) {
    // Pending writes are pushed to disk before the folder is checked, here and before each later
    // look at the file.
    flush();
    EXPECT_FALSE(std::filesystem::exists(writablePath() + "/" + kSave)) << "a fresh install writes none";
    testsupport::setDay(2024, 11, 3);
    spin().of_start_bigspin();
    spin().of_do_upgrade();
    spin().of_pass_level(1);
    flush();
    const std::string written = PF::read_string(kSave);
    // Each record is its value between two copies of its name in brackets, followed by "\r\n\n".
    // The order and line ends are part of the format, as the comparison is byte for byte.
    EXPECT_EQ(written, "[current_count]1[current_count]\r\n\n[current_grade]2[current_grade]\r\n\n[time_begin]" +
                           std::to_string(spin().time_begin) + "[time_begin]\r\n\n[time_end]" +
                           std::to_string(spin().time_end) + "[time_end]\r\n\n");
    new_process();
    EXPECT_EQ(spin().current_grade, 2);
    // Need and amounts are not in the save; they are rebuilt from the loaded grade, which gives 3
    // levels and 50000 coins for grade 2.
    EXPECT_EQ(spin().level_need, 3) << "the wheel follows the grade";
    EXPECT_EQ(spin().award_amounts[0], 50000);
    spin().of_save();
    flush();
    EXPECT_EQ(PF::read_string(kSave), written);

    // A readable save with a grade out of range still loads, with the need and coins of grade 1
    // and the item count held at 4.
    writableDir().write(kSave, "[current_grade]9[current_grade]");
    new_process();
    EXPECT_EQ(spin().level_need, 1);
    EXPECT_EQ(spin().of_get_current_biggest_award(), 10000);
    EXPECT_EQ(spin().of_get_current_magic_award(), 4);
    EXPECT_EQ(spin().time_begin, 0) << "a missing record reads 0";

    writableDir().write(kSave, "short");
    new_process();
    EXPECT_EQ(spin().current_grade, 1) << "too short to read";
    writableDir().write(kSave, "nothing of a big spin here");
    new_process();
    EXPECT_EQ(spin().current_grade, 1);
    // The unreadable text is looked for under its ".corrupt" name after a fresh save has been
    // written, so saving again must not lose it.
    spin().of_save();
    flush();
    EXPECT_TRUE(std::filesystem::exists(writablePath() + "/" + std::string(kSave) + ".corrupt"));
}

}  // namespace
