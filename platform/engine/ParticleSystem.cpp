/*
 * Sets up particle emitters from a config or a plain count and works out from elapsed time how
 * many particles to report; no single particle is simulated here. initWithFile takes a config from
 * ParticleCache, and initWithConfig copies it into members and finds the texture, by file name or
 * embedded in the plist. Once onEnter has scheduled it, update advances the clock that
 * getParticleCount reads, ends emission when the duration is over and may then remove the node.
 * The quad and batch classes add factories that return autoreleased nodes.
 */
#include "engine/ParticleSystem.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace plat {

namespace {

// Caps the inflated size at 16 MiB, so a small compressed picture cannot expand without limit.
constexpr size_t kMaxEmbeddedImageBytes = 16u << 20;

// Collects 6 bits per character and emits a byte once 8 are held. For "TW", 19 and 22 make 1238 in
// 12 bits; shifting right by 4 gives 77, 'M', and 4 bits wait for the next character. Whitespace
// is skipped, '=' ends the input, and any other foreign character or an empty result fails.
bool base64Decode(const std::string& in, std::vector<unsigned char>& out) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    out.clear();
    unsigned buf = 0;
    int bits = 0;
    for (char c : in) {
        if (c == '=') break;
        int v = value(c);
        if (v < 0) {
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
            return false;
        }
        buf = (buf << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>((buf >> bits) & 0xFF));
        }
    }
    return !out.empty();
}

// Inflates gzip or zlib data; false when it is neither or grows too large.
bool inflateData(const std::vector<unsigned char>& in, std::vector<unsigned char>& out) {
    z_stream zs{};
    // Adding 32 to the window bits lets zlib detect a gzip or zlib header by itself.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    out.clear();
    unsigned char chunk[16384];
    int rc = Z_OK;
    // Truncated input ends the loop too: with nothing left to read, inflate returns an error
    // instead of Z_OK, so the result is false. Only Z_STREAM_END counts as success.
    while (rc == Z_OK) {
        zs.next_out = chunk;
        zs.avail_out = sizeof(chunk);
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.insert(out.end(), chunk, chunk + (sizeof(chunk) - zs.avail_out));
        if (out.size() > kMaxEmbeddedImageBytes) {
            rc = Z_MEM_ERROR;
            break;
        }
    }
    inflateEnd(&zs);
    return rc == Z_STREAM_END;
}

// Tries the path beside the plist, then the name as written, and decodes the embedded picture
// last. Returns nullptr when none of them gives a texture.
Texture2D* textureFromConfig(const ParticleConfig& c) {
    if (Texture2D* t = loadTextureIfPresent(c.texturePath)) return t;
    if (Texture2D* t = loadTextureIfPresent(c.textureFileName)) return t;
    if (c.textureImageData.empty()) return nullptr;
    // The decoded picture is cached under this key, so a later system with the same config finds
    // it without decoding again. Without a texture name the key comes from the plist path, as in
    // "/fx/a.plist#texture".
    std::string key = !c.texturePath.empty() ? c.texturePath : c.sourceFile + "#texture";
    if (Texture2D* t = TextureCache::getInstance()->getTextureForKey(key)) return t;
    std::vector<unsigned char> packed, bytes;
    if (!base64Decode(c.textureImageData, packed)) {
        logWarning("particles: '%s' has an unreadable embedded picture", c.sourceFile.c_str());
        return nullptr;
    }
    const std::vector<unsigned char>* png = &packed;
    // The first bytes tell compressed data (gzip's 1f 8b or zlib's usual 78) from a bare image,
    // which goes to the decoder as it is.
    if (packed.size() >= 2 && ((packed[0] == 0x1f && packed[1] == 0x8b) || packed[0] == 0x78)) {
        if (!inflateData(packed, bytes)) {
            logWarning("particles: '%s' has an unreadable embedded picture", c.sourceFile.c_str());
            return nullptr;
        }
        png = &bytes;
    }
    Image image;
    if (!image.initWithImageData(png->data(), png->size())) return nullptr;
    return TextureCache::getInstance()->addImage(&image, key);
}

}  // namespace

