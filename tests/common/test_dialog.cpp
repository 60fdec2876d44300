/*
 * Follows dialogs from creation to removal, with the count of open dialogs, the closing animation
 * and the Back key. make_dialog builds a dialog and adds it to the layer; of_close_dialog then
 * lowers g->open_dialog_count at once, while the node itself may stay until its closing frames are
 * over. The cases therefore check the count and the node separately, and step the engine where the
 * removal needs time. Screen size matters too, since a small screen gets no back sprite and no
 * closing animation.
 */
#include <gtest/gtest.h>

#include <string>

#include "CoreTest.h"
#include "common/DialogPub.h"
#include "common/PUI.h"
#include "engine/ui/Button.h"

namespace {

class CoreDialog : public DialogPub {
public:
    void of_init_ui() override {
        csb_path = "csb/core_dialog.csb";
        root = PUI::of_create_dialog(this, csb_path, 1, g->dialog_scale, -1);
    }
    static CoreDialog* make(plat::Node* parent, int z_order, DialogListener* listener) {
        return make_dialog<CoreDialog>(parent, z_order, listener);
    }
};

// A layout without a timeline.
class PlainDialog : public DialogPub {
public:
    void of_init_ui() override {
        csb_path = "csb/core_plain.csb";
        root = PUI::of_create_dialog(this, csb_path, 1, g->dialog_scale, -1);
    }
};

struct RecordingListener : DialogListener {
    void doDialogAction(DialogPub* sender, DialogAction code) override {
        last_sender = sender;
        last_code = code;
    }
    DialogPub* last_sender = nullptr;
    int last_code = -1;
};

class DialogTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        plat::Scene* scene = plat::Scene::create();
        layer = plat::Layer::create();
        scene->addChild(layer);
        plat::Director::getInstance()->runWithScene(scene);
        // One frame makes the new scene the running one before a dialog is added to it.
        testsupport::stepFrames(1);
    }
    // Compares addresses and never looks inside the dialog, so it may be given a pointer to one
    // that has already been removed.
    bool isOpen(plat::Node* dialog) const {
        for (plat::Node* child : layer->getChildren()) {
            if (child == dialog) return true;
        }
        return false;
    }
    plat::Layer* layer = nullptr;
};

TEST_F(DialogTest, MakeBuildsCountsAndAddsTheDialog) {
    RecordingListener listener;
    CoreDialog* dialog = CoreDialog::make(layer, 7, &listener);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(g->open_dialog_count, 1);
    EXPECT_EQ(dialog->listener, &listener);
    EXPECT_EQ(dialog->parent, layer);
    EXPECT_TRUE(isOpen(dialog));
    EXPECT_EQ(dialog->getLocalZOrder(), 7);
    EXPECT_NE(dialog->root, nullptr);
    EXPECT_EQ(dialog->close_frame, 45);
    EXPECT_EQ(dialog->close_mode, -1);
    EXPECT_NE(PUI::of_find_by_name(dialog, "sprite_dialog_back"), nullptr);
}

TEST_F(DialogTest, ANegativeCountStartsAgainFromZero) {
    // A count below zero is taken as 0 before the new dialog is added, so -3 gives 1, not -2.
    g->open_dialog_count = -3;
    CoreDialog::make(layer, 1, nullptr);
    EXPECT_EQ(g->open_dialog_count, 1);
}

TEST_F(DialogTest, CloseCountsDownAtOnceAndRemovesAfterTheClosingFrames) {
    CoreDialog* dialog = CoreDialog::make(layer, 1, nullptr);
    auto* button = dynamic_cast<plat::ui::Button*>(PUI::of_find_by_name(dialog, "button_close"));
    ASSERT_NE(button, nullptr);
    dialog->of_close_dialog();
    EXPECT_EQ(g->open_dialog_count, 0);
    EXPECT_FALSE(button->isEnabled());
    // Closing plays frames 45 to 60, which is 15 / 60 = 0.25 s. The checks at 0.2 s and 0.3 s lie
    // on either side.
    testsupport::stepSeconds(0.2);  // frames 45 to 57 of 60
    EXPECT_TRUE(isOpen(dialog));
    testsupport::stepSeconds(0.1);
    EXPECT_FALSE(isOpen(dialog));
}

TEST_F(DialogTest, ClosingTwiceCountsTwice) {
    CoreDialog* dialog = CoreDialog::make(layer, 1, nullptr);
    CoreDialog::make(layer, 1, nullptr);
    ASSERT_EQ(g->open_dialog_count, 2);
    dialog->of_close_dialog();
    dialog->of_close_dialog();
    EXPECT_EQ(g->open_dialog_count, 0);
    testsupport::stepSeconds(0.5);
    EXPECT_FALSE(isOpen(dialog));
}

TEST_F(DialogTest, OtherCloseModesRemoveAtOnce) {
    CoreDialog* dialog = CoreDialog::make(layer, 1, nullptr);
    // No frame is stepped in this case: with mode 0 the node has to be gone when the call returns.
    dialog->close_mode = 0;
    dialog->of_close_dialog();
    EXPECT_FALSE(isOpen(dialog));
    EXPECT_EQ(g->open_dialog_count, 0);
}

