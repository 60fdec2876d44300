#pragma once
#include <string>

#include "RaceTest.h"
#include "common/DialogPub.h"
#include "common/SceneRouter.h"
#include "dialog/DialogGiftShow.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/UserDefault.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "support/ScreenQueries.h"

// The race dialogs on a running scene's layer, opened as a race icon opens
// them and then worked through touches, frames and host messages.
class RaceDialogTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        run_layer();
        at(2024, 3, 12, 10, 0);
    }
    // A running scene with the test's layer.
    void run_layer() {
        plat::Scene* scene = plat::Scene::create();
        layer = plat::Layer::create();
        layer->setName("layer_test_current");
        scene->addChild(layer);
        plat::Director::getInstance()->runWithScene(scene);
        plat::Director::getInstance()->applyPendingScene();
    }
    // Killed and started again on the same folder, the layer running anew.
    void restart() {
        start();
        run_layer();
    }
    void TearDown() override {
        layer = nullptr;
        RaceTest::TearDown();
    }

    // The race's icon tapped: its dialog opens on the layer.
    void open(const std::string& type) { DialogPub::of_open_race_dialog(layer, type); }

    // The player name dialog open below the root: the name typed into its
    // box and OK tapped; false when the dialog or its box is not there.
    static bool rename_to(const std::string& name, plat::Node* root = nullptr) {
        plat::Node* dialog = find("csb_node_dialog_setting_name", root);
        auto* box = dynamic_cast<plat::ui::EditBox*>(find("edit_box_player_name", dialog));
        if (!box) return false;
        box->enterText(name);
        return tap_shown("button_ok", dialog);
    }

    static plat::Node* find(const std::string& name, plat::Node* root = nullptr) {
        return testsupport::findNode(name, root);
    }
    static plat::Node* shown(const std::string& name, plat::Node* root = nullptr) {
        return testsupport::shownNode(name, root);
    }
    static bool tap_shown(const std::string& name, plat::Node* root = nullptr) {
        return testsupport::tapShown(name, root);
    }
    static std::string text_of(const std::string& name, plat::Node* root = nullptr) {
        return testsupport::textOf(name, root);
    }
    template <class T>
    static T* child_of(plat::Node* parent) {
        return testsupport::childOf<T>(parent);
    }
    static int audio(plat::AudioRecord::Op op, const std::string& file = "") {
        int n = 0;
        for (const plat::AudioRecord& r : plat::AudioEngine::getInstance()->getLog())
            n += r.op == op && (file.empty() || r.file == file);
        return n;
    }
    // Gives the player the listed opponents' scores and sorts the list.
    static void scores(UserRaceInfo& r, int32_t own, std::vector<int64_t> others) {
        r.race_score_self = own;
        size_t i = 0;
        for (UserInfo& u : r.list_user) {
            if (u.is_self) continue;
            u.score = i < others.size() ? others[i] : 0;
            ++i;
        }
        r.of_sort_user_by_score();
        r.of_save_race_info();
    }

    plat::Layer* layer = nullptr;
};
