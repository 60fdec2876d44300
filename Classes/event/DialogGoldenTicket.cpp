// The pass dialog: set-up, the rows and the opening run.
#include "event/DialogGoldenTicket.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "common/SceneRouter.h"
#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "event/EventDialog.h"
#include "manager/ReduzManager.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

const char kLayout[] = "csb/csb_ui_1080/golden_ticket/dialog_golden_ticket.csb";
const char kRowLayout[] = "csb/csb_ui_1080/golden_ticket/node_golden_ticlet_content_2.csb";
const char kMaxLayout[] = "csb/csb_ui_1080/golden_ticket/node_golden_ticlet_content_3.csb";
const char kLightNumber[] = "spine/ui/ui_ice_river_light";
// One key for the bar timer: of_fill_bar removes the timer under it before adding the next, so two
// fills do not advance bar_percent together.
const char kFillKey[] = "golden_ticket_fill";
// The ladder the layout is drawn for: rows 0 to 30 up to 540 tickets, then the safe box.
constexpr int32_t kSafeBoxRow = 31;
constexpr int64_t kLadderTickets = 540;
constexpr float kRowWidth = 300;
constexpr size_t kRowsPerStep = 6;

std::string number(int64_t n) { return PF::tostring(static_cast<long long>(n)); }

std::string fraction(int64_t num, int64_t den) { return number(num) + "/" + number(den); }

// A skeleton from path + ".skel" and ".atlas" added to the holder at (0, 0)
// with a looping animation on track 1; null when the holder or the files are missing.
plat::spine::SkeletonAnimation* add_skeleton(plat::Node* holder, const std::string& path, const std::string& name,
                                             int z_order, float scale, const std::string& animation,
                                             const std::string& skin = "") {
    if (!holder) return nullptr;
    auto* skeleton = plat::spine::SkeletonAnimation::createWithFile(path + ".skel", path + ".atlas", scale);
    if (!skeleton) return nullptr;
    if (!skin.empty()) skeleton->setSkin(skin);
    skeleton->setPosition(0, 0);
    skeleton->setName(name);
    holder->addChild(skeleton, z_order);
    skeleton->setAnimation(1, animation, true);
    return skeleton;
}

}  // namespace

DialogGoldenTicket* DialogGoldenTicket::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_event_dialog<DialogGoldenTicket>(parent_layer, z_order, listener);
}

