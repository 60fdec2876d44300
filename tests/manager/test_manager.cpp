/*
 * Checks the manager object g: which region codes it keeps, what test data it fills in, how it
 * judges screen shapes, how it scales dialogs, when it adds the room asset pack and how it holds
 * the blur shader. The tests set fields of g, the screen or the host's answers, call one method
 * and read the result back from g, from the saves through PF or from the file search paths. Both
 * fixtures undo what they hung on g before the base class tears down.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "common/CoreTest.h"
#include "common/PF.h"
#include "engine/GLProgram.h"
#include "manager/ReduzStage.h"

namespace {

class GlobalManagerTest : public CoreTest {
protected:
    // A three-level list with the first level open, as the manager's stage.
    void SetUp() override {
        // The base set-up runs first, because g is written to below.
        CoreTest::SetUp();
        stage_.points.resize(3);
        stage_.points[0].opened = true;
        g->stage = &stage_;
    }
    void TearDown() override {
        // The pointer is cleared before stage_ dies with the fixture, so g does not keep the
        // address of a destroyed member.
        g->stage = nullptr;
        CoreTest::TearDown();
    }
    // An empty list would also give true; the three points from SetUp, with only the first open,
    // make the starting answer false.
    bool allOpened() const {
        for (const auto& p : stage_.points) {
            if (!p.opened) return false;
        }
        return true;
    }
    ReduzStage stage_;
};

TEST_F(GlobalManagerTest, RegionCodeOfMoreThanOneCharacterIsKeptAndSaved) {
    // A single character is refused: the field keeps "none" and nothing is saved, so the key reads
    // back as an empty string.
    g->of_set_region_code("x");
    EXPECT_EQ(g->region_code, "none");
    EXPECT_EQ(PF::read_string("pub_key_region_code"), "");

    g->of_set_region_code("de");
    EXPECT_EQ(g->region_code, "de");
    EXPECT_EQ(PF::read_string("pub_key_region_code"), "de");

    // An empty code is refused too, and neither the field nor the save loses the earlier "de".
    g->of_set_region_code("");
    EXPECT_EQ(g->region_code, "de");
    EXPECT_EQ(PF::read_string("pub_key_region_code"), "de");
}

TEST_F(GlobalManagerTest, ImportantRegionsAreExactCodes) {
    const std::pair<const char*, bool> cases[] = {
        {"us", true}, {"nl", true}, {"jp", true}, {"mo", true}, {"cn", false},
        {"US", false}, {"usa", false}, {"none", false}, {"", false},
    };
    for (const auto& [code, important] : cases) {
        // The field is set directly because the setter refuses the empty code that one row needs.
        g->region_code = code;
        EXPECT_EQ(g->of_is_important_region(), important) << code;
    }
}

TEST_F(GlobalManagerTest, TestDataChangesNothingOutsideTesterMode) {
    g->magic->money1 = 7;
    g->magic->money2 = 8;
    g->magic->money3 = 9;
    g->of_set_test_data();
    g->of_set_test_data();
    EXPECT_EQ(g->magic->money1, 7);
    EXPECT_EQ(g->magic->money2, 8);
    EXPECT_EQ(g->magic->money3, 9);
    EXPECT_FALSE(allOpened());
}

TEST_F(GlobalManagerTest, TestDataOpensEveryLevelAndFillsTheWallet) {
    // The limit is 1000: 999 is raised to 1000000, while 1000 and 5000 stay as they are.
    const std::pair<int64_t, int64_t> cash_cases[] = {{500, 1000000}, {999, 1000000}, {1000, 1000}, {5000, 5000}};
    for (const auto& [before, after] : cash_cases) {
        g->tester_mode = true;
        g->magic->money3 = before;
        g->of_set_test_data();
        EXPECT_EQ(g->magic->money1, 500000000);
        EXPECT_EQ(g->magic->money2, 100000000);
        EXPECT_EQ(g->magic->money3, after) << before;
        EXPECT_TRUE(g->tester_mode);
        EXPECT_TRUE(allOpened());
    }
    // The test data lives in memory only, so the wallet's save and the stage's save both still
    // read empty.
    EXPECT_EQ(PF::read_string(g->magic->save_file_name), "");
    EXPECT_EQ(PF::read_string(stage_.of_save_name()), "");
}

TEST_F(GlobalManagerTest, ScreenShapes) {
    struct Case {
        float w, h;
        bool fat, longlong;
    };
    // Width over height decides the shape. The fat limit lies above 0.5625 and at most at 0.625,
    // and the long limit lies between 0.45 and 0.5625. A height of 0 has no ratio, so both answers
    // are false.
    const Case cases[] = {
        {1080, 1920, false, false},  // 0.5625
        {1080, 2400, false, true},   // 0.45
        {1200, 1920, true, false},   // 0.625
        {1080, 0, false, false},
    };
    for (const Case& c : cases) {
        setScreen(c.w, c.h);
        EXPECT_EQ(g->is_fat_screen(), c.fat) << c.w << "x" << c.h;
        EXPECT_EQ(g->is_longlong_screen(), c.longlong) << c.w << "x" << c.h;
    }
}

TEST_F(GlobalManagerTest, DialogScaleFollowsHeightOnFatScreensElseWidth) {
    // The fat screen gives 1920 / 800 = 2.4, where its width would give 2.5; the second gives 1080
    // / 480 = 2.25, where its height would give 2.4. The two rules therefore cannot be mixed up.
    setScreen(1200, 1920);
    EXPECT_FLOAT_EQ(g->of_get_dialog_scale(), 1920.0f / 800);
    setScreen(1080, 1920);
    EXPECT_FLOAT_EQ(g->of_get_dialog_scale(), 1080.0f / 480);
}

TEST_F(GlobalManagerTest, RoomAssetPackIsAddedOnceTheHostHasIt) {
    const std::string pack_dir = writablePath() + "rooms_pack";
    plat::FileUtils::getInstance()->createDirectory(pack_dir);

    EXPECT_FALSE(g->of_is_assetes_package_room_ready());  // no host method
    host().answerString("of_get_assets_package_path", "ab", plat::host::sig::kTextToString);
    EXPECT_FALSE(g->of_is_assetes_package_room_ready());  // too short
    EXPECT_FALSE(g->room_assets_ready);

    host().answerString("of_get_assets_package_path", pack_dir, plat::host::sig::kTextToString);
    EXPECT_TRUE(g->of_is_assetes_package_room_ready());
    EXPECT_TRUE(g->room_assets_ready);
    EXPECT_EQ(host().lastArg("of_get_assets_package_path"), "assets_package_rooms1");
    const auto& paths = plat::FileUtils::getInstance()->getSearchPaths();
    ASSERT_FALSE(paths.empty());
    // The path goes to the end of the search list and gains a closing slash.
    EXPECT_EQ(paths.back(), pack_dir + "/");

    // Once the flag is set the method answers without asking the host, and the path is not added a
    // second time.
    host().clearCalls();
    EXPECT_TRUE(g->of_is_assetes_package_room_ready());
    EXPECT_EQ(host().countOf("of_get_assets_package_path"), 0u);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), pack_dir + "/"), 1);
}

class BlurShaderTest : public CoreTest {
protected:
    void TearDown() override {
        // g holds its own reference to the program state, so the test gives that reference back
        // before the base class tears down.
        if (g->blur_program) g->blur_program->release();
        g->blur_program = nullptr;
        CoreTest::TearDown();
    }
};

TEST_F(BlurShaderTest, KeepsAProgramStateWithItsUniforms) {
    plat::FileUtils::getInstance()->createDirectory(writablePath() + "pub_shader");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // shader is loaded.
    std::ofstream(writablePath() + "pub_shader/example_Blur.fsh") << "void main() {}\n";
    plat::FileUtils::getInstance()->addSearchPath(writablePath(), true);

    g->of_load_shader_pub();
    ASSERT_NE(g->blur_program, nullptr);
    EXPECT_EQ(g->blur_program->getGLProgram()->getFragmentSource(), "void main() {}\n");
    EXPECT_EQ(g->blur_program->getGLProgram()->getVertexSource(),
              plat::GLProgram::POSITION_TEXTURE_COLOR_NO_MVP_VERT);
    EXPECT_EQ(g->blur_program->getUniformVec2("resolution"), plat::Vec2(200, 200));
    EXPECT_FLOAT_EQ(g->blur_program->getUniformFloat("blurRadius"), 1.0f);
    EXPECT_FLOAT_EQ(g->blur_program->getUniformFloat("sampleNum"), 3.0f);
    testsupport::stepFrames(1);  // kept past the autorelease pool
    EXPECT_FLOAT_EQ(g->blur_program->getUniformFloat("sampleNum"), 3.0f);
}

TEST_F(BlurShaderTest, StaysNullWithoutTheShaderFile) {
    g->of_load_shader_pub();
    EXPECT_EQ(g->blur_program, nullptr);
}

}  // namespace
