/*
 * Keeps the player's wallet: money, lives, goods, timed items and collection counters. of_load
 * fills the fields from a text of keyed records and of_save writes all of them back, while the
 * collections have a file of their own. Lives and timed items work on seconds of the wall clock,
 * compared with now at each call, so nothing has to tick in between. of_set_level_config prepares
 * the item flags and the charge values for one level.
 */
#include "manager/ReduzMagic.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>
#include <string_view>

#include "common/DamagedSaves.h"
#include "common/OutsideNumber.h"
#include "common/PF.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "manager/ReduzManager.h"

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

int64_t now_second() { return plat::Clock::now(); }

// Saturating sums, so that odd times read from a save cannot overflow.
int64_t add_sat(int64_t a, int64_t b) {
    int64_t r;
    // A sum can only overflow in the direction of b's sign, so that sign picks the limit.
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kMax : kMin;
    return r;
}

int64_t sub_sat(int64_t a, int64_t b) {
    int64_t r;
    // Taking away a negative b moves the result up, hence the opposite test to add_sat.
    if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? kMax : kMin;
    return r;
}

// Reads the leading number, so "12abc" gives 12 and a text without digits 0, then holds it to 32
// bits.
int32_t leading_int32(const std::string& text) {
    const int64_t v = leading_number(text);
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// The shortest text (6 to 9 significant digits) that reads back as the same float.
// (As a classic stream prints it with that precision: general notation.)
std::string float_text(float v) {
    char digits[48];
    size_t size = 0;
    // Precision grows until the text reads back equal: 19.99 passes at 6 digits, and 9 are enough
    // for every finite float.
    for (int precision = 6; precision <= 9; ++precision) {
        // to_chars ignores the locale and writes no terminator; one byte is held back for the NUL
        // that strtod needs.
        const auto done = std::to_chars(digits, digits + sizeof digits - 1, static_cast<double>(v), std::chars_format::general, precision);
        size = static_cast<size_t>(done.ptr - digits);
        digits[size] = '\0';
        if (static_cast<float>(strtod(digits, nullptr)) == v) break;
    }
    return std::string(digits, size);
}

// True when the text holds "[key]" followed later by another "[key]".
bool has_record(const std::string& text, std::string_view key) { return PF::has_key(text, key); }

// The order matters: of_load pairs these by index with its list of fields, reading the first four
// as counts and the last four as times.
const char* const kCounterKeys[] = {"pub_money1",           "pub_money2",       "pub_money3",
                                    "pub_life",             "last_life_second", "last_tiger_second",
                                    "last_discount_second", "life_free_second"};

// A count of goods from the save; one below 0 or beyond any count reads as 0.
int64_t goods_count(const std::string& value, std::string_view key) {
    return read_count(value, "ReduzMagic: saved count ", key);
}

// A saved second of the wall clock.
int64_t saved_time(const std::string& value, std::string_view key) {
    return read_time(value, "ReduzMagic: saved time ", key);
}

// The item's key: its name and a suffix, in a room kept for the next key.
const std::string& item_key(const std::string& name, const char* suffix) {
    thread_local std::string key;
    // The next call on this thread overwrites the text, so a caller must be done with one key
    // before asking for another.
    key.assign(name).append(suffix);
    return key;
}


int64_t goods_count_of(const std::string& text, const char* key) { return goods_count(PF::key(text, key), key); }

}  // namespace

// ---------------------------------------------------------------- one item

ReduzMagicOneCsb::ReduzMagicOneCsb(const std::string& name_, int64_t pack_price_, int64_t pack_count_,
                                   const std::string& description_)
    : name(name_), description(description_), pack_price(pack_price_), pack_count(pack_count_) {}

// The end second itself still counts as unlimited, although of_get_unlimited_left_time_string is
// already empty then.
bool ReduzMagicOneCsb::of_is_unlimited() const { return time_end >= now_second(); }

int64_t ReduzMagicOneCsb::of_cal_unlimited_seconds() const {
    const int64_t now = now_second();
    return time_end < now ? 0 : time_end - now;
}

