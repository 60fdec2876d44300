#pragma once

namespace plat::spine {
class SkeletonAnimation;
}

// The one baby service: builds the baby skeleton for the screens that show
// the baby. Made on first use, kept for the process.
class BabyPub {
public:
    static BabyPub* getInstance();

    // A new baby skeleton from the manager's cached baby skeleton data, not
    // yet added anywhere; null while that data is not loaded.
    plat::spine::SkeletonAnimation* createSpine();

private:
    BabyPub() = default;
};
