// The pass dialog: cells, claims, popups, the VIP purchase and the countdown.
#include <cstdio>

#include "common/AwardSaves.h"
#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "common/SceneRouter.h"
#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "event/DialogGoldenTicket.h"
#include "event/DialogGoldenTicketPub.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

const char kUnlockEffect[] = "csb/csb_ui_home/node_effect/effect_unlock.csb";
const char kWhiteFont[] = "csb/csb_ui_pub/fnt/fnt_white.fnt";

std::string count_text(const struct_award_info& good) {
    return good.is_minute ? good.of_get_count_string() : "x" + good.of_get_count_string();
}

std::string coin_award(int64_t coins) { return "coin_big," + PF::tostring(static_cast<long long>(coins)); }

// Points into the model itself, so a state written after the call is seen through it;
// on_normal_award and on_vip_award rely on that for their last line. Null for an index outside the
// rows.
const GoldenTickectOneInfo* model_row(int index) {
    const std::vector<GoldenTickectOneInfo>& rows = g->golden_ticket->rows;
    if (index < 0 || static_cast<size_t>(index) >= rows.size()) return nullptr;
    return &rows[static_cast<size_t>(index)];
}

}  // namespace

// --- cells ---------------------------------------------------------------------------

bool DialogGoldenTicket::of_cell_parts(plat::Node* cell, plat::Node*& button, plat::Node*& lock, plat::Node*& mark) {
    button = PUI::of_find_by_name(cell, "button_get_it");
    lock = PUI::of_find_by_name(cell, "sp_icon_lock");
    mark = PUI::of_find_by_name(cell, "sp_icon_right");
    return button && lock && mark;
}

// Turns a locked cell claimable with an effect: the lock fades for 0.5 s, then the button grows
// from nothing between 0.6 and 0.9 s, so the two do not overlap. It does not look at the state;
// callers must know the cell is to be unlocked.
void DialogGoldenTicket::of_play_unlock(plat::Node* holder, plat::Node* cell, const std::function<void()>& claim) {
    if (holder) {
        if (plat::Node* effect = PUI::of_create_movie_by_csb_once(holder, kUnlockEffect, 0, 0, 9, g->dialog_scale))
            g->of_set_ui_by_country(effect);
    }
    g->play_sound("music/sound_clear_lock.mp3");
    plat::Node* button = PUI::of_find_by_name(cell, "button_get_it");
    plat::Node* lock = PUI::of_find_by_name(cell, "sp_icon_lock");
    if (button && lock) {
        lock->runAction(plat::FadeOut::create(0.5f));
        button->stopAllActions();
        button->setVisible(true);
        button->setScale(0);
        button->runAction(plat::Sequence::create(plat::DelayTime::create(0.6f), plat::ScaleTo::create(0.3f, 1)));
    }
    dialog_kit::on_click(cell, "button_get_it", claim);
}

// Hides all three parts and then shows one, so a cell can be redrawn from whatever it showed
// before. The claim handler is bound only in state 1; a cell that lacks a part is left as it was.
bool DialogGoldenTicket::of_show_cell_state(plat::Node* cell, int64_t state, const std::function<void()>& claim) {
    plat::Node *button, *lock, *mark;
    if (!of_cell_parts(cell, button, lock, mark)) return false;
    button->setVisible(false);
    lock->setVisible(false);
    mark->setVisible(false);
    if (state == 2) {
        mark->setVisible(true);
    } else if (state == 1) {
        button->setVisible(true);
        dialog_kit::on_click(cell, "button_get_it", claim);
    } else {
        lock->setVisible(true);
    }
    return true;
}

// Draws the free cell. The animated way ignores the state and unlocks; its effect holder is looked
// up in the row, while the VIP cell has its own.
void DialogGoldenTicket::of_refresh_golden_ticket_normal_state(plat::Node* row_node, int64_t state, int index,
                                                               bool animate) {
    plat::Node* cell = PUI::of_find_by_name(row_node, "node_buy_goods_1");
    auto claim = [this, index] { on_normal_award(index); };
    if (animate) of_play_unlock(PUI::of_find_by_name(row_node, "node_effect_unlock2"), cell, claim);
    else of_show_cell_state(cell, state, claim);
}

