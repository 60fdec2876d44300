/*
 * Keeps the baby's wardrobe, the outfits worn and tried on, and the care counters, together with
 * their three save files. of_baby_clothes_load comes first: it builds the clothes types, clothes
 * and care choices from the config, then reads the saves against them. A try-on changes
 * try_on_outfit until of_baby_clothes_vec_update copies it to outfit and saves it. For care,
 * of_get_choices_tool draws positions in choices_list, of_set_baby_choices_data turns them into
 * offered rows, and of_use_baby_choices counts what was used.
 */
#include "baby/BabyDressup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "common/DamagedSaves.h"
#include "common/OutsideNumber.h"
#include "common/PF.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "manager/ReduzManager.h"
#include "common/JsonTable.h"
#include "track/ReduzZarvoTrack.h"

namespace {

const char kConfigFile[] = "baby/baby_dressup_config.txt";
const char kClothesFile[] = "baby/baby_clothes.txt";
const char kChoicesFile[] = "baby/baby_choices.txt";
// More slots, or prompt lines, than any row needs are a broken row.
constexpr int32_t kMaxSlots = 64;
constexpr int32_t kMaxPrompts = 64;

// Owned after a first start. The four clothes of the first outfit in of_baby_now_clothes_load are
// among them, so the two lists have to be changed together or the baby starts in something not
// owned.
const char* const kFirstOwned[] = {"baby_hair_1", "baby_hair_7", "baby_shirt_6", "baby_shorts_6", "baby_shoes_6"};

// Holds the columns with fixed names. The numbered slot columns and the names by language are read
// apart from it.
const json_table::Columns<BabyClothes>& clothes_columns() {
    static const json_table::Columns<BabyClothes> columns = {
        {"clothes_type", &BabyClothes::clothes_type},
        {"clothes_id", &BabyClothes::clothes_id},
        {"clothes_icon_name", &BabyClothes::clothes_icon_name},
        {"clothes_festival", &BabyClothes::clothes_festival},
        {"clothes_price", &BabyClothes::clothes_price},
        {"clothes_level", &BabyClothes::clothes_level},
        {"clothes_slot_number", &BabyClothes::clothes_slot_number},
    };
    return columns;
}

const json_table::Columns<BabyChoices>& choices_columns() {
    static const json_table::Columns<BabyChoices> columns = {
        {"choices_type", &BabyChoices::choices_type},
        {"choices_id", &BabyChoices::choices_id},
        {"choices_name", &BabyChoices::choices_name},
        {"choices_icon", &BabyChoices::choices_icon},
        {"choices_price", &BabyChoices::choices_price},
        {"choices_time", &BabyChoices::choices_time},
        {"choices_prompt_number", &BabyChoices::choices_prompt_number},
    };
    return columns;
}

// Makes a count from a config row fit to be a loop limit: -3 becomes 0, and 200 slots with a limit
// of 64 become 64 with a warning.
int32_t bounded(int32_t n, int32_t most, const char* what) {
    if (n < 0) return 0;
    if (n > most) {
        plat::logWarning("BabyDressup: a row names %d %s; %d are read", n, what, most);
        return most;
    }
    return n;
}

// The column name of a slot's field, in the caller's buffer.
const char* numbered(char (&key)[48], const char* format, int n) {
    // The text is cut to fit the buffer. The next call overwrites it, so a name has to be used
    // before another is built.
    std::snprintf(key, sizeof key, format, n);
    return key;
}

// The pieces of text between its cuts, the last one always.
template <typename Each>
void each_piece(std::string_view text, char cut, Each each) {
    // "a,,b" gives "a", an empty piece and "b", and an empty text gives one empty piece, so
    // callers drop the empty ones. The pieces are views into text and must not outlive it.
    for (size_t from = 0;;) {
        const size_t at = text.find(cut, from);
        each(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) return;
        from = at + 1;
    }
}

// A name as the saves can carry it: they end at a NUL, so a name holding
// one would cut off every record written after it.
std::string_view up_to_nul(std::string_view name) { return name.substr(0, name.find('\0')); }

void end_at_nul(std::string& name) { name.resize(up_to_nul(name).size()); }

// A saved count; 0 beyond any count either way (it is added to).
int32_t decimal(const std::string& text) {
    return static_cast<int32_t>(read_number(text, -kIntCountMax, kIntCountMax, 0, "BabyDressup: saved count"));
}

// An outfit entry gets a type and an id and nothing else; the details stay in clothes_list, where
// of_find_clothes finds them by id.
void add_entry(std::vector<BabyClothes>& list, std::string type, std::string id) {
    BabyClothes& e = list.emplace_back();
    e.clothes_type = std::move(type);
    e.clothes_id = std::move(id);
}

// Without a manager this does nothing, so the local saves work on their own.
void cloud_save() {
    if (g) g->of_server_save_level();
}

// Null without a manager or when the manager has no tracker, so callers test it before they
// report.
ReduzZarvoTrack* tracker() { return g ? g->tracker : nullptr; }

}  // namespace

