/*
 * Launches the menu scene, writes saves with won levels and steps frames until a named layer
 * appears, for the tests built on MenuTest.
 */
#include "MenuTest.h"

#include "engine/Label.h"
#include "manager/ReduzStage.h"
#include "support/LevelState.h"
#include "menu/LayerMenu.h"

void MenuTest::launch() {
    plat::Director::getInstance()->runWithScene(LayerMenu::createScene());
    testsupport::stepFrames(1);
}

void MenuTest::save_levels_won(int n) {
    g->of_init_model("001");
    testsupport::saveLevelsWon(n);
}

bool MenuTest::wait_for_layer(const std::string& name, double seconds) {
    for (double t = 0; t < seconds; t += testsupport::kFrame) {
        if (find(name)) return true;
        testsupport::stepFrames(1);
    }
    // The layer may have appeared in the last frame stepped.
    return find(name) != nullptr;
}
