// The event texts: the common block every event starts with, and the senders.
#include "baby/BabyTask.h"
#include "common/PF.h"
#include "common/PFJava.h"
#include "event/ReduzBuildingLittle.h"
#include "event/ReduzTreasure.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"
#include "story/StoryManager.h"
#include "track/ReduzZarvoTrack.h"

namespace {

// Lines of signed 64-bit values.
void number_line(std::string& text, const char* name, int64_t value) {
    // int64_t is long on some platforms and long long on others; the cast settles on one type for
    // the call.
    PF::append_track_line(text, name, static_cast<long long>(value));
}

// These names must match the ones the senders pass to of_get_pub_string. Renaming an event in its
// sender alone would silently drop its attribution lines.
bool carries_attribution(const std::string& event) {
    return event == "level_start" || event == "ad_show" || event == "purchase_succ";
}

}  // namespace

// The way out for event texts, including those for purchases and ads. Milestone tokens don't pass
// here; they go straight to PFJava::of_adjust_track.
void ReduzZarvoTrack::send(const std::string& text) { PFJava::of_satcic_zarvo_track(text); }

// Suits events that need no lines of their own, since the text is sent as soon as the common block
// is built.
void ReduzZarvoTrack::send_plain(const std::string& event) { send(of_get_pub_string(event)); }

