#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "album/DialogPhoto.h"
#include "album/ReduzPhotoCollect.h"
#include "common/PUI.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "host/Host.h"
#include "manager/BackpackManager.h"
#include "manager/ReduzMagic.h"
#include "menu/PanelCoinPub.h"
#include "story/StoryManager.h"
#include "support/AppRun.h"
#include "support/AppTest.h"
#include "support/GameTest.h"
#include "support/TempDir.h"
#include "support/TestDays.h"

// The album's content of most tests: level photos 1 and 2 from level 20,
// 3 from level 30, 4 from level 45, and a Christmas date photo 13.
inline const char kAlbumContent[] = R"({
  "type_date": [
    {"id": 13, "category": "christmas", "date_begin": 1220, "date_end": 1231, "level_limit": 20,
     "texture_path_default": "photoes/normal/13_normal.png", "name": "trans_language_photo_name_15",
     "info": "trans_language_photo_info_15"}
  ],
  "type_level": [
    {"id": 1, "level_begin": 20, "texture_path_default": "photoes/normal/1_normal.png",
     "texture_path_black": "photoes/black/1_black.png",
     "name": "trans_language_photo_name_1", "info": "trans_language_photo_info_1", "award": "cash,50;box_key,2"},
    {"id": 2, "level_begin": 20, "texture_path_default": "photoes/normal/2_normal.png",
     "name": "trans_language_photo_name_2", "info": "trans_language_photo_info_2"},
    {"id": 3, "level_begin": 30, "texture_path_default": "photoes/normal/3_normal.png",
     "name": "trans_language_photo_name_3", "info": "trans_language_photo_info_3", "award": "box_key,4"},
    {"id": 4, "level_begin": 45, "texture_path_default": "photoes/normal/4_normal.png",
     "name": "trans_language_photo_name_4", "info": "trans_language_photo_info_4"}
  ]
})";

// A process of the app on a fresh writable folder (started again on the
// same folder to read back its saves), with an asset folder searched before
// the shipped assets and a host that tells the test clock's date.
class AlbumTest : public testsupport::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        auto* fu = plat::FileUtils::getInstance();
        std::vector<std::string> paths = fu->getSearchPaths();
        paths.insert(paths.begin() + 1, std::string(FW_SOURCE_DIR) + "/tests/album/data/");
        fu->setSearchPaths(paths);
        host().answerLong("of_get_today_number", testsupport::today());
        asset(ReduzPhotoCollect::kConfigFile, kAlbumContent);
    }

    // A new process on the same folder, its saves loaded as at start-up.
    void start() { start_process(true); }

    // The home bar over a plain scene; its photo button opens the album (a
    // frame runs). Null when the album did not open.
    DialogPhoto* open_album() {
        plat::Scene* scene = plat::Scene::create();
        plat::Layer* layer = plat::Layer::create();
        scene->addChild(layer);
        plat::Director* director = plat::Director::getInstance();
        if (director->getRunningScene()) director->replaceScene(scene);
        else director->runWithScene(scene);
        bar_ = PanelCoinPub::make(layer, 99, &heard_);
        testsupport::stepFrames(1);
        if (!testsupport::tapNode("button_photoes")) return nullptr;
        testsupport::stepFrames(1);
        return album();
    }
    // The album's close button.
    void close_album() const {
        ASSERT_NE(album(), nullptr);
        ASSERT_TRUE(tap_in(album()->csb_root->getChildByName("button_close"), "button_close"));
    }
    DialogPhoto* album() const {
        if (!bar_) return nullptr;
        for (plat::Node* child : bar_->getChildren())
            if (auto* dialog = dynamic_cast<DialogPhoto*>(child)) return dialog;
        return nullptr;
    }

    // The show panel's card and the nodes in it.
    plat::Node* card() const {
        plat::Node* container = PUI::of_find_by_name(album(), "node_left_container");
        return container && !container->getChildren().empty() ? container->getChildren().front() : nullptr;
    }
    plat::Node* in_card(const std::string& name) const { return PUI::of_find_by_name(card(), name); }
    plat::Sprite* piece(int n) const {
        return dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(in_card("node_pieces"), "sp_piece_" + std::to_string(n)));
    }
    bool card_shows(const std::string& name) const {
        plat::Node* node = in_card(name);
        return node && node->isVisible();
    }
    // Where piece n belongs, in the world.
    plat::Vec2 home_of(int n) const {
        return in_card("node_pieces")->convertToWorldSpace(album()->piece_home_positions[static_cast<size_t>(n)]);
    }
    // The list's card of the photo (its tag), or null.
    plat::ui::Widget* list_item(int id) const {
        for (plat::ui::Widget* item : list()->getItems())
            if (item->getTag() == id) return item;
        return nullptr;
    }
    plat::ui::ListView* list() const {
        return dynamic_cast<plat::ui::ListView*>(PUI::of_find_by_name(album(), "listview_photos"));
    }
    // The tags of the list's items, top to bottom.
    std::vector<int> list_tags() const {
        std::vector<int> tags;
        for (plat::ui::Widget* item : list()->getItems()) tags.push_back(item->getTag());
        return tags;
    }

    // Drags tray piece n from where it lies to the point, in steps.
    void drag(int n, const plat::Vec2& to, int steps = 4) { testsupport::swipe(testsupport::worldCentre(piece(n)), to, steps); }

    // Taps the named node under the root when it is on show; false otherwise.
    static bool tap_in(plat::Node* root, const std::string& name) {
        plat::Node* node = PUI::of_find_by_name(root, name);
        if (!node || !node->isVisibleInTree()) return false;
        testsupport::tapNode(node);
        return true;
    }
    static bool shown_in(plat::Node* root, const std::string& name) {
        plat::Node* node = PUI::of_find_by_name(root, name);
        return node && node->isVisibleInTree();
    }
    static std::string text_of(plat::Node* root, const std::string& name) {
        return text_of(PUI::of_find_by_name(root, name));
    }
    static std::string text_of(plat::Node* node) {
        if (auto* text = dynamic_cast<plat::ui::Text*>(node)) return text->getString();
        if (auto* label = dynamic_cast<plat::ui::TextBMFont*>(node)) return label->getString();
        return "<none>";
    }

    ReduzPhotoCollect& photos() { return *g->photo_collect; }
    ReduzMagic& wallet() { return *g->magic; }
    // Owned pieces of a photo, drawn as a won level draws them.
    void own(int photo, std::initializer_list<int> pieces) {
        for (int n : pieces) photos().of_work_after_dispatch_piece(photo, n, false, 10);
    }
    void place(int photo, std::initializer_list<int> pieces) {
        for (int n : pieces) {
            photos().of_work_after_dispatch_piece(photo, n, false, 10);
            photos().of_set_piece_status(photo, n, PIECE_OK);
        }
    }
    std::string saved_progress() { return writableDir().read(ReduzPhotoCollect::kProgressFile); }
    // Layouts are read once a run: one changed on the disk is read afresh.
    void asset(const std::string& name, const std::string& content) {
        writeAsset(name, content);
        plat::LayoutLoader::purgeCache();
    }
    void drop_asset(const std::string& name) {
        assets().remove(name);
        plat::LayoutLoader::purgeCache();
    }

    PanelCoinPub* bar_ = nullptr;
    testsupport::RecordingListener heard_;
};
