/*
 * Guards the granting of goods and the taking of prices: can_land refuses before a change,
 * expect_group records a call made without an open save group. The fault count and last name are
 * shared by the whole process.
 */
#include "common/AwardSaves.h"

#include "common/PFJava.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PlayerTurn.h"
#include "manager/ReduzManager.h"

namespace award_saves {
namespace {
uint64_t fault_count = 0;
std::string last;
}

bool can_land(const std::string& what) {
    if (plat::SaveGroup::canLand()) return true;
    plat::logWarning("%s: not made, its saves cannot be written now", what.c_str());
    if (g) PFJava::of_toast(g->of_get_string_by_language("trans_language_save_failed"));
    return false;
}

void expect_group(const std::string& what) {
    // Outside the player's turn nothing is counted, group or not.
    if (!plat::PlayerTurn::active() || plat::SaveGroup::isOpen()) return;
    ++fault_count;
    last = what;
    plat::log(plat::LogLevel::Error, "saves", "%s outside a save group: its saves may land apart", what.c_str());
}

uint64_t faults() { return fault_count; }

const std::string& last_fault() { return last; }

}  // namespace award_saves
