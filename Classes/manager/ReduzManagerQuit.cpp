/*
 * Answers questions about the level in play and pays out an achievement box. The exit panel is
 * filled from a list of running events that have something at stake, gathered first and then laid
 * out in three slots. Two read-only methods give the events to show as a comma list and the share
 * of the goals still open. All of them read the manager's event, race and goal objects, which may
 * be null and then count as not taking part.
 */
#include <algorithm>
#include <cmath>
#include <ctime>
#include <deque>

#include "common/AwardSaves.h"
#include "baby/BabyTask.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "engine/ui/Text.h"
#include "event/ReduzBuildingLittle.h"
#include "event/ReduzTreasure.h"
#include "manager/ReduzAchievement.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"
#include "race/UserRaceInfo.h"
#include "skeleton/SkeletonAnimation.h"

using plat::Node;

namespace {

const std::string kCollectIcons = "baby/task_icon/collect/";
// Must stay below kCollectIcons, because objects in one file are initialised in the order written.
// of_get_exit_confirm_reason also compares against this path to recognise the building entry.
const std::string kLittleBuildIcon = kCollectIcons + "collect_little_build.png";

struct LossEntry {
    std::string icon;
    // 0 means the entry has no number, and its label is then hidden.
    int32_t count = 0;
};

bool race_running(UserRaceInfo* race) { return race && race->of_get_race_state() == race_state_running; }

}  // namespace

// Returns true only when the panel has been filled; false means there is nothing to lose or the
// panel lacks a slot. The order of the checks below is the order of importance, since only the
// first three entries get a slot.
bool ReduzManager::of_get_exit_confirm_reason(Node* panel) {
    if (!panel) return false;
    std::vector<LossEntry> entries;
    if (race_running(race_through_ice_river)) {
        entries.push_back({kCollectIcons + "icon_race_through_ice_river.png", 0});
    }
    if (race_running(race_same_light) && race_same_light->same_light_count >= 1) {
        // Each light counts 5 times at hardness 3 and 3 times at hardness 2, so 4 lights show as
        // 20, 12 or, at other levels, 4.
        const int64_t factor = level_hardness == 3 ? 5 : (level_hardness == 2 ? 3 : 1);
        entries.push_back(
            {kCollectIcons + "icon_same_light_adding.png", static_cast<int32_t>(race_same_light->same_light_count * factor)});
    }
    if (race_running(race_continue_pass)) {
        entries.push_back({kCollectIcons + "icon_race_continue_pass.png", 0});
    }
    const int grade = treasure ? treasure->of_get_gift() : 0;
    if (grade >= 1) {
        const int box = grade > 5 ? 1 : grade;
        entries.push_back({kCollectIcons + "treasure_box" + PF::tostring(box) + ".png", 0});
    }
    if (building_little && !building_little->of_get_failed_spine_act().empty()) {
        entries.push_back({kLittleBuildIcon, 0});
    }
    if (baby_task) {
        for (const BabyTaskOne* task : baby_task->open_tasks) {
            if (task && task->gaming_count >= 1) {
                entries.push_back({kCollectIcons + task->collect_type + ".png", static_cast<int32_t>(task->gaming_count)});
            }
        }
    }
    if (race_running(race_pass15)) {
        entries.push_back({kCollectIcons + "icon_race_pass15.png", 0});
    }
    if (entries.empty()) return false;

    Node* slots[3] = {PUI::of_find_by_name(panel, "node_lost1"), PUI::of_find_by_name(panel, "node_lost2"),
                      PUI::of_find_by_name(panel, "node_lost3")};
    if (!slots[0] || !slots[1] || !slots[2]) return false;

    const size_t n = entries.size();
    const size_t shown = std::min<size_t>(n, 3);
    // Slots are centred around x = 0. If they stand 100 apart, three entries sit at -100, 0 and
    // 100, two are spread to 130 and sit at -65 and 65, and a single one sits at 0, enlarged.
    float spacing = std::fabs(slots[0]->getPositionX() - slots[1]->getPositionX());
    if (n == 2) spacing *= 1.3f;
    for (size_t i = 0; i < 3; ++i) {
        Node* slot = slots[i];
        slot->setVisible(i < shown);
        if (i < shown) {
            slot->setPositionX((static_cast<float>(i) - (static_cast<float>(shown) - 1) / 2) * spacing);
        }
        if (n == 1) slot->setScale(1.2f * slot->getScaleX());
    }

    for (size_t i = 0; i < 3; ++i) {
        auto* icon = dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(slots[i], "sp_icon_already_collect"));
        if (icon && i < n && plat::FileUtils::getInstance()->isFileExist(entries[i].icon)) {
            icon->setTexture(entries[i].icon);
            // Only an existing building_little adds this icon to the list, so it can be used here
            // without another check. If no skeleton can be created, the still picture set above
            // remains.
            if (entries[i].icon == kLittleBuildIcon) {
                plat::spine::SkeletonData* data =
                    building_little->role_name == "snowman" ? snowman_skeleton_data : cake_skeleton_data;
                if (auto* building = data ? plat::spine::SkeletonAnimation::createWithData(data) : nullptr) {
                    building->setAnimation(0, building_little->of_get_failed_spine_act(), true);
                    building->setPosition(icon->getContentSize().width / 2, 0);
                    building->setScale(0.3f);
                    icon->addChild(building);
                }
            }
        }
        auto* label = dynamic_cast<plat::ui::TextBMFont*>(PUI::of_find_by_name(slots[i], "label_already_collect"));
        if (!label) continue;
        if (i < n && entries[i].count >= 1) {
            label->setString(PF::tostring(entries[i].count));
        } else {
            label->setVisible(false);
        }
    }
    return true;
}