void DialogGoldenTicket::of_init_ui() {
    if (!load_layout_closing_at_once(*this, kLayout, 60)) return;
    root->runAction(plat::Sequence::create(plat::ScaleTo::create(0.05f, g->dialog_scale + 0.01f),
                                           plat::ScaleTo::create(0.05f, g->dialog_scale)));
    g->play_sound("music/sound_vip_main.mp3");
    // The background music stays paused while the pass is open; on_close resumes it when music is
    // on.
    plat::AudioEngine::getInstance()->pauseBackgroundMusic();

    const plat::Size v = g->visible_size;
    // The right group goes to the top right corner of the visible area, converted into its
    // parent's space. The left group takes its height from the right one, so the right one has to
    // be moved first.
    plat::Node* right = PUI::of_find_by_name(root, "node_ui_right");
    if (right && right->getParent()) right->setPosition(right->getParent()->convertToNodeSpace(plat::Vec2(v.width, v.height)));
    if (plat::Node* left = PUI::of_find_by_name(root, "node_ui_left")) {
        left->setPositionX(root->convertToNodeSpace(plat::Vec2(g->wide_margin, 0)).x);
        if (right) left->setPositionY(right->getPositionY());
    }

    dialog_kit::on_click(root, "button_close", [this] { on_close(); });
    of_add_key_listener("button_close", [this](plat::ui::Button*) { on_close(); });
    dialog_kit::on_click(root, "button_help", [this] { on_help_golden_ticket(); });
    dialog_kit::on_click(root, "button_help1", [this] { on_help_golden_ticket(); });
    g->of_set_button_touch_effect(PUI::of_find_by_name(root, "node_ui_left"), "button_help1", "sp_score_icon_1", "");
    dialog_kit::on_click(PUI::of_find_by_name(root, "node_dialog_frame"), "button_buy_vip", [this] { on_open_vip_buy(); });

    plat::Node* header = PUI::of_find_by_name(root, "node_golden_ticlet_content_start");
    add_skeleton(PUI::of_find_by_name(header, "node_golden_vip_icon_spine"), "spine/ui/ui_pass_gold_certificate",
                 "spine_vip_icon", 5, 1, "idle");
    if (plat::Node* label = PUI::of_find_by_name(header, "label_golden_vip")) label->setLocalZOrder(10);
    auto* golden_buy = dialog_kit::on_click(header, "button_golden_buy", [this] { on_open_vip_buy(); });
    auto* buy_vip = dialog_kit::on_click(header, "button_buy_vip", [this] { on_open_vip_buy(); });
    // With no purchase to offer, both buy buttons are disabled and the second swaps its activation
    // text for the mark. doDialogAction makes the same swap after a purchase made while the dialog
    // is open.
    if (GoldenTicketManager* ticket = g->golden_ticket; ticket && !ticket->of_need_show_golden_ticket_purchase()) {
        if (golden_buy) golden_buy->setEnabled(false);
        if (buy_vip) {
            buy_vip->setEnabled(false);
            PUI::of_find_by_name_set_visible(buy_vip, "sp_icon_right", true);
            PUI::of_find_by_name_set_visible(buy_vip, "trans_language_home_pass_activate", false);
        }
    }
    of_vip_light_effect();

    if (auto* view = dynamic_cast<plat::ui::ScrollView*>(PUI::of_find_by_name(root, "view_golden_ticket"))) {
        view_ = view;
        // x0 and x1 are the screen's left and right edges in the parent's space. The header keeps
        // the first 380 units and the rows get the rest: for edges 0 and 1920 the view starts at
        // 380 and is 1540 wide.
        if (plat::Node* up = view->getParent()) {
            const float x0 = up->convertToNodeSpace(plat::Vec2(0, 0)).x;
            const float x1 = up->convertToNodeSpace(plat::Vec2(v.width, 0)).x;
            view->setPositionX(x0 + 380);
            view->setContentSize(plat::Size(x1 - x0 - 380, view->getContentSize().height));
            if (header) header->setPosition(x0, -30);
        }
        view->setScrollBarEnabled(false);
    }

    // Has to run after the rows are built, because the opening run looks up row nodes and the box
    // by name. The shop offer comes 0.8 s later and only while there is time left; on_open_vip_buy
    // still drops it when there is nothing to buy.
    auto finish = [this] {
        if (g->golden_ticket && !g->golden_ticket->of_get_golden_ticket_time_left_string().empty())
            dialog_kit::after(this, 0.8f, [this] { on_open_vip_buy(); });
        of_times();
        of_open_progress();
    };
    // Without the scroll view no rows are built, but the header's progress and the countdown still
    // start.
    if (view_) create_golden_ticket_content(finish);
    else finish();
}

void DialogGoldenTicket::of_vip_light_effect() {
    if (!plat::FileUtils::getInstance()->isFileExist("spine/ui/ui_the_charts_light_effect.skel")) return;
    add_skeleton(PUI::of_find_by_name(root, "node_golden_vip_icon_spine"), "spine/ui/ui_the_charts_light_effect",
                 "spine_light_effect", 0, 1, "gold_certificate_light_effect");
}

plat::Node* DialogGoldenTicket::of_row_node(int index) const {
    // The format must match the one in of_create_row. An index without a row, such as 31 on the
    // 31-row ladder, finds no node, and the callers skip their row work then.
    char name[40];
    std::snprintf(name, sizeof name, "node_golden_ticket_%d", index);
    return PUI::of_find_by_name(view_, name);
}

plat::Node* DialogGoldenTicket::of_max_award() const { return PUI::of_find_by_name(view_, "max_award_content"); }

