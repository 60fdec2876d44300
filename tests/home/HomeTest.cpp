#include "HomeTest.h"

#include "common/PF.h"
#include "common/PUI.h"
#include "engine/Director.h"
#include "engine/ui/Button.h"
#include "home/DialogStoryTask.h"
#include <rapidjson/document.h>
#include "story/StoryLayer.h"
#include "story/StoryTeachDialog.h"

using testsupport::findNode;
using testsupport::stepFrames;

std::vector<int> MapSceneStandIn::codes;
int MapSceneStandIn::scenes_made = 0;

plat::Scene* MapSceneStandIn::createScene() {
    plat::Scene* scene = plat::Scene::create();
    scene->addChild(plat::createNode<MapSceneStandIn>());
    ++scenes_made;
    return scene;
}

bool MapSceneStandIn::init() {
    if (!plat::Layer::init()) return false;
    setName(DialogRoomLayer::kMapSceneLayerName);
    entry_tag = g->dialog_argument;
    g->dialog_argument.clear();
    StoryManager* m = StoryManager::getInstance();
    m->scene_entry_pending = true;
    if (m->area_id.empty()) m->area_id = m->of_unlock_max_area_id();
    room = DialogRoomLayer::create();
    room->parent = this;
    room->listener = this;
    addChild(room, 0);
    room->of_load_area(m->area_id);
    auto* task_button = plat::ui::Button::create();
    task_button->setName("button_story_task_show");
    task_button->setContentSize(plat::Size(120, 120));
    task_button->setPosition(plat::Vec2(1800, 120));
    task_button->addClickEventListener([this](plat::Ref*) { doDialogAction(nullptr, open_story_task); });
    addChild(task_button, 50);
    return true;
}

void MapSceneStandIn::doDialogAction(DialogPub* sender, DialogAction code) {
    codes.push_back(code);
    if (code == less_money_play || code == room_less_money) {
        if (sender) sender->of_close_dialog();
        return;
    }
    if (code == open_story_task) {
        DialogStoryTask* list = DialogStoryTask::create();
        list->parent = this;
        list->listener = this;
        addChild(list, 999);
        list->story_listener = room;
        return;
    }
    if (code == open_teach_dialog) {
        StoryTeachDialog* teach = StoryTeachDialog::create();
        teach->parent = this;
        teach->listener = this;
        addChild(teach, 98);
    }
}

void HomeTest::SetUp() {
    StoryTest::SetUp();
    plat::FileUtils::getInstance()->setSearchPaths({content().path(), std::string(FW_SOURCE_DIR) + "/Resources/"});
    MapSceneStandIn::codes.clear();
    MapSceneStandIn::scenes_made = 0;
    DialogRoomLayer::map_scene_maker = &MapSceneStandIn::createScene;
}

void HomeTest::TearDown() {
    DialogRoomLayer::map_scene_maker = nullptr;
    StoryTest::TearDown();
}

void HomeTest::load_story() {
    story().of_load_part_config1();
    story().of_load_part_config2();
}

void HomeTest::open_home() {
    plat::Director::getInstance()->runWithScene(MapSceneStandIn::createScene());
    stepFrames(1);
}

void HomeTest::restart(const std::string& area_id) {
    plat::Director::getInstance()->reset();
    *StoryManager::getInstance() = StoryManager();
    *g->magic = ReduzMagic();
    g->magic->of_load();
    load_story();
    if (!area_id.empty()) story().area_id = area_id;
    open_home();
}

DialogRoomLayer* HomeTest::room() {
    return dynamic_cast<DialogRoomLayer*>(findNode(DialogRoomLayer::kLayerName));
}

MapSceneStandIn* HomeTest::map_scene() {
    return dynamic_cast<MapSceneStandIn*>(findNode(DialogRoomLayer::kMapSceneLayerName));
}

bool HomeTest::heard(DialogAction code) {
    for (int c : MapSceneStandIn::codes) {
        if (c == code) return true;
    }
    return false;
}

void HomeTest::skip_story() {
    for (int i = 0; i < 20; ++i) {
        plat::Node* skip = findNode("button_skip");
        if (!skip || !skip->isVisibleInTree()) return;
        testsupport::tapNode(skip);
        stepFrames(2);
    }
}

void HomeTest::built(const std::string& area_id, const std::vector<std::string>& part_ids) {
    for (const std::string& id : part_ids) {
        PartConfig& p = part(area_id, id);
        if (p.part_is_buyed) continue;
        p.part_is_buyed = true;
        p.part_skin_index = 1;
        ++area(area_id).area_part_count;
    }
}

plat::Node* HomeTest::price_button(const std::string& part_id) {
    plat::Node* click = findNode("click_" + part_id);
    return click ? PUI::of_find_by_name(click, "button_part_buy_click") : nullptr;
}

std::string HomeTest::shown_look(const std::string& part_node) {
    plat::Node* node = findNode(part_node);
    plat::Node* view = node ? node->getChildByName("part_old") : nullptr;
    return view && !view->getChildren().empty() ? view->getChildren().front()->getName() : "";
}

std::string HomeTest::playing_paragraph() {
    plat::Node* layout = findNode("layer_story");
    auto* scene = layout ? dynamic_cast<StoryLayer*>(layout->getParent()) : nullptr;
    return scene ? scene->playing_paragraph_id : "";
}

int64_t HomeTest::saved_cash() const {
    return PF::keylong(PF::read_string(g->magic->save_file_name), "pub_money3");
}

namespace {

const rapidjson::Value* saved_record(rapidjson::Document& doc, const std::string& area_id,
                                     const std::string& part_id) {
    doc.Parse(PF::read_string(StoryManager::kAreaProgressFile).c_str());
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
    return area && area->HasMember(flag.c_str()) && (*area)[flag.c_str()].IsTrue();
}
