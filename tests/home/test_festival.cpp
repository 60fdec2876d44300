#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "../event/KillPoints.h"
#include "HomeTest.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "dialog/DialogGiftShow.h"
#include "engine/ui/LoadingBar.h"
#include "manager/ReduzMagic.h"

namespace {

using testsupport::findNode;
using testsupport::stepFrames;
using testsupport::stepSeconds;
using testsupport::tapNode;

class FestivalTest : public HomeTest {
protected:
    // A day of the winter festival; the living room visited, its first part
    // built, so the festival's parts are on offer there.
    void festival_living_room() {
        festival_day();
        load_story();
        visited({"map", "living_room"});
        built("living_room", {"livingroom_001"});
        story().of_save_area_unlock_data();
        story().area_id = "living_room";
    }
    static float bar() {
        auto* b = dynamic_cast<plat::ui::LoadingBar*>(findNode("bar_christmas_progress"));
        return b ? b->getPercent() : -1;
    }
    static bool box_shown(int k) {
        plat::Node* b = findNode("button_lihe_" + std::to_string(k));
        return b && b->isVisible();
    }
    static DialogGiftShow* gift() {
        plat::Node* layer = room() ? room()->getParent() : nullptr;
        for (plat::Node* n : layer ? layer->getChildren() : std::vector<plat::Node*>{}) {
            if (auto* d = dynamic_cast<DialogGiftShow*>(n)) return d;
        }
        return nullptr;
    }
    // Opens the gift box on screen and closes it.
    static void take_gift() {
        for (int i = 0; i < 2 && gift(); ++i) {
            plat::Node* close = PUI::of_find_by_name(gift(), "button_close");
            tapNode(close);
            stepSeconds(i == 0 ? 1 : 2.5);
        }
    }
    static int saved_box_state() {
        const std::string text = PF::read_string(StoryManager::kActivityProgressFile);
        const size_t at = text.find("\"award_box_state\"");
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + text.find(':', at) + 1);
    }
    // Buys a festival part with its price button and its first new look.
    static void build(const std::string& part_id) {
        plat::Node* button = price_button(part_id);
        ASSERT_NE(button, nullptr) << part_id;
        tapNode(button);
        // The build, then the panel comes down and goes back up.
        stepSeconds(5);
    }
};

struct Step {
    const char* part;
    float seconds;      // until the panel is back up
    float bar;
    int64_t coins;      // granted by the box this build opened
    int boxes_hidden;   // box buttons hidden after the build
    int saved_state;
};

// Each festival part built brings the panel down with a fuller bar; each
// box grants its goods once, in a gift dialog. The third box is the last
// part itself: it builds on its own and its build opens the fourth box. A
// restart grants nothing again.
TEST_F(FestivalTest, TheBarFillsAsFestivalPartsAreBuiltAndEachBoxGrantsOnce) {
    festival_living_room();
    open_home();
    stepSeconds(1.5);
    plat::Node* panel = findNode("node_christmas_progress");
    ASSERT_NE(panel, nullptr);
    const float rest_y = panel->getPositionY();
    EXPECT_EQ(bar(), 0);
    for (int k = 1; k <= 4; ++k) EXPECT_TRUE(box_shown(k)) << k;
    const int64_t hammers = g->magic->of_get_magic("hammer").count;
    const int64_t bombs = g->magic->of_get_magic("bomb").count;

    const Step steps[] = {
        {"Xmas_010", 8, 25, 100, 0, 1},
        {"Xmas_011", 8, 50, 150, 1, 2},
        {"Xmas_012", 16, 100, 300, 3, 4},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.part);
        EXPECT_EQ(price_button("Xmas_013"), nullptr);
        const int64_t coins = g->magic->money1;
        plat::Node* button = price_button(s.part);
        ASSERT_NE(button, nullptr);
        tapNode(button);
        float lowest = rest_y;
        for (int i = 0; i < s.seconds * 10; ++i) {
            stepSeconds(0.1);
            lowest = std::min(lowest, panel->getPositionY());
        }
        EXPECT_LT(lowest, rest_y - 600);
        EXPECT_FLOAT_EQ(panel->getPositionY(), rest_y);
        EXPECT_FLOAT_EQ(bar(), s.bar);
        EXPECT_EQ(saved_box_state(), s.saved_state);
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(box_shown(k), k > s.boxes_hidden) << k;
        ASSERT_NE(gift(), nullptr);
        EXPECT_EQ(g->magic->money1, coins + s.coins);
        take_gift();
        EXPECT_EQ(gift(), nullptr);
        EXPECT_EQ(g->magic->money1, coins + s.coins);
    }
    EXPECT_EQ(g->magic->of_get_magic("hammer").count, hammers + 1);
    EXPECT_EQ(g->magic->of_get_magic("bomb").count, bombs + 1);

    // The next run: the full bar, every box open, nothing granted again.
    const int64_t coins = g->magic->money1;
    restart("living_room");
    stepSeconds(3);
    EXPECT_FLOAT_EQ(bar(), 100);
    for (int k = 1; k <= 4; ++k) EXPECT_FALSE(box_shown(k)) << k;
    EXPECT_EQ(gift(), nullptr);
    EXPECT_EQ(g->magic->money1, coins);
}

