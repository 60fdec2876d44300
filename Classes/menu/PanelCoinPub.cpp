/*
 * Runs the home bar: it loads the layouts, places them against the screen edges, wires the buttons
 * and keeps the counters, countdowns and event buttons current. Building is split in two halves,
 * layouts and then controls, which can run together or in separate frames; the controls look nodes
 * up by name, so the layouts must exist first. After that a repeating action on the panel calls
 * the refresh, which reads the manager's wallet, races, events and achievements and writes them
 * into labels. The first refresh after a layout build also decides whether several event buttons
 * are visible at all.
 */
#include "menu/PanelCoinPub.h"

#include <memory>
#include <new>
#include <string>

#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PFJava.h"
#include "common/PUI.h"
#include "engine/ActionTimeline.h"
#include "engine/Actions.h"
#include "engine/Clock.h"
#include "engine/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "event/ForestParkManager.h"
#include "event/GoldenTicketManager.h"
#include "event/ReduzCompetition.h"
#include "manager/ReduzAchievement.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"
#include "race/UserRaceInfo.h"
#include "skeleton/SkeletonAnimation.h"
#include "story/StoryManager.h"

using plat::Node;

namespace {

constexpr int64_t kDiscountPause = 7200;  // seconds between two big-discount windows
// The pause between two refreshes of the bar, so countdowns in seconds are redrawn about five
// times a second.
constexpr float kRefreshSeconds = 0.2f;

// One sale button's countdown label and the sale it counts down.
struct SaleCountdown {
    // The button is looked up on the bar and the label inside that button; the sale text is the
    // key handed to of_get_sale_countdown.
    const char* button;
    const char* label;
    const char* sale;
};

const SaleCountdown kSaleCountdowns[] = {
    {"button_buy_halloween", "label_time_left_halloween", "halloween"},
    {"button_buy_autumn", "label_time_left_autumn", "autumn"},
    {"button_buy_allsoulssale", "label_time_left_allsoulssale", "allsouls"},
    {"button_buy_christmas", "label_time_left_christmassale", "christmas"},
    {"button_buy_thanksgiving", "label_time_left_thanksgiving", "thanksgiving"},
    {"button_buy_blackfriday", "label_time_left_blackfriday", "blackfriday"},
    {"button_buy_newyear", "label_time_left_newyear", "newyear"},
    {"button_buy_circus", "label_time_left_circus", "circus"},
    {"button_buy_valentine", "label_time_left_valentine", "valentine"},
    {"button_buy_easter", "label_time_left_easter", "easter"},
    {"button_buy_spring", "label_time_left_spring", "spring"},
};

// Links an event button to the animation shown in its middle and to the name the animation node
// gets. A button without the holder node simply stays without one.
struct EventIcon {
    const char* button;
    const char* skeleton;
    const char* atlas;
    const char* name;
};
const EventIcon kEventIcons[] = {
    {"button_golden_ticket", "spine/ui/ui_activity_icon_gold_certificate.skel",
     "spine/ui/ui_activity_icon_gold_certificate.atlas", "spine_icon_center_golden_ticket"},
    {"button_rank_cup", "spine/ui/ui_activity_icon_trophy.skel", "spine/ui/ui_activity_icon_trophy.atlas",
     "spine_icon_center_rank_cup"},
    {"button_rank_board", "spine/ui/ui_activity_icon_weekly.skel", "spine/ui/ui_activity_icon_weekly.atlas",
     "spine_icon_center_rank_board"},
};

}  // namespace

// A new panel starts with one reference. A failed set-up releases it, which destroys it; otherwise
// autorelease hands that reference to the pool and the parent keeps the panel alive.
PanelCoinPub* PanelCoinPub::make(Node* parent_layer, int z_order, DialogListener* listener) {
    auto* panel = new (std::nothrow) PanelCoinPub();
    if (!panel) return nullptr;
    if (!panel->init()) {
        panel->release();
        return nullptr;
    }
    panel->autorelease();
    panel->of_attach_to(parent_layer, z_order, listener);
    return panel;
}

