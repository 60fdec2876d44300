// What the tracker reads off the running scene.
#include "common/PUI.h"
#include "engine/Director.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"
#include "track/ReduzZarvoTrack.h"

// Sends "level_on_pause" only for a level still in play: the running scene holds
// "layer_game_current", a move is left and the target is not yet passed.
void ReduzZarvoTrack::of_track_enter_background() {
    plat::Scene* scene = plat::Director::getInstance()->getRunningScene();
    if (!scene || !PUI::of_find_by_name(scene, "layer_game_current")) return;
    if (!g || g->moves_left < 1) return;
    if (!g->target || g->target->is_passed()) return;
    of_track_function_event("level_on_pause");
}
