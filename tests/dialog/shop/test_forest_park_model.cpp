/*
 * Tests the forest park model without opening the shop: reading the steps from configuration,
 * starting a week, reporting what is left, and saving. A week needs enough passed levels and no
 * running end time; starting it resets count_id, sets forest_park_time_end and writes both to
 * storage. The tests set these fields directly, then compare the model's answers with the test
 * clock and the stored text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShopTest.h"

namespace {

class ForestParkModelTest : public ShopTest {
protected:
    // Passes level index 19 of the main levels, so a week may start.
    static void pass_levels(int64_t last_index) {
        // The bound is inclusive, so pass_levels(19) marks twenty levels, and the stage must hold
        // at least that many points.
        for (int64_t i = 0; i <= last_index; ++i) {
            g->stage->points[static_cast<size_t>(i)].opened = true;
            g->stage->points[static_cast<size_t>(i)].best_score = 100;
        }
    }
    static std::string saved() { return PF::read_string("pub_data_forest_park"); }
};

TEST_F(ForestParkModelTest, ConfigurationLinesBecomeStepsInOrder) {
    // This folder takes precedence over the one SetUp added, which is why five rows come back and
    // not ten.
    plat::FileUtils::getInstance()->addSearchPath(std::string(FW_SOURCE_DIR) + "/tests/dialog/shop/model_data/", true);
    park().of_load_config_forest_park();
    // Loading a second time must replace the rows; appending would give ten.
    park().of_load_config_forest_park();
    const std::vector<ForestParkOneInfo>& rows = park().award_list;
    ASSERT_EQ(rows.size(), 5u);
    struct Row {
        int64_t id;
        const char* award;
        const char* price;
        const char* icon;
    };
    // Rows keep the order of the file and aren't sorted by id: 3 comes before 0.
    const Row expected[] = {
        {3, "coin_big,500", "4.99", "baby/task_icon/award/wood_box6.png"},
        {0, "hammer,1", "free", ""},
        {4, "bomb,1", "free", ""},
        {5, "same,1", "5.99", "baby/task_icon/award/wood_box12.png"},
        {6, "cash,5", "free", ""},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].step_id, expected[i].id) << i;
        EXPECT_EQ(rows[i].step_award, expected[i].award) << i;
        EXPECT_EQ(rows[i].step_price, expected[i].price) << i;
        EXPECT_EQ(rows[i].step_icon, expected[i].icon) << i;
        EXPECT_EQ(rows[i].step_state, 0) << i;
    }
}

TEST_F(ForestParkModelTest, AWeekRunsToTheMidnightEndingTheHostsWeek) {
    // 10:30 UTC: 48600 s to midnight.
    struct Case {
        bool host_answers;
        int64_t weekday;
        int64_t days_after_midnight;
    };
    // A weekday from 1 to 7 adds 7 - weekday days to the coming midnight: day 3 adds 4, day 7 adds
    // none. No answer, 9 and -2 fall back to 7 days.
    const std::vector<Case> cases = {{true, 3, 4}, {true, 7, 0}, {false, 0, 7}, {true, 9, 7}, {true, -2, 7}};
    pass_levels(19);
    for (const Case& c : cases) {
        // A week still running from the previous case would block the new start; the count of 4
        // shows that starting resets it.
        park().forest_park_time_end = 0;
        park().count_id = 4;
        if (c.host_answers) host().answerLong("of_get_weekday", c.weekday);
        else host().removeMethod("of_get_weekday", plat::host::sig::kLong);
        ASSERT_TRUE(park().of_need_start_forest_park());
        park().of_start_forest_park();
        const int64_t end = plat::Clock::now() + 48600 + c.days_after_midnight * 86400;
        EXPECT_EQ(park().forest_park_time_end, end) << c.weekday;
        EXPECT_EQ(park().count_id, 0);
        EXPECT_EQ(PF::key(saved(), "forest_park_time_end"), std::to_string(end));
        EXPECT_FALSE(park().of_need_start_forest_park());
    }
}

TEST_F(ForestParkModelTest, AWeekStartsOnlyOnTheMainLevelsPastLevelIndex18) {
    pass_levels(18);
    EXPECT_FALSE(park().of_need_start_forest_park());
    // The start checks the conditions itself, so calling it too early changes and saves nothing.
    park().of_start_forest_park();
    EXPECT_EQ(park().forest_park_time_end, 0);
    EXPECT_TRUE(saved().empty());

    pass_levels(19);
    EXPECT_TRUE(park().of_need_start_forest_park());
    g->model = "002";
    EXPECT_FALSE(park().of_need_start_forest_park());
    g->model = "001";
    // An end equal to the present second still counts as running; a new week has to wait until it
    // has passed.
    park().forest_park_time_end = plat::Clock::now();
    EXPECT_FALSE(park().of_need_start_forest_park());
}

TEST_F(ForestParkModelTest, TimeLeftAndStepsLeft) {
    park().award_list.resize(6);
    EXPECT_EQ(park().of_get_forest_park_time_left_string(), "");
    // Without a week there are no steps to report, although six rows are loaded and none is taken.
    EXPECT_EQ(park().of_get_forest_park_award_count(), 0);

    park().forest_park_time_end = plat::Clock::now() + 4 * 86400;
    park().count_id = 2;
    EXPECT_EQ(park().of_get_forest_park_time_left_string(), "4d");
    EXPECT_EQ(park().of_get_forest_park_award_count(), 4);
    park().count_id = 6;
    // Finishing the ladder outranks the four days still on the clock.
    EXPECT_EQ(park().of_get_forest_park_time_left_string(), "Finished");
    EXPECT_EQ(park().of_get_forest_park_award_count(), 0);

    park().count_id = 2;
    park().forest_park_time_end = plat::Clock::now() - 1;
    EXPECT_EQ(park().of_get_forest_park_time_left_string(), "");
    // Expiry empties the time text but not the count: 6 - 2 = 4 steps remain.
    EXPECT_EQ(park().of_get_forest_park_award_count(), 4);
}

TEST_F(ForestParkModelTest, TheSaveReadsBackAndAnUnreadableOneIsKeptAside) {
    park().count_id = 3;
    park().forest_park_time_end = 1710900000;
    park().of_save_forest_park();
    EXPECT_EQ(saved(), "[count_id]3[count_id]\r\n[forest_park_time_end]1710900000[forest_park_time_end]\r\n");
    ForestParkManager loaded;
    loaded.of_load_forest_park();
    EXPECT_EQ(loaded.count_id, 3);
    EXPECT_EQ(loaded.forest_park_time_end, 1710900000);

    PF::save_string("pub_data_forest_park", "[count_id]5[count_id]");
    loaded.of_load_forest_park();
    EXPECT_EQ(loaded.count_id, 5);
    // A key missing from the save becomes 0 and doesn't keep the 1710900000 loaded before.
    EXPECT_EQ(loaded.forest_park_time_end, 0);

    PF::save_string("pub_data_forest_park", "not a save");
    ForestParkManager damaged;
    damaged.of_load_forest_park();
    EXPECT_EQ(damaged.count_id, 0);
    damaged.of_save_forest_park();
    // The unreadable text sits under its own key by the time defaults are saved, so the save
    // doesn't destroy it.
    EXPECT_EQ(PF::read_string("pub_data_forest_park.corrupt"), "not a save");
    EXPECT_EQ(PF::key(saved(), "count_id"), "0");
}

}  // namespace