// Reads the tracker, the manager and its parts at the moment of the call, so anything an event
// should show must be set beforehand. Senders append their own lines to the returned text. It is
// more than a read: it also brings the lives up to date.
std::string ReduzZarvoTrack::of_get_pub_string(const std::string& event) {
    std::string text;
    // Room for a typical block, to spare repeated growth while appending; it is no limit, and a
    // longer text still fits.
    text.reserve(2048);
    PF::append_track_line(text, "u_event", event);
    // Without a manager the text is just the event name line. Senders still add their lines to it
    // and send it, so they must check g themselves before using it.
    if (!g) return text;
    ReduzMagic* wallet = g->magic;
    // Lives refilled since the last look count (and are saved) first.
    if (wallet) wallet->of_cal_life();

    PF::append_track_line(text, "__store", "Google Play");
    PF::append_track_line(text, "install_date", install_date);
    PF::append_track_line(text, "install_version_name", install_version_name);
    number_line(text, "user_device_memory", g->memory_total);
    PF::append_track_line(text, "level_hard_mode", level_hard_mode);
    PF::append_track_line(text, "level_story_name", level_story_name);
    PF::append_track_line(text, "level_target_type", level_target_type);
    PF::append_track_line(text, "u_region_code", g->region_code);
    PF::append_track_line(text, "u_model", g->model);
    number_line(text, "u_level", g->level_number);
    PF::append_track_line(text, "u_page", u_page);
    number_line(text, "max_level", max_level);
    // Read after of_cal_life above, so refilled lives are included. A missing wallet gives 0, here
    // and in the lines below, which looks the same as an empty one.
    number_line(text, "life_count", wallet ? wallet->life : 0);

    // Only three events get these longer texts; for the others the lines are left out, not sent
    // empty.
    if (carries_attribution(event)) {
        PF::append_track_line(text, "user_tracktoken", user_tracktoken);
        PF::append_track_line(text, "user_network", user_network);
        PF::append_track_line(text, "user_campaign", user_campaign);
        PF::append_track_line(text, "user_adgroup", user_adgroup);
        PF::append_track_line(text, "user_creative", user_creative);
        PF::append_track_line(text, "user_from_type", user_from_type);
        // The total has a fraction, which number_line would cut off by converting to a whole
        // number.
        text += PF::create_track_line("user_pay_total_verified", user_pay_total_verified);
        PF::append_track_line(text, "firebase_remote_config", g->remote_config);
    }

    number_line(text, "money1_count", wallet ? wallet->money1 : 0);
    number_line(text, "money2_count", wallet ? wallet->money2 : 0);
    number_line(text, "money3_count", wallet ? wallet->money3 : 0);
    // With no baby task object the four lines are still written, as 0, so the block keeps its
    // shape.
    const BabyTask* baby = g->baby_task;
    number_line(text, "baby_happy", baby ? baby->baby_happiness : 0);
    number_line(text, "baby_health", baby ? baby->baby_health : 0);
    number_line(text, "baby_task_progress_total", baby ? baby->progress_total : 0);
    number_line(text, "baby_task_progress_award", baby ? baby->progress_awarded : 0);
    number_line(text, "count_box_key", wallet ? wallet->box_key_count : 0);
    // Each row pairs the name the wallet looks up with the line name in the event. A further tool
    // needs only a new row, as the loop takes its length from the table.
    static const char* const kToolsLeft[][2] = {{"hammer", "tool_hammer_left"},
                                                 {"bomb", "tool_bomb_left"},
                                                 {"beforelineline", "tool_beforelineline_left"},
                                                 {"beforebombbomb", "tool_beforebombbomb_left"},
                                                 {"beforesame", "tool_beforesame_left"}};
    for (const auto& tool : kToolsLeft) number_line(text, tool[1], wallet ? wallet->of_get_magic(tool[0]).count : 0);
    // A separate table for the tools whose unlimited time is reported. These three also appear
    // above with their counts, so each of them yields two lines.
    static const char* const kToolsSeconds[][2] = {{"beforelineline", "tool_beforelineline_seconds"},
                                                    {"beforebombbomb", "tool_beforebombbomb_seconds"},
                                                    {"beforesame", "tool_beforesame_seconds"}};
    for (const auto& tool : kToolsSeconds)
        number_line(text, tool[1], wallet ? wallet->of_get_magic(tool[0]).of_cal_unlimited_seconds() : 0);

    StoryManager* story = StoryManager::getInstance();
    // Captures the text by reference, so the flags land in this event at the point of the call.
    auto flag_line = [&text](const char* name, bool on) { PF::append_track_line(text, name, on ? "1" : "0"); };
    // The null check comes first in the condition, so a missing activity object writes "0" and is
    // never called.
    flag_line("activity_treasure", g->treasure && g->treasure->of_is_doing());
    flag_line("activity_littlebuilding", g->building_little && g->building_little->of_is_in_task());
    PF::append_track_line(text, "area_id", story->of_get_area_id());
    // The value passes through int before it is widened, so it has to fit in an int.
    PF::append_track_line(text, "area_task_done", static_cast<long long>(static_cast<int>(story->of_get_task_done())));
    PF::append_track_line(text, "area_task_all", static_cast<long long>(static_cast<int>(story->of_get_task_all())));
    PF::append_track_line(text, "level_timestamp", g->level_start_time);
    number_line(text, "level_move_used", g->moves_used);
    number_line(text, "level_move_left", g->moves_left_mark);
    number_line(text, "level_move_total", g->moves_total);
    number_line(text, "level_second_used", level_second_used);
    number_line(text, "level_time_used", g->time_used);
    number_line(text, "level_time_total", g->time_total);
    PF::append_track_line(text, "level_tools_used", level_tools_used);
    PF::append_track_line(text, "level_goon_count", static_cast<long long>(static_cast<int>(g->goon_count)));
    number_line(text, "level_moves_total_ori", level_moves_total_ori);
    number_line(text, "level_move_reduced", g->moves_reduced);

    // Unlike the wallet and baby lines, this whole group is absent when there is no target. A
    // reader of the events must tell a missing line from a count of 0.
    if (const ReduzTarget* t = g->target) {
        // The order must match kColourNames, because the loop pairs the two by index: real_s0 goes
        // out as "level_count_color_0". A new colour means changing both arrays and the loop bound
        // of 6.
        const int64_t colours[] = {t->real_s0, t->real_s1, t->real_s2, t->real_s3, t->real_s4, t->real_s5};
        static const char* const kColourNames[] = {"level_count_color_0", "level_count_color_1",
                                                   "level_count_color_2", "level_count_color_3",
                                                   "level_count_color_4", "level_count_color_5"};
        for (int i = 0; i < 6; ++i) number_line(text, kColourNames[i], colours[i]);
        number_line(text, "level_count_same", t->real_same);
        number_line(text, "level_count_fish", t->real_fish);
        number_line(text, "level_count_bomb", t->real_bomb);
        number_line(text, "level_count_line", t->real_line);
        number_line(text, "level_count_same_same", t->real_same_same);
        number_line(text, "level_count_same_line", t->real_same_line);
        number_line(text, "level_count_same_bomb", t->real_same_bomb);
        number_line(text, "level_count_same_fish", t->real_fish_same);
        // Comes from the manager and not from the target, but is only written when a target
        // exists.
        number_line(text, "level_target_left_count", g->target_left_by_cell);
        PF::append_track_line(text, "level_bear_clear", level_bear_clear);
    }

    number_line(text, "one_level_frame_count", g->frame_count);
    text += PF::create_track_line("one_level_total_time", g->frame_seconds);
    text += PF::create_track_line("one_level_delta_max", g->longest_frame);
    return text;
}

