// The tracker's saved-fact readers and the account restore on arbitrary
// input. Layout, pieces separated by the byte 0xFE: the facts file, the
// attribution file, the payment total file, an attribution message from the
// host, and a server progress record to restore.
// Whatever they hold: the reads never fail; what a load read is saved and
// read back the same; every event line is one "name=value" line; a restore
// opens exactly the levels of a restorable record whose every record reads,
// and writes nothing otherwise.
// Every input starts from the state the process's start left: the saves and
// the models a restore writes into are put back after each one.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "baby/BabyDressup.h"
#include "common/PF.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "event/GoldenTicketManager.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"
#include "settings/AccountRestore.h"
#include "story/StoryManager.h"
#include "track/ReduzZarvoTrack.h"

namespace {

#define check FUZZ_CHECK

fuzz::MemoryDisk* g_disk = nullptr;

// What the process's start left, in the saves and in the models a restore
// or the tracker's round changes.
struct StartState {
    fuzz::MemoryDisk::Files files;
    ReduzMagic magic;
    GoldenTicketManager pass;
    BabyDressup wardrobe;
    std::vector<AreaConfig> areas;
    std::vector<StoryEventList> story_events;
    std::vector<ActivityConfig> activities;
    std::vector<int> activity_part_counts;
    std::string area_id;
    std::string remote_config;
};
StartState* g_start = nullptr;

void keep_start() {
    const StoryManager& story = *StoryManager::getInstance();
    g_start = new StartState{g_disk->files(),     *g->magic,         *g->golden_ticket,
                             *g->baby_dressup,    story.area_list,   story.story_event_list,
                             story.activity_list, story.activity_part_counts, story.area_id,
                             g->remote_config};
}

// The files made to hold what start holds, changing only those that differ
// (a file's text is written over in the room it has).
void same_files(fuzz::MemoryDisk::Files& files, const fuzz::MemoryDisk::Files& start) {
    auto at = files.begin();
    for (const auto& file : start) {
        while (at != files.end() && at->first < file.first) at = files.erase(at);
        if (at == files.end() || at->first != file.first) {
            files.emplace_hint(at, file);
            continue;
        }
        if (at->second != file.second) at->second = file.second;
        ++at;
    }
    files.erase(at, files.end());
}

// What a restore wrote into: the models whose records read.
struct Restored {
    bool any = false;
    bool pass = false;
    bool home = false;
    bool wardrobe = false;
    bool activity = false;
};

// Copied back over what is there, the models only where a restore wrote
// into them (a record that does not read leaves its model alone): the
// memory in use ends as it began.
void back_to_start(const Restored& restored) {
    same_files(g_disk->files(), g_start->files);
    g->remote_config = g_start->remote_config;
    if (!restored.any) return;
    StoryManager& story = *StoryManager::getInstance();
    *g->magic = g_start->magic;  // the levels opened move its highest level
    if (restored.pass) *g->golden_ticket = g_start->pass;
    if (restored.wardrobe) *g->baby_dressup = g_start->wardrobe;
    if (restored.home) {
        story.area_list = g_start->areas;
        story.story_event_list = g_start->story_events;
        story.area_id = g_start->area_id;
    }
    if (restored.activity) {
        story.activity_list = g_start->activities;
        story.activity_part_counts = g_start->activity_part_counts;
    }
}

bool same_facts(const ReduzZarvoTrack& a, const ReduzZarvoTrack& b) {
    return a.max_level == b.max_level && a.last_level == b.last_level && a.last_model == b.last_model &&
           a.last_level_version == b.last_level_version && a.install_date == b.install_date &&
           a.install_version_name == b.install_version_name && a.install_time == b.install_time &&
           a.money1_used_count == b.money1_used_count && a.money3_used_count == b.money3_used_count &&
           a.user_tracktoken == b.user_tracktoken && a.user_network == b.user_network &&
           a.user_campaign == b.user_campaign && a.user_adgroup == b.user_adgroup &&
           a.user_creative == b.user_creative && a.user_from_type == b.user_from_type &&
           a.user_pay_total_verified == b.user_pay_total_verified;
}

// Every line ends in "\r\n" and holds a '='; no other line break.
void check_lines(const std::string& text) {
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end) {
        const char* cr = static_cast<const char*>(std::memchr(at, '\r', static_cast<size_t>(end - at)));
        check(cr && cr + 1 < end && cr[1] == '\n');
        const size_t length = static_cast<size_t>(cr - at);
        check(std::memchr(at, '=', length) && !std::memchr(at, '\n', length));
        at = cr + 2;
    }
}

// An input's file as if saved: the memory disk holds it straight away.
void put_file(const char* name, const std::string& text) {
    g_disk->files()[plat::FileUtils::getInstance()->getWritablePath() + name] = text;
}

