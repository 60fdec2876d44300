// A purchase in the home and a kill between the writes of its saves: the
// next start has both the part and the cash it cost, or neither.
#include <gtest/gtest.h>

#include "HomeTest.h"
#include "engine/FileUtils.h"
#include "manager/ReduzMagic.h"
#include "support/WatchedDisk.h"

namespace {

using testsupport::stepSeconds;

class PurchaseSavesTest : public HomeTest {
protected:
    // Outlives the tear-down, which takes it out of the save writer.
    testsupport::WatchedDisk disk;
};

TEST_F(PurchaseSavesTest, APartAndItsCashLandTogetherWhenTheProcessDiesBetweenTheirWrites) {
    load_story();
    area("map").is_first = true;
    area("map").is_unlock_room = true;
    g->magic->money3 = 100;
    open_home();
    stepSeconds(1.1);
    skip_story();
    stepSeconds(0.6);
    ASSERT_NE(price_button("mainhouse_001"), nullptr);

    // The process dies right after the wallet's file is in place.
    plat::FileUtils::getInstance()->setSaveDisk(&disk);
    disk.cut_after_call = "rename pub_save_reduz_magic_100.tmp pub_save_reduz_magic_100";
    testsupport::tapNode(price_button("mainhouse_001"));
    stepSeconds(4.0);
    plat::FileUtils::getInstance()->flushSaves();
    ASSERT_TRUE(disk.cut());
    EXPECT_EQ(g->magic->money3, 0);

    disk.mend();
    restart();
    EXPECT_EQ(g->magic->money3, 0);
    EXPECT_TRUE(saved_bought("mainhouse_001"));
    EXPECT_EQ(shown_look("node_mainhouse_001_c"), "sp_mainhouse_001_s1");
}

// The home's save is there but cannot be read: the home plays from its
// defaults, so a purchase there would buy again what the file holds. None is
// made, the player is told, and both files keep what they held.
TEST_F(PurchaseSavesTest, WithTheHomesSaveUnreadableNoPartIsBoughtAndTheFilesKeepTheirProgress) {
    load_story();
    area("map").is_first = true;
    area("map").is_unlock_room = true;
    story().of_area_data_save(true);
    g->magic->money3 = 100;
    g->magic->of_save();
    plat::FileUtils::getInstance()->flushSaves();
    const std::string home = writableDir().read("area_part_data.json");
    ASSERT_FALSE(home.empty());

    plat::FileUtils::getInstance()->setSaveDisk(&disk);
    disk.unreadable = "area_part_data.json";
    new_process();
    load_story();
    area("map").is_first = true;
    area("map").is_unlock_room = true;
    open_home();
    stepSeconds(1.1);
    skip_story();
    stepSeconds(0.6);
    ASSERT_NE(price_button("mainhouse_001"), nullptr);
    host().answerVoid("of_toast", plat::host::sig::kTextToVoid);
    testsupport::tapNode(price_button("mainhouse_001"));
    stepSeconds(4.0);
    EXPECT_EQ(g->magic->money3, 100) << "nothing bought";
    EXPECT_EQ(host().countOf("of_toast"), 1u) << "the player is told";
    plat::FileUtils::getInstance()->flushSaves();
    EXPECT_EQ(writableDir().read("area_part_data.json"), home);
    EXPECT_EQ(saved_cash(), 100);
    EXPECT_FALSE(saved_bought("mainhouse_001"));
}

}  // namespace
