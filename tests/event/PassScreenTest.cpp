// The pass and its season notice, reached from the map, its home bar and
// the result panel.
#include <fstream>
#include <sstream>

#include "EventScreenTest.h"
#include "KillPoints.h"
#include "engine/UserDefault.h"
#include "event/DialogBuyPassVip.h"
#include "event/DialogGoldenTicket.h"
#include "manager/ReduzMagic.h"
#include "skeleton/SkeletonAnimation.h"
#include "support/ShippedWithout.h"
#include "support/TestDays.h"
#include "support/WatchedDisk.h"

using testsupport::findNode;
using testsupport::stepSeconds;

namespace {

// Plays the pass as a player does, by taps on the map, its home bar, the shop and the result
// panel, then checks the model, the wallet and the saves. Tests mostly begin with earlier_season,
// which saves a season and starts afresh, so the screens work from what was read back. A restart
// is a reset of the director followed by fresh_start. Purchases wait on the host until a test
// sends the store's confirmation itself. Some tests also put a disk of their own under the save
// writer, to cut its writes or refuse a read, and take it out again before reading the outcome.
constexpr int64_t kSeason = 2592000;

// Binary mode keeps the bytes of skeletons and pictures unchanged. A file that does not open gives
// an empty string, not an error.
std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
const char kNotice[] = "csbnode_golden_ticket_start_and_end";
const char kPass[] = "dialog_golden_ticket";
const char kPassShop[] = "csb_node_buy_coin_current_panel";  // the shop, here in its VIP mode

class PassScreenTest : public EventScreenTest {
protected:
    // An earlier session: levels 1 .. 20 won, a season started from the
    // notice and the tickets of won levels added; `shown` of them were
    // shown in the pass.
    void earlier_season(int64_t tickets, int64_t shown = 0, bool vip = false) {
        won_before(20);
        pass().of_start_golden_ticket();
        ASSERT_TRUE(pass().of_is_golden_ticket_doing());
        pass().of_add_ticket(tickets);
        // Set directly in place of the dialog's run, and before the refresh, which makes the rows
        // up to this count claimable. The VIP switch comes after it because it opens the rows
        // already reached. With `shown` left at 0 all the tickets are still to run when the pass
        // opens.
        pass().ticket_count_shown = shown;
        pass().of_refresh_award_state();
        if (vip) pass().of_set_vip_mode();
        // Saved before the reset, since the fresh start below knows the season only from its save.
        pass().of_save_golden_ticket();
        plat::Director::getInstance()->reset();
        fresh_start();
    }
    // The map, then the pass from its home bar; the VIP offer that opens
    // with it during a season is closed.
    plat::Node* open_pass_from_map() {
        if (!on_map()) return nullptr;
        if (!tap_shown("button_golden_ticket")) return nullptr;
        plat::Node* dialog = findNode(kPass);
        // The offer comes up a little after the dialog, so closing it at once would miss it and
        // leave it over the rows.
        stepSeconds(1);
        close_vip_offer();
        return dialog;
    }
    // The pass from the map's home bar, and the buy button of the VIP offer
    // that opens with it: the shop, or null when any step fails.
    plat::Node* buy_vip_from_the_offer() {
        // The answer must be in place before the buy button is tapped. It returns nothing, so the
        // purchase stays open until a test sends the confirmation or the wait runs out.
        host().answerVoid("of_money_buy1", plat::host::sig::kTextToVoid);
        if (!on_map() || !tap_shown("button_golden_ticket")) return nullptr;
        stepSeconds(1);
        plat::Node* shop = findNode(kPassShop);
        return shop && tap_shown("button_buy_passvip", shop) ? shop : nullptr;
    }
    // Does nothing when no shop is open, so the pass can be opened the same way after a season has
    // ended.
    void close_vip_offer() {
        if (plat::Node* shop = findNode(kPassShop)) {
            tap_shown("button_close", shop);
            stepSeconds(0.2);
        }
    }
    // A finger drags the rows to the right, as far as they go.
    static void scroll_to_first_row() {
        plat::Node* view = findNode("view_golden_ticket");
        const plat::Vec2 c = testsupport::worldCentre(view);
        // Dragging right brings the start of the row list back into view. The wait lets the
        // scrolling come to rest before a cell is tapped.
        testsupport::swipe(c, c + plat::Vec2(500, 0), 8);
        stepSeconds(2);
    }
    static plat::Node* row(int index) { return findNode("node_golden_ticket_" + std::to_string(index)); }
    // Goods 1 is the free track and goods 2 the VIP one. Both names repeat in the rows, so the
    // search starts at the row's own node; a missing row gives null.
    static plat::Node* cell(int index, bool vip) {
        plat::Node* r = row(index);
        return r ? findNode(vip ? "node_buy_goods_2" : "node_buy_goods_1", r) : nullptr;
    }
    // Taps the cell's claim button; false when it is not on show.
    static bool claim(int index, bool vip) { return tap_shown("button_get_it", cell(index, vip)); }
    static bool claimed(int index, bool vip) { return shown("sp_icon_right", cell(index, vip)) != nullptr; }
    // Reads the coins from the file after a flush, so it tells whether a payment was saved and not
    // just added in memory.
    int64_t wallet_save_coins() {
        plat::FileUtils::getInstance()->flushSaves();
        return PF::keylong(PF::read_string("pub_save_reduz_magic_100"), "pub_money1");
    }
};

TEST_F(PassScreenTest, TheSeasonStartsFromTheMapsNoticeOnceLevelTwentyIsWonAndItsFirstRowPaysOnce) {
    won_before(19);
    ASSERT_NE(on_map(), nullptr);
    EXPECT_EQ(findNode(kNotice), nullptr) << "level index 18 is not enough";
    EXPECT_FALSE(shown("button_golden_ticket"));

    plat::Director::getInstance()->reset();
    fresh_start();
    won_before(20);
    ASSERT_NE(map_bar(), nullptr);
    ASSERT_TRUE(wait_for(kNotice, 3));
    EXPECT_NE(shown("node_golden_ticket_start"), nullptr);
    EXPECT_EQ(shown("node_golden_ticket_end"), nullptr);
    EXPECT_TRUE(plat::UserDefault::getInstance()->getBoolForKey("is_show_golden_ticket_vip"));
    const int64_t t = plat::Clock::now();
    ASSERT_TRUE(tap_shown("button_golden_start"));
    ASSERT_TRUE(wait_for(kPass, 0.1));
    EXPECT_TRUE(wait_gone(kNotice, 0.1));
    EXPECT_EQ(pass().golden_time_end, t + kSeason);
    EXPECT_EQ(text_of("label_level_percent", findNode(kPass)), "0/1");
    stepSeconds(1);
    ASSERT_NE(findNode(kPassShop), nullptr) << "the VIP track is offered during a season";
    close_vip_offer();

    const int64_t coins = wallet().money1;
    ASSERT_TRUE(claim(0, false)) << "a row of 0 tickets is reached at the start";
    EXPECT_FALSE(claim(0, false));
    // This tap goes straight to the award's own button, without asking whether it is on show: a
    // claimed row must pay nothing by this way either. The balance below is therefore 50 higher,
    // not 100 or 150.
    testsupport::tapNode(findNode("button_normal_award", cell(0, false)));
    EXPECT_EQ(wallet().money1, coins + 50);
    EXPECT_TRUE(claimed(0, false));
    EXPECT_EQ(wallet_save_coins(), coins + 50);

    plat::Director::getInstance()->reset();
    fresh_start();
    ASSERT_NE(open_pass_from_map(), nullptr);
    // The mark and the coins come from two different saves, so both are checked: a lost mark would
    // let the row pay again.
    EXPECT_TRUE(claimed(0, false)) << "claimed before the restart";
    EXPECT_FALSE(claim(0, false));
    EXPECT_EQ(wallet().money1, coins + 50);
}

TEST_F(PassScreenTest, AWonLevelEarnsTicketsThatRunUpTheLadderAtTheNextOpening) {
    const testsupport::ShippedWithout no_light({"spine/ui/ui_ice_river_light.skel"});
    // 35 tickets are saved and none shown. The win below makes 36, and the pass then has to run
    // from 0 to 36.
    earlier_season(35);
    play_from_map(winnable(21));
    ASSERT_TRUE(win());
    on_panel(1.5);
    EXPECT_EQ(pass().ticket_count, 36) << "one ticket for an ordinary level";
    ASSERT_TRUE(tap_shown("button_golden_ticket"));
    ASSERT_NE(findNode(kPass), nullptr);
    stepSeconds(1);
    close_vip_offer();
    // During the run the rows are not yet claimable, although the tickets are already earned.
    // About five seconds after the opening the shown count has caught up.
    EXPECT_FALSE(claim(1, false)) << "the run is on";
    stepSeconds(4);
    EXPECT_EQ(pass().ticket_count_shown, 36);
    EXPECT_EQ(text_of("label_level", findNode(kPass)), "3");
    EXPECT_EQ(findNode("spine_light_number_effect2"), nullptr) << "no light without its skeleton";
    const int64_t lines = item("beforelineline").count;
    const int64_t coins = wallet().money1;
    // Row 1 pays one beforelineline and row 2 pays 80 coins. Row 3 lies beyond 36 tickets, so its
    // button is not on show.
    ASSERT_TRUE(claim(1, false));
    ASSERT_TRUE(claim(2, false));
    EXPECT_FALSE(claim(3, false));
    EXPECT_EQ(item("beforelineline").count, lines + 1);
    EXPECT_EQ(wallet().money1, coins + 80);
    EXPECT_FALSE(claim(1, true)) << "no VIP track";
}

class PassLightTest : public PassScreenTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PassLightTest, TheLightOfAReachedLevelIsOnlyDecoration) {
    const bool with_light = GetParam();
    // The shipped skeleton is hidden for both parameters. The case with a light then lays a test
    // skeleton under the same name, so the result does not depend on the game's own art.
    const testsupport::ShippedWithout no_light({"spine/ui/ui_ice_river_light.skel"});
    if (with_light) {
        const std::string data = std::string(FW_SOURCE_DIR) + "/tests/data/spine/spine_test";
        asset("spine/ui/ui_ice_river_light.skel", file_bytes(data + ".skel"));
        asset("spine/ui/ui_ice_river_light.atlas", file_bytes(data + ".atlas"));
        // The picture keeps its own name while the two files above are renamed, because an atlas
        // names its page image in its text and looks for it beside itself.
        asset("spine/ui/spine_test.png", file_bytes(data + ".png"));
    }
    earlier_season(20);
    ASSERT_NE(open_pass_from_map(), nullptr);
    stepSeconds(3);
    // The light node follows the parameter, while the shown count and the claim below must come
    // out the same with and without it.
    EXPECT_EQ(findNode("spine_light_number_effect2") != nullptr, with_light);
    EXPECT_EQ(pass().ticket_count_shown, 20);
    EXPECT_TRUE(claim(1, false)) << "the row is claimable either way";
}

