// The piece sprite: its picture name, its moves and flags, its per-frame fall.
#include "BoardViewFixture.h"
#include "engine/Actions.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "boardview/SpriteReduz.h"

namespace {
const std::vector<std::string> kMap(4, "111");
}

// Puts one piece at row 2, column 1 of a fresh board for each case. Rows count upwards, so a fall
// goes to a smaller row: the direction towards cell (1, 2) is (1, -1).
class SpriteReduzTest : public BoardViewTest {
protected:
    void SetUp() override {
        BoardViewTest::SetUp();
        build(level_text(kMap, {"000", "000", "000", "000"}));
        s = piece(2, 1);
        start = view->of_get_cell_center(2, 1);
        scale = view->symbol_scale_x;
    }
    SpriteReduz* s = nullptr;
    plat::Vec2 start;
    float scale = 1;
};

TEST_F(SpriteReduzTest, KeepsItsPictureNameWhetherOrNotThePictureIsLoaded) {
    plat::Texture2D* texture = plat::TextureCache::getInstance()->addImage("platform/rgba_4x2.png");
    ASSERT_NE(texture, nullptr);
    // The frame is registered as f9.png, so f8.png stays unknown. Its size of 4 by 2 can't be
    // mistaken for the 128 by 128 of a sprite without a picture.
    plat::SpriteFrameCache::getInstance()->addSpriteFrame(
        plat::SpriteFrame::createWithTexture(texture, plat::Rect(0, 0, 4, 2)), "f9.png");

    // An unknown name still gives a sprite, which keeps the name and takes a default size. A null
    // result is left for the empty name, checked further down.
    SpriteReduz* missing = SpriteReduz::createWithSpriteFrameName("f8.png", view);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getResourceName(), "f8.png");
    EXPECT_TRUE(missing->isResourceFrame());
    EXPECT_FALSE(missing->has_picture());
    EXPECT_EQ(missing->getContentSize(), plat::Size(128, 128));
    EXPECT_EQ(missing->panel, view);
    EXPECT_EQ(missing->symbol, -1);
    EXPECT_EQ(missing->tool, 0);
    EXPECT_FALSE(missing->is_down || missing->is_down_2 || missing->is_jump || missing->dd_downing);

    SpriteReduz* loaded = SpriteReduz::createWithSpriteFrameName("f9.png", view);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->has_picture());
    EXPECT_EQ(loaded->getResourceName(), "f9.png");
    EXPECT_EQ(loaded->getContentSize(), plat::Size(4, 2));
    EXPECT_EQ(loaded->getTexture(), texture);

    EXPECT_EQ(SpriteReduz::createWithSpriteFrameName("", view), nullptr);
    SpriteBoard* file = SpriteBoard::createWithFile("pic/none.png");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getResourceName(), "pic/none.png");
    EXPECT_FALSE(file->isResourceFrame());
    SpriteBoard* real = SpriteBoard::createWithFile("platform/rgb_3x1.png");
    ASSERT_NE(real, nullptr);
    EXPECT_TRUE(real->has_picture());
    EXPECT_EQ(real->getContentSize(), plat::Size(3, 1));
}

TEST_F(SpriteReduzTest, MoveSetsItsFlagsUntilItArrives) {
    const plat::Vec2 target = view->of_get_cell_center(2, 2);
    EXPECT_FLOAT_EQ(s->do_move(nullptr, 0.18f, target), 1.0f);
    EXPECT_TRUE(s->is_down);
    EXPECT_TRUE(s->is_down_2);
    EXPECT_FALSE(s->is_jump);
    EXPECT_EQ(s->act_tags, (std::vector<int32_t>{SpriteReduz::kTagMove, SpriteReduz::kTagMovePulse}));
    // After 0.1 s of 0.18 s the move is under way; after 0.2 s it is over and both flags must be
    // down. The pulse gets until 0.4 s to bring the scale back.
    testsupport::stepSeconds(0.1);
    EXPECT_GT(s->getScaleX(), scale);  // the pulse runs beside the move
    testsupport::stepSeconds(0.1);
    EXPECT_FALSE(s->is_down);
    EXPECT_FALSE(s->is_down_2);
    EXPECT_EQ(s->getPosition(), target);
    testsupport::stepSeconds(0.2);
    EXPECT_NEAR(s->getScaleX(), scale, 1e-5);
}