bool ParticleSystem::initWithTotalParticles(int count) {
    total_particles_ = std::max(0, count);
    active_ = true;
    elapsed_ = 0;
    stopped_at_ = -1;
    blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool ParticleSystem::initWithFile(const std::string& plist) {
    const ParticleConfig* c = ParticleCache::getInstance()->get(plist);
    if (!c) return false;
    if (!initWithConfig(*c)) return false;
    plist_ = plist;
    return true;
}

// The call to initWithTotalParticles resets the clock and sets a default blend, so it must come
// before the config's values are copied. A missing texture is no failure: the rect is then empty
// and the result still true.
bool ParticleSystem::initWithConfig(const ParticleConfig& c) {
    initWithTotalParticles(c.maxParticles);
    duration_ = c.duration;
    emission_rate_ = c.emissionRate;
    mode_ = c.emitterType == ParticleConfig::RADIUS ? Mode::RADIUS : Mode::GRAVITY;
    angle_ = c.angle;
    angle_var_ = c.angleVariance;
    life_ = c.particleLifespan;
    life_var_ = c.particleLifespanVariance;
    start_size_ = c.startParticleSize;
    start_size_var_ = c.startParticleSizeVariance;
    end_size_ = c.finishParticleSize;
    end_size_var_ = c.finishParticleSizeVariance;
    start_spin_ = c.rotationStart;
    start_spin_var_ = c.rotationStartVariance;
    end_spin_ = c.rotationEnd;
    end_spin_var_ = c.rotationEndVariance;
    setPosition(c.sourcePosition);
    pos_var_ = c.sourcePositionVariance;
    start_color_ = c.startColor;
    start_color_var_ = c.startColorVariance;
    end_color_ = c.finishColor;
    end_color_var_ = c.finishColorVariance;
    blend_ = c.blendFunc;
    gravity_ = c.gravity;
    speed_ = c.speed;
    speed_var_ = c.speedVariance;
    radial_accel_ = c.radialAcceleration;
    radial_accel_var_ = c.radialAccelVariance;
    tangential_accel_ = c.tangentialAcceleration;
    tangential_accel_var_ = c.tangentialAccelVariance;
    start_radius_ = c.maxRadius;
    start_radius_var_ = c.maxRadiusVariance;
    end_radius_ = c.minRadius;
    end_radius_var_ = c.minRadiusVariance;
    rotate_per_second_ = c.rotatePerSecond;
    rotate_per_second_var_ = c.rotatePerSecondVariance;
    Texture2D* t = textureFromConfig(c);
    texture_ = t;
    texture_rect_ = t ? Rect(0, 0, t->getContentSize().width, t->getContentSize().height) : Rect();
    return true;
}

void ParticleSystem::setTotalParticles(int n) { total_particles_ = std::max(0, n); }

// While active, counts all particles emitted so far, capped at the total: rate 50 after 2 seconds
// with a total of 80 gives 80. Expired ones are not subtracted. After a stop the count holds until
// the longest lifespan has passed, then drops to 0; stopped at 5 with life 2 and variance 0.5,
// that is at 7.5.
int ParticleSystem::getParticleCount() const {
    if (total_particles_ <= 0) return 0;
    double emitting = active_ ? elapsed_ : stopped_at_;
    if (!active_ && elapsed_ - stopped_at_ >= life_ + life_var_) return 0;
    // The small addition keeps a product such as 2.9999999 from being floored to 2 when 3 is
    // meant.
    double emitted = std::floor(emission_rate_ * std::max(0.0, emitting) + 1e-6);
    return static_cast<int>(std::min<double>(total_particles_, emitted));
}

void ParticleSystem::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    setTextureWithRect(frame->getTexture(), frame->getRect());
}

// Turning additive off selects premultiplied alpha, not the blend that was set before.
void ParticleSystem::setBlendAdditive(bool additive) {
    blend_ = additive ? BlendFunc::ADDITIVE : BlendFunc::ALPHA_PREMULTIPLIED;
}

// Compares the factors themselves, so a matching blend loaded from a plist counts as additive too.
bool ParticleSystem::isBlendAdditive() const { return blend_.dst == 1 && (blend_.src == 0x0302 || blend_.src == 1); }

void ParticleSystem::stopSystem() {
    // A second call must not move the stop time, or the remaining particles would be counted for
    // longer.
    if (!active_) return;
    active_ = false;
    stopped_at_ = elapsed_;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    stopped_at_ = -1;
}

ParticleBatchNode* ParticleSystem::getBatchNode() const { return dynamic_cast<ParticleBatchNode*>(getParent()); }

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::update(float dt) {
    // The clock also runs after a stop, since getParticleCount needs it to tell when the last
    // particles have expired.
    elapsed_ += dt;
    if (active_) {
        if (duration_ >= 0 && elapsed_ + 1e-6 >= duration_) {
            active_ = false;
            // Records the nominal end, not the frame's time: with duration 1 and a frame ending at
            // 1.016, the count is based on 1.
            stopped_at_ = duration_;
        }
        return;
    }
    if (auto_remove_ && getParticleCount() == 0) {
        // Removal may drop the last other reference, so this one keeps the object alive until the
        // call has returned.
        RefPtr<ParticleSystem> keep(this);
        removeFromParentAndCleanup(true);
    }
}

// --- quads and batches ------------------------------------------------------------

ParticleSystemQuad* ParticleSystemQuad::create() { return createWithTotalParticles(150); }

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plist) {
    auto* p = new ParticleSystemQuad();
    if (!p->initWithFile(plist)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int count) {
    auto* p = new ParticleSystemQuad();
    p->initWithTotalParticles(count);
    p->autorelease();
    return p;
}

ParticleBatchNode* ParticleBatchNode::create(const std::string& file, int capacity) {
    ParticleBatchNode* b = createWithTexture(loadTextureIfPresent(file), capacity);
    // Set after creation, so the requested name replaces the texture's own path and is kept even
    // when no texture was loaded.
    b->file_ = file;
    return b;
}

ParticleBatchNode* ParticleBatchNode::createWithTexture(Texture2D* texture, int capacity) {
    auto* b = new ParticleBatchNode();
    b->initWithTexture(texture, capacity);
    b->autorelease();
    return b;
}

// A null texture is accepted and leaves file_ unchanged; a negative capacity becomes 0.
bool ParticleBatchNode::initWithTexture(Texture2D* texture, int capacity) {
    texture_ = texture;
    if (texture) file_ = texture->getPath();
    capacity_ = std::max(0, capacity);
    blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
    return true;
}

}  // namespace plat
