#pragma once
#include <string>

class DialogPub;
class UserRaceInfo;
namespace plat {
class Node;
}

// Which race dialog a race's icon opens, and where the race dialogs that
// other screens open are found.
namespace race_dialogs {

// The manager's record of the race type; null for none.
UserRaceInfo* race_of(const std::string& race_type);

// The dialog behind the icon of the race whose type is in dialog_argument
// (taken and cleared): nothing unless the icon is shown; the week-rank list
// always; the race's own dialog once entered; the start dialog while it is
// not. Added to the layer at z 999, without listener; null when nothing
// opened.
DialogPub* open_for_icon(plat::Node* layer);

// Screens of races whose dialogs are found by name.
inline constexpr const char* kContinuePass = "DialogRaceContinuePass";
inline constexpr const char* kPass15 = "DialogRacePass15";
inline constexpr const char* kIceRiver = "DialogRaceThroughIceRiver";
inline constexpr const char* kIceRiverMatching = "DialogRaceThroughIceRiverMatching";

}  // namespace race_dialogs