// --- start-up ------------------------------------------------------------------------------

void BabyDressup::of_baby_clothes_load() {
    // The order is fixed. Types come first because clothes rows copy the displaced list of their
    // type, and clothes come before the wardrobe save because ownership is marked on them. When a
    // list fails to read, the return comes before the saves, so none is rewritten from an
    // incomplete table.
    auto* files = plat::FileUtils::getInstance();
    dressup_types.clear();
    displaced_by_type_.clear();
    // Each line "type[:displaced,displaced...[:...]]"; a line without a type is skipped.
    const std::string types = PF::key_format(files->getStringFromFile(kConfigFile), "dressup_name");
    each_piece(types, '\n', [&](std::string_view line) {
        const size_t colon = line.find(':');
        // For the line "a:b,c:d" the type is "a" and the displaced types are "b" and "c"; text
        // from the second colon on is ignored. A line without a colon is a type that displaces
        // nothing.
        const std::string_view type = up_to_nul(line.substr(0, colon));
        if (type.empty()) return;
        std::vector<std::string> displaced;
        if (colon != std::string_view::npos) {
            std::string_view second = line.substr(colon + 1);
            second = second.substr(0, second.find(':'));
            each_piece(second, ',', [&](std::string_view t) {
                t = up_to_nul(t);
                if (!t.empty()) displaced.emplace_back(t);
            });
        }
        // The two lists grow together: entry i of one belongs to entry i of the other.
        dressup_types.emplace_back(type);
        displaced_by_type_.push_back(std::move(displaced));
    });
    if (dressup_types.empty())
        plat::logWarning("BabyDressup: %s holds no clothes types; the baby wears nothing", kConfigFile);

    const rapidjson::Document* clothes = json_table::read_array_kept(kClothesFile);
    if (!clothes) {
        plat::logWarning("BabyDressup: %s is not a list; no clothes, no saves read", kClothesFile);
        return;
    }
    clothes_list.reserve(clothes->Size());
    char column[48];
    for (const rapidjson::Value& row : clothes->GetArray()) {
        // A row that is no object still adds an entry with default values, so list positions match
        // the rows of the file.
        BabyClothes item;
        if (row.IsObject()) {
            json_table::read_row(row, clothes_columns(), item);
            end_at_nul(item.clothes_type);
            end_at_nul(item.clothes_id);
            json_table::read_languages(row, "clothes_name", item.clothes_names);
            // Slot columns count from 1: two slots read spine_slot_1 and spine_slot_2 and their
            // picture columns. The bound keeps a broken number from growing the list without end.
            const int32_t slots = bounded(item.clothes_slot_number, kMaxSlots, "slots");
            for (int n = 1; n <= slots; ++n) {
                BabyClothesSlot& slot = item.clothes_slots.emplace_back();
                slot.spine_slot = json_table::text(row, numbered(column, "spine_slot_%d", n));
                slot.spine_picture = json_table::text(row, numbered(column, "spine_picture_%d", n));
                slot.picture_path = json_table::text(row, numbered(column, "picture_path_%d", n));
            }
        }
        // The first type of that name supplies the displaced list; clothes of a type the config
        // does not name get none.
        for (size_t i = 0; i < dressup_types.size(); ++i) {
            if (dressup_types[i] != item.clothes_type) continue;
            item.displaced_types = displaced_by_type_[i];
            break;
        }
        clothes_list.push_back(std::move(item));
    }

    const rapidjson::Document* choices = json_table::read_array_kept(kChoicesFile);
    if (!choices) {
        plat::logWarning("BabyDressup: %s is not a list; no care choices, no saves read", kChoicesFile);
        return;
    }
    choices_list.reserve(choices->Size());
    for (const rapidjson::Value& row : choices->GetArray()) {
        // As with clothes, a broken row keeps its place. That matters here because offers are
        // drawn as positions in this list.
        BabyChoices choice;
        if (row.IsObject()) {
            json_table::read_row(row, choices_columns(), choice);
            // The row holds one string, which is repeated: a prompt number of 3 gives three equal
            // entries, and 0 or less gives none.
            if (const rapidjson::Value* prompt = json_table::member(row, "choices_prompt_vec"); prompt && prompt->IsString()) {
                const int32_t n = bounded(choice.choices_prompt_number, kMaxPrompts, "prompts");
                for (int32_t i = 0; i < n; ++i) choice.prompt_texts.emplace_back(prompt->GetString(), prompt->GetStringLength());
            }
        }
        choices_list.push_back(std::move(choice));
    }

    const std::string wardrobe = PF::read_string(kWardrobeSaveFile);
    // Empty text is a first start, while text without a single "[unlock_" key is damage. The
    // damaged file is put aside first, because loading "" at once saves the first wardrobe under
    // the same name.
    if (!wardrobe.empty() && wardrobe.find("[unlock_") == std::string::npos) {
        plat::logWarning("BabyDressup: %s does not read; kept aside, the first clothes are owned", kWardrobeSaveFile);
        DamagedSaves::keep_aside(kWardrobeSaveFile);
        of_baby_dressup_lock_load("");
    } else {
        of_baby_dressup_lock_load(wardrobe);
    }
    // Needs dressup_types, whose size decides how many outfit entries are read.
    of_baby_now_clothes_load();
    of_baby_choices_time_load();
}