void DialogGoldenTicket::of_refresh_golden_ticket_vip_state(plat::Node* cell, int64_t state, int index, bool animate) {
    auto claim = [this, index] { on_vip_award(index); };
    if (animate) of_play_unlock(PUI::of_find_by_name(cell, "node_effect_unlock"), cell, claim);
    else of_show_cell_state(cell, state, claim);
}

bool DialogGoldenTicket::of_show_award_max() const {
    const GoldenTicketManager& ticket = *g->golden_ticket;
    return ticket.of_is_golden_ticket_doing() ? ticket.safe_box_coin_count >= ticket.safe_box_coin_max
                                              : ticket.safe_box_coin_count >= 0;
}

std::string DialogGoldenTicket::of_golden_tickect_award(int index, bool paid) {
    if (!model_row(index)) return "";
    GoldenTickectOneInfo& row = g->golden_ticket->rows[static_cast<size_t>(index)];
    (paid ? row.state_vip : row.state_normal) = 2;
    return paid ? row.award_vip : row.award_normal;
}

void DialogGoldenTicket::of_refresh_golden_ticket_max_award_state(bool animate) {
    const GoldenTicketManager& ticket = *g->golden_ticket;
    plat::Node* box = of_max_award();
    const bool open = of_show_award_max();
    // The claim button passes 0 as x, while a tap on the box passes its real place, 10 or more;
    // on_award_max tells the two apart by it when it picks a popup.
    auto claim = [this] { on_award_max(0); };
    // A closed box maps to 0 (lock), a claimed one to 2 (mark), an open unclaimed one to 1
    // (button).
    if (animate) of_play_unlock(PUI::of_find_by_name(box, "node_effect_unlock"), box, claim);
    else of_show_cell_state(box, !open ? 0 : ticket.safe_box_award_state == 1 ? 2 : 1, claim);
}

// A row with its own icon shows that picture at 1.2 and no number. Otherwise the number comes from
// the award string; the goods in it write to the same two nodes, so with several the last one's
// count stays.
void DialogGoldenTicket::of_show_normal_award_content(plat::Node* cell, const GoldenTickectOneInfo& row) {
    plat::Node* award = PUI::of_find_by_name(cell, "node_award");
    auto* picture = dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(award, "sp_goods_icon"));
    const std::string pic = row.of_get_award_icon_png_normal();
    if (!row.icon_normal.empty()) {
        if (picture) {
            PUI::of_sprite_set_texture(picture, pic);
            picture->setScale(1.2f);
        }
        PUI::of_find_by_name_textbmfont_set_text(award, "text_goods_number", "");
        return;
    }
    if (pic.empty()) return;
    for (const struct_award_info& good : g->magic->of_parse_award_string(row.award_normal)) {
        PUI::of_sprite_set_texture(picture, pic);
        PUI::of_find_by_name_textbmfont_set_text(award, "text_goods_number", count_text(good));
    }
}

void DialogGoldenTicket::of_show_vip_award_content(plat::Node* cell, const GoldenTickectOneInfo& row) {
    // Without a VIP icon the cell is drawn by the free cell's method: a copy of the row carries
    // the VIP award in the normal fields. Its normal icon has to be cleared, or the icon branch
    // there would be taken.
    if (row.icon_vip.empty()) {
        GoldenTickectOneInfo as_free = row;
        as_free.award_normal = row.award_vip;
        as_free.icon_normal.clear();
        of_show_normal_award_content(cell, as_free);
        return;
    }
    plat::Node* award = PUI::of_find_by_name(cell, "node_award");
    auto* picture = dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(award, "sp_goods_icon"));
    const std::string pic = row.of_get_award_icon_png_vip();
    PUI::of_find_by_name_textbmfont_set_text(award, "text_goods_number", "");
    // The picture's name decides: if it contains wood_box1 to wood_box8, the still picture is
    // hidden and the box skeleton in that skin takes its place. The skeleton's name is what
    // on_click_vip_award looks up for the click animation.
    for (int n = 1; n <= 8; ++n) {
        const std::string skin = "wood_box" + std::to_string(n);
        if (pic.find(skin) == std::string::npos) continue;
        if (picture) picture->setVisible(false);
        plat::Node* holder = PUI::of_find_by_name(cell, "node_wood_box_spine");
        auto* box = plat::spine::SkeletonAnimation::createWithFile("spine/box/wood_box.skel", "spine/box/wood_box.atlas", 0.46f);
        if (box && holder) {
            box->setSkin(skin);
            box->setPosition(0, 0);
            box->setName("spine_vip_wood_box");
            holder->addChild(box, 1);
            box->setAnimation(1, "ui_pass_floor2_idle", true);
        }
        return;
    }
    if (picture) {
        PUI::of_sprite_set_texture(picture, pic);
        picture->setScale(1.2f);
    }
}

