#pragma once

// Fills the scene router's tables with every scene and every screen that a
// folder below it opens by name. Runs once, when the library loads.
void fill_routes();

#include "manager/ReduzManager.h"

// The manager's shader keeper, on the screens' side
// (manager/ReduzManagerOverlay.cpp), given to it before it is made.
ReduzManager::ShaderKeeper* screens_shader_keeper();
