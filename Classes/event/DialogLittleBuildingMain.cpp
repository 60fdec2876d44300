/*
 * Shows a building's progress over twelve levels and hands out its milestone goods. of_init_ui
 * reads the passed and awarded levels, sets figure, bar and boxes from them, then books later
 * steps: the growth, the award and a countdown that renews itself. The award goes from
 * of_award_auto through the shaking box to the gift dialog. g->building_little may be null; then
 * the layout and its close buttons work, but nothing is filled in.
 */
#include "event/DialogLittleBuildingMain.h"

#include "common/DialogKit.h"
#include "common/EffectFlight.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "event/EventDialog.h"
#include "event/ReduzBuildingLittle.h"
#include "manager/ReduzManager.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

const char kLayout[] = "csb/csb_ui_1080/little_building/dialog_little_building_show.csb";
const char kBar[] = "loadingbar_progress_little_building";

// Joins an animation name and a number: "normal_stage" and 3 give "normal_stage3".
std::string stage(const char* act, int64_t n) { return act + PF::tostring(static_cast<long long>(n)); }

}  // namespace

DialogLittleBuildingMain* DialogLittleBuildingMain::make(plat::Node* parent_layer, int z_order,
                                                         DialogListener* listener) {
    return make_event_dialog<DialogLittleBuildingMain>(parent_layer, z_order, listener);
}

void DialogLittleBuildingMain::of_init_ui() {
    ReduzBuildingLittle* model = g->building_little;
    const int64_t p = model ? model->level_passed : 0;
    const int64_t a = model ? model->level_awarded : 0;
    // fresh is 1 when levels were passed since the last showing, and makes the dialog start one
    // step back. Passed 4 with played 3 gives 1; once 4 is saved as played, the next opening gives
    // 0.
    const int64_t fresh = model && p >= 1 && p <= 12 && model->level_played < p ? 1 : 0;

    if (!load_layout_closing_at_once(*this, kLayout, 40)) return;
    dialog_kit::on_click(root, "button_close", [this] { on_close(); });
    dialog_kit::on_click(root, "button_continue", [this] { on_continue(); });
    for (int box = 1; box <= 3; ++box)
        dialog_kit::on_click(root, "button_box" + std::to_string(box), [this, box] { on_box(box); });
    of_add_key_listener("button_close", [this](plat::ui::Button*) { on_close(); });
    if (!model) return;

    const bool snowman = model->role_name == "snowman";
    const bool cake = model->role_name == "cake";
    PUI::of_find_by_name_set_visible(root, "sp_background_snowman_need_remove_texture", snowman);
    PUI::of_find_by_name_set_visible(root, "node_ui_snowman", snowman);
    PUI::of_find_by_name_set_visible(root, "sp_background_cake_need_remove_texture", cake);
    PUI::of_find_by_name_set_visible(root, "node_ui_cake", cake);

    plat::spine::SkeletonData* data = snowman ? g->snowman_skeleton_data : g->cake_skeleton_data;
    plat::Node* holder = PUI::of_find_by_name(root, snowman ? "node_spine_pos_snowman" : "node_spine_pos_cake");
    // Created only when both data and holder exist, so holder needs no check of its own below.
    // Otherwise building stays null and of_spine_play_grew does nothing.
    if (data && holder) building = plat::spine::SkeletonAnimation::createWithData(data);
    if (building) {
        building->setPosition(0, 0);
        holder->addChild(building);
        // The figure changes every second level. Fresh level 4 starts at (4 - 1) / 2 = stage 1 and
        // grows to 2 later; fresh level 5 starts at 4 / 2 = 2 and stays there.
        building->setAnimation(0, stage("normal_stage", (p - fresh) / 2), true);
    }

    // A box stands until its milestone of 2, 6 or 12 levels is awarded, while the marks follow the
    // passed level. With 6 passed and 2 awarded, box 1 is gone, boxes 2 and 3 stand, and two marks
    // show.
    PUI::of_find_by_name_set_visible(root, "sp_box1", a < 2);
    PUI::of_find_by_name_set_visible(root, "sp_box2", a < 6);
    PUI::of_find_by_name_set_visible(root, "sp_box3", a < 12);
    PUI::of_find_by_name_set_visible(root, "sp_have_done_right1", p > 1);
    PUI::of_find_by_name_set_visible(root, "sp_have_done_right2", p > 5);
    PUI::of_find_by_name_set_visible(root, "sp_have_done_right3", p > 11);

    if (auto* bar = dynamic_cast<plat::ui::LoadingBar*>(PUI::of_find_by_name(root, kBar))) {
        const float percent = static_cast<float>(p) * 100.0f / 12.0f;
        if (fresh) {
            // The bar starts one level short, for level 6 at 41.7 percent, and fills to 50 after
            // the wait. The growth follows the fill.
            bar->setPercent(static_cast<float>(p - 1) * 100.0f / 12.0f);
            bar->runAction(plat::Sequence::create(plat::DelayTime::create(1.0f), plat::ProgressTo::create(0.5f, percent),
                                                  plat::CallFunc::create([this, p] { of_spine_play_grew(p); })));
        } else {
            bar->setPercent(percent);
        }
    } else if (fresh) {
        // Keeps the moment the growth would have with a bar: 1 s of waiting plus 0.5 s of filling.
        dialog_kit::after(this, 1.5f, [this, p] { of_spine_play_grew(p); });
    }

    dialog_kit::after(this, 1.0f, [this] { of_award_auto(); });
    // Must follow the computation of fresh, which needs the old value. Saving now rather than
    // after the animation means that closing early does not replay the growth next time.
    model->level_played = p;
    model->of_save_data();
    of_timer_building();
    on_box(0);
    g->of_track_function("n_little_building_show");
    g->play_sound("music/sound_dialog_out.mp3");
}

