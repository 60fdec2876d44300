// The small save readers the start-up target leaves out, on arbitrary files:
// the run counter, a button's alert stamp, the time of the last level start,
// the forest park save, a purchase count and the home's click points.
// Layout: the saves below in order, separated by the byte 0xFE; a missing
// piece leaves that file absent. Whatever they hold, each reader ends in its
// range: the run counter goes on from a count or starts again at 1, the
// alert shows or hides and its stamp is now or as it was, the easier mode
// is on or off, the park's step and end read back as saved, a purchase count
// grows by one from the count it starts with, and every click point is a whole quad.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "common/OutsideNumber.h"
#include "common/PF.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "event/ForestParkManager.h"
#include "home/DialogRoomLayer.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "menu/LayerMenu.h"

namespace {

const char* const kSaves[] = {
    "pub_key_run_count",
    "button_alert_time_fuzz",
    "pub_key_last_time_for_start",
    "pub_data_forest_park",
    "fernwhistle.coins.0999",  // purchases of one product
    "click_node_data",
};
constexpr size_t kSaveCount = sizeof kSaves / sizeof kSaves[0];
constexpr int64_t kNow = 1710000000;

std::string g_dir;
fuzz::MemoryDisk* g_disk = nullptr;
LayerMenu* g_menu = nullptr;
DialogRoomLayer* g_home = nullptr;
plat::Node* g_button = nullptr;

int64_t count_in(const std::string& name) {
    int64_t n = -1;
    FUZZ_CHECK(read_whole(PF::read_string(name), 1, kCountMax + 1, n));
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plat::setLogQuiet(true);
    g_dir = fuzz::make_dir("fuzz_small_saves");
    plat::FileUtils::getInstance()->setWritablePath(g_dir);
    g_disk = &fuzz::saves_in_memory();
    plat::Clock::set(kNow);
    g_menu = new LayerMenu();
    g_home = new DialogRoomLayer();
    g_button = plat::Node::create();
    g_button->retain();
    plat::Node* glow = plat::Node::create();
    glow->setName("sp_alert_red_effect");
    g_button->addChild(glow);
    g->model = "001";
    g->level_number = 40;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The last input's files went with it: the folder holds only this one's.
    fuzz::MemoryDisk::Files& disk = g_disk->files();
    std::vector<std::string> given(kSaveCount);
    size_t index = 0, from = 0;
    for (size_t i = 0; i <= size && index < kSaveCount; ++i) {
        if (i == size || data[i] == 0xFE) {
            given[index].assign(reinterpret_cast<const char*>(data) + from, i - from);
            disk[g_dir + kSaves[index]] = given[index];
            ++index;
            from = i + 1;
        }
    }

    // The run counter.
    int64_t runs = 0;
    const bool counted = read_whole(given[0], 0, kCountMax, runs);
    g_menu->of_google_sign_auto();
    FUZZ_CHECK(count_in(kSaves[0]) == (counted ? runs + 1 : 1));

    // An alert shown at most once an hour.
    g->of_play_button_alert_effect(g_button, true, "fuzz", 3600);
    const std::string stamp = PF::read_string(kSaves[1]);
    FUZZ_CHECK(stamp == given[1] || stamp == std::to_string(kNow));

    // The easier mode after a break.
    g->level_fail_count = static_cast<int>(size % 3);
    g->of_start_set_dynamic_difficult();
    FUZZ_CHECK(g->difficulty_mode == 0 || g->difficulty_mode == 2);

    // The forest park: what it read, it writes and reads back.
    ForestParkManager& park = *g->forest_park;
    park.count_id = 0;
    park.forest_park_time_end = 0;
    park.of_load_forest_park();
    FUZZ_CHECK(park.count_id >= 0 && park.count_id <= kCountMax);
    FUZZ_CHECK(park.forest_park_time_end >= -kTimeMax && park.forest_park_time_end <= kTimeMax);
    park.of_get_forest_park_time_left_string();
    park.of_get_forest_park_award_count();
    const int64_t step = park.count_id, end = park.forest_park_time_end;
    park.of_save_forest_park();
    park.of_load_forest_park();
    FUZZ_CHECK(park.count_id == step && park.forest_park_time_end == end);

    // One more purchase of a product, from the count its file starts with.
    const int64_t bought = leading_number(given[4]);
    g->magic->of_save_buy_log(kSaves[4]);
    FUZZ_CHECK(count_in(kSaves[4]) == (bought >= 0 && bought <= kCountMax ? bought + 1 : 1));

    // The home's click points.
    g_home->click_area_list.clear();
    g_home->of_load_click_point();
    for (const PartData& part : g_home->click_area_list) FUZZ_CHECK(part.corners.size() == 4);

    plat::FileUtils::getInstance()->flushSaves();
    disk.clear();
    fuzz::end_input();
    return 0;
}
