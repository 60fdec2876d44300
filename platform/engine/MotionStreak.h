#pragma once
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Texture2D.h"

namespace plat {

// A fading trail behind a moving node. Headless: settings are recorded and,
// each frame, the position is added as a point when it lies at least the
// minimum segment away from the last one.
class MotionStreak : public Node {
public:
    // Made even when the picture is missing (the name is recorded).
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color,
                                const std::string& path);
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color,
                                Texture2D* texture);
    bool initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);

    float getFade() const { return fade_; }
    float getMinSeg() const { return min_seg_; }
    float getStroke() const { return stroke_; }
    void setStroke(float s) { stroke_ = s; }
    Texture2D* getTexture() const { return texture_.get(); }
    void setTexture(Texture2D* t) { texture_ = t; }
    const std::string& getTextureFile() const { return texture_file_; }
    void setBlendFunc(const BlendFunc& b) { blend_ = b; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    void setFastMode(bool f) { fast_mode_ = f; }
    bool isFastMode() const { return fast_mode_; }

    // Drops the trail.
    void reset() { points_.clear(); }
    const std::vector<Vec2>& getPoints() const { return points_; }
    static constexpr size_t kMaxPoints = 256;

    void onEnter() override;
    void update(float dt) override;

private:
    float fade_ = 0, min_seg_ = 0, stroke_ = 0;
    RefPtr<Texture2D> texture_;
    std::string texture_file_;
    BlendFunc blend_;
    bool fast_mode_ = false;
    std::vector<Vec2> points_;
};

}  // namespace plat
