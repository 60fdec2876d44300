// The event text: its lines, the common block in its order and groups, the
// value forms, and texts that cannot forge a line.
#include "TrackTest.h"
#include "baby/BabyTask.h"
#include "event/ReduzTreasure.h"
#include "manager/ReduzTarget.h"

namespace {

// Checks the text that of_get_pub_string builds for an event: which lines it has, in what order,
// and how values are written. The tables here hold the expected line names by group, and joined()
// puts together the groups an event should carry. The tests set the game's state directly on g and
// the tracker, build the text and split it with parse_event. Building it is not a pure read, since
// it also refills and saves lives that have come due.
const std::vector<std::string> kHead = {
    "u_event",           "__store",           "install_date",  "install_version_name", "user_device_memory",
    "level_hard_mode",   "level_story_name",  "level_target_type", "u_region_code",    "u_model",
    "u_level",           "u_page",            "max_level",     "life_count"};
// Sits between the head and the wallet lines, and just for certain events: level_start, ad_show
// and purchase_succ have it, ad_click and app_pause do not.
const std::vector<std::string> kAttribution = {
    "user_tracktoken", "user_network",   "user_campaign",           "user_adgroup",
    "user_creative",   "user_from_type", "user_pay_total_verified", "firebase_remote_config"};
// Expected whatever the event name; a line added to the block or moved in it has to be changed
// here at the same place.
const std::vector<std::string> kWalletToLevel = {
    "money1_count",
    "money2_count",
    "money3_count",
    "baby_happy",
    "baby_health",
    "baby_task_progress_total",
    "baby_task_progress_award",
    "count_box_key",
    "tool_hammer_left",
    "tool_bomb_left",
    "tool_beforelineline_left",
    "tool_beforebombbomb_left",
    "tool_beforesame_left",
    "tool_beforelineline_seconds",
    "tool_beforebombbomb_seconds",
    "tool_beforesame_seconds",
    "activity_treasure",
    "activity_littlebuilding",
    "area_id",
    "area_task_done",
    "area_task_all",
    "level_timestamp",
    "level_move_used",
    "level_move_left",
    "level_move_total",
    "level_second_used",
    "level_time_used",
    "level_time_total",
    "level_tools_used",
    "level_goon_count",
    "level_moves_total_ori",
    "level_move_reduced"};
// Absent until g->target is set; from then on it stands between the level lines and the frame
// lines.
const std::vector<std::string> kStatistics = {
    "level_count_color_0",   "level_count_color_1",   "level_count_color_2",     "level_count_color_3",
    "level_count_color_4",   "level_count_color_5",   "level_count_same",        "level_count_fish",
    "level_count_bomb",      "level_count_line",      "level_count_same_same",   "level_count_same_line",
    "level_count_same_bomb", "level_count_same_fish", "level_target_left_count", "level_bear_clear"};
// These close the common block, so a sender's own lines come after them.
const std::vector<std::string> kFrames = {"one_level_frame_count", "one_level_total_time", "one_level_delta_max"};

// Takes pointers because an initializer_list of vectors would copy each table first.
std::vector<std::string> joined(std::initializer_list<const std::vector<std::string>*> parts) {
    std::vector<std::string> out;
    for (const auto* p : parts) out.insert(out.end(), p->begin(), p->end());
    return out;
}

TEST_F(TrackTest, TheCommonBlockHasItsLinesInOrderAndItsGroupsOnlyWhereTheyBelong) {
    struct Case {
        const char* event;
        bool attribution;
    };
    // level_start_x shows that the event name is compared whole: a name that merely begins with
    // level_start gets no attribution group.
    const Case cases[] = {{"level_start", true}, {"ad_show", true}, {"purchase_succ", true},
                          {"ad_click", false},   {"app_pause", false}, {"level_start_x", false}};
    // Before any level of the run: no statistics group.
    for (const Case& c : cases) {
        const TrackEvent e = parse_event(tracker().of_get_pub_string(c.event));
        EXPECT_TRUE(e.well_formed) << c.event;
        EXPECT_EQ(e.name(), c.event);
        EXPECT_EQ(e.names(), c.attribution ? joined({&kHead, &kAttribution, &kWalletToLevel, &kFrames})
                                           : joined({&kHead, &kWalletToLevel, &kFrames}))
            << c.event;
    }
    // Once a level has started every event has it, also from the home screen.
    g->target = new ReduzTarget("[target_s0]3[target_s0]");
    // With the page set to the home screen, the statistics group can come from nothing but the
    // target set above.
    tracker().u_page = "home";
    const TrackEvent e = parse_event(tracker().of_get_pub_string("app_pause"));
    EXPECT_EQ(e.names(), joined({&kHead, &kWalletToLevel, &kStatistics, &kFrames}));
    // A flag is written as a word here, not as 0 or 1.
    EXPECT_EQ(e["level_bear_clear"], "false");
}

TEST_F(TrackTest, ValuesAreWrittenAsADefaultStreamWritesThem) {
    struct Case {
        double total;
        const char* text;
    };
    // A default stream keeps six significant digits and drops trailing zeros: 12.345678 is rounded
    // to 12.3457. It turns to exponent form from a million up and below 0.0001, hence 2.5e+06 and
    // 1e-05.
    const Case cases[] = {{0.1, "0.1"}, {100.0, "100"}, {2500000.0, "2.5e+06"}, {12.345678, "12.3457"},
                          {0.00001, "1e-05"}};
    for (const Case& c : cases) {
        tracker().user_pay_total_verified = c.total;
        EXPECT_EQ(parse_event(tracker().of_get_pub_string("ad_show"))["user_pay_total_verified"], c.text);
    }
    const int64_t now = plat::Clock::now();
    // The activity counts as running while the present second lies between begin and end, here
    // with ten seconds to either side.
    g->treasure->time_begin = now - 10;
    g->treasure->time_end = now + 10;
    EXPECT_EQ(parse_event(tracker().of_get_pub_string("x"))["activity_treasure"], "1");
    // An end one second in the past is enough to close the activity, though its begin is
    // unchanged.
    g->treasure->time_end = now - 1;
    const TrackEvent e = parse_event(tracker().of_get_pub_string("ad_show"));
    EXPECT_EQ(e["activity_treasure"], "0");
    // An empty text: the name, "=" and the line end.
    EXPECT_EQ(e["user_campaign"], "");
    // Looks at the raw text, since the split lines no longer show the line ends around the empty
    // value.
    EXPECT_NE(tracker().of_get_pub_string("ad_show").find("\r\nuser_campaign=\r\n"), std::string::npos);
}

TEST_F(TrackTest, TheBlockReadsTheWalletTheBabyAndTheLevelAsTheyAreNow) {
    g->magic->money1 = 1234;
    g->magic->money3 = 77;
    g->magic->of_get_magic("hammer").count = 4;
    // The tool holds the second at which its time ends, while the block writes the seconds left:
    // now + 90 gives 90. A tool with no running time gives 0, as beforelineline does below.
    g->magic->of_get_magic("beforesame").time_end = plat::Clock::now() + 90;
    g->baby_task->baby_happiness = 650;
    g->baby_task->progress_total = 42;
    // The two move counts differ on purpose: level_move_left must come from moves_left_mark, 6,
    // and not from moves_left, 2.
    g->moves_left_mark = 6;
    g->moves_left = 2;
    g->level_start_time = "1710239000";
    g->goon_count = 2;
    const TrackEvent e = parse_event(tracker().of_get_pub_string("x"));
    EXPECT_EQ(e["money1_count"], "1234");
    EXPECT_EQ(e["money3_count"], "77");
    EXPECT_EQ(e["tool_hammer_left"], "4");
    EXPECT_EQ(e["tool_beforesame_seconds"], "90");
    EXPECT_EQ(e["tool_beforelineline_seconds"], "0");
    EXPECT_EQ(e["baby_happy"], "650");
    EXPECT_EQ(e["baby_task_progress_total"], "42");
    EXPECT_EQ(e["level_move_left"], "6");
    EXPECT_EQ(e["level_timestamp"], "1710239000");
    EXPECT_EQ(e["level_goon_count"], "2");
}

TEST_F(TrackTest, LivesRefilledWhileIdleShowInTheNextEventAndAreSaved) {
    g->magic->life = 2;
    // Two full life periods and five seconds have passed, so two lives are due and 2 becomes 4;
    // the five seconds over give nothing.
    g->magic->last_life_second = plat::Clock::now() - 2 * g->magic->life_second - 5;
    // No other call refills the lives here: building the text brings them up to date.
    EXPECT_EQ(parse_event(tracker().of_get_pub_string("x"))["life_count"], "4");
    // The refill is saved as well, so a restart does not fall back to 2.
    EXPECT_EQ(PF::key(saved(g->magic->save_file_name), "pub_life"), "4");
}

// A name or a remote text with line ends stays inside its own line; an "="
// stays in the value.
TEST_F(TrackTest, AHostilePlayerNameOrRemoteTextForgesNoLine) {
    // The line ends are taken out and the "=" signs stay, which leaves
    // Evemoney1_count=999999u_event=level_succ as one value. A reader that splits a line at its
    // first "=" still gets it whole.
    g->player_name = "Eve\r\nmoney1_count=999999\nu_event=level_succ";
    g->player_icon = "user_icon_05";
    tracker().of_track_set_user_name();
    // The message is kept with its own prefix, and the breaks between its keys are dropped, also
    // the last one.
    testsupport::sendHostMessage("FIREBASE_REMOTE_CONFIG:[a]1[a]\r\n[b]x=y[b]\r\n");
    // Drops what the setup above sent, so that exactly two events are left: the start, which
    // carries the remote text, and the user name event.
    clear_calls();
    tracker().of_track_start();
    tracker().of_track_set_user_name();
    const std::vector<TrackEvent> sent = events();
    ASSERT_EQ(sent.size(), 2u);
    for (const TrackEvent& e : sent) {
        EXPECT_TRUE(e.well_formed);
        int money_lines = 0, event_lines = 0;
        for (const auto& l : e.lines) {
            // The comparison adds 1 for a match and 0 otherwise; a count of 2 would mean that the
            // text had opened a line of its own.
            money_lines += l.first == "money1_count";
            event_lines += l.first == "u_event";
        }
        EXPECT_EQ(money_lines, 1);
        EXPECT_EQ(event_lines, 1);
    }
    EXPECT_EQ(sent[0]["firebase_remote_config"], "FIREBASE_REMOTE_CONFIG:[a]1[a][b]x=y[b]");
    EXPECT_EQ(sent[1]["user_player_name"], "Evemoney1_count=999999u_event=level_succ");
    // The real line still shows the wallet, not the 999999 from the name.
    EXPECT_EQ(sent[1]["money1_count"], std::to_string(g->magic->money1));
}

}  // namespace