// Place of one good of a group around the centre. The table starts at two goods: count 3, index 0
// reads kPlaces[1][0], which is (0, -90). A single good, more than six or an index out of range
// gives the centre.
plat::Vec2 DialogGoldenTicket::of_get_porp_point(size_t count, size_t index) {
    static const float kPlaces[5][6][2] = {
        {{90, 0}, {-90, 0}},
        {{0, -90}, {-90, 90}, {90, 90}},
        {{90, -90}, {-90, 90}, {90, 90}, {-90, -90}},
        {{90, -90}, {-180, 90}, {0, 90}, {180, 90}, {-90, -90}},
        {{180, -90}, {-180, 90}, {0, 90}, {180, 90}, {-180, -90}, {0, -90}},
    };
    if (count < 2 || count > 6 || index >= count) return plat::Vec2(0, 0);
    const float* p = kPlaces[count - 2][index];
    return plat::Vec2(p[0], p[1]);
}

// Shows the claimed goods flying up from the cell. The container is at half scale, so a place of
// 90 lies 45 units from the centre; it rises 130 units in 0.5 s, shrinks to nothing in 0.1 s and
// then drops its pictures.
void DialogGoldenTicket::create_show_award_content(plat::Node* cell, const std::string& award) {
    if (!cell) return;
    plat::Node* container = plat::Node::create();
    container->setPosition(0, 0);
    container->setScale(0.5f);
    cell->addChild(container);
    const std::vector<struct_award_info> goods = g->magic->of_parse_award_string(award);
    for (size_t k = 0; k < goods.size(); ++k) {
        const plat::Vec2 at = of_get_porp_point(goods.size(), k);
        plat::Sprite* picture = PUI::of_create_sprite_by_position(container, at.x, at.y, goods[k].of_get_award_png(), 1);
        if (!picture) continue;
        auto* label = plat::ui::TextBMFont::create(count_text(goods[k]), kWhiteFont);
        label->setPosition(picture->getContentSize().width / 2, 20);
        picture->addChild(label);
    }
    container->runAction(plat::Sequence::create(plat::MoveBy::create(0.5f, plat::Vec2(0, 130)),
                                                plat::ScaleBy::create(0.1f, 0),
                                                plat::CallFunc::create([container] { container->removeAllChildren(); })));
}

// --- claims --------------------------------------------------------------------------

void DialogGoldenTicket::on_normal_award(int index) {
    g->play_sound("music/sound_vip_rewards_receive.mp3");
    plat::Node* node = of_row_node(index);
    if (!node) return;
    GoldenTicketManager& ticket = *g->golden_ticket;
    const GoldenTickectOneInfo* row = model_row(index);
    // Granted once: only a row the model holds claimable pays; its mark and
    // its goods land together.
    if (row && row->state_normal == 1) {
        // Tested before anything changes: when it fails the row stays claimable and can be tapped
        // again.
        if (!award_saves::can_land("the pass row")) return;
        const std::string award = row->award_normal;
        {
            // The group ends with this block, so mark, save and goods are done before the flying
            // goods are shown.
            plat::SaveGroup claim;
            ticket.rows[static_cast<size_t>(index)].state_normal = 2;
            ticket.of_save_golden_ticket();
            g->magic->of_award_by_string(award, "golden_ticket_normal",
                                         "golden_ticket_normal_award_" + std::to_string(index));
        }
        create_show_award_content(PUI::of_find_by_name(node, "node_buy_goods_1"), award);
    }
    // Reads the state through the pointer into the model: 2 after the claim just made, so the mark
    // replaces the button. A row that is not in the model is drawn as claimed.
    of_refresh_golden_ticket_normal_state(node, row ? row->state_normal : 2, index, false);
}