// Selects the item while its time runs; once it has expired, is_selected is left as it was.
bool ReduzMagicOneCsb::of_set_select_doing_by_unlimited() {
    if (time_end < now_second()) return false;
    is_selected = true;
    return true;
}

void ReduzMagicOneCsb::of_add_unlimited_second(int64_t seconds) {
    // A negative time is ignored, so this can never shorten what the player has.
    if (seconds < 0) return;
    // Counts from now when the old time has run out, else from its end. The new end reaches the
    // file only with the next of_save.
    time_end = add_sat(std::max(time_end, now_second()), seconds);
}

std::string ReduzMagicOneCsb::of_get_unlimited_left_time_string() const {
    const int64_t now = now_second();
    if (now >= time_end) return "";
    return "`" + PF::time_string(time_end - now);
}

std::string ReduzMagicOneCsb::of_get_save_string() const {
    std::string out;
    append_save_string(out);
    return out;
}

void ReduzMagicOneCsb::append_save_string(std::string& out) const {
    // For the item "bomb" the keys are "bomb_csb" and "bombtime_end". of_load and of_save_readable
    // build the same ones, so a changed suffix would orphan the records of existing saves.
    PF::append_key(out, item_key(name, "_csb"), static_cast<long long>(count));
    out += '\n';
    PF::append_key(out, item_key(name, "time_end"), static_cast<long long>(time_end));
    out += '\n';
}

void ReduzMagicOneCsb::of_load(const std::string& text) {
    const std::string count_text = PF::key(text, item_key(name, "_csb"));
    // An empty value leaves the field alone, so an item that an older save does not know keeps
    // what it has.
    if (!count_text.empty()) count = goods_count(count_text, item_key(name, "_csb"));
    const std::string end_text = PF::key(text, item_key(name, "time_end"));
    if (!end_text.empty()) time_end = saved_time(end_text, item_key(name, "time_end"));
}

// ---------------------------------------------------------------- wallet

ReduzMagic::ReduzMagic() {
    const double now = plat::Director::getInstance()->getTotalTime();
    // Both start at the director's total time, not at the wall clock the other times use.
    video_second = now;
    race_server_second = now;

    const ReduzMagicOneCsb six[] = {
        {"hammer", 1900, 3, "clear one"},
        {"bomb", 3900, 3, "clear cross region"},
        {"same", 1500, 3, "clear same color"},
        {"beforelineline", 1000, 3, "get 2 lines"},
        {"beforesame", 1500, 3, "get one same"},
        {"beforebombbomb", 1200, 3, "get two bombs"},
    };
    // of_load reads records only for items already in this map, so an item has to be made here for
    // its saved count to come back.
    for (const ReduzMagicOneCsb& item : six) items.emplace(item.name, item);

    // The same windows for every wallet: made once, then copied.
    static const std::vector<std::pair<int64_t, int64_t>> windows = [] {
        std::vector<std::pair<int64_t, int64_t>> made;
        // 200 yearly windows and the two added after the loop.
        made.reserve(202);
        // A date is written as year, month and day in one number: 2018 gives 20181201 to 20181231.
        for (int64_t year = 2018; year <= 2217; ++year) made.emplace_back(year * 10000 + 1201, year * 10000 + 1231);
        made.emplace_back(0, 0);
        made.emplace_back(20010101, 20010101);
        return made;
    }();
    christmas_windows = windows;

    store_products = StoreRows(made_store_rows());
}

ReduzMagicOneCsb& ReduzMagic::of_get_magic(std::string name) {
    auto it = items.find(name);
    // An unknown name gets a newly made item, so there is always one to refer to. To test for an
    // item without adding it, search items as of_use_magic does.
    if (it == items.end()) it = items.emplace(name, ReduzMagicOneCsb()).first;
    return it->second;
}

bool ReduzMagic::of_use_magic(std::string name) {
    const int64_t level = g ? g->level_number : 0;
    // The hammer at level 7 and the bomb at level 30 are free: they succeed before the stock is
    // looked at, and nothing is taken or saved.
    if (name == "hammer" && level == 7) return true;
    if (name == "bomb" && level == 30) return true;
    auto it = items.find(name);
    if (it == items.end()) return false;
    ReduzMagicOneCsb& item = it->second;
    // The running time is tested before the count, so unlimited use takes nothing from the stock
    // and needs no save.
    if (item.time_end >= now_second()) return true;
    if (item.count < 1) return false;
    item.count -= 1;
    of_save();
    return true;
}

