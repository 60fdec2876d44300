#pragma once
#include "engine/Actions.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace plat {

// Shows part of a sprite: a radial sweep or a bar, by percentage (0..100).
class ProgressTimer : public Node, public ProgressTarget {
public:
    enum class Type { RADIAL, BAR };

    // nullptr for a null sprite. Content size is the sprite's.
    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    void setType(Type t) { type_ = t; }
    Type getType() const { return type_; }
    // Clamped to 0..100.
    void setPercentage(float p);
    float getPercentage() const { return percentage_; }
    void setPercent(float p) override { setPercentage(p); }
    float getPercent() override { return percentage_; }
    float getPercent() const { return percentage_; }

    void setReverseDirection(bool r) { reverse_ = r; }
    bool isReverseDirection() const { return reverse_; }
    void setMidpoint(const Vec2& m) { midpoint_ = m; }
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& r) { bar_change_rate_ = r; }
    const Vec2& getBarChangeRate() const { return bar_change_rate_; }

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }

private:
    RefPtr<Sprite> sprite_;
    Type type_ = Type::RADIAL;
    float percentage_ = 0;
    bool reverse_ = false;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 bar_change_rate_{1, 1};
};

}  // namespace plat
