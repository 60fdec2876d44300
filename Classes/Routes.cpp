#include "Routes.h"

#include "common/PUI.h"
#include "common/SceneRouter.h"
#include "game/LayerGame.h"
#include "menu/LayerMenu.h"
#include "menu/LayerStageMap.h"
#include "menu/PanelCoinPub.h"
#include "race/DialogPubRaceStart.h"

namespace {

// The home bar as level dialogs embed it: counters and lives only.
DialogPub* reduced_home_bar(plat::Node* parent, int z_order, DialogListener* listener) {
    PanelCoinPub* bar = PanelCoinPub::make(parent, z_order, listener);
    if (!bar) return nullptr;
    bar->of_close_other();
    bar->of_close_test();
    PUI::of_find_by_name_set_visible(bar, "node_part_progress", false);
    bar->setName("panel_pub_coin");
    return bar;
}

}  // namespace

void fill_routes() {
    SceneRouter::add_scene("LayerMenu", [] { return LayerMenu::createScene(); });
    SceneRouter::add_scene("LayerStageMap", [] { return LayerStageMap::createScene(); });
    SceneRouter::add_scene("LayerGame", [] { return LayerGame::createScene(); });

    SceneRouter::add_screen("PanelCoinPubReduced", reduced_home_bar);
    SceneRouter::add_screen("DialogPubRaceStart", [](plat::Node* parent, int z_order, DialogListener* listener) {
        return static_cast<DialogPub*>(DialogPubRaceStart::make(parent, z_order, listener));
    });
}
