/*
 * Opens the home bar over a bare layer and compares its labels, buttons and dialogs with the
 * wallet, the area catalogue, the star achievements and the calendar day that a case has set. A
 * test prepares this state, usually before open_bar, then taps a node or steps time and reads the
 * result from the node tree. Later changes reach the labels through the bar's timed refresh, for
 * which the tests step a fraction of a second. Table tests call open_bar for each row: the scene
 * is new every time, while the wallet, the saves and the area records carry over from row to row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuTest.h"
#include "dialog/DialogBackpack.h"
#include "dialog/DialogBuyCoin1.h"
#include "dialog/DialogGiftShow.h"
#include "engine/RenderTexture.h"
#include "engine/ui/LoadingBar.h"
#include "game/DialogBuyLife.h"
#include "manager/ReduzAchievement.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzStage.h"
#include "menu/PanelCoinPub.h"

namespace {

// The home bar over a plain layer, its listener recording what it hears;
// the saves, the level pack, the UI texts and the shipped home catalogue
// loaded as at start-up.
class HomeBarTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The menu scene never runs in these tests, so its loading cannot fill the data that the
        // bar reads; these calls must come before open_bar.
        g->of_init_app_data();
        g->of_init_model("001");
        g->of_language_init_ui();
        StoryManager::getInstance()->of_load_part_config1();
    }

    // Each call replaces the scene and the three raw pointers, so nodes taken from an earlier bar
    // must not be used afterwards. The listener is shared by all calls and its list of codes goes
    // on growing. One frame is stepped before the bar is handed back.
    PanelCoinPub* open_bar() {
        scene_ = plat::Scene::create();
        layer_ = plat::Layer::create();
        scene_->addChild(layer_);
        plat::Director::getInstance()->runWithScene(scene_);
        bar_ = PanelCoinPub::make(layer_, 99, &heard_);
        testsupport::stepFrames(1);
        return bar_;
    }
    // The current area's record in the catalogue, for a test to prepare.
    static AreaConfig& area(const std::string& id) {
        // This also makes the area the current one, so the bar opened next shows it.
        StoryManager::getInstance()->area_id = id;
        // The loop runs by reference so that the caller edits the catalogue's own record, not a
        // copy.
        for (AreaConfig& a : StoryManager::getInstance()->area_list)
            if (a.area_id == id) return a;
        ADD_FAILURE() << "no area " << id;
        // An unknown id marks the test as failed, and this spare record gives the caller a valid
        // reference to go on with.
        static AreaConfig none;
        return none;
    }
    static ReduzMagic& wallet() { return *g->magic; }
    template <class T>
    static T* child_of(plat::Node* parent) {
        // Looks at direct children only and returns the first of the type, or null. Asking layer_
        // or bar_ therefore also checks which of them a dialog was attached to.
        for (plat::Node* c : parent->getChildren())
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }

    plat::Scene* scene_ = nullptr;
    plat::Layer* layer_ = nullptr;
    PanelCoinPub* bar_ = nullptr;
    testsupport::RecordingListener heard_;
};

TEST_F(HomeBarTest, CountersShowTheWalletWithCashBeingSpentTakenOff) {
    // The cash label shows 560 - 60 = 500, the amount left once the cash being spent is taken off.
    wallet().money1 = 1234;
    wallet().money3 = 560;
    wallet().cash_using = 60;
    wallet().box_key_count = 7;
    wallet().life = 3;
    // The refill time starts now, so the countdown shows its full 15 minutes.
    wallet().last_life_second = plat::Clock::now();
    open_bar();
    EXPECT_EQ(text_of("label_coin_count_pub"), "1234");
    EXPECT_EQ(text_of("label_cash_count_pub"), "500");
    EXPECT_EQ(text_of("label_box_key_count_top"), "7");
    EXPECT_EQ(text_of("label_life_count_pub"), "3");
    EXPECT_EQ(text_of("text_life_time_pub"), "15:00");

    wallet().money1 = 99;
    testsupport::stepSeconds(0.2);
    EXPECT_EQ(text_of("label_coin_count_pub"), "99");
}

TEST_F(HomeBarTest, LivesRefillOnTheCountdown) {
    wallet().life = 4;
    // A life takes 900 s, so 895 s gone leave 0:05.
    wallet().last_life_second = plat::Clock::now() - 895;
    open_bar();
    EXPECT_EQ(text_of("label_life_count_pub"), "4");
    EXPECT_EQ(text_of("text_life_time_pub"), "0:05");

    // The last 5 s complete the 900, which grants the fifth life. Five is the full number, so the
    // countdown gives way to the text for "full".
    plat::Clock::set(plat::Clock::now() + 5);
    testsupport::stepSeconds(0.25);
    EXPECT_EQ(text_of("label_life_count_pub"), "5");
    EXPECT_EQ(wallet().life, 5);
    EXPECT_EQ(text_of("text_life_time_pub"), g->of_get_string_by_language("trans_language_full"));
}

TEST_F(HomeBarTest, UnlimitedLivesShowTheGraveAccentAndTheirTimeLeft) {
    // 1800 s ahead show as 30:00, and the count gives way to a single character whatever the
    // number of lives.
    wallet().life_free_second = plat::Clock::now() + 1800;
    open_bar();
    EXPECT_EQ(text_of("label_life_count_pub"), "`");
    EXPECT_EQ(text_of("text_life_time_pub"), "30:00");
}

TEST_F(HomeBarTest, EachButtonOpensItsScreen) {
    StoryManager::getInstance()->area_id = "living_room";
    save_levels_won(8);  // the baby dress-up is open
    // The helper loads the level data before it writes the wins, so the data is loaded again with
    // the wins in the save.
    g->of_init_model("001");
    struct Case {
        const char* button;
        const char* screen;    // the screen opened
        const char* argument;  // dialog_argument left for the screen ("" for none)
        const char* node;      // the screen's node name (or its layout's)
    };
    const Case cases[] = {
        {"button_add_cash_pub", "DialogHelpSingle", "", "dialog_help_cash"},
        {"button_help_single_box_task", "DialogHelpSingle", "", "dialog_help_box_task"},
        {"button_key_box", "DialogKeyBoxMain", "", "csb_node_dialoge_key_box_main_current"},
        {"button_part_progress", "DialogPartAward", "", "part_award"},
        {"button_golden_ticket", "DialogGoldenTicket", "", "dialog_golden_ticket"},
        {"button_photoes", "DialogPhoto", "", "csbnode_dialog_photo_collect_current"},
        {"button_baby_dressup", "DialogBabyDressup", "", "dialog_baby_dressup"},
        {"button_area_select", "DialogRoomMenu", "", "layer_room_menu"},
        {"button_setting", "DialogSetting", "", "dialog_setting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        open_bar();
        plat::Node* button = find(c.button);
        ASSERT_NE(button, nullptr);
        button->setVisible(true);  // some are shown only by their event
        // Cleared for each row, so an argument left by the screen before cannot be taken for this
        // one's.
        g->dialog_argument.clear();
        testsupport::tapNode(button);
        // The search starts at the bar, so a screen attached elsewhere in the scene would not be
        // found.
        plat::Node* screen = find_in(bar_, c.node);
        EXPECT_NE(screen, nullptr);
        EXPECT_EQ(g->dialog_argument, c.argument);
    }
}

TEST_F(HomeBarTest, ShopBagAndLivesOpenAsTheirDialogs) {
    open_bar();
    // The count is taken before the tap, so the check does not depend on the value the wallet
    // starts with.
    const int64_t opened = wallet().statis_count_open_coin;
    tap("button_add_coin_pub");
    DialogBuyCoin1* shop = child_of<DialogBuyCoin1>(layer_);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->shop_mode, "buy_coins");
    // The shop reports to the bar, whereas the lives dialog opened below has no listener at all.
    EXPECT_EQ(shop->listener, bar_);
    EXPECT_EQ(wallet().statis_count_open_coin, opened + 1);

    tap("button_backpack");
    EXPECT_NE(child_of<DialogBackpack>(bar_), nullptr);

    tap("button_add_life_pub");
    DialogBuyLife* lives = child_of<DialogBuyLife>(layer_);
    ASSERT_NE(lives, nullptr);
    EXPECT_EQ(lives->listener, nullptr);
}

TEST_F(HomeBarTest, ClosingAScreenItOpenedRefreshesTheBar) {
    open_bar();
    tap("button_add_coin_pub");
    wallet().money1 = 777;
    testsupport::stepSeconds(1);
    DialogBuyCoin1* shop = child_of<DialogBuyCoin1>(layer_);
    ASSERT_NE(shop, nullptr);
    bar_->stopAllActions();  // no timed refresh: the report alone refreshes
    shop->on_close();
    EXPECT_EQ(text_of("label_coin_count_pub"), "777");
    EXPECT_EQ(bar_->coin_shown, 777);
}

TEST_F(HomeBarTest, StoryTaskAndFestivalButtonsAskTheOwner) {
    open_bar();
    tap("button_story_task_show");
    // The check stops the test on a wrong size, because the first entry is read next.
    ASSERT_EQ(heard_.codes.size(), 1u);
    EXPECT_EQ(heard_.codes[0], open_story_task);
    EXPECT_EQ(heard_.senders[0], nullptr);

    // With no owner to ask, the tap must pass quietly, so the recorded codes stay at one.
    bar_->owner_listener = nullptr;
    find("button_christmas")->setVisible(true);
    g->play_sound("none");  // the throttle would hide a second click
    tap("button_christmas");
    EXPECT_EQ(heard_.codes.size(), 1u);
}

TEST_F(HomeBarTest, BigDiscountOpensTheShopByTotalSpend) {
    // The step to "discount_3" lies above 9.99 and at most at 10.98; the two lower totals both
    // give "discount_2".
    const struct {
        float spend;
        const char* mode;
    } cases[] = {{10.98f, "discount_3"}, {4.99f, "discount_2"}, {9.99f, "discount_2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spend);
        wallet().money_buyed_total = c.spend;
        open_bar();
        tap("button_discount_show");  // the window opens with the first bar
        // This shop hangs on the bar, unlike the coin shop, which hangs on the layer.
        DialogBuyCoin1* shop = child_of<DialogBuyCoin1>(bar_);
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->shop_mode, c.mode);
    }
}

TEST_F(HomeBarTest, DiscountWindowKeepsItsButtonWithTheCountdownFrozen) {
    wallet().last_discount_second = plat::Clock::now() + 10;
    open_bar();
    EXPECT_TRUE(shown("button_discount_show"));
    EXPECT_EQ(text_of("label_discount_left"), "0:10");
    // The clock is now 50 s past the end of the window. The half second stepped next gives the
    // timed refresh its chance, and still neither the button nor the text changes on a bar that is
    // already open.
    plat::Clock::set(plat::Clock::now() + 60);
    testsupport::stepSeconds(0.5);
    EXPECT_TRUE(shown("button_discount_show"));
    EXPECT_EQ(text_of("label_discount_left"), "0:10");
}

TEST_F(HomeBarTest, StarAwardBoxShowsProgressAndGrantsWhenFull) {
    struct Case {
        int64_t stars;
        bool visible;
        const char* current;
        const char* needed;
        bool open_button;
    };
    // The first star box spans the counts 1 to 10.
    const Case cases[] = {{0, true, "0", "10", false}, {4, true, "4", "10", false}, {10, true, "10", "10", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        // The star count is read from the save, so it is written before the bar opens.
        PF::save_string("pub_save_key_achieve_count_stars_new", PF::tostring(static_cast<long long>(c.stars)));
        open_bar();
        plat::Node* box = find("node_award_box");
        EXPECT_EQ(box->isVisible(), c.visible);
        EXPECT_EQ(text_of(box, "label_current"), c.current);
        EXPECT_EQ(text_of(box, "label_needed"), c.needed);
        EXPECT_EQ(find_in(box, "button_open_box")->isVisible(), c.open_button);
    }

    // The last row left a bar with ten stars and a full box on screen, and that box is opened
    // here.
    const int64_t coins = wallet().money1;
    tap("button_open_box");
    EXPECT_TRUE(g->achievement->star_list[0]->is_awarded);
    EXPECT_EQ(wallet().money1, coins + 100);
    EXPECT_NE(child_of<DialogGiftShow>(bar_), nullptr);
    EXPECT_EQ(g->gift_box_skin, "skin_red");
    // The next box (11 to 20) is one star short of its start: progress 0.
    EXPECT_TRUE(find("node_award_box")->isVisible());
    EXPECT_EQ(text_of(find("node_award_box"), "label_current"), "0");
    EXPECT_FALSE(find_in(find("node_award_box"), "button_open_box")->isVisible());
}

TEST_F(HomeBarTest, StarAwardBoxTwoBelowItsStartIsHidden) {
    // With the first box taken, the next one starts at 11. Nine stars are two short of that and
    // hide it, while ten, one short, showed it with progress 0 in the test above.
    g->achievement->star_list[0]->is_awarded = true;
    g->achievement->of_save();
    PF::save_string("pub_save_key_achieve_count_stars_new", "9");
    open_bar();
    EXPECT_FALSE(find("node_award_box")->isVisible());
}

TEST_F(HomeBarTest, OpenBoxButtonAppearsOneSecondAfterTheBoxFills) {
    PF::save_string("pub_save_key_achieve_count_stars_new", "9");
    open_bar();
    // The node is kept across the wait, because the same bar must show the button later without
    // being opened again.
    plat::Node* open = find_in(find("node_award_box"), "button_open_box");
    EXPECT_FALSE(open->isVisible());
    PF::save_string("pub_save_key_achieve_count_stars_new", "10");
    // By now the refresh has had time to see the tenth star, but the button waits; it is on show
    // after 1.3 s in all.
    testsupport::stepSeconds(0.3);
    EXPECT_FALSE(open->isVisible());
    testsupport::stepSeconds(1.0);
    EXPECT_TRUE(open->isVisible());
    EXPECT_FALSE(find_in(find("node_award_box"), "sp_doing_frame")->isVisible());
}

TEST_F(HomeBarTest, PartProgressCountsTowardTheNextAreaBox) {
    struct Case {
        const char* area_id;
        int p1, p2, p3, boxes, all;
        // state is the number of boxes already taken, and built is the number of parts placed in
        // the area so far.
        int state, built;
        const char* shows;  // "current/needed", or "" when hidden
    };
    // The parts of the boxes already taken come off the built ones. In the living room with one
    // box taken, 5 - 3 = 2 of 4; with two taken, 7 - 7 = 0 of 5. The map asks 10 parts for each
    // box but the last, which takes the rest: after three boxes, 38 - 30 = 8 of 45 - 30 = 15.
    const Case cases[] = {
        {"living_room", 3, 4, 5, 3, 12, 0, 2, "2/3"},
        {"living_room", 3, 4, 5, 3, 12, 1, 5, "2/4"},
        {"living_room", 3, 4, 5, 3, 12, 2, 7, "0/5"},
        {"living_room", 3, 4, 5, 3, 12, 3, 12, ""},
        {"map", 10, 0, 0, 4, 45, 0, 7, "7/10"},
        {"map", 10, 0, 0, 4, 45, 3, 38, "8/15"},
        {"map", 0, 0, 0, 0, 0, 0, 0, ""},        // an area without boxes
        {"kitchen", 0, 0, 0, 2, 0, 0, 0, "0/0"},  // no parts asked: no division by zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.area_id) + " " + c.shows);
        AreaConfig& a = area(c.area_id);
        a.part_number_1 = c.p1;
        a.part_number_2 = c.p2;
        a.part_number_3 = c.p3;
        a.award_box_number = c.boxes;
        a.area_part_all_number = c.all;
        a.award_box_state = c.state;
        a.area_part_count = c.built;
        open_bar();
        plat::Node* box = find("node_part_progress");
        if (std::string(c.shows).empty()) {
            EXPECT_FALSE(box->isVisible());
            // A hidden box has no labels worth comparing, so the row ends here.
            continue;
        }
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(text_of(box, "label_current") + "/" + text_of(box, "label_needed"), c.shows);
    }
}

TEST_F(HomeBarTest, PartBoxGrantsTheAreasNextAward) {
    struct Case {
        const char* area_id;
        int state;
        const char* award;
    };
    // An empty award means the text from the area's own record. The map's second box is compared
    // with a fixed text instead.
    const Case cases[] = {{"map", 1, "coin_big,200;box_key,1"}, {"living_room", 1, ""}, {"living_room", 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.area_id) + " " + std::to_string(c.state));
        AreaConfig& a = area(c.area_id);
        a.award_box_state = c.state;
        a.award_box_number = 2;
        // One part for each box and two parts built make the next box full in every row, whether
        // one box is taken already or none.
        a.part_number_1 = 1;
        a.part_number_2 = 1;
        a.area_part_all_number = 2;
        a.area_part_count = 2;
        // Picked before the tap, by the state the row starts from: the first award for state 0 and
        // the second for state 1.
        const std::string award = std::string(c.award).empty()
                                      ? (c.state == 1 ? a.award_content_2 : a.award_content_1)
                                      : std::string(c.award);
        open_bar();
        // The tap below demands a button on show, and the box's button needs about a second to
        // appear.
        testsupport::stepSeconds(1.1);
        const int64_t coins = wallet().money1;
        tap("button_part_box");
        EXPECT_EQ(StoryManager::getInstance()->get_area_data(c.area_id).award_box_state, c.state + 1);
        EXPECT_GT(wallet().money1, coins);
        DialogGiftShow* gift = child_of<DialogGiftShow>(bar_);
        ASSERT_NE(gift, nullptr);
        EXPECT_EQ(gift->award_text, award);
        EXPECT_EQ(g->gift_box_skin, "skin_purple");
        // The new state must also be in the progress file, not just in the catalogue held in
        // memory.
        EXPECT_NE(PF::read_string(StoryManager::kAreaProgressFile).find("\"award_box_state\": " + std::to_string(c.state + 1)),
                  std::string::npos);
    }
}

TEST_F(HomeBarTest, APartBoxTappedTwiceOpensOnlyTheBoxesWhosePartsAreBuilt) {
    struct Case {
        int built;
        int boxes_granted;
        const char* shows;  // the progress toward the next box after the taps
    };
    // Two boxes: the first after 2 parts, the second after 3 more.
    for (const Case& c : {Case{2, 1, "0/3"}, Case{5, 2, ""}}) {
        SCOPED_TRACE(c.built);
        AreaConfig& a = area("living_room");
        a.award_box_number = 2;
        a.part_number_1 = 2;
        a.part_number_2 = 3;
        a.area_part_all_number = 5;
        a.award_box_state = 0;
        a.area_part_count = c.built;
        open_bar();
        testsupport::stepSeconds(1.1);
        tap("button_part_box");
        testsupport::stepFrames(1);
        // The node is tapped without the check for being on show, because the first grant may have
        // hidden the button, and that second tap is the point of the test.
        testsupport::tapNode("button_part_box");
        testsupport::stepFrames(1);
        EXPECT_EQ(StoryManager::getInstance()->get_area_data("living_room").award_box_state, c.boxes_granted);
        int gifts = 0;
        // Counts the gift dialogs, since looking for one would not tell a single grant from a
        // double one.
        for (plat::Node* child : bar_->getChildren()) gifts += dynamic_cast<DialogGiftShow*>(child) != nullptr;
        EXPECT_EQ(gifts, c.boxes_granted);
        plat::Node* box = find("node_part_progress");
        if (*c.shows) {
            EXPECT_EQ(text_of(box, "label_current") + "/" + text_of(box, "label_needed"), c.shows);
            EXPECT_FALSE(find_in(box, "button_part_box")->isVisible());
        } else {
            EXPECT_FALSE(box->isVisible()) << "every box is taken";
        }
    }
}

TEST_F(HomeBarTest, LockedBabyDressupPopsItsNoticeOnly) {
    open_bar();  // no level won: the dress-up is locked
    tap("button_baby_dressup");
    // The locked button opens no screen; it only brings up the notice checked below.
    EXPECT_EQ(find_in(bar_, "dialog_baby_dressup"), nullptr);
    EXPECT_EQ(text_of("trans_language_level6"), g->of_get_string_by_language("trans_language_level6"));
    testsupport::stepSeconds(0.3);
    // The notice is nearly opaque after 0.3 s and fully faded 3.5 s later. Its node stays in the
    // tree, so the opacity tells whether it can be seen.
    EXPECT_GT(find("trans_language_level6")->getOpacity(), 200);
    testsupport::stepSeconds(3.5);
    EXPECT_EQ(find("trans_language_level6")->getOpacity(), 0);
}

TEST_F(HomeBarTest, SaleCountdownsCountToTheirEndDays) {
    struct Case {
        int y, m, d;
        const char* button;
        const char* label;
        int end_y, end_m, end_d;  // 0: an empty text
    };
    // The Christmas sale runs over the new year: 20 December 2024 and 2 January 2025 both count to
    // 15 January 2025. On its last day a sale counts to the end of that same day, as the autumn
    // row shows. The 2028 rows have no end day, so the button shows with an empty text.
    const Case cases[] = {
        {2024, 12, 20, "button_buy_christmas", "label_time_left_christmassale", 2025, 1, 15},
        {2025, 1, 2, "button_buy_christmas", "label_time_left_christmassale", 2025, 1, 15},
        {2024, 11, 20, "button_buy_autumn", "label_time_left_autumn", 2024, 11, 20},
        {2026, 2, 20, "button_buy_newyear", "label_time_left_newyear", 2026, 3, 4},
        {2028, 5, 1, "button_buy_newyear", "label_time_left_newyear", 0, 0, 0},
        {2028, 5, 1, "button_buy_easter", "label_time_left_easter", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.y * 10000 + c.m * 100 + c.d));
        // The day is set before the bar opens, because it decides which sale buttons are on show.
        testsupport::setDay(c.y, c.m, c.d);
        open_bar();
        ASSERT_TRUE(shown(c.button));
        const std::string expected =
            c.end_y ? PF::time_string2(testsupport::secondsToEndOf(c.end_y, c.end_m, c.end_d)) : std::string();
        EXPECT_EQ(text_of(find(c.button), c.label), expected);
    }
}

TEST_F(HomeBarTest, RightColumnHoldsFiveAButtonPerColumn) {
    // 20 November 2024: the discount (opened by the bar), autumn, All Souls,
    // Thanksgiving, Black Friday and the circus show.
    testsupport::setDay(2024, 11, 20);
    open_bar();
    plat::Node* column = find("node_other_right");
    // The two marker nodes give the first slot and the distance to the next, so the expected
    // places follow the layout instead of fixed numbers.
    const plat::Vec2 first = find_in(column, "node_pos_button_index0")->getPosition();
    const float step = find_in(column, "node_pos_button_index1")->getPositionY() - first.y;
    const char* in_order[] = {"button_discount_show", "button_buy_autumn", "button_buy_allsoulssale",
                              "button_buy_thanksgiving", "button_buy_blackfriday", "button_buy_circus"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(in_order[i]);
        plat::Node* button = find_in(column, in_order[i]);
        ASSERT_TRUE(button->isVisible());
        // Slots 0 to 4 go along the first column. The sixth button, i = 5, starts a new column 160
        // to the left, level with the first slot.
        const plat::Vec2 want = i < 5 ? plat::Vec2(first.x, first.y + step * i) : plat::Vec2(first.x - 160, first.y);
        EXPECT_FLOAT_EQ(button->getPositionX(), want.x);
        EXPECT_FLOAT_EQ(button->getPositionY(), want.y);
    }
    // Hidden buttons take up no slot, so the six above stand without a gap.
    EXPECT_FALSE(find_in(column, "button_buy_halloween")->isVisible());
    EXPECT_FALSE(find_in(column, "button_ios_pre_order_gift")->isVisible());
}

TEST_F(HomeBarTest, SalePressOpensTheOfferOfTheDay) {
    testsupport::setDay(2024, 11, 1);
    open_bar();
    // The three numbered offers are marked as bought this year, which leaves the "_a" offer for
    // the press to open.
    for (const char* key : {"buyhalloweensale1", "buyhalloweensale2", "buyhalloweensale3"})
        wallet().of_set_buyed_state_current_year(key);
    tap("button_buy_halloween");
    DialogBuyCoin1* shop = child_of<DialogBuyCoin1>(bar_);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->shop_mode, "buyhalloweensale_a");
    EXPECT_EQ(shop->listener, bar_);
}

TEST_F(HomeBarTest, TesterModeShowsTheForestParkAndTheTestOffers) {
    // Tester mode is on before the bar opens, so the extra buttons are there from its first frame.
    g->tester_mode = true;
    open_bar();
    EXPECT_TRUE(shown("button_buy_forestpark"));
    tap("button_test_dis2");
    DialogBuyCoin1* shop = child_of<DialogBuyCoin1>(bar_);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->shop_mode, "discount_2");
}

TEST_F(HomeBarTest, ReducedFormRefreshesOnlyTheCountersAndLives) {
    open_bar();
    bar_->of_close_other();
    bar_->of_close_test();
    EXPECT_FALSE(shown("node_other"));
    EXPECT_FALSE(shown("node_ui_down"));
    EXPECT_FALSE(shown("button_setting"));

    // The lock is hidden by hand as a marker: no level is won, so a full refresh would bring it
    // back.
    find("sp_lock_baby_dressup")->setVisible(false);
    wallet().life = 2;
    wallet().money1 = 42;
    // Long enough for a timed refresh, which the life and coin labels below confirm has run.
    testsupport::stepSeconds(0.25);
    EXPECT_EQ(text_of("label_life_count_pub"), "2");
    EXPECT_EQ(text_of("label_coin_count_pub"), "42");
    EXPECT_FALSE(find("sp_lock_baby_dressup")->isVisible());  // the event part of the pass did not run
}

TEST_F(HomeBarTest, StartLevelButtonDoesNothingOutsideTheMapScene) {
    open_bar();
    EXPECT_EQ(text_of("label_level_current"), "1");
    tap("button_start_level");
    // In the map scene this button reaches the level within 2 s, so the same wait shows that no
    // change of scene is on its way.
    testsupport::stepSeconds(2);
    EXPECT_EQ(plat::Director::getInstance()->getRunningScene(), scene_);
}

// Nothing calls it: a picture of the scene without the baby and its task
// icons, named by the screen size and language; both show again after.
TEST_F(HomeBarTest, TheScreenShotLeavesOutTheBabyAndIsNamedBySizeAndLanguage) {
    open_bar();
    g->visible_size = plat::Size(1080, 1920);
    g->language = "de";
    // The bare layer has neither the baby nor the icons, so plain nodes stand in under the names
    // that the method looks for.
    plat::Node* baby = plat::Node::create();
    baby->setName("node_spine_baby_position");
    layer_->addChild(baby);
    plat::Node* icons = plat::Node::create();
    icons->setName("csbnode_panel_baby_task_icons");
    // The icons start hidden and the baby visible. Each must end as it began, so the shot may not
    // simply show both afterwards.
    icons->setVisible(false);
    layer_->addChild(icons);
    plat::RenderTexture* shot = bar_->of_screen_shot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->getSprite()->getContentSize().width, 1080);
    EXPECT_EQ(shot->getClearCount(), 1);
    // The whole scene is drawn in one visit, not its layers one by one; the size is checked before
    // the entry is read.
    ASSERT_EQ(shot->getVisitedNodes().size(), 1u);
    EXPECT_EQ(shot->getVisitedNodes()[0], scene_);
    ASSERT_EQ(shot->getSaves().size(), 1u);
    // The name is built from the visible size and the language set above: 1080, 1920 and "de".
    EXPECT_EQ(shot->getSaves()[0].file, "png/screenshot_1080_1920_de.png");
    EXPECT_EQ(shot->getSaves()[0].format, plat::RenderTexture::Format::PNG);
    EXPECT_TRUE(shot->getSaves()[0].rgba);
    EXPECT_TRUE(baby->isVisible());
    EXPECT_FALSE(icons->isVisible());
}

}  // namespace
