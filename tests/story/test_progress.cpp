/*
 * Checks how building parts moves the story forward: which parts are offered as tasks, when a gate
 * opens the next sub-area, and when progress is saved and uploaded. A typical test unlocks an
 * area, marks parts as bought, and calls of_replace_part_id to rebuild the candidates in
 * task_part_list and the tasks in task_id_list. Those lists hold copies, while the bought flags
 * and counts live in the areas, so a change to an area shows in the lists after a rebuild. Later
 * tests cover the save format, the part queries and the award boxes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Catalogue.h"
#include "StoryTest.h"

namespace {

class ProgressTest : public StoryTest {
protected:
    // The catalogue must be in place before of_load_part_config1 reads it. The smog list is loaded
    // as well, because cleared_zones reads it.
    void SetUp() override {
        StoryTest::SetUp();
        story_fixture::write_catalogue(content());
        story().of_load_part_config1();
        story().of_load_map_smog_sprite();
    }
    // What the home scene does when a part is built.
    static void buy(const std::string& area_id, const std::string& id) {
        part(area_id, id).part_is_buyed = true;
        part(area_id, id).part_skin_index = 1;
        ++area(area_id).area_part_count;
    }
    // Lists the parts of the open sub-area in order, including those whose prerequisites are not
    // met yet. The parts that can be done now are in task_id_list.
    static std::vector<std::string> candidates() {
        std::vector<std::string> ids;
        for (const PartConfig& p : story().task_part_list) ids.push_back(p.part_id);
        return ids;
    }
    static std::vector<std::string> cleared_zones() {
        std::vector<std::string> zones;
        for (const MapPartData& m : story().smog_list) {
            if (m.is_cleared) zones.push_back(m.zone_id);
        }
        return zones;
    }
    using Ids = std::vector<std::string>;
};

TEST_F(ProgressTest, TheTaskListOpensSubAreaBySubArea) {
    story().of_unlock_area("map");
    EXPECT_EQ(candidates(), (Ids{"mainhouse_001", "mainhouse_002", "mainhouse_004", "mainhouse_005"}));
    // Four candidates but one task: the others wait for their prerequisites.
    EXPECT_EQ(story().task_id_list, Ids{"mainhouse_001"});

    buy("map", "mainhouse_001");
    // An empty result means that no gate was newly opened; the task list has been rebuilt all the
    // same.
    EXPECT_EQ(story().of_replace_part_id(), "");
    EXPECT_EQ(story().task_id_list, Ids{"mainhouse_002"});
    buy("map", "mainhouse_002");
    story().of_replace_part_id();
    EXPECT_EQ(story().task_id_list, Ids{"mainhouse_004"});

    // The gate opens the playground.
    buy("map", "mainhouse_004");
    EXPECT_EQ(story().of_replace_part_id(), "map_playground");
    EXPECT_EQ(candidates(), (Ids{"playground_001", "playground_002"}));
    EXPECT_EQ(story().task_id_list, Ids{"playground_001"});
    // Opening a gate on the map also clears the smog over the zone with the same id.
    EXPECT_EQ(cleared_zones(), Ids{"map_playground"});
    // The opened gate was written at once.
    EXPECT_NE(saved_progress().find("\"part_is_area_nulock\": true"), std::string::npos);
    // The new manager has just the file to go by, so the gate flag found here must have been saved
    // by of_replace_part_id, as buy writes nothing.
    story() = StoryManager();
    story().of_load_part_config1();
    EXPECT_TRUE(part("map", "mainhouse_004").part_is_area_nulock);
}

TEST_F(ProgressTest, TheMainHouseGateBuildsItsOwnPartOnlyInTheSubAreaItOpens) {
    struct Case {
        const char* sub_area;  // of mainhouse_005
        bool built;
    };
    for (const Case& c : {Case{"map_mainhouse", false}, Case{"map_playground", true}}) {
        SCOPED_TRACE(c.sub_area);
        // The previous round saved an opened gate. Without removing the file, the next load would
        // bring that progress back.
        writableDir().remove(StoryManager::kAreaProgressFile);
        story() = StoryManager();
        story().of_load_part_config1();
        // Moved before of_unlock_area, which builds the task list from the sub-area ids.
        part("map", "mainhouse_005").part_area_id = c.sub_area;
        story().of_unlock_area("map");
        for (const char* id : {"mainhouse_001", "mainhouse_002", "mainhouse_004"}) buy("map", id);
        story().of_replace_part_id();
        EXPECT_EQ(part("map", "mainhouse_005").part_is_buyed, c.built);
        EXPECT_EQ(part("map", "mainhouse_005").part_skin_index, c.built ? 1 : 0);
        // Three parts are bought by hand. When mainhouse_005 lies in the playground, opening the
        // gate builds it too and raises the count to 4.
        EXPECT_EQ(area("map").area_part_count, c.built ? 4 : 3);
        // The task list's copy was taken before the part was built.
        for (const PartConfig& p : story().task_part_list) {
            // The check is conditional because mainhouse_005 drops out of the candidates when its
            // sub-area is not the one just opened.
            if (p.part_id == "mainhouse_005") { EXPECT_FALSE(p.part_is_buyed); }
        }
        EXPECT_EQ(story().task_id_list, Ids{"playground_001"});
    }
}

TEST_F(ProgressTest, AnOpenedGateKeepsItsSubAreaWithoutWritingAgain) {
    story().of_unlock_area("map");
    for (const char* id : {"mainhouse_001", "mainhouse_002", "mainhouse_004"}) buy("map", id);
    EXPECT_EQ(story().of_replace_part_id(), "map_playground");
    // Overwriting the file makes a second save visible: any write would replace the marker.
    writableDir().write(StoryManager::kAreaProgressFile, "marker");
    EXPECT_EQ(story().of_replace_part_id(), "");
    EXPECT_EQ(saved_progress(), "marker");
    EXPECT_EQ(candidates(), (Ids{"playground_001", "playground_002"}));
    EXPECT_EQ(cleared_zones(), Ids{"map_playground"});
}

TEST_F(ProgressTest, AGateNotBoughtEndsTheWalkWhateverComesAfterIt) {
    story().of_unlock_area("map");
    // field_001 is bought on purpose, to show that progress beyond a closed gate does not open it.
    for (const char* id : {"mainhouse_001", "mainhouse_002", "mainhouse_004", "field_001"}) buy("map", id);
    story().of_replace_part_id();
    // playground_002 (the gate to the field) is not bought: the field stays shut.
    EXPECT_EQ(candidates(), (Ids{"playground_001", "playground_002"}));
    EXPECT_EQ(cleared_zones(), Ids{"map_playground"});
}

TEST_F(ProgressTest, RoomsOfferTheirFirstSubAreaThenTheOneTheirGateOpens) {
    story().of_unlock_area("kitchen");
    EXPECT_EQ(candidates(), (Ids{"kitchen_001", "kitchen_002", "kitchen_003"}));
    EXPECT_EQ(story().task_id_list, (Ids{"kitchen_001", "kitchen_003"}));
    // kitchen_003 is the gate. Once it is bought, kitchen_001 and kitchen_002 leave the candidates
    // although neither has been built.
    buy("kitchen", "kitchen_003");
    EXPECT_EQ(story().of_replace_part_id(), "kitchen_b");
    EXPECT_EQ(candidates(), Ids{"kitchen_004"});
    // A room's gate opens no map smog.
    EXPECT_TRUE(cleared_zones().empty());
}

TEST_F(ProgressTest, ACompleteMapClearsAllSmogAndOffersNothing) {
    story().of_unlock_area("map");
    for (PartConfig& p : area("map").parts) p.part_is_buyed = true;
    // The count is stored apart from the bought flags, so both are set to describe a finished map.
    area("map").area_part_count = area("map").area_part_all_number;
    story().of_replace_part_id();
    EXPECT_TRUE(candidates().empty());
    EXPECT_EQ(cleared_zones().size(), 8u);
}

TEST_F(ProgressTest, APartIsATaskOnlyWhenEveryPrerequisiteIsABoughtCandidate) {
    struct Case {
        const char* front;
        const char* activity;
        bool task;
    };
    // Part a and part b are bought, c is not, and x is not in the list. So "a,b" passes and "a,c"
    // fails on c. "a," fails because the empty id after the comma matches no candidate. An
    // activity part without prerequisites is held back, but one whose prerequisite a is bought
    // becomes a task.
    const std::vector<Case> cases = {
        {"", "", true},       {"a,b", "", true},  {"a,c", "", false}, {"a,", "", false},
        {"x", "", false},     {"", "activity_Xmas", false},           {"a", "activity_Xmas", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.front) + "|" + c.activity);
        PartConfig a, b, cpart, x, t;
        a.part_id = "a";
        a.part_is_buyed = true;
        b.part_id = "b";
        b.part_is_buyed = true;
        b.part_is_baby_show = true;
        cpart.part_id = "c";
        t.part_id = "t";
        t.part_front_id = c.front;
        t.activity_id = c.activity;
        story().task_part_list = {a, b, cpart, t};
        story().task_id_list.clear();
        // Reset each round, so that the true value below must come from b, which raises the flag
        // although it is already bought and is no task itself.
        story().baby_show = false;
        story().of_part_front_id();
        // Part c has no prerequisite and is not bought, so it is a task in every case and comes
        // first.
        const Ids expected = c.task ? Ids{"c", "t"} : Ids{"c"};
        EXPECT_EQ(story().task_id_list, expected);
        EXPECT_TRUE(story().baby_show);
    }
}

TEST_F(ProgressTest, TheSaveFileIsPrettyJsonInCatalogueOrderAndReadsBackEqual) {
    area("map").is_unlock_room = true;
    area("map").award_box_state = 2;
    part("map", "mainhouse_001").part_is_buyed = true;
    part("map", "mainhouse_001").part_skin_index = -1;
    const std::string text = story().of_save_area_unlock_data();
    EXPECT_EQ(saved_progress(), text);
    // rfind with position 0 can match at the start alone, so this tests the beginning of the text.
    // Key order and indentation are part of the check.
    EXPECT_EQ(text.rfind("{\n    \"area_data\": [\n        {\n            \"area_id\": \"map\",\n"
                         "            \"is_unlock_room\": true,\n            \"is_unlock_action\": false,\n"
                         "            \"is_first\": false,",
                         0),
              0u);
    EXPECT_NE(text.find("\"part_id\": \"mainhouse_001\",\n                    \"part_skin_index\": -1,\n"
                        "                    \"part_is_buyed\": true,\n"
                        "                    \"part_is_area_nulock\": false\n"),
              std::string::npos);
    EXPECT_NE(text.back(), '\n');

    story() = StoryManager();
    story().of_load_part_config1();
    EXPECT_EQ(story().of_save_area_unlock_data(), text);
    // The test set the bought flag but never raised the count, so this 1 is worked out from the
    // built parts.
    EXPECT_EQ(area("map").area_part_count, 1);
}

TEST_F(ProgressTest, AnEmptyCatalogueSavesAnEmptyAreaList) {
    for (const char* table : {"map_config/map_area_config.txt", "story_config/area_config.txt"}) {
        content().write(table, "[]");
    }
    story() = StoryManager();
    story().of_load_part_config1();
    story().of_unlock_area("");
    // Saving with no areas must still give valid JSON with an empty array.
    EXPECT_EQ(saved_progress(), "{\n    \"area_data\": []\n}");
    EXPECT_EQ(uploads(), 1u);
    EXPECT_EQ(story().area_id, "map");
}

TEST_F(ProgressTest, UnlockingSavesUploadsAndRebuildsOnlyForAKnownArea) {
    // An unknown id must leave no trace: nothing is written and nothing is uploaded.
    story().of_unlock_area("attic");
    EXPECT_EQ(saved_progress(), "");
    EXPECT_EQ(uploads(), 0u);
    story().of_unlock_area("kitchen");
    EXPECT_TRUE(story().of_if_area_unlock("kitchen"));
    EXPECT_FALSE(story().of_if_area_unlock("attic"));
    EXPECT_EQ(uploads(), 1u);
    EXPECT_EQ(story().task_id_list, (Ids{"kitchen_001", "kitchen_003"}));
    EXPECT_NE(saved_progress().find("\"is_unlock_room\": true"), std::string::npos);
    EXPECT_EQ(story().of_unlock_max_area_id(), "kitchen");
}

TEST_F(ProgressTest, CountsAndFlagsOfTheCurrentArea) {
    story().area_id = "attic";
    story().of_area_part_progress();
    // For an unknown current area the progress call still writes the file, but there is no count
    // to raise and nothing is uploaded.
    EXPECT_NE(saved_progress(), "");
    EXPECT_EQ(story().of_area_part_count(), 0);
    EXPECT_EQ(uploads(), 0u);

    story().area_id = "kitchen";
    story().of_area_part_progress();
    story().of_area_part_progress();
    EXPECT_EQ(story().of_area_part_count(), 2);
    EXPECT_EQ(story().of_area_part_all_number(), 4);
    EXPECT_EQ(story().of_get_task_all(), 4);
    story().of_set_room_complete();
    EXPECT_TRUE(area("kitchen").is_finished);
    story().of_area_award_state("kitchen", 2);
    EXPECT_EQ(story().get_area_data("kitchen").award_box_state, 2);
    EXPECT_EQ(story().get_area_index("kitchen"), 1);
    EXPECT_EQ(story().get_area_index("map"), 0);
    // Index 0 is also the answer for an unknown area, so it cannot be told apart from map. Use
    // get_area_data, whose area_id is empty in that case, to find out.
    EXPECT_EQ(story().get_area_index("attic"), 0);
    EXPECT_EQ(story().get_area_data("attic").area_id, "");
    story().of_unlock_room_action("kitchen");
    EXPECT_TRUE(area("kitchen").is_unlock_action);
    // One upload in total for all the calls above, so most of these setters do not upload by
    // themselves.
    EXPECT_EQ(uploads(), 1u);
}

TEST_F(ProgressTest, CleaningAPartNeedsAnAreaOnScreen) {
    story().area_part_list.clear();
    // With area_part_list empty the call leaves the part unbought, even though the kitchen does
    // contain it.
    story().of_save_part_clean("kitchen_001", false);
    EXPECT_FALSE(part("kitchen", "kitchen_001").part_is_buyed);

    story().area_part_list = area("kitchen").parts;
    story().of_save_part_clean("kitchen_002", true);
    EXPECT_TRUE(part("kitchen", "kitchen_002").part_is_buyed);
    EXPECT_EQ(part("kitchen", "kitchen_002").part_skin_index, -1);
    // Both copies must change: the part in the area, which is saved, and the one in
    // area_part_list, which is on screen. Entry 1 is kitchen_002.
    EXPECT_TRUE(story().area_part_list[1].part_is_buyed);
    EXPECT_EQ(uploads(), 2u);
}

TEST_F(ProgressTest, AnAffordableTaskNeedsItsPriceInCash) {
    story().of_unlock_area("kitchen");
    EXPECT_FALSE(story().of_have_task_can_done());
    // The price is 50, and holding exactly that much is enough: 49 fails and 50 passes.
    g->magic->money3 = 49;
    EXPECT_FALSE(story().of_have_task_can_done());
    g->magic->money3 = 50;
    EXPECT_TRUE(story().of_have_task_can_done());
    EXPECT_TRUE(story().of_have_enter_room());
}

TEST_F(ProgressTest, PartQueriesOfTheAreaOnScreen) {
    story().of_unlock_area("kitchen");
    PartConfig cleaned = part("kitchen", "kitchen_002");
    cleaned.part_node_type = "clean";
    cleaned.part_is_buyed = true;
    // The cleaned part shares its node name with kitchen_001 and stands first in the list, so the
    // lookup has to pass over it to return kitchen_001.
    cleaned.part_node_name = "node_kitchen_001";
    story().area_part_list = {cleaned, part("kitchen", "kitchen_001"), part("kitchen", "kitchen_004")};
    EXPECT_EQ(story().get_part_config("node_kitchen_001").part_id, "kitchen_001");
    EXPECT_EQ(story().get_part_config("node_none").part_id, "");
    EXPECT_TRUE(story().of_unlock_part("kitchen_001"));
    EXPECT_TRUE(story().of_unlock_part("kitchen_002"));
    // kitchen_001 is a current task and kitchen_002 is bought on screen; kitchen_004 is neither,
    // as it lies behind the unopened gate.
    EXPECT_FALSE(story().of_unlock_part("kitchen_004"));
    EXPECT_TRUE(story().of_is_part_unlock_id("kitchen_001") == part("kitchen", "kitchen_001").part_is_buyed);
}

TEST_F(ProgressTest, ThePrerequisiteWalkStopsAtACycle) {
    PartConfig a, b, c;
    a.part_id = "a";
    a.part_is_buyed = true;
    a.part_unlock_id = "b";
    b.part_id = "b";
    b.part_is_buyed = true;
    // From a the walk goes to b, which names a again and also c. Both a and b are bought, so
    // without a stop at visited parts it would loop. It ends at c, the one unbought part.
    b.part_unlock_id = "a,c";
    c.part_id = "c";
    story().task_part_list = {a, b, c};
    story().task_id_list.clear();
    story().of_part_unlock_id("a");
    EXPECT_EQ(story().task_id_list, Ids{"c"});
}

TEST_F(ProgressTest, TheNextAwardBoxOpensWhenItsPartsAreBuilt) {
    struct Case {
        const char* area;
        int built, state, number, p1, p2, p3, total;
        bool open;
    };
    // Kitchen needs add up: 2 parts for the first box, 2+2=4 for the second and 6 for the third.
    // With state 3 of 3 the answer is true even with nothing built. On the map each box takes
    // another p1 parts, so 2 and then 4, but the last needs the total: 5, not 3*2=6.
    const std::vector<Case> cases = {
        {"kitchen", 1, 0, 3, 2, 2, 2, 6, false}, {"kitchen", 2, 0, 3, 2, 2, 2, 6, true},
        {"kitchen", 3, 1, 3, 2, 2, 2, 6, false}, {"kitchen", 4, 1, 3, 2, 2, 2, 6, true},
        {"kitchen", 6, 2, 3, 2, 2, 2, 6, true},  {"kitchen", 0, 3, 3, 2, 2, 2, 6, true},
        {"map", 3, 0, 3, 2, 0, 0, 5, true},      {"map", 3, 1, 3, 2, 0, 0, 5, false},
        {"map", 4, 2, 3, 2, 0, 0, 5, false},     {"map", 5, 2, 3, 2, 0, 0, 5, true},
    };
    for (const Case& c : cases) {
        AreaConfig& a = area(c.area);
        a.area_part_count = c.built;
        a.award_box_state = c.state;
        a.award_box_number = c.number;
        a.part_number_1 = c.p1;
        a.part_number_2 = c.p2;
        a.part_number_3 = c.p3;
        a.area_part_all_number = c.total;
        story().area_id = c.area;
        EXPECT_EQ(story().of_get_award_open(), c.open) << c.area << " built " << c.built << " state " << c.state;
    }
}

TEST_F(ProgressTest, TheRoomMusicAndTheBabyDressUpFollowProgress) {
    story().area_id = "map";
    EXPECT_EQ(story().of_get_room_music(), "music/home_bgm_map.mp3");
    story().area_id = "kitchen";
    EXPECT_EQ(story().of_get_room_music(), "music/home_bgm_room.mp3");
    pass_levels(5);
    EXPECT_FALSE(story().is_open_baby_dress());
    // The dress-up opens with the sixth passed level; five are not enough.
    pass_levels(6);
    EXPECT_TRUE(story().is_open_baby_dress());
}

}  // namespace
