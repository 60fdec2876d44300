/*
 * Works out which day of a login streak is due, opens that box and pays its gift once. of_init_ui
 * fixes gift_day; on_getit and on_double both end in of_award_do, one directly, the other after a
 * video. taking_ shuts out a second choice while one is under way and can be reset, whereas
 * granted_ stays set once the gift is given. The gift dialog reports back through doDialogAction,
 * which leads to of_close_this.
 */
#include "event/DialogSevenDayGift.h"

#include <algorithm>

#include "common/AwardSaves.h"
#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PFJava.h"
#include "common/PUI.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "event/EventDialog.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"

namespace {

const char kLayout[] = "csb/csb_ui_1080/dialog_sevenday.csb";
const char kLightLayout[] = "csb/csb_ui_1080/sevenday/node_effect_sevenday_open_light.csb";
const char kBombLayout[] = "csb/csb_ui_1080/sevenday/node_effect_sevenday_open_bomb.csb";

void set_enabled(plat::Node* root, const char* name, bool enabled) { PUI::of_find_by_name_set_enable(root, name, enabled); }

}  // namespace

DialogSevenDayGift* DialogSevenDayGift::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    if (of_get_seven_day_number() == 0) {
        plat::log(plat::LogLevel::Info, "DialogSevenDayGift", "today's gift was taken");
        return nullptr;
    }
    return make_event_dialog<DialogSevenDayGift>(parent_layer, z_order, listener);
}

int64_t DialogSevenDayGift::of_get_seven_day_number() {
    const int64_t today = PFJava::of_get_today_number();
    const int64_t yesterday = PFJava::of_get_yesterday_number();
    const std::string text = PF::read_string(kSaveFile);
    if (text.empty()) return 1;
    const int64_t count = PF::keylong(text, "sevenday_count");
    const int64_t last = PF::keylong(text, "sevenday_lastday");
    // A saved day later than today also counts as taken, so a date set back yields no second gift.
    if (last >= today) return 0;
    // Missing a single day breaks the streak and starts again at 1.
    if (last != yesterday) return 1;
    // The clamp bounds a damaged count. A saved 3 gives 4; a saved 7 gives 8, which of_init_ui
    // brings back to 7, so a longer streak keeps getting the gift of day 7.
    return std::clamp<int64_t>(count, 0, 7) + 1;
}

std::string DialogSevenDayGift::of_get_gift_text(int64_t day, bool festival, bool doubled) {
    const char* n = doubled ? "2" : "1";
    switch (day) {
        case 1: return std::string("beforelineline,") + n;
        case 2: return std::string("beforebombbomb,") + n;
        case 3: return std::string("beforesame,") + n;
        case 4: return std::string("hammer,") + n;
        case 5: return std::string("beforebombbomb,") + n;
        case 6: return std::string("bomb,") + n;
        // Takes day 7 and any number outside 1 to 6. Semicolons part the goods and commas part
        // name and count: doubled on a festival day this gives "hammer,2;bomb,2;life_unlimited,2".
        default:
            return std::string("hammer,") + n + ";bomb," + n + (festival ? std::string(";life_unlimited,") + n : "");
    }
}

void DialogSevenDayGift::of_init_ui() {
    if (!load_layout_closing_at_once(*this, kLayout, 120)) return;
    root->setName("csb_dialog_sevenday");
    dialog_kit::on_click(root, "button_getit_one", [this] { on_getit(); });
    dialog_kit::on_click(root, "button_getit_two", [this] { on_getit(); });
    dialog_kit::on_click(root, "button_double", [this] { on_double(); });
    // Back is taken and does nothing: the gift is only given by its buttons.
    of_add_key_listener("", [](plat::ui::Button*) {});

    // The layout holds two button groups, and the one with the double button shows only if a video
    // can play now.
    const bool video = g->of_video_can_play(kVideo);
    PUI::of_find_by_name_set_visible(root, "node_button_two_pos", video);
    PUI::of_find_by_name_set_visible(root, "node_button_one_pos", !video);
    gift_day = std::clamp<int64_t>(of_get_seven_day_number(), 1, 7);

    for (int64_t i = 1; i <= 7; ++i) {
        const std::string name = "node_box" + std::to_string(i);
        plat::Node* box = PUI::of_find_by_name(root, name);
        if (!box) continue;
        PUI::of_find_by_name_set_visible(box, "node_effect", i == gift_day);
        PUI::of_find_by_name_set_visible(box, "sp_checked", i == gift_day);
        // On day 3, boxes 1 and 2 show no lock and boxes 3 to 7 do, while the effect and the check
        // mark belong to box 3 alone.
        PUI::of_find_by_name_set_visible(box, "sp_lock", i >= gift_day);
        if (i != gift_day) continue;
        // Raised above its siblings so that neighbouring boxes do not cover the effects.
        box->setLocalZOrder(999);
        PUI::of_play_node_csb_action(root, name,
                                     "csb/csb_ui_1080/sevenday/node_effect_sevenday_box_" + std::to_string(i) + ".csb", false);
        PUI::of_play_node_csb_action(box, "node_light_1", kLightLayout, true);
        PUI::of_play_node_csb_action(box, "node_light_2", kLightLayout, true);
        plat::Node* effect = PUI::of_find_by_name(box, "node_effect");
        dialog_kit::after(this, 0.8f, [effect] { PUI::of_create_movie_by_csb_once(effect, kBombLayout, 0, 0, 1, 1); });
    }
    // This sets the decoration only; of_award_do asks for the festival again when it pays.
    const bool festival = g->magic->of_christmas_have_today();
    PUI::of_find_by_name_set_visible(root, "sp_chirstmas_day7_hat", festival);
    PUI::of_find_by_name_set_visible(root, "sp_chirstmas_day7_award", festival);
}