TEST_F(SpriteReduzTest, TakenBackSwapEndsWhereItStarted) {
    const plat::Vec2 other = view->of_get_cell_center(2, 2);
    // Each leg takes 0.15 s: out to the other cell, then back by 0.3 s. The flag has to hold at
    // the turning point, or the piece would look settled on a cell it is about to leave. The last
    // checks come at 0.32 s, just after the return.
    s->do_move_without_exchange(0.15f, other, start);
    EXPECT_TRUE(s->is_down_2);
    testsupport::stepSeconds(0.15);
    EXPECT_EQ(s->getPosition(), other);
    EXPECT_TRUE(s->is_down_2);
    testsupport::stepSeconds(0.17);
    EXPECT_EQ(s->getPosition(), start);
    EXPECT_FALSE(s->is_down);
    EXPECT_FALSE(s->is_down_2);
}

TEST_F(SpriteReduzTest, JumpHoldsItsFlagForHalfASecond) {
    const plat::Vec2 target = view->of_get_cell_center(0, 0);
    s->is_down = s->is_down_2 = true;
    s->do_jump(target, 7);
    EXPECT_TRUE(s->is_jump);
    EXPECT_FALSE(s->is_down || s->is_down_2);
    testsupport::stepSeconds(0.45);
    EXPECT_TRUE(s->is_jump);
    testsupport::stepSeconds(0.1);
    EXPECT_FALSE(s->is_jump);
    EXPECT_EQ(s->getPosition(), target);
}

