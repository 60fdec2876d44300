#pragma once
#include <string>

// The baby's wardrobe. Made empty; loads nothing by itself.
class BabyDressup {
public:
    BabyDressup() = default;

    // The baby's look ("role_boy_white", "role_girl_black", ...); empty before a choice.
    std::string skin_name;

    // Loads the wardrobe save and tables; a shell until the wardrobe is built.
    void of_baby_clothes_load() {}

    // The wardrobe save, carried whole in the cloud progress record.
    static constexpr const char* kWardrobeSaveFile = "baby_dressup_data";
};
