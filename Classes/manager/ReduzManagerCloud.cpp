/*
 * Builds the cloud progress record and decides whether it may replace the server's copy. The level
 * in that copy is compared with the local progress first; then several save files are packed as
 * texts under their keys and sent through the host, and the same record is kept locally under
 * "temp_info_to_server".
 */
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "baby/BabyDressup.h"
#include "common/PF.h"
#include "common/PFJava.h"
#include "event/GoldenTicketManager.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"

namespace {

// Save files of the home and activity progress, kept by the story manager.
constexpr const char* kAreaProgressFile = "area_part_data.json";
constexpr const char* kActivityProgressFile = "activity_part_data.json";

// A whole decimal integer that fits an int; 0 otherwise.
int parse_level(const std::string& text) {
    if (text.empty()) return 0;
    // strtoll sets errno on overflow but does not clear it on success, so an old value would spoil
    // the test.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // strtoll skips leading blanks itself, hence the look at the first character; "12x" stops
    // before the end and gives 0.
    if (errno != 0 || end != text.c_str() + text.size() || text[0] == ' ' || text[0] == '\t' ||
        text[0] == '\n' || text[0] == '\r' || v < INT_MIN || v > INT_MAX) {
        return 0;
    }
    return static_cast<int>(v);
}

}  // namespace

int ReduzManager::of_server_get_level() {
    return parse_level(PF::key(PFJava::of_server_get_mainlevel_progress(), "current_level"));
}

void ReduzManager::of_server_save_level() {
    if (!stage) return;  // no level pack yet: the progress is unknown
    // A highest passed index of 9 gives 11, and -1 gives 1.
    const long long next = static_cast<long long>(stage->of_get_passed_index_max()) + 2;
    const int server = of_server_get_level();
    const std::string user = PFJava::of_server_get_userid();
    // Equal levels still upload, so the other saves go up even when no new level was passed.
    if (user.size() <= 2 || next < server) return;

    std::string record;
    record += PF::create_key("current_level", next);
    record += PF::create_key("magic_server_save", PF::read_string(magic->save_file_name));
    record += PF::create_key("golden_ticket_save", PF::read_string(golden_ticket->save_file_name));
    record += PF::create_key("home_progress", PF::read_string(kAreaProgressFile));
    record += PF::create_key("baby_dress", PF::read_string(BabyDressup::kWardrobeSaveFile));
    record += PF::create_key("activity_progress", PF::read_string(kActivityProgressFile));
    PFJava::of_server_save_mainlevel_progress(record);
    PF::save_string("temp_info_to_server", record);
}