// A shake is made of whole swing pairs, at least one, and a return of 0.05 s. So 0.05 s becomes
// 0.1 + 0.05 = 0.15 s, while 0.35 s is three pairs plus the return, 0.35 s.
TEST_F(SpriteReduzTest, ShakeSwingsAtLeastOnceAndLongerForLongerTimes) {
    struct Case {
        float seconds;
        float lasts;  // swing pairs of 0.1 s and the return
    } cases[] = {{0.05f, 0.15f}, {0.35f, 0.35f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        s->of_play_shake(c.seconds);
        testsupport::stepSeconds(0.05);
        EXPECT_NEAR(s->getRotation(), 10, 1e-3);
        // This step ends 0.05 s before the expected end, and the next one 0.05 s after it.
        testsupport::stepSeconds(c.lasts - 0.1);
        EXPECT_NE(s->getActionByTag(SpriteReduz::kTagShake), nullptr);
        testsupport::stepSeconds(0.1);
        EXPECT_EQ(s->getActionByTag(SpriteReduz::kTagShake), nullptr);
        EXPECT_NEAR(s->getRotation(), 0, 1e-3);
    }
}

TEST_F(SpriteReduzTest, NewMoveStopsARunningShakeAndRefusal) {
    s->of_play_shake(1.0f);
    s->of_play_cant_swap();
    EXPECT_EQ(s->act_tags, (std::vector<int32_t>{SpriteReduz::kTagShake, SpriteReduz::kTagCantSwap}));
    testsupport::stepSeconds(0.07);
    EXPECT_NE(s->getRotation(), 0);
    // The target is the piece's own place, so what changes is due to stopping the old actions. No
    // time is stepped before the checks: rotation and scale have to be put back at once, and
    // act_tags has to drop the old tags.
    s->do_move(nullptr, 0.1f, start);
    EXPECT_EQ(s->getActionByTag(SpriteReduz::kTagShake), nullptr);
    EXPECT_EQ(s->getActionByTag(SpriteReduz::kTagCantSwap), nullptr);
    EXPECT_FLOAT_EQ(s->getRotation(), 0);
    EXPECT_FLOAT_EQ(s->getScaleX(), scale);
    EXPECT_EQ(s->act_tags, (std::vector<int32_t>{SpriteReduz::kTagMove, SpriteReduz::kTagMovePulse}));
}

TEST_F(SpriteReduzTest, DiagonalLegOfOneCellTakesACellHeightAtConstantSpeed) {
    const float h = view->cell_height;
    s->dd_init_downing_state(view->of_get_cell_center(1, 2));
    EXPECT_TRUE(s->dd_downing);
    EXPECT_FLOAT_EQ(s->dd_ratio, 1);
    EXPECT_EQ(s->dd_dir, plat::Vec2(1, -1));
    // A diagonal leg runs at 300 units a second on the y axis, so one cell takes h / 300 s. Half
    // that time gives h / 2 on both axes, since dd_ratio is 1.
    const float leg = h / 300;
    EXPECT_FALSE(s->dd_update_downing_pos(leg * 0.5f));
    EXPECT_NEAR(s->getPositionX(), start.x + h / 2, 1e-2);
    EXPECT_NEAR(s->getPositionY(), start.y - h / 2, 1e-2);
    // The extra 0.0001 s carries the sprite past the target in spite of float rounding, so the
    // call reports arrival.
    EXPECT_TRUE(s->dd_update_downing_pos(leg * 0.5f + 1e-4f));
}

TEST_F(SpriteReduzTest, StraightFallKeepsAcceleratingWhenRetargeted) {
    s->dd_init_downing_state(view->of_get_cell_center(1, 1));
    s->dd_update_downing_pos(0.25f);
    // Retargeting keeps both dd_from and dd_time. The fall after 0.5 s is then 150 + 75 = 225; if
    // the time began again here, it would be twice 93.75, or 187.5.
    s->dd_reset_downing_to(view->of_get_cell_center(0, 1));
    EXPECT_EQ(s->dd_from, start);
    s->dd_update_downing_pos(0.25f);
    // 300 t + 300 t^2 after half a second.
    EXPECT_NEAR(start.y - s->getPositionY(), 225, 1e-2);
    EXPECT_FLOAT_EQ(s->getPositionX(), start.x);

    // A waiting sprite holds still: its time does not grow.
    const plat::Vec2 held = s->getPosition();
    s->set_dd_waiting(true);
    EXPECT_FALSE(s->dd_update_downing_pos(0.2f));
    EXPECT_DOUBLE_EQ(s->dd_time, 0.5);
    EXPECT_EQ(s->getPosition(), held);
}

TEST_F(SpriteReduzTest, SidewaysLegNeverOvershootsAcross) {
    // Two cells across, one down: the x speed is twice the y speed and stops at the target.
    const plat::Vec2 target = start + plat::Vec2(2 * view->cell_width, -view->cell_height);
    s->dd_init_downing_state(target);
    EXPECT_FLOAT_EQ(s->dd_ratio, 2);
    // One and a half times the leg would carry x three cells across, so stopping at two shows the
    // clamp.
    s->dd_update_downing_pos(view->cell_height / 300 * 1.5f);
    EXPECT_FLOAT_EQ(s->getPositionX(), target.x);
    EXPECT_LT(s->getPositionY(), target.y);  // y is not clamped
}

TEST_F(SpriteReduzTest, LandingSnapsToTheCellAndSquashes) {
    const plat::Vec2 target = view->of_get_cell_center(1, 1);
    s->dd_init_downing_state(target);
    s->dd_update_downing_pos(1.0f);
    s->dd_end_downing();
    EXPECT_FALSE(s->dd_downing);
    EXPECT_EQ(s->getPosition(), target);
    EXPECT_EQ(s->act_tags, (std::vector<int32_t>{SpriteReduz::kTagLand}));
    testsupport::stepFrames(5);  // the first step lasts 0.08 s
    EXPECT_NEAR(s->getScaleX(), 1.2f * scale, 0.02f * scale);
    EXPECT_NEAR(s->getScaleY(), 0.8f * scale, 0.02f * scale);
    EXPECT_NEAR(s->getPositionY(), target.y - 12 * scale, 0.5f);
    // The landing takes 0.08 + 4 x 0.12 = 0.56 s in all, so it has ended after this step.
    testsupport::stepSeconds(0.5);
    EXPECT_EQ(s->getActionByTag(SpriteReduz::kTagLand), nullptr);
    EXPECT_EQ(s->getPosition(), target);
    EXPECT_FLOAT_EQ(s->getScaleY(), scale);
}

namespace {

// The landing as it is written out of the engine's own actions: the eased
// sequence of spawns of a scale and a move.
plat::FiniteTimeAction* land_as_chain(const plat::Vec2& at, float s) {
    auto step = [](float seconds, float sx, float sy, const plat::Vec2& to) -> plat::ActionInterval* {
        return plat::Spawn::create(plat::ScaleTo::create(seconds, sx, sy), plat::MoveTo::create(seconds, to));
    };
    const float x = at.x, y = at.y;
    // The legs swing from one side of the rest position to the other, and the last ends on it
    // exactly. Offsets grow with the piece: at scale 0.5 the first dip is 6 units. The first two
    // legs are eased, the other three run evenly.
    return plat::Sequence::create(
        plat::EaseSineOut::create(step(0.08f, 1.2f * s, 0.8f * s, plat::Vec2(x, y - 12 * s))),
        plat::EaseSineInOut::create(step(0.12f, 0.9f * s, 1.1f * s, plat::Vec2(x, y + 5 * s))),
        step(0.12f, 1.06f * s, 0.94f * s, plat::Vec2(x, y - 6 * s)),
        step(0.12f, 0.97f * s, 1.03f * s, plat::Vec2(x, y + 2 * s)), step(0.12f, s, s, plat::Vec2(x, y)));
}

struct LandCase {
    const char* name;
    std::vector<float> frames;  // frame times, repeated until the landing is over
    float start_scale;          // times the piece scale
    bool pushed;                // a move by something else runs beside it
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LandCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const LandCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

// SpriteReduzTest is already a test class, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class LandingTest : public SpriteReduzTest, public ::testing::WithParamInterface<LandCase> {};

// Position and scale are the chain's, bit for bit, at every frame: the run's
// record depends on them.
TEST_P(LandingTest, MatchesTheEasedChainAtEveryFrame) {
    const LandCase& c = GetParam();
    SpriteReduz* other = piece(2, 0);
    ASSERT_NE(other, nullptr);
    const plat::Vec2 target = view->of_get_cell_center(1, 1);
    for (SpriteReduz* sp : {s, other}) {
        sp->setPosition(target + plat::Vec2(0, 3));
        sp->setScale(c.start_scale * scale);
    }
    s->runAction(s->get_land_action(target));
    other->runAction(land_as_chain(target, scale));
    // The push runs from 0.1 s to 0.25 s, across the change of legs at 0.2 s. The landing has to
    // treat a shift made by another action just as the chain does.
    if (c.pushed)
        for (SpriteReduz* sp : {s, other})
            sp->runAction(plat::Sequence::create(plat::DelayTime::create(0.1f),
                                                 plat::MoveBy::create(0.15f, plat::Vec2(7, -4))));
    for (size_t i = 0; i < 60; ++i) {
        testsupport::stepFrames(1, c.frames[i % c.frames.size()]);
        ASSERT_EQ(s->getPosition(), other->getPosition()) << "frame " << i;
        ASSERT_EQ(s->getScaleX(), other->getScaleX()) << "frame " << i;
        ASSERT_EQ(s->getScaleY(), other->getScaleY()) << "frame " << i;
    }
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(s->getScaleX(), scale);
}

// A frame of 0.15 s is longer than any single leg, so it passes the end of a leg in one step. The
// case names become part of the test names, so they have to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Frames, LandingTest,
    ::testing::Values(LandCase{"Steady", {1 / 60.0f}, 1, false}, LandCase{"Uneven", {0.013f, 1 / 30.0f, 0.021f}, 1, false},
                      LandCase{"LongFramesSkipLegs", {0.15f}, 1, false},
                      LandCase{"FromAnotherScale", {1 / 60.0f}, 1.3f, false},
                      LandCase{"PushedOnTheWay", {1 / 60.0f, 0.017f}, 1, true}),
    [](const ::testing::TestParamInfo<LandCase>& info) { return std::string(info.param.name); });