INSTANTIATE_TEST_SUITE_P(Skeleton, PassLightTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // The names follow the parameter, true for the skeleton laid down and
                             // false for the one left out, and become the ending of the test's
                             // name.
                             return info.param ? "Shipped" : "Missing";
                         });

TEST_F(PassScreenTest, TheVipTrackOpensThroughTheShopAndEachOfItsRowsPaysOnce) {
    earlier_season(20, 20);
    ASSERT_NE(buy_vip_from_the_offer(), nullptr);
    stepSeconds(0.5);
    // The tap alone grants nothing: the track and the 8 lives come with the confirmation sent on
    // the next line.
    EXPECT_EQ(pass().current_mode, 0) << "waiting for the store";
    testsupport::sendBuyItemOk("fernwhistle.passvip.0999");
    stepSeconds(0.3);
    EXPECT_EQ(pass().current_mode, 1);
    EXPECT_EQ(wallet().max_life, 8);
    // The shop is a child of the dialog object, which is the parent of the layout node found by
    // name. The gift has to be taken before the shop goes away and the rows can be tapped.
    take_gift(child_of<DialogBuyCoin1>(findNode(kPass)->getParent()));
    stepSeconds(1);
    EXPECT_EQ(findNode(kPassShop), nullptr);

    const int64_t keys = wallet().box_key_count;
    const int64_t hammers = item("hammer").count;
    scroll_to_first_row();
    ASSERT_TRUE(claim(0, true));
    EXPECT_FALSE(claim(0, true));
    ASSERT_TRUE(claim(1, true));
    // 20 tickets reach rows 0 and 1 only. Buying the track opens the reached rows and no others,
    // so the two claims together add 3 keys and 2 hammers.
    EXPECT_FALSE(claim(2, true)) << "row 2 is not reached";
    EXPECT_EQ(wallet().box_key_count, keys + 3);
    EXPECT_EQ(item("hammer").count, hammers + 2);

    plat::Director::getInstance()->reset();
    fresh_start();
    ASSERT_NE(open_pass_from_map(), nullptr);
    scroll_to_first_row();
    EXPECT_TRUE(claimed(0, true));
    EXPECT_TRUE(claimed(1, true));
    EXPECT_FALSE(claim(1, true));
    EXPECT_EQ(item("hammer").count, hammers + 2) << "once, also after a restart";
    EXPECT_EQ(wallet().max_life, 8);
}

