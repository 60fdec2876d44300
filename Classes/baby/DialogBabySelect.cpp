/*
 * Lets the player pick one of two baby looks, each previewed by an animated skeleton, and reports
 * the end of the dialog to its listener. Pressing a baby only moves the highlight and sets
 * selected_skin; the OK button copies that into the dress-up data and the stored setting. The
 * previews and the rest of the game share BabyPub's current skeleton data, so both ways out choose
 * an atlas again before the listener is told.
 */
#include "baby/DialogBabySelect.h"

#include <cstdlib>

#include "baby/BabyDressup.h"
#include "baby/BabyPub.h"
#include "common/DialogKit.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

const char kLookKey[] = "spine_baby_skin_name";
// get_spine_name draws an index with a literal 6, so that number must change along with this list.
const char* const kActs[] = {"happy1", "act_toy_hold", "act_hello", "act_toy_shake", "happy2", "act_toy_windmill"};

void store_look(const std::string& look) {
    plat::UserDefault* defaults = plat::UserDefault::getInstance();
    defaults->setStringForKey(kLookKey, look);
    defaults->flush();
}

}  // namespace

DialogBabySelect* DialogBabySelect::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    DialogBabySelect* dialog = make_dialog<DialogBabySelect>(parent_layer, z_order, listener);
    // A null layout is the sign that of_init_ui stopped early. The listener still gets baby_chosen
    // through on_close, even though the caller receives null.
    if (dialog && !dialog->layout) {
        dialog->on_close();
        return nullptr;
    }
    return dialog;
}

DialogBabySelect::~DialogBabySelect() = default;

void DialogBabySelect::of_init_ui() {
    layout = PUI::of_create_dialog(this, kLayout, 0, g->dialog_scale, 60);
    if (!layout) {
        plat::logWarning("DialogBabySelect: layout %s does not load", kLayout);
        return;
    }
    g->of_set_ui_by_country(layout);
    dialog_kit::on_click(layout, "button_ok", [this] { on_baby_ok(); });
    dialog_kit::on_click(layout, "button_select_1", [this] { on_baby_select_1(); });
    dialog_kit::on_click(layout, "button_select_2", [this] { on_baby_select_2(); });
    dialog_kit::on_click(layout, "button_close", [this] { on_close(); });
    of_add_key_listener("button_close", [this](plat::ui::Button*) { on_close(); });

    if (plat::Node* ok = PUI::of_find_by_name(layout, "button_ok")) {
        ok->setVisible(false);
        // With a next index of at least 1 the OK button shows at once; otherwise it appears after
        // two seconds.
        if (g->stage && g->stage->of_get_next_index_max() >= 1) ok->setVisible(true);
        else ok->runAction(plat::Sequence::create(plat::DelayTime::create(2.0f), plat::Show::create()));
    }
    // Different starting counts keep the babies out of step: at half a second per tick, 9 reaches
    // the threshold of 10 after 0.5 s and 6 after 2 s.
    baby_ticks_1 = 9;
    baby_ticks_2 = 6;
    if (g->baby_dressup && g->baby_dressup->skin_name == "role_girl_black") on_baby_select_2();
    else on_baby_select_1();
    of_create_baby_spine();
    g->play_sound("music/act_hungry.mp3");
}

void DialogBabySelect::doDialogAction(DialogPub* /*sender*/, DialogAction /*code*/) {}

void DialogBabySelect::select(const std::string& look) {
    if (selected_skin == look) return;
    selected_skin = look;
    const bool boy = look == "role_boy_white";
    PUI::of_find_by_name_set_visible(layout, "node_select_1", boy);
    PUI::of_find_by_name_set_visible(layout, "node_select_2", !boy);
}

void DialogBabySelect::on_baby_select_1() { select("role_boy_white"); }
void DialogBabySelect::on_baby_select_2() { select("role_girl_black"); }