// The rows come a few a frame, then the last box and `then`, behind the
// open dialog: no touch reaches it meanwhile.
void DialogGoldenTicket::create_golden_ticket_content(const std::function<void()>& then) {
    // The steps run in later frames, so they share one copy of the rows, which lives as long as
    // the last step that holds it and does not change if the model's vector does.
    auto rows = std::make_shared<const std::vector<GoldenTickectOneInfo>>(g->golden_ticket->rows);
    // The row and box layouts are parsed on a worker while the tap's frame
    // ends; the rows start in the frame after it.
    plat::LayoutLoader::readAhead(kRowLayout);
    plat::LayoutLoader::readAhead(kMaxLayout);
    std::vector<std::function<void()>> steps{[] {}};
    for (size_t first = 0; first < rows->size(); first += kRowsPerStep) {
        steps.push_back([this, rows, first] {
            for (size_t i = first; i < std::min(rows->size(), first + kRowsPerStep); ++i) of_create_row((*rows)[i], i);
        });
    }
    // The box comes after the rows since its place follows from their count, and `then` comes last
    // so that the run it starts finds rows and box in place.
    steps.push_back([this, rows, then] {
        of_create_max_award(rows->size());
        if (then) then();
    });
    SceneRouter::build_in_steps(this, std::move(steps));
}

// Builds one row and fills both cells from the given data. Rows stand 300 apart from x = 10, so
// row 2 is at 610. A layout that cannot be loaded leaves a gap at that place and the other rows
// keep theirs.
void DialogGoldenTicket::of_create_row(const GoldenTickectOneInfo& row, size_t i) {
    auto* view = dynamic_cast<plat::ui::ScrollView*>(view_);
    const float x = 10 + kRowWidth * static_cast<float>(i);
    const int index = static_cast<int>(i);
    plat::Node* node = plat::LayoutLoader::createNode(kRowLayout);
    if (!node) return;
    g->of_set_ui_by_country(node);
    node->setPosition(x, 22);
    char name[40];
    std::snprintf(name, sizeof name, "node_golden_ticket_%d", index);
    node->setName(name);
    // The order falls with the index, so parts of a row that reach over its right edge are drawn
    // above the next row.
    view->addChild(node, 1000 - index);
    PUI::of_find_by_name_set_visible(node, i == 0 ? "node_golden_level" : "node_golden_xing", false);
    if (i == 0) PUI::of_find_by_name_set_visible(node, "sp_golden_ticket_progre1", false);
    PUI::of_find_by_name_textbmfont_set_text(node, "label_golden_level", number(index));

    plat::Node* free_cell = PUI::of_find_by_name(node, "node_buy_goods_1");
    of_show_normal_award_content(free_cell, row);
    // The right edge of the row, from which the click handlers place their popups: row 2 gives
    // 910, and a popup 130 to the left of it stands at 780.
    const float at = x + kRowWidth;
    if (auto* button = dialog_kit::on_click(free_cell, "button_normal_award",
                                            [this, row, at] { on_click_normal_award(row, at); })) {
        // Not swallowing the touch lets a drag that starts on the cell still scroll the rows.
        button->setSwallowTouches(false);
        g->of_set_button_touch_effect(free_cell, "button_normal_award", "sp_goods_icon", "");
    }
    of_refresh_golden_ticket_normal_state(node, row.state_normal, index, false);

    plat::Node* vip_cell = PUI::of_find_by_name(node, "node_buy_goods_2");
    add_skeleton(PUI::of_find_by_name(vip_cell, "node_golden_vip_bg_spine"), "spine/ui/ui_pass_floor1",
                 "spine_vip_frame", 1, 1, "idle");
    of_show_vip_award_content(vip_cell, row);
    const std::string row_name = name;
    if (auto* button = dialog_kit::on_click(vip_cell, "button_vip_award",
                                            [this, row, at, row_name] { on_click_vip_award(row, at, row_name); })) {
        button->setSwallowTouches(false);
        g->of_set_button_touch_effect(vip_cell, "button_vip_award", "sp_goods_icon", "");
    }
    of_refresh_golden_ticket_vip_state(vip_cell, row.state_vip, index, false);
    // Rows reached before, claimed or not, get a full bar at once; a row still at 0 is left to the
    // opening run.
    if (row.state_normal > 0) of_show_golden_loading(node, false);
}

