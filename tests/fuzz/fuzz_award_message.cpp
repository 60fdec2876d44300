// Award texts and host messages from arbitrary bytes.
// Layout: [mode] text...; an even mode byte reads an award text, an odd one
// sends a host message. Each input starts from a fresh wallet.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "manager/AwardString.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"

namespace {

std::string g_dir;
// Put back as the search paths before each input, since a host message may add one and it would
// otherwise carry over into the next run.
std::vector<std::string> g_paths;
// A new wallet, made once: each input starts from a copy.
const ReduzMagic* g_fresh = nullptr;

// The balances a grant may raise but never lower. Life is left out because it follows a different
// rule, with a ceiling, and is compared on its own.
struct Counters {
    int64_t money1, money3, box_key_count, dice_normal, dice_super, piece_milk, piece_water, piece_cloth;
    int64_t life_free_second;
    std::vector<int64_t> item_counts, item_ends;
};

Counters counters(ReduzMagic& m) {
    Counters c{m.money1,     m.money3,     m.box_key_count, m.dice_normal,      m.dice_super,
               m.piece_milk, m.piece_water, m.piece_cloth,  m.life_free_second, {}, {}};
    // Counts and end times are stored by position in the order of the items, so two snapshots can
    // be compared index by index only while the wallet holds the same number of items.
    for (auto& item : m.items) {
        c.item_counts.push_back(item.second.count);
        c.item_ends.push_back(item.second.time_end);
    }
    return c;
}

// Parses the text, writes the goods out and parses them again, then grants the original text and
// compares the wallet before and after.
void fuzz_award(ReduzMagic& m, const std::string& text) {
    const std::vector<struct_award_info> goods = m.of_parse_award_string(text);
    std::string again;
    for (const struct_award_info& a : goods) {
        FUZZ_CHECK(is_award_name(a.name));
        FUZZ_CHECK(a.count >= 1);
        FUZZ_CHECK(a.is_minute == 0 || a.is_minute == 1);
        FUZZ_CHECK(!a.of_get_count_string().empty());
        FUZZ_CHECK(!a.of_get_count_string_with_x().empty());
        FUZZ_CHECK(a.of_get_unlimited_sign_string().size() <= 1);
        // Rebuilds the award syntax from the parsed fields: a good named hammer with count 30 and
        // is_minute 1 becomes "hammer,30m;", and with is_minute 0 "hammer,30;".
        again += a.name + "," + std::to_string(a.count) + (a.is_minute ? "m" : "") + ";";
    }
    // The goods written out read back the same.
    const std::vector<struct_award_info> reread = m.of_parse_award_string(again);
    // Must come before the loop, which indexes both lists by the size of the first.
    FUZZ_CHECK(reread.size() == goods.size());
    for (size_t i = 0; i < goods.size(); ++i) {
        FUZZ_CHECK(reread[i].name == goods[i].name && reread[i].count == goods[i].count &&
              reread[i].is_minute == goods[i].is_minute);
    }

    const Counters before = counters(m);
    const int64_t life_before = m.life;
    m.of_award_by_string(text, "fuzz", "");
    const Counters after = counters(m);
    // A grant never takes anything away.
    FUZZ_CHECK(after.money1 >= before.money1 && after.money3 >= before.money3);
    FUZZ_CHECK(after.box_key_count >= before.box_key_count && after.dice_normal >= before.dice_normal);
    FUZZ_CHECK(after.dice_super >= before.dice_super && after.piece_milk >= before.piece_milk);
    FUZZ_CHECK(after.piece_water >= before.piece_water && after.piece_cloth >= before.piece_cloth);
    FUZZ_CHECK(after.life_free_second >= before.life_free_second);
    FUZZ_CHECK(after.item_counts.size() == before.item_counts.size());
    for (size_t i = 0; i < before.item_counts.size(); ++i) {
        FUZZ_CHECK(after.item_counts[i] >= before.item_counts[i] && after.item_ends[i] >= before.item_ends[i]);
    }
    // Life ends within 0 to max_life, or is exactly what it was: with a maximum of 5, a life of 7
    // passes only if it was 7 before the grant.
    FUZZ_CHECK(m.life >= 0 && (m.life <= m.max_life || m.life == life_before));
    // A text that yields no goods must leave coins and life exactly equal, which is stricter than
    // the not-lower checks above.
    if (goods.empty()) FUZZ_CHECK(after.money1 == before.money1 && m.life == life_before);
}

void fuzz_message(ReduzMagic& m, const std::string& text) {
    // Both sizes are taken before the message is sent, as the checks below compare against them.
    const size_t paths = plat::FileUtils::getInstance()->getSearchPaths().size();
    const size_t rows = m.store_products.size();
    m.of_send_message(text);
    FUZZ_CHECK(m.money1 >= 100);
    FUZZ_CHECK(m.video_state >= video_state_none && m.video_state <= video_state_failed);
    FUZZ_CHECK(m.race_server_state >= race_server_state_idle && m.race_server_state <= race_server_state_failed);
    FUZZ_CHECK(m.story_skip_clicked == 0 || m.story_skip_clicked == 1);
    FUZZ_CHECK(m.store_products.size() == rows);
    const size_t now_paths = plat::FileUtils::getInstance()->getSearchPaths().size();
    // One message may add at most one search path, and only when room_asset_paths is not empty
    // afterwards.
    FUZZ_CHECK(now_paths == paths || (now_paths == paths + 1 && !m.room_asset_paths.empty()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plat::setLogQuiet(true);
    g_dir = fuzz::make_dir("fuzz_award_message");
    plat::FileUtils::getInstance()->setWritablePath(g_dir);
    g_paths = {g_dir};
    // Kept for the whole process and reached through a pointer to const, so an input changes only
    // its own copy.
    g_fresh = new ReduzMagic();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The mode byte is required, and size - 1 would wrap around on empty input; a single byte is
    // accepted and gives an empty text.
    if (size < 1) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    plat::FileUtils::getInstance()->setSearchPaths(g_paths);
    *g->magic = *g_fresh;
    if (data[0] % 2 == 0) fuzz_award(*g->magic, text);
    else fuzz_message(*g->magic, text);
    fuzz::end_input();
    return 0;
}
