/*
 * Runs a timed award pass with a free and a VIP track. The ladder has to be loaded before the
 * save, because saved row states are matched to rows by position. Won tickets raise ticket_count
 * at once, but rows are reached by ticket_count_shown, which this code only loads and resets; the
 * badge count bridges the gap between the two. Row states follow from the shown tickets and
 * current_mode, except that a claimed state is remembered. current_mode also sets the maximum
 * lives in the shared g->magic.
 */
#include "event/GoldenTicketManager.h"

#include <algorithm>

#include "common/OutsideNumber.h"
#include "common/PF.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "event/EventSaves.h"
#include "manager/AwardString.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"

namespace {

const char kConfigFile[] = "config/config_golden_ticket.txt";
constexpr int64_t kSeason = 2592000;
constexpr int64_t kLadderTickets = 540;
constexpr int64_t kVipLives = 8;
constexpr int64_t kLives = 5;

// Written and read under the same name; changing one of these loses the claimed states in existing
// saves.
const char kNormalStates[] = "award_normal_award_state";
const char kVipStates[] = "award_vip_award_state";
// The records of the save; a save holds something when one of them has a value.
const std::initializer_list<const char*> kSaveKeys = {"current_mode",        "golden_time_begin",   "golden_time_end",
                                                      "ticket_count",        "ticket_count_shown",  "safe_box_coin_count",
                                                      "safe_box_award_state", kNormalStates,         kVipStates};

// The box picture of one icon code character: "1" to "8".
std::string box_picture(char c) {
    if (c > '0' && c <= '8') return std::string("baby/task_icon/award/wood_box") + c + ".png";
    return "";
}

std::string award_icon(const std::string& award, const std::string& box) {
    if (!g || !g->magic) return "";
    const std::vector<struct_award_info> goods = g->magic->of_parse_award_string(award);
    if (goods.empty()) return "";
    if (goods.size() == 1) return goods.front().of_get_award_png();
    return box;
}

// Each state in decimal followed by ",".
template <class Get>
std::string state_list(const std::vector<GoldenTickectOneInfo>& rows, Get get) {
    std::string text;
    // Rows in states 2, 1 and 0 give "2,1,0,". The order is the ladder's, with no row number
    // stored, so moving rows in the configuration moves their states to other awards.
    for (const GoldenTickectOneInfo& row : rows) text += PF::tostring(static_cast<long long>(get(row))) + ",";
    return text;
}

}  // namespace

std::string GoldenTickectOneInfo::of_get_award_icon_png_normal() const { return award_icon(award_normal, icon_normal); }

std::string GoldenTickectOneInfo::of_get_award_icon_png_vip() const { return award_icon(award_vip, icon_vip); }

void GoldenTicketManager::of_load_config_golden_ticket() {
    const std::string text = plat::FileUtils::getInstance()->getStringFromFile(kConfigFile);
    rows.clear();
    int64_t total = 0;
    for (const std::string& line : PF::spilt(PF::key_format(text, "award_list"), "\n")) {
        const std::vector<std::string> parts = PF::spilt(line, "::");
        if (parts.size() < 3) continue;
        GoldenTickectOneInfo row;
        row.level_ticket = award_read_number(parts[0]);
        // Rows of 10 and 20 tickets cover 1 to 10 and 11 to 30. A following row of 0 tickets gets
        // 30 for both ends and is reached together with the row before it.
        row.ticket_from = award_add(total, row.level_ticket > 0 ? 1 : 0);
        total = award_add(total, row.level_ticket);
        row.ticket_to = total;
        row.award_normal = parts[1];
        row.award_vip = parts[2];
        // The first character picks the free track's box and the second the VIP track's: "30"
        // gives wood_box3.png and no VIP picture.
        if (parts.size() > 3 && parts[3].size() >= 2) {
            row.icon_normal = box_picture(parts[3][0]);
            row.icon_vip = box_picture(parts[3][1]);
        }
        rows.push_back(row);
    }
    if (rows.empty()) plat::logWarning("GoldenTicketManager: %s is missing or holds no row; the pass has none", kConfigFile);
    of_load_golden_ticket();
}

// Applies the loader's length limit and keys but has no side effects: no warning, and nothing is
// kept aside.
bool GoldenTicketManager::of_save_readable(const std::string& text) {
    if (text.size() < 20) return false;
    for (const char* key : kSaveKeys)
        if (!PF::key(text, key).empty()) return true;
    return false;
}

