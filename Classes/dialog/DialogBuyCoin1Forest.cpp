/*
 * Draws the forest park ladder as seven slot nodes and moves them on as steps are taken.
 * of_update_forest_park_content fills the slots from park->count_id, the number of steps taken. A
 * tap goes through on_buy_award to of_refresh_forest_ui, directly for a free step or by way of
 * on_buy for a paid one, and there the step is counted and saved. of_paly_forest_content_move then
 * shifts the slots one place, and the used slot returns at the end with a new row. current_slot
 * tells which node stands at place 0.
 */
#include "common/DialogKit.h"
#include "common/AwardSaves.h"
#include "common/OutsideNumber.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "dialog/DialogBuyCoin1.h"
#include "dialog/DialogGiftShow.h"
#include "engine/Actions.h"
#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "event/ForestParkManager.h"
#include "manager/AwardString.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

constexpr int kSlots = 7;
// The path's seven places in "node_forest_park_award", place 0 first.
const plat::Vec2 kPlaces[kSlots] = {{-500, 160}, {-500, -270}, {0, -270}, {0, 160},
                                    {500, 160},  {500, -270},  {500, -700}};
// Each pair is a holder node and the name given to the skeleton in it, by which
// play_slot_skeletons finds it. Row i goes with file i in kSkeletonFiles, so both tables keep the
// same order.
const char* const kSkeletons[][2] = {
    {"node_forest_park_board_spine", "forest_park_board_spine"},
    {"node_forest_park_effect_spine", "forest_park_effect_spine"},
};
const char* const kSkeletonFiles[] = {"spine/sale/ui_activity_forest_board", "spine/sale/ui_activity_forest_effect"};

ForestParkManager* ladder() { return g->forest_park; }

// Plays an animation once on both of a slot's skeletons.
void play_slot_skeletons(plat::Node* slot, const std::string& animation) {
    for (const auto& skeleton : kSkeletons) {
        if (auto* s = dynamic_cast<plat::spine::SkeletonAnimation*>(PUI::of_find_by_name(slot, skeleton[1]))) {
            s->setAnimation(0, animation, false);
        }
    }
}

// A goods holder: the icon and the count ("2h" for unlimited lives, else "x3").
void fill_goods(plat::Node* holder, const std::string& name, const std::string& count_text, float icon_scale) {
    const int64_t count = leading_number(count_text);
    if (auto* icon = dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(holder, "sp_goods_icon"))) {
        PUI::of_sprite_set_texture(icon, "baby/task_icon/award/" + name + ".png");
        icon->setScale(icon_scale);
    }
    std::string label = "x" + PF::tostring(static_cast<long long>(count));
    if (name == "life_unlimited") {
        // A count in minutes ends in "m"; a plain count is hours already.
        const bool minutes = count_text.size() > 1 && count_text.back() == 'm';
        // Whole hours are shown: "120m" becomes "2h", and a plain "2" also becomes "2h".
        label = PF::tostring(static_cast<long long>(minutes ? count / 60 : count)) + "h";
    }
    PUI::of_find_by_name_textbmfont_set_text(holder, "text_goods_number", label);
    if (plat::Node* number = PUI::of_find_by_name(holder, "text_goods_number")) {
        number->setScale(count <= 900 ? 0.7f : 0.5f);
    }
}

}  // namespace

plat::Node* DialogBuyCoin1::of_get_slot(int64_t slot_number) const {
    // Numbers up to 14 wrap round, so callers can add a place to a slot number: slot 5 plus place
    // 4 is 9, which is slot 2. Anything outside 1 to 14 gives null.
    if (slot_number > kSlots) slot_number -= kSlots;
    if (slot_number < 1 || slot_number > kSlots) return nullptr;
    plat::Node* award = PUI::of_find_by_name(root, "node_forest_park_award");
    return award ? PUI::of_find_by_name(award, "node_award_content_" + std::to_string(slot_number)) : nullptr;
}

