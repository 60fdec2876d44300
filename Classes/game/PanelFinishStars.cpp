// The result panel's glow, the star box that fills with first wins, the
// level scene's currency counters and the coin and cash flights.
#include <algorithm>
#include <cstdlib>

#include "common/DialogKit.h"
#include "common/EffectFlight.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "dialog/DialogGiftShow.h"
#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "game/LayerGame.h"
#include "game/PanelFinish.h"
#include "manager/ReduzAchievement.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"

using plat::Vec2;

namespace {

const char kStarCounter[] = "pub_save_key_achieve_count_stars_new";

// A currency that flies from its award icon to its counter in packets.
struct Flight {
    const char* icon;     // the award picture, hidden with the last packet
    const char* label;    // its "x" + count label
    const char* target;   // the point at the counter
    const char* counter;  // the level scene's counter
    int kind;             // currency flight kind
};
const Flight kCoinFlight = {"sp_coin", "label_coin_award", "node_coin_effect_up", "label_coin_count_pub", 4};
const Flight kCashFlight = {"sp_cash", "label_cash_award", "node_cash_effect_up", "label_cash_count_pub", 2};

// The packet sizes of an amount: amount / divisor when that is 2 or more,
// else 1; the last packet takes the rest.
std::vector<int64_t> packets(int64_t amount, int64_t divisor) {
    // With divisor 8, 100 gives eight packets of 12 and one of 4, while 15 gives fifteen packets
    // of 1. The list therefore stays below twice the divisor, and an amount of 0 or less gives an
    // empty list.
    std::vector<int64_t> out;
    const int64_t size = amount / divisor >= 2 ? amount / divisor : 1;
    for (int64_t left = amount; left > 0; left -= size) out.push_back(std::min(size, left));
    return out;
}

// Schedules the packets 0.1 s apart on the scene.
void schedule(LayerGame* scene, const std::vector<int64_t>& sizes, const std::function<void(int64_t)>& begin) {
    for (size_t k = 0; k < sizes.size(); ++k) {
        const int64_t n = sizes[k];
        // The callback is copied into each timer because the caller's function object is gone by
        // the time the timer fires. The first packet leaves after 0.1 s, not at once.
        dialog_kit::after(scene, static_cast<float>(k + 1) * 0.1f, [begin, n] { begin(n); });
    }
}

// One packet leaves its icon; the label keeps what is still to fly.
void fly(plat::Node* panel, const Flight& flight, int64_t n, const std::function<void()>& arrived) {
    // Only moves pictures and the icon's label. The award itself is lowered by the arrived
    // callback, so label and counter change at different moments: one at departure, the other at
    // landing.
    plat::Node* awards = PUI::of_find_by_name(panel, "node_awards_pos");
    plat::Node* icon = PUI::of_find_by_name(awards, flight.icon);
    plat::Node* target = PUI::of_find_by_name(panel, flight.target);
    const Vec2 from = icon ? icon->getPosition() : Vec2(0, 0);
    Vec2 to(0, 0);
    // The packet flies inside the awards holder, so the target's position goes through world space
    // into that holder's space.
    if (awards && target && target->getParent())
        to = awards->convertToNodeSpace(target->getParent()->convertToWorldSpace(target->getPosition()));
    EffectFlight::of_play_coin_add_one(awards, from, to, plat::CallFunc::create(arrived), flight.kind);
    auto* label = dynamic_cast<plat::ui::TextBMFont*>(PUI::of_find_by_name(panel, flight.label));
    std::string text = label ? label->getString() : "";
    if (!text.empty() && text[0] == 'x') text.erase(0, 1);
    // The label's own text is the record of what is still to fly. "x100" less a packet of 12
    // becomes "x88"; when the last packet of 4 meets "x4", the icon is hidden instead of showing
    // "x0". A missing label reads as 0 and hides the icon with the first packet.
    const int64_t shown = std::strtoll(text.c_str(), nullptr, 10);
    if (n < shown && label) label->setString("x" + PF::tostring(shown - n));
    else PUI::of_node_set_visible(icon, false);
}

void collected(plat::Node* panel, plat::Node* scene, const Flight& flight, int64_t shown) {
    PUI::of_find_by_name_textbmfont_set_text(scene, flight.counter, PF::tostring(shown));
    PUI::of_create_movie_by_csb_once(PUI::of_find_by_name(panel, flight.target), "csb/csb_effect1/effect_collect.csb",
                                     0, 0, 1, 0.5f);
}

}  // namespace

