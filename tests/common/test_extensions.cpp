/*
 * Drives the action, sprite, label, particle and shader helpers through a live scene, one
 * simulated frame at a time, and compares the resulting node state with hand-computed values. The
 * fixture puts a scene under the director; tests add nodes to it, and stepFrames then advances
 * actions and per-frame updates by a fixed time, so results depend on the exact number of frames
 * stepped. The scroll tests extend the fixture with a view and content they rebuild for each case.
 * Shader assets are found only after a test adds their folder to the search paths, which also lets
 * the failure paths be tested.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/ElasticSprite.h"
#include "common/NMStar.h"
#include "common/ParticleStarExp.h"
#include "common/PubCircleBy.h"
#include "common/PubShader.h"
#include "common/ScrollViewLookTo.h"
#include "common/SpriteBlur.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/FileUtils.h"
#include "engine/GLProgram.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/TextureCache.h"
#include "engine/ui/ScrollView.h"
#include "support/GameTest.h"

using plat::Size;
using plat::Vec2;
using testsupport::stepFrames;

namespace {

constexpr float kPi = 3.14159265f;
// The size matters to the tests: blur resolution is expected to be (4, 2), and a width of 4 tells
// this picture from the 16-pixel built-in particle picture.
constexpr const char* kPicture = "platform/rgba_4x2.png";  // 4 x 2 pixels

// A running scene to put nodes in.
class ExtensionTest : public testsupport::GameTest {
protected:
    // The base set-up comes first because the director is used right after it. The scene is
    // applied at once rather than left pending, so nodes added by a test run their actions from
    // the first stepped frame.
    void SetUp() override {
        GameTest::SetUp();
        scene_ = plat::Scene::create();
        plat::Director::getInstance()->runWithScene(scene_);
        plat::Director::getInstance()->applyPendingScene();
    }
    // Called only by tests that need the fragment shaders. The others leave it out, and one of
    // them relies on the assets not being found.
    void useShaderFixtures() {
        plat::FileUtils::getInstance()->addSearchPath(std::string(FW_SOURCE_DIR) + "/tests/common/shaders/");
    }
    plat::Scene* scene_ = nullptr;
};

// The tolerance is absolute and applies to each axis separately, leaving room for rounding that
// builds up over many frames.
void expectNear(const Vec2& actual, const Vec2& expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// --- circling -------------------------------------------------------------------------------

TEST_F(ExtensionTest, CircleTurnsOnceClockwiseFromTheTopAtSixtyFrames) {
    plat::Node* node = plat::Node::create();
    scene_->addChild(node);
    node->runAction(PubCircleBy::create(1.0f, Vec2(100, 200), 50));

    stepFrames(1);
    // One update turns the node by 1/60 of a circle. The angle is measured clockwise from the top,
    // hence sine for x and cosine for y. After 15 updates it is a quarter turn, (150, 200); after
    // 30 the bottom, (100, 150); after 60 the top again, (100, 250).
    const float step = 2 * kPi / 60;
    expectNear(node->getPosition(), Vec2(100 + 50 * std::sin(step), 200 + 50 * std::cos(step)));
    stepFrames(14);  // a quarter turn: to the right of the centre
    expectNear(node->getPosition(), Vec2(150, 200));
    stepFrames(15);
    expectNear(node->getPosition(), Vec2(100, 150));
    stepFrames(30);
    expectNear(node->getPosition(), Vec2(100, 250));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The angle follows the number of updates, not the time passed: 30 updates of 1/60 turn each reach
// only the bottom of the circle, although the full second is over and the action has ended.
TEST_F(ExtensionTest, CircleTurnsLessAtASlowerFrameRate) {
    plat::Node* node = plat::Node::create();
    scene_->addChild(node);
    node->runAction(PubCircleBy::create(1.0f, Vec2(100, 200), 50));
    stepFrames(30, 1.0f / 30);  // the whole second in 30 updates: half a turn
    expectNear(node->getPosition(), Vec2(100, 150));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// --- scroll and zoom ------------------------------------------------------------------------

class LookToTest : public ExtensionTest {
protected:
    // A 400 x 300 view over content of the given size, showing its top left.
    void build(const Size& content_size) {
        view_ = plat::ui::ScrollView::create();
        view_->setDirection(plat::ui::ScrollView::Direction::BOTH);
        view_->setContentSize(Size(400, 300));
        // The view sits away from the scene's origin, so mixing up world and view coordinates
        // would show in the results.
        view_->setPosition(Vec2(30, 40));
        scene_->addChild(view_);
        content_ = plat::Node::create();
        content_->setContentSize(content_size);
        view_->addChild(content_);
        view_->setInnerContainerSize(content_size);
    }
    // Goes through world space, so the result includes both the content's scale and the inner
    // container's offset: it is where the point appears on screen relative to the view.
    Vec2 inView(const Vec2& p) const { return view_->convertToNodeSpace(content_->convertToWorldSpace(p)); }
    // The inner container stays inside [view - content x scale, 0] on each axis.
    void expectNoGap() const {
        // The 400 and 300 below are the view size set in build and must change with it. At scale
        // 1.25, content 1000 wide may lie between 400 - 1250 = -850 and 0.
        const Vec2 pos = view_->getInnerContainerPosition();
        const float s = content_->getScaleX();
        const Size& size = content_->getContentSize();
        EXPECT_LE(pos.x, 0.01f);
        EXPECT_LE(pos.y, 0.01f);
        EXPECT_GE(pos.x, 400 - size.width * s - 0.01f);
        EXPECT_GE(pos.y, 300 - size.height * s - 0.01f);
    }

    plat::ui::ScrollView* view_ = nullptr;
    plat::Node* content_ = nullptr;
};

TEST_F(LookToTest, BringsThePointToTheViewPointWhileZooming) {
    build(Size(1000, 800));
    const Vec2 p(500, 400);
    // The container starts at (0, 300 - 800), so the point appears at (500, -100). Halfway
    // through, it should be midway to the target, at (350, 25), with scale 1.25. At the end the
    // point lies at (750, 600) in the scaled content, so the offset is (200 - 750, 150 - 600) =
    // (-550, -450).
    const Vec2 start = inView(p);
    content_->runAction(ScrollViewLookTo::create(0.5f, view_, content_, p, Vec2(200, 150), 1.5f));

    stepFrames(15);
    EXPECT_NEAR(content_->getScaleX(), 1.25f, 0.01f);
    expectNear(inView(p), start + (Vec2(200, 150) - start) * 0.5f, 0.5f);
    stepFrames(15);
    EXPECT_FLOAT_EQ(content_->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(content_->getScaleY(), 1.5f);
    EXPECT_EQ(view_->getInnerContainerSize(), Size(1500, 1200));
    expectNear(inView(p), Vec2(200, 150), 0.05f);
    expectNear(view_->getInnerContainerPosition(), Vec2(-550, -450), 0.05f);
}

TEST_F(LookToTest, StopsAtTheContentEdges) {
    struct Case {
        Vec2 point;
        float scale;
        Vec2 end_offset;
    };
    // In each case centring the point would uncover an edge. For the first, x would be 200 - 1980
    // = -1780, past the limit of -1600. For the second, it would be 200 - 10 = 190, above 0. For
    // the third, x would be 200 - 792 = -592, past -400, while y would be 150 - 8 = 142, above 0.
    const Case cases[] = {
        {Vec2(990, 790), 2.0f, Vec2(400 - 2000, 300 - 1600)},  // top right corner
        {Vec2(5, 5), 2.0f, Vec2(0, 0)},                        // bottom left corner
        {Vec2(990, 10), 0.8f, Vec2(400 - 800, 0)},
    };
    for (const Case& c : cases) {
        // The previous case's view must leave the scene before build overwrites the pointers to
        // it.
        scene_->removeAllChildren();
        build(Size(1000, 800));
        content_->runAction(ScrollViewLookTo::create(0.5f, view_, content_, c.point, Vec2(200, 150), c.scale));
        // Stepping singly checks the limits while the scale is still changing; a gap in the middle
        // of the zoom would not show in the final offset.
        for (int frame = 0; frame < 30; ++frame) {
            stepFrames(1);
            expectNoGap();
        }
        expectNear(view_->getInnerContainerPosition(), c.end_offset, 0.05f);
    }
}

TEST_F(LookToTest, ContentAsWideAsTheViewIsPlacedByPosition) {
    // The content has no horizontal room to scroll, so a position expressed as a share of that
    // room would be zero divided by zero. The NaN check below guards against this. Vertically
    // there are 500 units of room, and 150 - 600 = -450 fits within them.
    build(Size(400, 800));
    content_->runAction(ScrollViewLookTo::create(0.5f, view_, content_, Vec2(200, 600), Vec2(200, 150), 1.0f));
    stepFrames(30);
    const Vec2 pos = view_->getInnerContainerPosition();
    EXPECT_FALSE(std::isnan(pos.x) || std::isnan(pos.y));
    expectNear(pos, Vec2(0, -450), 0.05f);
    expectNear(inView(Vec2(200, 600)), Vec2(200, 150), 0.05f);

    // Near the top edge the content stops there instead of leaving a gap.
    content_->runAction(ScrollViewLookTo::create(0.5f, view_, content_, Vec2(200, 790), Vec2(200, 150), 1.0f));
    // Centring would need y = 150 - 790 = -640, but the limit is 300 - 800 = -500.
    for (int frame = 0; frame < 30; ++frame) {
        stepFrames(1);
        expectNoGap();
    }
    expectNear(view_->getInnerContainerPosition(), Vec2(0, -500), 0.05f);
}

TEST_F(LookToTest, CannotBeReversedOrCopiedAndIgnoresAMissingContentNode) {
    build(Size(1000, 800));
    // Creation succeeds even with a null content node. The action is then run on a real node for
    // its full duration, and neither the offset nor the scale may move.
    ScrollViewLookTo* action = ScrollViewLookTo::create(0.5f, view_, nullptr, Vec2(1, 1), Vec2(2, 2), 2.0f);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->reverse(), nullptr);
    EXPECT_EQ(action->clone(), nullptr);
    const Vec2 before = view_->getInnerContainerPosition();
    content_->runAction(action);
    stepFrames(30);
    EXPECT_EQ(view_->getInnerContainerPosition(), before);
    EXPECT_FLOAT_EQ(content_->getScaleX(), 1.0f);
}

// --- breathing sprite -------------------------------------------------------------------------

TEST_F(ExtensionTest, ElasticSpriteBreathesAroundItsBaseScale) {
    ElasticSprite* sprite = ElasticSprite::create(kPicture);
    ASSERT_NE(sprite, nullptr);
    sprite->setScale(2.0f);
    scene_->addChild(sprite);

    stepFrames(1);  // phase 0
    // The offset added to the base scale is 0.002 * (1 + 0.3 * sin(phase)) for x, with cosine for
    // y. At phase 0 that gives 0.002 and 0.0026.
    EXPECT_NEAR(sprite->getScaleX(), 2.0f + 0.002f, 1e-6);
    EXPECT_NEAR(sprite->getScaleY(), 2.0f + 0.002f * 1.3f, 1e-6);
    stepFrames(59);
    // The phase grows by 0.3 per second, so 60 frames bring it to 0.3. A frame sets the scale from
    // the phase before advancing it, which is why this value is seen in the scale one frame later.
    const float phase = 60 * (1.0f / 60) * 0.3f;
    EXPECT_NEAR(sprite->getPhase(), phase, 1e-4);
    stepFrames(1);
    EXPECT_NEAR(sprite->getScaleX(), 2.0f + 0.002f * (1 + 0.3f * std::sin(phase)), 1e-6);
    EXPECT_NEAR(sprite->getScaleY(), 2.0f + 0.002f * (1 + 0.3f * std::cos(phase)), 1e-6);
    // The base scale stays as the caller set it; if the offset were written back into it, the
    // sprite would drift in size.
    EXPECT_FLOAT_EQ(sprite->getBaseScaleX(), 2.0f);
}

TEST_F(ExtensionTest, ElasticSpriteWithoutBounceKeepsItsScaleAndRestartsFromZero) {
    ElasticSprite* sprite = ElasticSprite::create(kPicture);
    ASSERT_NE(sprite, nullptr);
    scene_->addChild(sprite);
    stepFrames(30);
    // Switching the bounce off resets the phase. A scale set meanwhile is left alone by the
    // updates and becomes the base once the bounce is on again, starting with the phase 0 offsets.
    sprite->setBounceEnable(false);
    EXPECT_FLOAT_EQ(sprite->getPhase(), 0);
    sprite->setScale(1.5f, 0.5f);
    stepFrames(30);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 0.5f);

    sprite->setBounceEnable(true);
    stepFrames(1);
    EXPECT_NEAR(sprite->getScaleX(), 1.5f + 0.002f, 1e-6);
    EXPECT_NEAR(sprite->getScaleY(), 0.5f + 0.0026f, 1e-6);
}

TEST_F(ExtensionTest, ElasticSpritePhaseWrapsAtFivePi) {
    ElasticSprite* sprite = ElasticSprite::create(kPicture);
    ASSERT_NE(sprite, nullptr);
    sprite->setBounceFrequency(30);
    sprite->setBounceAmplitude(0.1f);
    scene_->addChild(sprite);
    // With the phase growing by frequency times frame time, each frame adds 0.5. Without wrapping,
    // 120 frames would reach 60, well past 5 pi, about 15.7, so the range is crossed several
    // times.
    for (int i = 0; i < 120; ++i) {
        stepFrames(1);
        EXPECT_LE(sprite->getPhase(), 5 * kPi + 1e-4);
        EXPECT_GE(sprite->getPhase(), 0);
    }
    EXPECT_FLOAT_EQ(sprite->getBounceAmplitude(), 0.1f);
}

TEST_F(ExtensionTest, ElasticSpriteOfAMissingPictureOrFrameIsNull) {
    EXPECT_EQ(ElasticSprite::create("pic/none.png"), nullptr);
    EXPECT_EQ(ElasticSprite::createWithSpriteFrameName("none.png"), nullptr);
    EXPECT_EQ(ElasticSprite::createWithSpriteFrame(nullptr), nullptr);
}

// --- digit labels -------------------------------------------------------------------------------

TEST_F(ExtensionTest, NumberLabelsByKind) {
    struct Case {
        const char* kind;
        const char* picture;
        int width, height;
        int first;
    };
    // Each kind selects a picture, a glyph size and the first character of the strip. The last row
    // shows that an unknown kind falls back to the values of number_score_adding instead of
    // failing.
    const Case cases[] = {
        {"number_time", "pic_number/number_time.png", 61, 79, '0'},
        {"number_score_adding", "pic_number/number_score_adding.png", 22, 32, '+'},
        {"number_finish_level", "pic_number/number_finish_level.png", 37, 47, '0'},
        {"number_finish_score", "pic_number/number_finish_score.png", 24, 29, '0'},
        {"number_combo", "pic_number/number_combo.png", 48, 70, '0'},
        {"number_score", "pic_number/number_score.png", 17, 21, '0'},
        {"number_stage_a_level", "pic_number/number_stage_a_level.png", 28, 35, '0'},
        {"number_stage_a_group", "pic_number/number_stage_a_group.png", 31, 39, '0'},
        {"number_unknown", "pic_number/number_score_adding.png", 22, 32, '+'},
    };
    for (const Case& c : cases) {
        plat::Node* parent = plat::Node::create();
        // The requested size is turned into a scale over the glyph size: twice the width gives 2.0
        // and half the height gives 0.5, while the item size itself stays that of the picture.
        plat::Label* label = NMStar::of_create_number(c.kind, parent, 10, 20, c.width * 2.0f, c.height * 0.5f, 7);
        ASSERT_NE(label, nullptr) << c.kind;
        EXPECT_EQ(label->getLabelType(), plat::Label::Type::CHARMAP);
        EXPECT_EQ(label->getCharMapFile(), c.picture) << c.kind;
        EXPECT_EQ(label->getItemWidth(), c.width) << c.kind;
        EXPECT_EQ(label->getItemHeight(), c.height) << c.kind;
        EXPECT_EQ(label->getStartChar(), c.first) << c.kind;
        EXPECT_FLOAT_EQ(label->getScaleX(), 2.0f);
        EXPECT_FLOAT_EQ(label->getScaleY(), 0.5f);
        EXPECT_EQ(label->getPosition(), Vec2(10, 20));
        EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(label->getParent(), parent);
        EXPECT_EQ(label->getLocalZOrder(), 7);
        EXPECT_EQ(label->getString(), "");
    }
}

// --- particles ---------------------------------------------------------------------------------

TEST_F(ExtensionTest, StarExplosionPreset) {
    ParticleStarExp* p = ParticleStarExp::create();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getTotalParticles(), 250);
    // The rate is the particle count divided by the life of 3 seconds, so the smaller system of 30
    // below emits 10 per second.
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 250.0f / 3);
    EXPECT_FLOAT_EQ(p->getDuration(), 0.1f);
    EXPECT_EQ(p->getEmitterMode(), plat::ParticleSystem::Mode::GRAVITY);
    EXPECT_EQ(p->getGravity(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(p->getSpeed(), 60);
    EXPECT_FLOAT_EQ(p->getSpeedVar(), 20);
    EXPECT_FLOAT_EQ(p->getAngle(), 90);
    EXPECT_FLOAT_EQ(p->getAngleVar(), 10);
    EXPECT_EQ(p->getPosition(), Vec2(540, 60));  // the 1080-wide window
    EXPECT_EQ(p->getPosVar(), Vec2(40, 20));
    EXPECT_FLOAT_EQ(p->getLife(), 3);
    EXPECT_FLOAT_EQ(p->getLifeVar(), 0.25f);
    EXPECT_FLOAT_EQ(p->getStartSize(), 54);
    EXPECT_FLOAT_EQ(p->getStartSizeVar(), 10);
    EXPECT_FLOAT_EQ(p->getEndSize(), plat::ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
    EXPECT_FLOAT_EQ(p->getStartColor().r, 0.76f);
    EXPECT_FLOAT_EQ(p->getStartColor().g, 0.25f);
    EXPECT_FLOAT_EQ(p->getStartColor().b, 0.12f);
    EXPECT_FLOAT_EQ(p->getEndColor().a, 1.0f);
    EXPECT_FLOAT_EQ(p->getEndColor().r, 0);
    EXPECT_TRUE(p->isBlendAdditive());
    ASSERT_NE(p->getTexture(), nullptr);
    // The picture is held in the texture cache under this key, which is how the second system
    // comes to share the same texture.
    EXPECT_EQ(p->getTexture(), plat::TextureCache::getInstance()->getTextureForKey("pic/particle_explode1.png"));
    EXPECT_EQ(p->getTexture()->getPixelsWide(), 16);  // the built-in picture

    ParticleStarExp* small = ParticleStarExp::createWithTotalParticles(30);
    ASSERT_NE(small, nullptr);
    EXPECT_FLOAT_EQ(small->getEmissionRate(), 10);
    EXPECT_EQ(small->getTexture(), p->getTexture());
}

TEST_F(ExtensionTest, StarExplosionUsesACachedPicture) {
    plat::Image* image = new plat::Image();
    ASSERT_TRUE(image->initWithImageFile(kPicture));
    // A picture already cached under the key is used instead of the built-in one. The image can be
    // released straight away, since the particles use the cached texture.
    plat::Texture2D* cached = plat::TextureCache::getInstance()->addImage(image, "pic/particle_explode1.png");
    image->release();
    ParticleStarExp* p = ParticleStarExp::create();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getTexture(), cached);
    EXPECT_EQ(p->getTexture()->getPixelsWide(), 4);
}

// --- shaders -----------------------------------------------------------------------------------

TEST_F(ExtensionTest, ShaderStatesReadTheirFragmentAssets) {
    useShaderFixtures();
    auto* files = plat::FileUtils::getInstance();
    const std::pair<plat::GLProgramState* (*)(), const char*> cases[] = {
        {&PubShader::createGrayGLProgramState, "pub_shader/example_GreyScale.fsh"},
        {&PubShader::createSepiaGLProgramState, "pub_shader/example_Sepia.fsh"},
        {&PubShader::createBlurGLProgramState, "pub_shader/example_Blur.fsh"},
    };
    // Comparing the whole source with the asset's text catches a factory that loads another
    // effect's file.
    for (const auto& [factory, file] : cases) {
        plat::GLProgramState* state = factory();
        ASSERT_NE(state, nullptr) << file;
        EXPECT_EQ(state->getGLProgram()->getFragmentSource(), files->getStringFromFile(file)) << file;
        EXPECT_EQ(state->getGLProgram()->getVertexSource(), plat::GLProgram::POSITION_TEXTURE_COLOR_NO_MVP_VERT);
    }
    // These are fixed presets, not taken from any picture, unlike the resolution that SpriteBlur
    // sets from its own texture.
    plat::GLProgramState* blur = PubShader::createBlurGLProgramState();
    EXPECT_EQ(blur->getUniformVec2("resolution"), Vec2(85, 121));
    EXPECT_FLOAT_EQ(blur->getUniformFloat("blurRadius"), 10);
    EXPECT_FLOAT_EQ(blur->getUniformFloat("sampleNum"), 5);
}

TEST_F(ExtensionTest, ShaderStatesAreNullWithoutTheirAssets) {
    // The shader folder is deliberately not added here. A search path left over from another test
    // would make these calls succeed.
    EXPECT_EQ(PubShader::createGrayGLProgramState(), nullptr);
    EXPECT_EQ(PubShader::createSepiaGLProgramState(), nullptr);
    EXPECT_EQ(PubShader::createBlurGLProgramState(), nullptr);
}

// --- blur sprite -------------------------------------------------------------------------------

TEST_F(ExtensionTest, BlurSpriteSetsItsUniforms) {
    useShaderFixtures();
    SpriteBlur* sprite = SpriteBlur::create(kPicture);
    ASSERT_NE(sprite, nullptr);
    plat::GLProgramState* state = sprite->getGLProgramState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->getUniformVec2("resolution"), Vec2(4, 2));
    // The fallback of -1 tells a radius that was set to 0 from one that was never set.
    EXPECT_FLOAT_EQ(state->getUniformFloat("blurRadius", -1), 0);
    EXPECT_FLOAT_EQ(state->getUniformFloat("sampleNum"), 7);

    sprite->setBlurRadius(3);
    sprite->setBlurSampleNum(4);
    // The state fetched before the setters is read again, so the setters must update it in place.
    EXPECT_FLOAT_EQ(state->getUniformFloat("blurRadius"), 3);
    EXPECT_FLOAT_EQ(state->getUniformFloat("sampleNum"), 4);
    EXPECT_FLOAT_EQ(sprite->getBlurRadius(), 3);
}

TEST_F(ExtensionTest, BlurSpriteRebuildsItsProgramWhenTheRendererReturns) {
    useShaderFixtures();
    SpriteBlur* sprite = SpriteBlur::create(kPicture);
    ASSERT_NE(sprite, nullptr);
    scene_->addChild(sprite);
    sprite->setBlurRadius(5);
    plat::GLProgramState* before = sprite->getGLProgramState();

    plat::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("event_renderer_recreated");
    plat::GLProgramState* after = sprite->getGLProgramState();
    ASSERT_NE(after, nullptr);
    // A new state has to replace the old one, and the radius and resolution must be carried over
    // to it, or the blur would be lost after the renderer returns.
    EXPECT_NE(after, before);
    EXPECT_FLOAT_EQ(after->getUniformFloat("blurRadius"), 5);
    EXPECT_EQ(after->getUniformVec2("resolution"), Vec2(4, 2));

    // The listener goes with the sprite.
    sprite->removeFromParent();
    // A frame passes so that any deferred release of the sprite is done. A listener outliving the
    // sprite would then be called on a destroyed object by the next event.
    stepFrames(1);
    plat::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("event_renderer_recreated");
}

TEST_F(ExtensionTest, BlurSpriteOfAMissingPictureIsNull) {
    // With the shaders available, the null result can come only from the picture.
    useShaderFixtures();
    EXPECT_EQ(SpriteBlur::create("pic/none.png"), nullptr);
}

}  // namespace
