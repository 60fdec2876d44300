#pragma once
#include <string>
#include <vector>

#include "common/PF.h"
#include "engine/FileUtils.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "race/UserRaceInfo.h"
#include "support/GameTest.h"

// The game fixture with a fresh wallet, the manager's values these tests
// touch at their start-up state, a 1080x1920 screen, and this folder's icon
// and skeleton fixtures on the search paths.
class AwardsTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        plat::FileUtils::getInstance()->addSearchPath(std::string(FW_SOURCE_DIR) + "/tests/manager/awards/data/");
        *g->magic = ReduzMagic();
        // Lives counted at the test's moment: every report of a grant refreshes them.
        g->magic->last_life_second = now();
        g->dialog_argument.clear();
        g->gift_box_skin = "skin_red";
        g->gift_title_key.clear();
        g->ui_texts.clear();
        g->language = "en";
        g->region_code = "none";
        g->remote_config.clear();
        g->open_dialog_count = 0;
        for (UserRaceInfo* race : races()) race->server_room_id.clear();
        g->visible_size = plat::Size(1080, 1920);
        g->visible_width = 1080;
        g->dialog_scale = 1;
    }

    static ReduzMagic& wallet() { return *g->magic; }
    static int64_t now() { return testsupport::kFixedEpoch; }
    static std::vector<UserRaceInfo*> races() {
        return {g->race_week_rank, g->race_cup_rank,   g->race_continue_pass,
                g->race_pass15,    g->race_same_light, g->race_through_ice_river};
    }
    // The item save file, "" before the first save.
    static std::string saved_wallet() { return PF::read_string("pub_save_reduz_magic_100"); }
};
