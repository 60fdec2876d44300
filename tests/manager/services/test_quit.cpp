/*
 * Drives the in-level services that need no screen of their own: the quit panel that lists what
 * leaving would cost, the string of hanging event icons, the open share of the goals, an
 * achievement award and the day countdowns. The quit tests first put races, treasure, building or
 * baby tasks on the shared `g` into a given state, then call of_get_exit_confirm_reason on a panel
 * and read back its slots. The return value says whether there is something to lose, and the slots
 * tell which entries and in what order. Times are set relative to plat::Clock, so an event counts
 * as open or over according to the clock the fixture holds.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "common/PF.h"
#include "common/PUI.h"
#include "engine/Clock.h"
#include "engine/LayoutLoader.h"
#include "engine/Sprite.h"
#include "engine/ui/Text.h"
#include "manager/ReduzAchievement.h"
#include "manager/services/ServicesTest.h"
#include "skeleton/SkeletonAnimation.h"
#include "skeleton/SkeletonData.h"

using plat::Node;

namespace {

const std::string kIcons = "baby/task_icon/collect/";

// Prepares a fresh quit panel and the icon files for a test. The static helpers put events on `g`
// into an open state, while slot, icon and label read what the call under test left in the panel.
class QuitTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        std::ifstream png(std::string(FW_SOURCE_DIR) + "/tests/data/platform/rgba_4x2.png", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
        // The same small picture is stored under seven icon names, because the tests compare
        // resource names and not pixels. An icon must exist as a file to replace the layout
        // picture, so a name left out here, such as collect_piece_cloth.png, serves the
        // missing-file case.
        for (const char* icon : {"icon_race_through_ice_river.png", "icon_same_light_adding.png",
                                 "icon_race_continue_pass.png", "treasure_box3.png", "collect_little_build.png",
                                 "collect_piece_milk.png", "icon_race_pass15.png"}) {
            writableDir().write(kIcons + icon, bytes);
        }
        // The writable directory goes to the front of the search paths, so it must be added before
        // a test asks for an icon.
        plat::FileUtils::getInstance()->addSearchPath(writablePath(), true);
        panel_ = plat::LayoutLoader::createNode("csb/quit_panel.csb");
        ASSERT_NE(panel_, nullptr);
        scene()->addChild(panel_);
    }

    void TearDown() override {
        // The skeleton data is set by one test and is null in the others, hence the check. It is
        // released and the pointers cleared before the base TearDown, while `g` can still be used.
        for (plat::spine::SkeletonData* data : {g->cake_skeleton_data, g->snowman_skeleton_data}) {
            if (data) data->release();
        }
        g->cake_skeleton_data = nullptr;
        g->snowman_skeleton_data = nullptr;
        ServicesTest::TearDown();
    }

    // Makes a race count as running: entered, with its end one hour ahead. Races that also need a
    // count, such as race_same_light, get it from the test itself.
    static void run(UserRaceInfo* race) {
        race->race_entry_state = 1;
        race->race_time_end = plat::Clock::now() + 3600;
    }
    // Opens the treasure event from 10 seconds ago to 1000 seconds ahead. The streak is what a
    // quit would lose; the hanging icon shows even with a streak of 0.
    static void startTreasure(int streak) {
        g->treasure->time_begin = plat::Clock::now() - 10;
        g->treasure->time_end = plat::Clock::now() + 1000;
        g->treasure->level_succ_continue_count = streak;
    }
    // Passed and awarded levels get the same number, so no award is pending. The number then
    // decides whether the quit panel lists the building: 3 does, 2 does not.
    static void openBuilding(int64_t passed) {
        g->building_little->time_begin = plat::Clock::now() - 10;
        g->building_little->time_end = plat::Clock::now() + 1000;
        g->building_little->level_passed = passed;
        g->building_little->level_awarded = passed;
    }

    // Slots count from 0 here but from 1 in the layout, so slot(0) is node_lost1.
    Node* slot(int i) { return PUI::of_find_by_name(panel_, "node_lost" + std::to_string(i + 1)); }
    // The search starts at the slot and not at the panel, because the same child name is used in
    // the different slots. The cast gives null if the node is not a sprite.
    plat::Sprite* icon(int i) {
        return dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(slot(i), "sp_icon_already_collect"));
    }
    plat::ui::TextBMFont* label(int i) {
        return dynamic_cast<plat::ui::TextBMFont*>(PUI::of_find_by_name(slot(i), "label_already_collect"));
    }

    Node* panel_ = nullptr;
};

TEST_F(QuitTest, NothingToLoseShowsNothing) {
    EXPECT_FALSE(g->of_get_exit_confirm_reason(panel_));
    // A null panel is accepted and gives false.
    EXPECT_FALSE(g->of_get_exit_confirm_reason(nullptr));
    // Running races that lose nothing on a quit.
    run(g->race_week_rank);
    run(g->race_cup_rank);
    run(g->race_same_light);  // no lit piece yet
    EXPECT_FALSE(g->of_get_exit_confirm_reason(panel_));
    // When there is nothing to lose the panel is left alone: the first slot is still visible as
    // the layout had it.
    EXPECT_TRUE(slot(0)->isVisible());
}

TEST_F(QuitTest, SameLightPointsAreWeightedByTheLevelHardness) {
    // Four lit pieces times a weight of 1, 3 or 5 for hardness 1, 2 or 3: 4 * 1 = 4, 4 * 3 = 12, 4
    // * 5 = 20.
    const std::pair<int64_t, const char*> cases[] = {{1, "4"}, {2, "12"}, {3, "20"}};
    for (const auto& c : cases) {
        // A new panel for each hardness, so that a label filled in the round before cannot make
        // this one pass.
        panel_->removeFromParent();
        panel_ = plat::LayoutLoader::createNode("csb/quit_panel.csb");
        g->level_hardness = c.first;
        run(g->race_same_light);
        g->race_same_light->same_light_count = 4;
        ASSERT_TRUE(g->of_get_exit_confirm_reason(panel_));
        EXPECT_EQ(label(0)->getString(), c.second) << "hardness " << c.first;
        EXPECT_TRUE(label(0)->isVisible());
    }
    // One entry: one slot in the middle, 1.2 times larger.
    EXPECT_TRUE(slot(0)->isVisible());
    EXPECT_FALSE(slot(1)->isVisible());
    EXPECT_FALSE(slot(2)->isVisible());
    EXPECT_FLOAT_EQ(slot(0)->getPositionX(), 0);
    EXPECT_FLOAT_EQ(slot(0)->getScaleX(), 1.2f);
    EXPECT_EQ(icon(0)->getResourceName(), kIcons + "icon_same_light_adding.png");
}

TEST_F(QuitTest, TwoEntriesSitWiderApartAroundTheMiddle) {
    run(g->race_through_ice_river);
    run(g->race_pass15);
    ASSERT_TRUE(g->of_get_exit_confirm_reason(panel_));
    // Two entries use 130 to either side of the middle at normal scale, against 200 for three
    // entries and 1.2 times the scale for one.
    EXPECT_FLOAT_EQ(slot(0)->getPositionX(), -130);
    EXPECT_FLOAT_EQ(slot(1)->getPositionX(), 130);
    EXPECT_FALSE(slot(2)->isVisible());
    EXPECT_FLOAT_EQ(slot(0)->getScaleX(), 1.0f);
    EXPECT_EQ(icon(0)->getResourceName(), kIcons + "icon_race_through_ice_river.png");
    EXPECT_EQ(icon(1)->getResourceName(), kIcons + "icon_race_pass15.png");
    // These two races have no number to show, so their labels are hidden although the slots are in
    // use.
    EXPECT_FALSE(label(0)->isVisible());
    EXPECT_FALSE(label(1)->isVisible());
}

TEST_F(QuitTest, OnlyTheFirstThreeOfManyLossesAreShownInTheirOrder) {
    // Four losses compete for three slots. They are set up in another order than the one shown, so
    // the result proves a fixed order: continue pass, treasure, baby task, and pass15 falls off
    // the end.
    BabyTaskOne milk;
    milk.collect_type = "collect_piece_milk";
    milk.gaming_count = 2;
    BabyTaskOne idle;
    idle.collect_type = "collect_piece_water";
    // The list holds pointers to these locals, which must outlive the call below. The idle task
    // comes first but has no count set, so it must be passed over in favour of the milk.
    g->baby_task->open_tasks = {&idle, &milk};
    run(g->race_pass15);
    startTreasure(4);
    run(g->race_continue_pass);

    ASSERT_TRUE(g->of_get_exit_confirm_reason(panel_));
    EXPECT_EQ(icon(0)->getResourceName(), kIcons + "icon_race_continue_pass.png");
    EXPECT_EQ(icon(1)->getResourceName(), kIcons + "treasure_box3.png");
    EXPECT_EQ(icon(2)->getResourceName(), kIcons + "collect_piece_milk.png");
    // The treasure streak of 4 makes the entry appear but is not written on its label, unlike the
    // milk count in the next slot.
    EXPECT_FALSE(label(1)->isVisible());
    EXPECT_EQ(label(2)->getString(), "2");
    EXPECT_FLOAT_EQ(slot(0)->getPositionX(), -200);
    EXPECT_FLOAT_EQ(slot(1)->getPositionX(), 0);
    EXPECT_FLOAT_EQ(slot(2)->getPositionX(), 200);
}

TEST_F(QuitTest, LittleBuildingIconCarriesItsAnimatedBuilding) {
    // Both buildings load the same files, so they look alike and can be told apart by pointer
    // alone. That is what the comparison with c.second relies on.
    g->cake_skeleton_data = PUI::of_load_spine_buffer("spine/building_test.json", "spine/spine_test.atlas");
    g->snowman_skeleton_data = PUI::of_load_spine_buffer("spine/building_test.json", "spine/spine_test.atlas");
    ASSERT_NE(g->cake_skeleton_data, nullptr);
    const std::pair<const char*, plat::spine::SkeletonData*> cases[] = {{"cake", g->cake_skeleton_data},
                                                                        {"snowman", g->snowman_skeleton_data}};
    for (const auto& c : cases) {
        panel_ = plat::LayoutLoader::createNode("csb/quit_panel.csb");
        g->building_little->role_name = c.first;
        openBuilding(3);
        ASSERT_TRUE(g->of_get_exit_confirm_reason(panel_)) << c.first;
        ASSERT_EQ(icon(0)->getResourceName(), kIcons + "collect_little_build.png");
        // The asserts guard what follows: without exactly one child the index below would be out
        // of range, and a failed cast would be dereferenced.
        ASSERT_EQ(icon(0)->getChildrenCount(), 1u);
        auto* building = dynamic_cast<plat::spine::SkeletonAnimation*>(icon(0)->getChildren()[0]);
        ASSERT_NE(building, nullptr);
        EXPECT_EQ(building->getSkeletonData(), c.second) << c.first;
        // A current entry on track 0 means that an animation has been started, not merely that the
        // skeleton was attached.
        ASSERT_NE(building->getCurrent(0), nullptr);
        EXPECT_FLOAT_EQ(building->getScaleX(), 0.3f);
        // The building stands at the middle of the icon's bottom edge, scaled to 0.3.
        EXPECT_EQ(building->getPosition(), plat::Vec2(icon(0)->getContentSize().width / 2, 0));
    }
    // No animation for the steps that already have a box.
    panel_ = plat::LayoutLoader::createNode("csb/quit_panel.csb");
    // With 2 levels passed the building gives no entry at all, and as nothing else is open the
    // call returns false.
    openBuilding(2);
    EXPECT_FALSE(g->of_get_exit_confirm_reason(panel_));
}

TEST_F(QuitTest, MissingIconFileKeepsTheLayoutPicture) {
    BabyTaskOne cloth;
    // SetUp writes no file for this type. The loss still takes a slot and its count is still
    // shown; just the picture stays the one from the layout.
    cloth.collect_type = "collect_piece_cloth";
    cloth.gaming_count = 1;
    g->baby_task->open_tasks = {&cloth};
    ASSERT_TRUE(g->of_get_exit_confirm_reason(panel_));
    EXPECT_EQ(icon(0)->getResourceName(), "platform/rgb_3x1.png");
    EXPECT_EQ(label(0)->getString(), "1");
}

TEST_F(QuitTest, PanelWithoutItsSlotsShowsNothing) {
    run(g->race_pass15);
    Node* bare = Node::create();
    EXPECT_FALSE(g->of_get_exit_confirm_reason(bare));
    // One entry would need a single slot, yet a panel lacking its third one is refused. The slots
    // are checked as a set before an entry is placed.
    slot(2)->removeFromParent();
    EXPECT_FALSE(g->of_get_exit_confirm_reason(panel_));
}

TEST_F(QuitTest, HangingEventIconsKeepTheLastFour) {
    EXPECT_EQ(g->of_get_active_need_show_hang_icon(), "");

    // The end time alone makes an event hang here: the treasure has no streak and race_entry_state
    // is not set. The week rank race is open as well but has no icon in the result. Each name ends
    // with a comma, the last one too.
    startTreasure(0);
    g->race_pass15->race_time_end = plat::Clock::now() + 100;
    g->race_week_rank->race_time_end = plat::Clock::now() + 100;
    EXPECT_EQ(g->of_get_active_need_show_hang_icon(), "reduz_treasure,race_type_pass15,");

    openBuilding(5);
    // Six icons now compete: treasure, building, continue pass, pass15, same light, ice river. The
    // first two are dropped to keep four.
    for (UserRaceInfo* race : races()) race->race_time_end = plat::Clock::now() + 100;
    EXPECT_EQ(g->of_get_active_need_show_hang_icon(),
              "race_type_continue_pass,race_type_pass15,race_type_same_light,race_type_through_ice_river,");
    // An end time of 0 closes the race. Five remain, so the building returns and only the treasure
    // is cut.
    g->race_through_ice_river->race_time_end = 0;
    EXPECT_EQ(g->of_get_active_need_show_hang_icon(),
              "reduz_building_little,race_type_continue_pass,race_type_pass15,race_type_same_light,");
}

TEST_F(QuitTest, OpenShareOfTheGoals) {
    // Having no goals, and having goals with an empty list, both give 0 and no division by zero.
    EXPECT_EQ(g->of_cal_target_left_current_by_weight(), 0);
    ReduzTarget& goals = useTarget();
    EXPECT_EQ(g->of_cal_target_left_current_by_weight(), 0);
    goals.target_s1 = 10;
    goals.real_s1 = 5;
    // More jelly than needed is collected on purpose: the surplus of 5 must count as 0 open and
    // not cancel the 5 still missing from the first goal.
    goals.target_jelly = 20;
    goals.real_jelly = 25;
    for (auto counts : {std::make_pair(&goals.target_s1, &goals.real_s1),
                        std::make_pair(&goals.target_jelly, &goals.real_jelly)}) {
        // The entries point at the counters inside goals, so changing real_s1 later is seen
        // without rebuilding the list.
        auto* one = new ReduzTargetOne();
        one->target = counts.first;
        one->real = counts.second;
        goals.target_list.push_back(one);
    }
    // A null entry in the list must be skipped.
    goals.target_list.push_back(nullptr);
    // Open amount over total target: (5 + 0) / (10 + 20) = 16.67 %, cut to 16. An average of the
    // two goals would give 25.
    EXPECT_EQ(g->of_cal_target_left_current_by_weight(), 16);
    goals.real_s1 = 0;
    goals.real_jelly = 0;
    EXPECT_EQ(g->of_cal_target_left_current_by_weight(), 100);
}

TEST_F(QuitTest, AchievementAwardIsGrantedAndMarked) {
    ReduzAchievementOne one;
    one.index = 3;
    // The award string is an item name and an amount; this one adds 50 to money1.
    one.award_string = "coin_little,50";
    const int64_t coins = g->magic->money1;
    g->of_achievement_award_do(&one);
    EXPECT_EQ(g->magic->money1, coins + 50);
    EXPECT_TRUE(one.is_awarded);
    // The grant is also written to the save file, not just kept in memory.
    EXPECT_NE(PF::read_string(g->magic->save_file_name), "");
    g->of_achievement_award_do(nullptr);
}

TEST_F(QuitTest, CountdownsToTheEndOfADay) {
    // The fixed clock reads 2024-03-12 10:30:00 (UTC).
    EXPECT_EQ(g->of_get_time_second_count_by_today(), 48600);
    // The end of a day is the midnight after it. From 10:30 that is 13.5 h * 3600 = 48600 s; for
    // the day before it passed 10.5 h ago, giving -37800. December 31 is 294 days on: 294 * 86400
    // + 48600 = 25450200.
    EXPECT_EQ(g->of_get_time_second_count_by_end_day(3, 12, false), 48600);
    EXPECT_EQ(g->of_get_time_second_count_by_end_day(3, 11, false), -37800);
    EXPECT_EQ(g->of_get_time_second_count_by_end_day(12, 31, false), 25450200);
    EXPECT_EQ(g->of_get_time_second_count_by_end_day(1, 1, true), 25536600);
    struct Case {
        int month, day;
        bool next_year;
        const char* text;
    };
    // A passed day reads 00:00 and not a negative time. Hours run on beyond 24, so two days and
    // 13.5 h read 61:30:00. With three days or more to go, as on 3/15, whole days are shown and
    // the rest is cut.
    const Case cases[] = {
        {3, 11, false, "00:00"},  {3, 12, false, "13:30:00"}, {3, 14, false, "61:30:00"},
        {3, 15, false, "3d"},     {1, 1, true, "295d"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(g->of_get_time_string_by_end_day(c.month, c.day, c.next_year), c.text) << c.month << "/" << c.day;
    }

    plat::Clock::set(testsupport::kFixedEpoch + 13 * 3600 + 29 * 60 + 30);  // 23:59:30
    EXPECT_EQ(g->of_get_time_second_count_by_today(), 30);
    plat::Clock::set(testsupport::kFixedEpoch + 13 * 3600 + 30 * 60);  // midnight
    // At midnight exactly the new day has begun, so a full day is left and not 0.
    EXPECT_EQ(g->of_get_time_second_count_by_today(), 86400);
}

}  // namespace
