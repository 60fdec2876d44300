/*
 * Runs the home scene for tests as a series of app runs and reads back what is on screen and in
 * the saves. A run begins with new_process(), then load_story() fills the managers, tests adjust
 * the catalogue in memory, and open_home() builds the scene from it. The order matters, since a
 * new run throws away the story manager's contents and only saved data comes back. The other
 * helpers find nodes by name in the running scene or parse the progress file afresh, so a test can
 * compare memory, screen and disk.
 */
#include "HomeTest.h"

#include <rapidjson/document.h>

#include "baby/BabyPub.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "skeleton/SkeletonAnimation.h"
#include "support/Skeletons.h"
#include "support/TestDays.h"
#include "host/Host.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzStage.h"
#include "menu/PanelCoinPub.h"
#include "story/StoryLayer.h"
#include "support/LevelState.h"

using testsupport::findNode;
using testsupport::stepFrames;

void HomeTest::SetUp() {
    GameTest::SetUp();
    plat::Director::getInstance()->getOpenGLView()->setDesignResolutionSize(1920, 1080);
    plat::FileUtils::getInstance()->setSearchPaths({content_.path(), std::string(FW_SOURCE_DIR) + "/Resources/"});
    new_process();
}

void HomeTest::TearDown() {
    // The scene goes first, while the run and the story data its nodes may use still exist.
    plat::Director::getInstance()->reset();
    run_.reset();
    story() = StoryManager();
    GameTest::TearDown();
}

void HomeTest::new_process() {
    plat::Director::getInstance()->reset();
    // Ends the old run before the new one is made; assigning alone would construct the second
    // while the first was still alive.
    run_.reset();
    // Assigned in place, so the singleton keeps its address, but references from area() or part()
    // into the old lists must not be used afterwards.
    story() = StoryManager();
    run_ = std::make_unique<AppRun>();
}

void HomeTest::load_story() {
    g->of_init_app_data();
    g->of_init_model("001");
    g->of_language_init_ui();
    g->level_buffers_loaded = true;
    story().of_load_part_config1();
    story().of_load_part_config2();
    // The activity tables are read only when a current festival is reported (first is not 0), so a
    // test sets the day before it calls load_story().
    if (g->magic->of_christmas_get_current().first != 0) story().of_load_activity_config();
    story().of_set_activity_part();
    BabyPub::getInstance()->of_use_skeleton_data(
        BabyPub::of_atlas_for_look(plat::UserDefault::getInstance()->getStringForKey("spine_baby_skin_name")));
}

void HomeTest::open_home() {
    plat::Director::getInstance()->runWithScene(LayerStageMap::createScene());
    // The map builds its decoration over a few frames.
    testsupport::stepSeconds(0.1);
}

void HomeTest::restart(const std::string& area_id) {
    new_process();
    load_story();
    // Set between the two calls: loading starts from a fresh story manager and would lose an
    // earlier choice, and the scene reads the area when it opens.
    if (!area_id.empty()) story().area_id = area_id;
    open_home();
}

void HomeTest::save_levels_won(int n) {
    g->of_init_model("001");
    testsupport::saveLevelsWon(n);
}

void HomeTest::festival_day() {
    testsupport::setDay(2024, 12, 10);
    // The answer is worked out at each call, so a test that moves the day later needs no new one.
    host().answer("of_get_today_number", plat::host::sig::kLong,
                  [](const plat::host::HostCall&) { return plat::host::HostValue{testsupport::today(), {}}; });
}

void HomeTest::frames(const std::vector<std::string>& names) {
    // One 4 x 2 picture stands behind every name; the frames serve lookups by name, not looks.
    plat::Texture2D* texture =
        plat::TextureCache::getInstance()->addImage(std::string(FW_SOURCE_DIR) + "/tests/data/platform/rgba_4x2.png");
    for (const std::string& name : names) {
        plat::SpriteFrameCache::getInstance()->addSpriteFrame(
            plat::SpriteFrame::createWithTexture(texture, plat::Rect(0, 0, 4, 2)), name);
    }
}

