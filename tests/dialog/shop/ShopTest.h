#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "common/DialogPub.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "dialog/DialogBuyCoin1.h"
#include "dialog/DialogGiftShow.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "host/Host.h"
#include "event/ForestParkManager.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"
#include "support/GameTest.h"
#include "support/TestDays.h"

// What a listener of the shop heard, with the senders it was given.
using ShopListener = testsupport::RecordingListener;

// A running scene with one layer to open the shop on, a fresh wallet and
// forest park model, the shipped UI texts, a host that sells (purchases are
// answered by the test through the host's callbacks) and tells the date of
// the test clock, and this folder's skeletons on the search paths.
class ShopTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        plat::FileUtils::getInstance()->addSearchPath(std::string(FW_SOURCE_DIR) + "/tests/dialog/shop/data/", true);
        *g->magic = ReduzMagic();
        *g->forest_park = ForestParkManager();
        g->forest_park->of_load_config_forest_park();
        g->dialog_argument.clear();
        g->gift_box_skin = "skin_red";
        g->gift_title_key.clear();
        g->open_dialog_count = 0;
        g->sale_offer_count = 0;
        g->tester_mode = false;
        g->language = "en";
        g->ui_texts.clear();
        g->of_language_init_ui();
        g->visible_size = plat::Size(1080, 1920);
        g->scale_x = 1080.0f / 480;
        g->dialog_scale = 1;
        g->of_init_model("001");
        g->level_number = 12;
        for (size_t i = 0; i <= 12 && i < g->stage->points.size(); ++i) g->stage->points[i].opened = true;

        host().answerVoid("of_money_buy1", plat::host::sig::kTextToVoid);
        host().answerVoid("of_noad_set");
        host().answerVoid("of_purchase_get_id_infos");
        host().answer("of_get_today_number", plat::host::sig::kLong,
                      [](const plat::host::HostCall&) { return plat::host::HostValue{today(), {}}; });

        scene = plat::Scene::create();
        layer = plat::Layer::create();
        scene->addChild(layer);
        plat::Director::getInstance()->runWithScene(scene);
        testsupport::stepFrames(1);
    }

    void TearDown() override {
        g->ui_texts.clear();
        GameTest::TearDown();
    }

    static int64_t today() { return testsupport::today(); }
    static void set_day(int year, int month, int day) { testsupport::setDay(year, month, day); }

    // Opens the shop as its openers do: the mode in dialog_argument, then
    // create, listener and parent, added at z 999.
    DialogBuyCoin1* open(const std::string& mode, DialogListener* listener = nullptr) {
        g->dialog_argument = mode;
        DialogBuyCoin1* shop = DialogBuyCoin1::create();
        if (!shop) return nullptr;
        shop->listener = listener;
        shop->parent = layer;
        layer->addChild(shop, 999);
        testsupport::stepFrames(1);
        return shop;
    }

    static ReduzMagic& wallet() { return *g->magic; }
    static ForestParkManager& park() { return *g->forest_park; }
    static plat::Node* find(plat::Node* root, const std::string& name) { return PUI::of_find_by_name(root, name); }
    static std::string text_of(plat::Node* root, const std::string& name) {
        auto* text = dynamic_cast<plat::ui::Text*>(find(root, name));
        return text ? text->getString() : "<none>";
    }
    static bool tap(plat::Node* root, const std::string& name) {
        plat::Node* node = find(root, name);
        if (!node) return false;
        testsupport::tapNode(node);
        return true;
    }
    static bool enabled(plat::Node* root, const std::string& name) {
        auto* button = dynamic_cast<plat::ui::Button*>(find(root, name));
        return button && button->isEnabled();
    }
    // The gift dialogs open over the shop.
    static std::vector<DialogGiftShow*> gifts(plat::Node* shop) {
        std::vector<DialogGiftShow*> found;
        for (plat::Node* child : shop->getChildren()) {
            if (auto* gift = dynamic_cast<DialogGiftShow*>(child)) found.push_back(gift);
        }
        return found;
    }
    bool is_open(plat::Node* shop) const {
        for (plat::Node* child : layer->getChildren()) {
            if (child == shop) return true;
        }
        return false;
    }
    static bool waiting(plat::Node* shop) { return shop->getChildByName("csb_node_buy_loading") != nullptr; }
    // A step of the ladder as the configuration would hold it.
    static ForestParkOneInfo step(int64_t id, const std::string& award, const std::string& price,
                                  const std::string& icon = "") {
        ForestParkOneInfo row;
        row.step_id = id;
        row.step_award = award;
        row.step_price = price;
        row.step_icon = icon;
        return row;
    }

    plat::Scene* scene = nullptr;
    plat::Layer* layer = nullptr;
};
