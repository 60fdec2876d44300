/*
 * Parses award texts such as "coin_big,100;bomb,2" into goods and pays them into the wallet.
 * of_award_by_string takes the goods from of_parse_award_string, adds each one with a wallet field
 * to its count or end time, reports it when there is a tracker, and saves once after the loop.
 * Products and sums are held at their limits, so a large grant cannot wrap a count round. The
 * display methods turn one parsed good into an icon path or a count text.
 */
#include "manager/AwardString.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "common/AwardSaves.h"
#include "common/OutsideNumber.h"
#include "common/PF.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "track/ReduzZarvoTrack.h"

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
const char kUnlimitedSign[] = "`";

const char* const kAwardNames[] = {
    "coin_little", "coin_big",    "coin_normal", "bomb",       "hammer",     "same",          "beforebombbomb",
    "beforelineline", "beforesame", "life_unlimited", "life_one", "cash",     "box_key",       "dice_normal",
    "dice_super",  "piece_milk",  "piece_water", "piece_cloth", "life_one_8", "golden_ticket", "golden_ticket_head",
};

bool is_pre_level_item(const std::string& name) {
    return name == "beforelineline" || name == "beforebombbomb" || name == "beforesame";
}

// a * b for b >= 0, held at the 64-bit limits.
int64_t award_mul(int64_t a, int64_t b) {
    // The zero test comes first because the limit tests below divide by b.
    if (a == 0 || b == 0) return 0;
    // Dividing the limit by b shows an overflow without computing the product, since signed
    // overflow is undefined. With b = 3600, an a above kMax / 3600 gives kMax.
    if (a > 0 ? a > kMax / b : a < kMin / b) return a > 0 ? kMax : kMin;
    return a * b;
}

// The later of now and end, moved on by seconds, held at the latest second
// the wallet's reader takes.
int64_t extend_from_now(int64_t end, int64_t seconds) {
    // An expired end restarts from now and a running one is lengthened: at now 1000 with 60
    // seconds to add, end 1600 gives 1660 and end 400 gives 1060.
    return std::min(award_add(std::max(plat::Clock::now(), end), seconds), kTimeMax);
}

}  // namespace

// The match is exact, so a blank or a capital letter makes a name unknown, which voids a whole
// text in of_parse_award_string.
bool is_award_name(const std::string& name) {
    for (const char* valid : kAwardNames) {
        if (name == valid) return true;
    }
    return false;
}

int64_t award_read_number(const std::string& text) { return leading_number(text); }

int64_t award_add(int64_t a, int64_t b) {
    // The limit is moved by b instead of adding first, so the test itself cannot overflow.
    if (b > 0 && a > kMax - b) return kMax;
    if (b < 0 && a < kMin - b) return kMin;
    return a + b;
}

// Only the upper side is held. Parsed goods have a count of at least 1, so grants from an award
// text never lower a count.
int64_t award_add_count(int64_t count, int64_t n) { return std::min(award_add(count, n), kCountMax); }

std::string struct_award_info::of_get_award_png() const {
    const std::string path = "baby/task_icon/award/" + name + ".png";
    if (plat::FileUtils::getInstance()->isFileExist(path)) return path;
    return "pic/pic_touming_128.png";
}

std::string struct_award_info::of_get_count_string() const {
    const std::string number = PF::tostring(static_cast<long long>(count));
    // Unlimited lives always carry a unit: without the minute flag the count is hours, which
    // matches the factor 3600 in of_award_by_string.
    if (name == "life_unlimited") return number + (is_minute == 1 ? "M" : "h");
    if (is_minute == 1 && is_pre_level_item(name)) return kUnlimitedSign + number + "M";
    return number;
}

std::string struct_award_info::of_get_count_string_without_unlimited() const {
    // of_get_unlimited_sign_string followed by this text gives the same as of_get_count_string.
    if (is_minute == 1 && is_pre_level_item(name)) return PF::tostring(static_cast<long long>(count)) + "M";
    return of_get_count_string();
}

std::string struct_award_info::of_get_unlimited_sign_string() const {
    return is_minute == 1 && is_pre_level_item(name) ? kUnlimitedSign : "";
}