TEST_F(PassScreenTest, AVipPurchaseTheStoreNeverAnswersEndsAsFailedAndALateOneStillCounts) {
    earlier_season(0);
    plat::Node* shop = buy_vip_from_the_offer();
    ASSERT_NE(shop, nullptr);
    // The wait lasts 300 seconds. It is looked at just before its end, at 298, and again at 300,
    // so a limit that is clearly shorter or longer fails.
    stepSeconds(298);
    EXPECT_NE(findNode("csb_node_buy_loading"), nullptr) << "still waiting";
    stepSeconds(2);
    EXPECT_EQ(findNode("csb_node_buy_loading"), nullptr) << "the wait has an end";
    EXPECT_EQ(pass().current_mode, 0);
    ASSERT_TRUE(tap_shown("button_close", shop)) << "the shop can be closed again";
    // Sent after the wait has failed and the shop was told to close, so the grant cannot depend on
    // an open shop or a running wait.
    testsupport::sendBuyItemOk("fernwhistle.passvip.0999");
    EXPECT_EQ(pass().current_mode, 1) << "a confirmation that comes later is still granted";
}

TEST_F(PassScreenTest, AnEndedSeasonPaysWhatIsLeftThenItsNoticeStartsTheNextOne) {
    earlier_season(20, 20);
    plat::Clock::advance(kSeason + 1);
    // Started again after the clock has moved, so that the map comes up with the season already
    // over.
    fresh_start();
    ASSERT_NE(on_map(), nullptr);
    EXPECT_EQ(findNode(kNotice), nullptr) << "rows are left to claim";
    ASSERT_TRUE(tap_shown("button_golden_ticket"));
    stepSeconds(1.5);
    EXPECT_EQ(findNode(kPassShop), nullptr) << "no VIP offer once the season is over";
    EXPECT_EQ(findNode(kNotice), nullptr);
    scroll_to_first_row();
    // Rows 0 and 1 are all that 20 tickets reach. With the second claim nothing is left, and the
    // end notice follows about a second later.
    ASSERT_TRUE(claim(0, false));
    ASSERT_TRUE(claim(1, false));
    stepSeconds(1.1);
    ASSERT_NE(findNode(kNotice), nullptr) << "nothing left: the end notice";
    EXPECT_NE(shown("node_golden_ticket_end"), nullptr);
    EXPECT_EQ(text_of("label_time", findNode(kPass)), "Finished");
    const int64_t t = plat::Clock::now();
    ASSERT_TRUE(tap_shown("button_golden_start"));
    EXPECT_EQ(pass().golden_time_end, t + kSeason);
    EXPECT_EQ(pass().ticket_count, 0);
    // Row 1 goes from claimed back to locked with the new season, while row 0, which needs 0
    // tickets, is claimable from the start.
    EXPECT_EQ(pass().rows[1].state_normal, 0);
    EXPECT_EQ(pass().rows[0].state_normal, 1) << "the new season's first row";
    auto* old_pass = child_of<DialogGoldenTicket>(findNode("node_panel_coin_pub_ui"));
    ASSERT_NE(old_pass, nullptr);
    EXPECT_NE(child_of<DialogGoldenTicket>(old_pass), nullptr) << "the new pass opens over the old one";
}