void DialogSevenDayGift::of_set_take_buttons(bool enabled) {
    set_enabled(root, "button_getit_one", enabled);
    set_enabled(root, "button_getit_two", enabled);
}

void DialogSevenDayGift::on_getit() {
    if (taking_ || granted_) return;
    taking_ = true;
    PUI::of_set_buttons_disabled(this);
    of_award_do(false);
}

void DialogSevenDayGift::on_double() {
    if (taking_ || granted_) return;
    // Stays set through the video and the 0.5 s after it, so on_getit returns at once in that
    // time.
    taking_ = true;
    g->of_video_play(kVideo);
    // The take buttons wait with it: a gift is taken one way only.
    PUI::of_set_buttons_disabled(this);
    dialog_kit::wait_for_video(
        this, [this] { dialog_kit::after(this, 0.5f, [this] { of_award_do(true); }); },
        [this] {
            // Without a completed video the choice is open again, but doubling comes back only if
            // another video can play.
            taking_ = false;
            of_set_take_buttons(true);
            if (g->of_video_can_play(kVideo)) set_enabled(root, "button_double", true);
        });
}

void DialogSevenDayGift::of_award_do(bool doubled) {
    if (granted_) return;
    // Asked before granted_ is set: on a refusal nothing is booked or paid, and the take buttons
    // return for another try.
    if (!award_saves::can_land("the seven-day gift")) {
        taking_ = false;
        of_set_take_buttons(true);
        return;
    }
    granted_ = true;
    PUI::of_node_set_visible(root, false);
    const std::string gift = of_get_gift_text(gift_day, g->magic->of_christmas_have_today(), doubled);
    {
        // The booked day and the gift land together.
        plat::SaveGroup claim;
        // gift_day is at most 7 here, and so is the saved count. Tomorrow of_get_seven_day_number
        // finds this date as yesterday and adds 1.
        PF::save_string(kSaveFile, PF::create_key("sevenday_count", static_cast<long long>(gift_day)) +
                                       PF::create_key("sevenday_lastday", static_cast<long long>(PFJava::of_get_today_number())));
        g->magic->of_award_by_string(gift, "dialog_gift_show", "");
    }
    g->dialog_argument = "HAVE_AWARD" + gift;
    // Passing this as the listener brings the gift's closing to doDialogAction. If no gift dialog
    // opens, that report never comes, so the closing is booked here; otherwise the dialog would
    // stay with its root hidden and the back key taken.
    if (!dialog_kit::open_gift(this, 999, this)) {
        g->dialog_argument.clear();
        dialog_kit::after(this, 1.0f, [this] { of_close_this(); });
    }
}

void DialogSevenDayGift::doDialogAction(DialogPub* sender, DialogAction code) {
    // The sender may be null. Codes other than gift_show_closed close the sender but leave this
    // dialog open.
    if (sender) sender->of_close_dialog();
    if (code == gift_show_closed) dialog_kit::after(this, 1.0f, [this] { of_close_this(); });
}

void DialogSevenDayGift::of_close_this() {
    // Keeps a second booked closing from reporting to the listener again.
    if (closed_) return;
    closed_ = true;
    if (listener) listener->doDialogAction(nullptr, seven_day_gift_closed);
    of_close_dialog();
}
