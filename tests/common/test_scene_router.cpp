// The scene-change path's helpers: layouts read ahead one at a time, and the
// nodes of a scene being left let go some frames later, screens built in steps.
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

// The name is put on the root node, so the name of a built node tells which text of the file it
// was built from.
std::string layout_named(const std::string& name) { return R"({"root": {"type": "Node", "name": ")" + name + R"("}})"; }

// An empty result stands for a layout that could not be built, so a failed build shows up as a
// mismatch in the comparison instead of a null access.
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
    // The missing layout sits in the middle, so the reading has to get past it to reach the third
    // entry. The entries end in .csb while the files written end in .json; the loader has to find
    // one for the other.
    SceneRouter::read_ahead({"csb/ahead_one.csb", "csb/ahead_missing.csb", "csb/ahead_two.csb"});
    stepFrames(1);
    // Changed on disk after the first frame: only the first was read by then
    // (its worker may still be parsing it).
    assets.write("csb/ahead_one.json", layout_named("one_changed"));
    assets.write("csb/ahead_two.json", layout_named("two_changed"));
    EXPECT_EQ(built_name("csb/ahead_one.csb"), "one");
    // The second layout had not been read when its file changed, so building it now gives the new
    // text.
    EXPECT_EQ(built_name("csb/ahead_two.csb"), "two_changed");
    stepFrames(3);
    EXPECT_EQ(timers(), before) << "the reading ends, a missing layout included";

    // A reset drops what is left to read.
    SceneRouter::read_ahead({"csb/ahead_three.csb"});
    plat::Director::getInstance()->reset();
    stepFrames(2);
    // Had the read survived the reset, the two frames above would have kept the old text and the
    // built name would be "three".
    assets.write("csb/ahead_three.json", layout_named("three_changed"));
    EXPECT_EQ(built_name("csb/ahead_three.csb"), "three_changed");
}

TEST_F(CoreTest, NodesOfASceneBeingLeftGoAtTheEndOfTheFrameTheyAreKeptFor) {
    // With 0 the inner loop is skipped and the single step after it must release the node. With 2
    // the count stays at 2 through two steps and falls to 1 on the third.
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
    // No frame is stepped between the reset and the check, so the five frames asked for cannot
    // have run out by themselves.
    plat::Director::getInstance()->reset();
    EXPECT_EQ(node->getReferenceCount(), 1) << "a reset lets go at once";
}

TEST_F(CoreTest, AScreenBuiltInStepsHasItsOwnStepsElseOneThatOpensItWhole) {
    int opened = 0;
    SceneRouter::add_screen("StepScreenWhole", [&opened](plat::Node*, int, DialogListener*) -> DialogPub* {
        ++opened;
        return nullptr;
    });
    plat::RefPtr<plat::Node> parent(plat::Node::create());
    SceneRouter::Steps whole = SceneRouter::screen_steps("StepScreenWhole", parent.get(), 0, nullptr);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(opened, 0) << "nothing opens before its step runs";
    whole[0]();
    EXPECT_EQ(opened, 1);

    std::string ran;
    // The z order is captured by value because the steps run after this builder has returned; the
    // string is captured by reference and outlives them here.
    SceneRouter::add_screen_steps("StepScreenWhole", [&ran](plat::Node*, int z_order, DialogListener*) {
        return SceneRouter::Steps{[&ran] { ran += "a"; }, [&ran, z_order] { ran += std::to_string(z_order); }};
    });
    for (auto& step : SceneRouter::screen_steps("StepScreenWhole", parent.get(), 7, nullptr)) step();
    EXPECT_EQ(ran, "a7");
    EXPECT_EQ(opened, 1) << "the steps replace the whole build";
    // The registered builder refers to the local string, so it is replaced before that string goes
    // out of scope.
    SceneRouter::add_screen_steps("StepScreenWhole", nullptr);
}