// Kind 1 is the looping win glow with repeated particles, kind 2 the fail glow alone; other kinds
// do nothing.
void PanelFinish::of_play_effect_star(plat::Node* node, int kind) {
    if (!node) return;
    if (kind == 1) {
        PUI::of_create_movie_by_csb_repeatforever(node, "csb/csb_effect1/effect_win_glow_xh.csb", 0, 0, 0, 1);
        of_play_effect_star_particle(node, 0);
    } else if (kind == 2) {
        PUI::of_create_movie_by_csb_repeatforever(node, "csb/csb_effect1/effect_failed_glow_xh.csb", 0, 0, 0, 1);
    }
}

void PanelFinish::of_play_effect_star_particle(plat::Node* node, int) {
    PUI::of_create_movie_by_csb_once(node, "csb/csb_effect1/effect_win_particle.csb", 0, 0, 0, 1);
    // Each burst books the next one 3 s later on the same node, so one call starts an endless
    // series and a second call would add another.
    dialog_kit::after(node, 3.0f, [this, node] { of_play_effect_star_particle(node, 0); });
}

// Redraws the star box for the current star goal. Returns true while the box still has room, and
// false when it is full or when the box or the goal is missing.
bool PanelFinish::of_refresh_award_box() {
    plat::Node* box = PUI::of_find_by_name(panel_node, "node_award_box");
    if (!box || !g->achievement) return false;
    const ReduzAchievementOne* next = g->achievement->of_get_star_last();
    if (!next) return false;
    // Both the progress and the capacity are raised by one. With a goal from 10 to 20 and 14
    // stars, d is 5 of 11, about 45 percent; at 20 stars it is 11 of 11 and the box is full.
    int64_t d = g->achievement->of_load_key(kStarCounter) - next->begin_count;
    // Two or more stars short of the goal's start, the box is hidden. One star short still shows
    // it, with 0.
    if (d <= -2) {
        box->setVisible(false);
        d = 0;
    } else {
        d += 1;
    }
    // At least 1, so the percentage below never divides by zero.
    const int64_t capacity = std::max<int64_t>(next->need_count - next->begin_count, 0) + 1;
    if (auto* bar = dynamic_cast<plat::ui::LoadingBar*>(PUI::of_find_by_name(box, "loadingbar_progress")))
        bar->setPercent(static_cast<float>(static_cast<double>(d) * 100.0 / static_cast<double>(capacity)));
    PUI::of_find_by_name_textbmfont_set_text(box, "label_current", PF::tostring(d));
    PUI::of_find_by_name_textbmfont_set_text(box, "label_needed", PF::tostring(capacity));
    const bool full = d >= capacity;
    plat::Node* frame = PUI::of_find_by_name(box, "sp_doing_frame");
    plat::Node* open = PUI::of_find_by_name(box, "button_open_box");
    // The switch to the open button waits 1 s only when the box has just become full, which leaves
    // time to see the full bar. In the other cases the state is set at once.
    if ((open && open->isVisible()) || !full) {
        PUI::of_node_set_visible(frame, !full);
        PUI::of_node_set_visible(open, full);
    } else {
        if (frame) frame->runAction(plat::Sequence::create(plat::DelayTime::create(1.0f), plat::Hide::create()));
        if (open) open->runAction(plat::Sequence::create(plat::DelayTime::create(1.0f), plat::Show::create()));
    }
    return !full;
}

// Flies a star from the win effect to the star box, and the box is redrawn when it lands. A box
// hidden by of_refresh_award_box gets no star.
void PanelFinish::of_play_award_box_star_begin() {
    plat::Node* box = PUI::of_find_by_name(panel_node, "node_award_box");
    plat::Node* win = PUI::of_find_by_name(panel_node, "node_win_effect");
    if (!box || !win || !box->isVisible()) return;
    plat::Node* spot = PUI::of_find_by_name(box, "node_pos_star_box_effect");
    // Without the marked spot the star flies to the box's own origin.
    const Vec2 world = spot ? spot->convertToWorldSpace(Vec2(0, 0)) : box->convertToWorldSpace(Vec2(0, 0));
    const Vec2 to = win->convertToNodeSpace(world);
    plat::Node* star = PUI::of_create_movie_by_csb_retain(win, "csb/csb_effect1/effect_win_star_add.csb", 0, 0, 9, 1);
    if (!star) {
        // Without its picture the star still arrives.
        star = plat::Node::create();
        win->addChild(star, 9);
    }
    // The jump, the shrinking and the full turn all last 1.2 s, so they end together just before
    // the landing is reported.
    star->runAction(plat::Sequence::create(
        plat::Spawn::create(plat::EaseQuadraticActionIn::create(plat::JumpTo::create(1.2f, to, 50, 1)),
                            plat::ScaleTo::create(1.2f, 0.25f), plat::RotateBy::create(1.2f, 360)),
        plat::CallFunc::create([this] { of_play_award_box_star_end(); }), plat::Hide::create()));
}

