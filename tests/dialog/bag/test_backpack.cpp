/*
 * Drives the bag dialog the way a player does and checks what it shows, sells and leaves behind.
 * The fixture resets the shared game state and puts a layer in a running scene; a test then loads
 * a table of goods, opens the bag on that layer and taps nodes found by name. Results are read
 * from the labels, the wallet, the baby's tasks and the layer's children. The table has to be
 * loaded before the bag is opened, because the cells are checked right after opening.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/PF.h"
#include "common/PUI.h"
#include "common/SceneRouter.h"
#include "dialog/DialogBackpack.h"
#include "dialog/DialogBuyCoin1.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "game/LayerGame.h"
#include "baby/BabyTask.h"
#include "manager/BackpackManager.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "support/GameTest.h"

namespace {

// Closes the dialog that reports to it, so a bag opened with a listener still goes away. The codes
// are kept in order, which lets a test see a missing or repeated report.
struct BagListener : DialogListener {
    void doDialogAction(DialogPub* sender, DialogAction code) override {
        codes.push_back(code);
        if (sender) sender->of_close_dialog();
    }
    std::vector<int> codes;
};

// A running scene with a layer for the bag, a fresh wallet, no baby tasks and
// an empty bag table; tests load the shipped table or write their own.
class BackpackTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        *g->magic = ReduzMagic();
        g->dialog_argument.clear();
        g->open_dialog_count = 0;
        g->language = "en";
        g->ui_texts.clear();
        g->of_language_init_ui();
        g->visible_size = plat::Size(1080, 1920);
        g->dialog_scale = 1;
        // The manager is a singleton, so goods loaded by an earlier test would otherwise still be
        // listed.
        BackpackManager::getInstance()->backpack_configs.clear();
        plat::Scene* scene = plat::Scene::create();
        layer = plat::Layer::create();
        scene->addChild(layer);
        plat::Director::getInstance()->runWithScene(scene);
        testsupport::stepFrames(1);
    }

    void TearDown() override {
        BabyTask& tasks = *g->baby_task;
        // all_tasks owns the tasks and open_tasks holds the same pointers, so each is deleted
        // once, through all_tasks. Both lists are emptied before the base class tears down,
        // leaving no dangling pointer behind.
        for (BabyTaskOne* t : tasks.all_tasks) delete t;
        tasks.all_tasks.clear();
        tasks.open_tasks.clear();
        BackpackManager::getInstance()->backpack_configs.clear();
        g->ui_texts.clear();
        GameTest::TearDown();
    }

    // The bag table the test starts from, written as the asset.
    void write_table(const std::string& json) {
        writableDir().write("backpack/tinwhistle_bag_config.txt", json);
        // The writable folder goes to the front of the search order, so the file just written is
        // found before the shipped table of the same name. It must be there before the load.
        plat::FileUtils::getInstance()->addSearchPath(writablePath(), true);
        BackpackManager::getInstance()->load_backpack_data();
    }
    // A table of n goods named good0, good1 and so on, each sold singly. The default price equals
    // the coins of a new wallet, and n = 0 gives an empty list.
    static std::string goods_table(int n, int price = 100) {
        std::string json = "[";
        for (int i = 0; i < n; ++i) {
            json += std::string(i ? "," : "") + "{\"props_id\": \"good" + std::to_string(i) +
                    "\", \"props_price\": " + std::to_string(price) + ", \"props_buy_number\": 1}";
        }
        return json + "]";
    }
    // The task belongs to g->baby_task once it is pushed, and TearDown deletes it; the returned
    // pointer is for looking only.
    static BabyTaskOne* open_task(const std::string& type, int64_t need, int64_t collected) {
        auto* task = new BabyTaskOne();
        task->collect_type = type;
        task->need_count = need;
        task->collected_count = collected;
        g->baby_task->all_tasks.push_back(task);
        g->baby_task->open_tasks.push_back(task);
        return task;
    }

    DialogBackpack* open(DialogListener* listener = nullptr) {
        DialogBackpack* bag = DialogBackpack::make(layer, 999, listener);
        // One frame passes before the test looks at the bag or taps it.
        testsupport::stepFrames(1);
        return bag;
    }

    static ReduzMagic& wallet() { return *g->magic; }
    static plat::Node* find(plat::Node* root, const std::string& name) { return PUI::of_find_by_name(root, name); }
    // Cells carry the good's id as their name, while the nodes inside have the same names in every
    // cell. A label or button of one good therefore has to be searched for from its cell, not from
    // the bag.
    static plat::Node* cell(DialogBackpack* bag, const std::string& id) {
        return find(find(bag, "scrollView_backpack_content"), id);
    }
    static std::string bm_text(plat::Node* root, const std::string& name) {
        auto* label = dynamic_cast<plat::ui::TextBMFont*>(find(root, name));
        return label ? label->getString() : "<none>";
    }
    static std::string text_of(plat::Node* root, const std::string& name) {
        auto* text = dynamic_cast<plat::ui::Text*>(find(root, name));
        return text ? text->getString() : "<none>";
    }
    static void tap(plat::Node* root, const std::string& name) {
        plat::Node* node = find(root, name);
        // This assertion ends only the helper; the calling test goes on after it.
        ASSERT_NE(node, nullptr) << name;
        testsupport::tapNode(node);
    }
    static void select(DialogBackpack* bag, const std::string& id) { tap(cell(bag, id), "button_props"); }
    static bool framed(DialogBackpack* bag, const std::string& id) {
        return find(cell(bag, id), "sp_props_frame_2")->isVisible();
    }
    // Looks at the layer's direct children only: the coin shop is expected beside the bag, not
    // inside it.
    std::vector<DialogBuyCoin1*> shops() const {
        std::vector<DialogBuyCoin1*> found;
        for (plat::Node* child : layer->getChildren()) {
            if (auto* shop = dynamic_cast<DialogBuyCoin1*>(child)) found.push_back(shop);
        }
        return found;
    }

    plat::Layer* layer = nullptr;
};

TEST_F(BackpackTest, OpeningListsEveryGoodWithWhatThePlayerHolds) {
    BackpackManager::getInstance()->load_backpack_data();
    ASSERT_EQ(BackpackManager::getInstance()->backpack_configs.size(), 9u);
    wallet().box_key_count = 4;
    wallet().of_get_magic("bomb").count = 6;
    wallet().piece_milk = 3;
    // Milk is counted from two places: 3 in the wallet and 2 already collected by this task make
    // the 5 expected below.
    open_task("collect_piece_milk", 20, 2);
    DialogBackpack* bag = open();

    EXPECT_EQ(bm_text(cell(bag, "hammer"), "label_props_number"), "1");
    EXPECT_EQ(bm_text(cell(bag, "bomb"), "label_props_number"), "6");
    EXPECT_EQ(bm_text(cell(bag, "box_key"), "label_props_number"), "4");
    EXPECT_EQ(bm_text(cell(bag, "piece_milk"), "label_props_number"), "5");
    EXPECT_EQ(bm_text(cell(bag, "piece_water"), "label_props_number"), "0");

    // The first good is selected and described.
    EXPECT_EQ(bag->selected_props_id, "hammer");
    EXPECT_TRUE(framed(bag, "hammer"));
    EXPECT_TRUE(find(bag, "sp_buy_frame")->isVisible());
    EXPECT_EQ(text_of(bag, "label_props_icon_name"), "Hammer");
    EXPECT_EQ(text_of(bag, "label_props_explain"), "Clears one piece of your choice.");
    EXPECT_EQ(bm_text(bag, "label_props_buy_number"), "X3");
    EXPECT_EQ(text_of(bag, "label_buy_price"), "1900");
}

TEST_F(BackpackTest, TheGridPlacesFourGoodsARow) {
    struct Case {
        int goods;
        float height;
    };
    // A row is 185 high. 21 goods need six rows, 6 * 185 = 1110; 8 goods need two, 370, yet the
    // expected height is 740, which is four rows.
    for (const Case& c : {Case{8, 740}, Case{21, 1110}}) {
        BackpackManager::getInstance()->backpack_configs.clear();
        write_table(goods_table(c.goods));
        DialogBackpack* bag = open();
        auto* view = dynamic_cast<plat::ui::ScrollView*>(find(bag, "scrollView_backpack_content"));
        EXPECT_EQ(view->getInnerContainerSize(), plat::Size(825, c.height)) << c.goods;
        const float xs[] = {85, 250, 415, 580};
        for (int i = 0; i < c.goods; ++i) {
            // Rows run down from the top. With 8 goods, good5 is in column 1 of row 1: x 250, y
            // 740 - 97 - 185 = 458.
            EXPECT_EQ(cell(bag, "good" + std::to_string(i))->getPosition(),
                      plat::Vec2(xs[i % 4], c.height - 97 - 185 * (i / 4)))
                << c.goods << " " << i;
        }
        bag->removeFromParent();
    }
}

TEST_F(BackpackTest, SelectingMovesTheFrameAndShowsThePrice) {
    // 999 and 1000 lie on either side of the step to a fourth digit, where the price font drops
    // from 35 to 28. A price of 0 hides the buy button.
    write_table(R"([
        {"props_id": "hammer", "props_price": 999, "props_buy_number": 2},
        {"props_id": "bomb", "props_price": 1000, "props_buy_number": 1},
        {"props_id": "box_key", "props_price": 0, "props_buy_number": 1}])");
    DialogBackpack* bag = open();
    auto* price = dynamic_cast<plat::ui::Text*>(find(bag, "label_buy_price"));
    EXPECT_FLOAT_EQ(price->getFontSize(), 35);
    // The hammer is already selected on opening; tapping it again must not take its frame away.
    select(bag, "hammer");
    EXPECT_TRUE(framed(bag, "hammer"));

    select(bag, "bomb");
    EXPECT_FALSE(framed(bag, "hammer"));
    EXPECT_TRUE(framed(bag, "bomb"));
    EXPECT_EQ(price->getString(), "1000");
    EXPECT_FLOAT_EQ(price->getFontSize(), 28);
    EXPECT_TRUE(find(bag, "button_props_buy")->isVisible());

    select(bag, "box_key");
    EXPECT_EQ(bag->selected_props_id, "box_key");
    EXPECT_FALSE(find(bag, "button_props_buy")->isVisible());
}

TEST_F(BackpackTest, BuyingTakesTheCoinsOrOpensTheCoinShop) {
    write_table(R"([{"props_id": "hammer", "props_price": 100, "props_buy_number": 3}])");
    DialogBackpack* bag = open();
    tap(bag, "button_props_buy");
    // The price equals the whole balance, so having exactly enough coins is enough to buy.
    EXPECT_EQ(wallet().money1, 0);
    EXPECT_EQ(wallet().of_get_magic("hammer").count, 4);
    // The purchase is in the saved data at once, without the bag being closed first.
    EXPECT_EQ(PF::key(PF::read_string("pub_save_reduz_magic_100"), "pub_money1"), "0");
    EXPECT_EQ(bm_text(cell(bag, "hammer"), "label_props_number"), "4");
    plat::Node* added = find(cell(bag, "hammer"), "label_add_props_number");
    testsupport::stepFrames(2);
    EXPECT_TRUE(added->isVisible());
    // The label shows the amount bought, 3, not the new total of 4, and is gone again a second
    // later.
    EXPECT_EQ(bm_text(added, "label_add_props_number"), "+3");
    testsupport::stepSeconds(1);
    EXPECT_FALSE(added->isVisible());
    EXPECT_TRUE(shops().empty());

    // One coin short of the price: neither coins nor hammers may change, and the shop opens
    // instead.
    wallet().money1 = 99;
    tap(bag, "button_props_buy");
    EXPECT_EQ(wallet().money1, 99);
    EXPECT_EQ(wallet().of_get_magic("hammer").count, 4);
    ASSERT_EQ(shops().size(), 1u);
    DialogBuyCoin1* shop = shops()[0];
    EXPECT_EQ(shop->shop_mode, "buy_coins");
    EXPECT_EQ(shop->getLocalZOrder(), 999);
    testsupport::stepFrames(1);
    // Back closes only the shop on top; the bag stays on the layer.
    testsupport::pressBack();
    EXPECT_TRUE(shops().empty());
    EXPECT_EQ(bag->getParent(), layer);
}

TEST_F(BackpackTest, BoughtPiecesMoveIntoTheBabysTasks) {
    write_table(R"([{"props_id": "piece_milk", "props_price": 50, "props_buy_number": 5}])");
    wallet().piece_milk = 3;
    BabyTaskOne* task = open_task("collect_piece_milk", 20, 2);
    DialogBackpack* bag = open();
    EXPECT_EQ(bm_text(cell(bag, "piece_milk"), "label_props_number"), "5");
    tap(bag, "button_props_buy");
    EXPECT_EQ(bm_text(cell(bag, "piece_milk"), "label_props_number"), "10");
    // The 3 in the wallet and the 5 bought all join the 2 collected: 2 + 3 + 5 = 10, below the 20
    // needed, so nothing is left in the wallet.
    EXPECT_EQ(task->collected_count, 10);
    EXPECT_EQ(wallet().piece_milk, 0);
    EXPECT_EQ(wallet().money1, 50);
}

TEST_F(BackpackTest, AHostileTableLoadsWhatIsValidAndSellsNothingUnknown) {
    // Earlier warnings are dropped so that the ones checked below come from this load.
    plat::clearLoggedWarnings();
    write_table(R"([
        {"props_id": "hammer", "props_price": "100", "props_buy_number": 2.5, "props_name_id": 7},
        "not a good",
        {"props_id": "crown", "props_price": 10, "props_buy_number": 1},
        {"props_id": 5, "props_price": 10, "props_buy_number": 1},
        {"props_id": "bomb", "props_price": 10, "props_buy_number": 0},
        {"props_id": "same", "props_price": 3000000000, "props_buy_number": 1}])");
    const auto& goods = BackpackManager::getInstance()->backpack_configs;
    // Of six entries only the bare string is dropped. Fields of the wrong kind keep their entry
    // and read as 0 or empty, so index 2 is the good whose id was a number and index 4 is "same",
    // whose price does not fit a 32-bit int.
    ASSERT_EQ(goods.size(), 5u);
    EXPECT_EQ(goods[0].props_id, "hammer");
    EXPECT_EQ(goods[0].props_price, 0);
    EXPECT_EQ(goods[0].props_buy_number, 0);
    EXPECT_EQ(goods[2].props_id, "");
    EXPECT_EQ(goods[4].props_price, 0);
    EXPECT_FALSE(plat::loggedWarnings().empty());

    DialogBackpack* bag = open();
    EXPECT_FALSE(find(bag, "button_props_buy")->isVisible());  // hammer: no price
    // Both have a price of 10, so the button shows, but neither can be delivered: crown is no
    // known good and bomb comes in packs of 0. With 100 coins in hand, the refusal is not for lack
    // of money, so no shop opens.
    for (const char* id : {"crown", "bomb"}) {
        select(bag, id);
        ASSERT_TRUE(find(bag, "button_props_buy")->isVisible()) << id;
        tap(bag, "button_props_buy");
        EXPECT_EQ(wallet().money1, 100) << id;
        EXPECT_TRUE(shops().empty()) << id;
    }
    EXPECT_EQ(bm_text(cell(bag, "crown"), "label_props_number"), "0");
    EXPECT_EQ(wallet().of_get_magic("bomb").count, 1);
}

TEST_F(BackpackTest, ATableThatIsNoListLeavesTheBagEmpty) {
    // A byte-order mark before a good table is not the table's plain form.
    for (const char* json : {R"({"props_id": "hammer"})", "[]", "[{", "", "\xEF\xBB\xBF[{\"props_id\": \"hammer\"}]"}) {
        BackpackManager::getInstance()->backpack_configs.clear();
        write_table(json);
        EXPECT_TRUE(BackpackManager::getInstance()->backpack_configs.empty()) << json;
        DialogBackpack* bag = open();
        EXPECT_TRUE(bag->selected_props_id.empty());
        EXPECT_FALSE(find(bag, "sp_buy_frame")->isVisible());
        tap(bag, "button_props_buy");  // hidden with its panel: nothing happens
        EXPECT_EQ(wallet().money1, 100);
        // Each round leaves the layer without a bag, so the next tap can reach only the new one.
        bag->removeFromParent();
    }
}

TEST_F(BackpackTest, CloseTellsTheListenerOrClosesTheBag) {
    // Declared before the bag is opened, as the bag calls it when the close button is tapped.
    BagListener listener;
    DialogBackpack* bag = open(&listener);
    tap(bag, "button_close");
    EXPECT_EQ(listener.codes, std::vector<int>{backpack_closed});
    // Closing takes some time, so the layer and the count of open dialogs are checked a second
    // later.
    testsupport::stepSeconds(1);
    EXPECT_TRUE(layer->getChildren().empty());
    EXPECT_EQ(g->open_dialog_count, 0);

    open();
    // The layer was just seen empty, so its first child is the new bag. With no listener, it has
    // to close itself and reach the same end state.
    tap(layer->getChildren().front(), "button_close");
    testsupport::stepSeconds(1);
    EXPECT_TRUE(layer->getChildren().empty());
    EXPECT_EQ(g->open_dialog_count, 0);
}

}  // namespace

namespace {

// Nothing in the bag calls it: a level started from the bag opens the level
// scene told to skip its start dialog.
TEST_F(BackpackTest, StartingALevelFromTheBagReplacesTheSceneByALevelWithoutItsStartDialog) {
    std::string told;
    // This stands in for the real level scene and notes the argument at the moment the scene is
    // made, which is when a level would read it.
    SceneRouter::add_scene("LayerGame", [&told] {
        told = g->dialog_argument;
        plat::Scene* scene = plat::Scene::create();
        scene->setName("level_scene");
        return scene;
    });
    DialogBackpack* bag = open();
    ASSERT_NE(bag, nullptr);
    bag->of_start_match3_do();
    testsupport::stepFrames(2);
    SceneRouter::add_scene("LayerGame", [] { return LayerGame::createScene(); });
    EXPECT_EQ(told, "DialogBabyDressup_open_LayerGame");
    EXPECT_EQ(plat::Director::getInstance()->getRunningScene()->getName(), "level_scene");
}

}  // namespace