TEST_F(PassScreenTest, TicketsNotYetShownKeepTheSeasonOpenUntilThePassShowsThem) {
    earlier_season(40);
    plat::Clock::advance(kSeason + 1);
    fresh_start();
    ASSERT_NE(on_map(), nullptr);
    EXPECT_EQ(findNode(kNotice), nullptr) << "no new season over unshown tickets";
    ASSERT_TRUE(tap_shown("button_golden_ticket"));
    // Long enough for the run from 0 to 40. Until it ends the rows are not claimable, and once it
    // has ended they are what keeps the notice away.
    stepSeconds(5);
    EXPECT_EQ(findNode(kNotice), nullptr);
    EXPECT_EQ(pass().ticket_count_shown, 40);
    const int64_t coins = wallet().money1;
    ASSERT_TRUE(claim(2, false));
    EXPECT_EQ(wallet().money1, coins + 80);
}

}  // namespace

namespace {

TEST_F(PassScreenTest, TheFullSafeBoxPaysItsCoinsOnceAndEndsTheSeason) {
    // 50 of the 1100 tickets are left to run, so the opening also takes the last stretch of the
    // ladder before the box is looked at.
    earlier_season(1100, 1050, true);
    ASSERT_NE(open_pass_from_map(), nullptr);
    stepSeconds(1);
    EXPECT_EQ(pass().safe_box_coin_count, 5000) << "the cap";
    EXPECT_EQ(text_of("label_level_percent", findNode(kPass)), "0/10");
    plat::Node* box = findNode("max_award_content");
    EXPECT_EQ(text_of("label_coin_num", box), "x5000");
    const int64_t coins = wallet().money1;
    ASSERT_TRUE(tap_shown("button_get_it", box));
    EXPECT_FALSE(tap_shown("button_get_it", box));
    EXPECT_EQ(wallet().money1, coins + 5000);
    EXPECT_EQ(pass().safe_box_award_state, 1);
    // Claiming the box moves the end of the season to the present second, well before its 30 days
    // are over.
    EXPECT_EQ(pass().golden_time_end, plat::Clock::now()) << "the claim ends the season now";
    EXPECT_NE(shown("sp_icon_right", box), nullptr);
    testsupport::pressBack();
    stepSeconds(1);

    plat::Director::getInstance()->reset();
    fresh_start();
    EXPECT_EQ(wallet().money1, coins + 5000) << "once, also after a restart";
    EXPECT_EQ(pass().safe_box_award_state, 1);
}

TEST_F(PassScreenTest, BackRightAfterAClaimKeepsItClaimedOnce) {
    earlier_season(20, 20);
    ASSERT_NE(open_pass_from_map(), nullptr);
    const int64_t lines = item("beforelineline").count;
    ASSERT_TRUE(claim(1, false));
    // No time passes between the claim and the back key. The goods must therefore be granted and
    // the row marked within the tap, not when their flight lands.
    testsupport::pressBack();
    EXPECT_TRUE(wait_gone(kPass, 0.2)) << "the flight goes with the dialog";
    EXPECT_EQ(item("beforelineline").count, lines + 1);
    ASSERT_NE(open_pass_from_map(), nullptr);
    EXPECT_TRUE(claimed(1, false));
    EXPECT_FALSE(claim(1, false));
    EXPECT_EQ(item("beforelineline").count, lines + 1);
}

// A kill right after each write of a claim, then a fresh start: the pass
// and the wallet read back as before the claim (still claimable) or after it.
enum class Claimed { free_row, paid_row, safe_box };
// One way to claim: the tickets earned and shown beforehand, whether the VIP track is bought, and
// which button is tapped. The name becomes part of the test's name, so it is kept to letters.
struct PassClaim {
    const char* name;
    int64_t tickets, shown;
    bool vip;
    Claimed what;
};
// Lets the test library print a case by its name in place of its raw bytes.
void PrintTo(const PassClaim& c, std::ostream* os) { *os << c.name; }

class PassKillTest : public killpoints::KillTest<PassScreenTest>, public ::testing::WithParamInterface<PassClaim> {};

TEST_P(PassKillTest, AClaimCutAtAnyOfItsWritesLandsWholeOrNotAtAll) {
    const PassClaim& c = GetParam();
    earlier_season(c.tickets, c.shown, c.vip);
    killpoints::Path path;
    // Runs before each cut on the restored folder, so every round claims from the same screen. A
    // failed assertion leaves only this function, not the test.
    path.start = [this] {
        plat::Director::getInstance()->reset();
        fresh_start();
        ASSERT_NE(open_pass_from_map(), nullptr);
        stepSeconds(1);
    };
    path.award = [&c] {
        // Row 1 serves for both tracks and the parameter picks the cell. The short wait after the
        // tap lets the claim's later steps run before the writes are flushed.
        ASSERT_TRUE(c.what == Claimed::safe_box ? tap_shown("button_get_it", findNode("max_award_content"))
                                                : claim(1, c.what == Claimed::paid_row));
        stepSeconds(0.5);
    };
    // Both saves go into one text. A row marked without its goods, or goods without the mark, then
    // equals neither the state before the claim nor the one after it, and the round fails.
    path.state = [this] { return saves_after_restart({pass().save_file_name, "pub_save_reduz_magic_100"}); };
    killpoints::cut_at_every_write(disk, writablePath(), path);
}

// The box is tried without the VIP track because it can be claimed on the free one too. Its 1100
// and 1050 tickets leave a run of 50, which the start has to get through before the button can be
// tapped.
INSTANTIATE_TEST_SUITE_P(
    Claims, PassKillTest,
    ::testing::Values(PassClaim{"FreeRow", 20, 20, false, Claimed::free_row},
                      PassClaim{"PaidRow", 20, 20, true, Claimed::paid_row},
                      PassClaim{"SafeBoxWithoutThePaidTrack", 1100, 1050, false, Claimed::safe_box}),
    [](const ::testing::TestParamInfo<PassClaim>& info) { return std::string(info.param.name); });

// The VIP track's own purchase dialog, which no screen of the game opens.
class BuyPassVipTest : public PassScreenTest {
protected:
    static constexpr const char* kVip = "dialog_golden_ticket_buy";
    DialogBuyPassVip* open_vip(DialogListener* listener) {
        host().answerVoid("of_money_buy1", plat::host::sig::kTextToVoid);
        if (!on_map()) return nullptr;
        // Made directly on the map layer with the caller's listener. The map has to be up first,
        // so a failure to reach it gives null.
        return DialogBuyPassVip::make(map_layer(), 999, listener);
    }
};

TEST_F(BuyPassVipTest, ItShowsThePriceBuysTheTrackAndReportsThePurchaseAndItsClose) {
    earlier_season(20, 20);
    testsupport::RecordingListener heard;
    DialogBuyPassVip* vip = open_vip(&heard);
    ASSERT_NE(vip, nullptr);
    EXPECT_EQ(vip->product_key, "buypassvip");
    EXPECT_FALSE(host().callsTo("of_purchase_get_id_infos").empty()) << "the store's prices are asked for";
    const std::string price = wallet().of_get_price_string_with_currency_symbol("buypassvip");
    EXPECT_FALSE(price.empty());
    EXPECT_EQ(text_of("text_currency_symbol_price", findNode(kVip)), price);

    ASSERT_TRUE(tap_shown("button_buy_passvip", findNode(kVip)));
    EXPECT_NE(findNode("csb_node_buy_loading"), nullptr);
    // The result of this tap is left unread on purpose: whether it lands or not, the host must
    // have been asked to buy just once.
    tap_shown("button_buy_passvip", findNode(kVip));
    stepSeconds(1);
    EXPECT_EQ(host().callsTo("of_money_buy1").size(), 1u) << "one purchase, one wait";
    EXPECT_TRUE(heard.codes.empty());
    testsupport::sendBuyItemOk("fernwhistle.passvip.0999");
    stepSeconds(0.2);
    EXPECT_EQ(pass().current_mode, 1);
    EXPECT_EQ(findNode("csb_node_buy_loading"), nullptr);
    // The purchase is reported with the dialog as its sender, and only after the confirmation; the
    // tap and the wait reported nothing.
    EXPECT_EQ(heard.codes, std::vector<int>{pass_bought});
    EXPECT_EQ(heard.senders, std::vector<DialogPub*>{vip});

    testsupport::pressBack();
    EXPECT_EQ(heard.codes, (std::vector<int>{pass_bought, pass_buy_closed}));
    // The close is reported with a null sender, so a listener has to check the sender before using
    // it.
    EXPECT_EQ(heard.senders, (std::vector<DialogPub*>{vip, nullptr}));
    EXPECT_TRUE(wait_gone(kVip, 1));
}

TEST_F(BuyPassVipTest, APurchaseTheHostNeverAnswersEndsAsFailedAfterFiveMinutesAndALateOneStillCounts) {
    earlier_season(0);
    testsupport::RecordingListener heard;
    ASSERT_NE(open_vip(&heard), nullptr);
    ASSERT_TRUE(tap_shown("button_buy_passvip", findNode(kVip)));
    stepSeconds(298);
    EXPECT_NE(findNode("csb_node_buy_loading"), nullptr) << "still waiting";
    stepSeconds(2);
    EXPECT_EQ(findNode("csb_node_buy_loading"), nullptr) << "the wait has an end";
    // The end of the wait shows in the wallet's purchase state. The listener hears nothing of it,
    // as the empty list of codes below confirms.
    EXPECT_EQ(wallet().purchase_state, purchase_state_failed);
    EXPECT_TRUE(heard.codes.empty());
    testsupport::sendBuyItemOk("fernwhistle.passvip.0999");
    EXPECT_EQ(pass().current_mode, 1) << "a confirmation that comes later is still granted";
    ASSERT_TRUE(tap_shown("button_close", findNode(kVip)));
    // Only the close is reported: the late confirmation opened the track but sent no pass_bought,
    // since the dialog had stopped waiting.
    EXPECT_EQ(heard.codes, std::vector<int>{pass_buy_closed});
}

}  // namespace