bool ReduzMagic::is_have_doing_tool_wait_touch() const {
    for (const auto& entry : items) {
        // Both flags are needed: a selected item that the level's gaming list leaves out does not
        // wait for a touch.
        if (entry.second.is_selected && entry.second.is_gaming_allowed) return true;
    }
    return false;
}

bool ReduzMagic::of_cal_life() {
    const int64_t now = now_second();
    if (life >= max_life) {
        // While lives are full the start of the wait moves along with now, so the first life spent
        // later takes a whole life_second to return.
        last_life_second = now;
        return false;
    }
    // Whole lives earned since the last one. A clock set back gives a negative number, which adds
    // nothing.
    const int64_t n = sub_sat(now, last_life_second) / life_second;
    if (n <= 0) return false;
    life = add_sat(life, n);
    if (life < max_life) {
        // Only the time paid out is taken off, so the rest counts towards the next life: with a
        // life_second of 600, 1500 seconds give 2 lives and leave 300 running.
        last_life_second = add_sat(last_life_second, n * life_second);
    } else {
        life = max_life;
        // At the maximum the remaining time is dropped and the wait starts afresh.
        last_life_second = now;
    }
    of_save();
    return true;
}

bool ReduzMagic::of_use_life_do() {
    // Earned lives are added first. If that leaves the wallet full, last_life_second is now, and
    // the wait for the life taken below starts at this moment.
    of_cal_life();
    // During free time, its last second included, no life is taken. With none left the count stays
    // at 0 and the call still gives true.
    if (life_free_second < now_second()) life = life > 0 ? life - 1 : 0;
    of_save();
    return true;
}

bool ReduzMagic::is_life_free_time() const { return life_free_second >= now_second(); }

void ReduzMagic::of_add_life_free(int64_t seconds) {
    // Running free time is lengthened and expired free time starts at now. Nothing is saved here,
    // so the caller has to see to it.
    life_free_second = add_sat(std::max(life_free_second, now_second()), seconds);
    if (life < max_life) life = max_life;
}

std::string ReduzMagic::of_get_life_second_string(const std::string& /*text*/) {
    const int64_t now = now_second();
    // Free time is shown before the wait for the next life, and the word for full lives comes
    // last.
    if (life_free_second >= now) return PF::time_string(life_free_second - now);
    // With the last life at 1000, a life_second of 600 and now at 1450, 150 seconds are left. An
    // overdue life shows 0 until of_cal_life adds it.
    if (life < max_life)
        return PF::time_string(std::max<int64_t>(sub_sat(add_sat(last_life_second, life_second), now), 0));
    // Without a manager or a translation the plain word "full" is shown.
    const std::string full = g ? g->of_get_string_by_language("trans_language_full") : std::string();
    return full.empty() ? "full" : full;
}

void ReduzMagic::of_cal_other_second(bool tiger, bool /*b*/, bool /*c*/) {
    // Only the first flag has an effect; without it nothing changes and nothing is saved.
    if (!tiger) return;
    last_tiger_second = now_second();
    of_save();
}

std::string ReduzMagic::of_get_tiger_second_string() const {
    // 86400 seconds are one day, counted from last_tiger_second and held at 0 once it is over.
    return PF::time_string(std::max<int64_t>(sub_sat(add_sat(last_tiger_second, 86400), now_second()), 0));
}

// last_discount_second is the end of the discount, not its start; at that second it is already
// over.
bool ReduzMagic::is_discount_enabled() const { return now_second() < last_discount_second; }

std::string ReduzMagic::of_get_discount_second_string() const {
    return PF::time_string(std::max<int64_t>(sub_sat(last_discount_second, now_second()), 0));
}

// ---------------------------------------------------------------- save file

