/*
 * Checks how layout files, JSON text usually asked for by a .csb name, become node trees and
 * timelines, and what is kept between loads. Most tests write a small layout into a temp folder,
 * put that folder in the search paths, load by name, then look at the tree, the timeline or the
 * recorded warnings. Search paths, the director, the warning log and the loader's cache are shared
 * by the whole process, so the fixture sets the first three up and puts the paths back. A test
 * that rewrites a file under a name already loaded has to purge the cache or change the search
 * paths before the new text is seen.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/ActionTimeline.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/UI.h"
#include "support/TempDir.h"
#include "support/TreeDump.h"

using plat::ActionTimeline;
using plat::LayoutLoader;
using plat::Node;
using plat::KeyFrame;
using plat::TimelineProperty;
using plat::TimelineTrack;
using testsupport::dumpTimeline;
using testsupport::dumpTree;

namespace {

// Looks for the part anywhere inside each recorded warning. A match stays true until
// clearLoggedWarnings runs, so a test that loops over cases clears the log at the start of each
// round, or an earlier case could satisfy a later check.
bool warned(const std::string& part) {
    for (const auto& w : plat::loggedWarnings())
        if (w.find(part) != std::string::npos) return true;
    return false;
}

// Gives each test a running scene, an empty warning log and its own temp folder object. gtest
// builds a new fixture for each test, so members start afresh, while the singletons they point to
// carry their state over and have to be reset in SetUp and TearDown.
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Read before the paths are replaced, since TearDown hands this list back to the
        // process-wide FileUtils.
        saved_paths_ = files->getSearchPaths();
        files->setSearchPaths({std::string(FW_SOURCE_DIR) + "/tests/data/"});
        plat::setLogQuiet(true);
        plat::clearLoggedWarnings();
        director->reset();
        scene = plat::Scene::create();
        director->runWithScene(scene);
        // Applies the scene at once instead of leaving it to the first frame, so a test can add
        // nodes to it and count frames from zero.
        director->applyPendingScene();
    }
    void TearDown() override {
        // The director lets go of the scene while the test's search paths and quiet log are still
        // in place; those are restored after it.
        director->reset();
        files->setSearchPaths(saved_paths_);
        plat::setLogQuiet(false);
    }
    // Search the temp folder first, then the shipped test data.
    void useTemp() {
        // A file written to the temp folder hides a shipped one of the same name, while shipped
        // layouts such as csb/test_malformed.csb can still be named from a temp layout. Changing
        // the paths also makes the loader drop what it kept.
        files->setSearchPaths({temp.path(), std::string(FW_SOURCE_DIR) + "/tests/data/"});
    }
    // Steps the director by n frames of a sixtieth of a second. The timeline tests rely on one
    // step moving a timeline by one frame: frames(10) takes it from frame 0 to frame 10.
    void frames(int n) {
        for (int i = 0; i < n; ++i) director->mainLoop(1.0f / 60);
    }
    // What makes the cache drop what it keeps.
    std::vector<std::pair<const char*, std::function<void()>>> forgets() {
        // Each entry pairs a label for SCOPED_TRACE with the action. The second one leaves the
        // temp folder as the sole search path, so a loop over these calls useTemp at the start of
        // each round to bring the shipped data back. It captures the fixture and must not outlive
        // it.
        return {{"a purge", [] { LayoutLoader::purgeCache(); }},
                {"a search path change", [this] { files->setSearchPaths({temp.path()}); }}};
    }

    plat::FileUtils* files = plat::FileUtils::getInstance();
    plat::Director* director = plat::Director::getInstance();
    plat::Scene* scene = nullptr;
    testsupport::TempDir temp;

private:
    // The search paths found by SetUp, held for TearDown.
    std::vector<std::string> saved_paths_;
};

// The expected numbers are those of the shipped dialog layout. The nesting and timeline tests load
// the same file, so a change to it has to be carried through to them as well.
TEST_F(LayoutTest, LoadsTheNodeTreeWithItsProperties) {
    Node* root = LayoutLoader::createNode("csb/test_dialog.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "dialog_test");
    EXPECT_EQ(root->getContentSize(), plat::Size(600, 400));
    ASSERT_EQ(root->getChildrenCount(), 2u);

    auto* panel = dynamic_cast<plat::ui::Layout*>(root->getChildByName("panel_back"));
    // A fatal assertion, because the following lines dereference the result: a wrong widget type
    // makes the cast null and has to end the test here.
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getContentSize(), plat::Size(600, 400));
    EXPECT_EQ(panel->getAnchorPoint(), plat::Vec2(0.5f, 0.5f));
    EXPECT_EQ(panel->getPosition(), plat::Vec2(300, 200));
    EXPECT_TRUE(panel->isClippingEnabled());
    EXPECT_TRUE(panel->isTouchEnabled());
    EXPECT_EQ(panel->getOpacity(), 200);
    EXPECT_EQ(panel->getColor(), plat::Color3B(10, 20, 30));

    auto* title = dynamic_cast<plat::ui::Text*>(panel->getChildByName("text_title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Hello");
    EXPECT_EQ(title->getFontName(), "Arial");
    EXPECT_FLOAT_EQ(title->getFontSize(), 40);
    EXPECT_EQ(title->getTextAreaSize(), plat::Size(400, 60));
    // The title is disabled while its parent panel stays enabled, so the flag has to land on the
    // one widget that names it and not on its parent.
    EXPECT_FALSE(title->isEnabled());
    EXPECT_TRUE(panel->isEnabled());

    // Found by tag and then checked by name, so one lookup covers both properties.
    auto* button = dynamic_cast<plat::ui::Button*>(panel->getChildByTag(7));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getName(), "button_close");
    EXPECT_EQ(button->getLocalZOrder(), 5);
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(button->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(button->getRotation(), 15);
    EXPECT_FLOAT_EQ(button->getSkewX(), 2);
    EXPECT_FLOAT_EQ(button->getSkewY(), 3);
    EXPECT_EQ(button->getNormalFile(), "pic/btn_close.png");
    EXPECT_EQ(button->getPressedFile(), "pic/btn_close_on.png");
    EXPECT_EQ(button->getDisabledFile(), "");
    EXPECT_EQ(button->getTitleText(), "X");
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), 30);
    EXPECT_EQ(button->getTitleColor(), plat::Color3B(255, 0, 0));
    // Children are ordered by z order: the button comes last.
    EXPECT_EQ(panel->getChildren().back(), button);

    auto* scroll = dynamic_cast<plat::ui::ScrollView*>(root->getChildByName("scroll_list"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getDirection(), plat::ui::ScrollView::Direction::HORIZONTAL);
    EXPECT_EQ(scroll->getInnerContainerSize(), plat::Size(800, 100));
    // Children of a scroll view go into its inner container.
    auto* item = dynamic_cast<plat::ui::ImageView*>(scroll->getInnerContainer()->getChildByName("image_item"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getTextureFile(), "item_frame.png");
    EXPECT_EQ(item->getResourceType(), plat::ui::TextureResType::PLIST);
}

// A ProjectNode entry brings in another layout file. The root of that file takes the entry's place
// in the tree, so its children hang directly below the entry's name with no extra node in between.
TEST_F(LayoutTest, NestedLayoutBecomesTheSubtree) {
    Node* root = LayoutLoader::createNode("csb/test_dialog.csb");
    ASSERT_NE(root, nullptr);
    Node* badge = root->findByName("node_badge");
    ASSERT_NE(badge, nullptr);
    // The entry's own properties are set on the nested root.
    EXPECT_EQ(badge->getPosition(), plat::Vec2(100, 100));
    EXPECT_FALSE(badge->isVisible());
    // The nested root answers to the entry's name, node_badge, so its own name can no longer be
    // found in the tree.
    EXPECT_EQ(root->findByName("badge_root"), nullptr);
    EXPECT_NE(dynamic_cast<plat::Sprite*>(badge->getChildByName("sp_star")), nullptr);
    auto* count = dynamic_cast<plat::ui::TextBMFont*>(badge->getChildByName("label_count"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getString(), "3");
    EXPECT_EQ(count->getFntFile(), "fonts/count.fnt");
}

TEST_F(LayoutTest, NestedLayoutsStopAtTheDepthLimit) {
    Node* root = LayoutLoader::createNode("csb/test_cycle.csb");
    ASSERT_NE(root, nullptr);
    int depth = 0;
    // Follows the chain of self-includes down to the node without a child. The count is one above
    // the limit because the entry that is refused still leaves an empty node: with eight nested
    // levels loaded, the walk meets nine nodes.
    for (Node* n = root->getChildByName("again"); n; n = n->getChildByName("again")) ++depth;
    EXPECT_EQ(depth, LayoutLoader::kMaxNesting + 1);
    EXPECT_TRUE(warned("too deep"));
}

TEST_F(LayoutTest, ALayoutThatIncludesItselfTwiceStopsAtTheNestedLayoutBudget) {
    // Each loaded copy asks for two more, so the depth limit alone would let the number of copies
    // double at each level, up to 510 over eight levels. The budget on nested layouts has to stop
    // it sooner.
    temp.write("csb/twice.json", R"({"root": {"name": "copy", "children": [
        {"type": "ProjectNode", "name": "left", "file": "csb/twice.csb"},
        {"type": "ProjectNode", "name": "right", "file": "csb/twice.csb"}]}})");
    useTemp();
    Node* root = LayoutLoader::createNode("csb/twice.csb");
    ASSERT_NE(root, nullptr);
    // A std::function rather than auto, because the lambda calls itself by name and so captures
    // the variable it is stored in.
    std::function<int(Node*)> loaded = [&](Node* n) {
        // A copy that was loaded has the children left and right, while a refused entry is an
        // empty node. Having children therefore tells the two apart, and the caller takes away one
        // for the outermost layout, which is not nested.
        int copies = n->getChildrenCount() > 0 ? 1 : 0;
        for (Node* c : n->getChildren()) copies += loaded(c);
        return copies;
    };
    // Without the budget: 2 + 4 + ... + 256 copies below the root.
    EXPECT_EQ(loaded(root) - 1, LayoutLoader::kMaxNestedLayouts);
    EXPECT_TRUE(warned("too many nested layouts"));
}

TEST_F(LayoutTest, NestedLayoutThatDoesNotLoadLeavesAnEmptyNode) {
    // Three ways for an entry to have no subtree: the file is not there, the file does not parse,
    // and no file is named. In each case the outer layout still loads, and the entry keeps its own
    // properties, as the tag 3 on the first one shows.
    temp.write("csb/outer.json", R"({"root": {"children": [
        {"type": "ProjectNode", "name": "gone", "file": "csb/nothing.csb", "tag": 3},
        {"type": "ProjectNode", "name": "bad", "file": "csb/test_malformed.csb"},
        {"type": "ProjectNode", "name": "nameless"}]}})");
    useTemp();
    Node* root = LayoutLoader::createNode("csb/outer.csb");
    ASSERT_NE(root, nullptr);
    for (const char* name : {"gone", "bad", "nameless"}) {
        SCOPED_TRACE(name);
        Node* n = root->getChildByName(name);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->getChildrenCount(), 0u);
    }
    EXPECT_EQ(root->getChildByName("gone")->getTag(), 3);
    EXPECT_TRUE(warned("csb/nothing.csb"));
    EXPECT_TRUE(warned("test_malformed"));
}

// Neither call throws or asserts on a name that is not found; both give null, and a warning
// carries the name as it was asked for.
TEST_F(LayoutTest, MissingLayoutGivesNull) {
    EXPECT_EQ(LayoutLoader::createNode("csb/no_such_layout.csb"), nullptr);
    EXPECT_EQ(LayoutLoader::createTimeline("csb/no_such_layout.csb"), nullptr);
    EXPECT_EQ(LayoutLoader::createNode(""), nullptr);
    EXPECT_TRUE(warned("csb/no_such_layout.csb"));
}

TEST_F(LayoutTest, MalformedLayoutGivesNullWithAWarning) {
    EXPECT_EQ(LayoutLoader::createNode("csb/test_malformed.csb"), nullptr);
    EXPECT_EQ(LayoutLoader::createTimeline("csb/test_malformed.csb"), nullptr);
    EXPECT_TRUE(warned("test_malformed.json"));

    // Builds the nesting from the inside out. The loop runs kMaxTreeDepth + 1 times around one
    // innermost node, so a limit of 3 would give four wraps and a chain of five nodes, which is
    // past the limit.
    std::string deep = R"({"type": "Node"})";
    for (int i = 0; i <= LayoutLoader::kMaxTreeDepth; ++i) deep = R"({"children": [)" + deep + "]}";
    // Faults in the shape of a file refuse the whole layout, even when part of it could be read:
    // in the child case a good child comes before the 5, and the result is still null. Bad
    // property values are treated differently, as the next test shows.
    const std::pair<const char*, std::string> cases[] = {
        {"empty file", ""},
        {"not an object", "[1, 2]"},
        {"no root", R"({"timeline": {"duration": 5}})"},
        {"root not an object", R"({"root": "Node"})"},
        {"children not an array", R"({"root": {"children": {"type": "Node"}}})"},
        {"child not an object", R"({"root": {"children": [{"name": "a"}, 5]}})"},
        {"tree too deep", R"({"root": )" + deep + "}"},
        {"trailing garbage", R"({"root": {}} x)"},
    };
    useTemp();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // All cases use the same file name, so a warning left from the case before would make the
        // check below pass by itself.
        plat::clearLoggedWarnings();
        temp.write("csb/case.json", c.second);
        LayoutLoader::purgeCache();  // the file changed on the disk
        EXPECT_EQ(LayoutLoader::createNode("csb/case.csb"), nullptr);
        // The warning names the .json file that was found and not the .csb name that was asked
        // for.
        EXPECT_TRUE(warned("csb/case.json"));
    }
}

TEST_F(LayoutTest, BadValuesAreSkippedAndTheRestLoads) {
    // Each bad value fails in its own way: a string for a position, 300 for an opacity that ends
    // at 255, two numbers for a color, a fraction for a tag, a number for a flag. Each property
    // keeps its default, and the rotation that comes after them is still read.
    temp.write("csb/values.json", R"({"root": {"name": "kept", "position": "here", "opacity": 300,
        "color": [1, 2], "scale": "big", "tag": 1.5, "visible": 0, "rotation": 30,
        "children": [{"type": "Gadget", "name": "odd", "position": [1, 2]}]}})");
    useTemp();
    Node* root = LayoutLoader::createNode("csb/values.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "kept");
    EXPECT_EQ(root->getPosition(), plat::Vec2::ZERO);
    EXPECT_EQ(root->getOpacity(), 255);
    EXPECT_EQ(root->getColor(), plat::Color3B::WHITE);
    EXPECT_FLOAT_EQ(root->getScaleX(), 1);
    EXPECT_EQ(root->getTag(), Node::INVALID_TAG);
    EXPECT_TRUE(root->isVisible());
    EXPECT_FLOAT_EQ(root->getRotation(), 30);
    // The quotes are part of the text searched for, so a warning has to name the key in quotes;
    // the bare word elsewhere in a message does not count.
    for (const char* key : {"\"position\"", "\"opacity\"", "\"color\"", "\"scale\"", "\"tag\"", "\"visible\""})
        EXPECT_TRUE(warned(key)) << key;

    // An unknown type becomes a plain node with its properties.
    Node* odd = root->getChildByName("odd");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(dynamic_cast<plat::ui::Widget*>(odd), nullptr);
    EXPECT_EQ(odd->getPosition(), plat::Vec2(1, 2));
    EXPECT_TRUE(warned("Gadget"));
}

// Counts warnings, not occurrences: each comparison adds 0 or 1, so a message that holds the part
// twice still counts once. Used where it matters that something is said exactly once.
size_t warnings_naming(const std::string& part) {
    size_t n = 0;
    for (const auto& w : plat::loggedWarnings()) n += w.find(part) != std::string::npos;
    return n;
}

// A file is read once: later loads build fresh trees and timelines from what
// was kept, a missing one stays missing, until the search paths change or
// the cache is purged.
TEST_F(LayoutTest, EachFileIsReadOnceUntilTheSearchPathsChangeOrAPurge) {
    // Makes a layout whose root has the given name, with one child and one opacity track. The name
    // tells which text a load came from, and the single track is what the timeline counts below
    // are compared with.
    const auto layout = [](const char* name) {
        return std::string(R"({"root": {"name": ")") + name + R"(", "children": [{"name": "kid"}]},
            "timeline": {"duration": 5, "tracks": [{"node": "kid", "property": "opacity",
            "frames": [{"frame": 0, "value": 10}]}]}})";
    };
    for (const auto& forget : forgets()) {
        SCOPED_TRACE(forget.first);
        useTemp();
        // The round before left its own layouts in the cache, and setting search paths that are
        // already set need not count as a change, so the purge makes sure this round reads the
        // files it writes.
        LayoutLoader::purgeCache();
        temp.write("csb/kept.json", layout("first"));
        temp.write("csb/nest.json", R"({"root": {"children": [{"type": "ProjectNode", "file": "csb/kept.csb"}]}})");
        // Loads kept.csb through another layout and gives the name it finds. The question mark
        // stands for a failed load or a wrong child count, so the comparison fails instead of
        // reading through a null pointer.
        const auto nested = [] {
            Node* n = LayoutLoader::createNode("csb/nest.csb");
            return n && n->getChildrenCount() == 1 ? n->getChildren()[0]->getName() : "?";
        };
        EXPECT_EQ(nested(), "first");
        Node* a = LayoutLoader::createNode("csb/kept.csb");
        ActionTimeline* ta = LayoutLoader::createTimeline("csb/kept.csb");
        // Asked for before it exists, so that the loader remembers it as not there. Once the file
        // is written below, the same request still has to give null until the cache forgets.
        EXPECT_EQ(LayoutLoader::createNode("csb/later.csb"), nullptr);
        temp.write("csb/kept.json", layout("second"));
        temp.write("csb/later.json", layout("later"));

        Node* b = LayoutLoader::createNode("csb/kept.csb");
        ActionTimeline* tb = LayoutLoader::createTimeline("csb/kept.csb");
        ASSERT_TRUE(a && b && ta && tb);
        EXPECT_EQ(b->getName(), "first");
        EXPECT_EQ(nested(), "first");
        // Loads share what was read but not the objects built from it: the roots, the children and
        // the timelines all have to be separate.
        EXPECT_NE(a, b);
        EXPECT_NE(a->getChildByName("kid"), b->getChildByName("kid"));
        EXPECT_NE(ta, tb);
        // Changes one timeline to show that neither its sibling nor the kept data follows. The
        // sibling and a timeline built afterwards both still have the one track from the file;
        // shared storage would show two.
        ta->addTrack(TimelineTrack{"", TimelineProperty::Rotation, {KeyFrame{}}});
        EXPECT_EQ(tb->getTracks().size(), 1u);
        EXPECT_EQ(LayoutLoader::createTimeline("csb/kept.csb")->getTracks().size(), 1u);
        EXPECT_EQ(LayoutLoader::createNode("csb/later.csb"), nullptr);

        // From here the second text has to be seen, directly and through the nesting layout, and
        // the file written late has to be found.
        forget.second();
        Node* c = LayoutLoader::createNode("csb/kept.csb");
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->getName(), "second");
        EXPECT_EQ(nested(), "second");
        Node* later = LayoutLoader::createNode("csb/later.csb");
        ASSERT_NE(later, nullptr);
        EXPECT_EQ(later->getName(), "later");
        // The next round again expects later.csb to be absent at first.
        temp.remove("csb/later.json");
    }
}

// A file that does not load is said once (until the warnings are cleared);
// a bad value in one that loads is said at every build.
TEST_F(LayoutTest, WhatIsWrongIsSaidOnceForAFileAndAtEveryBuildForAValue) {
    temp.write("csb/value.json", R"({"root": {"name": "r", "opacity": 300}})");
    useTemp();
    // There is no purge between the rounds, so the second one works from what is kept. Clearing
    // the log is enough for the absent file to be reported again, once for the node and timeline
    // requests together, while the bad opacity is reported by each of the two builds.
    for (int round = 0; round < 2; ++round) {
        plat::clearLoggedWarnings();
        EXPECT_EQ(LayoutLoader::createNode("csb/absent.csb"), nullptr);
        EXPECT_EQ(LayoutLoader::createTimeline("csb/absent.csb"), nullptr);
        EXPECT_EQ(warnings_naming("csb/absent.csb"), 1u);
        ASSERT_NE(LayoutLoader::createNode("csb/value.csb"), nullptr);
        ASSERT_NE(LayoutLoader::createNode("csb/value.csb"), nullptr);
        EXPECT_EQ(warnings_naming("\"opacity\""), 2u);
    }
}

// A node of every kind, a nested file, pictures that load and that do not,
// a bad value, and a timeline of every property and an event.
constexpr const char* kEveryKind = R"({"root": {"name": "all", "actionTag": 1, "size": [300, 200], "children": [
    {"type": "Sprite", "name": "shown", "actionTag": 2, "picture": "platform/rgba_4x2.png", "scale": [2, 3]},
    {"type": "Sprite", "name": "missing", "picture": "pic/none.png", "opacity": 300},
    {"type": "Sprite", "name": "framed", "picture": "no_frame.png", "pictureType": "frame"},
    {"type": "Particle", "name": "sparks", "file": "particles/none.plist"},
    {"type": "Text", "name": "wrapped", "actionTag": 3, "text": "a few words that wrap", "fontName": "Arial",
     "fontSize": 20, "areaSize": [90, 0], "anchor": [0, 1]},
    {"type": "Text", "name": "boxed", "text": "two\nlines", "fontSize": 12, "areaSize": [50, 30], "size": [70, 40]},
    {"type": "TextBMFont", "name": "score", "text": "120", "fontFile": "fonts/none.fnt"},
    {"type": "TextAtlas", "name": "digits", "text": "42",
     "charMap": {"file": "pic/n.png", "itemWidth": 12, "itemHeight": 16, "startChar": "0"}},
    {"type": "TextField", "name": "field", "placeholder": "name", "fontSize": 18, "text": "Fern"},
    {"type": "Button", "name": "ok", "tag": 4, "zOrder": -1, "enabled": false,
     "textures": {"normal": "platform/rgba_4x2.png", "pressed": "pic/none_on.png"},
     "title": "OK", "titleFontName": "Arial", "titleFontSize": 24, "titleColor": [1, 2, 3]},
    {"type": "Button", "name": "bare", "size": [40, 40], "touchEnabled": false},
    {"type": "ImageView", "name": "image", "picture": "platform/rgb_3x1.png", "rotation": 30, "skew": [1, 2]},
    {"type": "LoadingBar", "name": "bar", "picture": "pic/bar.png", "color": [9, 8, 7], "visible": false},
    {"type": "Layout", "name": "panel", "clipping": true, "picture": "pic/back.png", "size": [100, 50],
     "touchEnabled": true, "children": [{"type": "Gadget", "name": "odd"}]},
    {"type": "ScrollView", "name": "scroll", "size": [100, 100], "direction": "both", "innerSize": [300, 400],
     "children": [{"type": "Sprite", "name": "inside"}]},
    {"type": "ListView", "name": "list", "size": [100, 200], "direction": "vertical", "children": [
        {"type": "Layout", "name": "row0", "size": [100, 40]}, {"type": "Layout", "name": "row1", "size": [100, 40]}]},
    {"type": "PageView", "name": "pages", "size": [100, 100], "children": [{"type": "Layout", "name": "page0"}]},
    {"type": "ProjectNode", "name": "badge", "file": "csb/part.csb", "position": [5, 6],
     "children": [{"name": "extra"}]}]},
  "timeline": {"duration": 30, "animations": [{"name": "in", "start": 0, "end": 20}, {"name": "out", "start": 21, "end": 30}],
    "tracks": [
      {"actionTag": 2, "property": "position", "frames": [{"frame": 0, "value": [0, 0]}, {"frame": 10, "value": [5, 5], "tween": false}]},
      {"actionTag": 3, "property": "scale", "frames": [{"frame": 0, "value": 0.5}, {"frame": 5, "value": [1, 2]}]},
      {"node": "ok", "property": "rotation", "frames": [{"frame": 3, "value": 90}]},
      {"node": "ok", "property": "visible", "frames": [{"frame": 0, "value": false}, {"frame": 4, "value": true}]},
      {"node": "panel", "property": "opacity", "frames": [{"frame": 0, "value": 0}, {"frame": 8, "value": 255}]},
      {"node": "badge/star", "property": "color", "frames": [{"frame": 2, "value": [255, 0, 0]}]},
      {"actionTag": 1, "property": "event", "frames": [{"frame": 20, "value": "shown"}, {"frame": 30, "value": "gone"}]}]}})";

// The file behind the badge entry of kEveryKind. The track addressed as badge/star runs into this
// layout, so its star has to keep that name.
constexpr const char* kPart = R"({"root": {"name": "part", "children": [
    {"type": "Sprite", "name": "star", "picture": "pic/star.png"},
    {"type": "Text", "name": "count", "text": "3", "fontSize": 10}]}})";

// Everything a load makes, and what it said.
struct Loaded {
    // Text dumps rather than pointers, so two loads can be compared by value after the cache has
    // been purged. A load that gave null is dumped as a line saying null.
    std::string tree, timeline;
    std::vector<std::string> warnings;
};

// Clears the log first, so the warnings belong to this load alone. They are copied after both
// dumps are made, which lets them cover the tree as well as the timeline.
Loaded loadEveryKind() {
    plat::clearLoggedWarnings();
    Loaded l{dumpTree(LayoutLoader::createNode("csb/every.csb")),
             dumpTimeline(LayoutLoader::createTimeline("csb/every.csb")), {}};
    l.warnings = plat::loggedWarnings();
    return l;
}

// The layout of every kind read from its file, in a fixture's folder, after
// the asset caches have said once what they miss.
struct EveryKindTest : LayoutTest {
    // The first load is thrown away: it uses up the messages that asset caches give once. The
    // purge then forces a second read of the file, and its result is what cached loads are
    // compared with. That second load also fills the cache, so the next loadEveryKind builds from
    // kept data.
    Loaded freshEveryKind() {
        temp.write("csb/every.json", kEveryKind);
        temp.write("csb/part.json", kPart);
        useTemp();
        loadEveryKind();
        LayoutLoader::purgeCache();
        return loadEveryKind();
    }
};

TEST_F(EveryKindTest, TreesAndTimelinesFromTheCacheAreTheOnesReadFresh) {
    const Loaded fresh = freshEveryKind();
    // Two failed loads would compare as equal, so the reference has to be a real tree and a real
    // timeline before anything is compared with it.
    ASSERT_NE(fresh.tree, "null\n");
    ASSERT_NE(fresh.timeline, "null\n");
    EXPECT_TRUE(warned("pic/none.png"));  // a picture that does not load is said...
    EXPECT_TRUE(warned("\"opacity\""));   // ...and so is a bad value
    for (int again = 0; again < 2; ++again) {
        SCOPED_TRACE(again);
        const Loaded cached = loadEveryKind();
        EXPECT_EQ(cached.tree, fresh.tree);
        EXPECT_EQ(cached.timeline, fresh.timeline);
        EXPECT_EQ(cached.warnings, fresh.warnings);
    }
    // In a running scene too, where the widgets' listeners are live.
    Node* a = LayoutLoader::createNode("csb/every.csb");
    // The first tree was built from the cache and the second comes from a new read, because of the
    // purge between them.
    LayoutLoader::purgeCache();
    Node* b = LayoutLoader::createNode("csb/every.csb");
    ASSERT_TRUE(a && b);
    scene->addChild(a);
    scene->addChild(b);
    EXPECT_EQ(dumpTree(a), dumpTree(b));
}

// A layout read ahead on a worker gives what a read here gives, from the
// text the file had when the read began, whether it is asked for while the
// worker reads or taken once it is done.
TEST_F(EveryKindTest, ALayoutReadAheadIsTheOneReadHere) {
    const Loaded fresh = freshEveryKind();
    // The first way does nothing, so the load below may arrive while the worker is still busy. The
    // second polls until takeReadAhead reports that no read is outstanding, yielding so the worker
    // can run.
    const std::pair<const char*, std::function<void()>> takes[] = {
        {"asked for at once", [] {}},
        {"taken when done", [] {
             while (LayoutLoader::takeReadAhead() > 0) std::this_thread::yield();
         }},
    };
    for (const auto& take : takes) {
        SCOPED_TRACE(take.first);
        LayoutLoader::purgeCache();
        // True means a read was started. The same call gives false while that read is going and
        // again once the layout is kept, so asking twice does not read twice.
        EXPECT_TRUE(LayoutLoader::readAhead("csb/every.csb"));
        EXPECT_FALSE(LayoutLoader::readAhead("csb/every.csb")) << "being read";
        // Changed right after the read began, so a load that went back to the disk would show a
        // root named changed.
        temp.write("csb/every.json", R"({"root": {"name": "changed"}})");
        take.second();
        const Loaded ahead = loadEveryKind();
        EXPECT_EQ(ahead.tree, fresh.tree);
        EXPECT_EQ(ahead.timeline, fresh.timeline);
        EXPECT_EQ(ahead.warnings, fresh.warnings);
        EXPECT_FALSE(LayoutLoader::readAhead("csb/every.csb")) << "kept";
        // Using the layout has already taken the worker's result in, so nothing is outstanding
        // even in the round that did not wait.
        EXPECT_EQ(LayoutLoader::takeReadAhead(), 0u);
        // Puts the full layout back for the next round, which purges the cache and reads it again.
        temp.write("csb/every.json", kEveryKind);
    }
}

TEST_F(LayoutTest, ALayoutThatDoesNotLoadSaysSoWhenUsedAfterAReadAhead) {
    useTemp();
    temp.write("csb/broken.json", R"({"root": {"name": )");
    // The two messages name different things: a file that was found but does not parse is named by
    // its .json path, and one that was not found by the name asked for.
    const std::pair<const char*, const char*> cases[] = {{"csb/broken.csb", "csb/broken.json: JSON error"},
                                                         {"csb/absent.csb", "csb/absent.csb: not found"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        plat::clearLoggedWarnings();
        // The result is not checked here because the cases differ: the broken file starts a read
        // and the absent one does not.
        LayoutLoader::readAhead(c.first);
        while (LayoutLoader::takeReadAhead() > 0) std::this_thread::yield();
        EXPECT_TRUE(plat::loggedWarnings().empty()) << "said only when used";
        EXPECT_EQ(LayoutLoader::createNode(c.first), nullptr);
        EXPECT_TRUE(warned(c.second));
    }
    EXPECT_FALSE(LayoutLoader::readAhead("csb/absent.csb")) << "a missing file starts no read";
}

TEST_F(LayoutTest, AReadAheadStillGoingIsDroppedWithTheCache) {
    useTemp();
    for (const auto& forget : forgets()) {
        SCOPED_TRACE(forget.first);
        useTemp();
        LayoutLoader::purgeCache();
        temp.write("csb/ahead.json", R"({"root": {"name": "old"}})");
        ASSERT_TRUE(LayoutLoader::readAhead("csb/ahead.csb"));
        // Tells the two reads apart: the outstanding one began with the old text, so the name new
        // can only come from a read made after the cache was dropped.
        temp.write("csb/ahead.json", R"({"root": {"name": "new"}})");
        forget.second();
        // Zero straight away, with no polling: the dropped read no longer counts, whether or not
        // its worker has finished.
        EXPECT_EQ(LayoutLoader::takeReadAhead(), 0u);
        // Holds a reference to the node until the end of the round.
        plat::RefPtr<Node> node(LayoutLoader::createNode("csb/ahead.csb"));
        ASSERT_NE(node.get(), nullptr);
        EXPECT_EQ(node->getName(), "new");
    }
}

// A text's string, font and boxes give the text the widget's own calls give,
// in the order a hand-made one takes them.
TEST_F(LayoutTest, TextFromALayoutIsTheOneItsCallsMake) {
    struct Case {
        const char* name;
        const char* text;
        // A zero size means not given: the key is left out of the JSON and the matching setter is
        // not called. An area of 90 by 0 is not zero, so it is written, with a height of 0.
        plat::Size area, size;
    };
    const Case cases[] = {
        {"one line", "Hello", {}, {}},
        {"wrapped in its area", "a few words that wrap over lines", {90, 0}, {}},
        {"area and size", "a few words that wrap over lines", {90, 50}, {70, 40}},
        {"size only", "two\nlines", {}, {60, 30}},
        {"empty", "", {40, 20}, {}},
    };
    useTemp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        // JSON does not allow a raw line break inside a string, so each is replaced by a backslash
        // and an n. The replacement holds no line break itself, so the loop ends when the last one
        // is gone. The hand-made text below still gets the real one.
        for (size_t nl; (nl = text.find('\n')) != std::string::npos;) text.replace(nl, 1, "\\n");
        std::string json = std::string(R"({"root": {"type": "Text", "name": "t", "fontName": "Arial", "fontSize": 20,
            "anchor": [0, 0], "position": [1, 2], "text": ")") + text + "\"";
        if (c.area != plat::Size::ZERO)
            json += ", \"areaSize\": [" + std::to_string(c.area.width) + ", " + std::to_string(c.area.height) + "]";
        if (c.size != plat::Size::ZERO)
            json += ", \"size\": [" + std::to_string(c.size.width) + ", " + std::to_string(c.size.height) + "]";
        temp.write("csb/text.json", json + "}}");
        // Each case writes over the same file, so the text kept from the case before has to go.
        LayoutLoader::purgeCache();

        auto* made = plat::ui::Text::create();
        made->setFontName("Arial");
        made->setFontSize(20);
        if (c.area != plat::Size::ZERO) made->setTextAreaSize(c.area);
        made->setString(c.text);
        made->setName("t");
        if (c.size != plat::Size::ZERO) {
            // Turned off before the size is set, because a widget that fits itself to its content
            // would take the measured size instead of the given one.
            made->ignoreContentAdaptWithSize(false);
            made->setContentSize(c.size);
        }
        made->setAnchorPoint(plat::Vec2::ZERO);
        made->setPosition(plat::Vec2(1, 2));
        // The first load reads the file and the second builds from what was kept; both have to
        // match the hand-made text.
        for (int load = 0; load < 2; ++load) EXPECT_EQ(dumpTree(LayoutLoader::createNode("csb/text.csb")), dumpTree(made));
    }
}

// A text built from what the first load kept measures again when its string,
// font or box changes, as one made by hand does.
TEST_F(LayoutTest, TextFromTheCacheMeasuresAgainWhenItChanges) {
    struct Case {
        const char* name;
        // The same change is applied to the hand-made text and to each loaded one. A plain
        // function pointer is enough because the lambdas capture nothing.
        void (*change)(plat::ui::Text*);
    };
    const Case cases[] = {
        {"other string", [](plat::ui::Text* t) { t->setString("a longer string than before"); }},
        {"font size", [](plat::ui::Text* t) { t->setFontSize(30); }},
        {"text area", [](plat::ui::Text* t) { t->setTextAreaSize(plat::Size(50, 0)); }},
        {"fixed box", [](plat::ui::Text* t) {
             t->ignoreContentAdaptWithSize(false);
             t->setContentSize(plat::Size(45, 30));
         }},
        {"font size, then the same string", [](plat::ui::Text* t) {
             // The string set next is the one the text already has, so the new font size alone has
             // to cause the measuring. A box kept from font size 20 would be wrong at 8.
             t->setFontSize(8);
             t->setString("some words to wrap");
         }},
    };
    temp.write("csb/text.json", R"({"root": {"type": "Text", "name": "t", "fontName": "Arial", "fontSize": 20,
        "areaSize": [120, 0], "text": "some words to wrap"}})");
    temp.write("csb/bm.json", R"({"root": {"type": "TextBMFont", "fontFile": "f.fnt", "text": "some words"}})");
    useTemp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutLoader::purgeCache();
        auto* made = plat::ui::Text::create("", "Arial", 20);
        made->setTextAreaSize(plat::Size(120, 0));
        made->setString("some words to wrap");
        made->setName("t");
        c.change(made);
        // Load 0 reads the file, and the later two start from the measurements it left behind,
        // which must not survive the change.
        for (int load = 0; load < 3; ++load) {
            SCOPED_TRACE(load);
            auto* t = dynamic_cast<plat::ui::Text*>(LayoutLoader::createNode("csb/text.csb"));
            ASSERT_NE(t, nullptr);
            c.change(t);
            EXPECT_EQ(dumpTree(t), dumpTree(made));
        }
    }
    // A bitmap-font text likewise.
    auto* made = plat::ui::TextBMFont::create("some words", "f.fnt");
    made->setString("other");
    for (int load = 0; load < 2; ++load) {
        auto* t = dynamic_cast<plat::ui::TextBMFont*>(LayoutLoader::createNode("csb/bm.csb"));
        ASSERT_NE(t, nullptr);
        t->setString("other");
        EXPECT_EQ(dumpTree(t), dumpTree(made));
    }
}

TEST_F(LayoutTest, JsonNameIsTriedBeforeTheNameAsItStands) {
    temp.write("csb/both.json", R"({"root": {"name": "from_json"}})");
    temp.write("csb/both.csb", R"({"root": {"name": "from_csb"}})");
    temp.write("csb/only.csb", R"({"root": {"name": "as_named"}})");
    temp.write("csb/plain.json", R"({"root": {"name": "no_extension"}})");
    // The dot belongs to the folder and not to the file name. Asking for csb.dir/file has to lead
    // to csb.dir/file.json; cutting at the last dot of the whole path would look for csb.json
    // instead.
    temp.write("csb.dir/file.json", R"({"root": {"name": "dotted_folder"}})");
    useTemp();
    // A .csb ending is swapped for .json first, and the name as given is used if that file is not
    // there. A name without an ending gets .json added. The contents are JSON text in each case,
    // whatever the ending.
    const std::pair<const char*, const char*> cases[] = {
        {"csb/both.csb", "from_json"},
        {"csb/only.csb", "as_named"},
        {"csb/plain", "no_extension"},
        {"csb/plain.json", "no_extension"},
        {"csb.dir/file", "dotted_folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Node* n = LayoutLoader::createNode(c.first);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->getName(), c.second);
    }
    // The result is the name relative to the search paths, with the ending that was found, not a
    // full path on the disk.
    EXPECT_EQ(LayoutLoader::findLayoutFile("csb/both.csb"), "csb/both.json");
    EXPECT_EQ(LayoutLoader::findLayoutFile("csb/none.csb"), "");
}

TEST_F(LayoutTest, ListAndPageViewsTakeWidgetChildrenAsItems) {
    temp.write("csb/lists.json", R"({"root": {"children": [
        {"type": "ListView", "name": "list", "size": [100, 300], "children": [
            {"type": "Layout", "name": "row0", "size": [100, 50]},
            {"type": "Layout", "name": "row1", "size": [100, 50]}]},
        {"type": "PageView", "name": "pages", "size": [100, 100], "children": [
            {"type": "Layout", "name": "page0", "size": [100, 100]}]}]}})");
    useTemp();
    Node* root = LayoutLoader::createNode("csb/lists.csb");
    ASSERT_NE(root, nullptr);
    auto* list = dynamic_cast<plat::ui::ListView*>(root->getChildByName("list"));
    ASSERT_NE(list, nullptr);
    // The children have to be registered as items, in file order, and not just be somewhere below
    // the view. The count is checked with a fatal assertion since the next line indexes into the
    // list.
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(list->getItem(1)->getName(), "row1");
    auto* pages = dynamic_cast<plat::ui::PageView*>(root->getChildByName("pages"));
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->getPages().size(), 1u);
    EXPECT_EQ(pages->getPages()[0]->getName(), "page0");
}

TEST_F(LayoutTest, TimelineReadsDurationAnimationsAndTracks) {
    ActionTimeline* t = LayoutLoader::createTimeline("csb/test_dialog.csb");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getDuration(), 60);
    EXPECT_TRUE(t->IsAnimationInfoExists("open"));
    EXPECT_EQ(t->getAnimationInfo("close").start, 45);
    EXPECT_EQ(t->getAnimationInfo("close").end, 60);
    // Fatal, because the lines below index up to the fourth track.
    ASSERT_EQ(t->getTracks().size(), 4u);
    // Tracks named by actionTag address the node by its name path.
    EXPECT_EQ(t->getTracks()[0].node, "panel_back");
    EXPECT_EQ(t->getTracks()[1].node, "panel_back/text_title");
    EXPECT_EQ(t->getTracks()[1].property, TimelineProperty::Opacity);
    EXPECT_EQ(t->getTracks()[3].property, TimelineProperty::Event);
    // Creating a timeline does not start it; play or gotoFrameAndPlay does.
    EXPECT_FALSE(t->isPlaying());

    // A layout without a timeline has none.
    EXPECT_EQ(LayoutLoader::createTimeline("csb/test_cycle.csb"), nullptr);
}

TEST_F(LayoutTest, BadTimelinesGiveNullAndBadTracksAreSkipped) {
    useTemp();
    // The duration is left out, the duration is negative, the timeline is not an object, and the
    // layout has no root. The last one has a valid timeline and still gives null, since the file
    // as a whole is refused.
    for (const char* bad : {R"({"root": {}, "timeline": {}})", R"({"root": {}, "timeline": {"duration": -1}})",
                            R"({"root": {}, "timeline": [1]})", R"({"timeline": {"duration": 5}})"}) {
        SCOPED_TRACE(bad);
        temp.write("csb/tl.json", bad);
        LayoutLoader::purgeCache();
        EXPECT_EQ(LayoutLoader::createTimeline("csb/tl.csb"), nullptr);
    }
    // Of the six tracks two remain. The first belongs to the root, and the opacity track loses its
    // value of 999 but keeps the 9. The others go: tag 9 matches no node, tag 2 is on a child
    // without a name to address it by, wobble is not a property, and the last has no frames. The
    // animation running from 5 back to 1 is dropped too.
    temp.write("csb/tl.json", R"({"root": {"name": "r", "actionTag": 1, "children": [{"actionTag": 2}]},
        "timeline": {"duration": 10,
          "animations": [{"name": "ok", "start": 0, "end": 5}, {"name": "backwards", "start": 5, "end": 1}],
          "tracks": [
            {"actionTag": 1, "property": "position", "frames": [{"frame": 0, "value": [1, 2]}]},
            {"actionTag": 9, "property": "position", "frames": [{"frame": 0, "value": [1, 2]}]},
            {"actionTag": 2, "property": "position", "frames": [{"frame": 0, "value": [1, 2]}]},
            {"node": "a", "property": "wobble", "frames": [{"frame": 0, "value": 1}]},
            {"node": "a", "property": "opacity", "frames": [{"frame": 0, "value": 999}, {"frame": 2, "value": 9}]},
            {"node": "a", "property": "visible"}]}})");
    LayoutLoader::purgeCache();
    ActionTimeline* t = LayoutLoader::createTimeline("csb/tl.csb");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsAnimationInfoExists("ok"));
    EXPECT_FALSE(t->IsAnimationInfoExists("backwards"));
    ASSERT_EQ(t->getTracks().size(), 2u);
    EXPECT_EQ(t->getTracks()[0].node, "");  // the root itself
    EXPECT_EQ(t->getTracks()[1].frames.size(), 1u);
    EXPECT_TRUE(warned("actionTag 9"));
    EXPECT_TRUE(warned("wobble"));
}

TEST_F(LayoutTest, DialogOpensAndClosesWithItsTimeline) {
    Node* root = LayoutLoader::createNode("csb/test_dialog.csb");
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    ActionTimeline* t = LayoutLoader::createTimeline("csb/test_dialog.csb");
    ASSERT_NE(t, nullptr);
    // The timeline finds its nodes by name path from the node it runs on, so it is run on the
    // dialog's root before it is played.
    root->runAction(t);
    std::vector<std::string> events;
    t->setFrameEventCallFunc([&](const plat::FrameEvent& e) { events.push_back(e.name); });
    int opened = 0;
    t->setLastFrameCallFunc([&] { ++opened; });
    t->play("open", false);

    Node* panel = root->findByName("panel_back");
    Node* title = root->findByName("text_title");
    Node* button = root->findByName("button_close");
    // Checked before any frame has passed: play puts the nodes into the state of the animation's
    // first frame at once, so the dialog never shows at full size first.
    EXPECT_FLOAT_EQ(panel->getScale(), 0.5f);
    EXPECT_EQ(title->getOpacity(), 0);
    EXPECT_FALSE(button->isVisible());
    frames(10);
    // A quarter of the way from 0.5 to 1, which fits a straight tween over 40 frames: 0.5 + 0.5 *
    // 10 / 40 = 0.625. The title is halfway at the same moment, and 127.5 is rounded to 128.
    EXPECT_NEAR(panel->getScale(), 0.625f, 1e-5);
    EXPECT_EQ(title->getOpacity(), 128);
    // Brings the total to 40 frames, where the opening is complete. The last-frame callback and
    // the event must each have come once, not again on later frames.
    frames(30);
    EXPECT_FLOAT_EQ(panel->getScale(), 1);
    EXPECT_EQ(title->getOpacity(), 255);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(events, std::vector<std::string>{"opened"});

    // Closing: a fresh timeline of the same file from frame 45, removing the dialog at its last frame.
    root->stopAllActions();
    ActionTimeline* closing = LayoutLoader::createTimeline("csb/test_dialog.csb");
    ASSERT_NE(closing, nullptr);
    root->runAction(closing);
    // The callback removes the very node the timeline is running on, so the action is taken away
    // while it is being stepped. The raw pointer is good until then because the scene holds the
    // dialog.
    closing->setLastFrameCallFunc([root] { root->removeFromParentAndCleanup(true); });
    closing->gotoFrameAndPlay(45, false);
    // 45 + 14 = 59, one frame before the end of the close animation at 60, so the dialog must
    // still be in the scene. The single frame after it triggers the removal.
    frames(14);
    EXPECT_EQ(root->getParent(), scene);
    frames(1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // A few more frames with the dialog gone, to show that stepping goes on without touching the
    // removed nodes or the finished timeline.
    frames(3);
}

TEST_F(LayoutTest, TimelineOfAnotherFileRunsOnANestedNode) {
    Node* root = LayoutLoader::createNode("csb/test_dialog.csb");
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    Node* badge = root->findByName("node_badge");
    ASSERT_NE(badge, nullptr);
    ActionTimeline* spin = LayoutLoader::createTimeline("csb/test_badge.csb");
    ASSERT_NE(spin, nullptr);
    // Run on the badge and not on the dialog's root, because the track paths of this file start at
    // its own root, whose place the badge has taken.
    badge->runAction(spin);
    spin->gotoFrameAndPlay(0, true);
    frames(5);
    EXPECT_FLOAT_EQ(badge->getChildByName("sp_star")->getRotation(), 45);
    // The dialog's own nodes are not touched by it.
    EXPECT_FLOAT_EQ(root->findByName("button_close")->getRotation(), 15);
}

}  // namespace
