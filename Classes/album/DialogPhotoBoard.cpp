// The album's piece board: piece looks, the shuffled tray, dragging and
// snapping, the placing chain, the award box and the completion award.
#include <algorithm>
#include <cmath>
#include <random>

#include "album/DialogPhoto.h"
#include "album/ReduzPhotoCollect.h"
#include "common/AwardSaves.h"
#include "common/DialogKit.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"

using plat::Node;
using plat::Vec2;

namespace {

// A piece let go this close to its place on both axes snaps in.
constexpr float kSnapDistance = 70;
constexpr int kLookPlaced = 1;
constexpr int kLookTray = 2;

Node* find(Node* root, const std::string& name) { return PUI::of_find_by_name(root, name); }

std::string numbered(const char* format, int n) {
    char text[96];
    snprintf(text, sizeof text, format, n);
    return text;
}

plat::Sprite* piece_sprite(Node* pieces, int n) {
    return dynamic_cast<plat::Sprite*>(find(pieces, "sp_piece_" + std::to_string(n)));
}

// The node's position in the world.
Vec2 world_of(const Node* node) {
    const Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

Node* award_label(Node* card) {
    Node* box = card ? find(find(card, "node_boxes"), "sp_box_root_2") : nullptr;
    return box ? find(box, "fnt_progress_2") : nullptr;
}

std::string progress_text(int placed) { return std::to_string(placed) + "/16"; }

}  // namespace

void DialogPhoto::of_create_clipping_node_then_add_to_piece(plat::Sprite* sprite, int photo, int piece, int look) {
    if (!sprite || !sprite->getTexture()) return;
    const Vec2 p = sprite->getPosition();
    const plat::Size s = sprite->getContentSize();
    const Vec2 centre(s.width / 2, s.height / 2);
    plat::Sprite* stencil = plat::Sprite::create(sprite->getTexture()->getPath());
    if (!stencil) return;
    plat::ClippingNode* clip = plat::ClippingNode::create(stencil);
    clip->setAlphaThreshold(0);
    clip->setInverted(false);
    clip->setPosition(centre);
    clip->setCascadeOpacityEnabled(true);
    sprite->addChild(clip);
    plat::Sprite* picture = plat::Sprite::create(of_get_photo_path_by_id(photo));
    if (!picture) return;
    picture->setAnchorPoint(Vec2(0, 0));
    picture->setPosition(Vec2(25 - p.x, 141 - p.y));
    clip->addChild(picture);
    plat::Sprite* edge = plat::Sprite::create(numbered("photoes/ui_bantou/001_%d_1.png", piece));
    if (!edge) return;
    edge->setPosition(centre);
    edge->setCascadeOpacityEnabled(true);
    sprite->addChild(edge);
    plat::Sprite* shade = plat::Sprite::create(numbered("photoes/ui/001_%d_1.png", piece));
    if (!shade) return;
    shade->setPosition(centre);
    shade->setCascadeOpacityEnabled(true);
    shade->setOpacity(120);
    sprite->addChild(shade);
    if (look != kLookTray) return;
    if (plat::Sprite* shadow = plat::Sprite::create(numbered("photoes/shadow/01_%d.png", piece))) {
        shadow->setPosition(centre);
        shadow->setName("piece_shadow");
        sprite->addChild(shadow, -1);
    }
}

void DialogPhoto::of_init_piece_board(Node* card, int photo, const std::vector<int>& pieces) {
    Node* panel = find(card, "panel_white_bg");
    if (Node* sprites = find(panel, "node_pieces")) {
        std::vector<int> owned;
        for (int n = 0; n < ReduzPhotoCollect::kPieceCount; ++n) {
            plat::Sprite* piece = piece_sprite(sprites, n);
            if (!piece) continue;
            piece->setTag(n);
            const int status = pieces[static_cast<size_t>(n)];
            piece->setVisible(status == PIECE_OK);
            if (status == PIECE_GOT) {
                of_create_clipping_node_then_add_to_piece(piece, photo, n, kLookTray);
                owned.push_back(n);
            } else if (status == PIECE_OK) {
                of_create_clipping_node_then_add_to_piece(piece, photo, n, kLookPlaced);
            }
        }
        Node* tray = find(card, "node_pieces_pos_right");
        if (!owned.empty() && tray) {
            // Shuffled from the second: the same pieces lie alike within one second.
            int64_t seed = plat::Clock::now() % 2147483647;
            if (seed == 0) seed = 1;
            std::minstd_rand draw(static_cast<std::minstd_rand::result_type>(seed));
            for (size_t i = 0; i + 1 < owned.size(); ++i) {
                std::uniform_int_distribution<size_t> pick(i, owned.size() - 1);
                std::swap(owned[i], owned[pick(draw)]);
            }
        }
        for (size_t k = 0; k < owned.size(); ++k) {
            plat::Sprite* piece = piece_sprite(sprites, owned[k]);
            if (!piece) continue;
            piece->setCascadeOpacityEnabled(true);
            piece->setVisible(true);
            tray_pieces.push_back(piece);
            if (Node* place = tray ? find(tray, "node_for_pos_piece_" + std::to_string(k)) : nullptr) {
                piece->setPosition(place->getPosition());
                piece->setScale(tray_piece_scale);
                piece->setRotation(static_cast<float>(tray_piece_rotation));
            }
        }
    }
    Node* slots = PUI::of_find_by_name_set_visible(card, "node_pos_for_piece_ok_ani", true);
    for (int n = 0; slots && n < ReduzPhotoCollect::kPieceCount; ++n) {
        auto* slot = dynamic_cast<plat::ui::Layout*>(find(slots, "panel_" + std::to_string(n)));
        if (!slot) continue;
        slot->setTag(ReduzPhotoCollect::of_pack_photo_id_and_piece_id(photo, n));
        slot->setTouchEnabled(true);
        slot->addClickEventListener([this](plat::Ref* sender) { on_click_lyt_use_super_piece(sender); });
    }
}

void DialogPhoto::of_init_award_box(Node* card, int photo, int placed) {
    Node* box = find(find(card, "node_boxes"), "sp_box_root_2");
    if (!box) return;
    PUI::of_find_by_name_textbmfont_set_text(box, "fnt_progress_2", progress_text(placed));
    if (auto* button = dynamic_cast<plat::ui::Button*>(find(box, "btn_box_2")))
        button->addClickEventListener([this, photo](plat::Ref* sender) { on_click_award_box(sender, 2, photo); });
}

void DialogPhoto::on_click_award_box(plat::Ref* /*sender*/, int /*unused*/, int photo) {
    Node* spot = find(show_card_node("node_boxes"), "node_gift_show2");
    if (!spot) return;
    if (spot->getChildren().empty()) {
        const std::string award = g->photo_collect->of_get_award_string_after_finish_all_pieces(photo);
        if (Node* popup = g->of_create_award_help_info(spot, award, true, 1))
            popup->runAction(plat::Sequence::create(plat::DelayTime::create(2.3f), plat::RemoveSelf::create()));
    } else {
        spot->removeAllChildren();
    }
    g->play_click();
}

void DialogPhoto::on_select_piece(int piece) {
    Node* main = csb_root ? csb_root->getChildByName("node_main") : nullptr;
    Node* container = main ? main->getChildByName("node_left_container") : nullptr;
    Node* panel = container ? find(container, "panel_white_bg") : nullptr;
    Node* lights = panel ? panel->getChildByName("node_pieces_light") : nullptr;
    if (!lights) return;
    for (int i = 0; i < ReduzPhotoCollect::kPieceCount; ++i) {
        Node* light = lights->getChildByName("sp_piece_light_" + std::to_string(i));
        if (!light) continue;
        light->stopAllActions();
        light->setVisible(i == piece);
        if (i == piece) {
            light->runAction(plat::RepeatForever::create(
                plat::Sequence::create(plat::FadeOut::create(1.0f), plat::FadeIn::create(0.6f))));
        }
    }
}

void DialogPhoto::on_touch_piece(plat::Ref* sender, int phase) {
    auto* touch = dynamic_cast<plat::ui::Layout*>(sender);
    if (!touch) return;
    using Phase = plat::ui::Widget::TouchEventType;
    switch (static_cast<Phase>(phase)) {
    case Phase::BEGAN: {
        dragged_piece = nullptr;
        const Vec2 down = touch->getTouchBeganPosition();
        for (plat::Sprite* piece : tray_pieces) {
            const Vec2 local = piece->convertToNodeSpace(down);
            const plat::Size s = piece->getContentSize();
            if (local.x <= 0 || local.x >= s.width || local.y <= 0 || local.y >= s.height) continue;
            dragged_piece = piece;
            break;
        }
        if (!dragged_piece) return;
        dragged_piece->setLocalZOrder(3);
        pickup_position = dragged_piece->getPosition();
        dragged_parent = dragged_piece->getParent();
        dragged_piece->setScale(1);
        dragged_piece->setRotation(0);
        on_select_piece(dragged_piece->getTag());
        return;
    }
    case Phase::MOVED: {
        if (!dragged_piece || !dragged_parent) return;
        const plat::Size s = dragged_piece->getContentSize();
        const Vec2 down = dragged_parent->convertToNodeSpace(touch->getTouchBeganPosition());
        const Vec2 now = dragged_parent->convertToNodeSpace(touch->getTouchMovePosition());
        const Vec2 next = pickup_position + (now - down);
        const plat::Size band = touch->getContentSize();
        const bool x_ok = s.width / 2 < next.x && next.x < band.width - s.width / 2;
        const bool y_ok = s.height / 2 < next.y && next.y < band.height - s.height / 2;
        const int tag = dragged_piece->getTag();
        if (x_ok && y_ok) {
            const Vec2 home = ReduzPhotoCollect::of_is_valid_piece_id(tag) ? piece_home_positions[tag] : Vec2(-1e9f, 0);
            if (std::fabs(next.x - home.x) < kSnapDistance && std::fabs(next.y - home.y) < kSnapDistance) {
                const int photo = current_photo_id;
                plat::Sprite* piece = dragged_piece;
                if (!of_place_piece(photo, tag, [photo, tag] {
                        g->photo_collect->of_set_piece_status(photo, tag, PIECE_OK);
                        return true;
                    })) {
                    put_back_dragged_piece();
                    return;
                }
                piece->setPosition(home);
                piece->setLocalZOrder(1);
                if (Node* panel = show_card_node("panel_white_bg")) {
                    PUI::of_create_movie_by_csb_once(panel, "csb/csb_ui_1080/awardbox/node_effect_end_par.csb",
                                                     slot_positions[tag].x, slot_positions[tag].y, 4, 0.8f);
                }
                auto at = std::find(tray_pieces.begin(), tray_pieces.end(), piece);
                if (at != tray_pieces.end()) tray_pieces.erase(at);
                if (Node* shadow = piece->getChildByName("piece_shadow")) shadow->setVisible(false);
                const Vec2 world = world_of(piece);
                dragged_piece = nullptr;
                of_work_after_piece_status_turn_to_ok(photo, tag, world);
            } else {
                dragged_piece->setPosition(next);
            }
        } else if (x_ok) {
            dragged_piece->setPositionX(next.x);
        } else if (y_ok) {
            dragged_piece->setPositionY(next.y);
        }
        return;
    }
    case Phase::ENDED:
    case Phase::CANCELED:
        put_back_dragged_piece();
        return;
    }
}

void DialogPhoto::put_back_dragged_piece() {
    if (dragged_piece) {
        dragged_piece->setLocalZOrder(2);
        dragged_piece->setScale(tray_piece_scale);
        dragged_piece->setRotation(static_cast<float>(tray_piece_rotation));
        dragged_piece->setPosition(pickup_position);
        dragged_piece = nullptr;
    }
    on_select_piece(-1);
}

bool DialogPhoto::of_place_piece(int photo, int piece, const std::function<bool()>& place) {
    ReduzPhotoCollect* model = g->photo_collect;
    const std::vector<int> pieces = model->of_get_pieces(photo);
    const bool placed_already = ReduzPhotoCollect::of_is_valid_piece_id(piece) &&
                                static_cast<size_t>(piece) < pieces.size() && pieces[static_cast<size_t>(piece)] == PIECE_OK;
    const int before = model->of_get_photo_ok_piece_count(photo);
    const bool completes = !placed_already && before == ReduzPhotoCollect::kPieceCount - 1;
    if (completes && !award_saves::can_land("the photo's award")) return false;
    // The last piece and the photo's award land together, or neither does.
    plat::SaveGroup claim;
    if (!place()) return false;
    if (before < ReduzPhotoCollect::kPieceCount && model->of_get_photo_ok_piece_count(photo) >= ReduzPhotoCollect::kPieceCount) {
        const std::string award = model->of_get_award_string_after_finish_all_pieces(photo);
        if (g->magic) g->magic->of_award_by_string(award, "photo_collect", std::to_string(photo));
        awards_to_show_.insert(photo);
    }
    return true;
}

void DialogPhoto::of_start_placing_chain() {
    placing_chains_ += 1;
    is_playing_ani = true;
}

void DialogPhoto::of_work_after_piece_status_turn_to_ok(int photo, int piece, const Vec2& point) {
    of_start_placing_chain();
    g->play_sound("music/sound_clear_box.mp3");
    const int placed = g->photo_collect->of_get_photo_ok_piece_count(photo);
    const Vec2 start = csb_root->convertToNodeSpace(point);
    Node* label = award_label(show_card());
    const Vec2 target = label ? csb_root->convertToNodeSpace(world_of(label)) : start;
    Node* spark = plat::ParticleSystemQuad::create("particle/particle_juneng_adding.plist");
    // Without its picture the spark is an empty node: the chain still runs.
    if (!spark) spark = Node::create();
    spark->setPosition(start);
    csb_root->addChild(spark);
    spark->runAction(plat::Sequence::create(
        plat::MoveTo::create(0.6f, target), plat::DelayTime::create(0.3f), plat::FadeOut::create(0.2f),
        plat::CallFunc::create([this, photo, piece, placed] {
            of_update_progress_label(placed);
            refresh_list_view_photo(photo, piece, placed);
            check_need_award_box(photo, placed);
            of_reset_is_playing_ani();
        }),
        plat::RemoveSelf::create()));
}

void DialogPhoto::of_update_progress_label(int placed) {
    if (auto* label = dynamic_cast<plat::ui::TextBMFont*>(award_label(show_card())))
        label->setString(progress_text(placed));
}

void DialogPhoto::refresh_list_view_photo(int photo, int piece, int placed) {
    auto* list = dynamic_cast<plat::ui::ListView*>(find(csb_root, "listview_photos"));
    if (!list) return;
    plat::ui::Widget* item = nullptr;
    for (plat::ui::Widget* one : list->getItems())
        if (one->getTag() == photo && dynamic_cast<plat::ui::Layout*>(one)) item = one;
    Node* panel = item ? find(item, "panel_white_bg") : nullptr;
    if (!panel) return;
    if (placed == ReduzPhotoCollect::kPieceCount) {
        if (auto* colour = dynamic_cast<plat::Sprite*>(PUI::of_find_by_name_set_visible(item, "sp_bg_normal", true)))
            PUI::of_sprite_set_texture(colour, of_get_photo_path_by_id(photo));
        PUI::of_find_by_name_set_visible(item, "node_pieces", false);
        PUI::of_find_by_name_set_visible(item, "img_dot", false);
        return;
    }
    if (plat::Sprite* sprite = piece_sprite(find(item, "node_pieces"), piece)) {
        sprite->setVisible(true);
        of_create_clipping_node_then_add_to_piece(sprite, photo, piece, kLookPlaced);
    }
    const int owned = g->photo_collect->of_get_photo_got_piece_count(photo);
    if (Node* dot = find(item, "img_dot")) dot->setVisible(owned > 0);
    PUI::of_find_by_name_textbmfont_set_text(item, "fnt_status_1_piece_num", std::to_string(owned));
}

void DialogPhoto::check_need_award_box(int photo, int placed) {
    if (placed != ReduzPhotoCollect::kPieceCount) return;
    Node* card = show_card();
    Node* panel = card ? find(card, "panel_white_bg") : nullptr;
    Node* label = award_label(card);
    if (!panel || !label) return;
    label->getParent()->setVisible(false);
    PUI::of_find_by_name_set_visible(panel, "node_pieces", false);
    of_update_finish_photo();
    if (auto* colour = dynamic_cast<plat::Sprite*>(find(panel, "sp_bg_normal"))) {
        PUI::of_sprite_set_texture(colour, of_get_photo_path_by_id(photo));
        colour->setVisible(true);
        colour->setOpacity(0);
        colour->runAction(plat::FadeIn::create(1.5f));
    }
    of_callback_all_pieces_ok(photo);
}

void DialogPhoto::of_callback_all_pieces_ok(int photo) {
    Node* panel = show_card_node("panel_white_bg");
    auto* info = dynamic_cast<plat::ui::Text*>(panel ? find(panel, "txt_introduction") : nullptr);
    if (!info) return;
    PUI::of_find_by_name_set_visible(panel, "txt_title", false);
    info->setVisible(true);
    info->setString(g->of_get_string_by_language(g->photo_collect->of_get_multi_language_photo_info(photo)));
    // Granted when the last piece went in; shown here, once.
    if (awards_to_show_.erase(photo) == 0) return;
    g->gift_box_skin = "skin_red";
    g->dialog_argument = "NEED_BOX_TOUCH:HAVE_AWARD" + g->photo_collect->of_get_award_string_after_finish_all_pieces(photo);
    if (!dialog_kit::open_gift(this, 999, nullptr)) g->dialog_argument.clear();
}

void DialogPhoto::of_reset_is_playing_ani() {
    if (placing_chains_ > 0) placing_chains_ -= 1;
    is_playing_ani = placing_chains_ > 0;
}