// --- the wardrobe ------------------------------------------------------------------------

void BabyDressup::of_baby_dressup_lock_load(const std::string& text) {
    if (text.empty()) {
        // Ids are compared with the table, so a first item that the table lacks is passed over
        // without a message.
        for (BabyClothes& item : clothes_list)
            for (const char* id : kFirstOwned)
                if (item.clothes_id == id) item.is_owned = true;
        // Written at once, so the next start finds a save and does not count as a first one.
        of_baby_dressup_lock_save();
        return;
    }
    // One buffer is cut back to "unlock_" for each item and given the next id, which spares
    // building a new string per row.
    std::string name = "unlock_";
    const size_t prefix = name.size();
    for (BabyClothes& item : clothes_list) {
        name.resize(prefix);
        name += item.clothes_id;
        // Ownership is only added here: "false", a missing key or any other value leaves the flag
        // as it stands. Items added to the table later therefore load from an old save without
        // trouble.
        if (PF::key_format(text, name) == "true") item.is_owned = true;
    }
}

// One item of the present table with a value is enough. This asks more than the "[unlock_" search
// at loading, which also accepts keys of ids the table does not know.
bool BabyDressup::of_lock_save_readable(const std::string& text) const {
    for (const BabyClothes& item : clothes_list)
        if (!PF::key(text, "unlock_" + item.clothes_id).empty()) return true;
    return false;
}

// Writes a line for each item, owned or not, in table order, and returns the same text it saved.
std::string BabyDressup::of_baby_dressup_lock_save() {
    std::string text, name = "unlock_";
    const size_t prefix = name.size();
    for (const BabyClothes& item : clothes_list) {
        name.resize(prefix);
        name += item.clothes_id;
        PF::append_key(text, name, item.is_owned ? "true" : "false");
        text += '\n';
    }
    PF::save_string(kWardrobeSaveFile, text);
    return text;
}

