// The prize wheel from the home bar's spin button.
#include <cmath>
#include <map>

#include "EventScreenTest.h"
#include "KillPoints.h"
#include "dialog/DialogBuyCoin1.h"
#include "event/DialogTiger.h"
#include "event/WeightedDraw.h"

using testsupport::findNode;
using testsupport::stepSeconds;

namespace {

// Drives the wheel dialog through its real handlers and checks the wallet, the saved text and the
// wheel's final angle. Each screen test stores a balance with earlier_coins, which restarts the
// session, then gets the dialog from open_wheel. A spin settles its slot, price and prize at the
// press, so index_target and the wallet can be read before the six-second turn ends. Queued saves
// are flushed before their keys are read back. The draw is also tested alone, by its shares.
const char kWheel[] = "DialogTiger_current";

class TigerScreenTest : public EventScreenTest {
protected:
    // The balance is saved before the director is reset, so the session that fresh_start begins
    // has it as an earlier session's save. Set it after won_before, which prepares the progress
    // first.
    void earlier_coins(int64_t coins) {
        won_before(20);
        wallet().money1 = coins;
        wallet().of_save();
        plat::Director::getInstance()->reset();
        fresh_start();
    }
    // The wheel as the home bar's spin button opens it (the button stays
    // hidden: this game offers no spins on the bar, so its handler is pressed).
    DialogTiger* open_wheel() {
        PanelCoinPub* bar = on_map();
        if (!bar) return nullptr;
        stepSeconds(1.5);
        close_other_events();
        bar->on_spin();
        plat::Node* root = findNode(kWheel);
        // The named node is the layout's root and the dialog is its parent. The cast gives null
        // when that parent is of another type, and callers assert on it.
        return root ? dynamic_cast<DialogTiger*>(root->getParent()) : nullptr;
    }
    // The goods the wallet holds, by name.
    std::map<std::string, int64_t> goods() {
        std::map<std::string, int64_t> held{{"coins", wallet().money1}};
        for (const auto& item : wallet().items) held[item.first] = item.second.count;
        held["unlimited_life"] = wallet().life_free_second;
        return held;
    }
};

TEST_F(TigerScreenTest, ASpinCostsThreeHundredCoinsTurnsSixSecondsOntoItsSlotAndPaysItOnce) {
    earlier_coins(300);
    DialogTiger* wheel = open_wheel();
    ASSERT_NE(wheel, nullptr);
    EXPECT_FALSE(shown("button_free")) << "no free spins";
    const auto before = goods();
    ASSERT_TRUE(tap_shown("button_coin", wheel));
    // Below 300 rather than exactly 0, because a coin prize is already in the balance: 300 - 300 +
    // the prize.
    EXPECT_EQ(wallet().money1 < 300, true);
    const int64_t slot = wheel->index_target;
    ASSERT_GE(slot, 0);
    plat::FileUtils::getInstance()->flushSaves();
    EXPECT_EQ(PF::read_string("pub_key_spin_buyed_count"), "1");
    const std::string saved = PF::read_string("pub_save_reduz_magic_100");
    EXPECT_EQ(PF::keylong(saved, "pub_money1"), wallet().money1) << "paid and granted in one save";

    testsupport::pressBack();
    tap_shown("button_close", wheel);
    // This wait ends half a second before the turn does, so both attempts to leave must have
    // failed; the next 0.6 s carries it past six seconds.
    stepSeconds(5.5);
    EXPECT_NE(findNode(kWheel), nullptr) << "no way out while it turns";
    EXPECT_EQ(child_of<DialogPub>(wheel), nullptr);
    stepSeconds(0.6);
    const float rotation = wheel->sprite_pie->getRotation();
    // Eight slots of 45 degrees make the circle, and the wheel turns back by the slot's angle.
    // Slot 3 needs a rest angle of 225 beyond whole turns: 225 + 135 = 360, remainder 0.
    EXPECT_NEAR(std::fmod(rotation + 45.0f * slot, 360.0f), 0.0f, 0.01f) << "the slot under the pointer";
    ASSERT_NE(child_of<DialogPub>(wheel), nullptr) << "the gift dialog shows the prize";
    close_gift(wheel);
    const auto after = goods();
    int changed = 0;
    for (const auto& good : after) changed += good.second != before.at(good.first);
    EXPECT_GE(changed, 1);
    EXPECT_EQ(text_of("label_coin_count_pub"), std::to_string(wallet().money1)) << "the bar heard the spin end";
    const std::string slot_award = wheel->list_tiger_one[static_cast<size_t>(slot)].award;
    if (slot_award.rfind("coin_", 0) == 0) {
        // The amount follows the award's comma. The price used up the whole 300, so the final
        // balance is the prize alone: an award ending in ",150" must leave 150.
        EXPECT_EQ(wallet().money1, std::strtoll(slot_award.substr(slot_award.find(',') + 1).c_str(), nullptr, 10));
    }
}

TEST_F(TigerScreenTest, TooFewCoinsOpenTheShopAndASecondSpinStopsOnItsOwnSlot) {
    // One coin under the price, the nearest balance that must be refused.
    earlier_coins(299);
    DialogTiger* wheel = open_wheel();
    ASSERT_NE(wheel, nullptr);
    ASSERT_TRUE(tap_shown("button_coin", wheel));
    EXPECT_EQ(wallet().money1, 299);
    DialogBuyCoin1* shop = child_of<DialogBuyCoin1>(wheel->getParent());
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->shop_mode, "buy_coins");
    ASSERT_TRUE(tap_shown("button_close", shop));
    EXPECT_EQ(wallet().money1, 299) << "nothing paid";

