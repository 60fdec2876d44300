/*
 * Carries a dialog from set-up to removal. init() counts it as open and calls the subclass's
 * of_init_ui, which loads the layout through of_init_layout; of_attach gives it listener and
 * parent only afterwards. Button choices leave as codes through of_send_action, and
 * of_close_dialog lowers the open count and removes the dialog, after the closing animation when
 * there is one.
 */
#include "common/DialogPub.h"
#include "common/DialogKit.h"
#include "common/SceneRouter.h"

#include "common/PUI.h"
#include "engine/ActionTimeline.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "manager/ReduzManager.h"

DialogPub::~DialogPub() = default;

bool DialogPub::is_small_screen() {
    // Both sides must be small: 240 by 320 counts, 240 by 400 does not.
    return g && g->visible_size.width < 241 && g->visible_size.height < 321;
}

bool DialogPub::init() {
    if (!plat::Layer::init()) return false;
    // The fields are reset before of_init_ui because that call fills them; a reset after it would
    // wipe the Back handler and the layout path.
    back_handler = nullptr;
    cancel_answer = nullptr;
    back_button.clear();
    listener = nullptr;
    root = nullptr;
    csb_path.clear();
    close_frame = 45;
    close_mode = -1;
    if (g) {
        if (g->open_dialog_count < 0) g->open_dialog_count = 0;
        g->open_dialog_count += 1;
    }
    of_init_ui();
    // A path without a root means that the layout failed to load. A dialog that sets no path is
    // not treated as failed.
    if (!csb_path.empty() && !root) of_cancel_unopened();
    if (is_small_screen()) {
        if (plat::Node* back = PUI::of_find_by_name(this, "sprite_dialog_back")) back->removeFromParent();
    }
    return true;
}

void DialogPub::of_add_key_listener(const std::string& button_name, const BackHandler& handler) {
    auto* keys = plat::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](plat::KeyCode key, plat::Event* event) { onKeyDialogPub(key, event); };
    plat::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    back_button = button_name;
    back_handler = handler;
}

void DialogPub::onKeyDialogPub(plat::KeyCode key, plat::Event* event) {
    if (key != plat::KeyCode::KEY_BACK && key != plat::KeyCode::KEY_BACKSPACE) return;
    // The key is swallowed before the button is checked, so a disabled or hidden button does not
    // let Back through to the listeners behind this dialog.
    if (event) event->stopPropagation();
    auto* button = dynamic_cast<plat::ui::Button*>(PUI::of_find_by_name(this, back_button));
    if (button && button->isEnabled() && button->isVisible() && back_handler) back_handler(button);
}

void DialogPub::of_close_dialog() {
    closing = true;
    bool removed_later = false;
    if (root && !is_small_screen()) {
        // No button may send a second choice while the closing animation plays.
        PUI::of_set_buttons_disabled(this);
        plat::ActionTimeline* timeline = plat::LayoutLoader::createTimeline(csb_path);
        if (timeline) {
            root->runAction(timeline);
            // In another mode the timeline is not played and removed_later stays false, so the
            // dialog goes at once below.
            if (close_mode == -1) {
                timeline->gotoFrameAndPlay(static_cast<int>(close_frame), false);
                timeline->setLastFrameCallFunc([this]() { of_remove_ui_and_texture(); });
                removed_later = true;
            }
        }
    }
    if (g) g->open_dialog_count -= 1;
    // Without a timeline to play, the dialog goes at once.
    if (!removed_later) of_remove_ui_and_texture();
}

void DialogPub::of_cancel_unopened() {
    plat::logWarning("dialog layout %s does not load; the dialog does not open", csb_path.c_str());
    setVisible(false);
    // Put off to an action because init() is still running: the listener and parent that the
    // answer may need are set after it.
    runAction(plat::CallFunc::create([this]() {
        if (cancel_answer) cancel_answer();
        else if (back_handler) back_handler(nullptr);
        // Closed by the answer's listener, or else here.
        if (getParent()) of_close_dialog();
    }));
}

void DialogPub::of_remove_ui_and_texture() {
    // Kept alive to the end of the frame: the caller may still be running.
    retain();
    autorelease();
    // One closed before it was added to a parent keeps no waiting action either.
    if (!getParent()) stopAllActions();
    removeFromParentAndCleanup(true);
}

plat::Node* DialogPub::of_init_layout(const std::string& path, int end_frame, int64_t closing_frame) {
    // Stored even when loading fails: init() tells a failure by it, and of_close_dialog loads the
    // closing timeline from it.
    csb_path = path;
    root = PUI::of_create_dialog(this, path, 0, g ? g->dialog_scale : 1.0f, end_frame);
    if (root && g) g->of_set_ui_by_country(root);
    close_frame = closing_frame;
    close_mode = -1;
    return root;
}

DialogPub* DialogPub::of_attach(DialogPub* dialog, plat::Node* parent, int z_order, DialogListener* listener) {
    if (!dialog) return nullptr;
    dialog->listener = listener;
    dialog->parent = parent;
    if (parent) parent->addChild(dialog, z_order);
    return dialog;
}

void DialogPub::of_bind_action(const std::string& button_name, DialogAction code) {
    dialog_kit::on_click(this, button_name, [this, code] { of_send_action(code); });
}

void DialogPub::of_send_action(DialogAction code) {
    if (listener) listener->doDialogAction(this, code);
    else of_close_dialog();
}

void DialogPub::of_open_race_dialog(plat::Node* layer, const std::string& race_type) {
    if (!g) return;
    g->play_click();
    // The race folder chooses the dialog; the race type travels in
    // dialog_argument.
    g->dialog_argument = race_type;
    // Cleared on failure, so that the race type is not left for the next dialog that reads the
    // shared argument.
    if (!SceneRouter::open_screen("RaceDialogFor", layer, 999, nullptr)) g->dialog_argument.clear();
}
