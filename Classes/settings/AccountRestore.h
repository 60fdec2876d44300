#pragma once
#include <cstdint>
#include <string>

// Restoring the progress the server holds for the account (a cloud progress
// record) into the local saves.
namespace account_restore {

// The save that holds the fingerprint of the server copy restored here.
constexpr const char* kRestoredFile = "pub_account_restored_copy";

// The level the record holds ("current_level"); 0 when none.
int64_t server_level(const std::string& record);

// The record restores when its level is 1 to 99999 and beyond the highest
// level won here, and it is another copy than the one restored here last
// and than the one this game uploaded last (restoring either would only put
// back what was spent since).
bool restorable(const std::string& record);

enum class Outcome {
    restored,
    not_restorable,  // nothing to restore (see restorable)
    unreadable,      // a record the reader of its save finds nothing in
    not_saved,       // the saves cannot land now
};

// Every record is read first: a record that is there must read, or nothing
// is written. Then levels 1 to the record's level are opened (those before
// it won), the wallet, pass, home, wardrobe and activity records written,
// and the copy's fingerprint kept, all in one save group.
Outcome restore(const std::string& record);

}  // namespace account_restore
