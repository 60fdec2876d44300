#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/MissingFiles.h"
#include "engine/Types.h"

namespace plat {

// Parameters of a particle system as a particle ".plist" gives them. Keys
// missing from the file keep the defaults below.
struct ParticleConfig {
    enum EmitterType { GRAVITY = 0, RADIUS = 1 };

    int maxParticles = 0;
    float duration = -1;  // -1: emits until stopped
    float emissionRate = 0;  // "emissionRate", else maxParticles / particleLifespan
    int emitterType = GRAVITY;

    float angle = 0, angleVariance = 0;
    float particleLifespan = 0, particleLifespanVariance = 0;
    float startParticleSize = 0, startParticleSizeVariance = 0;
    float finishParticleSize = 0, finishParticleSizeVariance = 0;
    float rotationStart = 0, rotationStartVariance = 0;
    float rotationEnd = 0, rotationEndVariance = 0;
    Vec2 sourcePosition, sourcePositionVariance;
    Color4F startColor{0, 0, 0, 0}, startColorVariance{0, 0, 0, 0};
    Color4F finishColor{0, 0, 0, 0}, finishColorVariance{0, 0, 0, 0};
    BlendFunc blendFunc;

    // Gravity mode.
    Vec2 gravity;
    float speed = 0, speedVariance = 0;
    float radialAcceleration = 0, radialAccelVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelVariance = 0;
    bool rotationIsDir = false;

    // Radius mode.
    float maxRadius = 0, maxRadiusVariance = 0;
    float minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;

    // Picture: the name as written, the same name beside the ".plist" file,
    // and the embedded picture text (base64, as stored) when the file has one.
    std::string textureFileName;
    std::string texturePath;
    std::string textureImageData;
    int yCoordFlipped = 1;

    std::string sourceFile;  // full path of the ".plist"
};

// Reads a particle ".plist" through the asset search paths. A missing file
// or one that is not a plist dictionary: false and a warning; `out` is then
// left at its defaults.
bool loadParticleConfig(const std::string& path, ParticleConfig& out);

// Parsed particle files by the path they were asked for. A file that does
// not load is remembered until the search paths change (a later one may
// supply it) or the cache is cleared.
class ParticleCache {
public:
    static ParticleCache* getInstance();
    // The cached or newly read config; nullptr when it does not load.
    const ParticleConfig* get(const std::string& path);
    void clear() {
        configs_.clear();
        failed_.forget();
    }
    size_t size() const { return configs_.size(); }

    // Upper bound for maxParticles; larger counts are lowered with a warning.
    static constexpr int kMaxParticlesLimit = 100000;

private:
    ParticleCache() = default;
    std::map<std::string, std::unique_ptr<ParticleConfig>> configs_;
    MissingFiles failed_;
};

}  // namespace plat
