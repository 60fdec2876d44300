// The skeleton data reader and its atlas on arbitrary bytes.
// Layout: atlas text, a 0x00 byte, skeleton JSON (no 0x00: the text is the
// skeleton, read with the test atlas). Whatever they hold, a skeleton that
// loads has bones whose parents come before them, slots on its bones and
// animations of a finite length; a skeleton made from it plays, queues and
// mixes every animation, takes every skin and attachment, and places every
// bone at a finite point.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "engine/FileUtils.h"
#include "engine/Ref.h"
#include "engine/TextureCache.h"
#include "skeleton/Atlas.h"
#include "skeleton/SkeletonAnimation.h"
#include "skeleton/SkeletonData.h"

namespace {

std::string g_assets;
std::string g_test_atlas;

void check_data(const plat::spine::SkeletonData& data) {
    const auto& bones = data.getBones();
    for (size_t i = 0; i < bones.size(); ++i) FUZZ_CHECK(bones[i].parent >= -1 && bones[i].parent < static_cast<int>(i));
    for (const auto& slot : data.getSlots()) FUZZ_CHECK(slot.bone >= 0 && slot.bone < static_cast<int>(bones.size()));
    for (const auto& skin : data.getSkins())
        for (const auto& entry : skin.attachments)
            FUZZ_CHECK(entry.first.first >= 0 && entry.first.first < static_cast<int>(data.getSlots().size()));
    for (const auto& animation : data.getAnimations())
        FUZZ_CHECK(std::isfinite(animation.duration) && animation.duration >= 0);
}

void play(plat::spine::SkeletonData* data) {
    plat::spine::SkeletonAnimation* skeleton = plat::spine::SkeletonAnimation::createWithData(data, 0.5f);
    if (!skeleton) return;
    skeleton->setCompleteListener([](plat::spine::TrackEntry*) {});
    const auto& animations = data->getAnimations();
    for (size_t i = 0; i < animations.size() && i < 8; ++i) {
        skeleton->setAnimation(static_cast<int>(i % 3), animations[i].name, i % 2 == 0);
        skeleton->addAnimation(0, animations[i].name, false, i % 2 == 0 ? 0.0f : -0.5f);
        if (i > 0) skeleton->setMix(animations[i - 1].name, animations[i].name, 0.2f);
    }
    for (float dt : {0.0f, 1.0f / 60, 0.5f, 2.0f, 100.0f}) skeleton->update(dt);
    for (const auto& skin : data->getSkins()) skeleton->setSkin(skin.name);
    skeleton->setSkin("");
    for (const auto& slot : data->getSlots()) {
        skeleton->setAttachment(slot.name, slot.attachment);
        skeleton->getAttachment(slot.name);
    }
    for (const auto& bone : data->getBones()) {
        const auto at = skeleton->getBoneWorldPosition(bone.name);
        FUZZ_CHECK(at && std::isfinite(at->x) && std::isfinite(at->y));
    }
    skeleton->clearTracks();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plat::setLogQuiet(true);
    g_assets = fuzz::make_dir("fuzz_skeleton");
    const std::string spine = std::string(FW_SOURCE_DIR) + "/tests/data/spine/";
    plat::FileUtils* files = plat::FileUtils::getInstance();
    fuzz::write_file(g_assets + "spine_test.png", files->getStringFromFile(spine + "spine_test.png"));
    g_test_atlas = files->getStringFromFile(spine + "spine_test.atlas");
    files->setSearchPaths({g_assets});
    // The test atlas's page, decoded once and held for the process: every
    // input that names it is given the same picture.
    plat::Texture2D* page = plat::TextureCache::getInstance()->addImage(g_assets + "spine_test.png");
    if (!page) std::abort();
    page->retain();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t nul = text.find('\0');
    const std::string atlas_text = nul == std::string::npos ? g_test_atlas : text.substr(0, nul);
    const std::string json = nul == std::string::npos ? text : text.substr(nul + 1);

    plat::spine::Atlas* atlas = plat::spine::Atlas::createFromText(atlas_text, g_assets);
    if (atlas) {
        for (const auto& region : atlas->getRegions())
            FUZZ_CHECK(region.page >= 0 && region.page < static_cast<int>(atlas->getPages().size()));
    }
    plat::spine::SkeletonData* skeleton = plat::spine::SkeletonData::createFromJson(json, atlas, "fuzz");
    if (skeleton) {
        check_data(*skeleton);
        play(skeleton);
    }
    plat::AutoreleasePool::getInstance()->clear();
    plat::TextureCache::getInstance()->removeUnusedTextures();
    // The requests kept for tests would outlive the input and cost it a leak check.
    plat::spine::SkeletonLog::clear();
    fuzz::end_input();
    return 0;
}