void DialogGoldenTicket::of_create_max_award(size_t rows) {
    auto* view = dynamic_cast<plat::ui::ScrollView*>(view_);
    // The box takes the place after the last row: 31 rows put it at 9310. The width below grows by
    // 460 even when the box's layout is missing, which gives 9770 for the scrollable area.
    float x = 10 + kRowWidth * static_cast<float>(rows);
    if (plat::Node* box = plat::LayoutLoader::createNode(kMaxLayout)) {
        g->of_set_ui_by_country(box);
        box->setPosition(x, 22);
        box->setName("max_award_content");
        view->addChild(box, 1000 - static_cast<int>(rows));
        add_skeleton(PUI::of_find_by_name(box, "node_golden_max_spine"), "spine/ui/ui_pass_floor2", "spine_max_frame", 1,
                     1, "idle");
        add_skeleton(PUI::of_find_by_name(box, "node_wood_box_spine"), "spine/box/wood_box", "spine_max_wood_box", 1,
                     0.6f, "ui_pass_floor2_idle", "wood_box8");
        const float at = x;
        if (auto* button = dialog_kit::on_click(box, "button_award_max", [this, at] { on_award_max(at); }))
            button->setSwallowTouches(false);
        std::string text;
        if (g->golden_ticket->current_mode == 1) {
            text = g->of_get_string_by_language("trans_language_home_pass_activate_after");
        } else {
            text = g->of_get_string_by_language("trans_language_home_pass_activate_desc");
            PF::replaceall(text, "%s", g->of_get_string_by_language("trans_language_home_pass"));
        }
        PUI::of_find_by_name_text_set_text(box, "label_home_pass_activate_desc", text);
    }
    x += 460;
    view->setInnerContainerSize(plat::Size(x, 920));
}

// Takes a percentage of the scrollable width. Targets left of the first row come in as negative
// numbers and go to the left end; those above 100 are cut to the right end. Does nothing without
// the view.
void DialogGoldenTicket::of_scroll_to(float percent) {
    auto* view = dynamic_cast<plat::ui::ScrollView*>(view_);
    if (!view) return;
    if (percent <= 0) {
        view->jumpToPercentHorizontal(1);
        view->jumpToLeft();
        return;
    }
    view->jumpToPercentHorizontal(std::min(percent, 100.0f));
}