// The same work as make, split so that each half can have a frame of its own. The caller must run
// the steps in order, and the parent and listener must still exist at the second one, since only
// plain pointers are kept.
std::vector<std::function<void()>> PanelCoinPub::make_in_steps(Node* parent_layer, int z_order,
                                                               DialogListener* listener,
                                                               std::function<void(PanelCoinPub*)> made) {
    // Shared by both steps: the first puts the panel in, the second takes it out. Without this
    // reference nothing would keep the panel alive between the frames.
    auto held = std::make_shared<plat::RefPtr<PanelCoinPub>>();
    return {[held] {
                auto* panel = new (std::nothrow) PanelCoinPub();
                if (!panel) return;
                // The holder takes a reference of its own, so the release below only drops the one
                // from new (1, 2, then 1 again). If the layouts fail, that release destroys the
                // panel and the holder stays empty.
                if (panel->of_init_layouts()) *held = panel;
                panel->release();
            },
            [held, parent_layer, z_order, listener, made] {
                PanelCoinPub* panel = held->get();
                if (panel) {
                    panel->of_init_controls();
                    panel->of_attach_to(parent_layer, z_order, listener);
                }
                // Called even when the first step failed, then with null, so the caller always
                // learns that building is over.
                if (made) made(panel);
                // Dropped last, once the parent holds the panel; earlier it could destroy the
                // panel while it is still in use.
                held->reset();
            }};
}

// A null parent leaves the bar unattached, though its listener is still recorded.
void PanelCoinPub::of_attach_to(Node* parent_layer, int z_order, DialogListener* listener) {
    owner_listener = listener;
    owner_layer = parent_layer;
    if (parent_layer) parent_layer->addChild(this, z_order);
}

PanelCoinPub::~PanelCoinPub() = default;

void PanelCoinPub::set_label(Node* root, const std::string& name, long long value) {
    PUI::of_find_by_name_textbmfont_set_text(root, name, PF::tostring(value));
}

// Runs the two halves of make_in_steps back to back; a failure can come only from the layouts.
bool PanelCoinPub::init() {
    if (!of_init_layouts()) return false;
    of_init_controls();
    return true;
}

bool PanelCoinPub::of_init_layouts() {
    // Not the dialog base's set-up: the bar is no open dialog.
    if (!plat::Layer::init()) return false;
    is_full_panel = true;
    g->achievement->of_reset_data(0);
    ReduzMagic& wallet = *g->magic;
    const int64_t now = plat::Clock::now();
    // Stamps a new window when no discount is on and the pause is over. With now at 100000 and the
    // old stamp at 90000, 10000 exceeds 7200 and the stamp becomes 107200, so this test cannot
    // pass again before 114400 unless the stamp is changed elsewhere. It comes before the
    // controls, whose first refresh reads the discount state.
    if (!wallet.is_discount_enabled() && now - wallet.last_discount_second > kDiscountPause) {
        wallet.last_discount_second = now + kDiscountPause;
        wallet.of_save();
    }
    of_init_ui_layouts();
    return true;
}

Node* PanelCoinPub::find(const std::string& name) { return PUI::of_find_by_name(this, name); }

// Without a parent nothing is attached; bar_listens decides whether the dialog reports to this bar
// or to nobody.
void PanelCoinPub::of_add_dialog(DialogPub* dialog, Node* parent, bool bar_listens) {
    if (parent) DialogPub::of_attach(dialog, parent, 999, bar_listens ? this : nullptr);
}

void PanelCoinPub::of_init_ui() {
    of_init_ui_layouts();
    of_init_controls();
}

