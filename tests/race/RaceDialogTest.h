#pragma once
#include <string>

#include "RaceTest.h"
#include "common/DialogPub.h"
#include "common/SceneRouter.h"
#include "dialog/DialogGiftShow.h"
#include "dialog/DialogStandIn.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/UserDefault.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "support/ScreenQueries.h"

// The race dialogs on a running scene's layer, opened as a race icon opens
// them and then worked through touches, frames and host messages.
class RaceDialogTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        plat::Scene* scene = plat::Scene::create();
        layer = plat::Layer::create();
        layer->setName("layer_test_current");
        scene->addChild(layer);
        plat::Director::getInstance()->runWithScene(scene);
        plat::Director::getInstance()->applyPendingScene();
        at(2024, 3, 12, 10, 0);
    }
    void TearDown() override {
        SceneRouter::add_screen("DialogSettingName", [](plat::Node* parent, int z, DialogListener* listener) {
            return static_cast<DialogPub*>(DialogStandIn::make(parent, z, listener, "DialogSettingName"));
        });
        layer = nullptr;
        RaceTest::TearDown();
    }

    // The race's icon tapped: its dialog opens on the layer.
    void open(const std::string& type) { DialogPub::of_open_race_dialog(layer, type); }

    // The player name dialog: its yes button renames the player, copies the
    // name into every race and reports the change, as the real one does.
    static void name_dialog_renames_to(const std::string& name) {
        SceneRouter::add_screen("DialogSettingName", [name](plat::Node* parent, int z, DialogListener* listener) {
            DialogStandIn* dialog = DialogStandIn::make(parent, z, listener, "DialogSettingName");
            dialog->of_set_yes([name, listener] {
                g->player_name = name;
                for (UserRaceInfo* r : races()) r->of_sync_current_user();
                if (listener) listener->doDialogAction(nullptr, player_name_changed);
            });
            return static_cast<DialogPub*>(dialog);
        });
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
    static std::string stand_in(const std::string& screen) { return "dialog_stand_in_" + screen; }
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