    plat::Director::getInstance()->reset();
    earlier_coins(600);
    wheel = open_wheel();
    ASSERT_NE(wheel, nullptr);
    for (int spin = 1; spin <= 2; ++spin) {
        SCOPED_TRACE(spin);
        stepSeconds(0.2);
        ASSERT_TRUE(tap_shown("button_coin", wheel));
        const int64_t slot = wheel->index_target;
        EXPECT_EQ(std::fmod(wheel->sprite_pie->getRotation(), 1.0f), 0.0f) << "snapped to a whole degree";
        stepSeconds(6.1);
        // The second spin starts from the angle the first one left. Turning by the slot's angle
        // from there, without allowing for that rest, would miss this check.
        EXPECT_NEAR(std::fmod(wheel->sprite_pie->getRotation() + 45.0f * slot, 360.0f), 0.0f, 0.01f);
        close_gift(wheel);
        stepSeconds(2.5);
    }
    plat::FileUtils::getInstance()->flushSaves();
    EXPECT_EQ(PF::read_string("pub_key_spin_buyed_count"), "2");
    ASSERT_TRUE(tap_shown("button_close", wheel));
    EXPECT_EQ(findNode(kWheel), nullptr);
}

TEST_F(TigerScreenTest, APaidSpinCountBeyondAnyCountStartsAgainFromNone) {
    // Written before the restart in earlier_coins, so the new session finds it. This is the
    // largest signed 64-bit value, and one more would overflow; the expected "1" is a count begun
    // again at 0.
    writableDir().write("pub_key_spin_buyed_count", "9223372036854775807");
    earlier_coins(300);
    DialogTiger* wheel = open_wheel();
    ASSERT_NE(wheel, nullptr);
    ASSERT_TRUE(tap_shown("button_coin", wheel));
    plat::FileUtils::getInstance()->flushSaves();
    EXPECT_EQ(PF::read_string("pub_key_spin_buyed_count"), "1");
}