void PanelFinish::of_play_award_box_star_end() {
    g->play_sound("music/sound_star.mp3");
    if (plat::Node* spot = PUI::of_find_by_name(layer_game, "node_pos_star_box_effect"))
        PUI::of_create_movie_by_csb_once(spot, "csb/csb_effect1/effect_win_particle.csb", 0, 0, 10, 0.5f);
    // Redrawn only now, so the bar moves when the star arrives.
    of_refresh_award_box();
}

// Grants the star goal's award first and shows it afterwards, so the gift dialog only presents
// what has already been given. Without a current goal the press does nothing.
void PanelFinish::on_award_box_open() {
    ReduzAchievementOne* next = g->achievement ? g->achievement->of_get_star_last() : nullptr;
    if (!next) return;
    g->of_achievement_award_do(next);
    on_award_box_open_do(next->award_string);
}

void PanelFinish::on_award_box_open_do(const std::string& award) {
    of_refresh_award_box();
    // The skin and the argument are handed over through the shared manager, so both must be set
    // before the dialog is made.
    g->gift_box_skin = "skin_red";
    g->dialog_argument = "NEED_BOX_TOUCH:HAVE_AWARD" + award;
    DialogGiftShow::make(layer_game, 999, this);
    g->of_adjust_event_time("n_open_succbox");
}

// The stored balances already include the awards, so what has yet to fly is taken off. With 500
// coins stored and 30 collected, the counter starts at 470 and the landings bring it to 500. The
// money2 counter has no such flight and shows the full balance.
void PanelFinish::of_refresh_coin_count() {
    if (!layer_game) return;
    const ReduzMagic* magic = g->magic;
    const int64_t coins = g->target ? g->target->coin_collect : 0;
    PUI::of_find_by_name_textbmfont_set_text(layer_game, "label_coin_count_pub", PF::tostring(magic->money1 - coins));
    PUI::of_find_by_name_textbmfont_set_text(layer_game, "label_money2_count", PF::tostring(magic->money2));
    PUI::of_find_by_name_textbmfont_set_text(layer_game, "label_cash_count_pub",
                                             PF::tostring(magic->money3 - cash_award));
    PUI::of_find_by_name_textbmfont_set_text(layer_game, "label_box_key_count_succ",
                                             PF::tostring(magic->box_key_count - box_key_award));
}

// The packets are fixed here from the full amount, while coin_collect shrinks as they land.
void PanelFinish::of_play_coin_collect() {
    const int64_t coins = g->target ? g->target->coin_collect : 0;
    if (coins < 1) return;
    schedule(layer_game, packets(coins, 8), [this](int64_t n) { of_play_coin_collect_begin(n); });
    g->play_sound("music/sound_coin_add_much.mp3");
}

void PanelFinish::of_play_coin_collect_begin(int64_t packet) {
    fly(panel_node, kCoinFlight, packet, [this, packet] { of_play_coin_collect_end(packet); });
}

void PanelFinish::of_play_coin_collect_end(int64_t packet) {
    ReduzTarget* goals = g->target;
    if (!goals) return;
    // Lowered before the counter is written, so the counter rises by exactly the packet that
    // landed. The floor of 0 keeps it from passing the stored balance.
    goals->coin_collect = std::max<int64_t>(goals->coin_collect - packet, 0);
    collected(panel_node, layer_game, kCoinFlight, g->magic->money1 - goals->coin_collect);
}

// Like the coin flight, but its last landing also moves the panel on. With no cash nothing is
// scheduled, and on_next_do is not called from here. For 25 cash there are twelve packets of 2 and
// one of 1, the last leaving at 1.3 s.
void PanelFinish::of_play_add_cash() {
    if (cash_award < 1) return;
    schedule(layer_game, packets(cash_award, 10), [this](int64_t n) { of_play_add_cash_begin(n); });
    g->play_sound("music/sound_money_fly_much.mp3");
}

void PanelFinish::of_play_add_cash_begin(int64_t packet) {
    fly(panel_node, kCashFlight, packet, [this, packet] { of_play_add_cash_end(packet); });
}

void PanelFinish::of_play_add_cash_end(int64_t packet) {
    cash_award = std::max<int64_t>(cash_award - packet, 0);
    collected(panel_node, layer_game, kCashFlight, g->magic->money3 - cash_award);
    // Reached when the last packet has landed; the 0.68 s leave time to see the final count before
    // the panel goes on.
    if (cash_award < 1) dialog_kit::after(layer_game, 0.68f, [this] { on_next_do(); });
}
