/*
 * Exercises the story manager's activities: choosing the current one, sorting its parts, counting
 * bought parts, and merging saved, cloud and on-screen state. Most tests fill activity_list in
 * memory with the helpers part() and activity(), call the manager and then read the list, the
 * counts or the saved file. One test goes through the real loader with tables and progress on
 * disk, which have to be written before the load. The bought count is kept apart from the list, so
 * tests that fill the list by hand call of_create_activity_part() before they read it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoryTest.h"

namespace {

using Ids = std::vector<std::string>;

// The part() here hides the lookup of the same name in StoryTest: it builds a new record and does
// not search the catalogue.
class ActivityTest : public StoryTest {
protected:
    // The part gets two skins, <id>_s0 and <id>_s1, so 0 and 1 are its valid skin indexes. unlock
    // names the part it waits for, "" for none.
    static PartConfig part(const std::string& id, int price, bool bought, const std::string& unlock = "") {
        PartConfig p;
        p.part_id = id;
        p.part_price = price;
        p.part_is_buyed = bought;
        p.part_unlock_id = unlock;
        p.activity_id = "activity_Xmas";
        SkinConfig s0, s1;
        s0.skin_id = id + "_s0";
        s1.skin_id = id + "_s1";
        p.skins = {s0, s1};
        return p;
    }
    // Puts the activity in the living_room area whatever its id. The parts are taken by value and
    // moved in.
    static ActivityConfig activity(const std::string& id, std::vector<PartConfig> parts) {
        ActivityConfig a;
        a.activity_id = id;
        a.area_id = "living_room";
        a.parts = std::move(parts);
        return a;
    }
    static Ids order(const ActivityConfig& a) {
        Ids ids;
        for (const PartConfig& p : a.parts) ids.push_back(p.part_id);
        return ids;
    }
    static std::string saved() { return PF::read_string(StoryManager::kActivityProgressFile); }
};

// With an empty list the manager has to answer with blank values and still write a well-formed
// file.
TEST_F(ActivityTest, WithoutActivitiesEverythingAnswersEmpty) {
    story().of_set_activity_part();
    EXPECT_EQ(story().current_activity_id, "");
    EXPECT_EQ(story().get_activity_index(), 0);
    EXPECT_EQ(story().get_activity_part_count(), 0);
    EXPECT_EQ(story().of_activity_config().activity_id, "");
    EXPECT_EQ(story().of_save_activity_unlock_data(), "{\n    \"activity_data\": []\n}");
    // No part has this id, yet the call saves: the file appears with an empty list.
    story().of_update_activity_part_data("any");
    EXPECT_EQ(saved(), "{\n    \"activity_data\": []\n}");
    // An empty id means waiting for nothing, which counts as unlocked.
    EXPECT_TRUE(story().of_get_unlock_part(""));
}

TEST_F(ActivityTest, TheFestivalActivityIsFoundByItsFixedId) {
    // Neither id is the festival's, so no current activity is set, while of_activity_config()
    // falls back to the last in the list, "summer".
    story().activity_list = {activity("spring", {}), activity("summer", {})};
    story().of_set_activity_part();
    EXPECT_EQ(story().current_activity_id, "");
    EXPECT_EQ(story().of_activity_config().activity_id, "summer");
    story().activity_list.push_back(activity("activity_Xmas", {part("a", 5, true)}));
    story().of_create_activity_part();
    story().of_update_activity_part_count();
    story().of_set_activity_part();
    // Two activities stand before the festival one, hence index 2.
    EXPECT_EQ(story().get_activity_index(), 2);
    EXPECT_EQ(story().get_activity_part_count(), 1);
    EXPECT_EQ(story().current_activity_parts.size(), 1u);
}

// With 500 in hand, "fits" at 500 can just be paid and "dear" at 501 can't. "locked" costs 10 but
// waits for an unbought part, so it comes after "dear". "bought_free" goes last although its price
// is 0.
TEST_F(ActivityTest, DisplayOrderRanksFreeThenAffordableThenTheRest) {
    g->magic->money2 = 500;
    // Listed as not bought, so parts that name it stay locked.
    story().activity_unlock_parts = {part("needed", 0, false)};
    story().activity_list = {
        activity("activity_Xmas", {part("bought_free", 0, true), part("dear", 501, false), part("locked", 10, false, "needed"),
                                   part("free", 0, false), part("fits", 500, false)}),
        // Ranks 1, 2, 1, 2 (a, b, c, d) end as b, d, c, a.
        activity("ties", {part("a", 10, false, "needed"), part("b", 600, false), part("c", 10, false, "needed"),
                          part("d", 600, false)}),
    };
    story().of_sort_activity_data();
    EXPECT_EQ(order(story().activity_list[0]), (Ids{"free", "fits", "dear", "locked", "bought_free"}));
    // The higher rank comes first. Among equals, b and d keep their order while a and c swap, so
    // the sort is not stable and this exact result is what the test holds fast.
    EXPECT_EQ(order(story().activity_list[1]), (Ids{"b", "d", "c", "a"}));
}

// The merge raises and never lowers: "a" stays bought with skin 1 although the cloud says
// otherwise. "c" is bought, but its index 9 lies outside its two skins and is dropped, leaving 0.
// The award box state of 3 is not taken over either. The bought count goes from 1 to 3.
TEST_F(ActivityTest, TheCloudCopyAddsBoughtPartsOnly) {
    story().activity_list = {activity("activity_Xmas", {part("a", 5, true), part("b", 5, false), part("c", 5, false)})};
    story().activity_list[0].parts[0].part_skin_index = 1;
    story().of_create_activity_part();
    story().of_load_server_activity_data(R"({"activity_data":[
        {"activity_id":"activity_Xmas","area_id":"living_room","award_box_state":3,"part_data":[
            {"part_id":"a","part_is_buyed":false,"part_skin_index":0},
            {"part_id":"b","part_is_buyed":true},
            {"part_id":"c","part_is_buyed":true,"part_skin_index":9}]},
        {"activity_id":"activity_Xmas","area_id":"kitchen","part_data":[{"part_id":"a","part_skin_index":0}]}]})");
    const ActivityConfig& a = story().activity_list[0];
    EXPECT_TRUE(a.parts[0].part_is_buyed);
    EXPECT_EQ(a.parts[0].part_skin_index, 1);
    EXPECT_TRUE(a.parts[1].part_is_buyed);
    EXPECT_TRUE(a.parts[2].part_is_buyed);
    EXPECT_EQ(a.parts[2].part_skin_index, 0);
    EXPECT_EQ(a.award_box_state, 0);
    EXPECT_EQ(story().get_activity_part_count(), 3);

    // A marker in place of real progress shows whether a call wrote the file.
    writableDir().write(StoryManager::kActivityProgressFile, "marker");
    story().of_load_server_activity_data("");
    story().of_load_server_activity_data(R"({"activity_data":{}})");
    EXPECT_EQ(saved(), "marker");
    // An object without activity_data is accepted and saved, unlike the empty text and the
    // activity_data of the wrong type above.
    story().of_load_server_activity_data("{}");
    EXPECT_NE(saved(), "marker");
}

// The room starts with a sofa that has one skin of its own, so the test can tell whether festival
// skins are added to it or replace it.
TEST_F(ActivityTest, TheLoaderMergesBoughtFestivalLooksIntoTheirRoom) {
    AreaConfig room;
    room.area_id = "living_room";
    PartConfig sofa;
    sofa.part_id = "sofa";
    SkinConfig own;
    own.skin_id = "sofa_own";
    sofa.skins = {own};
    room.parts = {sofa};
    story().area_list = {room};
    content().write("story_config/activity_config.txt",
                    R"([{"activity_id":"activity_Xmas","area_id":"living_room","award_box_number":2},
                        {"activity_id":"empty","area_id":"attic"}])");
    content().write("story_config/activity_part.txt",
                    R"([{"activity_id":"activity_Xmas","part_id":"sofa","part_price":30,"zh_task_name":"x"},
                        {"activity_id":"activity_Xmas","part_id":"tree","part_price":40}])");
    content().write("story_config/activity_skin.txt",
                    R"([{"part_id":"sofa","skin_id":"sofa_red","price":12},{"part_id":"sofa","skin_id":"sofa_green"},
                        {"part_id":"tree","skin_id":"tree_a"}])");
    writableDir().write(StoryManager::kActivityProgressFile,
                        R"({"activity_data":[{"activity_id":"activity_Xmas","area_id":"living_room","award_box_state":2,
                            "part_data":[{"part_id":"sofa","part_is_buyed":true,"part_skin_index":1}]}]})");
    story().of_load_activity_config();
    story().of_set_activity_part();
    ASSERT_EQ(story().activity_list.size(), 2u);
    // One count per activity: the sofa is bought and the tree is not, giving 1, and "empty" has no
    // parts, giving 0.
    EXPECT_EQ(story().activity_part_counts, (std::vector<int>{1, 0}));
    EXPECT_EQ(story().activity_list[0].award_box_state, 2);
    EXPECT_EQ(story().activity_list[0].parts[0].skins[0].skin_price, 12);
    // The value comes from the zh_task_name column.
    EXPECT_EQ(story().activity_list[0].parts[0].zh_part_name, "x");
    const AreaConfig& merged = story().area_list[0];
    ASSERT_EQ(merged.parts.size(), 2u);
    // The sofa's own skin stays first and the two festival skins follow, so sofa_green is at index
    // 2.
    ASSERT_EQ(merged.parts[0].skins.size(), 3u);
    EXPECT_EQ(merged.parts[0].skins[2].skin_id, "sofa_green");
    // The room had no tree, so it is appended as a new part after the sofa.
    EXPECT_EQ(merged.parts[1].part_id, "tree");
    EXPECT_EQ(story().current_activity_id, "activity_Xmas");
}

TEST_F(ActivityTest, RefreshingFromTheAreaOnScreenCopiesWholeParts) {
    story().activity_list = {activity("activity_Xmas", {part("a", 5, false), part("b", 5, true)})};
    story().of_create_activity_part();
    PartConfig shown = part("a", 5, true);
    // Cut to one skin so that a copy of the whole part can be told from a copy of the bought flag
    // alone.
    shown.skins.resize(1);
    // The area on screen is the source of the refresh; "b" is missing from it and has to keep its
    // state.
    story().area_part_list = {shown};
    story().of_update_activity_part_data("a");
    EXPECT_TRUE(story().activity_list[0].parts[0].part_is_buyed);
    EXPECT_EQ(story().activity_list[0].parts[0].skins.size(), 1u);
    EXPECT_TRUE(story().activity_list[0].parts[1].part_is_buyed);
    EXPECT_EQ(story().get_activity_part_count(), 2);
    // Matches across the line break, so it depends on the order of the keys and the indentation of
    // the saved file.
    EXPECT_NE(saved().find("\"part_id\": \"b\",\n                    \"part_is_buyed\": true"), std::string::npos);
}

}  // namespace
