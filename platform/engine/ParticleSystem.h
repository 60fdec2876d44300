#pragma once
#include <string>

#include "engine/Node.h"
#include "engine/ParticleData.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"

namespace plat {

class ParticleBatchNode;

// An emitter. Headless: the parameters are kept and the emission is
// modelled by count only: while active, particles are emitted at the
// emission rate up to the total; a system with a duration stops emitting
// when it has elapsed, and its last particles die one life (plus variance)
// later. With auto-remove on, the system then removes itself.
class ParticleSystem : public Node {
public:
    enum class Mode { GRAVITY, RADIUS };
    enum class PositionType { FREE, RELATIVE, GROUPED };
    static constexpr float DURATION_INFINITY = -1;

    bool init() override { return initWithTotalParticles(150); }
    virtual bool initWithTotalParticles(int count);
    // Reads the ".plist" through the particle cache; false when it does not
    // load. A picture that does not load leaves the system without texture.
    virtual bool initWithFile(const std::string& plist);
    virtual bool initWithConfig(const ParticleConfig& config);

    // The ".plist" it was made from ("" otherwise).
    const std::string& getResourceFile() const { return plist_; }

    void setTotalParticles(int n);
    int getTotalParticles() const { return total_particles_; }
    // Particles alive in the count model.
    int getParticleCount() const;
    void setDuration(float d) { duration_ = d; }
    float getDuration() const { return duration_; }
    void setEmitterMode(Mode m) { mode_ = m; }
    Mode getEmitterMode() const { return mode_; }
    void setEmissionRate(float r) { emission_rate_ = r; }
    float getEmissionRate() const { return emission_rate_; }

    void setGravity(const Vec2& g) { gravity_ = g; }
    const Vec2& getGravity() const { return gravity_; }
    void setSpeed(float s) { speed_ = s; }
    float getSpeed() const { return speed_; }
    void setSpeedVar(float s) { speed_var_ = s; }
    float getSpeedVar() const { return speed_var_; }
    void setRadialAccel(float a) { radial_accel_ = a; }
    float getRadialAccel() const { return radial_accel_; }
    void setRadialAccelVar(float a) { radial_accel_var_ = a; }
    float getRadialAccelVar() const { return radial_accel_var_; }
    void setTangentialAccel(float a) { tangential_accel_ = a; }
    float getTangentialAccel() const { return tangential_accel_; }
    void setTangentialAccelVar(float a) { tangential_accel_var_ = a; }
    float getTangentialAccelVar() const { return tangential_accel_var_; }

    void setStartRadius(float r) { start_radius_ = r; }
    float getStartRadius() const { return start_radius_; }
    void setStartRadiusVar(float r) { start_radius_var_ = r; }
    float getStartRadiusVar() const { return start_radius_var_; }
    void setEndRadius(float r) { end_radius_ = r; }
    float getEndRadius() const { return end_radius_; }
    void setEndRadiusVar(float r) { end_radius_var_ = r; }
    float getEndRadiusVar() const { return end_radius_var_; }
    void setRotatePerSecond(float r) { rotate_per_second_ = r; }
    float getRotatePerSecond() const { return rotate_per_second_; }
    void setRotatePerSecondVar(float r) { rotate_per_second_var_ = r; }
    float getRotatePerSecondVar() const { return rotate_per_second_var_; }

    void setAngle(float a) { angle_ = a; }
    float getAngle() const { return angle_; }
    void setAngleVar(float a) { angle_var_ = a; }
    float getAngleVar() const { return angle_var_; }
    void setLife(float l) { life_ = l; }
    float getLife() const { return life_; }
    void setLifeVar(float l) { life_var_ = l; }
    float getLifeVar() const { return life_var_; }
    void setStartSize(float s) { start_size_ = s; }
    float getStartSize() const { return start_size_; }
    void setStartSizeVar(float s) { start_size_var_ = s; }
    float getStartSizeVar() const { return start_size_var_; }
    // START_SIZE_EQUAL_TO_END_SIZE (-1) keeps the start size.
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1;
    void setEndSize(float s) { end_size_ = s; }
    float getEndSize() const { return end_size_; }
    void setEndSizeVar(float s) { end_size_var_ = s; }
    float getEndSizeVar() const { return end_size_var_; }
    void setStartSpin(float s) { start_spin_ = s; }
    float getStartSpin() const { return start_spin_; }
    void setStartSpinVar(float s) { start_spin_var_ = s; }
    float getStartSpinVar() const { return start_spin_var_; }
    void setEndSpin(float s) { end_spin_ = s; }
    float getEndSpin() const { return end_spin_; }
    void setEndSpinVar(float s) { end_spin_var_ = s; }
    float getEndSpinVar() const { return end_spin_var_; }
    void setStartColor(const Color4F& c) { start_color_ = c; }
    const Color4F& getStartColor() const { return start_color_; }
    void setStartColorVar(const Color4F& c) { start_color_var_ = c; }
    const Color4F& getStartColorVar() const { return start_color_var_; }
    void setEndColor(const Color4F& c) { end_color_ = c; }
    const Color4F& getEndColor() const { return end_color_; }
    void setEndColorVar(const Color4F& c) { end_color_var_ = c; }
    const Color4F& getEndColorVar() const { return end_color_var_; }
    void setPosVar(const Vec2& v) { pos_var_ = v; }
    const Vec2& getPosVar() const { return pos_var_; }
    void setSourcePosition(const Vec2& p) { source_position_ = p; }
    const Vec2& getSourcePosition() const { return source_position_; }
    void setPositionType(PositionType t) { position_type_ = t; }
    PositionType getPositionType() const { return position_type_; }

