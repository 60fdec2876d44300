#pragma once
#include <string>

#include "engine/Sprite.h"

namespace plat {
class EventListenerCustom;
}

// A sprite drawn through the blur shader. The program is built again when
// the graphics context comes back ("event_renderer_recreated").
class SpriteBlur : public plat::Sprite {
public:
    static SpriteBlur* create(const std::string& file);

    ~SpriteBlur() override;
    using plat::Sprite::initWithTexture;
    bool initWithTexture(plat::Texture2D* texture, const plat::Rect& rect) override;
    void initGLProgram();
    void setBlurRadius(float radius);
    void setBlurSampleNum(float num);

    float getBlurRadius() const { return blur_radius_; }
    float getBlurSampleNum() const { return blur_sample_num_; }

    static constexpr const char* kRendererRecreated = "event_renderer_recreated";

private:
    float blur_radius_ = 0;
    float blur_sample_num_ = 7;
    plat::EventListenerCustom* recreate_listener_ = nullptr;  // the dispatcher holds it
};
