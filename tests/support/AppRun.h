#pragma once
#include "baby/BabyDressup.h"
#include "baby/BabyTask.h"
#include "engine/LayoutLoader.h"
#include "event/ForestParkManager.h"
#include "event/GoldenTicketManager.h"
#include "manager/ReduzAchievement.h"
#include "event/ReduzBigSpin.h"
#include "event/ReduzBuildingLittle.h"
#include "event/ReduzCompetition.h"
#include "manager/ReduzMagic.h"
#include "event/ReduzMainLevelRush.h"
#include "manager/ReduzManager.h"
#include "album/ReduzPhotoCollect.h"
#include "manager/ReduzTask.h"
#include "event/ReduzTreasure.h"
#include "event/ReduzValentine.h"
#include "track/ReduzZarvoTrack.h"
#include "race/UserRaceInfo.h"

// One run of the app: a manager fresh from the static start-up, standing in
// for the process-wide one while it lives. Its sub-managers are freed with it.
// Like a new process it reads the layouts afresh (a test may have changed them).
class AppRun {
public:
    AppRun() : saved_(g) {
        plat::LayoutLoader::purgeCache();
        manager_ = new ReduzManager();
        g = pub_game = manager_;
    }
    ~AppRun() {
        manager_->of_delete_sub_managers();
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