void HomeTest::skeleton(const std::string& path, const std::vector<std::string>& acts, double seconds) {
    auto* fu = plat::FileUtils::getInstance();
    const std::string data = std::string(FW_SOURCE_DIR) + "/tests/data/";
    const std::string picture = fu->getStringFromFile(data + "spine/spine_test.png");
    content().write(path + ".skel", testsupport::skeletonJson(acts, seconds));
    content().write(path + ".atlas", fu->getStringFromFile(data + "spine/spine_test.atlas"));
    content().write(path + ".png", picture);
    // The picture is written twice, under the skeleton's own name and as spine_test.png in the
    // same folder. For "spine/a/b" the folder part is "spine/a/"; with no slash, npos + 1 wraps to
    // 0 and the file lands at the top of the content folder.
    content().write(path.substr(0, path.rfind('/') + 1) + "spine_test.png", picture);
}

void HomeTest::baby_files() {
    auto* fu = plat::FileUtils::getInstance();
    const std::string data = std::string(FW_SOURCE_DIR) + "/tests/data/";
    content().write("spine/role_baby.skel", testsupport::babySkeletonJson());
    const std::string atlas = fu->getStringFromFile(data + "spine/spine_test.atlas");
    content().write(BabyPub::kBoyAtlas, atlas);
    content().write(BabyPub::kGirlAtlas, atlas);
    content().write("spine/spine_test.png", fu->getStringFromFile(data + "spine/spine_test.png"));
    for (const char* id : {"baby_cap_1", "baby_shirt_6", "baby_romper_1", "baby_shorts_6", "baby_glasses_1"}) {
        content().write(std::string("baby/dressup/") + id + ".png", fu->getStringFromFile(data + "platform/rgb_3x1.png"));
    }
}

std::vector<std::string> HomeTest::acts_of(const plat::Node* skeleton) {
    std::vector<std::string> acts;
    for (const plat::spine::SkeletonRecord& r : plat::spine::SkeletonLog::get()) {
        // Changes of attachment are left out, so dressing the baby adds nothing to the list.
        if (r.skeleton == skeleton && r.op != plat::spine::SkeletonRecord::Op::ChangeAttachment) acts.push_back(r.name);
    }
    return acts;
}

AreaConfig& HomeTest::area(const std::string& id) {
    for (AreaConfig& a : story().area_list) {
        if (a.area_id == id) return a;
    }
    static AreaConfig none;
    // Cleared at each miss, so what one test writes to an unknown id does not reach the next
    // lookup. Such a write has no effect on the catalogue.
    none = AreaConfig();
    return none;
}

PartConfig& HomeTest::part(const std::string& area_id, const std::string& id) {
    for (PartConfig& p : area(area_id).parts) {
        if (p.part_id == id) return p;
    }
    static PartConfig none;
    none = PartConfig();
    return none;
}

void HomeTest::visited(const std::vector<std::string>& area_ids) {
    // Changes memory only; a test that restarts has to save the progress first.
    for (const std::string& id : area_ids) {
        area(id).is_first = true;
        area(id).is_unlock_room = true;
        area(id).is_unlock_action = true;
    }
}

void HomeTest::built(const std::string& area_id, const std::vector<std::string>& part_ids) {
    for (const std::string& id : part_ids) {
        PartConfig& p = part(area_id, id);
        // Skipping parts already bought keeps the area's count right: naming the same part twice
        // raises it by one.
        if (p.part_is_buyed) continue;
        p.part_is_buyed = true;
        p.part_skin_index = 1;
        ++area(area_id).area_part_count;
    }
}

LayerStageMap* HomeTest::map_scene() {
    return dynamic_cast<LayerStageMap*>(findNode(DialogRoomLayer::kMapSceneLayerName));
}

DialogRoomLayer* HomeTest::room() {
    return dynamic_cast<DialogRoomLayer*>(findNode(DialogRoomLayer::kLayerName));
}