std::string struct_award_info::of_get_count_string_with_x() const {
    if (is_minute == 1) return of_get_count_string();
    return "x" + of_get_count_string();
}

std::vector<struct_award_info> ReduzMagic::of_parse_award_string(const std::string& award) {
    std::vector<struct_award_info> result;
    for (const std::string& item : PF::spilt(award, ";")) {
        if (item.empty()) continue;
        const std::vector<std::string> pieces = PF::spilt(item, ",");
        if (pieces.size() != 2) continue;
        // One unknown good voids the whole text.
        if (!is_award_name(pieces[0])) return {};
        std::string count_text = pieces[1];
        int64_t minute = 0;
        // The size test leaves a lone "m" as the count text; it has no digits, reads as 0 and is
        // dropped below.
        if (count_text.size() >= 2 && count_text.back() == 'm') {
            count_text.pop_back();
            minute = 1;
        }
        // Text after the digits is ignored, so "12x" counts as 12.
        const int64_t count = leading_number(count_text);
        if (count < 1) continue;
        // A count beyond any count grants nothing, like one below 1.
        if (count > kCountMax) {
            plat::logWarning("award %s: count %s beyond any count; skipped", pieces[0].c_str(), count_text.c_str());
            continue;
        }
        result.emplace_back(pieces[0], count, minute);
    }
    return result;
}

// The whole text is parsed before the first grant, so an unknown name anywhere in it means that no
// good is granted at all.
void ReduzMagic::of_award_by_string(std::string award, const std::string& reason, const std::string& reason_id) {
    award_saves::expect_group("the award of " + reason);
    for (const struct_award_info& info : of_parse_award_string(award)) {
        const std::string& name = info.name;
        const int64_t n = info.count;
        // The flag changes the grant of pre-level items and unlimited lives only; "bomb,5m" still
        // adds 5 bombs.
        const bool timed = info.is_minute == 1;
        if (name == "coin_little" || name == "coin_big" || name == "coin_normal") {
            money1 = award_add_count(money1, n);
        } else if (name == "bomb" || name == "hammer" || name == "same") {
            ReduzMagicOneCsb& item = of_get_magic(name);
            item.count = award_add_count(item.count, n);
        } else if (is_pre_level_item(name)) {
            ReduzMagicOneCsb& item = of_get_magic(name);
            // Minutes become seconds on the item's end time, so 15 adds 900, and the stock count
            // stays as it is.
            if (timed) item.time_end = extend_from_now(item.time_end, award_mul(n, 60));
            else item.count = award_add_count(item.count, n);
        } else if (name == "life_unlimited") {
            life_free_second = extend_from_now(life_free_second, award_mul(n, timed ? 60 : 3600));
            // Lives are filled up too, and of_use_life_do takes none while the free time runs.
            if (life < max_life) life = max_life;
        } else if (name == "life_one") {
            // Lives beyond max_life are lost: with a max_life of 5, 4 lives and a grant of 3 give
            // 5.
            life = std::min(award_add_count(life, n), max_life);
        } else if (name == "cash") {
            money3 = award_add_count(money3, n);
        } else if (name == "box_key") {
            box_key_count = award_add_count(box_key_count, n);
        } else if (name == "dice_normal") {
            dice_normal = award_add_count(dice_normal, n);
        } else if (name == "dice_super") {
            dice_super = award_add_count(dice_super, n);
        } else if (name == "piece_milk") {
            piece_milk = award_add_count(piece_milk, n);
        } else if (name == "piece_water") {
            piece_water = award_add_count(piece_water, n);
        } else if (name == "piece_cloth") {
            piece_cloth = award_add_count(piece_cloth, n);
        }
        // "life_one_8", "golden_ticket" and "golden_ticket_head" are the pass
        // purchase's own goods: reported only.
        if (g && g->tracker) {
            g->tracker->of_track_award(name, static_cast<long>(n), timed ? "minute" : "one", reason, reason_id);
        }
    }
    // One save covers all the goods; it also runs when the text held none.
    of_save();
}