void PanelCoinPub::of_init_ui_layouts() {
    // Starting again from zero makes the next refresh the first pass, the one that sets the
    // visibility of the event buttons on the new layout.
    refresh_count = 0;
    const float scale = g->dialog_scale;
    layout_root = PUI::of_create_center_node_by_csb(this, kLayout, 1, scale, 0);
    effect_state = 0;
    if (layout_root) g->of_set_ui_by_country(layout_root);

    // A second copy of the money display at z 999, above the main layout at 1. It stays hidden
    // until an effect needs it and is placed along with the layout, so the two line up.
    Node* effect = PUI::of_create_center_node_by_csb(this, kEffectLayout, 999, scale, 0);
    if (effect) {
        effect->setName("layer_money_effect");
        effect->setVisible(false);
        set_label(effect, "label_cash_count_pub_effect", g->magic->money3);
    }

    if (layout_root) {
        // Puts the top of the scaled layout at the top of the screen: with a height of 1920, a
        // layout 400 high and a scale of 0.8, y is 1920 - 320 = 1600.
        const float y = g->visible_size.height - layout_root->getContentSize().height * scale;
        layout_root->setPosition(0, y);
        if (effect) effect->setPosition(0, y);
        // Converted only after the layout has been placed, because the result depends on its
        // position and scale. The left side keeps the wide margin; the right side uses the full
        // visible width.
        const float left_edge = layout_root->convertToNodeSpace(plat::Vec2(g->wide_margin, 0)).x;
        const float right_edge = layout_root->convertToNodeSpace(plat::Vec2(g->visible_size.width, 0)).x;
        // Accepts null, so a layout that lacks one of these nodes is still placed correctly for
        // the rest.
        auto set_x = [](Node* node, float x) {
            if (node) node->setPositionX(x);
        };
        if (effect) set_x(PUI::of_find_by_name(effect, "node_ui_info_left_effect"), left_edge);
        set_x(PUI::of_find_by_name(layout_root, "node_ui_info_left"), left_edge);
        set_x(PUI::of_find_by_name(layout_root, "node_other_left"), left_edge);
        set_x(PUI::of_find_by_name(layout_root, "node_ui_info_right"), right_edge);
        set_x(PUI::of_find_by_name(layout_root, "node_other_right"), right_edge);
        if (Node* down = PUI::of_find_by_name(layout_root, "node_ui_down")) {
            // The bottom group hangs inside a layout pushed to the top, so screen height 0 is
            // converted into its parent's space to bring it down to the lower edge.
            if (Node* up = down->getParent()) down->setPositionY(up->convertToNodeSpace(plat::Vec2(0, 0)).y);
        }
        set_x(PUI::of_find_by_name(layout_root, "node_ui_down_left"), left_edge);
        set_x(PUI::of_find_by_name(layout_root, "node_ui_down_right"), right_edge);
    }
}

