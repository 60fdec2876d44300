#pragma once

// The baby's wardrobe. Made empty; loads nothing by itself.
class BabyDressup {
public:
    BabyDressup() = default;

    // The wardrobe save, carried whole in the cloud progress record.
    static constexpr const char* kWardrobeSaveFile = "baby_dressup_data";
};