void BabyDressup::of_baby_now_clothes_load() {
    const std::string text = PF::read_string(kOutfitSaveFile);
    outfit.clear();
    bool first_run = text.empty();
    // Damage is told from a first start as with the wardrobe, and the file is put aside before the
    // first outfit is saved over it.
    if (!first_run && text.find("[now_clothes_") == std::string::npos) {
        plat::logWarning("BabyDressup: %s does not read; kept aside, the first outfit is worn", kOutfitSaveFile);
        DamagedSaves::keep_aside(kOutfitSaveFile);
        first_run = true;
    }
    outfit.reserve(dressup_types.size());
    if (first_run) {
        // A type outside these four gets an entry with an empty id, meaning nothing worn. The
        // entry is still needed, because later changes look for an existing one of the type and
        // add none.
        for (const std::string& type : dressup_types) {
            const char* id = type == "baby_hair"     ? "baby_hair_1"
                             : type == "baby_shirt"  ? "baby_shirt_6"
                             : type == "baby_shorts" ? "baby_shorts_6"
                             : type == "baby_shoes"  ? "baby_shoes_6"
                                                     : "";
            add_entry(outfit, type, id);
        }
        of_baby_now_clothes_save();
    } else {
        std::string type_key = "now_clothes_type_", name_key = "now_clothes_name_";
        // Both key starts are 17 characters long, so one length serves to cut either back before
        // the next number.
        const size_t prefix = type_key.size();
        // The config decides the number of entries: with four types the keys 0 to 3 are read and
        // higher ones ignored. The type itself comes from the save and not from dressup_types.
        for (size_t i = 0; i < dressup_types.size(); ++i) {
            type_key.resize(prefix);
            name_key.resize(prefix);
            PF::append_number(type_key, static_cast<long long>(i));
            PF::append_number(name_key, static_cast<long long>(i));
            add_entry(outfit, PF::key_format(text, type_key), PF::key_format(text, name_key));
        }
    }
    // A try-on starts from what is worn, and whatever was tried on before the load is dropped.
    try_on_outfit = outfit;
}

// Saves outfit alone, so a try-on that was not taken over is lost on restart. Entries with an
// empty id are written too, which keeps the numbering unbroken.
void BabyDressup::of_baby_now_clothes_save() {
    std::string text, type_key = "now_clothes_type_", name_key = "now_clothes_name_";
    const size_t prefix = type_key.size();
    for (size_t i = 0; i < outfit.size(); ++i) {
        type_key.resize(prefix);
        name_key.resize(prefix);
        PF::append_number(type_key, static_cast<long long>(i));
        PF::append_number(name_key, static_cast<long long>(i));
        PF::append_key(text, type_key, outfit[i].clothes_type);
        text += '\n';
        PF::append_key(text, name_key, outfit[i].clothes_id);
        text += '\n';
    }
    PF::save_string(kOutfitSaveFile, text);
}

// Changes the try-on and saves nothing. An empty id takes the piece off, a type without an entry
// changes nothing, and displaced types are left to the caller.
void BabyDressup::of_temporary_baby_clothes_update(const std::string& type, const std::string& id) {
    for (BabyClothes& e : try_on_outfit)
        if (e.clothes_type == type) e.clothes_id = id;
}

// Takes the try-on over as the worn outfit. With buy false, ownership is not looked at, so the
// caller has to settle it first. With buy true the price goes to the tracker, but no money is
// taken here.
void BabyDressup::of_baby_clothes_vec_update(bool buy) {
    if (buy) {
        for (const BabyClothes& worn : try_on_outfit) {
            // An empty id means nothing worn; without this test it would match table rows that
            // have no id.
            if (worn.clothes_id.empty()) continue;
            for (BabyClothes& item : clothes_list) {
                // Skipping owned items keeps them from being reported as bought again.
                if (item.clothes_id != worn.clothes_id || item.is_owned) continue;
                item.is_owned = true;
                if (ReduzZarvoTrack* t = tracker()) t->of_track_baby_dress_buy(item.clothes_price, item.clothes_id);
            }
        }
        of_baby_dressup_lock_save();
        cloud_save();
    }
    outfit = try_on_outfit;
    of_baby_now_clothes_save();
}