void ReduzMagic::of_save() {
    // of_load reads each of these records by the same key. A new field needs a line here, one in
    // of_load, and its key in of_save_readable.
    std::string text;
    text.reserve(1024);
    PF::append_key(text, "pub_money1", static_cast<long long>(money1));
    PF::append_key(text, "pub_money2", static_cast<long long>(money2));
    PF::append_key(text, "pub_money3", static_cast<long long>(money3));
    PF::append_key(text, "pub_life", static_cast<long long>(life));
    PF::append_key(text, "last_life_second", static_cast<long long>(last_life_second));
    PF::append_key(text, "last_tiger_second", static_cast<long long>(last_tiger_second));
    PF::append_key(text, "last_discount_second", static_cast<long long>(last_discount_second));
    PF::append_key(text, "life_free_second", static_cast<long long>(life_free_second));
    // Enough digits for the total to read back as the same float.
    PF::append_key(text, "pub_money_buyed_total", float_text(money_buyed_total));
    PF::append_key(text, "pub_can_goon_times", static_cast<long long>(can_goon_times));
    PF::append_key(text, "pub_statis_count_open_coin", static_cast<long long>(statis_count_open_coin));
    PF::append_key(text, "pub_static_count_open_buy", static_cast<long long>(static_count_open_buy));
    PF::append_key(text, "pub_role_has_all", role_has_all);
    PF::append_key(text, "pub_role_current", role_current);
    PF::append_key(text, "pub_box_key_count", static_cast<long long>(box_key_count));
    PF::append_key(text, "pub_match3_max_level", static_cast<long long>(match3_max_level));
    PF::append_key(text, "pub_dice_normal", static_cast<long long>(dice_normal));
    PF::append_key(text, "pub_dice_super", static_cast<long long>(dice_super));
    PF::append_key(text, "pub_piece_milk", static_cast<long long>(piece_milk));
    PF::append_key(text, "pub_piece_cloth", static_cast<long long>(piece_cloth));
    PF::append_key(text, "pub_piece_water", static_cast<long long>(piece_water));
    for (const auto& entry : items) entry.second.append_save_string(text);
    PF::save_string(save_file_name, std::move(text));
}

// One known record is enough, so a damaged save is loaded for what it still holds instead of being
// replaced by first-run values.
bool ReduzMagic::of_save_readable(const std::string& text) const {
    if (text.size() <= 19) return false;
    static const char* const kOther[] = {"pub_money_buyed_total", "pub_can_goon_times", "pub_statis_count_open_coin",
                                         "pub_static_count_open_buy", "pub_role_has_all", "pub_role_current",
                                         "pub_box_key_count", "pub_match3_max_level", "pub_dice_normal",
                                         "pub_dice_super", "pub_piece_milk", "pub_piece_cloth", "pub_piece_water"};
    for (const char* key : kCounterKeys)
        if (has_record(text, key)) return true;
    for (const char* key : kOther)
        if (has_record(text, key)) return true;
    for (const auto& entry : items) {
        if (has_record(text, item_key(entry.first, "_csb")) || has_record(text, item_key(entry.first, "time_end"))) return true;
    }
    return false;
}

