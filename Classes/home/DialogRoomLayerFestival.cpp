#include <string>

#include "common/AwardSaves.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/ui/LoadingBar.h"
#include "home/DialogRoomLayer.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "story/StoryManager.h"

namespace {

const char kPanelLayout[] = "csb/csb_ui_1080/festival_collect/celebrate_christmas/node_christmas_progress.csb";
const char kPanelName[] = "node_christmas_progress";
const char kOpenedPart[] = "Xmas_013";
const char kGiftPrefix[] = "NEED_BOX_TOUCH:HAVE_AWARD";

StoryManager* story() { return StoryManager::getInstance(); }

// Parts needed for boxes 1 to 4, each on top of the boxes before it.
// Summed in 64 bits: four 32-bit counts cannot overflow it.
int64_t threshold(const ActivityConfig& c, int32_t box) {
    const int64_t parts[] = {c.part_number_1, c.part_number_2, c.part_number_3, c.part_number_4};
    int64_t sum = 0;
    for (int32_t i = 0; i < box && i < 4; ++i) sum += parts[i];
    return sum;
}

const std::string& box_award(const ActivityConfig& c, int32_t box) {
    static const std::string none;
    switch (box) {
        case 1: return c.award_content_1;
        case 2: return c.award_content_2;
        case 3: return c.award_content_3;
        case 4: return c.award_content_4;
        default: return none;
    }
}

void queue_award() {
    StoryEvent award;
    award.action_type = ACTION_ACTIVITY_AWARD;
    story()->of_push_story_event(award);
    story()->new_story_event = true;
}

}  // namespace

void DialogRoomLayer::create_activity_award() {
    if (plat::Node* panel = plat::LayoutLoader::createNode(kPanelLayout)) {
        g->of_set_ui_by_country(panel);
        panel->setPosition(g->dialog_scale * 960, static_cast<float>(screen_top_y + 300));
        panel->setScale(1.3f);
        addChild(panel, 999, kPanelName);
    } else {
        plat::logWarning("DialogRoomLayer: the festival panel %s does not load", kPanelLayout);
    }
    of_christmas_call_back();
}

void DialogRoomLayer::of_christmas_call_back() {
    StoryManager* m = story();
    m->part_built_festival = false;
    plat::Node* panel = getChildByName(kPanelName);
    const int built = m->get_activity_part_count();
    const int total = static_cast<int>(m->current_activity_parts.size());
    if (auto* bar = dynamic_cast<plat::ui::LoadingBar*>(PUI::of_find_by_name(panel, "bar_christmas_progress"))) {
        bar->setPercent(built >= 1 && total >= 1 ? static_cast<float>(built * 100 / total) : 0.0f);
    }
    if (m->activity_list.empty()) return;
    const ActivityConfig c = m->of_activity_config();
    const int32_t state = c.award_box_state;
    switch (state) {
        case 0:
        case 1:
        case 3:
            if (built >= threshold(c, state + 1)) queue_award();
            break;
        case 2:
            if (built >= threshold(c, 3)) {
                m->activity_list.front().award_box_state += 1;
                m->of_save_activity_unlock_data();
                StoryEvent open;
                open.part_event_type = PART_EVENT_OPEN;
                open.event_part_id = kOpenedPart;
                tell(open);
            }
            break;
        default:
            break;
    }
    for (int32_t box = 1; box <= 4; ++box) {
        if (state >= box) PUI::of_find_by_name_set_visible(panel, "button_lihe_" + std::to_string(box), false);
    }
}

void DialogRoomLayer::of_festival_progress() {
    plat::Node* panel = getChildByName(kPanelName);
    if (!panel) {
        // Without the panel the boxes are still checked.
        after(0.6f, [this] { of_festival_checked(); });
        return;
    }
    const float x = g->dialog_scale * 960;
    panel->runAction(plat::Sequence::create(
        plat::MoveTo::create(0.5f, plat::Vec2(x, static_cast<float>(screen_top_y - 350))), plat::DelayTime::create(0.1f),
        plat::CallFunc::create([this] { of_festival_checked(); }), plat::DelayTime::create(1.0f),
        plat::MoveTo::create(0.5f, plat::Vec2(x, static_cast<float>(screen_top_y + 300)))));
}

// A festival build has no follow-up of its own that puts the price buttons
// back, so the next festival part is offered here, with the boxes checked.
void DialogRoomLayer::of_festival_checked() {
    of_christmas_call_back();
    of_part_point();
}

void DialogRoomLayer::of_activity_award() {
    StoryManager* m = story();
    if (m->activity_list.empty()) return;
    ActivityConfig& a = m->activity_list.front();
    const int32_t state = a.award_box_state;
    if (state >= a.award_box_number) return;
    // A box is granted only once its parts are built: an award queued twice
    // (two loads before the poll played it) must not open the next box early.
    // Box 3 opens a part instead of granting; the panel's callback does that.
    const ActivityConfig c = m->of_activity_config();
    if (state == 2 || state > 3 || m->get_activity_part_count() < threshold(c, state + 1)) return;
    if (!award_saves::can_land("the festival box")) return;
    const std::string award = box_award(a, state + 1);
    const std::string area_id = a.area_id;
    {
        // The box's state and its goods land together.
        plat::SaveGroup claim;
        a.award_box_state = state + 1;
        m->of_save_activity_unlock_data();
        g->magic->of_award_by_string(award, "activty_part_award", area_id);
    }
    g->dialog_argument = kGiftPrefix + award;
    report(open_gift_show);
}