// Gives ownership and leaves the outfit alone; of_wear_award puts the item on.
void BabyDressup::of_unlock_dressup(const std::string& id) {
    // A task's clothes are a gift: reported as an award, not as cash spent;
    // an item owned already is not reported again. The wardrobe is saved
    // either way.
    bool unlocked = false;
    // Marks each row with this id, while the flag keeps the report below to one.
    for (BabyClothes& item : clothes_list) {
        if (item.clothes_id != id || item.is_owned) continue;
        item.is_owned = true;
        unlocked = true;
    }
    if (unlocked)
        if (ReduzZarvoTrack* t = tracker()) t->of_track_award(id, 1, "one", "baby_task", id);
    of_baby_dressup_lock_save();
    cloud_save();
}

// Puts the item on without checking or setting ownership. An unknown id changes nothing and saves
// nothing.
void BabyDressup::of_wear_award(const std::string& id) {
    const BabyClothes* item = of_find_clothes(id);
    if (!item) return;
    const BabyClothes awarded = *item;
    // Both outfits change, so a later takeover of the try-on does not undo the award. The entry of
    // the awarded type gets the new id, entries of displaced types are emptied, and the rest stay.
    // Hair is never emptied, even when the displaced list names it.
    for (std::vector<BabyClothes>* list : {&outfit, &try_on_outfit})
        for (BabyClothes& e : *list) {
            if (e.clothes_type == awarded.clothes_type) {
                e.clothes_id = awarded.clothes_id;
            } else if (e.clothes_type != "baby_hair" &&
                       std::find(awarded.displaced_types.begin(), awarded.displaced_types.end(), e.clothes_type) !=
                           awarded.displaced_types.end()) {
                e.clothes_id.clear();
            }
        }
    of_baby_now_clothes_save();
}

// Returns the first match in table order, or null. The pointer leads into clothes_list and must
// not be kept while that list grows.
const BabyClothes* BabyDressup::of_find_clothes(const std::string& id) const {
    for (const BabyClothes& item : clothes_list)
        if (item.clothes_id == id) return &item;
    return nullptr;
}

// Gives the first row of the type in table order, whether it is owned or not.
const BabyClothes* BabyDressup::of_find_clothes_of_type(const std::string& type) const {
    for (const BabyClothes& item : clothes_list)
        if (item.clothes_type == type) return &item;
    return nullptr;
}

// --- care ----------------------------------------------------------------------------------

void BabyDressup::of_baby_choices_time_load() {
    // Cleared first because both ways below append to the list. offer_time is not part of the save
    // and starts from 0 on each load.
    care_counters.clear();
    offer_time = 0;
    const std::string text = PF::read_string(kCareSaveFile);
    bool first_run = text.empty();
    // The same damage test as for the other two saves; putting the file aside comes before the
    // fresh counts are written over it.
    if (!first_run && text.find("[choices_") == std::string::npos) {
        plat::logWarning("BabyDressup: %s does not read; kept aside, the care counts start at 0", kCareSaveFile);
        DamagedSaves::keep_aside(kCareSaveFile);
        first_run = true;
    }
    if (first_run) {
        of_choices_time_init();
        of_baby_choices_time_save();
        return;
    }
    // The keys count from 1 and three counters are read, matching the three types
    // of_choices_time_init sets up.
    for (int i = 1; i <= 3; ++i) {
        BabyChoices counter;
        counter.choices_type = PF::key_format(text, "choices_type_" + PF::tostring(i));
        counter.use_count = decimal(PF::key_format(text, "choices_count_" + PF::tostring(i)));
        care_counters.push_back(counter);
    }
    care_use_time = read_time(PF::key(text, "choices_use_time"), "BabyDressup: choices_use_time");
    care_use_count = decimal(PF::key(text, "choices_use_count"));
}

// Appends three counters without clearing, so it relies on an empty list; a second call would
// leave six.
void BabyDressup::of_choices_time_init() {
    for (const char* type : {"baby_food", "baby_other", "baby_toy"}) {
        BabyChoices counter;
        counter.choices_type = type;
        care_counters.push_back(counter);
    }
    care_use_time = 0;
    care_use_count = 0;
}

