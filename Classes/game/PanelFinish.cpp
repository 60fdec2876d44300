#include "game/PanelFinish.h"

#include "manager/ReduzTarget.h"
#include "manager/ReduzManager.h"

PanelFinish::PanelFinish(LayerGame* layer) : layer_game(layer) {
    won = g && g->target && g->target->is_passed();
}