void PanelCoinPub::of_init_controls() {
    // Starts at the wallet's amount, so the display has no difference to make up when the bar
    // appears.
    coin_shown = g->magic->money1;
    of_bind_buttons();

    ReduzMagic& wallet = *g->magic;
    if (Node* christmas = find("button_christmas")) {
        christmas->setVisible(wallet.of_christmas_need_show_shop());
        if (wallet.of_christmas_have_today()) {
            // A cycle of 2.4 seconds: two seconds of rest, then two quick tilts of 10 degrees and
            // back.
            christmas->runAction(plat::RepeatForever::create(plat::Sequence::create(
                plat::DelayTime::create(2.0f), plat::RotateTo::create(0.1f, 10), plat::RotateTo::create(0.1f, 0),
                plat::RotateTo::create(0.1f, 10), plat::RotateTo::create(0.1f, 0))));
        }
    }

    StoryManager* story = StoryManager::getInstance();
    // On the map itself the button leading there is pointless, so it is both hidden and disabled.
    if (story->area_id == "map") {
        PUI::of_find_by_name_set_visible(this, "button_to_map", false);
        PUI::of_find_by_name_set_enable(this, "button_to_map", false);
    }

    const bool remind_dressup = g->stage && g->stage->of_get_passed_index_max() >= 9 && story->is_open_baby_dress();
    g->of_play_button_alert_effect(find("button_baby_dressup"), remind_dressup, "baby_dressup", 7200);

    of_refresh_story_task();
    // Fills the labels once before the button layout below is worked out; of_timing then refreshes
    // again at once and keeps the loop going.
    of_refresh();
    of_refresh_award_box();

    PUI::of_play_node_csb_action(this, "node_award_box", "csb/csb_ui_1080/awardbox/node_box_button.csb", true);
    PUI::of_play_node_csb_action(this, "node_part_progress", "csb/csb_ui_1080/awardbox/node_part_button.csb", true);

    of_timing();

    dialog_kit::on_click(this, "button_test_dis1", [this]() { of_buy_button("discount_1"); });
    dialog_kit::on_click(this, "button_test_dis2", [this]() { of_buy_button("discount_2"); });
    dialog_kit::on_click(this, "button_test_dis3", [this]() { of_buy_button("discount_3"); });
    of_init_ui_festival_button();
    of_reset_other_buttons_pos();

    // The test buttons are wired in each case, but only tester mode makes them visible.
    for (const char* name : {"button_test_dis1", "button_test_dis2", "button_test_dis3"})
        PUI::of_find_by_name_set_visible(this, name, g->tester_mode);
    PUI::of_find_by_name_set_visible(this, "sp_box_key_frame", false);

    of_set_start_level_button();
    of_add_event_icons();
}

void PanelCoinPub::of_set_start_level_button() {
    // The index is fixed when this runs, and both the click and the label use it, so call it again
    // after progress. Index 0 shows "1" and gets no attention effect; from index 1 on the effect
    // is on.
    const int64_t index = g->stage ? g->stage->of_get_next_index_max() : 0;
    dialog_kit::on_click(this, "button_start_level", [this, index]() { on_start_max_level(index); });
    PUI::of_find_by_name_textbmfont_set_text(this, "label_level_current", PF::tostring(static_cast<long long>(index + 1)));
    g->of_play_button_alert_effect(find("button_start_level"), index > 0, "start_level_max", 600);
    g->of_set_button_touch_effect(this, "button_start_level", "label_level_current", "");
}

void PanelCoinPub::of_add_event_icons() {
    for (const EventIcon& icon : kEventIcons) {
        // A missing button, holder or animation file skips only that icon, and the others are
        // still added.
        Node* button = find(icon.button);
        Node* holder = button ? PUI::of_find_by_name(button, "node_spine_icon_center_pos") : nullptr;
        if (!holder) continue;
        auto* skeleton = plat::spine::SkeletonAnimation::createWithFile(icon.skeleton, icon.atlas, 1.0f);
        if (!skeleton) continue;
        skeleton->setPosition(0, 0);
        skeleton->setAnimation(0, "idle", true);
        skeleton->setName(icon.name);
        holder->addChild(skeleton);
    }
}

// Each call queues exactly one further call and then refreshes. Calling it a second time from
// elsewhere would start a second loop beside the first.
void PanelCoinPub::of_timing() {
    runAction(plat::Sequence::create(plat::DelayTime::create(kRefreshSeconds),
                                     plat::CallFunc::create([this]() { of_timing(); })));
    of_refresh();
}

void PanelCoinPub::of_refresh() {
    ++refresh_count;
    of_refresh_coin();
    of_refresh_award_box();
    of_refresh_award_part();

    ReduzMagic& wallet = *g->magic;
    // Brings the lives up to date for the elapsed time, so it must come before the count and the
    // waiting time are read.
    wallet.of_cal_life();
    // While lives are free the label receives a single backtick character in place of a number.
    const std::string lives = wallet.is_life_free_time() ? std::string(1, '`') : PF::tostring(wallet.life);
    PUI::of_find_by_name_textbmfont_set_text(this, "label_life_count_pub", lives);
    PUI::of_find_by_name_text_set_text(this, "text_life_time_pub", wallet.of_get_life_second_string(g->language));
    // A reduced panel stops here: it keeps coins, awards and lives but has no event buttons to
    // update.
    if (!is_full_panel) return;
    of_refresh_events();
}

