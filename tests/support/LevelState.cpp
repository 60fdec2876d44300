#include "support/LevelState.h"

#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"

namespace testsupport {

void freeLevelState() {
    g->of_free_level_objects();
    delete g->stage;
    g->stage = nullptr;
}

}  // namespace testsupport