// Sets the opening state, with slot k at place k - 1. It adds skeletons to the holders, so it is
// meant to run once for a loaded layout.
void DialogBuyCoin1::of_update_forest_park_content() {
    current_slot = 1;
    slot_positions.assign(std::begin(kPlaces), std::end(kPlaces));
    ForestParkManager* park = ladder();
    if (!park || !PUI::of_find_by_name(root, "node_forest_park_award")) return;
    const int64_t taken = park->count_id;
    for (int k = 1; k <= kSlots; ++k) {
        plat::Node* slot = of_get_slot(k);
        if (!slot) continue;
        if (const ForestParkOneInfo* row = park->of_get_row(taken, k - 1)) {
            of_refresh_award_ui(*row, slot);
            const int64_t id = row->step_id;
            if (plat::ui::Button* button = dialog_kit::on_click(slot, "button_get_it", [this, id] { on_buy_award(id); }))
                button->setEnabled(k == 1);
        } else {
            slot->setVisible(false);
            if (k == 1) PUI::of_find_by_name_set_visible(root, "trans_language_finished", true);
            // Arrow k - 1 goes with slot k. With three steps left, slots 4 to 7 are hidden and so
            // are arrows 3 to 5; slot 7 has no arrow here.
            if (k >= 2 && k <= 6) {
                PUI::of_find_by_name_set_visible(root, "sp_forest_park_arrow_" + std::to_string(k - 1), false);
            }
        }
        for (size_t i = 0; i < 2; ++i) {
            if (auto* s = of_add_skeleton(PUI::of_find_by_name(slot, kSkeletons[i][0]), kSkeletonFiles[i],
                                          kSkeletons[i][1], 0)) {
                s->setAnimation(0, k == 1 ? "unlock_idle" : "lock_idle", false);
            }
        }
    }
}

void DialogBuyCoin1::of_refresh_award_ui(ForestParkOneInfo info, plat::Node* slot) {
    if (!slot) return;
    if (plat::Node* content = PUI::of_find_by_name(slot, "node_award_content")) {
        // An empty step_icon means one item, "name,count", in the first holder. Otherwise the
        // award is a list split at ";": "a,5;b,2" fills node_award_1 with a and node_award_2 with
        // b. An item without a count leaves its holder unfilled.
        if (info.step_icon.empty()) {
            PUI::of_find_by_name_set_visible(content, "node_award_2", false);
            PUI::of_find_by_name_set_visible(content, "node_award_3", false);
            const std::vector<std::string> pieces = PF::spilt(info.step_award, ",");
            plat::Node* holder = PUI::of_find_by_name(content, "node_award_1");
            if (holder && pieces.size() >= 2) fill_goods(holder, pieces[0], pieces[1], 0.7f);
        } else {
            const std::vector<std::string> items = PF::spilt(info.step_award, ";");
            for (size_t i = 0; i < items.size(); ++i) {
                plat::Node* holder = PUI::of_find_by_name(content, "node_award_" + std::to_string(i + 1));
                if (!holder) continue;
                holder->setVisible(true);
                const std::vector<std::string> pieces = PF::spilt(items[i], ",");
                if (pieces.size() >= 2) fill_goods(holder, pieces[0], pieces[1], 0.6f);
            }
        }
    }
    const std::string price = info.step_price == "free"
                                  ? g->of_get_string_by_language("trans_language_home_pass_free")
                                  : g->magic->of_get_price_string_with_currency_symbol(
                                        ForestParkManager::of_get_buy_key(info.step_price));
    PUI::of_find_by_name_text_set_text(slot, "label_price", price);
}

// Ids start at 1 while award_list starts at 0. With count_id 4, only id 5 passes, and its row is
// award_list[4]; a tap that still carries the id of a step already taken is dropped.
void DialogBuyCoin1::on_buy_award(int64_t id) {
    ForestParkManager* park = ladder();
    // Only the next step may be taken.
    if (!park || id < 1 || id > static_cast<int64_t>(park->award_list.size()) || id - 1 != park->count_id) return;
    const ForestParkOneInfo row = park->award_list[static_cast<size_t>(id - 1)];
    if (row.step_price == "free") {
        of_refresh_forest_ui(row.step_award, true);
        return;
    }
    const std::string buy_key = ForestParkManager::of_get_buy_key(row.step_price);
    if (!buy_key.empty()) on_buy(buy_key);
}

void DialogBuyCoin1::of_refresh_forest_ui(std::string award, bool free) {
    ForestParkManager* park = ladder();
    if (!park) return;
    if (!award_saves::can_land("the forest park step")) return;
    // A free step's goods and the step land together.
    plat::SaveGroup claim;
    if (free) {
        // Uses count_id before it is raised below, so step 5 is given under "forest_park_award_4".
        g->magic->of_award_by_string(award, "forest_park_award",
                                     "forest_park_award_" + PF::tostring(static_cast<long long>(park->count_id)));
        g->dialog_argument = "HAVE_AWARD" + award;
        DialogGiftShow::make(this, 999, this);
    }
    if (plat::Node* slot = of_get_slot(current_slot)) {
        // The slot has shrunk away after 1.0 second and grows back from 2.5 to 2.6. In between,
        // from 2.2 to 2.4, it moves to the last place and is refilled, so the jump is not seen.
        // The delays in of_paly_forest_content_move must stay inside this gap.
        slot->runAction(plat::Sequence::create(plat::DelayTime::create(0.5f), plat::ScaleTo::create(0.5f, 0.0f),
                                               plat::DelayTime::create(1.5f), plat::ScaleTo::create(0.1f, 1.0f)));
        PUI::of_find_by_name_set_enable(slot, "button_get_it", false);
    }
    // The step counts at once, with its goods: a shop closed during the
    // animation must not offer it again.
    park->count_id += 1;
    park->of_save_forest_park();
    runAction(plat::Sequence::create(plat::DelayTime::create(1.0f),
                                     plat::CallFunc::create([this]() { of_paly_forest_content_move(); })));
}

