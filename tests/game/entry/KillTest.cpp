// A kill between the writes of a won level's saves, or of a purchase in a
// level, then a fresh start: both are on the disk, or neither.
#include "EntryTest.h"
#include "game/PanelUp.h"
#include "support/WatchedDisk.h"

namespace {

class KillTest : public EntryTest {
protected:
    // Outlives the tear-down, which takes it out of the save writer.
    testsupport::WatchedDisk disk;
};

TEST_F(KillTest, AWinAndItsAwardsLandTogetherWhenTheProcessDiesBetweenTheirWrites) {
    play_from_map(winnable(12));
    const int64_t cash_before = wallet().money3;
    const int64_t keys_before = wallet().box_key_count;
    // The process dies right after the level's progress is in place.
    plat::FileUtils::getInstance()->setSaveDisk(&disk);
    disk.cut_after_call = "rename pub_data_stage_001.tmp pub_data_stage_001";
    ASSERT_TRUE(win());
    const int64_t cash = layer->top_bar->cash_award;
    ASSERT_GE(cash, 100);
    plat::FileUtils::getInstance()->flushSaves();
    ASSERT_TRUE(disk.cut());

    disk.mend();
    new_process();
    EXPECT_GE(g->stage->points[11].stars, 1);
    EXPECT_EQ(wallet().money3, cash_before + cash);
    EXPECT_EQ(wallet().box_key_count, keys_before + 1);
}

// What coins buy in a level lives in the level: after a kill in it the
// next start has the coins back.
TEST_F(KillTest, CoinsPaidForAContinueAreThereAgainAfterAKillInTheLevel) {
    wallet().money1 = 5000;
    wallet().of_save();
    play_from_map(losable(12));
    ASSERT_TRUE(lose());
    plat::FileUtils::getInstance()->setSaveDisk(&disk);
    ASSERT_TRUE(tap_shown("button_goon_coin"));
    testsupport::stepSeconds(1);
    plat::FileUtils::getInstance()->flushSaves();
    ASSERT_LT(wallet().money1, 5000);
    // The process dies here, in the level it paid to go on with.
    disk.forget();
    disk.cut_after = 0;
    testsupport::stepSeconds(1);
    plat::Director::getInstance()->reset();
    plat::FileUtils::getInstance()->flushSaves();

    disk.mend();
    new_process();
    EXPECT_EQ(wallet().money1, 5000);
}

}  // namespace
