// The race's test line on a screen.
#include "common/PFJava.h"
#include "common/PUI.h"
#include "manager/ReduzManager.h"
#include "race/UserRaceInfo.h"

namespace {

// The room id label shows for every player up to this host day.
constexpr int64_t kRoomLabelLastDay = 20231222;

}  // namespace

void UserRaceInfo::of_show_server_id_test(plat::Node* node, const std::string& label_name) const {
    std::string text;
    if (PFJava::of_get_today_number() <= kRoomLabelLastDay) text = server_room_id;
    if (g->tester_mode) text = server_room_id;
    PUI::of_find_by_name_text_set_text(node, label_name, text);
}
