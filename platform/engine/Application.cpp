/*
 * Tracks the newest application object and supplies a weak entry hook, which gives way at link
 * time when the game defines its own. The hook's fallback makes a view at launch if none is set,
 * then asks the director for an empty scene.
 */
#include "engine/Application.h"

#include <memory>

#include "engine/Director.h"
#include "engine/Log.h"

namespace plat {
namespace {
Application* g_current = nullptr;
}

Application::Application() { g_current = this; }
Application::~Application() {
    // An older object destroyed late must not clear the pointer to a newer one.
    if (g_current == this) g_current = nullptr;
}
Application* Application::getInstance() { return g_current; }

}  // namespace plat

namespace {

// Used only while the game defines no entry hook: an empty scene.
class StandInApplication : public plat::Application {
public:
    bool applicationDidFinishLaunching() override {
        auto* director = plat::Director::getInstance();
        if (!director->getOpenGLView()) director->setOpenGLView(plat::GLView::create("fernwhistle"));
        director->setAnimationInterval(1.0 / 60);
        director->runWithScene(plat::Scene::create());
        return true;
    }
};

std::unique_ptr<StandInApplication> g_stand_in;

}  // namespace

__attribute__((weak)) void application_entry_hook() {
    plat::log(plat::LogLevel::Debug, "main", "application_entry_hook (stand-in, empty scene)");
    g_stand_in.reset();
    g_stand_in = std::make_unique<StandInApplication>();
}
