#pragma once
#include <string>

namespace plat::spine {
class SkeletonAnimation;
class SkeletonData;
}  // namespace plat::spine
class PanelBabyTaskCollect;

// The one baby service: makes the baby skeleton every screen shows, dressed
// in the saved outfit, with the face dirty only while a task wants it
// washed, and hangs the wish bubble above a baby. Made on first use, kept
// for the process.
class BabyPub {
public:
    static constexpr const char* kSkeletonFile = "spine/role_baby.skel";
    static constexpr const char* kBoyAtlas = "spine/role_baby_boy_white.atlas";
    static constexpr const char* kGirlAtlas = "spine/role_baby_girl_black.atlas";

    static BabyPub* getInstance();

    // A new baby skeleton on the manager's baby skeleton data, dressed; not
    // added anywhere. Null while that data is not loaded.
    plat::spine::SkeletonAnimation* createSpine();
    // Dresses the skeleton from the saved outfit.
    void of_dressup_current_clothes(plat::spine::SkeletonAnimation* skeleton);
    // The wish bubble on an anchor node above the baby; null without a skeleton.
    PanelBabyTaskCollect* of_create_baby_task_collect(plat::spine::SkeletonAnimation* skeleton);
    // More than three hours since the last care.
    bool of_baby_choices_state();

    // The atlas of a look: the black girl's for "role_girl_black", the
    // white boy's for any other.
    static std::string of_atlas_for_look(const std::string& look);
    // The baby skeleton data with that atlas, read once per manager and kept
    // for its life (babies made from it keep working when another replaces
    // it); null when the files do not load.
    plat::spine::SkeletonData* of_skeleton_data(const std::string& atlas);
    // The manager's baby skeleton data becomes the one of the atlas (the
    // old one stays kept); false when it does not load (nothing changes).
    bool of_use_skeleton_data(const std::string& atlas);

private:
    BabyPub() = default;
};
