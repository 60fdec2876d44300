/*
 * Draws a sprite through a blur program that is built whenever its texture is set up. The first
 * set-up also registers a listener, which builds the program again after the graphics context was
 * lost. The radius lives both in a field and in the program state, so that a rebuilt state can be
 * given it again.
 */
#include "common/SpriteBlur.h"

#include "common/PubShader.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/GLProgram.h"
#include "engine/Log.h"

SpriteBlur* SpriteBlur::create(const std::string& file) {
    auto* sprite = new SpriteBlur();
    const bool bad_name_ok = sprite->initWithFile("");
    plat::log(plat::LogLevel::Info, "SpriteBlur", "Test call Sprite::initWithFile with bad file name result is : %s",
              bad_name_ok ? "true" : "false");
    // This call alone decides whether a sprite is returned; the result of the earlier one is only
    // logged.
    if (!sprite->initWithFile(file)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

SpriteBlur::~SpriteBlur() = default;

bool SpriteBlur::initWithTexture(plat::Texture2D* texture, const plat::Rect& rect) {
    // Each set-up puts the radius back to 0, so setBlurRadius has to be called after it.
    blur_radius_ = 0;
    if (!Sprite::initWithTexture(texture, rect)) return false;
    // Set-up can run more than once on the same sprite, and a second listener would build the
    // program twice for each event.
    if (!recreate_listener_) {
        recreate_listener_ = plat::EventListenerCustom::create(kRendererRecreated, [this](plat::EventCustom*) {
            initGLProgram();
        });
        event_dispatcher_->addEventListenerWithSceneGraphPriority(recreate_listener_, this);
    }
    initGLProgram();
    return true;
}

void SpriteBlur::initGLProgram() {
    plat::GLProgram* program = PubShader::of_create_program(PubShader::kBlurFragment);
    // When the program cannot be built, the sprite keeps the state it had.
    if (!program) return;
    setGLProgramState(plat::GLProgramState::getOrCreateWithGLProgram(program));
    plat::GLProgramState* state = getGLProgramState();
    if (!state) return;
    plat::Size pixels;
    if (texture_) pixels = texture_->getContentSizeInPixels();
    // The size is given in pixels, not in points, so it follows the texture itself and not the
    // content scale.
    state->setUniformVec2("resolution", plat::Vec2(pixels.width, pixels.height));
    state->setUniformFloat("blurRadius", blur_radius_);
    state->setUniformFloat("sampleNum", 7);
}

void SpriteBlur::setBlurRadius(float radius) {
    blur_radius_ = radius;
    if (plat::GLProgramState* state = getGLProgramState()) state->setUniformFloat("blurRadius", radius);
}

void SpriteBlur::setBlurSampleNum(float num) {
    blur_sample_num_ = num;
    if (plat::GLProgramState* state = getGLProgramState()) state->setUniformFloat("sampleNum", num);
}