// Compares the tickets owned (t) with those already shown (v). If v is behind, it queues what was
// gained and starts the run; if nothing is owned, it writes fixed header values and stops;
// otherwise it shows the current state without a run. The first and last case end in
// of_show_safe_box.
void DialogGoldenTicket::of_open_progress() {
    GoldenTicketManager& ticket = *g->golden_ticket;
    const int64_t t = ticket.ticket_count;
    const int64_t v = ticket.ticket_count_shown;
    const std::vector<GoldenTickectOneInfo>& rows = ticket.rows;
    const int64_t n = static_cast<int64_t>(rows.size());
    plat::Node* header = PUI::of_find_by_name(root, "node_golden_ticlet_content_start");
    auto* header_bar = dynamic_cast<plat::ui::LoadingBar*>(PUI::of_find_by_name(header, "loading_level"));
    shown_safe_box_coins = 0;
    int64_t num = 0;
    int64_t den = 0;
    // The row in progress. A row from 11 to 20 is current for t = 10 to 19; at 20 it counts as
    // reached and the next row, from 21, is current. With t = 14 it shows 14 - 11 + 1 = 4 of 10.
    auto is_current = [t](const GoldenTickectOneInfo& row) { return row.ticket_from - 1 <= t && t < row.ticket_to; };

    if (v < t) {
        level_up_queue.clear();
        for (int64_t i = 0; i < n; ++i) {
            const GoldenTickectOneInfo& row = rows[static_cast<size_t>(i)];
            // Only rows still locked in the model are queued, so a row that was already unlocked
            // or claimed does not run again.
            if (row.state_normal == 0 && row.ticket_to <= t) {
                level_up_queue.push_back(static_cast<int32_t>(i));
            } else if (is_current(row)) {
                current_row = i;
                num = t - row.ticket_from + 1;
                den = row.ticket_to - row.ticket_from + 1;
            }
        }
        if (v > kLadderTickets) current_row = kSafeBoxRow;
        if (t > kLadderTickets) {
            // Past the ladder, 10 tickets make one step of 100 coins, up to 500 tickets. With v =
            // 556 and t = 583: a = 42, b = 15 / 10 = 1, r = 42 - 10 = 32, so three steps are
            // queued, the count starts at 100 coins and 2 of 10 remain for the bar.
            const int64_t a = std::min<int64_t>(t - 541, 500);
            // Coins already shown count at most to the cap too.
            const int64_t b = std::max<int64_t>(std::min<int64_t>(v - 541, 500), 0) / 10;
            const int64_t r = a - 10 * b;
            for (int64_t s = 0; s < r / 10; ++s) level_up_queue.push_back(kSafeBoxRow);
            shown_safe_box_coins = 100 * b;
            num = r - 10 * (r / 10);
            den = 10;
            ticket.safe_box_coin_count = GoldenTicketManager::of_get_safe_box_coins(t);
        }
        PUI::of_find_by_name_textbmfont_set_text(header, "label_level_percent", fraction(num, den));
        current_bar = header_bar;
        of_refresh_level_loading(num, den, 0);
        const int64_t queued = static_cast<int64_t>(level_up_queue.size());
        // Scrolls to the row before the first queued one. With row 8 current, three rows queued
        // and 31 rows in all, (8 - 1 - 3) * 300 / 9301 is about 12.9 percent. From row 31 it goes
        // to the right end, where the box is.
        if (current_row == kSafeBoxRow) of_scroll_to(100);
        else of_scroll_to(static_cast<float>(current_row - 1 - queued) * kRowWidth / (n * kRowWidth + 1) * 100);
    } else if (t == 0) {
        PUI::of_find_by_name_textbmfont_set_text(header, "label_level_percent", "0/1");
        if (header_bar) header_bar->setPercent(0);
        PUI::of_find_by_name_textbmfont_set_text(header, "label_level", "1");
        PUI::of_find_by_name_set_visible(header, "sp_score_icon_2", true);
        return;
    } else {
        for (int64_t i = 0; i < n; ++i) {
            const GoldenTickectOneInfo& row = rows[static_cast<size_t>(i)];
            if (!is_current(row)) continue;
            current_row = i;
            PUI::of_find_by_name_textbmfont_set_text(header, "label_level", number(i));
            num = t - row.ticket_from + 1;
            den = row.ticket_to - row.ticket_from + 1;
        }
        // One row to the left of the current one stays in view. From 541 on the view goes to the
        // box, and the header shows the tickets within the present coin step: t = 563 gives 22 %
        // 10 = 2 of 10.
        if (t < 541) {
            of_scroll_to(static_cast<float>(current_row * kRowWidth - kRowWidth) / (n * kRowWidth + 1) * 100);
        } else {
            PUI::of_find_by_name_textbmfont_set_text(header, "label_level", "31");
            of_scroll_to(100);
            if (t <= 1040) {
                den = 10;
                num = (t - 541) % 10;
            }
        }
        PUI::of_find_by_name_textbmfont_set_text(header, "label_level_percent", fraction(num, den));
        // Whole-number percent. den is 0 when neither a row nor a coin step is in progress, and
        // the bar is then full instead of dividing by zero.
        if (header_bar) header_bar->setPercent(den < 1 ? 100.0f : static_cast<float>(num * 100 / den));
    }
    of_show_safe_box();
}

