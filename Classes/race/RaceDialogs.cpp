/*
 * Finds the manager's record for a race type and turns a race icon into the dialog that fits the
 * race's state. The type arrives in g->dialog_argument, which is read and cleared before any
 * check, so a call that opens nothing leaves no old argument behind. Week rank is settled before
 * the state is asked; the other races go through the start dialog until they are entered.
 */
#include "race/RaceDialogs.h"

#include "common/SceneRouter.h"
#include "manager/ReduzManager.h"
#include "race/DialogCupRank.h"
#include "race/DialogPubRaceStart.h"
#include "race/DialogSameLight.h"
#include "race/DialogWeekRank.h"
#include "race/UserRaceInfo.h"

namespace race_dialogs {

UserRaceInfo* race_of(const std::string& race_type) {
    if (!g) return nullptr;
    for (UserRaceInfo* race : {g->race_week_rank, g->race_cup_rank, g->race_continue_pass, g->race_pass15,
                               g->race_same_light, g->race_through_ice_river}) {
        if (race && race->race_type == race_type) return race;
    }
    return nullptr;
}

DialogPub* open_for_icon(plat::Node* layer) {
    const std::string type = g->dialog_argument;
    g->dialog_argument.clear();
    UserRaceInfo* race = race_of(type);
    if (!layer || !race || !race->of_need_show_icon()) return nullptr;
    if (type == "race_type_week_rank") return DialogWeekRank::make(layer, 999, nullptr);
    if (race->of_get_race_state() == race_state_none) {
        // The type must be back in the argument before the start dialog is made; a failed make
        // takes it out again for the next reader.
        g->dialog_argument = type;
        DialogPub* start = DialogPubRaceStart::make(layer, 999, nullptr);
        if (!start) g->dialog_argument.clear();
        return start;
    }
    if (type == "race_type_same_light") return DialogSameLight::make(layer, 999, nullptr);
    if (type == "race_type_cup_rank") {
        DialogCupRank* cup = DialogCupRank::create();
        if (cup) {
            cup->parent = layer;
            layer->addChild(cup, 999);
        }
        return cup;
    }
    if (type == "race_type_continue_pass") return SceneRouter::open_screen(kContinuePass, layer, 999, nullptr);
    if (type == "race_type_pass15") return SceneRouter::open_screen(kPass15, layer, 999, nullptr);
    g->dialog_argument = "show";
    DialogPub* river = SceneRouter::open_screen(kIceRiver, layer, 999, nullptr);
    if (!river) g->dialog_argument.clear();
    return river;
}

}  // namespace race_dialogs