    void setTexture(Texture2D* t) { texture_ = t; }
    Texture2D* getTexture() const { return texture_.get(); }
    void setTextureWithRect(Texture2D* t, const Rect& r) { texture_ = t; texture_rect_ = r; }
    void setDisplayFrame(SpriteFrame* frame);
    const Rect& getTextureRect() const { return texture_rect_; }
    void setBlendFunc(const BlendFunc& b) { blend_ = b; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    void setBlendAdditive(bool additive);
    bool isBlendAdditive() const;

    void setAutoRemoveOnFinish(bool r) { auto_remove_ = r; }
    bool isAutoRemoveOnFinish() const { return auto_remove_; }
    // Stops emitting; live particles run out their life.
    void stopSystem();
    // Restarts emission from the beginning.
    void resetSystem();
    bool isActive() const { return active_; }
    float getElapsed() const { return static_cast<float>(elapsed_); }

    // The batch it was added to (its parent), or nullptr.
    ParticleBatchNode* getBatchNode() const;

    void onEnter() override;
    void update(float dt) override;

protected:
    std::string plist_;
    int total_particles_ = 0;
    float duration_ = DURATION_INFINITY;
    Mode mode_ = Mode::GRAVITY;
    float emission_rate_ = 0;
    Vec2 gravity_;
    float speed_ = 0, speed_var_ = 0;
    float radial_accel_ = 0, radial_accel_var_ = 0;
    float tangential_accel_ = 0, tangential_accel_var_ = 0;
    float start_radius_ = 0, start_radius_var_ = 0, end_radius_ = 0, end_radius_var_ = 0;
    float rotate_per_second_ = 0, rotate_per_second_var_ = 0;
    float angle_ = 0, angle_var_ = 0;
    float life_ = 0, life_var_ = 0;
    float start_size_ = 0, start_size_var_ = 0, end_size_ = 0, end_size_var_ = 0;
    float start_spin_ = 0, start_spin_var_ = 0, end_spin_ = 0, end_spin_var_ = 0;
    Color4F start_color_, start_color_var_{0, 0, 0, 0}, end_color_, end_color_var_{0, 0, 0, 0};
    Vec2 pos_var_, source_position_;
    PositionType position_type_ = PositionType::FREE;
    RefPtr<Texture2D> texture_;
    Rect texture_rect_;
    BlendFunc blend_;
    bool auto_remove_ = false;
    bool active_ = true;
    double elapsed_ = 0;       // since the last reset
    double stopped_at_ = -1;   // elapsed when emission stopped
};

// The quad-drawn system the game uses.
class ParticleSystemQuad : public ParticleSystem {
public:
    static ParticleSystemQuad* create();
    // nullptr when the ".plist" does not load.
    static ParticleSystemQuad* create(const std::string& plist);
    static ParticleSystemQuad* createWithTotalParticles(int count);
};

// Draws the systems added to it with one texture. Any node may be added.
class ParticleBatchNode : public Node {
public:
    static constexpr int kDefaultCapacity = 500;
    // Made even when the picture is missing (the name is recorded).
    static ParticleBatchNode* create(const std::string& file, int capacity = kDefaultCapacity);
    static ParticleBatchNode* createWithTexture(Texture2D* texture, int capacity = kDefaultCapacity);
    bool initWithTexture(Texture2D* texture, int capacity);

    Texture2D* getTexture() const { return texture_.get(); }
    void setTexture(Texture2D* t) { texture_ = t; }
    const std::string& getResourceName() const { return file_; }
    int getCapacity() const { return capacity_; }
    void setBlendFunc(const BlendFunc& b) { blend_ = b; }
    const BlendFunc& getBlendFunc() const { return blend_; }

private:
    RefPtr<Texture2D> texture_;
    std::string file_;
    int capacity_ = kDefaultCapacity;
    BlendFunc blend_;
};

}  // namespace plat