// The slot after the used one takes place 0 and the rest follow in order. With slot 7 just used,
// slot 1 goes to place 0, and first + 6 is slot 7 again, which goes to place 6.
void DialogBuyCoin1::of_paly_forest_content_move() {
    current_slot = current_slot >= kSlots ? 1 : current_slot + 1;
    const int32_t first = current_slot;
    runAction(plat::Sequence::create(
        plat::DelayTime::create(0.2f),
        plat::CallFunc::create([this, first]() { of_update_get_award_content(first, 0, true); })));
    for (int p = 1; p < kSlots; ++p) {
        runAction(plat::Sequence::create(
            plat::DelayTime::create(0.2f * static_cast<float>(p)),
            plat::CallFunc::create([this, first, p]() { of_update_get_award_content(first + p, p, false); })));
    }
}

// count_id has already been raised, so place 0 is the new next step. Until
// of_update_forest_park_content has filled slot_positions, the range check turns every call away.
void DialogBuyCoin1::of_update_get_award_content(int64_t slot_number, int64_t place, bool unlock) {
    plat::Node* slot = of_get_slot(slot_number);
    ForestParkManager* park = ladder();
    if (!slot || !park || place < 0 || static_cast<size_t>(place) >= slot_positions.size()) return;
    slot->runAction(plat::MoveTo::create(0.2f, slot_positions[static_cast<size_t>(place)]));
    // The slot at place 0 waits 1.0 second before it unlocks, and its button comes on 0.8 later.
    // That is 3.0 seconds after the step was taken, when the last slot has already arrived at 2.4.
    if (unlock) {
        slot->runAction(plat::Sequence::create(plat::DelayTime::create(1.0f), plat::CallFunc::create([this, slot]() {
                                                   of_paly_unlock_spine(slot);
                                               })));
        return;
    }
    play_slot_skeletons(slot, "lock_idle");
    if (const ForestParkOneInfo* row = park->of_get_row(park->count_id, place)) {
        of_refresh_button_state(row->step_id, slot, false);
    }
    // Slots at the earlier places carry their goods with them; only the one that wrapped round
    // needs a new row.
    if (place != kSlots - 1) return;
    if (const ForestParkOneInfo* row = park->of_get_row(park->count_id, kSlots - 1)) {
        of_refresh_award_ui(*row, slot);
        return;
    }
    slot->setVisible(false);
    // With 20 steps and 17 taken, left is 3: places 0 to 2 are filled and arrow 3 goes now, while
    // arrows 4 and 5 went earlier. With 6 left there is no arrow to hide.
    const int64_t left = static_cast<int64_t>(park->award_list.size()) - park->count_id;
    if (left == 0) PUI::of_find_by_name_set_visible(root, "trans_language_finished", true);
    if (left >= 1 && left <= 5) {
        PUI::of_find_by_name_set_visible(root, "sp_forest_park_arrow_" + std::to_string(left), false);
    }
}

void DialogBuyCoin1::of_paly_unlock_spine(plat::Node* slot) {
    play_slot_skeletons(slot, "unlock");
    slot->runAction(plat::Sequence::create(plat::DelayTime::create(0.8f), plat::CallFunc::create([this, slot]() {
                                               // The id 0 is not used when enabling: the button
                                               // keeps the handler it got when its row was last
                                               // set.
                                               of_refresh_button_state(0, slot, true);
                                           })));
}

void DialogBuyCoin1::of_refresh_button_state(int64_t id, plat::Node* slot, bool enable) {
    plat::ui::Button* button = dialog_kit::find_button(slot, "button_get_it");
    if (!button) return;
    if (enable) {
        button->setEnabled(true);
        return;
    }
    // Slot nodes are reused, so the handler must carry the id of the row now in the slot; with the
    // old id, on_buy_award would turn the tap away.
    button->addClickEventListener([this, id](plat::Ref*) { on_buy_award(id); });
    button->setEnabled(false);
}
