#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/TextUiContent.h"

namespace plat::spine {
class SkeletonAnimation;
}

// One skeleton attachment an item of clothes shows its picture in.
struct BabyClothesSlot {
    std::string spine_slot;
    std::string spine_picture;  // the attachment inside the slot
    std::string picture_path;   // empty: the transparent picture
};

// One item of clothes (a row of "baby/baby_clothes.txt"), or an outfit entry
// (type and id only; an empty id wears nothing of the type).
struct BabyClothes {
    std::string clothes_type;
    std::string clothes_id;
    TextUiContent clothes_names;  // the id stays empty
    std::string clothes_icon_name;
    int32_t clothes_price = 0;  // cash
    std::string clothes_festival;  // "task": tasks only; "christmas": on sale on December 25
    int32_t clothes_level = 0;
    bool is_owned = false;
    int32_t clothes_slot_number = 0;
    std::vector<BabyClothesSlot> clothes_slots;
    std::vector<std::string> displaced_types;  // types taken off when it goes on
};

// One care choice (a row of "baby/baby_choices.txt"), or a care counter
// (type and use count only).
struct BabyChoices {
    std::string choices_type;  // "baby_food", "baby_other", "baby_toy"
    std::string choices_id;
    std::string choices_name;
    std::string choices_icon;
    int32_t choices_price = 0;  // cash
    int64_t choices_time = 0;
    int32_t use_count = 0;
    int32_t choices_prompt_number = 0;
    std::vector<std::string> prompt_texts;
};

// Three row indices of the care table.
using ChoiceIndexTriple = std::array<int, 3>;

// The baby's wardrobe and care: the clothes with what the player owns, the
// saved outfit and the one being tried on, the baby's look, the care
// counters and the care choices on offer. Puts clothes on a baby skeleton by
// swapping attachment pictures of its shared data.
class BabyDressup {
public:
    static constexpr const char* kWardrobeSaveFile = "baby_dressup_data";
    static constexpr const char* kOutfitSaveFile = "baby_now_clothes";
    static constexpr const char* kCareSaveFile = "baby_care_count";
    static constexpr const char* kTransparentPicture = "baby/pic_128.png";

    // The start-up load: the three tables, then the three saves.
    void of_baby_clothes_load();
    // Applies a wardrobe text (it only ever adds owned items); an empty
    // text gives the first-run clothes and writes them.
    void of_baby_dressup_lock_load(const std::string& text);
    std::string of_baby_dressup_lock_save();
    // A wardrobe text in which the loader finds a record of an item it knows.
    bool of_lock_save_readable(const std::string& text) const;
    void of_baby_now_clothes_load();
    void of_baby_now_clothes_save();
    void of_temporary_baby_clothes_update(const std::string& type, const std::string& id);
    // The try-on outfit becomes the saved one; with buy, its items not yet
    // owned become owned (paid for by the caller).
    void of_baby_clothes_vec_update(bool buy);
    // Clothes given by a baby task: owned, free; the wardrobe is saved and
    // cloud-saved, also for an id that no item has.
    void of_unlock_dressup(const std::string& id);
    // A task's clothes worn in the saved outfit and the one tried on (the
    // types they displace wear nothing); the saved outfit is written.
    void of_wear_award(const std::string& id);
    void of_baby_dressup_spine(plat::spine::SkeletonAnimation* skeleton, const std::string& id);
    void of_dressup_place(plat::spine::SkeletonAnimation* skeleton, const std::string& id);
    void of_clear_dressup_place(plat::spine::SkeletonAnimation* skeleton, const std::string& type);
    void of_baby_choices_time_load();
    void of_baby_choices_time_save();
    void of_choices_time_init();
    ChoiceIndexTriple of_get_choices_tool();
    void of_set_baby_choices_data();
    void of_use_baby_choices(const std::string& type);

    // The first item with that id or of that type; null when none.
    const BabyClothes* of_find_clothes(const std::string& id) const;
    const BabyClothes* of_find_clothes_of_type(const std::string& type) const;
    // Shows the picture (the transparent one for an empty path) in the
    // attachment; a picture that does not load changes nothing.
    static void of_put_picture(plat::spine::SkeletonAnimation* skeleton, const BabyClothesSlot& slot);

    std::string skin_name;
    std::vector<std::string> dressup_types;
    std::vector<BabyClothes> clothes_list;
    std::vector<BabyChoices> choices_list;
    std::vector<BabyClothes> outfit;
    std::vector<BabyClothes> try_on_outfit;
    std::vector<BabyChoices> care_counters;
    std::vector<BabyChoices> offered_choices;
    int64_t care_use_time = 0;
    int64_t offer_time = 0;
    int32_t care_use_count = 0;
    std::string wanted_care_type;

private:
    std::vector<std::vector<std::string>> displaced_by_type_;  // beside dressup_types
};
