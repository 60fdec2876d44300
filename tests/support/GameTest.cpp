/*
 * Gives each test its own engine state and drives the engine by frames and input instead of real
 * time. SetUp saves the process-wide settings it replaces and TearDown puts them back, so a
 * derived fixture calls SetUp first and TearDown last. The input helpers pass through the desktop
 * runner and then run the frames of a build they started, while the stepping helpers count only
 * frames outside builds.
 */
#include "support/GameTest.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "common/AwardSaves.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ParticleData.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "host/DesktopRunner.h"
#include "host/HostBridge.h"
#include "host/Inbound.h"
#include "skeleton/SkeletonData.h"

namespace testsupport {
namespace {

// Null removes TZ altogether, which is not the same as an empty value. The C library takes up the
// change at tzset.
void setTimeZone(const char* tz) {
    if (tz) setenv("TZ", tz, 1);
    else unsetenv("TZ");
    tzset();
}

plat::GLView* view() {
    auto* d = plat::Director::getInstance();
    if (!d->getOpenGLView()) d->setOpenGLView(plat::GLView::create("test"));
    return d->getOpenGLView();
}

void clearCaches() {
    plat::SpriteFrameCache::getInstance()->removeSpriteFrames();
    plat::TextureCache::getInstance()->removeAllTextures();
    plat::ParticleCache::getInstance()->clear();
    plat::LayoutLoader::purgeCache();
    plat::AudioEngine::getInstance()->reset();
    plat::spine::SkeletonLog::clear();
    plat::UserDefault::destroyInstance();
}

}  // namespace

void GameTest::SetUp() {
    faults_before_ = award_saves::faults();
    plat::setLogQuiet(true);
    plat::clearLoggedWarnings();
    plat::Director::getInstance()->reset();
    clearCaches();

    auto* fu = plat::FileUtils::getInstance();
    saved_paths_ = fu->getSearchPaths();
    saved_writable_ = fu->getWritablePath();
    dir_ = std::make_unique<TempDir>();
    fu->setWritablePath(dir_->path());
    fu->setSearchPaths({std::string(FW_SOURCE_DIR) + "/Resources/", std::string(FW_SOURCE_DIR) + "/tests/data/"});

    if (const char* tz = std::getenv("TZ")) saved_tz_ = tz;
    setTimeZone("UTC0");
    plat::Clock::set(kFixedEpoch);
    std::srand(kRandomSeed);

    // The host is a member of the fixture, so TearDown has to take this pointer out before the
    // fixture is destroyed.
    plat::host::HostBridge::setHost(&host_);
    saved_handlers_ = plat::host::Inbound::getHandlers();
    plat::Director::getInstance()->setOpenGLView(plat::GLView::create("test"));
}

void GameTest::TearDown() {
    EXPECT_EQ(award_saves::faults(), faults_before_)
        << "made in the player's turn outside a save group: " << award_saves::last_fault();
    plat::Director::getInstance()->reset();
    auto* files = plat::FileUtils::getInstance();
    // Saves are flushed while the test's disk and directory are still in place; only then may the
    // disk be put back and, further down, the directory be deleted.
    files->flushSaves();
    files->setSaveDisk(nullptr);
    plat::Director::getInstance()->setOpenGLView(nullptr);
    clearCaches();
    plat::host::HostBridge::setHost(nullptr);
    plat::host::Inbound::setHandlers(saved_handlers_);

    auto* fu = plat::FileUtils::getInstance();
    fu->setSearchPaths(saved_paths_);
    fu->setWritablePath(saved_writable_);
    dir_.reset();

    plat::Clock::useSystem();
    setTimeZone(saved_tz_ ? saved_tz_->c_str() : nullptr);
    plat::setLogQuiet(false);
}

void searchFirst(const std::string& folder) {
    auto* fu = plat::FileUtils::getInstance();
    std::vector<std::string> paths = fu->getSearchPaths();
    paths.insert(paths.begin(), folder);
    fu->setSearchPaths(paths);
}

int playedEffects(const std::string& file) {
    int n = 0;
    for (const plat::AudioRecord& r : plat::AudioEngine::getInstance()->getLog())
        n += r.op == plat::AudioRecord::Op::PlayEffect && r.file == file;
    return n;
}

namespace {

// The frames of a build in steps: they are no game time.
void finishBuild(float dt = kFrame) {
    // The loop also ends when the director stops animating, so a build that can no longer advance
    // does not hang the test.
    auto* d = plat::Director::getInstance();
    while (d->isBuilding() && d->isAnimating()) d->mainLoop(dt);
}

// Input, then the build it started (one under way before stays for the test).
template <class Input>
void withItsBuild(Input input) {
    // Read before the input, since afterwards a build that was already under way could not be told
    // from one the input started.
    const bool building = plat::Director::getInstance()->isBuilding();
    input();
    if (!building) finishBuild();
}

}  // namespace

void stepFrames(unsigned frames, float dt) {
    auto* d = plat::Director::getInstance();
    for (unsigned i = 0; i < frames; ++i) {
        // A build that needs five mainLoop calls adds five to the count: stepFrames(3) then makes
        // eight calls, three of them game time. With 0 frames only the build is finished.
        finishBuild(dt);
        d->mainLoop(dt);
    }
    finishBuild(dt);
}

void stepSeconds(double seconds) {
    // Written as a negation so that NaN returns here too, along with zero and negative values.
    if (!(seconds > 0)) return;
    // The small subtraction keeps a rounding error just above a whole number from costing an extra
    // frame. 0.5 s gives 30 frames; 0.51 s gives 30.6, so 31.
    stepFrames(static_cast<unsigned>(std::ceil(seconds * 60.0 - 1e-9)));
}

plat::Node* findNode(const std::string& name, plat::Node* root) {
    if (!root) root = plat::Director::getInstance()->getRunningScene();
    return root ? root->findByName(name) : nullptr;
}

plat::Vec2 worldCentre(const plat::Node* node) {
    const plat::Size& s = node->getContentSize();
    return node->convertToWorldSpace(plat::Vec2(s.width / 2, s.height / 2));
}

void tapAt(const plat::Vec2& point) {
    view();
    withItsBuild([&] { plat::host::DesktopRunner::tap(point); });
}

bool tapNode(const std::string& name) {
    plat::Node* n = findNode(name);
    if (!n) return false;
    tapNode(n);
    return true;
}

// The point is worked out before the touch is sent, so the tap may remove the node. The node must
// not be null.
void tapNode(const plat::Node* node) { tapAt(worldCentre(node)); }

void swipe(const plat::Vec2& from, const plat::Vec2& to, int steps) {
    view();
    withItsBuild([&] { plat::host::DesktopRunner::swipe(from, to, steps); });
}

void pressBack() {
    view();
    withItsBuild([] { plat::host::DesktopRunner::pressKey(plat::KeyCode::KEY_BACK); });
}

void sendBuyItemOk(const std::string& productId) { plat::host::Inbound::buyItemOk(productId); }
void sendBuyItemFail() { plat::host::Inbound::buyItemFail(); }
void sendHostMessage(const std::string& message) { plat::host::Inbound::sendMessage(message); }

}  // namespace testsupport
