#pragma once

// Fills the scene router's tables with every scene and every screen that a
// folder below it opens by name. Runs once, when the library loads.
void fill_routes();
