/*
 * Checks what happens when progress from the cloud is merged into local progress. Each test sets
 * up a local state, passes a text to of_load_server_area_unlock_data, and looks at the areas, the
 * award boxes and the trigger marks. The merge may add progress but must not take any away. Part
 * counts, box states and done marks are then brought into line with the merged parts and the
 * passed levels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Catalogue.h"
#include "StoryTest.h"

namespace {

class RestoreTest : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        story_fixture::write_catalogue(content());
        // Two level triggers at 3 and 8, the dress-up trigger, and one whose parameter is not a
        // number. The done lists below follow this order.
        content().write("story_config/story_event_list.txt",
                        R"([{"event_id":"e1","trigger_type":"event_match_succ","trigger_parameter":"3"},
                            {"event_id":"e2","trigger_type":"event_match_succ","trigger_parameter":"8"},
                            {"event_id":"e3","trigger_type":"event_baby_dressup_done"},
                            {"event_id":"e4","trigger_type":"event_match_succ","trigger_parameter":"x"}])");
        story().of_load_part_config1();
        story().of_story_event_list_load();
    }
    static std::vector<bool> done() {
        std::vector<bool> d;
        for (const StoryEventList& e : story().story_event_list) d.push_back(e.done);
        return d;
    }
};

TEST_F(RestoreTest, TheCloudCopyOnlyAddsProgress) {
    // The reference is read again after the merge, so the merge has to update the area in place.
    AreaConfig& kitchen = area("kitchen");
    kitchen.is_unlock_room = true;
    kitchen.award_box_state = 1;
    part("kitchen", "kitchen_001").part_is_buyed = true;
    part("kitchen", "kitchen_001").part_skin_index = 1;
    kitchen.area_part_count = 1;
    story().of_load_server_area_unlock_data(R"({"area_data":[
        {"area_id":"kitchen","is_unlock_room":false,"is_finished":true,"award_box_state":0,"part_data":[
            {"part_id":"kitchen_001","part_is_buyed":false,"part_skin_index":0},
            {"part_id":"kitchen_002","part_is_buyed":true,"part_skin_index":1},
            {"part_id":"kitchen_003","part_is_buyed":true,"part_skin_index":7},
            {"part_id":"kitchen_004","part_skin_index":1}]},
        {"area_id":"living_room","part_data":[{"part_id":"livingroom_001","part_is_buyed":true}]}]})");
    EXPECT_TRUE(kitchen.is_unlock_room);
    EXPECT_TRUE(kitchen.is_finished);
    EXPECT_TRUE(part("kitchen", "kitchen_001").part_is_buyed);
    EXPECT_EQ(part("kitchen", "kitchen_001").part_skin_index, 1);
    EXPECT_EQ(part("kitchen", "kitchen_002").part_skin_index, 1);
    EXPECT_TRUE(part("kitchen", "kitchen_003").part_is_buyed);
    // The cloud's skin index 7 is not taken over, though the part itself still counts as built.
    EXPECT_EQ(part("kitchen", "kitchen_003").part_skin_index, 0);
    // A skin index without a bought flag does not build the part.
    EXPECT_FALSE(part("kitchen", "kitchen_004").part_is_buyed);
    // kitchen_001 was built locally; kitchen_002 and kitchen_003 come from the cloud.
    EXPECT_EQ(kitchen.area_part_count, 3);
    // Three built of boxes needing 2 and then 2 more: the first box stays opened, no more.
    EXPECT_EQ(kitchen.award_box_state, 1);
    EXPECT_EQ(area("living_room").area_part_count, 1);
    // Saved (not uploaded) and the current area chosen again.
    EXPECT_NE(saved_progress().find("\"award_box_state\": 1"), std::string::npos);
    EXPECT_EQ(uploads(), 0u);
    EXPECT_EQ(story().area_id, "kitchen");
}

TEST_F(RestoreTest, BoxesFollowTheBuiltPartsAndNeverGoDown) {
    struct Case {
        const char* area;
        int built, state, p1, expected;
    };
    // On the map 34 built parts at 10 a box give 3, and a step of 0 must not be divided by. In the
    // kitchen 2 parts give one box and 2+2=4 give two. A higher stored state is kept, and -1 stays
    // when nothing is built.
    const std::vector<Case> cases = {
        {"map", 34, 1, 10, 3}, {"map", 5, 2, 10, 2}, {"map", 5, 0, 0, 0},
        {"kitchen", 2, 0, 2, 1}, {"kitchen", 4, 0, 2, 2}, {"kitchen", 4, 3, 2, 3}, {"kitchen", 0, -1, 2, -1},
    };
    for (const Case& c : cases) {
        // Blanks the progress saved by the previous round, which the new manager would otherwise
        // load.
        writableDir().write(StoryManager::kAreaProgressFile, "");
        story() = StoryManager();
        story().of_load_part_config1();
        AreaConfig& a = area(c.area);
        for (int i = 0; i < c.built && i < static_cast<int>(a.parts.size()); ++i) a.parts[static_cast<size_t>(i)].part_is_buyed = true;
        // Adds nameless bought parts when the catalogue has fewer than the case needs. They must
        // be real entries, because the merge counts bought flags, as the last check shows.
        for (int i = static_cast<int>(a.parts.size()); i < c.built; ++i) {
            PartConfig extra;
            extra.part_is_buyed = true;
            a.parts.push_back(extra);
        }
        a.award_box_state = c.state;
        a.part_number_1 = c.p1;
        a.part_number_2 = 2;
        a.part_number_3 = 2;
        // An object without area_data brings no progress but still runs the recount and the box
        // update.
        story().of_load_server_area_unlock_data("{}");
        EXPECT_EQ(a.award_box_state, c.expected) << c.area << " built " << c.built << " state " << c.state;
        EXPECT_EQ(a.area_part_count, c.built);
    }
}

TEST_F(RestoreTest, TriggersAreMarkedFromTheRestoredLevelProgress) {
    struct Case {
        int passed;
        std::vector<bool> done;
    };
    // The trigger with parameter x is undone at 0 levels and done at 5, so any progress satisfies
    // it. The dress-up trigger needs 6, and the trigger for level 8 is still open there.
    const std::vector<Case> cases = {
        {0, {false, false, false, false}},
        {5, {true, false, false, true}},
        {6, {true, false, true, true}},
        {9, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        // Marks are cleared by hand, since the merge is expected to add them, not remove them.
        for (StoryEventList& e : story().story_event_list) e.done = false;
        pass_levels(c.passed);
        // Text that is not JSON still leads to the triggers being marked from the passed levels.
        story().of_load_server_area_unlock_data("not json");
        EXPECT_EQ(done(), c.done) << c.passed;
    }
    EXPECT_EQ(PF::read_string(StoryManager::kEventListFile), "e1,1,\ne2,1,\ne3,1,\ne4,1,\n");
}

TEST_F(RestoreTest, ALivingRoomMilestoneMarksEveryLevelTrigger) {
    // Renamed so that the cloud row finds a matching part in the area.
    area("living_room").parts[0].part_id = "livingroom_100";
    story().of_load_server_area_unlock_data(
        R"({"area_data":[{"area_id":"living_room","part_data":[{"part_id":"livingroom_100","part_is_buyed":true}]}]})");
    // No levels are passed in this test, so the built part alone marks the level triggers, even
    // the one for 8. The dress-up trigger is not affected.
    EXPECT_EQ(done(), (std::vector<bool>{true, true, false, true}));
}

TEST_F(RestoreTest, AnAreaListThatIsNotAnArrayChangesNothing) {
    for (const std::string& text : {std::string(""), std::string(R"({"area_data":{"area_id":"kitchen"}})")}) {
        // Nine levels would mark all four triggers if the merge got that far, so unchanged marks
        // show that it stopped early, before saving.
        pass_levels(9);
        story().of_load_server_area_unlock_data(text);
        EXPECT_EQ(saved_progress(), "");
        EXPECT_EQ(done(), (std::vector<bool>{false, false, false, false}));
    }
}

}  // namespace
