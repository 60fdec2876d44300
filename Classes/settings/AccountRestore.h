#pragma once
#include <cstdint>
#include <string>

// Restoring the progress the server holds for the account (a cloud progress
// record) into the local saves.
namespace account_restore {

// The level the record holds ("current_level"); 0 when none.
int64_t server_level(const std::string& record);

// The record restores when its level is 1 to 99999 and beyond the highest
// level won here.
bool restorable(int64_t server_level);

// Levels 1 to the record's level opened (those before it won), then the
// wallet, pass, home, wardrobe and activity records, each checked first with
// the reader of its save: a record its reader finds nothing in is skipped
// and that save stays as it was. False (and nothing changed) when the record
// does not restore.
bool restore(const std::string& record);

}  // namespace account_restore