void GoldenTicketManager::of_load_golden_ticket() {
    const std::string text = PF::read_string(save_file_name);
    if (!event_save_usable(text, 20, kSaveKeys, save_file_name)) {
        of_reset_to_defaults();
        return;
    }
    // Held in the 32-bit range before the cast, so that a huge saved number cannot wrap round to 1
    // and turn the VIP track on.
    current_mode = static_cast<int>(std::clamp<long long>(PF::keylong(text, "current_mode"), INT32_MIN, INT32_MAX));
    golden_time_begin = read_time(PF::key(text, "golden_time_begin"), "GoldenTicketManager: golden_time_begin");
    golden_time_end = read_time(PF::key(text, "golden_time_end"), "GoldenTicketManager: golden_time_end");
    ticket_count = read_count(PF::key(text, "ticket_count"), "GoldenTicketManager: ticket_count");
    ticket_count_shown = read_count(PF::key(text, "ticket_count_shown"), "GoldenTicketManager: ticket_count_shown");
    safe_box_coin_count = read_count(PF::key(text, "safe_box_coin_count"), "GoldenTicketManager: safe_box_coin_count");
    safe_box_award_state = read_count(PF::key(text, "safe_box_award_state"), "GoldenTicketManager: safe_box_award_state");

    const std::vector<std::string> normal = PF::spilt(PF::key(text, kNormalStates), ",");
    const std::vector<std::string> vip = PF::spilt(PF::key(text, kVipStates), ",");
    for (size_t j = 0; j < rows.size(); ++j) {
        // A ladder longer than the saved list leaves its extra rows as they are, and surplus saved
        // states are ignored.
        if (j < normal.size()) rows[j].state_normal = award_read_number(normal[j]);
        if (j < vip.size()) rows[j].state_vip = award_read_number(vip[j]);
    }
    // Brings the loaded states in line with the shown tickets and the mode, for example when a
    // changed ladder puts a row within reach.
    of_refresh_award_state();
    of_apply_max_life();
}

void GoldenTicketManager::of_reset_to_defaults() {
    current_mode = 0;
    golden_time_begin = golden_time_end = 0;
    ticket_count = ticket_count_shown = 0;
    safe_box_coin_count = 0;
    // The save does not hold this limit, so it is set here and at a season's start.
    safe_box_coin_max = 5000;
    safe_box_award_state = 0;
    for (GoldenTickectOneInfo& row : rows) row.state_normal = row.state_vip = 0;
    of_apply_max_life();
}

void GoldenTicketManager::of_save_golden_ticket() {
    std::string text;
    text += PF::create_key("current_mode", current_mode);
    text += PF::create_key("golden_time_begin", static_cast<long long>(golden_time_begin));
    text += PF::create_key("golden_time_end", static_cast<long long>(golden_time_end));
    text += PF::create_key("ticket_count", static_cast<long long>(ticket_count));
    text += PF::create_key("ticket_count_shown", static_cast<long long>(ticket_count_shown));
    text += PF::create_key("safe_box_coin_count", static_cast<long long>(safe_box_coin_count));
    text += PF::create_key("safe_box_award_state", static_cast<long long>(safe_box_award_state));
    text += PF::create_key(kNormalStates, state_list(rows, [](const GoldenTickectOneInfo& r) { return r.state_normal; }));
    text += PF::create_key(kVipStates, state_list(rows, [](const GoldenTickectOneInfo& r) { return r.state_vip; }));
    PF::save_string(save_file_name, text);
}

void GoldenTicketManager::of_refresh_award_state() {
    for (GoldenTickectOneInfo& row : rows) {
        const bool reached = ticket_count_shown >= row.ticket_to;
        // State 2 has to survive, or a claimed award could be claimed again at the next refresh. A
        // row that is not reached keeps its state.
        if (reached && row.state_normal != 2) row.state_normal = 1;
        if (current_mode == 1) {
            if (reached && row.state_vip != 2) row.state_vip = 1;
        } else {
            // Clears every VIP state, claimed ones included, so current_mode has to be set before
            // this runs.
            row.state_vip = 0;
        }
    }
}

int GoldenTicketManager::of_get_claimable_rows(bool vip) const {
    int count = 0;
    for (const GoldenTickectOneInfo& row : rows) {
        const int64_t state = vip ? row.state_vip : row.state_normal;
        // A row that tickets earned but not yet shown reach is claimable
        // once the pass shows them.
        const bool unshown = ticket_count_shown < row.ticket_to && row.ticket_to <= ticket_count;
        // With 25 tickets shown, 32 earned and a row ending at 30, a row in state 0 counts
        // already. Testing for state 0 keeps claimed rows out.
        if (state == 1 || (state == 0 && unshown)) ++count;
    }
    return count;
}

// With or without the VIP track: the box can be claimed either way.
bool GoldenTicketManager::of_is_safe_box_pending() const {
    if (safe_box_award_state != 0) return false;
    // The stored coins may lag behind the earned tickets, so the larger of the two amounts counts.
    const int64_t coins = std::max(safe_box_coin_count, of_get_safe_box_coins(ticket_count));
    // A full box counts even during the season, a partly filled one only after it. At 741 tickets
    // the 2000 coins wait for the end; at 1041 the 5000 count at once.
    return coins >= safe_box_coin_max || (coins > 0 && golden_time_end < plat::Clock::now());
}

