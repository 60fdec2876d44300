#pragma once
#include <cstdlib>

#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"

// The sample level of pack "001", prepared as the map prepares a level
// before its scene is made; false when it does not load.
inline const char* const kBenchLevel = "level/level_001/grade_001_0002.txt";

inline void drop_level_objects() {
    g->of_free_level_objects();
    delete g->stage;
    g->stage = nullptr;
}

inline bool prepare_sample_level() {
    drop_level_objects();
    std::srand(1);
    g->model = "001";
    g->stage = new ReduzStage();
    ReduzStagePoint point;
    point.path = kBenchLevel;
    point.opened = true;
    g->stage->points.push_back(point);
    if (g->of_start(0) != 1) return false;
    g->visible_size = plat::Size(1920, 1080);
    return true;
}