int HomeTest::bar_state() {
    LayerStageMap* map = map_scene();
    // -1 stands for no map or no bar, apart from the states 1 and 2.
    return map && map->coin_panel ? map->coin_panel->effect_state : -1;
}

bool HomeTest::level_started() {
    // Steps one frame at a time, ten at most, and stops as soon as the level is there, so the test
    // goes on from its first frames.
    for (int i = 0; i < 10 && !findNode("layer_game_current"); ++i) stepFrames(1);
    return findNode("layer_game_current") != nullptr;
}

plat::Node* HomeTest::price_button(const std::string& part_id) {
    // The button has the same name under each part, so the search starts from the part's own click
    // node.
    plat::Node* click = findNode("click_" + part_id);
    return click ? PUI::of_find_by_name(click, "button_part_buy_click") : nullptr;
}

std::string HomeTest::shown_look(const std::string& part_node) {
    plat::Node* node = findNode(part_node);
    plat::Node* view = node ? node->getChildByName("part_old") : nullptr;
    return view && !view->getChildren().empty() ? view->getChildren().front()->getName() : "";
}

std::string HomeTest::playing_paragraph() {
    // The layout is found by name, and its parent is the scene that knows the paragraph.
    plat::Node* layout = findNode("layer_story");
    auto* scene = layout ? dynamic_cast<StoryLayer*>(layout->getParent()) : nullptr;
    return scene ? scene->playing_paragraph_id : "";
}

void HomeTest::skip_story() {
    // The limit keeps a skip button that never goes away from hanging the test. Two frames after
    // each tap give the next paragraph time to appear.
    for (int i = 0; i < 20; ++i) {
        plat::Node* skip = findNode("button_skip");
        if (!skip || !skip->isVisibleInTree()) return;
        testsupport::tapNode(skip);
        stepFrames(2);
    }
}

int64_t HomeTest::saved_cash() { return PF::keylong(PF::read_string(g->magic->save_file_name), "pub_money3"); }

namespace {

// Works in two ways: with an area id it returns that area's record, and with an empty one it looks
// for the part in all areas. The result points into doc, so the caller must keep doc alive while
// using it.
const rapidjson::Value* saved_record(rapidjson::Document& doc, const std::string& area_id,
                                     const std::string& part_id) {
    doc.Parse(PF::read_string(StoryManager::kAreaProgressFile).c_str());
    // A text that does not parse to an object, such as an empty one, counts as nothing saved.
    if (!doc.IsObject() || !doc.HasMember("area_data")) return nullptr;
    for (const rapidjson::Value& area : doc["area_data"].GetArray()) {
        if (!area_id.empty() && area["area_id"].GetString() == area_id) return &area;
        if (!area_id.empty()) continue;
        for (const rapidjson::Value& part : area["part_data"].GetArray()) {
            if (part["part_id"].GetString() == part_id) return &part;
        }
    }
    return nullptr;
}

}  // namespace

int HomeTest::saved_skin(const std::string& part_id) {
    rapidjson::Document doc;
    const rapidjson::Value* part = saved_record(doc, "", part_id);
    // -100 tells a part with no record from one saved with a skin index.
    return part ? part->FindMember("part_skin_index")->value.GetInt() : -100;
}

bool HomeTest::saved_bought(const std::string& part_id) {
    rapidjson::Document doc;
    const rapidjson::Value* part = saved_record(doc, "", part_id);
    return part && part->FindMember("part_is_buyed")->value.IsTrue();
}

bool HomeTest::saved_area_flag(const std::string& area_id, const std::string& flag) {
    rapidjson::Document doc;
    const rapidjson::Value* area = saved_record(doc, area_id, "");
    // A flag absent from the record reads as false; the HasMember test has to come first, as
    // indexing a missing member is an error in RapidJSON.
    return area && area->HasMember(flag.c_str()) && (*area)[flag.c_str()].IsTrue();
}
