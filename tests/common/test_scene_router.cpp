// The scene-change path's helpers: layouts read ahead one at a time, and the
// nodes of a scene being left let go some frames later.
#include <gtest/gtest.h>

#include <string>

#include "CoreTest.h"
#include "common/SceneRouter.h"
#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"
#include "support/TempDir.h"

using testsupport::stepFrames;

namespace {

std::string layout_named(const std::string& name) { return R"({"root": {"type": "Node", "name": ")" + name + R"("}})"; }

std::string built_name(const std::string& path) {
    plat::RefPtr<plat::Node> node(plat::LayoutLoader::createNode(path));
    return node ? node->getName() : "";
}

size_t timers() { return plat::Director::getInstance()->getScheduler()->timerCount(); }

}  // namespace

TEST_F(CoreTest, LayoutsReadAheadOneAtATimeAreBuiltAsTheyWereRead) {
    testsupport::TempDir assets;
    for (const char* name : {"one", "two", "three"}) assets.write(std::string("csb/ahead_") + name + ".json", layout_named(name));
    plat::FileUtils::getInstance()->addSearchPath(assets.path(), true);
    const size_t before = timers();
    SceneRouter::read_ahead({"csb/ahead_one.csb", "csb/ahead_missing.csb", "csb/ahead_two.csb"});
    stepFrames(1);
    // Changed on disk after the first frame: only the first was read by then
    // (its worker may still be parsing it).
    assets.write("csb/ahead_one.json", layout_named("one_changed"));
    assets.write("csb/ahead_two.json", layout_named("two_changed"));
    EXPECT_EQ(built_name("csb/ahead_one.csb"), "one");
    EXPECT_EQ(built_name("csb/ahead_two.csb"), "two_changed");
    stepFrames(3);
    EXPECT_EQ(timers(), before) << "the reading ends, a missing layout included";

    // A reset drops what is left to read.
    SceneRouter::read_ahead({"csb/ahead_three.csb"});
    plat::Director::getInstance()->reset();
    stepFrames(2);
    assets.write("csb/ahead_three.json", layout_named("three_changed"));
    EXPECT_EQ(built_name("csb/ahead_three.csb"), "three_changed");
}

TEST_F(CoreTest, NodesOfASceneBeingLeftGoAtTheEndOfTheFrameTheyAreKeptFor) {
    for (int frames : {0, 2}) {
        SCOPED_TRACE(frames);
        plat::RefPtr<plat::Node> node(plat::Node::create());
        stepFrames(1);  // the node's own autorelease is over
        ASSERT_EQ(node->getReferenceCount(), 1);
        SceneRouter::release_later({node.get()}, frames);
        for (int i = 0; i < frames; ++i) {
            stepFrames(1);
            EXPECT_EQ(node->getReferenceCount(), 2) << "kept after frame " << i;
        }
        stepFrames(1);
        EXPECT_EQ(node->getReferenceCount(), 1);
    }
    plat::RefPtr<plat::Node> node(plat::Node::create());
    stepFrames(1);
    SceneRouter::release_later({node.get()}, 5);
    plat::Director::getInstance()->reset();
    EXPECT_EQ(node->getReferenceCount(), 1) << "a reset lets go at once";
}
