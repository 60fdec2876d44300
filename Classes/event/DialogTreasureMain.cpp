/*
 * Shows a win streak as a dog on a row of ten level buttons inside a scroll view. Set-up takes the
 * argument out of the shared g, loads the layout, wires the buttons and then places the dog.
 * Placing it reads the streak from g->treasure and also writes the last shown level back there, so
 * opening the dialog changes shared state. Both buttons end in on_close, which leaves the closing
 * to the listener when there is one.
 */
#include "event/DialogTreasureMain.h"

#include <algorithm>
#include <cmath>

#include "common/DialogKit.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "event/EventDialog.h"
#include "event/ReduzTreasure.h"
#include "manager/ReduzManager.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

const char kLayout[] = "csb/csb_ui_1080/treasure/dialog_treasure_show.csb";
constexpr int kButtons = 10;

}  // namespace

DialogTreasureMain* DialogTreasureMain::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_event_dialog<DialogTreasureMain>(parent_layer, z_order, listener);
}

void DialogTreasureMain::of_init_ui() {
    // Taken and cleared before the layout loads, so that a failed load does not leave it for the
    // next dialog.
    const std::string argument = g->dialog_argument;
    g->dialog_argument.clear();
    if (!load_layout_closing_at_once(*this, kLayout, 40)) return;
    dialog_kit::on_click(root, "button_close", [this] { on_close(); });
    dialog_kit::on_click(root, "button_start_treasure", [this] { on_continue(); });
    of_add_key_listener("button_close", [this](plat::ui::Button*) { on_close(); });

    of_place_dog(argument);
    g->of_track_function("n_treasure_map_show");
    g->play_sound("music/sound_dialog_out.mp3");
}

void DialogTreasureMain::of_place_dog(const std::string& argument) {
    ReduzTreasure* treasure = g->treasure;
    const int streak = treasure ? treasure->level_succ_continue_count : 0;
    const int shown = std::clamp(streak, 0, kButtons);
    // Limits the walk to one button: with a streak of 3 and a last value of 1, last becomes 2 and
    // the dog goes from button 2 to 3. A last value already at or past the streak is left alone.
    if (treasure && treasure->level_succ_continue_count_last < shown)
        treasure->level_succ_continue_count_last = shown - 1;
    const int before = treasure ? treasure->level_succ_continue_count_last : 0;

    plat::Vec2 start(0, 0);
    plat::Vec2 target(0, 0);
    plat::Node* panel = PUI::of_find_by_name(root, "panel_buttons");
    for (int i = 1; i <= kButtons; ++i) {
        auto* button = dynamic_cast<plat::ui::Button*>(PUI::of_find_by_name(panel, "button_level" + std::to_string(i)));
        if (!button) continue;
        button->setSwallowTouches(false);
        if (i < shown) button->setEnabled(false);
        if (streak >= 1 && i == shown) target = button->getPosition();
        if (streak >= 1 && i == before) start = button->getPosition();
    }

    auto* view = dynamic_cast<plat::ui::ScrollView*>(PUI::of_find_by_name(root, "scrollview_treasure_buttons"));
    plat::Node* dog_node = PUI::of_find_by_name(view, "node_dog");
    if (dog_node) {
        if (auto* dog = plat::spine::SkeletonAnimation::createWithFile("spine/dog.skel", "spine/dog.atlas", 0.7f)) {
            dog->setPosition(-80, -20);
            dog->setName("spine_dog_treasure_main");
            dog->setAnimation(0, "happy", true);
            dog_node->addChild(dog);
        }
        // No button was picked, as with a streak of 0, so the dog's place in the layout serves as
        // target, for the scrolling below too.
        if (target.x < 0.1f) target = dog_node->getPosition();
        if (argument == "NEED_PLAY_MOVE" && target.x > start.x) {
            // On the first step before is 0 and no button gives a start, so the dog sets out from
            // its place in the layout.
            if (before > 0) dog_node->setPosition(start);
            const float distance = dog_node->getPosition().distance(target);
            dog_node->runAction(plat::Sequence::create(plat::DelayTime::create(0.7f), plat::MoveTo::create(1.5f, target)));
            auto* dog = dynamic_cast<plat::spine::SkeletonAnimation*>(PUI::of_find_by_name(dog_node, "spine_dog_treasure_main"));
            if (dog && distance > 10) {
                dog->setAnimation(0, "sitdown", false);
                dog->addAnimation(0, "walk", false);
                dog->addAnimation(0, "walk", false);
                dog->addAnimation(0, "sitdown", false);
                dog->addAnimation(0, "happy", true);
            }
        } else {
            dog_node->setPosition(target);
        }
    }

    // The target in the middle of the row, as far as the row reaches.
    if (view) {
        const float width = view->getContentSize().width;
        const float inner = view->getInnerContainerSize().width;
        // With a view 1000 wide and a row 2500 wide, a target at 900 gives -400, one at 200 is
        // held at 0 and one at 2400 at -1500. The inner min keeps the lower bound at or below 0
        // when the row is narrower than the view, as std::clamp requires.
        const float x = std::clamp(width * 0.5f - target.x, std::min(width - inner, 0.0f), 0.0f);
        view->setInnerContainerPosition(plat::Vec2(x, view->getInnerContainerPosition().y));
    }
}

void DialogTreasureMain::on_close() {
    if (closed_) return;
    // The dialog stays open on this path and closed_ stays false; taking it down is up to the
    // listener.
    if (listener) {
        listener->doDialogAction(this, treasure_closed);
        return;
    }
    closed_ = true;
    of_close_dialog();
}

void DialogTreasureMain::on_continue() { on_close(); }