std::string ReduzManager::of_get_active_need_show_hang_icon() {
    std::deque<std::string> ids;
    if (treasure && treasure->of_is_doing()) ids.push_back("reduz_treasure");
    if (building_little && building_little->of_is_in_task()) ids.push_back("reduz_building_little");
    for (UserRaceInfo* race : {race_continue_pass, race_pass15, race_same_light, race_through_ice_river}) {
        if (race && race->of_need_show_icon()) ids.push_back(race->race_type);
    }
    while (ids.size() > 4) ids.pop_front();
    std::string text;
    // Each id is followed by a comma, the last one too; with nothing active the text is empty.
    for (const std::string& id : ids) text += id + ",";
    return text;
}

// Returns the percentage of all goals together that is still open, rounded down. Goals of 10 with
// 4 done and 20 with 25 done give 30 needed and 4 + 20 = 24 done, so 6 * 100 / 30 = 20.
int ReduzManager::of_cal_target_left_current_by_weight() {
    if (!target) return 0;
    int64_t needed = 0;
    int64_t done = 0;
    for (const auto& one : target->target_list) {
        if (!one || !one->target || !one->real) continue;
        needed += *one->target;
        // Capped at the goal, so that a surplus on one goal cannot hide what is missing on
        // another.
        done += std::min(*one->target, *one->real);
    }
    if (needed <= 0) return 0;
    return static_cast<int>((needed - done) * 100 / needed);
}

void ReduzManager::of_achievement_award_do(ReduzAchievementOne* one) {
    // Stops before anything is changed, so a box that cannot be saved now stays unopened and can
    // be claimed later.
    if (!one || !award_saves::can_land("the achievement box")) return;
    // The goods and the box marked as opened land together.
    plat::SaveGroup claim;
    if (magic) {
        magic->of_award_by_string(one->award_string, "succ_or_star", PF::tostring(static_cast<long long>(one->index)));
        magic->of_cal_life();
        magic->of_save();
    }
    one->is_awarded = true;
    if (achievement) achievement->of_save();
}
