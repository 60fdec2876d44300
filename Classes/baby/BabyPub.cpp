#include "baby/BabyPub.h"

#include "manager/ReduzManager.h"
#include "skeleton/SkeletonAnimation.h"

BabyPub* BabyPub::getInstance() {
    static BabyPub* instance = new BabyPub();
    return instance;
}

plat::spine::SkeletonAnimation* BabyPub::createSpine() {
    if (!g || !g->baby_skeleton) return nullptr;
    // The wardrobe dresses the baby once it keeps the outfit; until then the
    // skeleton shows its default skin.
    return plat::spine::SkeletonAnimation::createWithData(g->baby_skeleton);
}