void BabyDressup::of_baby_choices_time_save() {
    std::string text;
    for (size_t i = 0; i < care_counters.size(); ++i) {
        // The list counts from 0 and the keys from 1, so counter 0 is saved as choices_type_1 and
        // choices_count_1, as the load expects.
        const std::string n = PF::tostring(static_cast<long long>(i + 1));
        text += PF::create_key("choices_type_" + n, care_counters[i].choices_type);
        text += PF::create_key("choices_count_" + n, care_counters[i].use_count) + "\n";
    }
    text += PF::create_key("choices_use_time", static_cast<long long>(care_use_time)) + "\n";
    text += PF::create_key("choices_use_count", care_use_count) + "\n";
    PF::save_string(kCareSaveFile, text);
}

// Picks a care type at random, records it in wanted_care_type, and returns three positions in
// choices_list. A position may be -1 or past the end of the table, so it has to be checked before
// it is used as an index.
ChoiceIndexTriple BabyDressup::of_get_choices_tool() {
    const int n = static_cast<int>(care_counters.size());
    const int k = n >= 1 ? std::rand() % n : 0;
    wanted_care_type = n >= 1 ? care_counters[static_cast<size_t>(k)].choices_type : "";

    const int c = static_cast<int>(choices_list.size());
    // j counts the rows of the wanted type and last is the final one of them.
    int j = 0, last = 0;
    for (int i = 0; i < c; ++i) {
        if (choices_list[static_cast<size_t>(i)].choices_type != wanted_care_type) continue;
        ++j;
        last = i;
    }
    // Works when the rows of a type stand next to each other: five rows ending at 8 start at 8 - 5
    // + 1 = 4. Without any row of the type, 1 is used.
    const int first = (j == 0 || c == 0) ? 1 : last - j + 1;
    if (j == 3) return {first, first + 1, first + 2};
    if (j > 3) {
        // Draws until three different rows are found. The -1 marks places not yet filled and never
        // equals a drawn position; as j is at least 4, a free row is always left. With first 4 and
        // j 5 the draws fall in 4..8.
        ChoiceIndexTriple r = {-1, -1, -1};
        for (int taken = 0; taken < 3;) {
            const int x = first + std::rand() % j;
            if (x == r[0] || x == r[1]) continue;
            r[static_cast<size_t>(taken++)] = x;
        }
        return r;
    }
    // A third row of another type; with no such row in the table the offer
    // holds fewer than three (-1 adds nothing).
    int others = 0;
    // Counted beforehand because the loop below ends only if some row lies outside the first two
    // positions. A table of two rows with first 0 has none, and the result is {0, 1, -1}.
    for (int i = 0; i < c; ++i) others += i != first && i != first + 1;
    int x = -1;
    if (c == 0) x = 0;
    else if (others > 0)
        do x = std::rand() % c;
        while (x == first || x == first + 1);
    // With two rows of the wanted type both are offered. With one, the second place is simply the
    // row after it, whatever its type.
    return {first, first + 1, x};
}

void BabyDressup::of_set_baby_choices_data() {
    const ChoiceIndexTriple r = of_get_choices_tool();
    offered_choices.clear();
    // The table is the outer loop, so offers come in table order and not in the order drawn: picks
    // 6, 4, 7 give rows 4, 6, 7. Positions of -1 or past the end match nothing, and fewer rows are
    // offered.
    for (size_t i = 0; i < choices_list.size(); ++i)
        for (int pick : r)
            if (pick == static_cast<int>(i)) offered_choices.push_back(choices_list[i]);
}

// Counts one use of care and saves at once. A type without a counter still moves the total and the
// time of last use.
void BabyDressup::of_use_baby_choices(const std::string& type) {
    for (BabyChoices& counter : care_counters)
        if (counter.choices_type == type) counter.use_count += 1;
    care_use_time = plat::Clock::now();
    care_use_count += 1;
    of_baby_choices_time_save();
}
