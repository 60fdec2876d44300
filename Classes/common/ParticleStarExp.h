#pragma once
#include "engine/ParticleSystem.h"

// A short burst of glowing stars from the bottom middle of the window.
class ParticleStarExp : public plat::ParticleSystemQuad {
public:
    static constexpr int kDefaultParticles = 250;
    // Texture key; a built-in picture is cached under it when it is absent.
    static constexpr const char* kTextureKey = "pic/particle_explode1.png";

    static ParticleStarExp* create();
    static ParticleStarExp* createWithTotalParticles(int count);

    bool init() override { return initWithTotalParticles(kDefaultParticles); }
    bool initWithTotalParticles(int count) override;
};
