/*
 * Loads one small skeleton from its JSON and binary forms and checks what the data holds, how
 * animations play frame by frame, and which attachment a slot shows. The fixture puts a scene on
 * the director, tests add skeletons to it, and stepFrames moves time on, so playing is checked by
 * counting frames at 60 a second. Skeleton data can be shared between skeletons, and a picture
 * swapped through one shows on the others. Bad input is expected to give null or false with a
 * logged warning, which warned() looks for. Warnings, the texture cache, search paths and the
 * skeleton log are shared state, so some tests clear or restore them midway.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/TextureCache.h"
#include "skeleton/Atlas.h"
#include "skeleton/SkeletonAnimation.h"
#include "skeleton/SkeletonData.h"
#include "support/GameTest.h"
#include "support/TempDir.h"

using plat::RefPtr;
using plat::spine::SkeletonAnimation;
using plat::spine::SkeletonData;
using plat::spine::TrackEntry;

namespace {

// Relative names, found through the search paths. The first two are the same skeleton in two
// forms, and both go with the one atlas.
const char* const kJson = "spine/spine_test.json";
const char* const kBinary = "spine/spine_test.skel";
const char* const kAtlas = "spine/spine_test.atlas";

// Looks for the part in every warning logged since the last clear, not just the newest. A test
// that expects the same words twice must clear the log in between, or the earlier warning answers
// for the later one.
bool warned(const std::string& part) {
    for (const auto& w : plat::loggedWarnings())
        if (w.find(part) != std::string::npos) return true;
    return false;
}

class SkeletonTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        scene = plat::Scene::create();
        // The scene is handed over first and one frame is stepped after it, so a test starts with
        // the scene running and its own frame counts begin at the next step.
        plat::Director::getInstance()->runWithScene(scene);
        testsupport::stepFrames(1);
    }
    void TearDown() override {
        // The pointer owns nothing, so it is cleared before the base class tears the engine down
        // and cannot be used afterwards.
        scene = nullptr;
        GameTest::TearDown();
    }

    // A skeleton in the running scene; it steps from the next frame on.
    SkeletonAnimation* addSkeleton(float scale = 1) {
        auto* s = SkeletonAnimation::createWithFile(kJson, kAtlas, scale);
        // EXPECT and not ASSERT, because gtest's fatal checks return from the function without a
        // value and so need a void function. A failed load is recorded here and null goes back to
        // the caller.
        EXPECT_NE(s, nullptr);
        if (s) scene->addChild(s);
        return s;
    }

    plat::Scene* scene = nullptr;
};

TEST_F(SkeletonTest, BothReadersLoadTheSkeletonWithItsAtlas) {
    for (const char* file : {kJson, kBinary}) {
        SCOPED_TRACE(file);
        RefPtr<SkeletonData> data =
            file == kJson ? SkeletonData::createFromJsonFile(file, kAtlas) : SkeletonData::createFromBinaryFile(file, kAtlas);
        ASSERT_TRUE(data);
        ASSERT_EQ(data->getBones().size(), 3u);
        EXPECT_EQ(data->getBones()[2].name, "bone_tool_pos_to");
        // A parent is kept as an index into the bone list, so bone 2 hangs on bone 1.
        EXPECT_EQ(data->getBones()[2].parent, 1);
        EXPECT_EQ(data->getSlots()[1].attachment, "skin");
        EXPECT_NE(data->findSkin("skin_blue"), nullptr);
        // These lengths set the frame counts used further down: at 60 frames a second idle takes
        // 30 frames, jump 60 and blink 12.
        struct Length {
            const char* name;
            float seconds;
        };
        for (const Length& l : {Length{"idle", 0.5f}, Length{"jump", 1.0f}, Length{"blink", 0.2f}})
            EXPECT_FLOAT_EQ(data->findAnimation(l.name)->duration, l.seconds) << l.name;

        // The page picture came through the texture cache; regions map onto it.
        const auto& page = data->getAtlas()->getPages().at(0);
        ASSERT_TRUE(page.texture);
        EXPECT_EQ(page.texture->getPixelsWide(), 4);
        const auto* red = data->findAttachment(data->findSkin("skin_red"), data->findSlotIndex("skin"), "skin");
        ASSERT_NE(red, nullptr);
        // The page is 4 pixels wide, so u 0.5 to 0.75 covers pixels 2 to 3, the single column of
        // the red region.
        EXPECT_FLOAT_EQ(red->u, 0.5f);
        EXPECT_FLOAT_EQ(red->u2, 0.75f);
        EXPECT_EQ(red->texture.get(), page.texture.get());
    }
}

TEST_F(SkeletonTest, MissingOrUnreadableFilesGiveNull) {
    // The length is given because the text starts with a zero byte; without it the string would
    // end there and an empty file would be written. The 8 bytes are 00, 01, the five letters and
    // ff.
    writableDir().write("garbage.skel", std::string("\x00\x01spine\xff", 8));
    writableDir().write("orphan.json", R"({"bones":[{"name":"a","parent":"nobody"}]})");
    writableDir().write("slotless_bone.json", R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"b"}]})");
    writableDir().write("empty.atlas", "\n\n");
    // File names are appended directly to this path, so it has to end with a separator.
    const std::string w = writablePath();
    struct Case {
        std::string skeleton, atlas, warning;
    };
    // Each row has one bad file and takes the other from the good pair, except that the written
    // skeletons are bad inside and not absent. The third column is the part of the warning that
    // tells which check refused it.
    const Case cases[] = {
        {"spine/no_such.json", kAtlas, "not found"},
        {kJson, "spine/no_such.atlas", "not found"},
        {w + "garbage.skel", kAtlas, "not a skeleton"},
        {w + "orphan.json", kAtlas, "unknown parent"},
        {w + "slotless_bone.json", kAtlas, "unknown bone"},
        {kJson, w + "empty.atlas", "no page"},
    };
    for (const auto& c : cases) {
        // Cleared for each row, since the first two rows expect the same words and the second
        // would otherwise pass on the warning of the first.
        plat::clearLoggedWarnings();
        // Every row goes through the binary entry point, JSON names included. The warnings about
        // an unknown parent and an unknown bone can only come from reading the JSON, so this call
        // has to accept both forms.
        EXPECT_EQ(SkeletonData::createFromBinaryFile(c.skeleton, c.atlas), nullptr) << c.skeleton;
        EXPECT_TRUE(warned(c.warning)) << c.skeleton << " / " << c.warning;
    }
    // The animation node passes a failed load on as null and gives no empty skeleton. The same
    // holds when it is handed null data.
    EXPECT_EQ(SkeletonAnimation::createWithFile("spine/no_such.skel", kAtlas, 1), nullptr);
    EXPECT_EQ(SkeletonAnimation::createWithData(nullptr), nullptr);
}

// A skeleton or atlas file not found is not looked up again until the search
// paths change; one that may come into the writable folder (by its own path,
// or through a search path inside it) is found as soon as it is there.
TEST_F(SkeletonTest, AMissingFileIsLookedUpAgainOnlyWhereItMayAppear) {
    auto* fu = plat::FileUtils::getInstance();
    // The good texts are read up front, to be written later under the late names.
    const std::string json = fu->getStringFromFile(kJson);
    const std::string atlasText = fu->getStringFromFile(kAtlas);
    testsupport::TempDir elsewhere;
    const std::string inside = writablePath() + "assets/";
    // The folder has to exist before the late file is written, as an ofstream does not create
    // directories.
    fu->createDirectory(inside);
    struct Case {
        const char* name;
        std::string folder;  // where the file comes
        bool searched;       // the folder searched first
        std::string asked;   // the name it is asked by
        bool atlas;
        // Whether the file loads as soon as it is written, before the search paths change. It is
        // true in the three rows whose file lands in the writable folder.
        bool foundOnceThere;
    };
    const Case cases[] = {
        {"skeleton outside", elsewhere.path(), true, "late.json", false, false},
        {"atlas outside", elsewhere.path(), true, "late.atlas", true, false},
        {"skeleton by its path in the writable folder", writablePath(), false, writablePath() + "late.json", false, true},
        {"atlas by its path in the writable folder", writablePath(), false, writablePath() + "late.atlas", true, true},
        {"skeleton through a search path inside it", inside, true, "late.json", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Done before the first load, because a change of the search paths allows a new lookup and
        // would spoil the check that a miss is remembered.
        if (c.searched) testsupport::searchFirst(c.folder);
        // Only the file under test is asked for by its late name; its partner is the good one, so
        // a failed load points at the late file. The data is released on return, leaving just the
        // yes or no.
        auto load = [&] {
            RefPtr<SkeletonData> data = c.atlas ? SkeletonData::createFromJsonFile(kJson, c.asked)
                                                : SkeletonData::createFromJsonFile(c.asked, kAtlas);
            return data != nullptr;
        };
        // The effects ask for an atlas before they load it.
        auto atlasFound = [&] { return plat::spine::Atlas::fileFound(c.asked); };
        plat::clearLoggedWarnings();
        EXPECT_FALSE(load());
        EXPECT_TRUE(warned("not found"));
        plat::clearLoggedWarnings();
        EXPECT_FALSE(load());
        EXPECT_TRUE(warned("not found"));  // said again once the warnings were cleared

        const std::string file = c.folder + (c.atlas ? "late.atlas" : "late.json");
        // The temporary stream is closed at the end of this statement, so the whole file is on
        // disk before the next lookup.
        std::ofstream(file, std::ios::binary) << (c.atlas ? atlasText : json);
        if (c.atlas) {
            EXPECT_EQ(atlasFound(), c.foundOnceThere);
        }
        EXPECT_EQ(load(), c.foundOnceThere);
        // Setting the search paths makes the remembered misses count no more, so now even the rows
        // that expected false must load. The case's folder is in the new list, which lets a bare
        // late.json be found.
        fu->setSearchPaths({std::string(FW_SOURCE_DIR) + "/tests/data/", c.folder});
        EXPECT_TRUE(load());
        if (c.atlas) {
            EXPECT_TRUE(atlasFound());
        }
        // The file goes and the usual paths come back, since late.json is asked for again by a
        // later row and must be absent at its start.
        std::remove(file.c_str());
        fu->setSearchPaths({std::string(FW_SOURCE_DIR) + "/Resources/", std::string(FW_SOURCE_DIR) + "/tests/data/"});
    }
}

// A frame index that is no int keeps the default (-1).
TEST_F(SkeletonTest, AnAtlasIndexOutsideIntRangeKeepsTheDefault) {
    // Region a shows that a normal index is read. The others are refused in three ways: infinity,
    // 3e9 above the int maximum of 2147483647, and -1e30 below the minimum. This test writes no
    // page.png, so the atlas must come about without its picture.
    const std::string text = "page.png\nsize: 4,2\na\n  index: 7\nb\n  index: inf\nc\n  index: 3e9\nd\n  index: -1e30\n";
    RefPtr<plat::spine::Atlas> atlas = plat::spine::Atlas::createFromText(text, writablePath());
    ASSERT_TRUE(atlas);
    const std::pair<const char*, int> cases[] = {{"a", 7}, {"b", -1}, {"c", -1}, {"d", -1}};
    for (const auto& [name, index] : cases) {
        ASSERT_NE(atlas->findRegion(name), nullptr) << name;
        EXPECT_EQ(atlas->findRegion(name)->index, index) << name;
    }
}

// A number a float cannot hold keeps the key's default; bones whose setup
// pose comes to no finite point give no skeleton.
TEST_F(SkeletonTest, NumbersOutOfFloatRangeKeepTheDefaultOrGiveNoSkeleton) {
    // Ends with a comma so that further bones can be joined on behind it.
    const std::string root = R"({ "name": "root" }, )";
    const std::string far_rotation =
        R"({ "bones": [ )" + root + R"({ "name": "arm", "parent": "root", "x": 10, "rotation": 1e39 },
           { "name": "hand", "parent": "arm", "x": 5 } ] })";
    // Both numbers fit a float by themselves, but the hand's place needs 1e30 times 1e30, which is
    // 1e60 and far above the float maximum of about 3.4e38.
    const std::string far_chain =
        R"({ "bones": [ )" + root + R"({ "name": "arm", "parent": "root", "scaleX": 1e30 },
           { "name": "hand", "parent": "arm", "x": 1e30 } ] })";

    RefPtr<SkeletonData> data = SkeletonData::createFromJson(far_rotation, nullptr, "far_rotation");
    ASSERT_TRUE(data);
    EXPECT_TRUE(warned("'rotation' is out of range"));
    // 1e39 does not fit a float, so the arm stays unturned. The hand then lies on a straight line
    // at 10 + 5 = 15, which the world position below confirms.
    EXPECT_EQ(data->getBones()[1].rotation, 0);
    auto* s = SkeletonAnimation::createWithData(data.get(), 1);
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(s->findBone("hand")->getWorldX(), 15, 1e-4);

    const std::string far_time = R"({ "bones": [ { "name": "root" } ], "animations": { "wave": { "bones": { "root":
        { "rotate": [ { "time": 0.5, "angle": 0 }, { "time": 1e39, "angle": 10 } ] } } } } })";
    data = SkeletonData::createFromJson(far_time, nullptr, "far_time");
    ASSERT_TRUE(data);
    ASSERT_EQ(data->getAnimations().size(), 1u);
    // The key at 1e39 must not stretch the animation, so its length is that of the last key with a
    // usable time, 0.5.
    EXPECT_EQ(data->getAnimations()[0].duration, 0.5f);

    data = SkeletonData::createFromJson(far_chain, nullptr, "far_chain");
    ASSERT_TRUE(data);
    // The data loads, as each number is valid alone. The overflow shows only when the bones are
    // placed, so it is making the skeleton that fails, and the warning names the bone.
    EXPECT_EQ(SkeletonAnimation::createWithData(data.get(), 1), nullptr);
    EXPECT_TRUE(warned("bone 'hand' has no finite place"));
}

// A document nested far deeper than a skeleton's keys gives no skeleton,
// with a warning, and is read no further.
TEST_F(SkeletonTest, ADocumentNestedTooDeepGivesNoSkeleton) {
    // The brackets are balanced and the braces close, so depth is the only thing wrong with the
    // document. A reader that called itself once per bracket without a limit could run out of
    // stack here.
    const std::string deep = R"({ "bones": [ { "name": "root" } ], "animations": { "wave": { "bones": )" +
                             std::string(200000, '[') + std::string(200000, ']') + "} } }";
    EXPECT_EQ(SkeletonData::createFromJson(deep, nullptr, "deep"), nullptr);
    EXPECT_TRUE(warned("deep nests deeper than"));
}

// A region's number lists as the atlas writer leaves them: blanks, empty
// pieces, a comma at the end, Windows line breaks, no final line break.
TEST_F(SkeletonTest, AtlasNumberListsReadPieceByPiece) {
    // Each row is one line of region r and the values expected after it; a list the reader refuses
    // leaves the zeros in place.
    struct Case {
        const char* name;
        const char* line;
        plat::Rect rect;
        plat::Vec2 offset;
    };
    // A piece is what stands before a comma or before the end if anything is left there. So "3,"
    // is one piece and too few for xy, while ",5" is two and reads 0 and 5. Offsets need four:
    // ",,," has three and is dropped, "1.5,-2,," also has three, and ",2,,,5" has five, of which
    // the first two give the offset (0, 2).
    const Case cases[] = {
        {"plain", "  xy: 1,2\n", plat::Rect(1, 2, 0, 0), {}},
        {"empty_first_piece", "  xy: ,5\n", plat::Rect(0, 5, 0, 0), {}},
        {"comma_at_the_end_is_no_piece", "  xy: 3,\n", plat::Rect(0, 0, 0, 0), {}},
        {"blanks_and_windows_break", "  xy:  4 , 6 \r\n", plat::Rect(4, 6, 0, 0), {}},
        {"no_final_break", "  bounds: 1,2,3,4,", plat::Rect(1, 2, 3, 4), {}},
        {"extra_numbers_left_out", "  size: 7,8,9\n", plat::Rect(0, 0, 7, 8), {}},
        {"three_empty_pieces_are_too_few", "  offsets: ,,,\n", plat::Rect(0, 0, 0, 0), {}},
        {"empty_pieces_read_0", "  offsets: ,2,,,5\n", plat::Rect(0, 0, 0, 0), {0, 2}},
        {"offsets", "  offsets: 1.5,-2,,\n", plat::Rect(0, 0, 0, 0), {}},
        {"offset", "  offset: 1.5,-2e1\n", plat::Rect(0, 0, 0, 0), {1.5f, -20}},
    };
    for (const Case& c : cases) {
        // The header always has Windows line breaks, so a reader that kept the carriage return
        // would miss the region name r or misread the page size in every row.
        const std::string text = std::string("page.png\r\nsize: 4,2\r\nr\r\n") + c.line;
        RefPtr<plat::spine::Atlas> atlas = plat::spine::Atlas::createFromText(text, writablePath());
        ASSERT_TRUE(atlas) << c.name;
        ASSERT_EQ(atlas->getPages().size(), 1u) << c.name;
        EXPECT_EQ(atlas->getPages()[0].size, plat::Size(4, 2)) << c.name;
        const plat::spine::AtlasRegion* r = atlas->findRegion("r");
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_EQ(r->rect.origin, c.rect.origin) << c.name;
        EXPECT_EQ(r->rect.size, c.rect.size) << c.name;
        EXPECT_EQ(r->offset, c.offset) << c.name;
    }
}

TEST_F(SkeletonTest, AnimationCompletesOnceWhenItsLengthHasPassed) {
    auto* s = addSkeleton();
    int completed = 0;
    s->setCompleteListener([&](TrackEntry* e) {
        EXPECT_EQ(e->getAnimationName(), "idle");
        ++completed;
    });
    ASSERT_NE(s->setAnimation(0, "idle", false), nullptr);
    // 29 + 1 frames pin the end of the half second to frame 30 exactly. The 90 frames after it are
    // three more lengths, in which a track that does not loop must stay silent.
    testsupport::stepFrames(29);
    EXPECT_EQ(completed, 0);
    testsupport::stepFrames(1);
    EXPECT_EQ(completed, 1);
    testsupport::stepFrames(90);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(s->getCurrent(0)->isComplete());
}

// Uses track 1 with track 0 left empty, so the tracks must run independently. Each loop reports to
// the track's own listener and to the general one, which gives 4 and 4 after 120 frames.
TEST_F(SkeletonTest, LoopingTrackCompletesOncePerLoop) {
    auto* s = addSkeleton();
    TrackEntry* e = s->setAnimation(1, "idle", true);
    int track_completed = 0, any_completed = 0;
    s->setTrackCompleteListener(e, [&](TrackEntry*) { ++track_completed; });
    s->setCompleteListener([&](TrackEntry*) { ++any_completed; });
    std::vector<int> counts;
    for (int i = 0; i < 4; ++i) {
        testsupport::stepFrames(30);
        counts.push_back(track_completed);
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(any_completed, 4);
    EXPECT_EQ(s->getCurrent(0), nullptr);
    EXPECT_EQ(s->getCurrent(1), e);
}

TEST_F(SkeletonTest, QueuedAnimationStartsWhenThePreviousEnds) {
    struct Case {
        const char* what;
        float delay;
        float mix;
        int starts_at_frame;
    };
    // A delay of 0 means the end of the previous animation less the mix time: blink lasts 12
    // frames, and a mix of 0.1 s takes off 6. A positive delay counts from the previous start, so
    // 0.5 s is frame 30, long after blink has finished.
    const Case cases[] = {
        {"right after", 0, 0, 12},
        {"mix time earlier", 0, 0.1f, 6},
        {"positive delay from the previous start", 0.5f, 0, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* s = addSkeleton();
        std::vector<std::string> ended;
        s->setEndListener([&](TrackEntry* e) { ended.push_back(e->getAnimationName()); });
        // Set before idle is queued, so the mix time is known whenever the start of idle is worked
        // out.
        if (c.mix > 0) s->setMix("blink", "idle", c.mix);
        s->setAnimation(0, "blink", false);
        TrackEntry* idle = s->addAnimation(0, "idle", true, c.delay);
        ASSERT_NE(idle, nullptr);
        // Stopping one frame short and then stepping once proves the exact frame of the change. In
        // the last case blink must still be current at frame 29 although it completed at frame 12.
        testsupport::stepFrames(c.starts_at_frame - 1);
        EXPECT_EQ(s->getCurrent(0)->getAnimationName(), "blink");
        testsupport::stepFrames(1);
        EXPECT_EQ(s->getCurrent(0), idle);
        EXPECT_EQ(ended, (std::vector<std::string>{"blink"}));
        // The end listener refers to this turn's vector, so the skeleton leaves the scene and
        // stops stepping before the vector goes.
        s->removeFromParent();
    }
}

TEST_F(SkeletonTest, FirstEntryOnAnEmptyTrackWaitsForItsDelayAndTimeScaleSpeedsUp) {
    auto* late = addSkeleton();
    auto* fast = addSkeleton();
    int late_done = 0, fast_done = 0;
    late->setCompleteListener([&](TrackEntry*) { ++late_done; });
    fast->setCompleteListener([&](TrackEntry*) { ++fast_done; });
    late->addAnimation(0, "idle", false, 0.5f);
    fast->setTimeScale(2);
    fast->setAnimation(0, "idle", false);
    // At double speed the half second of idle takes 15 frames. The late skeleton waits 30 frames
    // and then plays 30, so it completes at 15 + 44 + 1 = 60 and not one frame sooner.
    testsupport::stepFrames(15);
    EXPECT_EQ(fast_done, 1);
    testsupport::stepFrames(44);
    EXPECT_EQ(late_done, 0);
    testsupport::stepFrames(1);
    EXPECT_EQ(late_done, 1);
}

TEST_F(SkeletonTest, SettingAnAnimationReplacesTheTrackAndItsQueue) {
    auto* s = addSkeleton();
    std::vector<std::string> ended;
    s->setEndListener([&](TrackEntry* e) { ended.push_back(e->getAnimationName()); });
    s->setAnimation(0, "idle", true);
    s->addAnimation(0, "blink", false);
    s->setAnimation(0, "jump", false);
    // The replaced entry reports its end inside setAnimation, with no frame stepped. Blink, queued
    // behind it, never started and so never appears in the list.
    EXPECT_EQ(ended, (std::vector<std::string>{"idle"}));
    // Twice the length of jump, enough for a leftover blink to take over if the queue had
    // survived. A finished animation stays current until it is replaced or cleared.
    testsupport::stepFrames(120);
    EXPECT_EQ(s->getCurrent(0)->getAnimationName(), "jump");
    s->clearTracks();
    EXPECT_EQ(s->getCurrent(0), nullptr);
    EXPECT_EQ(ended, (std::vector<std::string>{"idle", "jump"}));
}

TEST_F(SkeletonTest, UnknownNamesAreRefused) {
    auto* s = addSkeleton();
    EXPECT_EQ(s->setAnimation(0, "dance", false), nullptr);
    EXPECT_TRUE(warned("dance"));
    EXPECT_EQ(s->addAnimation(0, "dance", true), nullptr);
    // Neither refused call may leave an entry behind, so the track is still empty.
    EXPECT_EQ(s->getCurrent(0), nullptr);
    EXPECT_FALSE(s->setSkin("skin_gold"));
    EXPECT_FALSE(s->setAttachment("no_slot", "body"));
    EXPECT_FALSE(s->setAttachment("body", "no_attachment"));
    // A refused attachment name leaves the slot showing what it showed before.
    EXPECT_EQ(s->getAttachmentName("body"), "body");
    EXPECT_EQ(s->findBone("no_bone"), nullptr);
    EXPECT_EQ(s->getBoneWorldPosition("no_bone"), std::nullopt);
}

TEST_F(SkeletonTest, SkinsAndAttachmentsDecideWhatASlotShows) {
    auto* s = addSkeleton();
    EXPECT_EQ(s->getAttachment("skin"), nullptr);  // only the skins hold it
    ASSERT_TRUE(s->setSkin("skin_red"));
    // The slot asks for the same attachment name under either skin; the skin decides which one
    // answers, as the differing paths show.
    EXPECT_EQ(s->getAttachment("skin")->path, "skin_red");
    ASSERT_TRUE(s->setSkin("skin_blue"));
    EXPECT_EQ(s->getSkinName(), "skin_blue");
    EXPECT_EQ(s->getAttachment("skin")->path, "skin_blue");

    EXPECT_TRUE(s->setAttachment("body", "body_alt"));
    EXPECT_EQ(s->getAttachment("body")->name, "body_alt");
    EXPECT_TRUE(s->setAttachment("body", ""));
    EXPECT_EQ(s->getAttachment("body"), nullptr);
}

TEST_F(SkeletonTest, BoneWorldPositionFollowsTheBonesAndTheNode) {
    auto* s = addSkeleton();
    // body at (10, 20) turned 90 degrees; its child 30 along the body's x axis.
    const auto* bone = s->findBone("bone_tool_pos_to");
    ASSERT_NE(bone, nullptr);
    EXPECT_NEAR(bone->getWorldX(), 10, 1e-4);
    EXPECT_NEAR(bone->getWorldY(), 50, 1e-4);

    s->setPosition(100, 200);
    s->setScale(2);
    auto world = s->getBoneWorldPosition("bone_tool_pos_to");
    ASSERT_TRUE(world);
    // The node's scale is applied first and its position after: 100 + 2 * 10 = 120 and 200 + 2 *
    // 50 = 300.
    EXPECT_NEAR(world->x, 120, 1e-3);
    EXPECT_NEAR(world->y, 300, 1e-3);

    auto* half = addSkeleton(0.5f);
    // The load scale shrinks the bone lengths themselves, so 50 becomes 25 before any node
    // transform.
    EXPECT_NEAR(half->findBone("bone_tool_pos_to")->getWorldY(), 25, 1e-4);
}

TEST_F(SkeletonTest, SkeletonsShareTheirData) {
    RefPtr<SkeletonData> data = SkeletonData::createFromJsonFile(kJson, kAtlas);
    ASSERT_TRUE(data);
    // Both nodes are built on the same data object, so a change of its attachments made through
    // one is seen by the other.
    auto* a = SkeletonAnimation::createWithData(data.get());
    auto* b = SkeletonAnimation::createWithData(data.get());
    scene->addChild(a);
    scene->addChild(b);
    a->setSkin("skin_red");
    b->setSkin("skin_red");
    auto* picture = plat::TextureCache::getInstance()->addImage("platform/rgb_3x1.png");
    ASSERT_NE(picture, nullptr);

    EXPECT_TRUE(a->changeAttachment("skin", "skin", picture));
    const auto* shown = b->getAttachment("skin");
    EXPECT_EQ(shown->texture.get(), picture);
    // The new picture is not an atlas page, so the region's old u range would show just a strip of
    // it; 0 to 1 shows the whole width.
    EXPECT_FLOAT_EQ(shown->u, 0);
    EXPECT_FLOAT_EQ(shown->u2, 1);
    EXPECT_TRUE(a->changeAttachment("skin", "no_such", picture));  // slot exists: nothing to change
    EXPECT_FALSE(a->changeAttachment("no_slot", "skin", picture));
}

// Two skins over one slot, holding a region and a mesh of one name, and a
// point attachment in a second slot.
const char kSwapJson[] = R"({
  "bones": [{"name": "root"}],
  "slots": [{"name": "cloth", "bone": "root", "attachment": "cloth"},
            {"name": "mark", "bone": "root", "attachment": "mark"}],
  "skins": [
    {"name": "default", "attachments": {"cloth": {"cloth": {"path": "body", "width": 2, "height": 2}},
                                        "mark": {"mark": {"type": "point"}}}},
    {"name": "other", "attachments": {"cloth": {"cloth": {"type": "mesh", "path": "skin_red"}}}}
  ]})";

TEST_F(SkeletonTest, ASwapShowsTheWholePictureOnEverySkinAndHoldsOnlyWhatItShows) {
    RefPtr<plat::spine::Atlas> atlas = plat::spine::Atlas::createFromFile(kAtlas);
    ASSERT_TRUE(atlas);
    RefPtr<SkeletonData> data = SkeletonData::createFromJson(kSwapJson, atlas.get(), "swap");
    ASSERT_TRUE(data);
    auto* cache = plat::TextureCache::getInstance();
    // Plain pointers, held by the atlas and the cache. The shirt's must not be followed once the
    // cache has dropped it, which is why the checks after that ask by key.
    plat::Texture2D* page = atlas->getPages()[0].texture.get();
    plat::Texture2D* shirt = cache->addImage("platform/baby/dressup/shirt_test.png");
    plat::Texture2D* plain = cache->addImage("platform/rgba_4x2.png");
    ASSERT_TRUE(page && shirt && plain);
    const plat::spine::Skin* other = data->findSkin("other");
    const plat::spine::Attachment* region = data->findAttachment(data->getDefaultSkin(), 0, "cloth");
    const plat::spine::Attachment* mesh = data->findAttachment(other, 0, "cloth");
    const plat::spine::Attachment* point = data->findAttachment(data->getDefaultSkin(), 1, "mark");
    ASSERT_TRUE(region && mesh && point);

    EXPECT_TRUE(data->changeAttachment("cloth", "cloth", shirt));
    // The swap was asked for by slot and name without a skin, so it must reach the region in the
    // default skin and the mesh in the other one alike.
    for (const plat::spine::Attachment* a : {region, mesh}) {
        EXPECT_EQ(a->texture.get(), shirt);
        EXPECT_EQ(std::vector<float>({a->u, a->v, a->u2, a->v2}), std::vector<float>({0, 0, 1, 1}));
        EXPECT_FALSE(a->rotated);
    }
    EXPECT_TRUE(data->changeAttachment("mark", "mark", shirt));
    EXPECT_EQ(point->texture.get(), nullptr);  // a point shows no picture

    // The next swap gives the shirt up: the cache alone holds it and may drop it.
    EXPECT_TRUE(data->changeAttachment("cloth", "cloth", plain));
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey("platform/baby/dressup/shirt_test.png"), nullptr);
    EXPECT_NE(cache->getTextureForKey("platform/rgba_4x2.png"), nullptr);  // shown: kept
    // The atlas page that was swapped out stays with the atlas that loaded it.
    EXPECT_EQ(atlas->getPages()[0].texture.get(), page);
    EXPECT_GE(page->getReferenceCount(), 1u);
}

TEST_F(SkeletonTest, TheLogKeepsTheLatestRequestsKnownOrNot) {
    auto* s = addSkeleton();
    // The log is shared by every skeleton, so it is emptied here to make the indexes below start
    // at this test's first request.
    plat::spine::SkeletonLog::clear();
    s->setAnimation(0, "idle", true);
    s->addAnimation(1, "no_such", false, 0.5f);
    s->changeAttachment("no_slot", "skin", nullptr);
    // A reference to the live log, so the later checks see the entries added by the loop without
    // fetching it again.
    const auto& log = plat::spine::SkeletonLog::get();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].op, plat::spine::SkeletonRecord::Op::SetAnimation);
    EXPECT_EQ(log[0].skeleton, s);
    EXPECT_TRUE(log[0].loop);
    EXPECT_FALSE(log[0].missing);
    EXPECT_EQ(log[1].op, plat::spine::SkeletonRecord::Op::AddAnimation);
    EXPECT_EQ(log[1].name, "no_such");
    EXPECT_EQ(log[1].track, 1);
    EXPECT_FLOAT_EQ(log[1].delay, 0.5f);
    EXPECT_TRUE(log[1].missing);
    EXPECT_EQ(log[2].op, plat::spine::SkeletonRecord::Op::ChangeAttachment);
    EXPECT_EQ(log[2].data, s->getSkeletonData());
    EXPECT_TRUE(log[2].missing);

    // With the three above, kMax + 8 requests are made. The log keeps the newest kMax, so the
    // oldest 8 have fallen out and the front entry is one of the jumps.
    for (size_t i = 0; i < plat::spine::SkeletonLog::kMax + 5; ++i) s->addAnimation(0, "jump", false);
    EXPECT_EQ(log.size(), plat::spine::SkeletonLog::kMax);
    EXPECT_EQ(log.front().name, "jump");
}

TEST_F(SkeletonTest, AListenerMayRemoveTheSkeleton) {
    // Keeps the skeleton alive after its listener has taken it out of the scene, so its parent and
    // count can still be read. A count of 1 means nothing but this pointer holds it.
    RefPtr<SkeletonAnimation> watch;
    {
        auto* s = addSkeleton();
        s->setCompleteListener([s](TrackEntry*) { s->removeFromParent(); });
        s->setAnimation(0, "blink", false);
        watch = s;
    }
    testsupport::stepFrames(12);
    EXPECT_EQ(watch->getParent(), nullptr);
    EXPECT_EQ(watch->getReferenceCount(), 1);

    // Freed while it steps: only the scene held it.
    auto* s = addSkeleton();
    s->setCompleteListener([s](TrackEntry*) { s->removeFromParent(); });
    s->setAnimation(0, "blink", false);
    // Blink completes at frame 12; the 8 frames after it show that the scene goes on stepping
    // without the removed child.
    testsupport::stepFrames(20);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(SkeletonTest, ASkeletonOutsideTheSceneDoesNotStep) {
    auto* s = SkeletonAnimation::createWithFile(kJson, kAtlas, 1);
    // No parent holds the skeleton during the first 30 frames, so this reference has to.
    RefPtr<SkeletonAnimation> keep(s);
    int completed = 0;
    s->setCompleteListener([&](TrackEntry*) { ++completed; });
    s->setAnimation(0, "blink", false);
    testsupport::stepFrames(30);
    EXPECT_EQ(completed, 0);
    scene->addChild(s);
    // A full 12 frames are needed after it joins the scene, so the time spent outside was not
    // counted towards the animation.
    testsupport::stepFrames(12);
    EXPECT_EQ(completed, 1);
}

}  // namespace
