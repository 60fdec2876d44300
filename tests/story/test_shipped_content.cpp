/*
 * Checks the shipped tables against one another, then plays through their opening economy with
 * simulated cash. The fixture switches the manager to the shipped content before loading both
 * table groups, so the order in SetUp matters. The first test follows the ids by which areas,
 * parts, paragraphs, events and tutorial steps name each other. The second buys the cheapest
 * offered part again and again, writing each purchase straight into the manager's records, from
 * which the next offer is then worked out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "StoryTest.h"

namespace {

// The content the game ships under Resources/.
class ShippedContentTest : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        use_shipped_content();
        story().of_load_part_config1();
        story().of_load_part_config2();
    }
    // A record with an empty area_id counts as not found, so callers can compare the result with
    // nullptr.
    static AreaConfig* find_area(const std::string& id) {
        AreaConfig& a = area(id);
        return a.area_id.empty() ? nullptr : &a;
    }
    // The first paragraph with this id decides. One that exists but has no sentences counts as
    // missing, because there would be nothing to play.
    static bool has_paragraph(const std::string& id) {
        for (const StoryData& s : story().story_list) {
            if (s.paragraph_id == id) return !s.sentences.empty();
        }
        return false;
    }
    // An action of the tables: known, and its paragraph or room or step exists.
    static void expect_action(const std::string& action, const std::string& parameter, const std::string& where) {
        if (action.empty()) return;
        SCOPED_TRACE(where + ": " + action + " " + parameter);
        // Code 0 stands for an unknown name. The spelling do_paragrpah below is the one that has a
        // code; do_paragraph gives 0 and fails here.
        EXPECT_NE(story().of_action_builded(action), 0);
        if (action == "do_paragrpah") { EXPECT_TRUE(has_paragraph(parameter)); }
        if (action == "do_open_room") { EXPECT_NE(find_area(parameter), nullptr); }
        // An unknown step comes back as a record with an empty id, so getting the same id back
        // shows that the step exists.
        if (action == "do_action_teach") { EXPECT_EQ(story().get_teach_area_config(parameter).teach_step_id, parameter); }
    }
};

TEST_F(ShippedContentTest, TheMapAndThreeRoomsLoadWithPartsSkinsAndStories) {
    ASSERT_GE(story().area_list.size(), 4u);
    EXPECT_EQ(story().area_list[0].area_id, "map");
    for (const char* room : {"living_room", "kitchen", "bedroom"}) EXPECT_NE(find_area(room), nullptr) << room;
    for (const AreaConfig& a : story().area_list) {
        SCOPED_TRACE(a.area_id);
        EXPECT_FALSE(a.parts.empty());
        EXPECT_FALSE(a.en_area_name.empty());
        expect_action(a.area_action_first, a.area_action_first_parameter, a.area_id);
        if (!a.next_unlock_area_id.empty()) { EXPECT_NE(find_area(a.next_unlock_area_id), nullptr); }
        // Both sets are filled before they are used for parts that may stand earlier in the table:
        // a front part or a gate can come after the part that depends on it.
        std::set<std::string> ids, sub_areas = {a.first_part_id};
        for (const PartConfig& p : a.parts) ids.insert(p.part_id);
        for (const PartConfig& p : a.parts) {
            SCOPED_TRACE(p.part_id);
            // A part of type clean needs one skin, other parts need two.
            EXPECT_GE(p.skins.size(), p.part_node_type == "clean" ? 1u : 2u);
            EXPECT_GE(p.part_price, 0);
            EXPECT_FALSE(p.en_part_name.empty());
            expect_action(p.action_builded, p.action_builded_parameter, p.part_id);
            if (!p.node_room_name.empty()) { EXPECT_NE(find_area(p.node_room_name), nullptr); }
            if (!p.part_unlock_area.empty()) sub_areas.insert(p.part_unlock_area);
            // This continue ends the pass for parts without a front part, so a check added below
            // it would not reach them.
            if (p.part_front_id.empty()) continue;
            for (const std::string& front : PF::spilt(p.part_front_id, ",")) EXPECT_EQ(ids.count(front), 1u) << front;
        }
        // Every part can be offered: its sub-area is the first one or opened by a gate.
        for (const PartConfig& p : a.parts) EXPECT_EQ(sub_areas.count(p.part_area_id), 1u) << p.part_id;
    }
    for (const StoryData& s : story().story_list) {
        SCOPED_TRACE(s.paragraph_id);
        EXPECT_FALSE(s.sentences.empty());
        for (const StoryContent& line : s.sentences) EXPECT_FALSE(line.en_story_content.empty());
        expect_action(s.action_finished, s.action_finished_parameter, s.paragraph_id);
    }
    for (const char* id : {"mainhouse_p001", "mainhouse_p002", "mainhouse_p003", "livingroom_p004", "baby_bedroom_p103"}) {
        EXPECT_TRUE(has_paragraph(id)) << id;
    }
    for (const StoryEventList& e : story().story_event_list) expect_action(e.action_type, e.action_parameter, e.event_id);
    for (const TeachAreaConfig& t : story().teach_list) {
        expect_action(t.action_finished, t.action_finished_parameter, t.teach_step_id);
    }
    EXPECT_FALSE(story().teach_list.empty());
    EXPECT_FALSE(story().route_list.empty());
    EXPECT_FALSE(story().of_get_speak_content("map_click", "Amelia").empty());
    EXPECT_FALSE(story().lawn_sprites.empty());
    for (const auto& smog : story().smog_sprites) EXPECT_FALSE(smog.empty());
    EXPECT_FALSE(story().of_load_censorship().empty());
    // The map's clue for the level start.
    EXPECT_EQ(story().of_get_next_clue().picture, "map/clue_picture/photo_playground_swing.png");
}

// Ten levels give at most 1000 cash, and what is left over carries on. If the cheapest offer costs
// 150, level 1 buys nothing, and level 2 buys it from 200 and keeps 50.
TEST_F(ShippedContentTest, TheFirstLevelsPayForTheMainHouseAndTheLivingRoom) {
    // The first visit opens the map; each first win of a level pays 100 cash.
    area("map").is_unlock_room = true;
    int64_t cash = 0;
    // Zero means not finished yet; it also keeps the level loop running.
    int finished_at = 0;
    auto first_rooms_done = [] {
        for (const AreaConfig& a : story().area_list) {
            for (const PartConfig& p : a.parts) {
                const bool first_room = a.area_id == "living_room" || p.part_area_id == "map_mainhouse";
                if (first_room && !p.part_is_buyed) return false;
            }
        }
        return true;
    };
    for (int level = 1; level <= 10 && !finished_at; ++level) {
        cash += 100;
        for (;;) {
            // The offer is rebuilt after each purchase, since the flags and counts it depends on
            // have just changed.
            story().of_replace_part_id();
            PartConfig* pick = nullptr;
            AreaConfig* pick_area = nullptr;
            // The offer holds ids only, so the record and its area are looked up across the whole
            // list.
            for (const std::string& id : story().task_id_list) {
                for (AreaConfig& a : story().area_list) {
                    for (PartConfig& p : a.parts) {
                        const bool first_room = a.area_id == "living_room" || p.part_area_id == "map_mainhouse";
                        if (p.part_id != id || !first_room || p.part_price > cash) continue;
                        // With equal prices the first one found stays, which keeps the order of
                        // purchases repeatable.
                        if (!pick || p.part_price < pick->part_price) {
                            pick = &p;
                            pick_area = &a;
                        }
                    }
                }
            }
            if (!pick) break;
            // This runs for each purchase of level 1, so nothing but mainhouse_001 may be bought
            // with the first 100 cash.
            if (level == 1) { EXPECT_EQ(pick->part_id, "mainhouse_001"); }
            cash -= pick->part_price;
            // A purchase is written by hand here: the flag, the chosen skin and the area's count
            // have to change together.
            pick->part_is_buyed = true;
            pick->part_skin_index = 1;
            ++pick_area->area_part_count;
            if (!pick->node_room_name.empty()) story().of_unlock_room(pick->node_room_name);
        }
        if (first_rooms_done()) finished_at = level;
    }
    EXPECT_GE(finished_at, 1);
    EXPECT_LE(finished_at, 10);
    EXPECT_TRUE(area("living_room").is_unlock_room);
}

}  // namespace
