// The baby's wardrobe on arbitrary files: its three tables and three saves.
// Whatever they hold, loading never fails, the outfits follow the clothes
// types, the care offer ends and holds rows of the table, and what a second
// load reads is what the first one saved. Layout: BabyInput.h.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "BabyInput.h"
#include "baby/BabyDressup.h"
#include "baby/BabyTask.h"
#include "common/JsonTable.h"
#include "common/PF.h"

using namespace fuzz_baby;

namespace {

#define check FUZZ_CHECK

void wardrobe_round() {
    BabyDressup first;
    first.of_baby_clothes_load();
    check(first.dressup_types.size() <= 10000);
    check(first.outfit.empty() || first.outfit.size() == first.dressup_types.size());
    check(first.try_on_outfit.size() == first.outfit.size());
    for (const BabyClothes& item : first.clothes_list) check(item.clothes_slots.size() <= 64);
    first.of_set_baby_choices_data();
    check(first.offered_choices.size() <= 3);
    std::set<std::string> ids;
    for (const BabyChoices& row : first.choices_list) ids.insert(row.choices_id);
    for (const BabyChoices& offered : first.offered_choices) check(ids.count(offered.choices_id) == 1);
    first.of_use_baby_choices("baby_food");
    const std::string written = first.of_baby_dressup_lock_save();

    BabyDressup second;
    second.of_baby_clothes_load();
    check(second.clothes_list.size() == first.clothes_list.size());
    for (size_t i = 0; i < first.clothes_list.size(); ++i) {
        // An id that the save's markers cannot carry reads back as it can.
        if (first.clothes_list[i].clothes_id.find_first_of("[]\r\n\t ") != std::string::npos) continue;
        check(second.clothes_list[i].is_owned == first.clothes_list[i].is_owned);
    }
    check(PF::read_string(BabyDressup::kWardrobeSaveFile) == written || first.clothes_list.empty());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return set_up(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool used[kPieceCount] = {false, false, true, true, true, true, true, true, false, false};
    take_input(data, size, used);
    wardrobe_round();
    end_input();
    return 0;
}