namespace {

// Two members of the pass dialog that none of its steps calls.
TEST_F(PassScreenTest, ARowsAwardTextIsTakenOnceMarkedAndTheSafeBoxOpensByTheSeasonsRule) {
    earlier_season(20, 20);
    ASSERT_NE(open_pass_from_map(), nullptr);
    // The name belongs to the layout node, and the dialog object is its parent.
    auto* dialog = dynamic_cast<DialogGoldenTicket*>(findNode(kPass)->getParent());
    ASSERT_NE(dialog, nullptr);
    const int64_t coins = wallet().money1;
    // Returns the award's text and marks the row claimed, but grants nothing; the goods are left
    // to the caller. The VIP text comes out the same way although this season has no VIP track.
    EXPECT_EQ(dialog->of_golden_tickect_award(1, false), pass().rows[1].award_normal);
    EXPECT_EQ(pass().rows[1].state_normal, 2);
    EXPECT_EQ(dialog->of_golden_tickect_award(1, true), pass().rows[1].award_vip);
    EXPECT_EQ(pass().rows[1].state_vip, 2);
    // The indexes just outside both ends, -1 and the number of rows, give an empty text and do not
    // touch the rows.
    EXPECT_EQ(dialog->of_golden_tickect_award(-1, false), "");
    EXPECT_EQ(dialog->of_golden_tickect_award(static_cast<int>(pass().rows.size()), true), "");
    EXPECT_EQ(wallet().money1, coins) << "nothing granted";

    EXPECT_FALSE(dialog->of_show_award_max()) << "an empty box while the season runs";
    // A full box opens while the season runs. It is emptied again below so that the last check
    // rests on the ended season alone.
    pass().safe_box_coin_count = 5000;
    EXPECT_TRUE(dialog->of_show_award_max());
    pass().safe_box_coin_count = 0;
    plat::Clock::advance(kSeason + 1);
    EXPECT_TRUE(dialog->of_show_award_max()) << "after the season, at any count";
}

}  // namespace

