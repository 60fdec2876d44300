// The baby skeleton acting out the tasks: a task's wish, and the award of a
// finished task (clothes put on, or an action with its sounds).
#include "baby/BabyDressup.h"
#include "baby/BabyTask.h"
#include "common/PUI.h"
#include "engine/Log.h"
#include "engine/Actions.h"
#include "engine/Clock.h"
#include "engine/TextureCache.h"
#include "manager/ReduzManager.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

// Ends the reactions that have a finish: clothes put on, a face cleaned, or an action played
// twice.
const char kHappySound[] = "music/sound_baby_happy1.mp3";

// Does nothing while the global manager g is not there.
void play(const std::string& file) {
    if (g) g->play_sound(file);
}

// The sound of an action and the seconds between its two plays.
struct ActionSound {
    // The bare name, without folder and extension; the callers put "music/" before it and ".mp3"
    // after it.
    std::string sound;
    float seconds;
};

// Holding a toy is the one action whose sound comes from its variant, since each toy sounds
// different. An action without a line here plays its own name with 2 seconds between the plays.
ActionSound sound_of(const std::string& action, const std::string& variant) {
    if (action == "act_toy_hold") return {variant, 2.5f};
    if (action == "act_water" || action == "act_milk") return {action, 4.15f};
    if (action == "act_toy_paopao" || action == "act_toy_windmill") return {action, 4.0f};
    if (action == "act_toy_shake") return {action, 3.6f};
    return {action, 2.0f};
}

// The wait is an action of the node, so it hangs on that node and not on the BabyTask object.
void after(plat::Node* node, float seconds, const std::function<void()>& fn) {
    node->runAction(plat::Sequence::create(plat::DelayTime::create(seconds), plat::CallFunc::create(fn)));
}

}  // namespace

void BabyTask::of_baby_task_action(plat::spine::SkeletonAnimation* baby, BabyTaskOne* task, bool wish) {
    if (!baby || !task) return;
    if (wish) {
        // A task without a wishing_act leaves the baby as it is.
        if (!task->wishing_act.empty()) of_baby_task_new_action(baby, task->wishing_act);
        return;
    }
    if (task->award_main_type.empty()) return;
    plat::log(plat::LogLevel::Debug, "BabyTask", "the baby reacts to the claim of %s: %s", task->task_id.c_str(),
              task->award_main_type.c_str());
    if (task->award_main_type == "cloth_skin") {
        // Owned and worn in the saved outfit at the claim: this only shows
        // it, taking off the types it displaces.
        if (BabyDressup* wardrobe = g ? g->baby_dressup : nullptr)
            if (const BabyClothes* item = wardrobe->of_find_clothes(task->award_main_id)) {
                // A copy, so the loop does not lean on the wardrobe's own list while the wardrobe
                // is being changed.
                const std::vector<std::string> displaced = item->displaced_types;
                for (const std::string& type : displaced) wardrobe->of_clear_dressup_place(baby, type);
                wardrobe->of_dressup_place(baby, task->award_main_id);
            }
        // setAnimation replaces what track 0 plays and addAnimation queues behind it, so the idle
        // loop starts when the happy one ends.
        baby->setAnimation(0, "happy1", false);
        baby->addAnimation(0, "idle_normal", true);
        play(kHappySound);
        return;
    }
    // The award id goes along as the variant; it matters only for "act_toy_hold", where it picks
    // the toy and the sound.
    of_baby_task_finish_action(baby, task->award_main_type, task->award_main_id);
}

void BabyTask::of_baby_task_auto_action(plat::spine::SkeletonAnimation* baby, BabyTaskOne* task) {
    // A wish must not cut off the award reaction stamped by of_baby_task_finish_action. Stamped at
    // 1000, calls up to 1005 do nothing and 1006 plays again.
    if (plat::Clock::now() - last_finish_action_time < 6) return;
    of_baby_task_action(baby, task, true);
}

// The act names both the skeleton's animation and the sound file, so a new wish needs the two
// under one name.
void BabyTask::of_baby_task_new_action(plat::spine::SkeletonAnimation* baby, const std::string& act) {
    if (!baby) return;
    baby->setAnimation(0, act, false);
    baby->addAnimation(0, "idle_normal", true);
    play("music/" + act + ".mp3");
}

void BabyTask::of_baby_task_finish_action(plat::spine::SkeletonAnimation* baby, const std::string& action,
                                          const std::string& variant) {
    if (!baby) return;
    // Stamped before the branches, so that washing and the other actions both hold back the
    // automatic wishes.
    last_finish_action_time = plat::Clock::now();
    auto* textures = plat::TextureCache::getInstance();
    if (action == "act_clean_face") {
        // The dirt is hidden by putting a transparent picture in its slot; if the picture does not
        // load, the slot keeps what it has.
        if (plat::Texture2D* clear = textures->addImage(BabyDressup::kTransparentPicture))
            baby->changeAttachment("baby_head_dirty", "baby_head_dirty", clear);
        PUI::of_create_movie_by_csb_once(baby, "csb/csb_ui_baby_task/effect_baby_qingjie.csb", 0, 0, 5, 1);
        if (auto* towel = plat::spine::SkeletonAnimation::createWithFile("spine/baby_task/towel.skel",
                                                                         "spine/baby_task/towel.atlas", 1.0f)) {
            towel->setAnimation(1, "act_clean_face", false);
            towel->setPosition(0, 650);
            baby->addChild(towel, 6);
        }
        baby->setAnimation(0, "act_clean_face", false);
        baby->addAnimation(0, "happy1", false);
        baby->addAnimation(0, "idle_normal", true);
        play("music/act_clean_face.mp3");
        // Washing plays its sound once, so the happy sound comes after a fixed 2 seconds and not
        // after two rounds.
        after(baby, 2.0f, [] { play(kHappySound); });
        return;
    }
    const ActionSound sound = sound_of(action, variant);
    if (action == "act_toy_hold") {
        // A variant other than "act_toy_hold_1" shows the second toy. The picture is changed
        // before the animation starts, so the old toy is not seen in it.
        const char* toy = variant == "act_toy_hold_1" ? "baby/icon/act_toy_hold_1.png" : "baby/icon/act_toy_hold_2.png";
        if (plat::Texture2D* picture = textures->addImage(toy)) baby->changeAttachment("toy_hug_1", "toy_hug_2", picture);
    }
    // The action runs twice, then the happy one, then idle without end; the sounds below follow
    // the same order.
    baby->setAnimation(0, action, false);
    baby->addAnimation(0, action, false);
    baby->addAnimation(0, "happy1", false);
    baby->addAnimation(0, "idle_normal", true);
    play("music/" + sound.sound + ".mp3");
    const std::string name = sound.sound;
    // For "act_milk" the sound plays at 0 and 4.15 seconds and the happy sound at 8.3. The name is
    // captured by value because the callback runs after this method has returned.
    after(baby, sound.seconds, [name] { of_play_baby_task_sound(name); });
    after(baby, 2 * sound.seconds, [] { play(kHappySound); });
}

// Static, so the delayed second play needs no BabyTask object.
void BabyTask::of_play_baby_task_sound(const std::string& name) { play("music/" + name + ".mp3"); }
