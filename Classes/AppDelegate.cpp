/*
 * Connects the engine's application callbacks and the host's purchase and message callbacks to the
 * global manager g. The manager is built during static initialisation, so routes and host handlers
 * are registered before the entry hook makes the delegate. Launch then depends on those routes,
 * because it asks the router for its first scene by name. The background and foreground handlers
 * share one time stamp, from which the length of each stay in front is worked out.
 */
#include "AppDelegate.h"

#include <memory>
#include <string>

#include "Routes.h"
#include "common/DialogKit.h"
#include "common/PUI.h"
#include "common/SceneRouter.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "game/LayerGame.h"
#include "host/Inbound.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "track/ReduzZarvoTrack.h"

double id_application_on_front_time = 0;

namespace {

// The host's three native callbacks.
void buyItemOk(const std::string& store_product_id) {
    // The handlers are registered inside create_manager, before its result reaches g, so both
    // pointers are tested on each call.
    if (g && g->magic) g->magic->of_buy_succ(store_product_id);
}

void buyItemFail() {
    if (g && g->magic) g->magic->of_buy_fail();
}

void sendMessage(const std::string& text) {
    if (g && g->magic) g->magic->of_send_message(text);
}

// The keeper is a static member, so it can be set before the constructor runs. The handlers go in
// last, when the manager and the routes exist.
ReduzManager* create_manager() {
    ReduzManager::shader_keeper = screens_shader_keeper();
    ReduzManager* manager = new ReduzManager();
    fill_routes();
    plat::host::Inbound::setHandlers({buyItemOk, buyItemFail, sendMessage});
    return manager;
}

// Owner of the application object for the whole process.
std::unique_ptr<AppDelegate> s_application;

double engine_clock() { return plat::Director::getInstance()->getTotalTime(); }

}  // namespace

// The manager, made when the program is loaded, before the engine starts.
[[maybe_unused]] const bool manager_made = (g = pub_game = create_manager()) != nullptr;

// The old delegate is destroyed first; assigning the new one directly would construct it while the
// old one was still alive.
void application_entry_hook() {
    plat::log(plat::LogLevel::Debug, "main", "application_entry_hook");
    s_application.reset();
    s_application = std::make_unique<AppDelegate>();
}

// Stamping here gives the first pause a start time, since no return to the foreground has happened
// yet.
AppDelegate::AppDelegate() { id_application_on_front_time = engine_clock(); }

AppDelegate::~AppDelegate() = default;

void AppDelegate::initGLContextAttrs() {
    plat::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    attrs.multisamplingCount = 0;
    plat::GLView::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    plat::Director* director = plat::Director::getInstance();
    // A view that already exists is kept, so a surface set up earlier is not replaced.
    if (!director->getOpenGLView()) director->setOpenGLView(plat::GLView::create("fernwhistle"));
    director->setProjection(plat::Director::Projection::_2D);
    director->setAnimationInterval(1.0f / 60);
    director->getScheduler()->setTimeScale(1.0f);
    director->runWithScene(SceneRouter::make_scene("LayerMenu"));
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    plat::Director::getInstance()->stopAnimation();
    // The host may end a paused app without a word: every save goes to the disk now.
    plat::FileUtils::getInstance()->flushSaves();
    plat::AudioEngine::getInstance()->pauseBackgroundMusic();
    if (g && g->tracker) {
        g->tracker->of_track_enter_background();
        // Reports the seconds spent in front: a stamp of 40 and a clock of 100 give 60.
        g->tracker->of_track_app_pause(engine_clock() - id_application_on_front_time);
    }
}

void AppDelegate::applicationWillEnterForeground() {
    plat::Director* director = plat::Director::getInstance();
    director->startAnimation();
    // Pausing is unconditional but resuming is not: with music_on unset the music stays paused.
    if (g && g->music_on) plat::AudioEngine::getInstance()->resumeBackgroundMusic();

    // The cast gives null when no node has that name or it is another class, so outside a level
    // nothing is paused.
    auto* layer = dynamic_cast<LayerGame*>(PUI::of_find_by_name(director->getRunningScene(), "layer_game_current"));
    if (layer && g && g->magic) {
        // A video still playing after its 30 s counts as watched; none playing pauses the level.
        if (dialog_kit::video_state() == video_state_none && !layer->is_video_gift_granting()) layer->do_pause();
    }
    id_application_on_front_time = engine_clock();
}
