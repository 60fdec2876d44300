#pragma once
#include <csignal>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace plat::host {

// Does for the desktop what a phone's glue does: calls the entry hook, asks
// the application for its surface attributes, launches it, then steps the
// director's loop in frames of 1/60 s and forwards background and
// foreground. It creates no view unless asked for a size.
class DesktopRunner {
public:
    static constexpr float kFrameSeconds = 1.0f / 60;

    struct Options {
        // A view of this size is made before the launch; none: the application makes its own.
        std::optional<std::pair<float, float>> viewSize;
    };
    struct RunOptions {
        std::optional<uint64_t> frames;  // none: until stop() or the predicate says so
        bool realtime = false;           // pace frames in real time
        std::function<bool()> shouldStop;
    };

    // False when the hook made no application or the launch failed.
    bool launch(void (*entryHook)(), const Options& options = {});
    // Returns the frames stepped.
    uint64_t run(const RunOptions& options);
    void stepFrames(uint64_t frames);
    // Frames that cover the given seconds (rounded up).
    static uint64_t framesFor(double seconds);

    void background();
    void foreground();
    // Ends run() after the current frame; safe from a signal handler.
    static void stop();

private:
    static volatile std::sig_atomic_t s_stop;
};

}  // namespace plat::host
