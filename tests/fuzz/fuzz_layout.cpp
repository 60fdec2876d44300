// The UI layout loader on arbitrary bytes: a layout file that is read, and
// may nest itself or a small valid layout beside it. Whatever it holds, the
// tree it gives is finite and every node in it is a child of its parent; its
// timeline plays and jumps within its frames on that tree and on an empty
// node, and every named range plays.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/ActionTimeline.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "engine/Node.h"
#include "engine/Ref.h"

namespace {

const char kLayout[] = "csb/fuzz.csb";
// A layout the input may nest ("file": "csb/inner.csb"), with a timeline.
const char kInner[] = R"({"root":{"name":"inner","children":[{"type":"Sprite","name":"s","picture":"none.png"},
 {"type":"Text","name":"t","text":"hi","fontSize":20}]},
 "timeline":{"duration":10,"animations":[{"name":"a","start":0,"end":10}],
 "tracks":[{"node":"s","property":"position","frames":[{"frame":0,"value":[0,0]},{"frame":10,"value":[5,5]}]}]}})";

std::string g_assets;

// Nodes of the tree; every child's parent is the node it hangs under.
size_t count_nodes(plat::Node* node, int depth) {
    FUZZ_CHECK(depth <= plat::LayoutLoader::kMaxTreeDepth * (plat::LayoutLoader::kMaxNesting + 1));
    size_t n = 1;
    for (plat::Node* child : node->getChildren()) {
        FUZZ_CHECK(child && child->getParent() == node);
        n += count_nodes(child, depth + 1);
    }
    return n;
}

void play(plat::ActionTimeline* timeline, plat::Node* target) {
    const int duration = timeline->getDuration();
    FUZZ_CHECK(duration >= 0);
    timeline->startWithTarget(target);
    timeline->gotoFrameAndPlay(0, true);
    for (float dt : {0.0f, 1.0f / 60, 0.5f, 3.0f, 1e6f}) {
        timeline->step(dt);
        FUZZ_CHECK(timeline->getCurrentFrame() >= 0 && timeline->getCurrentFrame() <= duration);
    }
    for (int frame : {-1, 0, duration / 2, duration, duration + 1}) {
        timeline->gotoFrameAndPause(frame);
        FUZZ_CHECK(timeline->getCurrentFrame() >= 0 && timeline->getCurrentFrame() <= duration);
    }
    for (const plat::AnimationInfo& info : timeline->getAnimationInfos()) {
        timeline->play(info.name, false);
        timeline->step(1.0f);
        FUZZ_CHECK(timeline->getCurrentFrame() >= 0 && timeline->getCurrentFrame() <= duration);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plat::setLogQuiet(true);
    g_assets = fuzz::make_dir("fuzz_layout");
    fuzz::write_file(g_assets + "csb/inner.json", kInner);
    plat::FileUtils::getInstance()->setSearchPaths({g_assets});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::write_file(g_assets + "csb/fuzz.json", std::string(reinterpret_cast<const char*>(data), size));
    // The cache keeps a layout by its path: each input is read afresh.
    plat::LayoutLoader::purgeCache();
    plat::Node* root = plat::LayoutLoader::createNode(kLayout);
    plat::ActionTimeline* timeline = plat::LayoutLoader::createTimeline(kLayout);
    if (root) {
        root->retain();
        count_nodes(root, 0);
    }
    if (timeline) {
        timeline->retain();
        plat::Node* empty = plat::Node::create();
        empty->retain();
        play(timeline, empty);
        if (root) {
            plat::ActionTimeline* again = timeline->clone();
            again->retain();
            play(again, root);
            again->release();
            count_nodes(root, 0);
        }
        empty->release();
        timeline->release();
    }
    if (root) root->release();
    plat::AutoreleasePool::getInstance()->clear();
    fuzz::end_input();
    return 0;
}