// Outside the festival the panel waits with an empty bar and no box opens.
TEST_F(FestivalTest, WithoutAFestivalTheBarIsEmptyAndNothingIsGranted) {
    load_story();
    visited({"map", "living_room"});
    built("living_room", {"livingroom_001"});
    story().area_id = "living_room";
    ASSERT_TRUE(story().activity_list.empty());
    const int64_t coins = g->magic->money1;
    open_home();
    stepSeconds(3);
    ASSERT_NE(findNode("node_christmas_progress"), nullptr);
    EXPECT_EQ(bar(), 0);
    EXPECT_EQ(price_button("Xmas_010"), nullptr);
    EXPECT_EQ(gift(), nullptr);
    EXPECT_EQ(g->magic->money1, coins);
}

}  // namespace

namespace {

using FestivalKillTest = killpoints::KillTest<FestivalTest>;

// A kill after any write of a festival part's build and its box: a fresh
// start has the box's state and goods together, and a box still due is
// granted at the home's opening.
TEST_F(FestivalKillTest, ABoxCutAtAnyOfItsWritesIsGrantedOnceWithItsState) {
    festival_living_room();
    killpoints::Path path;
    path.start = [this] {
        restart("living_room");
        stepSeconds(1.5);
    };
    path.award = [] {
        build("Xmas_010");
        stepSeconds(3);
    };
    path.state = [this] {
        restart("living_room");
        stepSeconds(4);
        take_gift();
        plat::FileUtils::getInstance()->flushSaves();
        return "box state " + std::to_string(saved_box_state()) + "; coins " + std::to_string(g->magic->money1) +
               "; cash " + std::to_string(g->magic->money3);
    };
    killpoints::cut_at_every_write(disk, writablePath(), path);
}

}  // namespace

namespace {

// Box thresholds near the 32-bit limit add up without overflowing: the
// second box waits for its parts instead of opening at once.
TEST_F(FestivalTest, HugePartCountsForABoxKeepItClosed) {
    std::string table = plat::FileUtils::getInstance()->getStringFromFile("story_config/activity_config.txt");
    for (const char* key : {"\"part_number_2\": 1", "\"part_number_3\": 1"}) {
        std::string huge = key;
        PF::replaceall(huge, "1", "2147483647");
        ASSERT_NE(table.find(key), std::string::npos) << key;
        PF::replaceall(table, key, huge);
    }
    content().write("story_config/activity_config.txt", table);
    festival_living_room();
    open_home();
    stepSeconds(1.5);
    build("Xmas_010");
    stepSeconds(3);
    ASSERT_NE(gift(), nullptr) << "the first box, at one part";
    take_gift();
    const int64_t coins = g->magic->money1;
    build("Xmas_011");
    stepSeconds(3);
    EXPECT_EQ(gift(), nullptr);
    EXPECT_EQ(g->magic->money1, coins);
    EXPECT_EQ(saved_box_state(), 1);
}

}  // namespace