void DialogLittleBuildingMain::of_spine_play_grew(int64_t passed) {
    // Odd levels lie inside a stage and have nothing to play. Level 6 plays grew_stage3 once, then
    // loops normal_stage3, which is queued behind it.
    if (!building || passed <= 0 || passed % 2 != 0) return;
    building->setAnimation(0, stage("grew_stage", passed / 2), false);
    building->addAnimation(0, stage("normal_stage", passed / 2), true);
}

void DialogLittleBuildingMain::of_award_auto() {
    ReduzBuildingLittle* model = g->building_little;
    const std::string award = model ? model->of_award_do() : "";
    // A text of one character or less means that no award was due.
    if (award.size() <= 1) return;
    // Both ways out are held for a moment, so that the dialog is not closed between the award and
    // its showing.
    of_lock_button("button_continue");
    of_lock_button("button_close");
    // Read after of_award_do, because the awarded level picks skin and box: 6 gives the blue skin
    // and sp_box2.
    const int64_t milestone = model->level_awarded;
    g->gift_box_skin = milestone == 12 ? "skin_red" : milestone == 6 ? "skin_blue" : "skin_green";
    const char* box_name = milestone == 12 ? "sp_box3" : milestone == 6 ? "sp_box2" : "sp_box1";
    plat::Node* box = PUI::of_find_by_name(root, box_name);
    if (!box) {
        // Without the box the goods still show.
        of_award_auto_show_box(award);
        return;
    }
    // The gift opens when the shake ends; the box then fades and stays hidden, as the next opening
    // would also draw it.
    box->runAction(plat::Sequence::create(plat::DelayTime::create(0.3f), EffectFlight::create_shake(0.5f, 4, 2),
                                          plat::CallFunc::create([this, award] { of_award_auto_show_box(award); }),
                                          plat::FadeOut::create(0.1f), plat::Hide::create()));
}

void DialogLittleBuildingMain::of_award_auto_show_box(const std::string& award) {
    // Paid already: the gift dialog waits for a touch on its box and only shows.
    g->dialog_argument = "NEED_BOX_TOUCH:HAVE_AWARD" + award;
    // If no gift dialog opens, the shared argument is cleared so that a later dialog does not pick
    // it up.
    if (!dialog_kit::open_gift(this, 100, nullptr)) g->dialog_argument.clear();
}

void DialogLittleBuildingMain::of_lock_button(const std::string& name) {
    auto* button = dynamic_cast<plat::ui::Button*>(PUI::of_find_by_name(root, name));
    if (!button) return;
    // Drops a pending re-enable from an earlier lock, which would end this one too soon.
    button->stopAllActions();
    button->setEnabled(false);
    button->runAction(plat::Sequence::create(plat::DelayTime::create(1.5f),
                                             plat::CallFunc::create([button] { button->setEnabled(true); })));
}

void DialogLittleBuildingMain::of_timer_building() {
    if (g->building_little)
        PUI::of_find_by_name_textbmfont_set_text(root, "label_time_building", g->building_little->of_get_left_time());
    dialog_kit::after(this, 1.0f, [this] { of_timer_building(); });
}

void DialogLittleBuildingMain::on_box(int box) {
    ReduzBuildingLittle* model = g->building_little;
    for (int k = 1; k <= 3; ++k) {
        plat::Node* node = PUI::of_find_by_name(root, "node_gift_show" + std::to_string(k));
        if (!node) continue;
        // Opening one preview hides the others; a second tap on the same box hides its own. Box 0
        // matches none, so all are hidden.
        if (k != box) {
            node->setVisible(false);
            continue;
        }
        node->setVisible(!node->isVisible());
        if (model && model->milestone_awards.size() >= 3)
            g->of_create_award_help_info(node, model->milestone_awards[static_cast<size_t>(k - 1)], node->isVisible());
    }
}

void DialogLittleBuildingMain::on_close() {
    // A second tap or the back key must not report again.
    if (closed_) return;
    closed_ = true;
    if (listener) listener->doDialogAction(nullptr, little_building_closed);
    of_close_dialog();
}

void DialogLittleBuildingMain::on_continue() { on_close(); }
