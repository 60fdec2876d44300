// The player and the live events: on the map it opens the pass when it has
// something to claim or a season to start (the result panel opens it too,
// PlayerLevel.cpp), and the key boxes when it has keys; in the pass it
// claims what it can, in the key boxes it lets them open by themselves until
// the keys run out. It never buys the VIP track.
#include <cstdio>

#include "Player.h"
#include "Screen.h"
#include "common/DialogPub.h"
#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "event/DialogGoldenTicket.h"
#include "event/DialogKeyBoxMain.h"
#include "event/GoldenTicketManager.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"

namespace {

const char kNotice[] = "csbnode_golden_ticket_start_and_end";
// Looks at a claim that cannot be pressed yet (unlocking, or off the
// visible rows and dragged toward) before the player gives it up.
constexpr int kPassTries = 40;
// Looks at the key boxes without a key spent before the player leaves them.
constexpr int kBoxesIdle = 50;

// A claim button of the pass on show: a row's free or VIP cell, or the safe box.
plat::Node* claim_on_show(DialogPub& pass) {
    const GoldenTicketManager& ticket = *g->golden_ticket;
    for (size_t i = 0; i < ticket.rows.size(); ++i) {
        plat::Node* row = screen::find("node_golden_ticket_" + std::to_string(i), &pass);
        for (const char* cell : {"node_buy_goods_1", "node_buy_goods_2"}) {
            plat::Node* button = row ? screen::find("button_get_it", screen::find(cell, row)) : nullptr;
            if (button && button->isVisibleInTree()) return button;
        }
    }
    plat::Node* box = screen::find("button_get_it", screen::find("max_award_content", &pass));
    return box && box->isVisibleInTree() ? box : nullptr;
}

}  // namespace

bool Player::on_map_events() {
    const GoldenTicketManager& pass = *g->golden_ticket;
    const bool to_claim = pass.of_get_golden_ticket_award_count() > 0 || pass.of_need_start_golden_ticket();
    if (!pass_seen_ && to_claim && screen::press("button_golden_ticket")) {
        pass_seen_ = true;
        return true;
    }
    if (!boxes_seen_ && g->magic->box_key_count > 0 && screen::press("button_key_box")) {
        boxes_seen_ = true;
        return true;
    }
    return false;
}

bool Player::answer_event(DialogPub& dialog, bool& answered) {
    answered = false;
    if (screen::find(kNotice, &dialog)) {
        // A season costs nothing: it is started.
        answered = screen::press("button_golden_start", &dialog) || screen::press("button_close", &dialog);
        return true;
    }
    if (auto* pass = dynamic_cast<DialogGoldenTicket*>(&dialog)) {
        answered = answer_pass(*pass);
        return true;
    }
    if (auto* boxes = dynamic_cast<DialogKeyBoxMain*>(&dialog)) {
        answered = answer_key_boxes(*boxes);
        return true;
    }
    return false;
}

bool Player::answer_pass(DialogGoldenTicket& pass) {
    if (event_dialog_ != &pass) {
        event_dialog_ = &pass;
        pass_drags_ = 0;
        claims_ = 0;
    }
    const GoldenTicketManager& ticket = *g->golden_ticket;
    // The tickets are still running up the ladder.
    if (ticket.ticket_count_shown < ticket.ticket_count) return false;
    plat::Node* claim = pass_drags_ < kPassTries ? claim_on_show(pass) : nullptr;
    if (claim && screen::pressable(claim)) {
        screen::tap(screen::centre(claim));
        ++claims_;
        return true;
    }
    if (claim) {
        ++pass_drags_;
        auto* button = dynamic_cast<plat::ui::Widget*>(claim);
        const plat::Vec2 at = screen::centre(claim);
        // On the visible rows it is still unlocking; off them the rows are dragged toward it.
        if (button && button->isClippingParentContainsPoint(at)) return false;
        plat::Node* view = screen::find("view_golden_ticket", &pass);
        if (!view) return false;
        const plat::Vec2 from = screen::centre(view);
        screen::drag(from, from + plat::Vec2(at.x < from.x ? 400.0f : -400.0f, 0));
        return true;
    }
    if (!screen::press("button_close", &pass)) return false;
    if (claims_ > 0) {
        say("pass: %d reward%s claimed at %lld tickets; coins %lld\n", claims_, claims_ == 1 ? "" : "s",
                     static_cast<long long>(ticket.ticket_count_shown), static_cast<long long>(g->magic->money1));
    }
    event_dialog_.reset();
    return true;
}

bool Player::answer_key_boxes(DialogKeyBoxMain& boxes) {
    const int64_t keys = g->magic->box_key_count;
    if (event_dialog_ != &boxes) {
        event_dialog_ = &boxes;
        box_keys_at_open_ = keys;
        box_keys_seen_ = keys;
        boxes_idle_ = 0;
    }
    if (keys != box_keys_seen_) {
        box_keys_seen_ = keys;
        boxes_idle_ = 0;
    }
    const bool stuck = ++boxes_idle_ > kBoxesIdle;
    if (keys > 0 && !stuck) {
        if (boxes.is_auto_open) return false;
        return screen::press("button_box_key_auto_open", &boxes);
    }
    if (boxes.is_auto_open && !screen::press("button_box_key_auto_stop", &boxes)) return false;
    if (!screen::press("button_close_key_box", &boxes)) return false;
    say("key boxes: opened with %lld key%s; coins %lld, keys %lld\n",
                 static_cast<long long>(box_keys_at_open_), box_keys_at_open_ == 1 ? "" : "s",
                 static_cast<long long>(g->magic->money1),
                 static_cast<long long>(keys));
    event_dialog_.reset();
    return true;
}
