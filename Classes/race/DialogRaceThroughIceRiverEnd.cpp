/*
 * Takes the award of a won ice-river race and plays it as a show. Opening the dialog claims the
 * award, lays out the heads and schedules a five-step count-up, and the continue button appears
 * after 3 s. Continuing starts the coin flights: a chunk leaves label_coin at take-off and joins
 * coin_shown on landing. The text of label_coin is itself the record of what is left to fly, so
 * its format matters to the code that reads it back. A last timer then hands control to the
 * listener, or closes the dialog if there is none.
 */
#include "race/DialogRaceThroughIceRiverEnd.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/DialogKit.h"
#include "common/EffectFlight.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "race/DialogRaceRank.h"
#include "race/UserRaceInfo.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

// Shared by the box light and the coin light, which play different animations from it.
const char kLight[] = "spine/ui/ui_the_charts_light_effect";

std::string head_picture(const std::string& name) { return "baby/user_icon/" + name + ".png"; }

plat::Sprite* head_sprite(const std::string& name) {
    const std::string file = head_picture(name);
    // A picture that does not exist gives null, so callers must be ready to go without a head.
    if (!plat::FileUtils::getInstance()->isFileExist(file)) return nullptr;
    return plat::Sprite::create(file);
}

}  // namespace

DialogRaceThroughIceRiverEnd* DialogRaceThroughIceRiverEnd::create() {
    return make_dialog<DialogRaceThroughIceRiverEnd>(nullptr, 0, nullptr);
}

void DialogRaceThroughIceRiverEnd::of_init_ui() {
    if (!of_init_layout("csb/csb_ui_1080/race/through_ice_river_end.csb", 60, 45)) return;
    close_mode = 0;
    g->play_sound("music/sound_fantasy_space_succeed.mp3");
    // Read before of_race_award_do below. The landing chunks add the award to this number, so a
    // balance that already held the award would show it twice.
    coin_shown = g->magic->money1;
    dialog_kit::on_click(root, "button_continue", [this] { on_close(); });
    of_add_key_listener("button_continue", [this](plat::ui::Button*) { on_close(); });
    PUI::of_find_by_name_textbmfont_set_text(root, "label_coin_count_pub", std::to_string(coin_shown));
    PUI::of_sprite_set_texture(dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(root, "sp_head_icon")),
                               head_picture(g->player_icon));

    UserRaceInfo* river = g->race_through_ice_river;
    award_count = 0;
    // Without a race the dialog still opens, with an award of 0 and an empty list of heads.
    if (river) {
        const RaceAwardInfo award = river->of_race_award_do();
        for (const struct_award_info& item : g->magic->of_parse_award_string(award.award))
            award_count = static_cast<int32_t>(item.count);
    }
    const std::vector<UserInfo> list = river ? river->list_user : std::vector<UserInfo>();
    const int t = static_cast<int>(list.size());
    // Width of the row of heads, which grows with the number of players so that the heads do not
    // crowd together.
    const int u = t < 6 ? 800 : t < 8 ? 1000 : t < 10 ? 1200 : 1600;

    PUI::of_find_by_name_textbmfont_set_text(root, "label_coin", "1");
    if (plat::Node* label = PUI::of_find_by_name(root, "label_coin")) {
        // Four equal steps, then the exact total, so the remainder of the division is not lost:
        // 1003 counts 200, 400, 600, 800, 1003. The last value must equal award_count, because
        // update_coin uses that match to start its finish.
        const int a5 = award_count / 5;
        for (int k = 1; k <= 5; ++k) {
            const int value = k < 5 ? k * a5 : award_count;
            label->runAction(plat::Sequence::create(plat::DelayTime::create(0.1f * static_cast<float>(k)),
                                                    plat::CallFunc::create([this, value] { update_coin(value); })));
        }
    }
    std::string sentence = g->of_get_string_by_language("trans_language_fantasy_space_finished");
    // Entry 0 is left out of this number and of the row of heads below. The max keeps an empty
    // list at 0 rather than -1.
    PF::replaceall(sentence, "%s", std::to_string(std::max(t - 1, 0)));
    PUI::of_find_by_name_text_set_text(root, "trans_language_fantasy_space_finished", sentence);

    // The guard avoids a division by zero with one player, where no head is drawn. With 5 players
    // u is 800 and step 200; the row moves to -300 and its four heads stand at 0, 200, 400 and
    // 600, which centres them around 0.
    const int step = t > 1 ? u / (t - 1) : 0;
    if (plat::Node* row = PUI::of_find_by_name(root, "node_head_list")) {
        row->setPositionX(static_cast<float>(step / 2 - u / 2));
        for (int i = 1; i < t; ++i) {
            plat::Sprite* head = head_sprite(list[static_cast<size_t>(i)].user_icon);
            // The position comes from i, so a skipped head leaves its gap and the others keep
            // their places.
            if (!head) continue;
            // Hidden at first, then shown by the delayed action, so the heads appear one after
            // another, 0.1 s apart.
            head->setVisible(false);
            head->setScale(0.8f);
            head->setPosition(static_cast<float>((i - 1) * step), 50);
            row->addChild(head);
            head->runAction(plat::Sequence::create(plat::DelayTime::create(0.1f * static_cast<float>(i)), plat::Show::create()));
        }
    }
    of_box_light_effect();
    of_coin_light_effect();
    dialog_kit::after(this, 3.0f, [this] { of_show_close_button(); });
}

