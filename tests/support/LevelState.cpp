/*
 * Empties the global manager's level state, or marks its first stages as won and saves them.
 */
#include "support/LevelState.h"

#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"

namespace testsupport {

void freeLevelState() {
    g->of_free_level_objects();
    delete g->stage;
    g->stage = nullptr;
}

void saveLevelsWon(int n) {
    for (size_t i = 0; i < g->stage->points.size(); ++i) {
        ReduzStagePoint& p = g->stage->points[i];
        const bool won = static_cast<int>(i) < n;
        // With n = 2, indexes 0 and 1 are won and index 2 is open but unplayed.
        p.opened = static_cast<int>(i) <= n;
        p.stars = won ? 3 : 0;
        p.best_score = won ? 5000 : 0;
    }
    g->stage->of_save_stage();
}

}  // namespace testsupport
