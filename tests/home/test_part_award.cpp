#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HomeTest.h"
#include "common/PUI.h"
#include "engine/ui/Text.h"
#include "manager/ReduzMagic.h"

namespace {

using testsupport::findNode;
using testsupport::pressBack;
using testsupport::stepFrames;
using testsupport::stepSeconds;
using testsupport::tapNode;

class PartAwardTest : public HomeTest {
protected:
    // The living room visited, these of its parts built; the home opens there.
    void living_room(const std::vector<std::string>& parts) {
        load_story();
        visited({"map", "living_room"});
        built("living_room", parts);
        story().of_save_area_unlock_data();
        story().area_id = "living_room";
        open_home();
        stepSeconds(1.5);
    }
    // Opens the dialog with the home bar's part progress button.
    static plat::Node* open_dialog() {
        plat::Node* button = findNode("button_part_progress");
        if (!button) return nullptr;
        tapNode(button);
        stepFrames(1);
        return findNode("part_award");
    }
    static std::string asked() {
        auto* t = dynamic_cast<plat::ui::Text*>(PUI::of_find_by_name(findNode("part_award"), "trans_language_tasks2"));
        return t ? t->getString() : "?";
    }
    // The count labels of the goods shown, in order.
    static std::vector<std::string> goods() {
        std::vector<std::string> counts;
        plat::Node* shelf = PUI::of_find_by_name(findNode("part_award"), "sp_award_bg");
        for (plat::Node* item : shelf ? shelf->getChildren() : std::vector<plat::Node*>{}) {
            auto* label = dynamic_cast<plat::ui::TextBMFont*>(PUI::of_find_by_name(item, "label_count"));
            counts.push_back(label ? label->getString() : "?");
        }
        return counts;
    }
    static void close_dialog() {
        tapNode(PUI::of_find_by_name(findNode("part_award"), "button_close"));
        stepSeconds(1.5);
    }
};

// What the next box holds and how many parts it still asks for; the box
// itself opens on the home bar once, and the dialog then shows the next box.
TEST_F(PartAwardTest, ShowsWhatTheNextBoxStillNeedsAndTheBoxGrantsOnce) {
    living_room({"livingroom_001"});
    ASSERT_NE(open_dialog(), nullptr);
    EXPECT_EQ(asked(), "Build 1 more parts to open this box.");
    EXPECT_EQ(goods(), (std::vector<std::string>{"x100", "x1"}));
    close_dialog();
    EXPECT_EQ(findNode("part_award"), nullptr);

    // Two parts built: the box opens, once, under a double tap.
    built("living_room", {"livingroom_002"});
    story().of_save_area_unlock_data();
    restart("living_room");
    stepSeconds(1.5);
    const int64_t coins = g->magic->money1;
    const int64_t hammers = g->magic->of_get_magic("hammer").count;
    plat::Node* box = findNode("button_part_box");
    ASSERT_NE(box, nullptr);
    tapNode(box);
    tapNode(box);
    stepSeconds(3);
    EXPECT_EQ(g->magic->money1, coins + 100);
    EXPECT_EQ(g->magic->of_get_magic("hammer").count, hammers + 1);
    EXPECT_EQ(story().get_area_data("living_room").award_box_state, 1);

    // The second box: its own goods, a timed one without the "x".
    restart("living_room");
    stepSeconds(1.5);
    EXPECT_EQ(g->magic->money1, coins + 100);
    tapNode(findNode("button_part_box"));
    stepSeconds(3);
    EXPECT_EQ(g->magic->money1, coins + 100);
    ASSERT_NE(open_dialog(), nullptr);
    EXPECT_EQ(asked(), "Build 3 more parts to open this box.");
    const std::vector<std::string> second = goods();
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0], "x200");
    EXPECT_NE(second[1].substr(0, 1), "x");
    pressBack();
    stepSeconds(1.5);
    EXPECT_EQ(findNode("part_award"), nullptr);
}

}  // namespace
