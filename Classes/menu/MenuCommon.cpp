/*
 * Ties delays, key handling and two shared dialogs to a node given by the caller, so scenes need
 * not repeat the engine calls.
 */
#include "menu/MenuCommon.h"

#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "settings/DialogExitGame.h"
#include "settings/DialogOpeningStory.h"

void of_run_after(plat::Node* node, float seconds, const std::function<void()>& callback) {
    node->runAction(plat::Sequence::create(plat::DelayTime::create(seconds), plat::CallFunc::create(callback)));
}

void of_listen_keys(plat::Node* node, const std::function<void(plat::KeyCode, plat::Event*)>& handler) {
    auto* keys = plat::EventListenerKeyboard::create();
    // Bound to the release, so a key that is held down calls the handler once, when let go.
    keys->onKeyReleased = handler;
    plat::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, node);
}

void of_open_exit_game(plat::Node* layer) {
    // A null layer is ignored too.
    if (!layer || PUI::of_find_by_name(layer, "dialog_exit_game")) return;
    DialogExitGame::make(layer, 999, nullptr);
}

DialogOpeningStory* of_open_opening_story(plat::Node* layer, DialogListener* listener) {
    return DialogOpeningStory::make(layer, 999, listener);
}
