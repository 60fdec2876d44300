// The pass, treasure and little-building save and configuration readers and
// the key box weights on arbitrary text. Whatever they read, the models stay
// in range, what they save reads back the same, and a prize pool holds only
// readable goods with a weight.
// Layout: [mode] text...; mode % 5: 0 the pass ladder, 1 the pass save, 2 the
// treasure save, 3 the little-building save, 4 the key box weights. The byte
// after the mode is the level the treasure plays, the wins the building
// window gets, the highest level of the key box.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "common/PF.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "event/DialogKeyBoxMain.h"
#include "event/GoldenTicketManager.h"
#include "event/ReduzBuildingLittle.h"
#include "event/ReduzTreasure.h"
#include "manager/AwardString.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"

namespace {

std::string g_dir;
fuzz::MemoryDisk* g_disk = nullptr;

// An asset of the search path; only this target writes there, so a text
// the file already holds is not written again.
void write_asset(const std::string& name, const std::string& text) {
    static std::map<std::string, std::string> written;
    const auto it = written.find(name);
    if (it != written.end() && it->second == text) return;
    fuzz::write_file(g_dir + name, text);
    written[name] = text;
}

// A save as an earlier run left it.
void write_save(const std::string& name, const std::string& text) { g_disk->files()[g_dir + name] = text; }

bool same_states(const GoldenTicketManager& a, const GoldenTicketManager& b) {
    if (a.rows.size() != b.rows.size()) return false;
    for (size_t i = 0; i < a.rows.size(); ++i) {
        if (a.rows[i].state_normal != b.rows[i].state_normal || a.rows[i].state_vip != b.rows[i].state_vip) return false;
    }
    return true;
}

void fuzz_pass(const std::string& config, const std::string& save) {
    write_asset("config/config_golden_ticket.txt", config);
    write_save("pub_data_golden_ticket", save);
    GoldenTicketManager m;
    m.of_load_config_golden_ticket();
    int64_t total = 0;
    for (const GoldenTickectOneInfo& row : m.rows) {
        // Each row runs on from the total before it (held at the 64-bit limits).
        FUZZ_CHECK(row.ticket_from == award_add(total, row.level_ticket > 0 ? 1 : 0));
        FUZZ_CHECK(row.ticket_to == award_add(total, row.level_ticket));
        total = row.ticket_to;
        FUZZ_CHECK(row.icon_normal.empty() || row.icon_normal.rfind("baby/task_icon/award/wood_box", 0) == 0);
        row.of_get_award_icon_png_normal();
        row.of_get_award_icon_png_vip();
    }
    if (m.current_mode != 1) {
        for (const GoldenTickectOneInfo& row : m.rows) FUZZ_CHECK(row.state_vip == 0);
    }
    FUZZ_CHECK(m.of_get_golden_ticket_award_count() >= 0);
    m.of_need_show_golden_ticket_button();
    m.of_need_show_golden_ticket_purchase();
    m.of_get_golden_ticket_time_left_string();
    FUZZ_CHECK(GoldenTicketManager::of_get_safe_box_coins(m.ticket_count) >= 0);
    FUZZ_CHECK(GoldenTicketManager::of_get_safe_box_coins(m.ticket_count) <= 5000);

    // What is saved reads back as the model holds it after the reach rule.
    m.of_refresh_award_state();
    m.of_save_golden_ticket();
    GoldenTicketManager again;
    again.rows = m.rows;
    again.of_load_golden_ticket();
    FUZZ_CHECK(again.current_mode == m.current_mode && again.golden_time_begin == m.golden_time_begin);
    FUZZ_CHECK(again.golden_time_end == m.golden_time_end && again.ticket_count == m.ticket_count);
    FUZZ_CHECK(again.ticket_count_shown == m.ticket_count_shown && again.safe_box_coin_count == m.safe_box_coin_count);
    FUZZ_CHECK(again.safe_box_award_state == m.safe_box_award_state);
    FUZZ_CHECK(same_states(again, m));
}

void fuzz_treasure(const std::string& save, int level) {
    write_save("pub_data_reduz_treasure", save);
    ReduzTreasure t;
    t.save_file_name = "pub_data_reduz_treasure";
    t.of_load();
    const int grade = t.of_get_gift();
    FUZZ_CHECK(grade >= 0 && grade <= 5);
    FUZZ_CHECK(t.of_get_current_award_tools().size() <= 3);
    FUZZ_CHECK(!t.of_get_time_left_string().empty());
    t.of_save();
    ReduzTreasure again;
    again.save_file_name = t.save_file_name;
    again.of_load();
    FUZZ_CHECK(again.time_begin == t.time_begin && again.time_end == t.time_end);
    FUZZ_CHECK(again.level_last_passed == t.level_last_passed && again.level_last_start == t.level_last_start);
    FUZZ_CHECK(again.level_succ_continue_count == t.level_succ_continue_count);

    // Levels played in a running window, on whatever else was read.
    const int64_t now = plat::Clock::now();
    again.time_begin = static_cast<long>(now - 1);
    again.time_end = static_cast<long>(now + 3600);
    again.of_last_start_set(level);
    again.of_pass_level(level);
    again.of_last_start_set(level + 1);
    again.of_pass_level(level + 1);
    FUZZ_CHECK(again.of_get_gift() >= 1 && again.of_get_gift() <= 5);
    again.of_fail();
    FUZZ_CHECK(again.level_succ_continue_count == 0);
}

void fuzz_building(const std::string& save, int wins) {
    write_save("pub_save_active_little_build", save);
    ReduzBuildingLittle b;
    b.of_load_data();
    FUZZ_CHECK(b.role_name == "cake" || b.role_name == "snowman");
    const std::string progress = b.of_get_ui_level_progress_string();
    FUZZ_CHECK(progress.find('/') != std::string::npos);
    b.of_get_failed_spine_act();
    b.of_get_left_time();
    b.of_is_in_task();
    b.of_save_data();
    ReduzBuildingLittle again;
    again.of_load_data();
    FUZZ_CHECK(again.role_name == b.role_name && again.time_begin == b.time_begin && again.time_end == b.time_end);
    FUZZ_CHECK(again.time_next_task_begin == b.time_next_task_begin && again.level_begin == b.level_begin);
    FUZZ_CHECK(again.level_passed == b.level_passed && again.level_awarded == b.level_awarded);
    FUZZ_CHECK(again.level_played == b.level_played);
    // Paying what is pending ends with nothing pending.
    for (int i = 0; i < 4 && again.of_need_award(); ++i) FUZZ_CHECK(!again.of_award_do().empty());
    FUZZ_CHECK(!again.of_need_award());

    // Levels won and lost in a window that is open now, on whatever else was read.
    const int64_t now = plat::Clock::now();
    again.time_begin = now - 1;
    again.time_end = now + 3600;
    for (int i = 0; i < wins; ++i) again.of_add_level_passed();
    again.of_level_failed();
    for (int i = 0; i < 4 && again.of_need_award(); ++i) FUZZ_CHECK(!again.of_award_do().empty());
    FUZZ_CHECK(!again.of_need_award());
}

void fuzz_weights(const std::string& text, int64_t max_level) {
    const std::vector<KeyBoxPrize> pool = DialogKeyBoxMain::of_read_award_pool(text, max_level);
    for (const KeyBoxPrize& prize : pool) {
        FUZZ_CHECK(prize.weight > 0);
        const std::vector<struct_award_info> goods = g->magic->of_parse_award_string(prize.award);
        FUZZ_CHECK(!goods.empty());
        for (const struct_award_info& good : goods) FUZZ_CHECK(max_level > 9 || !good.is_minute);
    }
    const std::string drawn = DialogKeyBoxMain::of_draw_prize(pool);
    bool found = drawn.empty() == pool.empty();
    for (const KeyBoxPrize& prize : pool) found = found || prize.award == drawn;
    FUZZ_CHECK(found);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plat::setLogQuiet(true);
    g_dir = fuzz::make_dir("fuzz_events");
    plat::FileUtils::getInstance()->setWritablePath(g_dir);
    plat::FileUtils::getInstance()->setSearchPaths({g_dir});
    g_disk = &fuzz::saves_in_memory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    switch (data[0] % 5) {
        case 0: fuzz_pass(text, ""); break;
        case 1: fuzz_pass("[award_list]\n0::coin_little,5::coin_big,5::12\n18::hammer,1::bomb,2\n[award_list]", text); break;
        case 2: fuzz_treasure(text, 1 + data[1]); break;
        case 3: {
            static const ReduzMagic fresh;
            *g->magic = fresh;
            fuzz_building(text, data[1] % 16);
            break;
        }
        default: fuzz_weights(text, data[1] % 20); break;
    }
    // This input's saves go with it: the next one starts with none, and
    // nothing it made is left over as a leak.
    plat::FileUtils::getInstance()->flushSaves();
    g_disk->files().clear();
    fuzz::end_input();
    return 0;
}
