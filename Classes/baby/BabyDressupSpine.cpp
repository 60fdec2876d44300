// The wardrobe put on the baby's skeleton.
#include "baby/BabyDressup.h"
#include "engine/TextureCache.h"
#include "skeleton/SkeletonAnimation.h"

// A null skeleton is let through, so callers need not check for one.
void BabyDressup::of_put_picture(plat::spine::SkeletonAnimation* skeleton, const BabyClothesSlot& slot) {
    if (!skeleton) return;
    const std::string& path = slot.picture_path.empty() ? std::string(kTransparentPicture) : slot.picture_path;
    if (plat::Texture2D* picture = plat::TextureCache::getInstance()->addImage(path))
        skeleton->changeAttachment(slot.spine_slot, slot.spine_picture, picture);
}

// Clears before it dresses: a displaced type that the try-on outfit wears is blanked first, then
// the item's own pictures go in. Where both use one attachment, the reverse order would blank the
// new picture. An unknown id changes nothing.
void BabyDressup::of_baby_dressup_spine(plat::spine::SkeletonAnimation* skeleton, const std::string& id) {
    const BabyClothes* item = of_find_clothes(id);
    if (!item) return;
    const std::vector<std::string> displaced = item->displaced_types;
    for (const std::string& type : displaced)
        for (const BabyClothes& worn : try_on_outfit)
            if (worn.clothes_type == type && !worn.clothes_id.empty()) {
                of_clear_dressup_place(skeleton, type);
                // The clear hands the type to of_temporary_baby_clothes_update, which may change
                // the list being walked, so the walk stops here.
                break;
            }
    of_dressup_place(skeleton, id);
}

void BabyDressup::of_dressup_place(plat::spine::SkeletonAnimation* skeleton, const std::string& id) {
    const BabyClothes* item = of_find_clothes(id);
    if (!item) return;
    of_temporary_baby_clothes_update(item->clothes_type, id);
    for (const BabyClothesSlot& slot : item->clothes_slots) of_put_picture(skeleton, slot);
}

void BabyDressup::of_clear_dressup_place(plat::spine::SkeletonAnimation* skeleton, const std::string& type) {
    if (type == "baby_hair") return;  // the baby always keeps a hair item
    // The slots come from the first item of the type, whichever one is worn, so items of a type
    // need to share their slots.
    const BabyClothes* item = of_find_clothes_of_type(type);
    if (!item) return;
    of_temporary_baby_clothes_update(type, "");
    for (const BabyClothesSlot& slot : item->clothes_slots)
        of_put_picture(skeleton, {slot.spine_slot, slot.spine_picture, ""});
}
