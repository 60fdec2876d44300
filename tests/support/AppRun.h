#pragma once
#include "manager/BabyDressup.h"
#include "manager/BabyTask.h"
#include "manager/ForestParkManager.h"
#include "manager/GoldenTicketManager.h"
#include "manager/ReduzAchievement.h"
#include "manager/ReduzBigSpin.h"
#include "manager/ReduzBuildingLittle.h"
#include "manager/ReduzCompetition.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzMainLevelRush.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzPhotoCollect.h"
#include "manager/ReduzTask.h"
#include "manager/ReduzTreasure.h"
#include "manager/ReduzValentine.h"
#include "manager/ReduzZarvoTrack.h"
#include "manager/UserRaceInfo.h"

// One run of the app: a manager fresh from the static start-up, standing in
// for the process-wide one while it lives. Its sub-managers are freed with it.
class AppRun {
public:
    AppRun() : saved_(g) {
        manager_ = new ReduzManager();
        g = pub_game = manager_;
    }
    ~AppRun() {
        ReduzManager& m = *manager_;
        delete m.magic;
        delete m.task;
        delete m.achievement;
        delete m.building_little;
        delete m.treasure;
        delete m.photo_collect;
        delete m.tracker;
        delete m.competition;
        delete m.valentine;
        delete m.level_rush;
        delete m.big_spin;
        delete m.baby_dressup;
        delete m.baby_task;
        for (UserRaceInfo* race : {m.race_week_rank, m.race_cup_rank, m.race_continue_pass, m.race_pass15,
                                   m.race_same_light, m.race_through_ice_river}) {
            delete race;
        }
        delete m.golden_ticket;
        delete m.forest_park;
        delete manager_;
        g = pub_game = saved_;
    }
    AppRun(const AppRun&) = delete;
    AppRun& operator=(const AppRun&) = delete;

    // What the first scene does when it starts.
    ReduzManager& start() {
        manager_->of_init_app_data();
        manager_->of_init_model("001");
        return *manager_;
    }
    ReduzManager& manager() { return *manager_; }

private:
    ReduzManager* saved_;
    ReduzManager* manager_ = nullptr;
};