// One of the events that carry attribution, so its text also holds the user and remote config
// lines.
void ReduzZarvoTrack::of_track_start() { send_plain("level_start"); }

// Leaves the played counters alone. A win reported by this and then by of_track_succ is therefore
// counted once.
void ReduzZarvoTrack::of_track_succ_begin() { send_plain("level_finish_succ_begin"); }

void ReduzZarvoTrack::of_track_succ() {
    send_plain("level_succ");
    // Adds one to the total and to today's count, and may send milestone tokens. The event has
    // already gone out by then.
    of_track_level_played_adjust();
}

void ReduzZarvoTrack::of_track_fail() {
    send_plain("level_fail");
    of_track_level_played_adjust();
}

void ReduzZarvoTrack::of_track_goon() {
    send_plain("level_goon");
    // Continuing moves the played counters too, just as a win, a fail or a jump does.
    of_track_level_played_adjust();
}

void ReduzZarvoTrack::of_track_jump() {
    send_plain("level_jump");
    of_track_level_played_adjust();
}

// A retry or an exit from the pause sends its event only; neither touches the played counters or
// their tokens.
void ReduzZarvoTrack::of_track_pause_retry() { send_plain("level_retry"); }

void ReduzZarvoTrack::of_track_pause_exit() { send_plain("level_exit"); }

void ReduzZarvoTrack::of_track_function_event(const std::string& name) {
    // The common block goes first, so the event name stays the first line and the function name
    // the last.
    send(of_get_pub_string("function_event") + PF::create_track_line("u_function", name));
}

void ReduzZarvoTrack::of_track_app_pause(double seconds) {
    send(of_get_pub_string("app_pause") + PF::create_track_line("app_time_second", seconds));
}

void ReduzZarvoTrack::of_track_function_time(const std::string& name, double seconds, const std::string& note) {
    std::string text = of_get_pub_string("function_time");
    text += PF::create_track_line("u_function", name);
    text += PF::create_track_line("event_time_used", seconds);
    text += PF::create_track_line("u_note", note);
    send(text);
}

void ReduzZarvoTrack::of_track_magic_use(const std::string& name) {
    std::string text = of_get_pub_string("tool_use");
    text += PF::create_track_line("tool_name", name);
    // Fixed at 1, so a caller reports several uses by calling once for each.
    text += PF::create_track_line("tool_use_count", 1);
    send(text);
    // Skipped without a manager, though the event itself has been sent by then.
    if (g) g->of_adjust_event_time("n_use_magic");
}

// Count is the number of tools gained and coins the price paid. Both are long, so swapping them at
// a call would compile and report wrong figures.
void ReduzZarvoTrack::of_track_money1_use(const std::string& name, const long& count, const long& coins) {
    std::string text = of_get_pub_string("money1_use");
    text += PF::create_track_line("money_use_reason", "buytool");
    text += PF::create_track_line("money1_use", coins);
    text += PF::create_track_line("tool_name", name);
    text += PF::create_track_line("tool_add_count", count);
    send(text);
    if (g) g->of_adjust_event_time("n_use_coin");
}

void ReduzZarvoTrack::of_track_award(const std::string& name, long count, const std::string& unit,
                                     const std::string& reason, const std::string& reason_id) {
    std::string text = of_get_pub_string("award_do");
    text += PF::create_track_line("award_name", name);
    text += PF::create_track_line("award_count", count);
    text += PF::create_track_line("award_unit", unit);
    text += PF::create_track_line("u_reason", reason);
    text += PF::create_track_line("u_reason_id", reason_id);
    send(text);
}

void ReduzZarvoTrack::of_track_baby_dress_buy(const long& price, const std::string& dress_id) {
    std::string text = of_get_pub_string("money3_use");
    text += PF::create_track_line("money_use_reason", "baby_dressup");
    text += PF::create_track_line("money3_use", price);
    text += PF::create_track_line("dress_id", dress_id);
    send(text);
    // Adds the price to the cash spent, saves it and checks the milestones. With 700 spent before,
    // a price of 1500 gives 2200 and sends "money3_2000".
    of_track_money3_used_adjust(price);
}

void ReduzZarvoTrack::of_track_set_user_name() {
    std::string text = of_get_pub_string("set_user_name");
    // The empty std::string gives both branches a string type and lets the event go out with empty
    // values when there is no manager.
    text += PF::create_track_line("user_player_name", g ? g->player_name : std::string());
    text += PF::create_track_line("user_player_picture", g ? g->player_icon : std::string());
    send(text);
}

