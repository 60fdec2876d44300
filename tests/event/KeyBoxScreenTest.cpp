// Key boxes and key packs from the home bar, and the prize pool they draw from.
#include <map>

#include "EventModelTest.h"
#include "EventScreenTest.h"
#include "KillPoints.h"
#include "dialog/DialogBuyCoin1.h"
#include "event/DialogKeyBoxMain.h"

using testsupport::findNode;
using testsupport::stepSeconds;

namespace {

const char kBoxes[] = "csb_node_dialoge_key_box_main_current";
const char kPacks[] = "dialog_key_box_buy";
const char kWeights[] = "config/config_box_key_award_weight.txt";

// Puts the lines between two [award] marks, as the table has them. Each line is a weight, a colon
// and the awards: "1:coin_little,7" is a prize of 7 coins with weight 1.
std::string weights(const std::string& lines) { return "[award]\n" + lines + "\n[award]"; }

class KeyBoxScreenTest : public EventScreenTest {
protected:
    // An earlier session left these keys and coins in the wallet.
    void earlier_wallet(int64_t keys, int64_t coins) {
        // Twenty levels won is well past level 10, from which timed goods join the prize pool.
        won_before(20);
        wallet().box_key_count = keys;
        wallet().money1 = coins;
        wallet().of_save();
        plat::Director::getInstance()->reset();
        fresh_start();
    }
    // The key boxes from the home bar, their first board settled.
    plat::Node* open_boxes() {
        if (!on_map()) return nullptr;
        stepSeconds(1.5);
        close_other_events();
        if (!tap_shown("button_key_box")) return nullptr;
        // The board needs this time to settle before a box can be tapped.
        stepSeconds(2);
        return findNode(kBoxes);
    }
    // Looked up on each call instead of being kept, as the board can change during a test. It
    // needs the boxes to be open, since the node is used without a null check.
    DialogKeyBoxMain* boxes() { return dynamic_cast<DialogKeyBoxMain*>(findNode(kBoxes)->getParent()); }
    static bool open_box(int i) { return tap_shown("button_open_box_" + std::to_string(i), findNode(kBoxes)); }
    int64_t saved(const char* key) {
        // Pending saves are written out first, so the value comes from the file and not from the
        // wallet in memory.
        plat::FileUtils::getInstance()->flushSaves();
        return PF::keylong(PF::read_string("pub_save_reduz_magic_100"), key);
    }
};

TEST_F(KeyBoxScreenTest, ABoxOpensForOneKeyAndPaysItsPrizeAnOpenBoxNothingAndWithoutKeysThePacksOpen) {
    // With a single prize in the pool the draw is certain, so each opened box adds exactly 7
    // coins: 100, 107, 114.
    asset(kWeights, weights("1:coin_little,7"));
    earlier_wallet(2, 100);
    ASSERT_NE(open_boxes(), nullptr);
    EXPECT_EQ(text_of("label_box_key_count_main"), "2");
    ASSERT_TRUE(open_box(3));
    EXPECT_EQ(wallet().box_key_count, 1);
    EXPECT_EQ(wallet().money1, 107);
    EXPECT_EQ(saved("pub_box_key_count"), 1) << "the key and the prize in one save";
    EXPECT_EQ(saved("pub_money1"), 107);
    stepSeconds(0.5);
    ASSERT_TRUE(open_box(3));
    EXPECT_EQ(wallet().box_key_count, 1) << "an open box takes no key";
    ASSERT_TRUE(open_box(4));
    EXPECT_EQ(wallet().box_key_count, 0);
    EXPECT_EQ(wallet().money1, 114);
    stepSeconds(0.5);
    EXPECT_FALSE(shown("node_button_auto")) << "no keys, no auto open";
    ASSERT_TRUE(open_box(5));
    EXPECT_NE(findNode(kPacks), nullptr);
    EXPECT_EQ(wallet().money1, 114);
}

TEST_F(KeyBoxScreenTest, AutoOpenGoesOnOverANewBoardAndStopsWhenTheKeysRunOut) {
    // One coin a box makes the coins count the boxes opened: 12 keys must end as 12 coins.
    asset(kWeights, weights("1:coin_little,1"));
    earlier_wallet(12, 0);
    ASSERT_NE(open_boxes(), nullptr);
    ASSERT_TRUE(tap_shown("button_box_key_auto_open"));
    EXPECT_TRUE(boxes()->is_auto_open);
    EXPECT_NE(shown("button_box_key_auto_stop"), nullptr);
    // Nine boxes at 0.2 s each take 1.8 s and leave 12 - 9 = 3 keys. Those can only be used on a
    // new board.
    stepSeconds(1.8);
    EXPECT_EQ(wallet().box_key_count, 3) << "nine boxes, one every 0.2 s";
    stepSeconds(3);
    EXPECT_EQ(wallet().box_key_count, 0) << "the next board settles, then three more";
    EXPECT_EQ(wallet().money1, 12);
    stepSeconds(0.5);
    EXPECT_FALSE(boxes()->is_auto_open);
    EXPECT_EQ(findNode("temp_001"), nullptr) << "the old board has gone";
    EXPECT_FALSE(shown("button_box_key_auto_stop"));
}

TEST_F(KeyBoxScreenTest, KeysComeForCoinsTenAtOnceOrInPacksAndTooFewCoinsOpenTheShop) {
    // The amount is chosen to run out exactly: ten keys cost 1500 and leave 4500, which is the
    // price of the pack of 30 bought next. That gives 0 coins and 40 keys.
    earlier_wallet(0, 6000);
    ASSERT_NE(open_boxes(), nullptr);
    ASSERT_TRUE(tap_shown("button_key_box_buy10"));
    EXPECT_EQ(wallet().money1, 4500);
    EXPECT_EQ(wallet().box_key_count, 10);
    close_gift(boxes());
    EXPECT_EQ(wallet().box_key_count, 10) << "the gift only shows them";

    ASSERT_TRUE(tap_shown("button_add_key_box", findNode(kBoxes)));
    plat::Node* packs = findNode(kPacks);
    ASSERT_NE(packs, nullptr);
    ASSERT_TRUE(tap_shown("button_buy_key_box1", packs));
    EXPECT_EQ(wallet().money1, 0) << "exactly the price";
    EXPECT_EQ(wallet().box_key_count, 40);
    close_gift(packs->getParent());
    stepSeconds(2.5);
    // With no coins left, the press opens the coin shop above the packs and adds no keys.
    ASSERT_TRUE(tap_shown("button_buy_key_box0", packs));
    ASSERT_NE(child_of<DialogBuyCoin1>(packs->getParent()), nullptr);
    EXPECT_EQ(child_of<DialogBuyCoin1>(packs->getParent())->shop_mode, "buy_coins");
    EXPECT_EQ(wallet().box_key_count, 40);
}

TEST_F(KeyBoxScreenTest, AWatchedVideoGivesOneKeyAndAFailedOneNone) {
    host().answerLong("of_vedio_can_play", 1, plat::host::sig::kTextToLong);
    // Starting the video does nothing by itself here. The result comes later as a host message, so
    // the test decides when and how it ends.
    host().answerVoid("of_vedio_play", plat::host::sig::kTextToVoid);
    for (bool watched : {true, false}) {
        SCOPED_TRACE(watched);
        earlier_wallet(0, 0);
        ASSERT_NE(open_boxes(), nullptr);
        ASSERT_TRUE(tap_shown("button_key_box_ad"));
        EXPECT_FALSE(shown("button_key_box_ad"));
        stepSeconds(1);
        testsupport::sendHostMessage(watched ? "VIDEO_PLAY_SUCC" : "VIDEO_PLAY_FAIL");
        stepSeconds(0.2);
        EXPECT_EQ(wallet().box_key_count, watched ? 1 : 0);
        // Back at none, the same result cannot be paid again. The count after the gift closes
        // confirms it.
        EXPECT_EQ(wallet().video_state, video_state_none) << "the result is taken";
        close_gift(boxes());
        EXPECT_EQ(wallet().box_key_count, watched ? 1 : 0) << "once";
        plat::Director::getInstance()->reset();
    }
}

TEST_F(KeyBoxScreenTest, APoolWithoutWeightsOrWithAwardsThatDoNotReadPaysNothingAndSpendsNoKey) {
    // The first table has only weights of zero or less. The second has an unknown award, an award
    // without an amount and a line without a colon. Either way no prize is left to draw.
    for (const char* lines : {"0:coin_little,5\n-3:hammer,1", "5:nonsense,1\n2:coin_little\n4"}) {
        SCOPED_TRACE(lines);
        asset(kWeights, weights(lines));
        earlier_wallet(3, 100);
        // Cleared after the restart, so the warning found below was logged while the boxes were
        // opening.
        plat::clearLoggedWarnings();
        ASSERT_NE(open_boxes(), nullptr);
        EXPECT_TRUE(warned_about(kWeights)) << "the table is named";
        ASSERT_TRUE(open_box(0));
        // Auto open goes through the same empty pool and must not use up keys in a loop without
        // prizes.
        ASSERT_TRUE(tap_shown("button_box_key_auto_open"));
        stepSeconds(1);
        EXPECT_EQ(wallet().box_key_count, 3);
        EXPECT_EQ(wallet().money1, 100);
        plat::Director::getInstance()->reset();
    }
}

struct PoolCase {
    const char* name;
    const char* lines;
    int64_t max_level;
    std::vector<KeyBoxPrize> pool;
};

// GoogleTest finds this by its name and argument type and uses it to describe a failing case;
// otherwise it would print the struct as raw bytes.
void PrintTo(const PoolCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.lines) << " up to level " << c.max_level; }

