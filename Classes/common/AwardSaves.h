#pragma once
#include <cstdint>
#include <string>

// The saves of one award or purchase (its mark, its goods, its price) are
// made inside one plat::SaveGroup and land together, or not at all. A path
// that grants goods, takes a price or marks an award claimed asks
// can_land() before it changes anything, and makes nothing when it is false.
namespace award_saves {

// Whether an award or purchase may be made now (plat::SaveGroup::canLand).
// When it may not, a warning names what, and the player is told with a
// toast ("trans_language_save_failed"); the caller then makes nothing.
bool can_land(const std::string& what);

// Called where goods are granted and prices taken. In the player's turn (a
// frame, an input event, a host callback: plat::PlayerTurn) with no save
// group open it is a fault of the calling path: logged and counted.
void expect_group(const std::string& what);

// The faults counted since the process started, and what the last one was.
uint64_t faults();
const std::string& last_fault();

}  // namespace award_saves
