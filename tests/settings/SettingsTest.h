#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/DialogPub.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "host/Host.h"
#include "manager/BackpackManager.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"
#include "menu/PanelCoinPub.h"
#include "story/StoryManager.h"
#include "support/AppRun.h"
#include "support/AppTest.h"
#include "support/GameTest.h"
#include "support/LevelState.h"
#include "support/TempDir.h"
#include "support/TestDays.h"

// The settings and app dialogs reached as a player reaches them: a process
// of the app on a fresh folder (started again on the same folder for a
// restart), the home bar over a plain layer whose settings button opens
// the settings, then touches, keys, frames and host answers.
class SettingsTest : public testsupport::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        new_process();
    }

    // A new process on the same folder, started as the first scene starts it
    // (or not started: for the first scene to start it).
    void new_process(bool started = true) {
        bar_ = nullptr;
        layer_ = nullptr;
        start_process(started);
    }

    // The home bar over a plain layer; its listener hears the bar's dialogs.
    PanelCoinPub* open_bar() {
        plat::Scene* scene = plat::Scene::create();
        layer_ = plat::Layer::create();
        scene->addChild(layer_);
        plat::Director::getInstance()->runWithScene(scene);
        bar_ = PanelCoinPub::make(layer_, 99, &heard);
        testsupport::stepFrames(1);
        return bar_;
    }
    // The settings, opened with the bar's settings button.
    DialogPub* open_settings() {
        if (!bar_) open_bar();
        plat::Node* button = PUI::of_find_by_name(bar_, "button_setting");
        if (!button) return nullptr;
        button->setVisible(true);
        testsupport::tapNode(button);
        testsupport::stepFrames(1);
        return child<DialogPub>(bar_, "dialog_setting");
    }

    // The dialog of type T under the parent whose layout root has that name.
    template <class T>
    static T* child(plat::Node* parent, const std::string& layout) {
        if (!parent) return nullptr;
        for (plat::Node* c : parent->getChildren()) {
            auto* t = dynamic_cast<T*>(c);
            if (t && PUI::of_find_by_name(t, layout)) return t;
        }
        return nullptr;
    }
    template <class T>
    static T* child(plat::Node* parent) {
        if (!parent) return nullptr;
        for (plat::Node* c : parent->getChildren())
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    static plat::ui::Button* button(plat::Node* root, const std::string& name) {
        return dynamic_cast<plat::ui::Button*>(PUI::of_find_by_name(root, name));
    }
    // Taps the named node under the root; false when there is none on show.
    static bool tap(plat::Node* root, const std::string& name) {
        plat::Node* n = root ? PUI::of_find_by_name(root, name) : nullptr;
        if (!n || !n->isVisibleInTree()) return false;
        testsupport::tapNode(n);
        return true;
    }
    static int played(const std::string& file) { return testsupport::playedEffects(file); }
    // Pack "001" of that many levels (the shipped one has fewer), read again.
    void pack_of(int levels) {
        writeAsset("level/level_config/levels_001", "[level_count]" + std::to_string(levels) + "[level_count]\n");
        g->of_init_model("001");
    }
    void asset(const std::string& name, const std::string& content) { writeAsset(name, content); }
    void drop_asset(const std::string& name) { assets().remove(name); }
    static void levels_won(int n) { testsupport::saveLevelsWon(n); }

    static constexpr const char* kClick = "music/sound_button_clicked.mp3";
    testsupport::RecordingListener heard;
    plat::Layer* layer_ = nullptr;
    PanelCoinPub* bar_ = nullptr;
};
