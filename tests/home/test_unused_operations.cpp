// Operations of the home that nothing in the game calls: the glow copies of a
// part's pictures, the price buttons taken away, the room menu's lit or
// greyed copy of a sprite, and the task list's area award box.
#include <gtest/gtest.h>

#include <string>

#include "HomeTest.h"
#include "common/PUI.h"
#include "dialog/DialogGiftShow.h"
#include "engine/Actions.h"
#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "home/DialogRoomMenu.h"
#include "home/DialogStoryTask.h"
#include "manager/ReduzMagic.h"
#include "support/WatchedDisk.h"

namespace {

using testsupport::findNode;
using testsupport::stepFrames;
using testsupport::stepSeconds;
using testsupport::tapNode;

class UnusedOperationsTest : public HomeTest {
protected:
    void living_room(int64_t cash = 0) {
        load_story();
        for (const char* id : {"map", "living_room"}) {
            area(id).is_first = true;
            area(id).is_unlock_room = true;
        }
        g->magic->money3 = cash;
        story().area_id = "living_room";
    }
    // The award box of the furthest open area: two steps, one built part
    // for the first, two more for the second.
    AreaConfig& award_box() {
        AreaConfig& a = area(story().of_unlock_max_area_id());
        a.award_box_state = 0;
        a.award_box_number = 2;
        a.part_number_1 = 1;
        a.award_content_1 = "coin_little,40";
        a.part_number_2 = 2;
        a.award_content_2 = "coin_little,70";
        return a;
    }
    // The task list, opened from the home bar.
    static DialogStoryTask* task_list() {
        if (!tapNode("button_story_task_show")) return nullptr;
        stepFrames(1);
        plat::Node* root = findNode(DialogStoryTask::kRootName);
        for (plat::Node* n = root; n; n = n->getParent())
            if (auto* list = dynamic_cast<DialogStoryTask*>(n)) return list;
        return nullptr;
    }
    // The award box tapped in a frame, as a player's tap would come.
    static void claim_in_a_frame(DialogStoryTask* list) {
        list->runAction(plat::CallFunc::create([list] { list->on_task_award(); }));
        stepFrames(1);
    }
    template <class T>
    static T* child_of(plat::Node* parent) {
        for (plat::Node* child : parent->getChildren())
            if (auto* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }
};

TEST_F(UnusedOperationsTest, GlowCopiesAreKeptForSpritesOnlyAndAllTakenAway) {
    living_room();
    open_home();
    DialogRoomLayer* home = room();
    ASSERT_NE(home, nullptr);
    home->removeSprite();
    plat::Sprite* picture = plat::Sprite::create(std::string(FW_SOURCE_DIR) + "/tests/data/platform/rgba_4x2.png");
    ASSERT_NE(picture, nullptr);
    home->addChild(picture);
    plat::Node* plain = plat::Node::create();
    home->addChild(plain);
    home->of_Highlight_callback(picture, true);
    home->of_Highlight_callback(plain, false);
    home->of_Highlight_callback(nullptr, false);
    ASSERT_EQ(home->highlight_sprites.size(), 1u);
    plat::Node* glow = home->highlight_sprites.front().get();
    EXPECT_EQ(glow->getParent(), picture);
    home->removeSprite();
    EXPECT_TRUE(home->highlight_sprites.empty());
    EXPECT_EQ(picture->getChildrenCount(), 0u);
}

TEST_F(UnusedOperationsTest, RemovePartClickTakesEveryPriceButtonAway) {
    living_room(500);
    open_home();
    stepSeconds(1.5);
    ASSERT_NE(price_button("livingroom_001"), nullptr);
    room()->remove_part_click();
    EXPECT_TRUE(room()->part_click_nodes.empty());
    EXPECT_EQ(price_button("livingroom_001"), nullptr);
    EXPECT_EQ(price_button("livingroom_002"), nullptr);
}

TEST_F(UnusedOperationsTest, GraylightSpriteCopiesTheSpriteAtItsSize) {
    EXPECT_EQ(DialogRoomMenu::graylight_sprite(nullptr, true), nullptr);
    plat::Sprite* empty = plat::Sprite::create();
    EXPECT_EQ(DialogRoomMenu::graylight_sprite(empty, false), nullptr) << "nothing to draw";
    plat::Sprite* picture = plat::Sprite::create();
    picture->setTextureRect(plat::Rect(0, 0, 30, 20));
    picture->setAnchorPoint(plat::Vec2(0.5f, 0.25f));
    for (bool light : {true, false}) {
        plat::Sprite* copy = DialogRoomMenu::graylight_sprite(picture, light);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, picture);
        EXPECT_EQ(copy->getContentSize(), plat::Size(30, 20));
        EXPECT_EQ(picture->getAnchorPoint(), plat::Vec2(0.5f, 0.25f)) << "the anchor is put back";
    }
}

// A box is due once the built parts reach its step; it is granted once, with
// its step, and the gift only shows it.
TEST_F(UnusedOperationsTest, TheAreaAwardBoxFillsAndGrantsEachStepOnce) {
    living_room(500);
    award_box();
    open_home();
    stepSeconds(1.5);
    DialogStoryTask* list = task_list();
    ASSERT_NE(list, nullptr);
    list->of_refresh_award();
    EXPECT_FALSE(list->award_ready);
    list->on_task_award();
    EXPECT_EQ(child_of<DialogGiftShow>(list), nullptr) << "nothing due";

    built("living_room", {"livingroom_001", "livingroom_002"});
    story().of_save_area_unlock_data();
    const int64_t coins = g->magic->money1;
    list->of_refresh_award();
    ASSERT_TRUE(list->award_ready);
    EXPECT_EQ(list->award_text, "coin_little,40");
    claim_in_a_frame(list);
    claim_in_a_frame(list);  // the second tap: the next step wants two more parts
    EXPECT_EQ(g->magic->money1, coins + 40);
    EXPECT_EQ(area(story().of_unlock_max_area_id()).award_box_state, 1);
    EXPECT_FALSE(list->award_ready);
    DialogGiftShow* gift = child_of<DialogGiftShow>(list);
    ASSERT_NE(gift, nullptr);
    stepSeconds(1);
    EXPECT_EQ(g->magic->money1, coins + 40) << "the gift only shows";

    const std::string area_id = story().of_unlock_max_area_id();
    restart("living_room");
    EXPECT_EQ(area(area_id).award_box_state, 1);
    EXPECT_EQ(g->magic->money1, coins + 40);
}

// A kill after any write of the grant: the coins and the step land together.
class AwardBoxKillTest : public UnusedOperationsTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Outlives the tear-down, which takes it out of the save writer.
    testsupport::WatchedDisk disk;
};