TEST_F(DialogTest, WithoutAClosingTimelineTheDialogGoesAtOnce) {
    PlainDialog* dialog = DialogPub::make_dialog<PlainDialog>(layer, 1, nullptr);
    ASSERT_NE(dialog->root, nullptr);
    // The close mode is not changed here; the dialog goes at once because its layout has no
    // timeline to play.
    dialog->of_close_dialog();
    EXPECT_FALSE(isOpen(dialog));
    EXPECT_EQ(g->open_dialog_count, 0);
}

TEST_F(DialogTest, SmallScreenHasNoBackSpriteAndNoClosingAnimation) {
    // The screen has to be set before the dialog is made, since the choice about the back sprite
    // falls while the layout is built.
    setScreen(240, 320);
    CoreDialog* dialog = CoreDialog::make(layer, 1, nullptr);
    EXPECT_EQ(PUI::of_find_by_name(dialog, "sprite_dialog_back"), nullptr);
    EXPECT_NE(PUI::of_find_by_name(dialog, "button_close"), nullptr);
    dialog->of_close_dialog();
    EXPECT_FALSE(isOpen(dialog));
    EXPECT_EQ(g->open_dialog_count, 0);
}

TEST_F(DialogTest, JustAboveTheSmallScreenKeepsTheBackSprite) {
    // One unit more in either direction is enough, so a screen counts as small only when its width
    // is at most 240 and its height at most 320.
    for (auto size : {plat::Size(241, 320), plat::Size(240, 321)}) {
        setScreen(size.width, size.height);
        CoreDialog* dialog = CoreDialog::make(layer, 1, nullptr);
        EXPECT_NE(PUI::of_find_by_name(dialog, "sprite_dialog_back"), nullptr) << size.width << "x" << size.height;
    }
}

TEST_F(DialogTest, BackKeyPressesOnlyAnEnabledVisibleButton) {
    struct Case {
        const char* button;
        bool with_handler;
        bool pressed;
    };
    const Case cases[] = {
        {"button_close", true, true},     {"button_close", false, false}, {"button_disabled", true, false},
        {"button_hidden", true, false},   {"text_title", true, false},    {"button_missing", true, false},
    };
    for (const Case& c : cases) {
        CoreDialog* dialog = CoreDialog::make(layer, 1, nullptr);
        PUI::of_find_by_name_set_enable(dialog, "button_disabled", false);
        plat::ui::Button* pressed = nullptr;
        DialogPub::BackHandler handler = [&](plat::ui::Button* b) { pressed = b; };
        // A null handler becomes an empty BackHandler, and the key must then press nothing.
        dialog->of_add_key_listener(c.button, c.with_handler ? handler : nullptr);
        // A listener after the scene graph hears only what the dialog lets through.
        int heard = 0;
        auto* behind = plat::EventListenerKeyboard::create();
        behind->onKeyReleased = [&](plat::KeyCode, plat::Event*) { ++heard; };
        plat::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(behind, 1);

        testsupport::pressBack();
        EXPECT_EQ(pressed != nullptr, c.pressed) << c.button << " handler " << c.with_handler;
        if (c.pressed) {
            EXPECT_EQ(pressed, PUI::of_find_by_name(dialog, c.button));
        }
        // The dialog keeps Back from later listeners even when no button was pressed, so the key
        // can't act on what lies behind it.
        EXPECT_EQ(heard, 0) << c.button;

        // The listener holds heard by reference, and heard ends with this round of the loop, so
        // the listener must be removed first.
        plat::Director::getInstance()->getEventDispatcher()->removeEventListener(behind);
        // Mode 0 removes the dialog at once; otherwise the next round's key press could still
        // reach it.
        dialog->close_mode = 0;
        dialog->of_close_dialog();
    }
}

TEST_F(DialogTest, BackspaceAlsoPressesAndOtherKeysPassThrough) {
    CoreDialog* dialog = CoreDialog::make(layer, 1, nullptr);
    int presses = 0;
    dialog->of_add_key_listener("button_close", [&](plat::ui::Button*) { ++presses; });
    int heard = 0;
    auto* behind = plat::EventListenerKeyboard::create();
    behind->onKeyReleased = [&](plat::KeyCode, plat::Event*) { ++heard; };
    plat::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(behind, 1);

    auto* view = plat::Director::getInstance()->getOpenGLView();
    view->handleKey(plat::KeyCode::KEY_BACKSPACE, true);
    view->handleKey(plat::KeyCode::KEY_BACKSPACE, false);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(heard, 0);
    view->handleKey(plat::KeyCode::KEY_A, true);
    view->handleKey(plat::KeyCode::KEY_A, false);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(heard, 1);
}

TEST_F(DialogTest, BackHandlerMayCloseTheDialog) {
    RecordingListener listener;
    CoreDialog* dialog = CoreDialog::make(layer, 1, &listener);
    dialog->of_add_key_listener("button_close", [dialog](plat::ui::Button*) {
        // The listener is told first, while the dialog is still on the layer, as closing in mode 0
        // removes it at once. The handler holds its own copy of the pointer.
        dialog->listener->doDialogAction(dialog, select_close);
        dialog->close_mode = 0;
        dialog->of_close_dialog();
    });
    testsupport::pressBack();
    EXPECT_EQ(listener.last_code, select_close);
    EXPECT_EQ(listener.last_sender, dialog);
    EXPECT_FALSE(isOpen(dialog));
    testsupport::stepFrames(1);
    // A key listener left behind would run its handler on a dialog that has already been removed.
    testsupport::pressBack();  // the dialog and its key listener are gone
    EXPECT_EQ(g->open_dialog_count, 0);
}

}  // namespace
