/*
 * Decides whether the server's copy of the account's progress may replace the local saves, and
 * carries that out. The record is one keyed text: a level plus up to five nested saves, each
 * checked by the class that owns it before the first write. restore then opens stages, writes the
 * saves and brings the objects reached through g into line with them. The fingerprint it leaves
 * behind is what makes restorable refuse the same copy afterwards.
 */
#include "settings/AccountRestore.h"

#include <algorithm>
#include <cstdio>

#include "baby/BabyDressup.h"
#include "common/AwardSaves.h"
#include "common/PF.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "event/GoldenTicketManager.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"
#include "story/StoryManager.h"

namespace account_restore {
namespace {

constexpr int64_t kHighestLevel = 99999;
// Wallet and pass records this short hold nothing.
constexpr size_t kShortestSave = 10;
// The last record this game uploaded (written by the upload).
const char kUploadedFile[] = "temp_info_to_server";

// Whether the record is absent, or there and found readable by reads.
bool reads_or_absent(const std::string& value, const char* key, bool (*reads)(const std::string&)) {
    // An absent record passes here, and restore later skips it by its own empty test, so a partial
    // copy replaces only what it holds.
    if (value.empty() || reads(value)) return true;
    plat::logWarning("account restore: the server's %s does not read; nothing is restored", key);
    return false;
}

// The length is tested first, so the reader never gets a text of 10 bytes or fewer.
bool wallet_reads(const std::string& v) { return v.size() > kShortestSave && g->magic->of_save_readable(v); }
bool pass_reads(const std::string& v) { return v.size() > kShortestSave && GoldenTicketManager::of_save_readable(v); }
bool home_reads(const std::string& v) { return StoryManager::of_server_progress_readable(v, "area_data"); }
bool wardrobe_reads(const std::string& v) { return g->baby_dressup->of_lock_save_readable(v); }
bool activity_reads(const std::string& v) { return StoryManager::of_server_progress_readable(v, "activity_data"); }

// Stage indexes start at 0 and levels at 1, hence the + 1: a highest passed index of 41 is level
// 42, and only a record of level 43 or more goes beyond it.
int64_t highest_won() { return g->stage ? g->stage->of_get_passed_index_max() + 1 : 0; }

// 64-bit FNV-1a of the text, in hex.
std::string fingerprint(const std::string& text) {
    // The result is compared with one saved earlier, so changing these constants or the order of
    // the steps would make an already restored copy look new.
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

}  // namespace

int64_t server_level(const std::string& record) { return PF::keylong(record, "current_level"); }

bool restorable(const std::string& record) {
    const int64_t level = server_level(record);
    if (level < 1 || level > kHighestLevel || highest_won() >= level) return false;
    if (PF::read_string(kRestoredFile) == fingerprint(record)) return false;
    return PF::read_string(kUploadedFile) != record;
}

Outcome restore(const std::string& record) {
    // Comes before everything else because restorable and the readers use g, g->magic and
    // g->baby_dressup without testing them.
    if (!g || !g->stage || !g->magic || !g->golden_ticket || !g->baby_dressup) return Outcome::not_restorable;
    if (!restorable(record)) return Outcome::not_restorable;

    // Every record is read before anything is written.
    const std::string wallet = PF::key(record, "magic_server_save");
    const std::string pass = PF::key(record, "golden_ticket_save");
    const std::string home = PF::key(record, "home_progress");
    const std::string wardrobe = PF::key(record, "baby_dress");
    const std::string activity = PF::key(record, "activity_progress");
    if (!reads_or_absent(wallet, "magic_server_save", wallet_reads) ||
        !reads_or_absent(pass, "golden_ticket_save", pass_reads) ||
        !reads_or_absent(home, "home_progress", home_reads) ||
        !reads_or_absent(wardrobe, "baby_dress", wardrobe_reads) ||
        !reads_or_absent(activity, "activity_progress", activity_reads))
        return Outcome::unreadable;
    if (!award_saves::can_land("the account restore")) return Outcome::not_saved;

    // The copy lands whole, with the mark that it was restored, or not at all.
    plat::SaveGroup restoring;
    const int64_t level = server_level(record);
    ReduzMagic& magic = *g->magic;
    std::vector<ReduzStagePoint>& points = g->stage->points;
    // Limited to the stages that exist. A record of level 5 opens indexes 0 to 4 and wins 0 to 3,
    // leaving the fifth open but unwon.
    const size_t opened = static_cast<size_t>(std::min<int64_t>(level, static_cast<int64_t>(points.size())));
    for (size_t i = 0; i < opened; ++i) {
        ReduzStagePoint& p = points[i];
        p.opened = true;
        // Only a stage without stars gets 3 stars and a score of 100; results earned here are
        // kept.
        if (static_cast<int64_t>(i) < level - 1 && p.stars <= 0) {
            p.stars = 3;
            p.best_score = 100;
        }
        if (magic.match3_max_level <= static_cast<int64_t>(i)) magic.match3_max_level = static_cast<int64_t>(i) + 1;
    }
    g->stage->of_save_stage();

    if (!wallet.empty()) {
        // The save is written first and then loaded, since the object in memory would otherwise
        // still hold the old wallet. The pass below works the same way.
        PF::save_string(magic.save_file_name, wallet);
        magic.of_load();
    }
    if (!pass.empty()) {
        PF::save_string(g->golden_ticket->save_file_name, pass);
        g->golden_ticket->of_load_golden_ticket();
    }
    StoryManager* story = StoryManager::getInstance();
    if (!home.empty()) story->of_load_server_area_unlock_data(home);
    if (!wardrobe.empty()) {
        // The wardrobe goes the other way round: it is loaded into the object, which then writes
        // its own save.
        g->baby_dressup->of_baby_dressup_lock_load(wardrobe);
        g->baby_dressup->of_baby_dressup_lock_save();
    }
    if (!activity.empty()) story->of_load_server_activity_data(activity);
    // Taken over the whole record, so a copy that differs in a single nested save counts as
    // another one.
    PF::save_string(kRestoredFile, fingerprint(record));
    return Outcome::restored;
}

}  // namespace account_restore