class KeyBoxPoolTest : public EventModelTest, public ::testing::WithParamInterface<PoolCase> {};

TEST_P(KeyBoxPoolTest, LinesBecomeWeightedNormalisedPrizes) {
    const PoolCase& c = GetParam();
    const std::vector<KeyBoxPrize> pool = DialogKeyBoxMain::of_read_award_pool(weights(c.lines), c.max_level);
    // The sizes must match before the loop, which indexes both lists. The order of the lines
    // counts too.
    ASSERT_EQ(pool.size(), c.pool.size());
    for (size_t i = 0; i < pool.size(); ++i) {
        EXPECT_EQ(pool[i].award, c.pool[i].award) << i;
        EXPECT_EQ(pool[i].weight, c.pool[i].weight) << i;
    }
}

// At level 9 the 30-minute prize is left out, at 10 it is in. Spaces go and each award ends in a
// semicolon. In the last case "2:hammer,1;bomb,2:extra" is cut at its second colon and becomes
// "hammer,1;bomb,2;" with weight 2; the other lines give no prize.
INSTANTIATE_TEST_SUITE_P(
    Weights, KeyBoxPoolTest,
    ::testing::Values(
        PoolCase{"TimedGoodsWaitForLevelTen", "3:coin_little,100\n1:life_unlimited,30m", 9, {{"coin_little,100;", 3}}},
        PoolCase{"FromLevelTen",
                 "3 : coin_little, 100\n1:life_unlimited,30m",
                 10,
                 {{"coin_little,100;", 3}, {"life_unlimited,30m;", 1}}},
        PoolCase{"NoWeightNoColonNothingAfterIt", "0:hammer,1\nhammer\n5:\n2:hammer,1;bomb,2:extra", 20,
                 {{"hammer,1;bomb,2;", 2}}}),
    [](const ::testing::TestParamInfo<PoolCase>& info) { return std::string(info.param.name); });

