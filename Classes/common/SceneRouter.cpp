#include "common/SceneRouter.h"

#include <unordered_map>

#include "engine/Director.h"
#include "engine/Log.h"

namespace {

std::unordered_map<std::string, SceneRouter::SceneMaker>& scenes() {
    static std::unordered_map<std::string, SceneRouter::SceneMaker> table;
    return table;
}

std::unordered_map<std::string, SceneRouter::ScreenMaker>& screens() {
    static std::unordered_map<std::string, SceneRouter::ScreenMaker> table;
    return table;
}

}  // namespace

void SceneRouter::add_scene(const std::string& name, SceneMaker make) { scenes()[name] = std::move(make); }

void SceneRouter::add_screen(const std::string& name, ScreenMaker make) { screens()[name] = std::move(make); }

plat::Scene* SceneRouter::make_scene(const std::string& name) {
    auto it = scenes().find(name);
    if (it == scenes().end() || !it->second) {
        plat::logWarning("no scene named \"%s\"", name.c_str());
        return nullptr;
    }
    return it->second();
}

bool SceneRouter::replace_scene(const std::string& name) {
    plat::Scene* scene = make_scene(name);
    if (!scene) return false;
    plat::Director::getInstance()->replaceScene(scene);
    return true;
}

DialogPub* SceneRouter::open_screen(const std::string& name, plat::Node* parent, int z_order,
                                    DialogListener* listener) {
    if (!parent) return nullptr;
    auto it = screens().find(name);
    if (it == screens().end() || !it->second) {
        plat::logWarning("no screen named \"%s\"", name.c_str());
        return nullptr;
    }
    return it->second(parent, z_order, listener);
}

bool SceneRouter::has_screen(const std::string& name) { return screens().count(name) != 0; }
