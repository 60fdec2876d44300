#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Types.h"
#include "host/Inbound.h"
#include "host/RecordingHost.h"
#include "support/TempDir.h"

namespace plat {
class Node;
}

namespace testsupport {

// The fixed wall clock of every game test: 2024-03-12 10:30:00, a Tuesday,
// with the process running in UTC.
inline constexpr int64_t kFixedEpoch = 1710239400;
inline constexpr unsigned kRandomSeed = 1;
inline constexpr float kFrame = 1.0f / 60;

// Fresh engine state per test: an empty temporary writable directory, the
// asset search paths Resources/ then tests/data/, a RecordingHost installed
// (it has no methods until the test gives it some), srand seeded, the clock
// fixed, a 1080x1920 view. TearDown waits for the saves on their way (and
// puts back the system's disk calls), resets the director, clears the caches
// and restores the clock, time zone, paths, host and inbound handlers.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TempDir& writableDir() { return *dir_; }
    const std::string& writablePath() const { return dir_->path(); }
    plat::host::RecordingHost& host() { return host_; }

private:
    std::unique_ptr<TempDir> dir_;
    plat::host::RecordingHost host_;
    std::vector<std::string> saved_paths_;
    std::string saved_writable_;
    std::optional<std::string> saved_tz_;
    plat::host::Inbound::Handlers saved_handlers_;
    uint64_t faults_before_ = 0;  // award_saves::faults() at the start
};

// The folder is searched for assets before the others.
void searchFirst(const std::string& folder);
// Sound effects of that file played since the audio log was last cleared.
int playedEffects(const std::string& file);

// Frames of 1/60 s (or dt) through Director::mainLoop, of game time: the
// frames of a build in steps, before, between and after them, come on top.
void stepFrames(unsigned frames, float dt = kFrame);
// The frames of 1/60 s that cover the seconds (rounded up).
void stepSeconds(double seconds);

// Depth-first search from the running scene (or the given root); null when absent.
plat::Node* findNode(const std::string& name, plat::Node* root = nullptr);
// The centre of the node's content box in world space.
plat::Vec2 worldCentre(const plat::Node* node);

// Touches and keys that start a build in steps (the next screen) are
// followed by its frames, which hold no game time; a build under way before
// them is left to the test.
// One finger through the view: press, a move to the same point, release.
void tapAt(const plat::Vec2& point);
// Taps the world centre of the named node; false when no such node.
bool tapNode(const std::string& name);
void tapNode(const plat::Node* node);
// Press at `from`, `steps` moves along the line to `to`, release there.
void swipe(const plat::Vec2& from, const plat::Vec2& to, int steps = 4);
// The phone's Back key: pressed, then released.
void pressBack();

// The host's inbound entry points.
void sendBuyItemOk(const std::string& productId);
void sendBuyItemFail();
void sendHostMessage(const std::string& message);

}  // namespace testsupport