TEST_P(AwardBoxKillTest, TheCoinsAndTheStepLandTogether) {
    living_room(500);
    award_box();
    built("living_room", {"livingroom_001"});
    story().of_save_area_unlock_data();
    open_home();
    stepSeconds(1.5);
    const std::string area_id = story().of_unlock_max_area_id();
    const int64_t coins = g->magic->money1;
    DialogStoryTask* list = task_list();
    ASSERT_NE(list, nullptr);
    list->of_refresh_award();
    ASSERT_TRUE(list->award_ready);
    plat::FileUtils::getInstance()->setSaveDisk(&disk);
    disk.cut_after_call = GetParam();
    claim_in_a_frame(list);
    plat::FileUtils::getInstance()->flushSaves();
    ASSERT_TRUE(disk.cut()) << "the grant writes it";
    disk.mend();
    restart("living_room");
    const bool granted = g->magic->money1 == coins + 40;
    EXPECT_TRUE(granted || g->magic->money1 == coins) << g->magic->money1;
    EXPECT_EQ(area(area_id).award_box_state, granted ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cuts, AwardBoxKillTest,
                         ::testing::Values("rename pub_save_reduz_magic_100.tmp pub_save_reduz_magic_100",
                                           "rename area_part_data.json.tmp area_part_data.json"));

}  // namespace
