/*
 * Loads the small catalogue through the story manager and checks how tables and saved progress
 * become areas, parts and skins, including malformed values, failed tables and damaged saves.
 * Tables go into the content folder and progress into the writable folder before the load.
 * of_load_part_config1() then reads the map and the rooms and applies the progress, while tests
 * about single columns or grouping call of_area_data_load(). Tests that load several times assign
 * a new StoryManager first, so nothing carries over between rounds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Catalogue.h"
#include "StoryTest.h"

namespace {

class CatalogueTest : public StoryTest {
protected:
    // The base runs first because it creates the folder that content() returns.
    void SetUp() override {
        StoryTest::SetUp();
        story_fixture::write_catalogue(content());
    }
    // Writes the text as it is, which lets tests store progress that is not valid.
    void save(const std::string& text) { writableDir().write(StoryManager::kAreaProgressFile, text); }
};

TEST_F(CatalogueTest, MapAreasComeFirstThenRoomsWithTheirPartsAndSkins) {
    story().of_load_part_config1();
    // Asserted before the areas are indexed: one from the map table and two from the house table.
    ASSERT_EQ(story().area_list.size(), 3u);
    EXPECT_EQ(story().area_list[0].area_id, "map");
    EXPECT_EQ(story().area_list[1].area_id, "kitchen");
    EXPECT_EQ(story().area_list[2].area_id, "living_room");
    EXPECT_EQ(area("map").area_part_all_number, 7);
    EXPECT_EQ(area("kitchen").area_part_all_number, 4);
    const PartConfig& p = part("kitchen", "kitchen_002");
    EXPECT_EQ(p.area_id, "kitchen");
    EXPECT_EQ(p.part_front_id, "kitchen_001");
    ASSERT_EQ(p.skins.size(), 2u);
    EXPECT_EQ(p.skins[1].skin_id, "kitchen_002_s1");
    // The skin table has no area column; the skin gets its area from the part it belongs to.
    EXPECT_EQ(p.skins[1].skin_area_id, "kitchen");
    EXPECT_EQ(part("map", "field_001").skins[0].skin_area_id, "map");
    // Nothing is unlocked yet: the outdoor map is the current area.
    EXPECT_EQ(story().area_id, "map");
}

// The save also names a part, kitchen_999, and an area, attic, that the catalogue lacks. Both are
// passed over: the kitchen counts 2 bought parts, not 3, and there are still three areas.
TEST_F(CatalogueTest, SavedProgressIsAppliedToAreasAndParts) {
    save(R"({"area_data":[
        {"area_id":"kitchen","is_unlock_room":true,"is_first":true,"award_box_state":1,"part_data":[
            {"part_id":"kitchen_001","part_skin_index":1,"part_is_buyed":true,"part_is_area_nulock":false},
            {"part_id":"kitchen_002","part_skin_index":0,"part_is_buyed":true},
            {"part_id":"kitchen_999","part_is_buyed":true}]},
        {"area_id":"living_room","part_data":[{"part_id":"livingroom_001","part_skin_index":1,"part_is_buyed":true}]},
        {"area_id":"attic","is_unlock_room":true}]})");
    story().of_load_part_config1();
    const AreaConfig& kitchen = area("kitchen");
    EXPECT_TRUE(kitchen.is_unlock_room);
    EXPECT_TRUE(kitchen.is_first);
    // Not in the saved record, so it stays at its default.
    EXPECT_FALSE(kitchen.is_finished);
    EXPECT_EQ(kitchen.award_box_state, 1);
    EXPECT_EQ(kitchen.area_part_count, 2);
    EXPECT_TRUE(part("kitchen", "kitchen_001").part_is_buyed);
    EXPECT_EQ(part("kitchen", "kitchen_001").part_skin_index, 1);
    EXPECT_FALSE(part("kitchen", "kitchen_003").part_is_buyed);
    // livingroom_001 is a link parent, so the link id of its chosen skin is filled in: index 1
    // gives livingroom_001_l1.
    EXPECT_EQ(part("living_room", "livingroom_001").part_link_skin_id, "livingroom_001_l1");
    EXPECT_EQ(area("living_room").area_part_count, 1);
    EXPECT_EQ(story().area_list.size(), 3u);
    // The kitchen is the catalogue room saved as unlocked, so it becomes the current area in place
    // of the map.
    EXPECT_EQ(story().area_id, "kitchen");
}

// Each case adds columns to one kitchen row and checks the resulting part. Wrongly typed or
// out-of-range values fall back to a plain zero, false or empty value, and the row itself is kept.
TEST_F(CatalogueTest, ColumnValuesFollowTheirKinds) {
    struct Case {
        const char* columns;
        std::function<void(const PartConfig&)> check;
    };
    const std::vector<Case> cases = {
        {"", [](const PartConfig& p) {
             // The defaults when the columns are absent; note that part_is_shine starts as true.
             EXPECT_TRUE(p.part_is_shine);
             EXPECT_FALSE(p.part_is_load_old);
             EXPECT_EQ(p.part_skewing_point, plat::Vec2(0, 0));
         }},
        {R"("part_is_load_old":"true","part_is_shine":1)", [](const PartConfig& p) {
             // A boolean column takes a JSON boolean alone: the text "true" and the number 1 both
             // read as false, even where the default is true.
             EXPECT_FALSE(p.part_is_load_old);
             EXPECT_FALSE(p.part_is_shine);
         }},
        {R"("part_is_load_old":true)", [](const PartConfig& p) { EXPECT_TRUE(p.part_is_load_old); }},
        {R"("part_skewing_point":"12.5_-30")", [](const PartConfig& p) {
             // The text is split at the underscore into x and y.
             EXPECT_EQ(p.part_skewing_point, plat::Vec2(12.5f, -30));
         }},
        {R"("part_skewing_point":"12.5")", [](const PartConfig& p) { EXPECT_EQ(p.part_skewing_point, plat::Vec2()); }},
        {R"("part_skewing_point":"1_2_3")", [](const PartConfig& p) { EXPECT_EQ(p.part_skewing_point, plat::Vec2(1, 2)); }},
        {R"("dialog_latency_time":2,"part_price":7)", [](const PartConfig& p) {
             // A whole number is accepted for a float column.
             EXPECT_FLOAT_EQ(p.dialog_latency_time, 2.0f);
             EXPECT_EQ(p.part_price, 7);
         }},
        {R"("part_price":5,"part_price":9)", [](const PartConfig& p) { EXPECT_EQ(p.part_price, 5); }},
        {R"("part_price":1.5,"part_node_name":3,"part_build_index":4294967296)", [](const PartConfig& p) {
             // A fraction is not rounded, a number is not turned into text, and 4294967296 does
             // not fit a 32-bit int.
             EXPECT_EQ(p.part_price, 0);
             EXPECT_EQ(p.part_node_name, "");
             EXPECT_EQ(p.part_build_index, 0);
         }},
        // A price below 0 would pay the player; pieces are made one by one.
        {R"("part_price":-50,"part_node_number":2147483647)", [](const PartConfig& p) {
             EXPECT_EQ(p.part_price, 0);
             EXPECT_EQ(p.part_node_number, 0);
         }},
        {R"("part_price":1000000001,"part_node_number":-3)", [](const PartConfig& p) {
             // One above the highest price accepted; the next case sits exactly on that limit and
             // is kept.
             EXPECT_EQ(p.part_price, 0);
             EXPECT_EQ(p.part_node_number, 0);
         }},
        {R"("part_price":1000000000,"part_node_number":99)", [](const PartConfig& p) {
             EXPECT_EQ(p.part_price, 1000000000);
             EXPECT_EQ(p.part_node_number, 99);
         }},
    };
    for (const Case& c : cases) {
        story() = StoryManager();
        // The row is left without its closing brace, which is added when the file is written,
        // after the optional columns.
        std::string row = R"({"area_id":"kitchen","part_id":"kitchen_001")";
        if (*c.columns) row += std::string(",") + c.columns;
        // Replaces the part table alone. The skin table from SetUp stays, which is why the part
        // still has two skins.
        content().write("story_config/part_config.txt", "[" + row + "}]");
        story().of_area_data_load();
        SCOPED_TRACE(c.columns);
        ASSERT_EQ(part("kitchen", "kitchen_001").skins.size(), 2u);
        c.check(part("kitchen", "kitchen_001"));
        // The skin table has no currency column, so this is the default.
        EXPECT_EQ(part("kitchen", "kitchen_001").skins[0].skin_currency, "cash");
    }
}

// m1 and m3 are bought by the table, and the save then takes m3 back. m2 carries the number 1,
// which is not a boolean. k1 has a proper true, but in the house table, where the flag is ignored.
TEST_F(CatalogueTest, OnlyTheMapTableMarksPartsBoughtAndTheSaveOverridesIt) {
    content().write("map_config/map_part_config.txt",
                    R"([{"area_id":"map","part_id":"m1","part_is_buyed":true},
                        {"area_id":"map","part_id":"m2","part_is_buyed":1},
                        {"area_id":"map","part_id":"m3","part_is_buyed":true}])");
    content().write("story_config/part_config.txt", R"([{"area_id":"kitchen","part_id":"k1","part_is_buyed":true}])");
    save(R"({"area_data":[{"area_id":"map","part_data":[{"part_id":"m3","part_is_buyed":false},{"part_id":"m1"}]}]})");
    story().of_load_part_config1();
    EXPECT_TRUE(part("map", "m1").part_is_buyed);
    EXPECT_FALSE(part("map", "m2").part_is_buyed);
    EXPECT_FALSE(part("map", "m3").part_is_buyed);
    EXPECT_FALSE(part("kitchen", "k1").part_is_buyed);
    // A saved record without the flag still counts the part the table bought.
    EXPECT_EQ(area("map").area_part_count, 1);
}

// A different case, a trailing space or a missing area_id each keep a part out of the kitchen,
// leaving "d" alone.
TEST_F(CatalogueTest, AGroupingIdMatchesOnlyWhole) {
    content().write("story_config/part_config.txt",
                    R"([{"area_id":"Kitchen","part_id":"a"},{"area_id":"kitchen ","part_id":"b"},
                        {"part_id":"c"},{"area_id":"kitchen","part_id":"d"}])");
    story().of_area_data_load();
    ASSERT_EQ(area("kitchen").parts.size(), 1u);
    EXPECT_EQ(area("kitchen").parts[0].part_id, "d");
    // The replaced table has no rows for this room; the area exists with zero parts.
    EXPECT_EQ(area("living_room").area_part_all_number, 0);
}

// The part has skins 0 and 1, so 2 is just past the end. The other values are below the range, a
// fraction, a text and a number too large. Each leaves index 0 and the link of skin 0, and the
// bought flag of the same record still applies.
TEST_F(CatalogueTest, ASavedSkinIndexOutsideThePartsSkinsCountsAsAbsent) {
    for (const char* index : {"2", "-2", "1.5", "\"1\"", "99999999999"}) {
        story() = StoryManager();
        save(std::string(R"({"area_data":[{"area_id":"living_room","part_data":[
                 {"part_id":"livingroom_001","part_is_buyed":true,"part_skin_index":)") +
             index + "}]}]}");
        story().of_load_part_config1();
        SCOPED_TRACE(index);
        EXPECT_EQ(part("living_room", "livingroom_001").part_skin_index, 0);
        EXPECT_TRUE(part("living_room", "livingroom_001").part_is_buyed);
        EXPECT_EQ(part("living_room", "livingroom_001").part_link_skin_id, "livingroom_001_l0");
    }
    story() = StoryManager();
    save(R"({"area_data":[{"area_id":"living_room","part_data":[{"part_id":"livingroom_001","part_skin_index":-1}]}]})");
    story().of_load_part_config1();
    // Unlike -2, an index of -1 is accepted and kept as saved.
    EXPECT_EQ(part("living_room", "livingroom_001").part_skin_index, -1);
}

TEST_F(CatalogueTest, AFailedTableAddsNoAreaOfItsSetAndNeverSavesOverTheProgress) {
    const std::string players_file =
        R"({"area_data":[{"area_id":"kitchen","is_unlock_room":true,"part_data":[{"part_id":"kitchen_001","part_is_buyed":true}]}]})";
    struct Case {
        const char* broken;
        std::string text;
        // The areas that remain: a broken house table leaves the map alone, 1, and a broken map
        // table leaves the two rooms, 2.
        size_t areas;
    };
    const std::string not_a_list = "{\"not\":\"an array\"}";
    for (const Case& c : {Case{"story_config/part_config.txt", not_a_list, 1},
                          Case{"story_config/skin_config.txt", not_a_list, 1},
                          Case{"map_config/map_part_config.txt", not_a_list, 2},
                          // A byte-order mark before the table is not the table's format.
                          Case{"map_config/map_part_config.txt", "\xEF\xBB\xBF" + story_fixture::map_part_table(), 2}}) {
        SCOPED_TRACE(c.broken);
        story() = StoryManager();
        // Restores the full set first, so that each round has exactly one broken table.
        story_fixture::write_catalogue(content());
        content().write(c.broken, c.text);
        save(players_file);
        story().area_id = "before";
        story().of_load_part_config1();
        EXPECT_EQ(story().area_list.size(), c.areas);
        // Three calls that could write progress follow the failed load. None may change the file,
        // or the records of the areas that did not load would be lost.
        story().of_unlock_area("map");
        story().of_area_data_save(true);
        story().of_area_part_progress();
        EXPECT_EQ(saved_progress(), players_file);
    }
    // The house tables failed: no progress applied, no current area chosen.
    story() = StoryManager();
    story_fixture::write_catalogue(content());
    content().write("story_config/area_config.txt", "");
    story().area_id = "before";
    story().of_load_part_config1();
    // The marker set before the load is still there, so no area was chosen.
    EXPECT_EQ(story().area_id, "before");
    EXPECT_FALSE(area("map").is_unlock_room);
}

TEST_F(CatalogueTest, ADamagedProgressFileIsKeptAsideAndPlayStartsFromTheCatalogue) {
    const std::string damaged = R"({"area_data":[{"area_id":"kitchen","is_unlock_room":tr)";
    // One text is cut off in the middle of a value. The others are valid JSON of the wrong shape:
    // a list at the top, no area_data, and an area_data that is not a list.
    for (const std::string& text : {damaged, std::string("[]"), std::string("{}"), std::string(R"({"area_data":{}})")}) {
        SCOPED_TRACE(text);
        story() = StoryManager();
        save(text);
        // Emptied so that the text found there later must come from this round.
        writableDir().write("area_part_data.json.corrupt", "");
        story().of_load_part_config1();
        EXPECT_FALSE(area("kitchen").is_unlock_room);
        // Loading alone leaves the damaged file in place.
        EXPECT_EQ(saved_progress(), text);
        // The first save after the load moves the damaged text to the .corrupt file and then
        // writes new progress.
        story().of_unlock_area("kitchen");
        EXPECT_EQ(writableDir().read("area_part_data.json.corrupt"), text);
        EXPECT_NE(saved_progress(), text);
        // The new file reads back whole.
        story() = StoryManager();
        story().of_load_part_config1();
        EXPECT_TRUE(area("kitchen").is_unlock_room);
    }
}

}  // namespace
