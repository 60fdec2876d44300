#pragma once
#include <csignal>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "engine/Event.h"
#include "engine/Types.h"

namespace plat::host {

// Does for the desktop what a phone's glue does: calls the entry hook, asks
// the application for its surface attributes, launches it, then steps the
// director's loop in frames of 1/60 s and forwards background and
// foreground. It creates no view unless asked for a size. Videos play for a
// few seconds and complete.
class DesktopRunner {
public:
    static constexpr float kFrameSeconds = 1.0f / 60;

    struct Options {
        // A view of this size is made before the launch; none: the application makes its own.
        std::optional<std::pair<float, float>> viewSize;
        // How long a video plays to its end (there is nothing to decode).
        float videoSeconds = 3.0f;
    };
    struct RunOptions {
        std::optional<uint64_t> frames;  // none: until stop() or the predicate says so
        bool realtime = false;           // pace frames in real time
        std::function<bool()> shouldStop;
        std::function<void()> beforeFrame;  // runs before each frame is stepped
    };

    // False when the hook made no application or the launch failed.
    bool launch(void (*entryHook)(), const Options& options);
    bool launch(void (*entryHook)());
    // Returns the frames stepped.
    uint64_t run(const RunOptions& options);
    void stepFrames(uint64_t frames);
    // Frames that cover the given seconds (rounded up).
    static uint64_t framesFor(double seconds);

    // A player's hands through the running view's input path, in view
    // points. One finger pressed at `from`, moved in `steps` even steps to
    // `to` and lifted there; a tap is pressed, moved to the same point and
    // lifted. Nothing without a view.
    static void swipe(const Vec2& from, const Vec2& to, int steps = 4);
    static void tap(const Vec2& point);
    // A key pressed, then released.
    static void pressKey(KeyCode key);

    void background();
    void foreground();
    // Ends run() after the current frame; safe from a signal handler.
    static void stop();

private:
    static volatile std::sig_atomic_t s_stop;
};

}  // namespace plat::host