void ReduzMagic::of_load() {
    // The collections have their own file, so they load even when the wallet's save does not read.
    of_collection_load();
    const std::string text = PF::read_string(save_file_name);

    const bool readable = of_save_readable(text);
    // A save too short or without any wallet record goes aside before the
    // first-run defaults are written over it.
    if (!readable && !text.empty()) {
        DamagedSaves::keep_aside(save_file_name);
        plat::logWarning("ReduzMagic: %s does not read; kept as %s.corrupt", save_file_name.c_str(),
                         save_file_name.c_str());
    }
    if (!readable) {
        // A fresh wallet starts the tiger wait now, so its countdown begins at a full day.
        last_tiger_second = now_second();
        of_save();
        of_save();
        return;
    }

    int64_t* const counters[] = {&money1, &money2, &money3, &life, &last_life_second, &last_tiger_second,
                                 &last_discount_second, &life_free_second};
    for (size_t i = 0; i < 4; ++i) *counters[i] = goods_count_of(text, kCounterKeys[i]);  // coins, cash, lives
    for (size_t i = 4; i < 8; ++i) *counters[i] = saved_time(PF::key(text, kCounterKeys[i]), kCounterKeys[i]);

    double total = strtod(PF::key(text, "pub_money_buyed_total").c_str(), nullptr);
    // Tested as a float because a total such as 1e300 is finite as a double but not in the field's
    // type.
    if (!std::isfinite(static_cast<float>(total))) {
        plat::logWarning("ReduzMagic: total spend out of range; read as 0");
        total = 0;
    }
    money_buyed_total = static_cast<float>(total);

    const double goon = strtod(PF::key(text, "pub_can_goon_times").c_str(), nullptr);
    // The bounds lie just inside the 64-bit range, so the cast below is defined. Written as a
    // negated range test, it also catches a value that is not a number.
    if (!(goon > -9.2e18 && goon < 9.2e18)) {
        can_goon_times = 0;
    } else {
        can_goon_times = static_cast<int64_t>(goon);
    }

    statis_count_open_coin = goods_count_of(text, "pub_statis_count_open_coin");
    static_count_open_buy = goods_count_of(text, "pub_static_count_open_buy");

    // A role text holding record brackets or control bytes is not ours (a cut
    // record ran on into the next ones): written back, brackets would shadow
    // the records after it and a NUL would end the whole save there.
    auto role_text = [&text](const char* key) {
        std::string value = PF::key_format(text, key);
        // Bytes are compared as unsigned, so those of UTF-8 letters above 0x7f are not taken for
        // control bytes.
        const bool foreign = std::any_of(value.begin(), value.end(), [](unsigned char c) {
            return c == '[' || c == ']' || c < 0x20 || c == 0x7f;
        });
        if (foreign) {
            plat::logWarning("ReduzMagic: saved %s is no role text; read as role1", key);
            value.clear();
        }
        // Two bytes or fewer cannot be a role name here, so an empty or just cleared value becomes
        // "role1".
        return value.size() <= 2 ? std::string("role1") : value;
    };
    role_current = role_text("pub_role_current");
    role_has_all = role_text("pub_role_has_all");

    box_key_count = goods_count_of(text, "pub_box_key_count");
    dice_normal = goods_count_of(text, "pub_dice_normal");
    dice_super = goods_count_of(text, "pub_dice_super");
    piece_milk = goods_count_of(text, "pub_piece_milk");
    piece_cloth = goods_count_of(text, "pub_piece_cloth");
    piece_water = goods_count_of(text, "pub_piece_water");
    match3_max_level = goods_count_of(text, "pub_match3_max_level");

    // Done last and item by item; each looks up its own two records in the same text.
    for (auto& entry : items) entry.second.of_load(text);
}

// ---------------------------------------------------------------- collections

void ReduzMagic::of_collection_load() {
    collections.clear();
    // One line a counter: its name, count and use, the first three pieces
    // between commas; a line of fewer is skipped.
    const std::string text = PF::read_string("pub_save_collection_infos");
    const std::string_view all(text);
    std::string count, used;  // the pieces read as numbers; their room serves the next line
    // from always moves past the line end, so the loop finishes even on an empty text, which is
    // read as one empty line and skipped.
    for (size_t from = 0; from <= all.size();) {
        size_t end = all.find('\n', from);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view line = all.substr(from, end - from);
        from = end + 1;
        const size_t first = line.find(',');
        if (first == std::string_view::npos) continue;
        const size_t second = line.find(',', first + 1);
        if (second == std::string_view::npos) continue;
        // Without a third comma the last piece runs to the end of the line. "star,12,3,x" gives
        // name star, count 12 and use 3, and the rest is ignored.
        const size_t third = std::min(line.find(',', second + 1), line.size());
        CollectionInfo info;
        info.name.assign(line.substr(0, first));
        count.assign(line.substr(first + 1, second - first - 1));
        used.assign(line.substr(second + 1, third - second - 1));
        info.count = read_count(count, "ReduzMagic: collection count of ", info.name);
        info.used = read_count(used, "ReduzMagic: collection use of ", info.name);
        collections.push_back(std::move(info));
    }
}

void ReduzMagic::of_collection_save() {
    // A name must hold no comma or line break, since of_collection_load splits the text at both.
    std::string text;
    for (const CollectionInfo& info : collections)
        text += info.name + "," + PF::tostring(info.count) + "," + PF::tostring(info.used) + "\n";
    PF::save_string("pub_save_collection_infos", std::move(text));
}