void DialogGoldenTicket::on_vip_award(int index) {
    g->play_sound("music/sound_vip_rewards_receive.mp3");
    plat::Node* node = of_row_node(index);
    if (!node) return;
    GoldenTicketManager& ticket = *g->golden_ticket;
    const GoldenTickectOneInfo* row = model_row(index);
    plat::Node* cell = PUI::of_find_by_name(node, "node_buy_goods_2");
    // The VIP cell also needs current_mode 1. Without it, or when the award was taken before,
    // nothing is paid and the cell is just drawn again from the model.
    if (row && row->state_vip == 1 && ticket.current_mode == 1) {
        if (!award_saves::can_land("the pass row")) return;
        const std::string award = row->award_vip;
        {
            plat::SaveGroup claim;
            ticket.rows[static_cast<size_t>(index)].state_vip = 2;
            ticket.of_save_golden_ticket();
            g->magic->of_award_by_string(award, "golden_ticket_vip", "");
        }
        create_show_award_content(cell, award);
    }
    of_refresh_golden_ticket_vip_state(cell, row ? row->state_vip : 2, index, false);
}

void DialogGoldenTicket::on_award_max(float x) {
    GoldenTicketManager& ticket = *g->golden_ticket;
    // Read before the claim, so the coins paid do not depend on what finishing the season does to
    // the count.
    const int64_t coins = ticket.safe_box_coin_count;
    // A box that is still closed or already claimed only explains itself. With a known place and
    // at least one coin it lists the coins inside; otherwise the hint is shown, with the buy
    // button if a purchase is possible.
    if (!of_show_award_max() || ticket.safe_box_award_state != 0) {
        g->play_sound("music/sound_race_balloon_box_click.mp3");
        bool opened = true;
        if (x < 1 || coins < 1) {
            opened = of_show_hint_popup("biggest", plat::Vec2(x + 240, 580), ticket.of_need_show_golden_ticket_purchase());
        } else {
            opened = of_show_content_popup("biggest", plat::Vec2(x + 250, 580), coin_award(coins));
        }
        // opened is false when the tap closed the popup, and then the box does not play.
        if (opened) of_play_box_click(of_max_award(), "spine_max_wood_box");
        return;
    }
    // The claim: the mark, the season's end and the coins land together.
    if (!award_saves::can_land("the pass safe box")) return;
    g->play_sound("music/sound_vip_rewards_receive.mp3");
    const std::string award = coin_award(coins);
    {
        plat::SaveGroup claim;
        ticket.safe_box_award_state = 1;
        ticket.of_finish_golden_ticket();
        g->magic->of_award_by_string(award, "golden_ticket_vip", "golden_ticket_vip_award_max");
    }
    g->gift_box_skin = "wood_box8";
    // The gift dialog takes its award through g->dialog_argument. If it does not open, the text is
    // cleared so that the next dialog does not pick it up. The shop, help and end dialogs below
    // follow the same pattern.
    g->dialog_argument = "NEED_BOX_TOUCH:HAVE_AWARD" + award;
    if (!dialog_kit::open_gift(this, 999, nullptr)) g->dialog_argument.clear();
    of_refresh_golden_ticket_max_award_state(false);
}

// --- popups --------------------------------------------------------------------------

bool DialogGoldenTicket::of_open_popup(plat::Node* popup, std::string& stored_key, const std::string& key,
                                       plat::Vec2 at) {
    // Both tests are needed: after the 2 s timeout the popup is hidden but its key is still
    // stored, and the next tap on the same cell must open it again. A tap on another cell moves
    // the visible popup there.
    if (key == stored_key && popup->isVisible()) {
        popup->stopAllActions();
        popup->setVisible(false);
        stored_key.clear();
        return false;
    }
    stored_key = key;
    popup->setLocalZOrder(10000);
    popup->setPosition(at);
    popup->setVisible(true);
    // Drops the Hide left from an earlier opening, which would otherwise cut this one short.
    popup->stopAllActions();
    popup->runAction(plat::Sequence::create(plat::DelayTime::create(2.0f), plat::Hide::create()));
    return true;
}