void tracker_round(const std::vector<std::string>& in) {
    put_file(ReduzZarvoTrack::kTrackInfoFile, in[0]);
    put_file(ReduzZarvoTrack::kAttributionFile, in[1]);
    put_file(ReduzZarvoTrack::kPayTotalFile, in[2]);
    ReduzZarvoTrack read;
    read.of_load_track_info();
    check(read.user_from_type.empty() || read.user_from_type[0] == '-' || read.user_from_type.rfind("Organic", 0) == 0);
    read.of_set_adjust_user_info(in[3]);
    read.of_save_track_info();
    read.of_save_adjust_info();
    read.of_save_pay_total_verified();
    ReduzZarvoTrack again;
    again.of_load_track_info();
    // Texts come back without their blanks: what was read clean reads the same.
    ReduzZarvoTrack clean = read;
    for (std::string* t : {&clean.last_model, &clean.last_level_version, &clean.install_date,
                           &clean.install_version_name, &clean.user_tracktoken, &clean.user_network,
                           &clean.user_campaign, &clean.user_adgroup, &clean.user_creative})
        PF::format_string(*t);
    clean.of_reset_user_from_info();
    // A text holding a record marker reads as another record, and a save
    // ends at its first NUL byte (no host text holds one).
    bool markers = false;
    for (const std::string* t : {&read.last_model, &read.last_level_version, &read.install_date,
                                 &read.install_version_name, &read.user_tracktoken, &read.user_network,
                                 &read.user_campaign, &read.user_adgroup, &read.user_creative})
        markers = markers || t->find_first_of(std::string("[\0", 2)) != std::string::npos;
    if (!markers) check(same_facts(clean, again));
    g->tracker = &read;
    g->remote_config = in[3];
    check_lines(read.of_get_pub_string("level_start"));
    g->tracker = nullptr;
}

// What the restore wrote into; nothing when the record did not restore.
Restored restore_round(const std::string& record) {
    ReduzStage& stage = *g->stage;
    for (ReduzStagePoint& p : stage.points) p = ReduzStagePoint();
    const int64_t level = account_restore::server_level(record);
    const std::string wallet = PF::key(record, "magic_server_save");
    const std::string pass = PF::key(record, "golden_ticket_save");
    const std::string home = PF::key(record, "home_progress");
    const std::string wardrobe = PF::key(record, "baby_dress");
    const std::string activity = PF::key(record, "activity_progress");
    Restored restored;
    restored.pass = !pass.empty();
    restored.home = !home.empty();
    restored.wardrobe = !wardrobe.empty();
    restored.activity = !activity.empty();
    // A record that is there must read, or nothing is restored.
    const bool reads = (wallet.empty() || (wallet.size() > 10 && g->magic->of_save_readable(wallet))) &&
                       (pass.empty() || (pass.size() > 10 && GoldenTicketManager::of_save_readable(pass))) &&
                       (home.empty() || StoryManager::of_server_progress_readable(home, "area_data")) &&
                       (wardrobe.empty() || g_start->wardrobe.of_lock_save_readable(wardrobe)) &&
                       (activity.empty() || StoryManager::of_server_progress_readable(activity, "activity_data"));
    const bool restorable = level >= 1 && level <= 99999 && reads;
    const uint64_t changes = g_disk->changes();
    restored.any = account_restore::restore(record) == account_restore::Outcome::restored;
    check(restored.any == restorable);
    for (size_t i = 0; i < stage.points.size(); ++i)
        check(stage.points[i].opened == (restorable && static_cast<int64_t>(i) < level));
    if (!restorable) {
        plat::FileUtils::getInstance()->flushSaves();
        check(g_disk->changes() == changes);  // not a file written
        return restored;
    }
    check(PF::read_string(account_restore::kRestoredFile).size() == 16);
    check(g->magic->money1 >= 0 && g->magic->life >= 0);
    return restored;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plat::setLogQuiet(true);
    fuzz::game_folder("fuzz_track_account");
    g_disk = &fuzz::saves_in_memory();
    // One start for the process: the models a restore writes into.
    g->of_init_app_data();
    g->of_init_model("001");
    StoryManager::getInstance()->of_load_part_config1();
    plat::FileUtils::getInstance()->flushSaves();
    keep_start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> in = fuzz::pieces(data, size, 5);
    ReduzZarvoTrack* tracker = g->tracker;
    tracker_round(in);
    g->tracker = tracker;
    const Restored restored = restore_round(in[4]);
    // The writer's work done within the input, so that its memory is too.
    plat::FileUtils::getInstance()->flushSaves();
    back_to_start(restored);
    fuzz::end_input();
    return 0;
}