void ReduzMagic::of_collection_add(const std::string& name, int64_t n) {
    // Zero and negative amounts are refused, so adding can never lower a counter or create an
    // empty one.
    if (n <= 0) return;
    bool found = false;
    for (CollectionInfo& info : collections) {
        if (info.name != name) continue;
        info.count = add_sat(info.count, n);
        found = true;
    }
    // The first addition creates the counter with nothing used yet.
    if (!found) collections.push_back({name, n, 0});
    of_collection_save();
}

int64_t ReduzMagic::of_collection_get_count(const std::string& name) const {
    for (const CollectionInfo& info : collections) {
        if (info.name == name) return info.count;
    }
    // A counter never added to reads the same as one at 0.
    return 0;
}

bool ReduzMagic::of_collection_use(const std::string& name, int64_t n) {
    if (n <= 0) return false;
    // This name stands for no stored counter: it asks whether the highest level passed reaches n,
    // and nothing is spent.
    if (name == "match3_level_passed") return match3_max_level >= n;
    for (CollectionInfo& info : collections) {
        if (info.name != name) continue;
        // All or nothing: with 5 held, asking for 7 changes nothing, while asking for 3 leaves 2
        // and adds 3 to the used count.
        if (info.count < n) return false;
        info.count -= n;
        info.used = add_sat(info.used, n);
        of_collection_save();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- level items

void ReduzMagic::of_set_level_config(std::string level_text) {
    std::string select_list = PF::key_format(level_text, "magic_select");
    std::string gaming_list = PF::key_format(level_text, "magic_gaming");
    // Defaults for a level that names no items. Through the substring test below, this list lets
    // "bomb" and "same" be selected too.
    if (select_list.empty()) select_list = "beforelineline,beforesame,beforebombbomb";
    if (gaming_list.empty()) gaming_list = "hammer,bomb";
    for (auto& entry : items) {
        ReduzMagicOneCsb& item = entry.second;
        // The choice and the button pointer of the level before must not carry over into this one.
        item.is_selected = false;
        item.button_node = nullptr;
        // A plain substring test: "bomb" is found in "beforebombbomb".
        item.is_select_allowed = select_list.find(item.name) != std::string::npos;
        item.is_gaming_allowed = gaming_list.find(item.name) != std::string::npos;
    }
    of_init_magic_charge(level_text);
}

void ReduzMagic::of_init_magic_charge(std::string& level_text) {
    // The charge is on unless the text says exactly "false", so a level without the record has it.
    charge_enabled = PF::key_format(level_text, "magic_charge_use") != "false";
    charge_need = leading_int32(PF::key(level_text, "magic_charge_need"));
    charge_tool = leading_int32(PF::key(level_text, "magic_charge_tool"));
    const std::string color = PF::key_format(level_text, "magic_charge_color");
    if (!color.empty()) {
        charge_color = leading_int32(color);
    } else {
        const int32_t colors = leading_int32(PF::key(level_text, "color_count"));
        // The number of colours is held between 3 and 8 and the pick lies below it: a level
        // without color_count gets a random colour from 0 to 2.
        int32_t m = colors > 3 ? colors : 3;
        if (m >= 8) m = 8;
        charge_color = rand() % m;
    }
    charge_count = 0;
    charge_price = leading_int32(PF::key(level_text, "magic_charge_price"));

    // A missing or small need is raised to 300.
    if (charge_need <= 299) charge_need = 300;
    // Tools run from 1 to 7 without 3; anything else, a missing record included, becomes 5.
    if (charge_tool == 3 || charge_tool < 1 || charge_tool > 7) charge_tool = 5;
    if (charge_price < 1) charge_price = 100;
    if (charge_color < 0) charge_color = 0;
    if (charge_color > 7) charge_color = 7;
    // Has to come after the limits above, which would pull 8 back to 7. It overrides the level's
    // colour for tools 5 and 7, and so also for the default tool.
    if (charge_tool == 5 || charge_tool == 7) charge_color = 8;
}
