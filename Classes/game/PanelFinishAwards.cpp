// The result panel's award rows and the flights of box keys, the photo
// piece and event points when the player goes on.
#include <cmath>
#include <vector>

#include "album/DialogPhoto.h"
#include "common/DialogKit.h"
#include "common/EffectFlight.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/ParticleSystem.h"
#include "game/LayerGame.h"
#include "game/PanelFinish.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"
#include "skeleton/SkeletonAnimation.h"

using plat::Vec2;

namespace {

// One row of the second award row. The table's order is a contract: of_init_succ_award_ui pairs
// entry i with event_counts[i], and kFlights names entries by index, so an event added or moved
// here must be added or moved in both.
struct EventAward {
    const char* icon;
    const char* label;
    const char* target;    // where its points fly
    const char* skeleton;  // the event button's icon that reacts
};

// The second row, in its order; the flights go in the order of kFlights.
const EventAward kEventAwards[] = {
    {"sp_golden_ticket", "label_golden_ticket_award", "node_pos_effect_add_golden_ticket",
     "spine_icon_center_golden_ticket"},
    {"sp_cup_bank", "label_cup_bank_award", "node_pos_effect_add_cup_rank", "spine_icon_center_rank_cup"},
    {"sp_continue_pass", "label_continue_pass_award", "node_pos_effect_add_continue_pass",
     "spine_icon_center_continue_pass"},
    {"sp_pass15", "label_pass15_award", "node_pos_effect_add_pass15", "spine_icon_center_pass15"},
    {"sp_same_light", "label_same_light_award", "node_pos_effect_add_same_light", "spine_icon_center_same_light"},
};
// Indexes into kEventAwards, so the same-light icon starts first and the golden ticket last. No
// flight has a delay that depends on its index, so all start in the same frame and this order
// shows only in the order the actions are set up.
const int kFlights[] = {4, 3, 2, 1, 0};

// A node's position is held in its parent's space, so the parent must convert it. A node without a
// parent has its position taken as it is.
Vec2 world_of(plat::Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// Puts a looping "idle" skeleton on an event button. The file is a path without extension, since
// both the .skel and the .atlas name are built from it. When the spot or the skeleton is missing,
// the button simply stays without one.
void add_button_skeleton(plat::Node* panel, const char* button, const std::string& file, const char* name) {
    plat::Node* spot = PUI::of_find_by_name(PUI::of_find_by_name(panel, button), "node_spine_icon_center_pos");
    if (!spot) return;
    auto* skeleton = plat::spine::SkeletonAnimation::createWithBinaryFile(file + ".skel", file + ".atlas", 1);
    if (!skeleton) return;
    skeleton->setPosition(0, 0);
    // of_play_other_award_collect_end finds the skeleton by this name, so it must equal the
    // skeleton field of the event's entry in kEventAwards.
    skeleton->setName(name);
    spot->addChild(skeleton);
    skeleton->setAnimation(0, "idle", true);
}

// The awarded photo piece in the holder's "node_photo_piece_pos", in place
// of its placeholder; the slot, or null when either is missing.
plat::Node* put_award_piece(plat::Node* holder, int32_t photo, int32_t piece) {
    plat::Node* slot = PUI::of_find_by_name(holder, "node_photo_piece_pos");
    plat::Node* picture = slot ? DialogPhoto::of_create_clipping_piece(photo, piece) : nullptr;
    if (!picture) return nullptr;
    // The placeholder is hidden only once the picture exists, so a piece that cannot be made
    // leaves the placeholder showing instead of an empty slot.
    PUI::of_find_by_name_set_visible(slot, "sp_photo_piece_default", false);
    slot->addChild(picture);
    return slot;
}

}  // namespace

// Writes every count label, hides every icon, then shows and centres the icons with a count above
// zero. It must run after the award counts are set and before the flights, which take their start
// points from these icons. The holder is shifted relative to its current place, so this is meant
// to run once per panel.
void PanelFinish::of_init_succ_award_ui() {
    plat::Node* awards = PUI::of_find_by_name(panel_node, "node_awards_pos");
    if (!awards) return;
    const int64_t coins = g->target ? g->target->coin_collect : 0;
    // Same order as kEventAwards; the loop below joins the two by index and its bound of 5 is the
    // length of both.
    const int64_t event_counts[] = {golden_tickets_added, race_points_cup_rank, race_points_continue_pass,
                                    race_points_pass15, race_points_same_light};
    struct Shown {
        const char* icon;
        const char* label;
        int64_t count;
    };
    const std::vector<Shown> first_row_all = {{"sp_coin", "label_coin_award", coins},
                                              {"sp_cash", "label_cash_award", cash_award},
                                              {"sp_box_key", "label_box_key_award", box_key_award},
                                              {"sp_photo_piece", "label_piece_award", photo_piece_award}};
    std::vector<Shown> second_row_all;
    for (size_t i = 0; i < 5; ++i)
        second_row_all.push_back({kEventAwards[i].icon, kEventAwards[i].label, event_counts[i]});

    plat::Node* coin = PUI::of_find_by_name(awards, "sp_coin");
    plat::Node* cash = PUI::of_find_by_name(awards, "sp_cash");
    // The distance between icons comes from the layout, as the gap between coin and cash. If
    // either is missing it is 0 and the shown icons all land at x 0.
    const float spacing = coin && cash ? std::fabs(coin->getPositionX() - cash->getPositionX()) : 0;
    std::vector<plat::Node*> first, second;
    for (const std::vector<Shown>* row : std::vector<const std::vector<Shown>*>{&first_row_all, &second_row_all}) {
        for (const Shown& one : *row) {
            PUI::of_find_by_name_textbmfont_set_text(awards, one.label, "x" + PF::tostring(one.count));
            // All icons start hidden, so one with a zero count stays out of the row.
            // of_play_other_award_collect later reads this visibility as "has an award".
            plat::Node* icon = PUI::of_find_by_name_set_visible(awards, one.icon, false);
            if (icon && one.count > 0) (row == &first_row_all ? first : second).push_back(icon);
        }
    }
    // Up to six icons share one row, and the holder drops by 50 because the second row is empty.
    // For example 4 currencies and 2 events make one row of 6, while 4 and 3 make 7 and keep two
    // rows.
    if (first.size() + second.size() < 7) {
        first.insert(first.end(), second.begin(), second.end());
        second.clear();
        awards->setPositionY(awards->getPositionY() - 50);
    }
    for (const std::vector<plat::Node*>* row : {&first, &second}) {
        const float n = static_cast<float>(row->size());
        for (size_t i = 0; i < row->size(); ++i) {
            plat::Node* icon = (*row)[i];
            icon->setVisible(true);
            // Centres the row on x 0. With a spacing of 100, three icons stand at -100, 0 and 100,
            // four at -150, -50, 50 and 150, and a single one at 0.
            icon->setPositionX(spacing * (static_cast<float>(i) - (n - 1) / 2));
            // Event icons merged into the first row still have their own layout height, so the
            // first row is levelled at 0. Icons left in the second row keep the height from the
            // layout.
            if (row == &first) icon->setPositionY(0);
        }
    }

    plat::Node* piece_icon = PUI::of_find_by_name(awards, "sp_photo_piece");
    if (photo_piece_award > 0 && piece_icon) {
        // The energy picture and its label start hidden even for a duplicate;
        // of_play_photo_repeat_effect brings them in later, so the player sees the piece first.
        PUI::of_find_by_name_set_visible(piece_icon, "sp_piece_energy", false);
        PUI::of_find_by_name_set_visible(piece_icon, "label_piece_award_energy", false);
        PUI::of_find_by_name_textbmfont_set_text(piece_icon, "label_piece_award_energy",
                                                 "X" + PF::tostring(award_piece_energy));
        if (plat::Node* slot = put_award_piece(piece_icon, award_photo_id, award_piece_id)) slot->setRotation(15);
        if (award_piece_duplicate) of_play_photo_repeat_effect();
    }
    add_button_skeleton(panel_node, "button_golden_ticket", "spine/ui/ui_activity_icon_gold_certificate",
                        "spine_icon_center_golden_ticket");
    add_button_skeleton(panel_node, "button_rank_cup", "spine/ui/ui_activity_icon_trophy",
                        "spine_icon_center_rank_cup");
}

// Shows that the awarded piece is a duplicate: the effect plays at once, and after 2.5 s the piece
// and its label give way to the energy picture and its label, which shake as they appear. The text
// of the energy label must already be set.
void PanelFinish::of_play_photo_repeat_effect() {
    plat::Node* piece = PUI::of_find_by_name(panel_node, "sp_photo_piece");
    if (!piece) return;
    if (plat::Node* spot = PUI::of_find_by_name(piece, "node_effect_duplicate_show"))
        PUI::of_create_movie_by_csb_once(spot, "csb/csb_ui_1080/effect_node_photo_piece_duplicate.csb", 0, 0, 1, 1);
    // Both loops use the same 2.5 s delay, so the old pair hides as the new pair shows.
    for (const char* name : {"node_photo_piece_pos", "label_piece_award"})
        if (plat::Node* node = PUI::of_find_by_name(piece, name))
            node->runAction(plat::Sequence::create(plat::DelayTime::create(2.5f), plat::Hide::create()));
    for (auto [name, amplitude] : {std::pair{"sp_piece_energy", 6.0f}, std::pair{"label_piece_award_energy", 3.0f}})
        if (plat::Node* node = PUI::of_find_by_name(piece, name))
            node->runAction(plat::Sequence::create(plat::DelayTime::create(2.5f), plat::Show::create(),
                                                   EffectFlight::create_shake(1.0f, amplitude, 2)));
}

// Sends one flying key per awarded key from the award icon to the key counter. Each landing calls
// of_play_add_box_key_end, which lowers box_key_award and raises the shown count by one.
void PanelFinish::of_play_add_box_key() {
    // The keys fly once, whichever button starts them.
    if (box_keys_flown || box_key_award <= 0) return;
    plat::Node* icon = PUI::of_find_by_name(panel_node, "sp_box_key");
    plat::Node* target = PUI::of_find_by_name(panel_node, "node_pos_key_effect_to");
    if (!icon || !target) return;
    // Set only after both nodes were found, so a call that could not start leaves the flight open
    // for a later one.
    box_keys_flown = true;
    // The keys are children of the target, so the start is converted into its space and the
    // landing point is simply (0, 0).
    const Vec2 from = target->convertToNodeSpace(world_of(icon));
    const float s = icon->getScale();
    const float h = target->getScale();
    // The award can serve as the loop bound because it is lowered only by the landing callbacks,
    // which run from the actions after this loop has ended.
    for (int64_t i = 0; i < box_key_award; ++i) {
        // Keys leave 0.1 s apart and fly for 0.5 s. Three keys start at 0, 0.1 and 0.2 s, and the
        // last one lands at 0.7 s.
        const float delay = static_cast<float>(i) * 0.1f;
        plat::Node* key = PUI::of_create_movie_by_csb_repeatforever(target, "csb/csb_ui_1080/effect_node_key.csb",
                                                                    from.x, from.y, 0, s * 1.5f);
        if (!key) {
            // Without its picture the key still arrives.
            key = plat::Node::create();
            key->setPosition(from);
            target->addChild(key);
        }
        // Hidden until its delay is over, otherwise all waiting keys would lie in a pile at the
        // start point.
        key->setVisible(false);
        key->runAction(plat::Sequence::create(
            plat::DelayTime::create(delay), plat::Show::create(),
            plat::Spawn::create(plat::JumpTo::create(0.5f, Vec2(0, 0), -100, 1), plat::ScaleTo::create(0.5f, h)),
            plat::CallFunc::create([this] { of_play_add_box_key_end(); }), plat::RemoveSelf::create()));
        if (plat::ParticleSystemQuad* sparks =
                plat::ParticleSystemQuad::create("particle/particle_coin_collect_fly.plist")) {
            sparks->setPosition(from);
            sparks->setScale(2);
            sparks->setVisible(false);
            target->addChild(sparks, 2);
            // The sparks reach the target in 0.3 s, ahead of their key, but the parallel scaling
            // takes 1 s, so they stay there for another 0.7 s before they are removed.
            sparks->runAction(plat::Sequence::create(
                plat::DelayTime::create(delay), plat::Show::create(),
                plat::Spawn::create(plat::JumpTo::create(0.3f, Vec2(0, 0), -100, 1), plat::ScaleTo::create(1.0f, h)),
                plat::RemoveSelf::create()));
        }
    }
    // The flying keys now stand for the award, so the icon itself goes at once.
    icon->setVisible(false);
}

// One key has landed. The stored key count already includes the award, so the label shows it less
// the keys still in the air. With a stored count of 12 and 3 keys awarded, the landings show 10,
// 11 and 12.
void PanelFinish::of_play_add_box_key_end() {
    if (box_key_award > 0) box_key_award -= 1;
    PUI::of_find_by_name_textbmfont_set_text(panel_node, "label_box_key_count_succ",
                                             PF::tostring(g->magic->box_key_count - box_key_award));
    PUI::of_create_movie_by_csb_once(PUI::of_find_by_name(panel_node, "node_pos_key_effect_to"),
                                     "csb/csb_effect1/effect_collect.csb", 0, 0, 1, 1);
}

// Flies a copy of the awarded piece, built from its own layout, to the piece target. The icon is
// hidden and the sparks fly even when that layout does not load.
void PanelFinish::of_play_add_photo_piece() {
    if (photo_piece_award <= 0) return;
    plat::Node* icon = PUI::of_find_by_name(panel_node, "sp_photo_piece");
    plat::Node* target = PUI::of_find_by_name(panel_node, "node_pos_piece_effect_to");
    if (!icon || !target) return;
    const Vec2 from = target->convertToNodeSpace(world_of(icon));
    const float s = icon->getScale();
    if (plat::Node* piece = PUI::of_create_movie_by_csb_retain(target, "csb/csb_ui_1080/effect_node_photo_piece.csb",
                                                               from.x, from.y, 1, s)) {
        g->of_set_ui_by_country(piece);
        put_award_piece(piece, award_photo_id, award_piece_id);
        // The copy shows its final form from the start: the piece for a new one, the energy for a
        // duplicate. It does not wait for the 2.5 s swap that the award icon goes through.
        for (const char* name : {"node_photo_piece_pos", "label_piece_award"})
            PUI::of_find_by_name_set_visible(piece, name, !award_piece_duplicate);
        for (const char* name : {"sp_piece_energy", "label_piece_award_energy"})
            PUI::of_find_by_name_set_visible(piece, name, award_piece_duplicate);
        PUI::of_find_by_name_textbmfont_set_text(piece, "label_piece_award_energy",
                                                 "X" + PF::tostring(award_piece_energy));
        // Grows for 0.1 s, then flies for 0.5 s while shrinking to half of the icon's scale. The
        // copy lands at 0.6 s and is hidden 0.1 s later.
        piece->runAction(plat::Sequence::create(
            plat::ScaleTo::create(0.1f, s * 1.5f),
            plat::Spawn::create(plat::JumpTo::create(0.5f, Vec2(0, 0), -100, 1), plat::ScaleTo::create(0.5f, s * 0.5f)),
            plat::CallFunc::create([this] { of_play_add_photo_piece_end(); }), plat::DelayTime::create(0.1f),
            plat::Hide::create()));
    }
    icon->setVisible(false);
    if (plat::ParticleSystemQuad* sparks =
            plat::ParticleSystemQuad::create("particle/particle_coin_collect_fly.plist")) {
        sparks->setPosition(from);
        sparks->setScale(4);
        target->addChild(sparks, 0);
        sparks->resetSystem();
        // The first 0.1 s matches the growing of the piece, so the sparks leave and land together
        // with it.
        sparks->runAction(plat::Sequence::create(
            plat::DelayTime::create(0.1f),
            plat::Spawn::create(plat::JumpTo::create(0.5f, Vec2(0, 0), -100, 1), plat::ScaleTo::create(0.5f, 1.5f)),
            plat::DelayTime::create(0.1f), plat::RemoveSelf::create()));
    }
}

// Flies the event icons themselves, not copies, to their event buttons. Hidden icons had no award
// and are skipped, and since each icon is hidden after landing, a call after that finds nothing to
// fly.
void PanelFinish::of_play_other_award_collect() {
    for (int index : kFlights) {
        const EventAward& award = kEventAwards[index];
        plat::Node* icon = PUI::of_find_by_name(PUI::of_find_by_name(panel_node, "node_awards_pos"), award.icon);
        plat::Node* target = PUI::of_find_by_name(panel_node, award.target);
        if (!icon || !target || !icon->isVisible() || !icon->getParent()) continue;
        // The jump sets the icon's position in its parent's space, so the target is converted into
        // that space.
        const Vec2 to = icon->getParent()->convertToNodeSpace(world_of(target));
        const float s = icon->getScale();
        // Captured by value as a string, because the callback runs long after this loop has ended.
        const std::string name = award.skeleton;
        // Two growing steps of 0.1 s and a flight of 0.6 s: the button reacts at 0.8 s and the
        // icon is hidden at 0.9 s.
        icon->runAction(plat::Sequence::create(
            plat::ScaleTo::create(0.1f, s * 1.5f), plat::ScaleTo::create(0.1f, s * 1.2f),
            plat::Spawn::create(plat::JumpTo::create(0.6f, to, -100, 1), plat::ScaleTo::create(0.6f, s * 1.3f)),
            plat::CallFunc::create([this, name] { of_play_other_award_collect_end(name); }),
            plat::DelayTime::create(0.1f), plat::Hide::create()));
    }
}

// The event button's answer when its icon lands: a sound chosen by the skeleton's name, then a
// click animation. If no node has that name, there is neither sound nor animation.
void PanelFinish::of_play_other_award_collect_end(const std::string& name) {
    plat::Node* node = PUI::of_find_by_name(panel_node, name);
    if (!node) return;
    if (name == "spine_icon_center_pass15" || name == "spine_icon_center_continue_pass")
        g->play_sound("music/sound_race_balloon_icon_hit.mp3");
    else if (name == "spine_icon_center_golden_ticket") g->play_sound("music/sound_vip_icon_hit.mp3");
    else if (name == "spine_icon_center_rank_cup") g->play_sound("music/sound_race_cup_icon_hit.mp3");
    else if (name == "spine_icon_center_same_light") g->play_sound("music/sound_race_lightning_icon_hit.mp3");
    if (auto* skeleton = dynamic_cast<plat::spine::SkeletonAnimation*>(node)) {
        // The click replaces the running idle on track 0 and plays once; the queued idle then
        // loops again, so the button does not stay in the click's last pose.
        skeleton->setAnimation(0, "click", false);
        skeleton->addAnimation(0, "idle", true);
    }
}
