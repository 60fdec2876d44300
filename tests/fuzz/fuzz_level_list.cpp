// The level list and its saved progress on arbitrary bytes.
// Layout: the level list text, a 0x00 byte, the progress save (no 0x00: no
// save). Whatever they hold, the list is at most its limit long with the
// first level open and every path its level's, the answers about it stay
// inside it, and what it saves reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "common/OutsideNumber.h"
#include "common/PF.h"
#include "engine/FileUtils.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"

namespace {

std::string g_saves;
fuzz::MemoryDisk* g_disk = nullptr;

struct Seen {
    bool opened, extra_flag;
    int64_t stars, best_score, extra_value;
    bool operator==(const Seen& o) const {
        return opened == o.opened && extra_flag == o.extra_flag && stars == o.stars && best_score == o.best_score &&
               extra_value == o.extra_value;
    }
};

std::vector<Seen> seen(const ReduzStage& s) {
    std::vector<Seen> out;
    for (const ReduzStagePoint& p : s.points) out.push_back({p.opened, p.extra_flag, p.stars, p.best_score, p.extra_value});
    return out;
}

void check_list(const ReduzStage& s) {
    const int64_t n = static_cast<int64_t>(s.points.size());
    FUZZ_CHECK(n <= ReduzStage::kMaxLevels);
    if (n > 0) FUZZ_CHECK(s.points[0].opened);
    for (int64_t i = 0; i < n; i += 1 + n / 64) {
        char path[64];
        std::snprintf(path, sizeof path, "level/level_001/grade_001_%04lld.txt", static_cast<long long>(i + 1));
        FUZZ_CHECK(s.points[static_cast<size_t>(i)].level == i + 1 && s.points[static_cast<size_t>(i)].path == path);
    }
    FUZZ_CHECK(s.of_get_star_count_all() >= -n * kCountMax && s.of_get_star_count_all() <= n * kCountMax);
    const int64_t passed = s.of_get_passed_index_max();
    FUZZ_CHECK(passed >= -1 && passed < n);
    const int64_t opened = s.of_get_opened_index_max();
    FUZZ_CHECK(opened >= 0 && (n == 0 || opened < n));
    const int64_t next = s.of_get_next_index_max();
    FUZZ_CHECK(next >= -1 && next < n);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plat::setLogQuiet(true);
    g_saves = fuzz::make_dir("fuzz_level_list");
    plat::FileUtils::getInstance()->setWritablePath(g_saves);
    g_disk = &fuzz::saves_in_memory();
    g->model = "001";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t nul = text.find('\0');
    const std::string list = text.substr(0, nul);
    // Lists near the limit only cost time here; the unit tests take the cut.
    if (leading_number(PF::key(list, "level_count")) > 1000) return 0;
    plat::FileUtils* files = plat::FileUtils::getInstance();
    g_disk->files().clear();
    if (nul != std::string::npos) g_disk->files()[g_saves + "pub_data_stage_001"] = text.substr(nul + 1);

    ReduzStage stage;
    stage.of_init(list);
    check_list(stage);
    stage.of_load_stage();
    check_list(stage);

    // What it saves reads back the same, whole: nothing is kept aside.
    stage.of_save_stage();
    files->flushSaves();
    g_disk->files().erase(g_saves + "pub_data_stage_001.corrupt");
    ReduzStage again;
    again.of_init(list);
    again.of_load_stage();
    FUZZ_CHECK(seen(again) == seen(stage));
    again.of_save_stage();
    files->flushSaves();
    FUZZ_CHECK(!g_disk->files().count(g_saves + "pub_data_stage_001.corrupt"));
    fuzz::end_input();
    g_disk->files().clear();
    return 0;
}