// Texts are renewed on each pass, but some buttons have their visibility set on the first pass
// only, so what other code shows or hides later is not undone every 0.2 seconds.
void PanelCoinPub::of_refresh_events() {
    ReduzMagic& wallet = *g->magic;
    const bool first_pass = refresh_count == 1;
    PUI::of_find_by_name_set_visible(this, "sp_lock_baby_dressup", !StoryManager::getInstance()->is_open_baby_dress());

    Node* discount = find("button_discount_show");
    if (discount && find("label_discount_left")) {
        if (first_pass) discount->setVisible(wallet.is_discount_enabled());
        if (wallet.is_discount_enabled()) {
            PUI::of_find_by_name_textbmfont_set_text(this, "label_discount_left", wallet.of_get_discount_second_string());
        }
    }

    if (Node* competition = find("button_competition")) {
        const ReduzCompetition& c = *g->competition;
        if (c.competition_state == 1) {
            competition->setVisible(true);
            // Time is in whole seconds and the two tests exclude each other: with 1 second left
            // the time is shown, with 0 the collect mark replaces it.
            const int64_t left = c.time_end - plat::Clock::now();
            PUI::of_find_by_name_textbmfont_set_text(competition, "label_competition_left_time", PF::time_string(left));
            PUI::of_find_by_name_set_visible(competition, "label_competition_left_time", left > 0);
            PUI::of_find_by_name_set_visible(competition, "sp_collect", left < 1);
        } else {
            competition->setVisible(false);
        }
        set_label(competition, "label_competition_score", c.score_self);
    }

    PUI::of_find_by_name_set_visible(this, "button_christmas", wallet.of_christmas_need_show_shop());
    of_refresh_race("button_rank_board", true, true);
    of_refresh_race("button_rank_cup", false, false);

    if (Node* pass = find("button_golden_ticket")) {
        const GoldenTicketManager& ticket = *g->golden_ticket;
        const std::string text = ticket.of_get_golden_ticket_time_left_string();
        if (first_pass) pass->setVisible(ticket.of_need_show_golden_ticket_button());
        const bool start = ticket.of_need_start_golden_ticket();
        PUI::of_find_by_name_text_set_text(pass, "label_time_left", text);
        g->of_play_button_alert_effect(pass, ticket.of_get_golden_ticket_award_count() > 0, "", 0);
        // Exactly one of three captions shows: the start caption if the event waits to be started,
        // else the time left if there is any, else the open caption.
        PUI::of_find_by_name_set_visible(pass, "label_time_left", !text.empty() && !start);
        PUI::of_find_by_name_set_visible(pass, "trans_language_open", text.empty() && !start);
        PUI::of_find_by_name_set_visible(pass, "trans_language_start", start);
    }

    // Called before the countdowns below, which read the forest park's remaining time.
    g->forest_park->of_start_forest_park();
    of_refresh_sale_countdowns();
}

// The weekly flag picks the race, while text_widget picks the label type, because the two buttons
// use different text nodes for the same name.
void PanelCoinPub::of_refresh_race(const char* button_name, bool weekly, bool text_widget) {
    Node* button = find(button_name);
    UserRaceInfo* race = weekly ? g->race_week_rank : g->race_cup_rank;
    if (!button || !race) return;
    std::string text = race->of_get_time_left_string();
    if (text.empty()) text = "00:00:00";
    if (text_widget) PUI::of_find_by_name_text_set_text(button, "label_time_left", text);
    else PUI::of_find_by_name_textbmfont_set_text(button, "label_time_left", text);
    const int state = race->of_get_race_state();
    // The states split at 2: from 2 up the open caption and the attention effect are on, below
    // that the time left shows. An empty time has already become "00:00:00".
    PUI::of_find_by_name_set_visible(button, "trans_language_open", state > 1);
    PUI::of_find_by_name_set_visible(button, "label_time_left", state < 2);
    g->of_play_button_alert_effect(button, state > 1, "", 0);
    if (refresh_count == 1) button->setVisible(race->of_need_show_icon());
}

