#include "settings/AccountRestore.h"

#include <algorithm>

#include "baby/BabyDressup.h"
#include "common/PF.h"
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

// The record's value when its reader finds something in it; "" otherwise.
std::string readable(const std::string& record, const char* key, bool (*reads)(const std::string&)) {
    std::string value = PF::key(record, key);
    if (value.empty()) return value;
    if (!reads(value)) {
        plat::logWarning("account restore: the server's %s does not read; the local save stays", key);
        value.clear();
    }
    return value;
}

bool wallet_reads(const std::string& v) { return v.size() > kShortestSave && g->magic->of_save_readable(v); }
bool pass_reads(const std::string& v) { return v.size() > kShortestSave && GoldenTicketManager::of_save_readable(v); }
bool home_reads(const std::string& v) { return StoryManager::of_server_progress_readable(v, "area_data"); }
bool wardrobe_reads(const std::string& v) { return g->baby_dressup->of_lock_save_readable(v); }
bool activity_reads(const std::string& v) { return StoryManager::of_server_progress_readable(v, "activity_data"); }

int64_t highest_won() { return g->stage ? g->stage->of_get_passed_index_max() + 1 : 0; }

}  // namespace

int64_t server_level(const std::string& record) { return PF::keylong(record, "current_level"); }

bool restorable(int64_t level) { return level >= 1 && level <= kHighestLevel && highest_won() < level; }

bool restore(const std::string& record) {
    if (!g || !g->stage || !g->magic || !g->golden_ticket || !g->baby_dressup) return false;
    const int64_t level = server_level(record);
    if (!restorable(level)) return false;

    // Every record is read before anything is written.
    const std::string wallet = readable(record, "magic_server_save", wallet_reads);
    const std::string pass = readable(record, "golden_ticket_save", pass_reads);
    const std::string home = readable(record, "home_progress", home_reads);
    const std::string wardrobe = readable(record, "baby_dress", wardrobe_reads);
    const std::string activity = readable(record, "activity_progress", activity_reads);

    ReduzMagic& magic = *g->magic;
    std::vector<ReduzStagePoint>& points = g->stage->points;
    const size_t opened = static_cast<size_t>(std::min<int64_t>(level, static_cast<int64_t>(points.size())));
    for (size_t i = 0; i < opened; ++i) {
        ReduzStagePoint& p = points[i];
        p.opened = true;
        if (static_cast<int64_t>(i) < level - 1 && p.stars <= 0) {
            p.stars = 3;
            p.best_score = 100;
        }
        if (magic.match3_max_level <= static_cast<int64_t>(i)) magic.match3_max_level = static_cast<int64_t>(i) + 1;
    }
    g->stage->of_save_stage();

    if (!wallet.empty()) {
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
        g->baby_dressup->of_baby_dressup_lock_load(wardrobe);
        g->baby_dressup->of_baby_dressup_lock_save();
    }
    if (!activity.empty()) story->of_load_server_activity_data(activity);
    return true;
}

}  // namespace account_restore
