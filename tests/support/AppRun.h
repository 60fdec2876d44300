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
