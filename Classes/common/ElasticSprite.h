#pragma once
#include <string>

#include "engine/Sprite.h"

// A sprite that breathes: each frame its scale swings a little around the
// base scale that the scale setters give.
class ElasticSprite : public plat::Sprite {
public:
    // null when the picture or frame is missing.
    static ElasticSprite* create(const std::string& file);
    static ElasticSprite* createWithSpriteFrame(plat::SpriteFrame* frame);
    static ElasticSprite* createWithSpriteFrameName(const std::string& name);

    void setScale(float s) override;
    void setScale(float x, float y);
    void setScaleX(float x) override;
    void setScaleY(float y) override;
    void setBounceEnable(bool enable);
    void setBounceFrequency(float frequency);
    void setBounceAmplitude(float amplitude);

    bool isBounceEnabled() const { return bounce_enabled_; }
    float getBounceFrequency() const { return bounce_frequency_; }
    float getBounceAmplitude() const { return bounce_amplitude_; }
    float getPhase() const { return phase_; }
    float getBaseScaleX() const { return base_scale_x_; }
    float getBaseScaleY() const { return base_scale_y_; }

    void onEnter() override;
    void update(float dt) override;

private:
    bool bounce_enabled_ = true;
    float bounce_frequency_ = 0.3f;
    float bounce_amplitude_ = 0.002f;
    float phase_ = 0;
    float base_scale_x_ = 1;
    float base_scale_y_ = 1;
};
