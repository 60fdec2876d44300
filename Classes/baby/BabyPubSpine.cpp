// The baby's skeleton: made dressed, its task-collect panel, and the skeleton data by atlas.
#include "baby/BabyDressup.h"
#include "baby/BabyPub.h"
#include "baby/BabyTask.h"
#include "baby/PanelBabyTaskCollect.h"
#include "common/PUI.h"
#include "engine/TextureCache.h"
#include "manager/ReduzManager.h"
#include "skeleton/SkeletonAnimation.h"
#include "skeleton/SkeletonData.h"

plat::spine::SkeletonAnimation* BabyPub::createSpine() {
    if (!g || !g->baby_skeleton) return nullptr;
    plat::spine::SkeletonAnimation* baby = plat::spine::SkeletonAnimation::createWithData(g->baby_skeleton);
    of_dressup_current_clothes(baby);
    return baby;
}

void BabyPub::of_dressup_current_clothes(plat::spine::SkeletonAnimation* skeleton) {
    if (!skeleton || !g) return;
    // Only hides the dirt, by the transparent picture; nothing here puts it back. Without a task
    // service the face counts as washed.
    if (!g->baby_task || !g->baby_task->of_get_baby_dirty_face_state())
        BabyDressup::of_put_picture(skeleton, {"baby_head_dirty", "baby_head_dirty", ""});
    const BabyDressup* wardrobe = g->baby_dressup;
    if (!wardrobe) return;
    // Outfit entries carry just a type and an id, so the slots are looked up in the wardrobe; an
    // id it does not know is skipped. Nothing is cleared first, so pictures from an earlier outfit
    // stay where the saved one has no slot.
    for (const BabyClothes& worn : wardrobe->outfit) {
        if (worn.clothes_id.empty()) continue;
        if (const BabyClothes* item = wardrobe->of_find_clothes(worn.clothes_id))
            for (const BabyClothesSlot& slot : item->clothes_slots) BabyDressup::of_put_picture(skeleton, slot);
    }
}

PanelBabyTaskCollect* BabyPub::of_create_baby_task_collect(plat::spine::SkeletonAnimation* skeleton) {
    if (!skeleton) return nullptr;
    // The anchor is the skeleton's child, so its position and scale are relative to the baby and
    // follow it.
    plat::Node* anchor = plat::Node::create();
    anchor->setPosition(-300, 1100);
    anchor->setScale(2);
    anchor->setName("node_baby_task_collect_position");
    skeleton->addChild(anchor, 1);
    return PanelBabyTaskCollect::create_by_parent_node(anchor, skeleton);
}

plat::spine::SkeletonData* BabyPub::of_skeleton_data(const std::string& atlas) {
    if (!g) return nullptr;
    auto it = g->baby_skeletons.find(atlas);
    if (it != g->baby_skeletons.end()) return it->second;
    plat::spine::SkeletonData* data = PUI::of_load_spine_buffer_bin(kSkeletonFile, atlas);
    // A failed load is not kept, so the next call for that atlas reads the files again.
    if (data) g->baby_skeletons[atlas] = data;  // the reference the loader gave
    return data;
}

bool BabyPub::of_use_skeleton_data(const std::string& atlas) {
    plat::spine::SkeletonData* data = of_skeleton_data(atlas);
    if (!data) return false;
    if (g->baby_skeleton == data) return true;
    // The manager's current data holds a reference of its own beside the one in the map, so a
    // switch retains the new data and releases only that extra reference on the old.
    data->retain();
    if (g->baby_skeleton) g->baby_skeleton->release();
    g->baby_skeleton = data;
    return true;
}
