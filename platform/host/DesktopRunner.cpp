/*
 * Starts the application on a desktop and drives the director's loop with a fixed step of 1/60 s,
 * for a set number of frames or until told to stop. A launch has to succeed first, because
 * stepping, input and the background calls all work on the application, director and view it
 * leaves behind. Touches and keys go straight into the view, outside the frame loop. The stop flag
 * is static, so it is shared by every runner.
 */
#include "host/DesktopRunner.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/ui/VideoPlayer.h"

namespace plat::host {

volatile std::sig_atomic_t DesktopRunner::s_stop = 0;

bool DesktopRunner::launch(void (*entryHook)()) { return launch(entryHook, Options()); }

bool DesktopRunner::launch(void (*entryHook)(), const Options& options) {
    ui::VideoPlayer::setDefaultDuration(options.videoSeconds);
    if (entryHook) entryHook();
    Application* app = Application::getInstance();
    if (!app) {
        logWarning("DesktopRunner: the entry hook made no application");
        return false;
    }
    app->initGLContextAttrs();
    // The view has to be in the director before applicationDidFinishLaunching() runs, so that the
    // application finds it there.
    if (options.viewSize) {
        auto* view = GLView::create("fernwhistle");
        view->setFrameSize(options.viewSize->first, options.viewSize->second);
        view->setDesignResolutionSize(options.viewSize->first, options.viewSize->second);
        Director::getInstance()->setOpenGLView(view);
    }
    if (!app->applicationDidFinishLaunching()) {
        logWarning("DesktopRunner: the application did not launch");
        return false;
    }
    return true;
}

void DesktopRunner::stepFrames(uint64_t frames) {
    auto* director = Director::getInstance();
    for (uint64_t i = 0; i < frames; ++i) director->mainLoop(kFrameSeconds);
}

uint64_t DesktopRunner::framesFor(double seconds) {
    // Written as a negation so that NaN gives 0 as well.
    if (!(seconds > 0)) return 0;
    // 0.51 s is 30.6 frames and gives 31. The small subtraction keeps a product that rounding left
    // just above a whole number from costing one more frame.
    return static_cast<uint64_t>(std::ceil(seconds * 60.0 - 1e-9));
}

uint64_t DesktopRunner::run(const RunOptions& options) {
    using clock = std::chrono::steady_clock;
    // Clears the flag a former run left set; a stop() made before this point is lost.
    s_stop = 0;
    auto* director = Director::getInstance();
    const auto frame = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(kFrameSeconds));
    const auto start = clock::now();
    uint64_t done = 0;
    while (!options.frames || done < *options.frames) {
        if (s_stop || (options.shouldStop && options.shouldStop())) break;
        if (options.beforeFrame) options.beforeFrame();
        director->mainLoop(kFrameSeconds);
        ++done;
        // The wake time is counted from the start, not from the last frame, so delays do not add
        // up: after a slow frame the next ones skip the wait until they have caught up.
        if (options.realtime) std::this_thread::sleep_until(start + frame * static_cast<int64_t>(done));
    }
    return done;
}

void DesktopRunner::swipe(const Vec2& from, const Vec2& to, int steps) {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return;
    static int last_id = 0;
    // Each gesture gets a new touch id, which its press, moves and lift share.
    const int id = ++last_id;
    if (steps < 1) steps = 1;
    view->handleTouchBegan(id, from);
    for (int i = 1; i <= steps; ++i) view->handleTouchMoved(id, from + (to - from) * (static_cast<float>(i) / steps));
    view->handleTouchEnded(id, to);
}

void DesktopRunner::tap(const Vec2& point) { swipe(point, point, 1); }

void DesktopRunner::pressKey(KeyCode key) {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return;
    view->handleKey(key, true);
    view->handleKey(key, false);
}

void DesktopRunner::background() {
    if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
}

void DesktopRunner::foreground() {
    if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
}

void DesktopRunner::stop() { s_stop = 1; }

}  // namespace plat::host