bool DialogGoldenTicket::of_show_content_popup(const std::string& key, plat::Vec2 at, const std::string& award) {
    plat::Node* popup = PUI::of_find_by_name(root, "node_click_award_content");
    if (!popup) return true;
    // The two popups exclude each other. The hidden one keeps its key, which of_open_popup allows
    // for by testing visibility too.
    PUI::of_find_by_name_set_visible(root, "node_dialog_frame", false);
    if (!of_open_popup(popup, content_popup_key, key, at)) return false;
    popup->removeAllChildren();
    g->of_create_award_help_info(popup, award, true, 1);
    return true;
}

bool DialogGoldenTicket::of_show_hint_popup(const std::string& key, plat::Vec2 at, bool offer_vip) {
    plat::Node* popup = PUI::of_find_by_name(root, "node_dialog_frame");
    if (!popup) return true;
    PUI::of_find_by_name_set_visible(root, "node_click_award_content", false);
    if (!of_open_popup(popup, hint_popup_key, key, at)) return false;
    PUI::of_find_by_name_set_visible(popup, "button_buy_vip", offer_vip);
    // Without the buy button the frame is 80 lower (260 to 180) and the text moves down by the
    // same 80 (177 to 97).
    if (plat::Node* frame = PUI::of_find_by_name(popup, "sp_dialog_frame"))
        frame->setContentSize(offer_vip ? plat::Size(420, 260) : plat::Size(420, 180));
    auto* label = dynamic_cast<plat::ui::Text*>(PUI::of_find_by_name(popup, "label_hint_content"));
    if (label) {
        label->setPositionY(offer_vip ? 177 : 97);
        std::string text = g->of_get_string_by_language(offer_vip ? "trans_language_home_pass_items_click2"
                                                                   : "trans_language_home_pass_items_click");
        PF::replaceall(text, "%s", g->of_get_string_by_language("trans_language_home_pass"));
        g->of_set_text_font_size(label, text);
    }
    return true;
}

void DialogGoldenTicket::of_play_box_click(plat::Node* parent, const std::string& name) {
    auto* box = dynamic_cast<plat::spine::SkeletonAnimation*>(PUI::of_find_by_name(parent, name));
    if (!box) return;
    // Plays the click once and queues the looping idle on the same track, so the box falls back to
    // its idle motion.
    box->setAnimation(1, "ui_pass_floor2_click", false);
    box->addAnimation(1, "ui_pass_floor2_idle", true);
}

void DialogGoldenTicket::on_click_normal_award(const GoldenTickectOneInfo& row, float x) {
    plat::log(plat::LogLevel::Debug, "DialogGoldenTicket", "on_click_normal_award!!");
    // The key names one cell: ticket_from tells the rows apart and the prefix the two tracks, for
    // example normal11 and vip11. A second tap on the same cell closes its popup through it.
    const std::string key = "normal" + PF::tostring(static_cast<long long>(row.ticket_from));
    if (!row.icon_normal.empty()) {
        g->play_sound("music/sound_race_balloon_box_click.mp3");
        of_show_content_popup(key, plat::Vec2(x - 130, 255), row.award_normal);
        return;
    }
    g->play_sound("music/sound_vip_rewards_click.mp3");
    if (row.state_normal < 1) of_show_hint_popup(key, plat::Vec2(x - 130, 255), false);
}

void DialogGoldenTicket::on_click_vip_award(const GoldenTickectOneInfo& row, float x, const std::string& row_name) {
    plat::log(plat::LogLevel::Debug, "DialogGoldenTicket", "on_click_vip_award!!");
    const std::string key = "vip" + PF::tostring(static_cast<long long>(row.ticket_from));
    if (!row.icon_vip.empty()) {
        g->play_sound("music/sound_race_balloon_box_click.mp3");
        if (of_show_content_popup(key, plat::Vec2(x - 130, 735), row.award_vip))
            of_play_box_click(PUI::of_find_by_name(view_, row_name), "spine_vip_wood_box");
        return;
    }
    if (row.state_vip < 1) {
        g->play_sound("music/sound_vip_rewards_click_lock.mp3");
        of_show_hint_popup(key, plat::Vec2(x - 130, 680), g->golden_ticket->of_need_show_golden_ticket_purchase());
        return;
    }
    g->play_sound("music/sound_vip_rewards_click.mp3");
}