// Runs once for each step of the count-up. Values short of award_count change just the text; the
// total also brings the sound, the pulse of the label and a light that plays once.
void DialogRaceThroughIceRiverEnd::update_coin(int value) {
    PUI::of_find_by_name_textbmfont_set_text(this, "label_coin", std::to_string(value));
    if (value != award_count) return;
    g->play_sound("music/sound_fantasy_space_match100.mp3");
    if (plat::Node* label = PUI::of_find_by_name(this, "label_coin"))
        label->runAction(plat::Sequence::create(plat::ScaleTo::create(0.1f, 0.6f), plat::ScaleTo::create(0.1f, 0.4f)));
    if (auto* light = DialogRaceRank::of_add_skeleton(PUI::of_find_by_name(this, "node_light_spine2"),
                                                      "spine/ui/ui_ice_river_light", "spine_light_effect2", 0))
        light->setAnimation(1, "animation", false);
}

void DialogRaceThroughIceRiverEnd::of_box_light_effect() {
    if (auto* light = DialogRaceRank::of_add_skeleton(PUI::of_find_by_name(this, "node_light_spine"), kLight,
                                                      "spine_light_effect", 0))
        light->setAnimation(1, "gold_certificate_light_effect", true);
}

// Works as a switch: the call from of_init_ui adds the light, and the call from on_close finds it
// by its name and hides it. A further call would leave it hidden.
void DialogRaceThroughIceRiverEnd::of_coin_light_effect() {
    plat::Node* holder = PUI::of_find_by_name(this, "node_light_spine1");
    if (!holder) return;
    if (plat::Node* light = holder->getChildByName("spine_light_effect1")) {
        light->setVisible(false);
        return;
    }
    if (auto* light = DialogRaceRank::of_add_skeleton(holder, kLight, "spine_light_effect1", 0))
        light->setAnimation(1, "light_effect", true);
}

void DialogRaceThroughIceRiverEnd::of_show_close_button() {
    PUI::of_find_by_name_set_visible(this, "button_continue", true);
    PUI::of_find_by_name_set_visible(this, "trans_language_click_continue", true);
}