namespace {

// A disk on which one save cannot be read.
class OneUnreadable : public testsupport::WatchedDisk {
public:
    // The ending of the path to refuse. It has to be set before the disk is handed to the save
    // writer, because the reads start with the next session.
    std::string file;
    plat::SaveRead read(const std::string& path, std::string& out) override {
        // The length is compared first, since the subtraction would wrap around for a path shorter
        // than the name. Matching the end lets the name be given without its folder, and the other
        // files are read as usual.
        if (path.size() >= file.size() && path.compare(path.size() - file.size(), file.size(), file) == 0)
            return plat::SaveRead::unreadable;
        return WatchedDisk::read(path, out);
    }
};

class PassUnreadableTest : public PassScreenTest {
protected:
    // Outlives the tear-down, which takes it out of the save writer.
    OneUnreadable disk;
};

// With the wallet's save unreadable its goods could not land with the
// row's mark: nothing is made, the player is told, and the row stays
// claimable for a start that reads the wallet again.
TEST_F(PassUnreadableTest, ARowWhoseGoodsCannotBeSavedIsNotClaimedAndStaysClaimable) {
    earlier_season(20, 20);
    host().answerVoid("of_toast", plat::host::sig::kTextToVoid);
    disk.file = "pub_save_reduz_magic_100";
    // Put in before the restart, because the wallet is read while the session starts. The season
    // was saved earlier through the ordinary disk, so the pass still shows row 1 as claimable.
    plat::FileUtils::getInstance()->setSaveDisk(&disk);
    plat::Director::getInstance()->reset();
    fresh_start();
    ASSERT_NE(open_pass_from_map(), nullptr);
    const int64_t lines = item("beforelineline").count;
    // True means only that the button was on show and was tapped. The refusal is seen below, in
    // the unchanged count, the row still at 1 and the single message.
    ASSERT_TRUE(claim(1, false));
    stepSeconds(0.5);
    EXPECT_EQ(item("beforelineline").count, lines);
    EXPECT_EQ(pass().rows[1].state_normal, 1);
    EXPECT_FALSE(claimed(1, false));
    EXPECT_EQ(host().countOf("of_toast"), 1u);

    // Taken out before the second start, so that the wallet's save can be read again.
    plat::FileUtils::getInstance()->setSaveDisk(nullptr);
    testsupport::pressBack();
    plat::Director::getInstance()->reset();
    fresh_start();
    ASSERT_NE(open_pass_from_map(), nullptr);
    // Counted anew, since the earlier number comes from a session that could not read the wallet's
    // save. The claim must add one to what the save really holds.
    const int64_t saved_lines = item("beforelineline").count;
    ASSERT_TRUE(claim(1, false)) << "still claimable";
    EXPECT_EQ(item("beforelineline").count, saved_lines + 1);
}

}  // namespace
