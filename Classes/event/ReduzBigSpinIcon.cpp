// The big spin's icon on the map: its progress, biggest award and time left.
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/Node.h"
#include "engine/ui/LoadingBar.h"
#include "event/ReduzBigSpin.h"

namespace {

// The tag of an icon's time-left loop on the icon node.
constexpr int kTimeLeftTag = 0x5b19;

}  // namespace

void ReduzBigSpin::of_refresh_icon_ui(plat::Node* icon, bool /*flag*/) {
    if (!icon) return;
    if (!of_is_doing()) {
        icon->setVisible(false);
        return;
    }
    icon->setVisible(true);
    of_refresh_icon_ui_label(icon, false);
    // Every icon keeps its own loop, so an icon shown after the first one
    // counts down too.
    if (!icon->getActionByTag(kTimeLeftTag)) of_refresh_icon_ui_timeleft(icon);
}

void ReduzBigSpin::of_refresh_icon_ui_label(plat::Node* icon, bool animate) {
    if (!icon) return;
    PUI::of_find_by_name_textbmfont_set_text(icon, "label_progress_bigspin_current",
                                             PF::tostring(current_count) + "/" + PF::tostring(level_need));
    if (level_need > 0) {
        const float percent = static_cast<float>(current_count) * 100.0f / static_cast<float>(level_need);
        if (auto* bar = dynamic_cast<plat::ui::LoadingBar*>(PUI::of_find_by_name(icon, "loadingbar_progress_bigspin"))) {
            bar->stopAllActions();
            if (animate) bar->runAction(plat::ProgressTo::create(1.5f, percent));
            else bar->setPercent(percent);
        }
    }
    PUI::of_find_by_name_textbmfont_set_text(icon, "label_bigspin_current_award",
                                             PF::tostring(of_get_current_biggest_award()));
}

void ReduzBigSpin::of_refresh_icon_ui_timeleft(plat::Node* icon) {
    if (!icon) return;
    timer_running = true;
    PUI::of_find_by_name_textbmfont_set_text(icon, "label_bigspin_time_left", of_get_left_time_string());
    icon->stopActionByTag(kTimeLeftTag);
    plat::Action* again = plat::Sequence::create(plat::DelayTime::create(0.5f),
                                                 plat::CallFunc::create([this, icon] { of_refresh_icon_ui_timeleft(icon); }));
    again->setTag(kTimeLeftTag);
    icon->runAction(again);
}
