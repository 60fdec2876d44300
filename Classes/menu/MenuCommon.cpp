#include "menu/MenuCommon.h"

#include "common/PFJava.h"
#include "common/PUI.h"
#include "dialog/DialogStandIn.h"
#include "engine/Actions.h"
#include "engine/Director.h"

namespace {

const char kExitScreen[] = "DialogExitGame";
// How long the stand-in opening story plays before it ends by itself.
constexpr float kOpeningStorySeconds = 3.0f;

}  // namespace

void of_run_after(plat::Node* node, float seconds, const std::function<void()>& callback) {
    node->runAction(plat::Sequence::create(plat::DelayTime::create(seconds), plat::CallFunc::create(callback)));
}

void of_listen_keys(plat::Node* node, const std::function<void(plat::KeyCode, plat::Event*)>& handler) {
    auto* keys = plat::EventListenerKeyboard::create();
    keys->onKeyReleased = handler;
    plat::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, node);
}

void of_open_exit_game(plat::Node* layer) {
    if (!layer || PUI::of_find_by_name(layer, std::string("dialog_stand_in_") + kExitScreen)) return;
    if (DialogStandIn* exit = DialogStandIn::make(layer, 999, nullptr, kExitScreen)) {
        exit->of_set_yes([]() { PFJava::of_static_call_pubfun_void("of_exit"); });
    }
}

DialogStandIn* of_open_opening_story(plat::Node* layer, DialogListener* listener) {
    DialogStandIn* story = DialogStandIn::make(layer, 999, listener, "DialogOpeningStory", opening_story_closed);
    if (story) {
        story->of_ignore_back();
        story->of_close_after(kOpeningStorySeconds);
    }
    return story;
}
