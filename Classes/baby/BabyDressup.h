#pragma once
#include <string>

#include "common/PF.h"

// The baby's wardrobe. Made empty; loads nothing by itself.
class BabyDressup {
public:
    BabyDressup() = default;

    // The baby's look ("role_boy_white", "role_girl_black", ...); empty before a choice.
    std::string skin_name;

    // Loads the wardrobe save and tables; a shell until the wardrobe is built.
    void of_baby_clothes_load() {}

    // Applies a wardrobe save text, and writes the wardrobe save and gives
    // its text; shells until the wardrobe is built.
    void of_baby_dressup_lock_load(const std::string& /*text*/) {}
    std::string of_baby_dressup_lock_save() { return ""; }
    // A wardrobe save text the loader reads: an "unlock_" record with a value.
    static bool of_lock_save_readable(const std::string& text) {
        for (size_t at = text.find("[unlock_"); at != std::string::npos; at = text.find("[unlock_", at + 1)) {
            const size_t end = text.find(']', at);
            if (end == std::string::npos) return false;
            if (!PF::key(text, text.substr(at + 1, end - at - 1)).empty()) return true;
        }
        return false;
    }

    // The wardrobe save, carried whole in the cloud progress record.
    static constexpr const char* kWardrobeSaveFile = "baby_dressup_data";
};