void DialogGoldenTicket::of_show_safe_box() {
    const GoldenTicketManager& ticket = *g->golden_ticket;
    plat::Node* header = PUI::of_find_by_name(root, "node_golden_ticlet_content_start");
    if (ticket.safe_box_coin_count < 1) {
        PUI::of_find_by_name_set_visible(header, "sp_score_icon_2", true);
    } else {
        PUI::of_find_by_name_set_visible(header, "sp_wood_box8", true);
        plat::Node* box = of_max_award();
        if (plat::Node* coin = PUI::of_find_by_name_set_visible(box, "sp_icon_coin", true)) {
            const int64_t coins = shown_safe_box_coins >= 1 ? shown_safe_box_coins : ticket.safe_box_coin_count;
            PUI::of_find_by_name_textbmfont_set_text(coin, "label_coin_num", "x" + number(coins));
        }
    }
    of_refresh_golden_ticket_max_award_state(false);
}

// Callers set bar_percent, bar_target_percent and current_bar before this. A full bar takes 20
// ticks of 5 percent: 0.4 s at an interval of 0.02, inside the 0.45 s of a header step, and 1 s at
// 0.05, inside the 1.1 s of a row.
void DialogGoldenTicket::of_fill_bar(float interval) {
    unschedule(kFillKey);
    schedule([this](float) { update_golden_ticket_loading(); }, interval, 19, interval, kFillKey);
}

// Plays queue entry k in the header and calls itself for k + 1 after 0.45 s; num and den are
// carried along untouched for the part-filled bar at the end. The queue is only read here, since
// update_golden_ticket_progress consumes it afterwards for the rows. Three entries take 1.35 s
// before the closing part.
void DialogGoldenTicket::of_refresh_level_loading(int64_t num, int64_t den, size_t k) {
    plat::Node* header = PUI::of_find_by_name(root, "node_golden_ticlet_content_start");
    plat::Node* level_label = PUI::of_find_by_name(header, "label_level");
    if (k < level_up_queue.size()) {
        const int32_t q = level_up_queue[k];
        PUI::of_find_by_name_textbmfont_set_text(header, "label_level", number(q));
        // A coin step: the sign rises 50 units and vanishes after 0.3 s. Its place and actions are
        // reset first, since the next step can start 0.45 s later.
        if (q == kSafeBoxRow) {
            plat::Node* box = of_max_award();
            if (plat::Node* add = PUI::of_find_by_name(box, "sp_icon_coin_add")) {
                add->setPosition(160, 625);
                add->setVisible(true);
                add->stopAllActions();
                add->runAction(plat::Sequence::create(plat::MoveTo::create(0.3f, plat::Vec2(160, 675)), plat::Hide::create()));
            }
            shown_safe_box_coins += 100;
            plat::log(plat::LogLevel::Debug, "DialogGoldenTicket", "il_max_coin:%lld", static_cast<long long>(shown_safe_box_coins));
            PUI::of_find_by_name_textbmfont_set_text(box, "label_coin_num", "x" + number(shown_safe_box_coins));
        } else {
            if (level_label) {
                level_label->runAction(
                    plat::Sequence::create(plat::ScaleTo::create(0.1f, 0.8f), plat::ScaleTo::create(0.1f, 0.7f)));
            }
            // The light is decoration: without its skeleton the run goes on.
            auto* light = dynamic_cast<plat::spine::SkeletonAnimation*>(PUI::of_find_by_name(root, "spine_light_number_effect2"));
            // Created at the first level step and found by name at later ones, which only restart
            // the animation.
            if (!light && plat::FileUtils::getInstance()->isFileExist(std::string(kLightNumber) + ".skel")) {
                plat::Node* holder = PUI::of_find_by_name(root, "node_light_number_spine");
                light = plat::spine::SkeletonAnimation::createWithFile(std::string(kLightNumber) + ".skel",
                                                                        std::string(kLightNumber) + ".atlas", 1);
                if (light && holder) {
                    light->setPosition(0, 0);
                    light->setName("spine_light_number_effect2");
                    holder->addChild(light, 0);
                } else {
                    light = nullptr;
                }
            }
            if (light) light->setAnimation(1, "animation", false);
        }
        dialog_kit::after(this, 0.45f, [this, num, den, k] { of_refresh_level_loading(num, den, k + 1); });
        bar_percent = 0;
        bar_target_percent = 100;
        of_fill_bar(0.02f);
        g->play_sound("music/sound_pass_level_up.mp3");
        return;
    }

    if (num < 1) {
        // If current_row is still 0 here, no row matched, as with t = 540, where the last row is
        // already reached: the header moves on to 31 with a full bar. Otherwise the bar starts
        // empty.
        if (current_row == 0) {
            current_row = kSafeBoxRow;
            if (current_bar) current_bar->setPercent(100);
        } else if (current_bar) {
            current_bar->setPercent(0);
        }
    } else {
        bar_percent = 0;
        bar_target_percent = den == 0 ? 0.0f : static_cast<float>(num * 100 / den);
        of_fill_bar(0.02f);
    }
    PUI::of_find_by_name_textbmfont_set_text(header, "label_level", number(current_row));
    dialog_kit::after(this, 0.4f, [this] { update_golden_ticket_progress(); });
    GoldenTicketManager& ticket = *g->golden_ticket;
    // The run counts as shown from here and is saved, so closing the dialog during the row
    // animations does not replay it at the next opening. Closing during the header steps above
    // does, because nothing has been stored by then.
    ticket.ticket_count_shown = ticket.ticket_count;
    ticket.of_refresh_award_state();
    ticket.of_save_golden_ticket();
}