TEST(TigerDraw, SlotsComeInTheShareOfTheirWeightsAndNoWeightDrawsNone) {
    const std::vector<int64_t> weights = {20, 50, 100, 100, 30, 100, 100, 100};
    std::srand(11);
    std::vector<int> seen(8, 0);
    const int n = 60000;
    for (int i = 0; i < n; ++i) ++seen[static_cast<size_t>(of_weighted_index(weights))];
    // The weights add up to 600, so slot 0 should take 20/600, about 2000 of the 60000 draws. The
    // tolerance of 0.01 allows 600 draws either way.
    for (size_t i = 0; i < 8; ++i) EXPECT_NEAR(seen[i] / static_cast<double>(n), weights[i] / 600.0, 0.01) << i;
    EXPECT_EQ(of_weighted_index({0, 0, 0}), -1);
    EXPECT_EQ(of_weighted_index({}), -1);
}

}  // namespace

namespace {

using TigerKillTest = killpoints::KillTest<TigerScreenTest>;

TEST_F(TigerKillTest, ASpinCutAtAnyOfItsWritesTakesItsPriceOnlyWithItsPrize) {
    earlier_coins(1000);
    killpoints::Path path;
    path.start = [this] {
        plat::Director::getInstance()->reset();
        fresh_start();
        // Seeded after the restart, so random numbers used while starting do not shift the draw
        // and repeated runs can be compared.
        std::srand(7);
        ASSERT_NE(open_wheel(), nullptr);
    };
    path.award = [] {
        ASSERT_TRUE(tap_shown("button_coin", findNode(kWheel)));
        // No need to wait out the turn: price and prize are written at the press.
        stepSeconds(0.3);
    };
    path.state = [this] { return saves_after_restart({"pub_key_spin_buyed_count", "pub_save_reduz_magic_100"}); };
    killpoints::cut_at_every_write(disk, writablePath(), path);
}

}  // namespace

namespace {

// The free spin, which this game never offers (its button stays hidden):
// its handler is pressed.
TEST_F(TigerScreenTest, AFreeSpinAfterAWatchedVideoPaysTheDrawnSlotOnceAndCostsNothing) {
    host().answerLong("of_vedio_can_play", 1, plat::host::sig::kTextToLong);
    host().answerVoid("of_vedio_play", plat::host::sig::kTextToVoid);
    earlier_coins(1000);
    // A nonzero paid count, so the "0" expected later shows that the free spin clears it.
    PF::save_string("pub_key_spin_buyed_count", "4");
    DialogTiger* w = open_wheel();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(shown("button_free", findNode(kWheel)));
    const auto before = goods();

    w->on_spin();
    stepSeconds(0.5);
    testsupport::sendHostMessage("VIDEO_PLAY_FAIL");
    stepSeconds(0.3);
    EXPECT_EQ(goods(), before) << "no spin for a failed video";

    // Two presses before one success message: the prize must still be paid once.
    w->on_spin();
    w->on_spin();
    stepSeconds(0.5);
    testsupport::sendHostMessage("VIDEO_PLAY_SUCC");
    stepSeconds(0.3);
    const std::string prize = w->list_tiger_one.at(static_cast<size_t>(w->index_target)).award;
    auto after = goods();
    // A coin slot adds exactly its amount to the 1000 and another slot leaves coins unchanged, so
    // a price of 300 would show here.
    EXPECT_EQ(after["coins"] - before.at("coins"), prize.rfind("coin_", 0) == 0 ? std::stoll(prize.substr(prize.find(',') + 1)) : 0)
        << "no price: " << prize;
    EXPECT_NE(after, before) << "the drawn slot " << prize << " is paid at once";
    EXPECT_EQ(wallet().last_tiger_second, plat::Clock::now());
    plat::FileUtils::getInstance()->flushSaves();
    EXPECT_EQ(PF::read_string("pub_key_spin_buyed_count"), "0");
    stepSeconds(6.5);
    EXPECT_EQ(goods(), after) << "once; the gift dialog only shows it";
}

}  // namespace
