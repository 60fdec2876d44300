/*
 * Turns a particle plist into a ParticleConfig and keeps the parsed result for reuse.
 * ParticleCache::get answers from its loaded configs or its record of failed paths, and otherwise
 * calls loadParticleConfig, which finds and parses the file and reads it key by key through a
 * Reader. The Reader supplies a default for an absent key, so a sparse file still loads; only a
 * file that is not found or is not a dictionary fails.
 */
#include "engine/ParticleData.h"

#include <cmath>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Value.h"

namespace plat {
namespace {

// Holds a reference to the map, so the parsed Value must outlive the Reader.
class Reader {
public:
    explicit Reader(const ValueMap& m) : m_(m) {}
    bool has(const char* key) const { return m_.count(key) > 0; }
    float f(const char* key, float def = 0) const {
        auto it = m_.find(key);
        if (it == m_.end()) return def;
        float v = it->second.asFloat();
        // A NaN or infinite number is treated like a missing key and gives the default.
        return std::isfinite(v) ? v : def;
    }
    int i(const char* key, int def = 0) const {
        auto it = m_.find(key);
        return it == m_.end() ? def : it->second.asInt();
    }
    std::string s(const char* key) const {
        auto it = m_.find(key);
        return it == m_.end() ? "" : it->second.asString();
    }
    // Appends the channel names to the prefix, so "startColor" reads "startColorRed" and so on. A
    // missing channel is 0, alpha included.
    Color4F color(const char* prefix) const {
        std::string p = prefix;
        return Color4F(f((p + "Red").c_str()), f((p + "Green").c_str()), f((p + "Blue").c_str()),
                       f((p + "Alpha").c_str()));
    }

private:
    const ValueMap& m_;
};

}  // namespace

// The result is built in a local and moved to `out` at the end, so a failure leaves only defaults
// there. `out` is reset before `path` is used, so `path` must not be a string inside `out`.
bool loadParticleConfig(const std::string& path, ParticleConfig& out) {
    out = ParticleConfig();
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        logWarning("particles: '%s' not found", path.c_str());
        return false;
    }
    Value root = readPlistFile(full);
    if (root.getType() != Value::Type::MAP) {
        logWarning("particles: '%s' is not a particle dictionary", path.c_str());
        return false;
    }
    Reader r(root.asValueMap());
    ParticleConfig c;
    c.sourceFile = full;

    c.maxParticles = r.i("maxParticles");
    // Clamps instead of rejecting the file: -5 becomes 0 and 250000 becomes 100000. This has to
    // come before the emission rate is derived from the count below.
    if (c.maxParticles < 0 || c.maxParticles > ParticleCache::kMaxParticlesLimit) {
        logWarning("particles: '%s' asks for %d particles", path.c_str(), c.maxParticles);
        c.maxParticles = c.maxParticles < 0 ? 0 : ParticleCache::kMaxParticlesLimit;
    }
    c.duration = r.f("duration", -1);
    c.emitterType = r.i("emitterType") == ParticleConfig::RADIUS ? ParticleConfig::RADIUS
                                                                 : ParticleConfig::GRAVITY;
    c.angle = r.f("angle");
    c.angleVariance = r.f("angleVariance");
    c.particleLifespan = r.f("particleLifespan");
    c.particleLifespanVariance = r.f("particleLifespanVariance");
    c.startParticleSize = r.f("startParticleSize");
    c.startParticleSizeVariance = r.f("startParticleSizeVariance");
    c.finishParticleSize = r.f("finishParticleSize");
    c.finishParticleSizeVariance = r.f("finishParticleSizeVariance");
    c.rotationStart = r.f("rotationStart");
    c.rotationStartVariance = r.f("rotationStartVariance");
    c.rotationEnd = r.f("rotationEnd");
    c.rotationEndVariance = r.f("rotationEndVariance");
    c.sourcePosition = Vec2(r.f("sourcePositionx"), r.f("sourcePositiony"));
    c.sourcePositionVariance = Vec2(r.f("sourcePositionVariancex"), r.f("sourcePositionVariancey"));
    c.startColor = r.color("startColor");
    c.startColorVariance = r.color("startColorVariance");
    c.finishColor = r.color("finishColor");
    c.finishColorVariance = r.color("finishColorVariance");
    // Reading a missing key would give 0 and overwrite the default blend factors, hence the test
    // for presence.
    if (r.has("blendFuncSource")) c.blendFunc.src = static_cast<uint32_t>(r.i("blendFuncSource"));
    if (r.has("blendFuncDestination"))
        c.blendFunc.dst = static_cast<uint32_t>(r.i("blendFuncDestination"));

    c.gravity = Vec2(r.f("gravityx"), r.f("gravityy"));
    c.speed = r.f("speed");
    c.speedVariance = r.f("speedVariance");
    c.radialAcceleration = r.f("radialAcceleration");
    c.radialAccelVariance = r.f("radialAccelVariance");
    c.tangentialAcceleration = r.f("tangentialAcceleration");
    c.tangentialAccelVariance = r.f("tangentialAccelVariance");
    c.rotationIsDir = r.i("rotationIsDir") != 0;

    c.maxRadius = r.f("maxRadius");
    c.maxRadiusVariance = r.f("maxRadiusVariance");
    c.minRadius = r.f("minRadius");
    c.minRadiusVariance = r.f("minRadiusVariance");
    c.rotatePerSecond = r.f("rotatePerSecond");
    c.rotatePerSecondVariance = r.f("rotatePerSecondVariance");

    // An explicit rate wins, even 0. Otherwise 200 particles with a lifespan of 4 give 50 per
    // second; without a positive lifespan the rate stays 0, which also avoids dividing by zero.
    if (r.has("emissionRate")) c.emissionRate = r.f("emissionRate");
    else if (c.particleLifespan > 0) c.emissionRate = c.maxParticles / c.particleLifespan;

    c.textureFileName = r.s("textureFileName");
    if (!c.textureFileName.empty()) {
        if (c.textureFileName[0] == '/') {
            c.texturePath = c.textureFileName;
        } else {
            // A relative name is resolved beside the plist: "/res/fx/fire.plist" with "fire.png"
            // gives "/res/fx/fire.png".
            size_t slash = full.rfind('/');
            c.texturePath =
                (slash == std::string::npos ? "" : full.substr(0, slash + 1)) + c.textureFileName;
        }
    }
    c.textureImageData = r.s("textureImageData");
    c.yCoordFlipped = r.i("yCoordFlipped", 1);

    out = std::move(c);
    return true;
}

ParticleCache* ParticleCache::getInstance() {
    static ParticleCache* instance = new ParticleCache();
    return instance;
}

// The cache owns the returned config, which stays valid until clear(). Adding entries does not
// move it, because each has its own allocation.
const ParticleConfig* ParticleCache::get(const std::string& path) {
    auto it = configs_.find(path);
    if (it != configs_.end()) return it->second.get();
    // A known failure returns before any file lookup, so repeated requests do not repeat the
    // warning.
    if (failed_.contains(path)) return nullptr;
    auto config = std::make_unique<ParticleConfig>();
    if (!loadParticleConfig(path, *config)) {
        failed_.add(path);
        return nullptr;
    }
    return (configs_[path] = std::move(config)).get();
}

}  // namespace plat