void ReduzZarvoTrack::of_track_story_skip(const std::string& paragraph_id) {
    send(of_get_pub_string("story_skip") + PF::create_track_line("story_paragraph_id", paragraph_id));
}

void ReduzZarvoTrack::of_track_story_read(int seconds, const std::string& paragraph_id) {
    std::string text = of_get_pub_string("story_read");
    text += PF::create_track_line("story_paragraph_id", paragraph_id);
    text += PF::create_track_line("story_read_seconds", seconds);
    send(text);
}

void ReduzZarvoTrack::of_track_area_open() { send_plain("area_open"); }

void ReduzZarvoTrack::of_track_area_finish() { send_plain("area_finish"); }

// Lines shared by the area task and skin events. The price goes under "money3_use" even for an
// enter or a fail, so that line alone does not show that cash was spent; the event name decides.
std::string ReduzZarvoTrack::home_task_lines(const long& price, const std::string& part_id,
                                             const std::string& skin_id) const {
    std::string text = PF::create_track_line("money_use_reason", "home_task");
    text += PF::create_track_line("money3_use", price);
    text += PF::create_track_line("area_part_id", part_id);
    text += PF::create_track_line("area_skin_id", skin_id);
    return text;
}

void ReduzZarvoTrack::of_track_area_task_enter(const long& price, const std::string& part_id,
                                               const std::string& skin_id) {
    // Reports the price without counting it: no "money3_use" event follows and the cash counters
    // stay as they are.
    send(of_get_pub_string("area_task_enter") + home_task_lines(price, part_id, skin_id));
}

void ReduzZarvoTrack::of_track_area_task_succ(const long& price, const std::string& part_id,
                                              const std::string& skin_id) {
    // Built once for both events below, so they carry the same price, part and skin.
    const std::string lines = home_task_lines(price, part_id, skin_id);
    send(of_get_pub_string("area_task_succ") + lines);
    send(of_get_pub_string("money3_use") + lines);
    // Called once although two events were sent, so the price enters the cash counters a single
    // time.
    of_track_money3_used_adjust(price);
}

void ReduzZarvoTrack::of_track_area_task_fail(const long& price, const std::string& part_id,
                                              const std::string& skin_id) {
    // A failed task sends no spending event and leaves the cash counters unchanged.
    send(of_get_pub_string("area_task_fail") + home_task_lines(price, part_id, skin_id));
}

void ReduzZarvoTrack::of_track_area_skin_change(const long& price, const std::string& part_id,
                                                const std::string& skin_id) {
    const std::string lines = home_task_lines(price, part_id, skin_id);
    send(of_get_pub_string("area_skin_change") + lines);
    // A free change, with price 0, sends only the first event; from price 1 on, a spending event
    // with the same lines follows.
    if (price >= 1) send(of_get_pub_string("money3_use") + lines);
}

void ReduzZarvoTrack::of_track_race_event(const std::string& race_type, const std::string& action, long rank,
                                          long score) {
    std::string text = of_get_pub_string("race_event");
    text += PF::create_track_line("race_type", race_type);
    text += PF::create_track_line("race_action", action);
    text += PF::create_track_line("race_rank", rank);
    text += PF::create_track_line("race_score", score);
    send(text);
}

void ReduzZarvoTrack::of_track_baby_task(const std::string& event, const BabyTaskOne* task) {
    // Checked before the common block is built, so a call without a task sends nothing and does
    // not refresh the lives either.
    if (!task) return;
    std::string text = of_get_pub_string(event);
    // These lines describe the task passed in, while the baby lines in the common block come from
    // the manager's own baby task object.
    text += PF::create_track_line("baby_task_collect", task->collect_type);
    text += PF::create_track_line("baby_task_id", task->task_id);
    text += PF::create_track_line("baby_task_name", task->task_name.en_text_content);
    text += PF::create_track_line("baby_task_type", task->everyday_type);
    number_line(text, "baby_task_collect_count", task->collected_count);
    number_line(text, "baby_task_collect_need", task->need_count);
    send(text);
}

void ReduzZarvoTrack::of_track_key_box_open(const std::string& tool_name, long count, const std::string& open_type) {
    std::string text = of_get_pub_string("key_box_open");
    // Uses the same line names as a tool bought with coins, so the event name is what tells the
    // two sources apart.
    text += PF::create_track_line("tool_name", tool_name);
    text += PF::create_track_line("tool_add_count", count);
    text += PF::create_track_line("key_box_open_type", open_type);
    send(text);
}