void DialogBabySelect::of_create_baby_spine() {
    BabyPub* pub = BabyPub::getInstance();
    const struct {
        const char* atlas;
        const char* holder;
        const char* name;
    } previews[] = {{BabyPub::kBoyAtlas, "node_baby_1", "spine_baby_1"}, {BabyPub::kGirlAtlas, "node_baby_2", "spine_baby_2"}};
    for (const auto& p : previews) {
        plat::Node* holder = PUI::of_find_by_name(layout, p.holder);
        // The atlas must be switched before createSpine, which takes no argument saying which baby
        // to build. After the loop the last atlas that loaded stays current.
        if (!holder || !pub->of_use_skeleton_data(p.atlas)) continue;
        if (plat::spine::SkeletonAnimation* baby = pub->createSpine()) {
            baby->setPosition(0, -550);
            baby->setAnimation(0, "idle_normal", true);
            baby->setName(p.name);
            holder->addChild(baby, 2);
        }
        holder->setScale(0.35f);
    }
    schedule([this](float dt) { baby_update(dt); }, 0.5f, "baby_update");
}

plat::spine::SkeletonAnimation* DialogBabySelect::preview(const char* name) const {
    return dynamic_cast<plat::spine::SkeletonAnimation*>(PUI::of_find_by_name(layout, name));
}

void DialogBabySelect::baby_update(float /*dt*/) {
    baby_ticks_1 += 1;
    baby_ticks_2 += 1;
    const struct {
        int32_t* ticks;
        const char* name;
    } babies[] = {{&baby_ticks_1, "spine_baby_1"}, {&baby_ticks_2, "spine_baby_2"}};
    for (const auto& b : babies) {
        // A baby rests at least ten ticks, about 5 s, between acts. Once due, it has a one in
        // three chance per tick of waiting longer; its count is not reset then, so it stays due.
        if (*b.ticks < 10 || std::rand() % 3 == 0) continue;
        *b.ticks = 0;
        const std::string act = get_spine_name();
        of_set_spine_action(preview(b.name), act);
    }
}

void DialogBabySelect::of_set_spine_action(plat::spine::SkeletonAnimation* skeleton, const std::string& act) {
    if (!skeleton) return;
    skeleton->setAnimation(0, act, false);
    // Queued on the same track, the idle loop takes over when the one-shot act ends; without it
    // the baby would stop moving.
    skeleton->addAnimation(0, "idle_normal", true);
}

std::string DialogBabySelect::get_spine_name() { return kActs[std::rand() % 6]; }

void DialogBabySelect::of_set_baby_dressup(const std::string& look) {
    if (!g || !g->baby_dressup) return;
    // Only existing baby_hair entries change; an outfit without one gains none.
    for (BabyClothes& worn : g->baby_dressup->outfit)
        if (worn.clothes_type == "baby_hair") worn.clothes_id = look == "role_girl_black" ? "baby_hair_7" : "baby_hair_1";
}

void DialogBabySelect::on_baby_ok() {
    if (g->baby_dressup) g->baby_dressup->skin_name = selected_skin;
    g->of_track_function("on_select_" + selected_skin);
    store_look(selected_skin);
    BabyPub::getInstance()->of_use_skeleton_data(BabyPub::of_atlas_for_look(selected_skin));
    g->play_sound("music/sound_baby_happy1.mp3");
    tell_and_close();
}

void DialogBabySelect::on_close() {
    g->play_click();
    const std::string stored = plat::UserDefault::getInstance()->getStringForKey(kLookKey, "");
    // Puts back the atlas of the stored look, since building the previews changed it;
    // selected_skin is ignored here.
    BabyPub::getInstance()->of_use_skeleton_data(BabyPub::of_atlas_for_look(stored));
    if (stored != "role_girl_black") store_look("role_girl_white");
    tell_and_close();
}

void DialogBabySelect::tell_and_close() {
    // A second press while closing reaches nothing.
    if (layout) PUI::of_set_buttons_disabled(layout);
    // The sender is null and the code is the same for OK and close, so a listener cannot tell them
    // apart from the call.
    if (listener) listener->doDialogAction(nullptr, baby_chosen);
    of_close_dialog();
}