void DialogGoldenTicket::update_golden_ticket_loading() {
    // Clamped to the target, which need not be a multiple of 5: for 33 the steps are 5, 10 and so
    // on up to 30 and then 33. Ticks after that set the same value again.
    bar_percent = std::min(bar_percent + 5, bar_target_percent);
    if (current_bar) current_bar->setPercent(bar_percent);
}

// Second half of the run: takes one entry from the queue, fills that row's bar and unlocks its
// cells 1.1 s later, until the queue is empty. The header must have finished, as it indexes the
// same queue.
void DialogGoldenTicket::update_golden_ticket_progress() {
    GoldenTicketManager& ticket = *g->golden_ticket;
    if (level_up_queue.empty()) {
        ticket.ticket_count_shown = ticket.ticket_count;
        ticket.of_refresh_award_state();
        ticket.of_save_golden_ticket();
        return;
    }
    const int32_t q = level_up_queue.front();
    level_up_queue.erase(level_up_queue.begin());
    // A coin step (31) has no row node: it just uses up its 1.1 s, and
    // of_refresh_golden_ticket_state returns early for it.
    if (plat::Node* node = of_row_node(q)) {
        if (auto* bar = dynamic_cast<plat::ui::LoadingBar*>(PUI::of_find_by_name(node, "loading_bar_golden_ticket"))) {
            current_bar = bar;
            of_show_golden_loading(node, true);
        }
    }
    dialog_kit::after(this, 1.1f, [this, q] {
        update_golden_ticket_progress();
        of_refresh_golden_ticket_state(q);
    });
}

void DialogGoldenTicket::of_refresh_golden_ticket_state(int index) {
    plat::Node* node = of_row_node(index);
    if (!node) return;
    // With animate set the 1 is not looked at: of_play_unlock runs whatever the state. The VIP
    // cell stays locked unless current_mode is 1.
    of_refresh_golden_ticket_normal_state(node, 1, index, true);
    if (g->golden_ticket->current_mode == 1)
        of_refresh_golden_ticket_vip_state(PUI::of_find_by_name(node, "node_buy_goods_2"), 1, index, true);
}

void DialogGoldenTicket::of_show_golden_loading(plat::Node* row_node, bool animate) {
    auto* bar = dynamic_cast<plat::ui::LoadingBar*>(PUI::of_find_by_name(row_node, "loading_bar_golden_ticket"));
    if (!bar) return;
    if (!animate) {
        bar->setPercent(100);
        return;
    }
    current_bar = bar;
    bar_percent = 0;
    bar_target_percent = 100;
    bar->setPercent(0);
    of_fill_bar(0.05f);
}