int GoldenTicketManager::of_get_golden_ticket_award_count() const {
    int count = of_get_claimable_rows(false);
    if (current_mode == 1) count += of_get_claimable_rows(true);
    return count + (of_is_safe_box_pending() ? 1 : 0);
}

bool GoldenTicketManager::of_need_start_golden_ticket() const {
    if (golden_time_end >= plat::Clock::now()) return false;
    // Starting resets every row and the safe box, so awards still unclaimed hold the new season
    // back.
    if (of_get_golden_ticket_award_count() != 0) return false;
    if (!g || g->model != "001" || !g->stage) return false;
    return g->stage->of_get_passed_index_max() > 18;
}

void GoldenTicketManager::of_start_golden_ticket() {
    if (!of_need_start_golden_ticket()) return;
    current_mode = 0;
    safe_box_coin_max = 5000;
    safe_box_award_state = 0;
    safe_box_coin_count = 0;
    ticket_count = 0;
    ticket_count_shown = 0;
    golden_time_begin = plat::Clock::now();
    golden_time_end = golden_time_begin + kSeason;
    for (GoldenTickectOneInfo& row : rows) row.state_normal = row.state_vip = 0;
    // With no tickets shown this makes claimable only the rows whose ticket_to is 0 or less; all
    // others stay locked.
    of_refresh_award_state();
    of_apply_max_life();
    of_save_golden_ticket();
}

bool GoldenTicketManager::of_is_golden_ticket_doing() const { return plat::Clock::now() <= golden_time_end; }

int64_t GoldenTicketManager::of_add_ticket(int64_t count) {
    if (golden_time_end < plat::Clock::now()) return 0;
    // Only the earned total rises. Row states stay as they are until the shown count catches up
    // and they are refreshed.
    ticket_count = award_add(ticket_count, count);
    of_save_golden_ticket();
    return count;
}

void GoldenTicketManager::of_set_vip_mode() {
    current_mode = 1;
    for (GoldenTickectOneInfo& row : rows) {
        // Rows reached before the purchase open on the VIP track too, so buying late in the season
        // loses none of them. Rows further up wait for a later refresh.
        if (ticket_count_shown < row.ticket_to) continue;
        if (row.state_normal != 2) row.state_normal = 1;
        if (row.state_vip != 2) row.state_vip = 1;
    }
    of_apply_max_life();
    of_save_golden_ticket();
}

void GoldenTicketManager::of_finish_golden_ticket() {
    // The end second still counts as running, so of_is_golden_ticket_doing stays true until the
    // clock moves on, while the time left is empty at once.
    golden_time_end = plat::Clock::now();
    of_save_golden_ticket();
}

bool GoldenTicketManager::of_need_show_golden_ticket_button() const {
    if (of_is_golden_ticket_doing()) return true;
    if (of_get_golden_ticket_award_count() >= 1) return true;
    // A season that could start also shows the button, even with nothing running or left to claim.
    return of_need_start_golden_ticket();
}

bool GoldenTicketManager::of_need_show_golden_ticket_purchase() const {
    if (current_mode == 1) return false;
    if (of_is_golden_ticket_doing()) return true;
    // After the end, tickets not yet shown keep the offer open, as showing them may still reach
    // rows.
    if (ticket_count_shown < ticket_count) return true;
    return of_get_golden_ticket_award_count() >= 1;
}

std::string GoldenTicketManager::of_get_golden_ticket_time_left_string() const {
    const int64_t now = plat::Clock::now();
    if (now >= golden_time_end) return "";
    std::string text = PF::time_string2(golden_time_end - now);
    if (text.find('d') != std::string::npos && g) {
        PF::replaceall(text, "d", g->of_get_string_by_language("trans_language_day_symbol"));
    }
    return text;
}

int64_t GoldenTicketManager::of_get_safe_box_coins(int64_t tickets) {
    if (tickets <= kLadderTickets) return 0;
    // The division drops the remainder before the multiplication, so coins come in hundreds: 550
    // tickets give 0, 551 give 100, and from 1041 on the cap of 500 gives 5000. The early return
    // keeps the difference from going negative.
    return 100 * (std::min<int64_t>(tickets - 541, 500) / 10);
}

void GoldenTicketManager::of_apply_max_life() const {
    // Without g or its magic nothing is stored for later; the limit then waits for the next load,
    // start or VIP purchase.
    if (g && g->magic) g->magic->max_life = current_mode == 1 ? kVipLives : kLives;
}