// --- the VIP purchase, help, countdown, close ----------------------------------------

void DialogGoldenTicket::on_open_vip_buy() {
    // The buttons and the delayed offer of of_init_ui come here. The flags stop an offer after
    // closing and a second shop over the first; shop_open_ is set only if the shop opened, and
    // shop_closed clears it.
    if (closed_ || shop_open_ || !g->golden_ticket->of_need_show_golden_ticket_purchase()) return;
    g->play_click();
    g->dialog_argument = "buypassvip";
    if (dialog_kit::open_shop(this, 999, this)) shop_open_ = true;
    else g->dialog_argument.clear();
}

// The shop reports here. shop_closed only clears the way for another offer; pass_bought closes the
// shop and brings this dialog up to date without rebuilding it.
void DialogGoldenTicket::doDialogAction(DialogPub* sender, DialogAction code) {
    if (code == shop_closed) shop_open_ = false;
    if (code != pass_bought) return;
    if (sender) sender->of_close_dialog();
    plat::Node* header = PUI::of_find_by_name(root, "node_golden_ticlet_content_start");
    if (auto* buy = dynamic_cast<plat::ui::Button*>(PUI::of_find_by_name(header, "button_buy_vip"))) {
        buy->setEnabled(false);
        PUI::of_find_by_name_set_visible(buy, "trans_language_home_pass_activate", false);
        PUI::of_find_by_name_set_visible(buy, "sp_icon_right", true);
    }
    const std::vector<GoldenTickectOneInfo>& rows = g->golden_ticket->rows;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Rows whose free award is reached, claimed or not, get their VIP cell unlocked; the
        // others keep their lock until the ladder gets there.
        if (rows[i].state_normal < 1) continue;
        const int index = static_cast<int>(i);
        if (plat::Node* node = of_row_node(index))
            of_refresh_golden_ticket_vip_state(PUI::of_find_by_name(node, "node_buy_goods_2"), 1, index, true);
    }
}

// Calls itself again after 1 s. Once the time is up it goes on with an empty label as long as the
// award count is not 0, so the first tick that finds it at 0 shows the finished text and asks for
// the end dialog. That return ends the chain.
void DialogGoldenTicket::of_times() {
    GoldenTicketManager& ticket = *g->golden_ticket;
    plat::Node* count_down = PUI::of_find_by_name(root, "node_count_down");
    plat::Node* frame = PUI::of_find_by_name(count_down, "sp_pub_count_down");
    if (frame) {
        frame->setVisible(true);
        const std::string left = ticket.of_get_golden_ticket_time_left_string();
        if (!left.empty()) {
            PUI::of_find_by_name_text_set_text(frame, "label_time", left);
        } else if (ticket.of_get_golden_ticket_award_count() == 0) {
            PUI::of_find_by_name_text_set_text(frame, "label_time", g->of_get_string_by_language("trans_language_finished"));
            g->dialog_argument = "golden_ticket_end";
            if (!DialogGoldenTicketPub::make(this, 999, this)) g->dialog_argument.clear();
            return;
        } else {
            PUI::of_find_by_name_text_set_text(frame, "label_time", "");
        }
    }
    dialog_kit::after(this, 1.0f, [this] { of_times(); });
}

void DialogGoldenTicket::on_help_golden_ticket() {
    g->play_click();
    g->dialog_argument = "golden_ticket";
    if (!SceneRouter::open_screen("DialogHelpSingle", this, 999, nullptr)) g->dialog_argument.clear();
}

void DialogGoldenTicket::on_close() {
    if (closed_) return;
    // Set first, so a second tap or a delayed shop offer does nothing.
    closed_ = true;
    g->play_click();
    of_close_dialog();
    // Undoes the pause of of_init_ui. After of_close_dialog only g is used here, no member of the
    // dialog.
    if (g->music_on) plat::AudioEngine::getInstance()->resumeBackgroundMusic();
}