void PanelCoinPub::of_refresh_sale_countdowns() {
    auto set_countdown = [this](const char* button_name, const char* label, const std::function<std::string()>& text) {
        Node* button = find(button_name);
        // The text comes as a function so that it is worked out only for a button that is there
        // and visible; hidden sales cost just the lookup.
        if (!button || !button->isVisible()) return;
        PUI::of_find_by_name_text_set_text(button, label, text());
    };
    set_countdown("button_buy_forestpark", "label_time_left_forestpark",
                  []() { return g->forest_park->of_get_forest_park_time_left_string(); });
    // Asked once and shared by the whole table, so the platform call is not repeated for each
    // sale.
    const int64_t today = PFJava::of_get_today_number();
    for (const SaleCountdown& sale : kSaleCountdowns)
        set_countdown(sale.button, sale.label, [&]() { return ReduzMagic::of_get_sale_countdown(sale.sale, today); });
}

// Shows progress towards the next star award. With a start of 10, a need of 15 and 12 stars,
// progress is 3 of 6 and the bar stands at 50 percent; at 15 stars it is 6 of 6 and the box can be
// opened.
void PanelCoinPub::of_refresh_award_box() {
    Node* box = find("node_award_box");
    ReduzAchievementOne* next = g->achievement->of_get_star_last();
    if (!box || !next) return;
    if (next->is_awarded) {
        box->setVisible(false);
        return;
    }
    const int64_t stars = g->achievement->of_load_key("pub_save_key_achieve_count_stars_new");
    const int64_t start = next->begin_count;
    const int64_t needed = next->need_count;
    const int64_t d = stars - start;
    int64_t progress = d + 1;
    // One star below the start still shows the box with progress 0; two or more below hide it and
    // keep the number from going negative.
    if (d <= -2) {
        box->setVisible(false);
        progress = 0;
    }
    // Counts both ends, like the progress, and is at least 1 even if the need is not above the
    // start, so the percentage never divides by zero.
    const int64_t span = std::max<int64_t>(needed - start, 0) + 1;
    if (auto* bar = dynamic_cast<plat::ui::LoadingBar*>(PUI::of_find_by_name(box, "loadingbar_progress"))) {
        bar->setPercent(static_cast<float>(static_cast<double>(progress) * 100.0 / static_cast<double>(span)));
    }
    set_label(box, "label_current", progress);
    set_label(box, "label_needed", span);
    of_swap_frame_and_box(box, "button_open_box", progress > span - 1);
}

// Shows either the progress frame or the open button. Becoming full is delayed by a second so the
// filled bar can be seen; other changes apply at once.
void PanelCoinPub::of_swap_frame_and_box(Node* box, const std::string& button_name, bool full) {
    Node* frame = PUI::of_find_by_name(box, "sp_doing_frame");
    Node* button = PUI::of_find_by_name(box, button_name);
    if (button && !button->isVisible() && full) {
        // Only once: the delayed swap runs while both still wait.
        const int kSwapTag = 71070;
        // The bar refreshes every 0.2 seconds, so without this test several swaps would pile up
        // during the one-second wait.
        if (box->getActionByTag(kSwapTag)) return;
        plat::Action* swap = plat::Sequence::create(plat::DelayTime::create(1.0f), plat::CallFunc::create([frame, button]() {
            if (frame) frame->setVisible(false);
            button->setVisible(true);
        }));
        swap->setTag(kSwapTag);
        box->runAction(swap);
        return;
    }
    // Reached when the box is not full, when the button is already visible, or when there is no
    // button; repeating it changes nothing.
    if (frame) frame->setVisible(!full);
    if (button) button->setVisible(full);
}