TEST(KeyBoxDraw, EachPrizeComesInTheShareOfItsWeight) {
    const std::vector<KeyBoxPrize> pool = {{"a", 20}, {"b", 50}, {"c", 0}, {"d", 30}};
    // A fixed seed makes draws based on std::rand repeat from run to run. The weights add up to
    // 100, so 20000 draws should give about 4000, 10000 and 6000, with 400 either way allowed.
    std::srand(7);
    std::map<std::string, int> seen;
    for (int i = 0; i < 20000; ++i) ++seen[DialogKeyBoxMain::of_draw_prize(pool)];
    // count() is used because indexing the map would itself add an entry for "c".
    EXPECT_EQ(seen.count("c"), 0u);
    EXPECT_NEAR(seen["a"] / 20000.0, 0.2, 0.02);
    EXPECT_NEAR(seen["b"] / 20000.0, 0.5, 0.02);
    EXPECT_NEAR(seen["d"] / 20000.0, 0.3, 0.02);
    // With a total weight of zero the draw gives an empty text instead of a prize.
    EXPECT_EQ(DialogKeyBoxMain::of_draw_prize({{"a", 0}}), "");
}

}  // namespace

namespace {

using KeyBoxKillTest = killpoints::KillTest<KeyBoxScreenTest>;

// A box's key and prize, and ten keys bought for coins.
TEST_F(KeyBoxKillTest, AKeyAndItsPrizeOrKeysAndTheirCoinsCutAtAnyWriteLandTogether) {
    asset(kWeights, weights("1:coin_little,7"));
    earlier_wallet(2, 6000);
    for (const char* button : {"button_open_box_3", "button_key_box_buy10"}) {
        SCOPED_TRACE(button);
        killpoints::Path path;
        path.start = [this] {
            plat::Director::getInstance()->reset();
            fresh_start();
            // Opening the boxes belongs to the start, so the award step holds just the press and
            // what follows from it.
            ASSERT_NE(open_boxes(), nullptr);
        };
        path.award = [button] {
            ASSERT_TRUE(tap_shown(button, findNode(kBoxes)));
            stepSeconds(0.3);
        };
        // Keys and coins lie in the same save, so one text shows both sides of the exchange. From
        // 2 keys and 6000 coins, a box opened in full reads 1 and 6007; a key gone without its 7
        // coins would stand out.
        path.state = [this] { return saves_after_restart({"pub_save_reduz_magic_100"}); };
        killpoints::cut_at_every_write(disk, writablePath(), path);
    }
}

}  // namespace
