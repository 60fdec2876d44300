// The property-list reader on arbitrary bytes, as a document and as the two
// files the game reads through it: a sprite-sheet frame list (with a picture
// of its own) and a particle file. Whatever the text, every value converts
// to every kind, a copy equals what it copies, the frames the list gives are
// named and sized, and the particle numbers stay within their bounds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/FileUtils.h"
#include "engine/ParticleData.h"
#include "engine/Ref.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Value.h"

namespace {

std::string g_assets;

bool has_nan(const plat::Value& v) {
    if (v.getType() == plat::Value::Type::DOUBLE) return std::isnan(v.asDouble());
    for (const plat::Value& item : v.asValueVector())
        if (has_nan(item)) return true;
    for (const auto& entry : v.asValueMap())
        if (has_nan(entry.second)) return true;
    return false;
}

void walk(const plat::Value& v, int depth) {
    FUZZ_CHECK(depth < 100000);
    v.asBool();
    v.asInt();
    v.asInt64();
    v.asFloat();
    v.asDouble();
    v.asString();
    for (const plat::Value& item : v.asValueVector()) walk(item, depth + 1);
    for (const auto& entry : v.asValueMap()) walk(entry.second, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plat::setLogQuiet(true);
    g_assets = fuzz::make_dir("fuzz_plist");
    fuzz::write_file(g_assets + "sheet.png", plat::FileUtils::getInstance()->getStringFromFile(
                                                 std::string(FW_SOURCE_DIR) + "/tests/data/platform/rgba_4x2.png"));
    plat::FileUtils::getInstance()->setSearchPaths({g_assets});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const plat::Value doc = plat::readPlistText(text);
    walk(doc, 0);
    const plat::Value copy = doc;
    if (!has_nan(doc)) FUZZ_CHECK(copy == doc);

    fuzz::write_file(g_assets + "sheet.plist", text);
    plat::SpriteFrameCache* frames = plat::SpriteFrameCache::getInstance();
    frames->removeSpriteFrames();
    frames->addSpriteFramesWithFile("sheet.plist");
    const auto listed = doc.asValueMap().find("frames");
    if (listed != doc.asValueMap().end()) {
        for (const auto& entry : listed->second.asValueMap()) {
            if (plat::SpriteFrame* frame = frames->getSpriteFrameByName(entry.first)) {
                FUZZ_CHECK(std::isfinite(frame->getRect().size.width) && std::isfinite(frame->getRect().size.height));
            }
        }
    }
    frames->removeSpriteFrames();

    // The same file read as a particle file: the name only shows in warnings.
    plat::ParticleConfig particles;
    if (plat::loadParticleConfig("sheet.plist", particles)) {
        FUZZ_CHECK(particles.maxParticles >= 0 && particles.maxParticles <= plat::ParticleCache::kMaxParticlesLimit);
    }
    plat::AutoreleasePool::getInstance()->clear();
    fuzz::end_input();
    return 0;
}
