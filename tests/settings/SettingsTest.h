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
#include "support/GameTest.h"
#include "support/LevelState.h"
#include "support/TempDir.h"
#include "support/TestDays.h"

// The settings and app dialogs reached as a player reaches them: a process
// of the app on a fresh folder (started again on the same folder for a
// restart), the home bar over a plain layer whose settings button opens
// the settings, then touches, keys, frames and host answers.
class SettingsTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        testsupport::searchFirst(assets_.path());
        testsupport::answerToday(host());
        new_process();
    }
    void TearDown() override {
        plat::Director::getInstance()->reset();
        run_.reset();
        clear_singletons();
        GameTest::TearDown();
    }

    // A new process on the same folder, started as the first scene starts it
    // (or not started: for the first scene to start it).
    void new_process(bool started = true) {
        plat::Director::getInstance()->reset();
        bar_ = nullptr;
        layer_ = nullptr;
        run_.reset();
        clear_singletons();
        plat::FileUtils::getInstance()->flushSaves();
        run_ = std::make_unique<AppRun>();
        if (!started) return;
        g->of_init_app_data();
        g->of_init_model("001");
        g->of_language_init_ui();
        StoryManager::getInstance()->of_load_part_config1();
    }
    static void clear_singletons() {
        *StoryManager::getInstance() = StoryManager();
        BackpackManager::getInstance()->backpack_configs.clear();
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
    static std::string text_of(plat::Node* root, const std::string& name) {
        plat::Node* n = PUI::of_find_by_name(root, name);
        if (auto* t = dynamic_cast<plat::ui::Text*>(n)) return t->getString();
        if (auto* l = dynamic_cast<plat::ui::TextBMFont*>(n)) return l->getString();
        return "<none>";
    }
    static int played(const std::string& file) { return testsupport::playedEffects(file); }
    // Pack "001" of that many levels (the shipped one has fewer), read again.
    void pack_of(int levels) {
        assets_.write("level/level_config/levels_001", "[level_count]" + std::to_string(levels) + "[level_count]\n");
        g->of_init_model("001");
    }
    void asset(const std::string& name, const std::string& content) { assets_.write(name, content); }
    void drop_asset(const std::string& name) { assets_.remove(name); }
    static void levels_won(int n) { testsupport::saveLevelsWon(n); }

    static constexpr const char* kClick = "music/sound_button_clicked.mp3";
    testsupport::RecordingListener heard;
    plat::Layer* layer_ = nullptr;
    PanelCoinPub* bar_ = nullptr;

private:
    testsupport::TempDir assets_;
    std::unique_ptr<AppRun> run_;
};
