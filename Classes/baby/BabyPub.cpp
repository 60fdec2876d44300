/*
 * Holds the parts of the baby service that touch no skeleton: the single instance, the care timer
 * and the atlas choice.
 */
#include "baby/BabyPub.h"

#include "baby/BabyDressup.h"
#include "baby/BabyTask.h"
#include "engine/Clock.h"
#include "manager/ReduzManager.h"

BabyPub* BabyPub::getInstance() {
    static BabyPub* instance = new BabyPub();
    return instance;
}

bool BabyPub::of_baby_choices_state() {
    // Strictly more: at exactly 10800 seconds the answer is still false.
    return g && g->baby_dressup && plat::Clock::now() - g->baby_dressup->care_use_time > 10800;
}

std::string BabyPub::of_atlas_for_look(const std::string& look) {
    return look == "role_girl_black" ? kGirlAtlas : kBoyAtlas;
}
