/*
 * Shows a bubble over the baby that now and then pictures the award of a random open task while
 * the baby acts on it. The bubbles share list_baby_task_collect, where only the last one added
 * works; when it leaves, the one before it takes over. create_by_parent_node does the registering,
 * so a bubble made without it is not in the list. The list does not own its entries, which is why
 * each removes itself on exit or destruction.
 */
#include "baby/PanelBabyTaskCollect.h"

#include <cstdlib>

#include "baby/BabyTask.h"
#include "engine/Director.h"
#include "engine/TextureCache.h"
#include "manager/ReduzManager.h"
#include "skeleton/SkeletonAnimation.h"

std::vector<PanelBabyTaskCollect*> PanelBabyTaskCollect::list_baby_task_collect;

namespace {

const char kTick[] = "of_refresh_spine";

}  // namespace

PanelBabyTaskCollect* PanelBabyTaskCollect::create_by_parent_node(plat::Node* parent,
                                                                  plat::spine::SkeletonAnimation* baby) {
    if (!parent) return nullptr;
    PanelBabyTaskCollect* bubble = plat::createNode<PanelBabyTaskCollect>();
    if (!bubble) return nullptr;
    bubble->spine_baby = baby;
    parent->addChild(bubble);
    bubble->setPosition(0, 0);
    list_baby_task_collect.push_back(bubble);
    return bubble;
}

PanelBabyTaskCollect::~PanelBabyTaskCollect() {
    // One that never reached the screen leaves the list here.
    leave_list();
}

bool PanelBabyTaskCollect::init() {
    if (!plat::Node::init()) return false;
    spine_bubble = plat::spine::SkeletonAnimation::createWithFile(kBubbleSkeleton, kBubbleAtlas, 1.0f);
    if (spine_bubble) {
        spine_bubble->setPosition(0, 0);
        spine_bubble->setAnimation(0, "nothing", false);
        addChild(spine_bubble);
    }
    time_last_bubble = 0;
    // Starts full, so the first tick after 0.5 s already shows a bubble. After that 40 ticks of
    // 0.5 s make 20 s between bubbles.
    time_count = 40;
    schedule([this](float dt) { of_refresh_spine(dt); }, 0.5f, kTick);
    return true;
}

void PanelBabyTaskCollect::onExit() {
    plat::Node::onExit();
    leave_list();
}

void PanelBabyTaskCollect::leave_list() {
    auto& list = list_baby_task_collect;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (*it != this) continue;
        // A reverse iterator's base() points one element further on, so it is advanced once to
        // erase this very entry. A second call, from the destructor after onExit, finds nothing.
        list.erase(std::next(it).base());
        return;
    }
}

void PanelBabyTaskCollect::of_refresh_spine(float /*dt*/) {
    // A covered bubble does not count either: it resumes from its old time_count.
    if (!list_baby_task_collect.empty() && list_baby_task_collect.back() != this) return;
    if (time_count >= 40) {
        time_count = 0;
        BabyTask* tasks = g ? g->baby_task : nullptr;
        if (tasks && !tasks->open_tasks.empty()) {
            BabyTaskOne* task = tasks->open_tasks[static_cast<size_t>(std::rand()) % tasks->open_tasks.size()];
            set_spine_ation("baby/icon/" + task->award_main_id + ".png");
            tasks->of_baby_task_auto_action(spine_baby, task);
        }
    }
    time_count += 1;
}

void PanelBabyTaskCollect::of_stop_refresh_spine_act() { unschedule(kTick); }

void PanelBabyTaskCollect::set_spine_ation(const std::string& picture) {
    if (!spine_bubble) return;
    time_last_bubble = plat::Director::getInstance()->getTotalTime();
    if (!picture.empty())
        if (plat::Texture2D* texture = plat::TextureCache::getInstance()->addImage(picture))
            spine_bubble->changeAttachment("skin", "skin", texture);
    spine_bubble->setAnimation(0, "appear", false);
    // Queued behind "appear": the bubble loops twice, then disappears.
    for (const char* act : {"loop", "loop", "disappear"}) spine_bubble->addAnimation(0, act, false, 0);
}

void PanelBabyTaskCollect::set_collect_spine_hide() {
    if (spine_bubble) spine_bubble->setAnimation(0, "nothing", false);
}

bool PanelBabyTaskCollect::of_is_play_action() const {
    // True once more than 3 s have passed since the last bubble: 3.5 s gives true, 2 s false.
    return plat::Director::getInstance()->getTotalTime() - time_last_bubble > 3;
}
