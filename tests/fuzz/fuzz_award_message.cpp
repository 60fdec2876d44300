// Award texts and host messages from arbitrary bytes.
// Layout: [mode] text...; an even mode byte reads an award text, an odd one
// sends a host message. Each input starts from a fresh wallet.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "manager/AwardString.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"

namespace {

std::string g_dir;
std::vector<std::string> g_paths;

void check(bool ok) {
    if (!ok) abort();
}

void remove_dir() {
    std::error_code ec;
    std::filesystem::remove_all(g_dir, ec);
}

struct Counters {
    int64_t money1, money3, box_key_count, dice_normal, dice_super, piece_milk, piece_water, piece_cloth;
    int64_t life_free_second;
    std::vector<int64_t> item_counts, item_ends;
};

Counters counters(ReduzMagic& m) {
    Counters c{m.money1,     m.money3,     m.box_key_count, m.dice_normal,      m.dice_super,
               m.piece_milk, m.piece_water, m.piece_cloth,  m.life_free_second, {}, {}};
    for (auto& item : m.items) {
        c.item_counts.push_back(item.second.count);
        c.item_ends.push_back(item.second.time_end);
    }
    return c;
}

void fuzz_award(ReduzMagic& m, const std::string& text) {
    const std::vector<struct_award_info> goods = m.of_parse_award_string(text);
    std::string again;
    for (const struct_award_info& a : goods) {
        check(is_award_name(a.name));
        check(a.count >= 1);
        check(a.is_minute == 0 || a.is_minute == 1);
        check(!a.of_get_count_string().empty());
        check(!a.of_get_count_string_with_x().empty());
        check(a.of_get_unlimited_sign_string().size() <= 1);
        again += a.name + "," + std::to_string(a.count) + (a.is_minute ? "m" : "") + ";";
    }
    // The goods written out read back the same.
    const std::vector<struct_award_info> reread = m.of_parse_award_string(again);
    check(reread.size() == goods.size());
    for (size_t i = 0; i < goods.size(); ++i) {
        check(reread[i].name == goods[i].name && reread[i].count == goods[i].count &&
              reread[i].is_minute == goods[i].is_minute);
    }

    const Counters before = counters(m);
    const int64_t life_before = m.life;
    m.of_award_by_string(text, "fuzz", "");
    const Counters after = counters(m);
    // A grant never takes anything away.
    check(after.money1 >= before.money1 && after.money3 >= before.money3);
    check(after.box_key_count >= before.box_key_count && after.dice_normal >= before.dice_normal);
    check(after.dice_super >= before.dice_super && after.piece_milk >= before.piece_milk);
    check(after.piece_water >= before.piece_water && after.piece_cloth >= before.piece_cloth);
    check(after.life_free_second >= before.life_free_second);
    check(after.item_counts.size() == before.item_counts.size());
    for (size_t i = 0; i < before.item_counts.size(); ++i) {
        check(after.item_counts[i] >= before.item_counts[i] && after.item_ends[i] >= before.item_ends[i]);
    }
    check(m.life >= 0 && (m.life <= m.max_life || m.life == life_before));
    if (goods.empty()) check(after.money1 == before.money1 && m.life == life_before);
}

void fuzz_message(ReduzMagic& m, const std::string& text) {
    const size_t paths = plat::FileUtils::getInstance()->getSearchPaths().size();
    const size_t rows = m.store_products.size();
    m.of_send_message(text);
    check(m.money1 >= 100);
    check(m.video_state >= video_state_none && m.video_state <= video_state_failed);
    check(m.race_server_state >= race_server_state_idle && m.race_server_state <= race_server_state_failed);
    check(m.story_skip_clicked == 0 || m.story_skip_clicked == 1);
    check(m.store_products.size() == rows);
    const size_t now_paths = plat::FileUtils::getInstance()->getSearchPaths().size();
    check(now_paths == paths || (now_paths == paths + 1 && !m.room_asset_paths.empty()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plat::setLogQuiet(true);
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz_award_message_XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) abort();
    g_dir = buffer.data();
    std::atexit(remove_dir);
    plat::FileUtils::getInstance()->setWritablePath(g_dir);
    g_paths = {g_dir + "/"};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    plat::clearLoggedWarnings();
    plat::FileUtils::getInstance()->setSearchPaths(g_paths);
    *g->magic = ReduzMagic();
    if (data[0] % 2 == 0) fuzz_award(*g->magic, text);
    else fuzz_message(*g->magic, text);
    return 0;
}