void DialogRaceThroughIceRiverEnd::on_close() {
    g->play_click();
    // Hidden before the flights start, so the button cannot be tapped again while they run.
    PUI::of_find_by_name_set_visible(this, "button_continue", false);
    of_play_add_cash(award_count);
    dialog_kit::after(this, 1.0f, [this] { of_coin_light_effect(); });
    // Leaves time for the chunks to start. The split gives at most 19 of them (an amount of 19
    // goes in ones), so the last takes off at 1.9 s.
    dialog_kit::after(this, 2.5f, [this] { of_race_award_succ(); });
}

void DialogRaceThroughIceRiverEnd::of_play_add_cash(int amount) {
    if (amount > 0) {
        // At least 1, as a chunk of 0 would keep the loop below from ending for amounts under 10.
        const int chunk = std::max(1, amount / 10);
        int left = amount;
        for (int k = 1;; ++k) {
            const int value = std::min(left, chunk);
            dialog_kit::after(this, 0.1f * static_cast<float>(k), [this, value] { of_play_add_cash_begin(value); });
            // The last chunk takes whatever is left, so the chunks add up to the amount: 1005
            // flies as ten chunks of 100 and one of 5.
            if (value == left) break;
            left -= chunk;
        }
    }
    g->play_sound("music/sound_money_fly_much.mp3");
}

void DialogRaceThroughIceRiverEnd::of_play_add_cash_begin(long value) {
    g->play_sound("music/sound_fantasy_space_succeed_coins.mp3");
    plat::Node* panel = PUI::of_find_by_name(this, "node_panel");
    plat::Node* gold = panel ? PUI::of_find_by_name(panel, "sp_end_gold") : nullptr;
    plat::Node* target = PUI::of_find_by_name(this, "node_coin_effect_up");
    if (panel && gold && target) {
        // The flight is played inside the panel, so the target's origin goes through world space
        // into the panel's coordinates.
        const plat::Vec2 to = panel->convertToNodeSpace(target->convertToWorldSpace(plat::Vec2(0, 0)));
        EffectFlight::of_play_coin_add_one(panel, gold->getPosition(), to,
                                           plat::CallFunc::create([this, value] { of_play_add_cash_end(value); }), 4);
    } else {
        // Without the flight's nodes the counter still catches up.
        of_play_add_cash_end(value);
    }
    auto* label = dynamic_cast<plat::ui::TextBMFont*>(PUI::of_find_by_name(this, "label_coin"));
    if (!label) return;
    std::string text = label->getString();
    // The count-up writes a plain number, while the line below writes one with an x. Without
    // removing it strtol would read 0, and the gold would vanish after the second chunk.
    if (!text.empty() && text[0] == 'x') text.erase(0, 1);
    const long shown = std::strtol(text.c_str(), nullptr, 10);
    // With 1005 the label goes to x905, x805 and so on down to x5. The final 5 is not less than
    // what is shown, so the gold is hidden instead of writing x0.
    if (value < shown) label->setString("x" + std::to_string(shown - value));
    else if (gold) gold->setVisible(false);
}

// Changes the displayed counter, not the wallet. Once all chunks have landed, coin_shown has grown
// by exactly award_count.
void DialogRaceThroughIceRiverEnd::of_play_add_cash_end(long value) {
    g->play_sound("music/sound_coin_add_much.mp3");
    coin_shown += value;
    PUI::of_find_by_name_textbmfont_set_text(this, "label_coin_count_pub", std::to_string(coin_shown));
    if (plat::Node* up = PUI::of_find_by_name(this, "node_coin_effect_up"))
        PUI::of_create_movie_by_csb_once(up, "csb/csb_effect1/effect_collect.csb", 0, 0, 1, 0.5f);
}

void DialogRaceThroughIceRiverEnd::of_race_award_succ() {
    // With a listener the closing is left to it; otherwise the dialog closes itself.
    if (listener) listener->doDialogAction(this, race_dialog_closed);
    else of_close_dialog();
}

void DialogRaceThroughIceRiverEnd::doDialogAction(DialogPub* sender, DialogAction) {
    if (sender) sender->of_close_dialog();
}
