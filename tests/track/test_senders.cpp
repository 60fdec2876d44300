// The senders: one event each (two where a spend follows), their own lines
// after the common block, and what they count.
#include <functional>

#include "AppDelegate.h"
#include "TrackTest.h"
#include "baby/BabyTask.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "manager/ReduzTarget.h"

namespace {

using Lines = std::vector<std::pair<std::string, std::string>>;

// The sender's own lines: what follows the common block.
Lines own_lines(const TrackEvent& e) {
    // Builds the common block again for the same event name and skips as many lines as it has. The
    // name matters because some events carry the attribution group, eight lines more. The game's
    // state must not have gained or lost a group since the event was sent: a target set in between
    // would add the sixteen statistics lines and hide the sender's own.
    const size_t block = parse_event(g->tracker->of_get_pub_string(e.name())).lines.size();
    // An event shorter than the block gives an empty list instead of an iterator past the end.
    return Lines(e.lines.begin() + static_cast<long>(std::min(block, e.lines.size())), e.lines.end());
}

TEST_F(TrackTest, EachSenderSendsItsEventWithItsOwnLines) {
    // One task serves the baby_task_post row. It has a name in two languages, and the event is
    // expected to carry the English one.
    BabyTaskOne task;
    task.task_id = "t7";
    task.collect_type = "collect_f2";
    task.task_name.en_text_content = "Milk time";
    task.task_name.zh_text_content = "喝奶";
    task.everyday_type = "feed";
    task.collected_count = 4;
    task.need_count = 9;
    struct Case {
        const char* event;
        std::function<void()> send;
        Lines lines;
    };
    // A row holds the event name, the call that sends it and the lines expected after the common
    // block, in order; an empty list means that nothing may follow the block. The calls capture by
    // reference and run in the loop below, while the task is still alive.
    const std::vector<Case> cases = {
        {"level_start", [&] { tracker().of_track_start(); }, {}},
        {"level_finish_succ_begin", [&] { tracker().of_track_succ_begin(); }, {}},
        {"level_retry", [&] { tracker().of_track_pause_retry(); }, {}},
        {"level_exit", [&] { tracker().of_track_pause_exit(); }, {}},
        {"area_open", [&] { tracker().of_track_area_open(); }, {}},
        {"area_finish", [&] { tracker().of_track_area_finish(); }, {}},
        {"function_event", [&] { g->of_track_function("on_account_setting"); }, {{"u_function", "on_account_setting"}}},
        {"app_pause", [&] { tracker().of_track_app_pause(2.5); }, {{"app_time_second", "2.5"}}},
        {"function_time",
         [&] { tracker().of_track_function_time("map_init_post", 0.25, "n"); },
         {{"u_function", "map_init_post"}, {"event_time_used", "0.25"}, {"u_note", "n"}}},
        {"tool_use", [&] { tracker().of_track_magic_use("bomb"); }, {{"tool_name", "bomb"}, {"tool_use_count", "1"}}},
        {"money1_use",
         [&] { tracker().of_track_money1_use("hammer", 3, 1900); },
         {{"money_use_reason", "buytool"}, {"money1_use", "1900"}, {"tool_name", "hammer"}, {"tool_add_count", "3"}}},
        {"award_do",
         [&] { tracker().of_track_award("coin_little", 30, "one", "video", "gameing_box"); },
         {{"award_name", "coin_little"},
          {"award_count", "30"},
          {"award_unit", "one"},
          {"u_reason", "video"},
          {"u_reason_id", "gameing_box"}}},
        {"money3_use",
         [&] { tracker().of_track_baby_dress_buy(250, "hat_3"); },
         {{"money_use_reason", "baby_dressup"}, {"money3_use", "250"}, {"dress_id", "hat_3"}}},
        {"story_skip", [&] { tracker().of_track_story_skip("p3_2"); }, {{"story_paragraph_id", "p3_2"}}},
        {"story_read",
         [&] { tracker().of_track_story_read(0, "p3_1"); },
         {{"story_paragraph_id", "p3_1"}, {"story_read_seconds", "0"}}},
        {"area_task_enter",
         [&] { tracker().of_track_area_task_enter(80, "mainhouse_002", ""); },
         {{"money_use_reason", "home_task"}, {"money3_use", "80"}, {"area_part_id", "mainhouse_002"}, {"area_skin_id", ""}}},
        {"area_task_fail",
         [&] { tracker().of_track_area_task_fail(80, "mainhouse_002", "s1"); },
         {{"money_use_reason", "home_task"}, {"money3_use", "80"}, {"area_part_id", "mainhouse_002"}, {"area_skin_id", "s1"}}},
        {"race_event",
         [&] { tracker().of_track_race_event("race_type_week_rank", "win", 2, 340); },
         {{"race_type", "race_type_week_rank"}, {"race_action", "win"}, {"race_rank", "2"}, {"race_score", "340"}}},
        {"baby_task_post",
         [&] { tracker().of_track_baby_task("baby_task_post", &task); },
         {{"baby_task_collect", "collect_f2"},
          {"baby_task_id", "t7"},
          {"baby_task_name", "Milk time"},
          {"baby_task_type", "feed"},
          {"baby_task_collect_count", "4"},
          {"baby_task_collect_need", "9"}}},
        {"key_box_open",
         [&] { tracker().of_track_key_box_open("hammer", 2, "auto"); },
         {{"tool_name", "hammer"}, {"tool_add_count", "2"}, {"key_box_open_type", "auto"}}},
    };
    for (const Case& c : cases) {
        // The host keeps its calls until they are cleared, so without this the count of one would
        // fail from the second row on.
        clear_calls();
        c.send();
        const std::vector<TrackEvent> sent = events();
        // Exactly one event also for the coin spend: it is the first of this run, and the extra
        // counted event comes at the fifth. The check has to stop the test, as sent[0] is read
        // next.
        ASSERT_EQ(sent.size(), 1u) << c.event;
        EXPECT_EQ(sent[0].name(), c.event);
        EXPECT_TRUE(sent[0].well_formed) << c.event;
        // Compares names, values and order at once, so a sender that swaps two lines fails here.
        EXPECT_EQ(own_lines(sent[0]), c.lines) << c.event;
    }
    // A missing task sends nothing.
    clear_calls();
    // The null task has to be caught before its fields are read for the lines.
    tracker().of_track_baby_task("baby_task_open", nullptr);
    EXPECT_TRUE(events().empty());
}

TEST_F(TrackTest, LevelResultsCountAsLevelsPlayedButStartsRetriesAndExitsDoNot) {
    tracker().of_load_track_info();
    tracker().of_track_start();
    tracker().of_track_pause_retry();
    tracker().of_track_pause_exit();
    // An empty text, not "0": the counter has not been written at all.
    EXPECT_EQ(saved("adjust_level_played_total"), "");
    // Going on and jumping count like a win or a fail, one each, so four calls give 4.
    tracker().of_track_succ();
    tracker().of_track_fail();
    tracker().of_track_goon();
    tracker().of_track_jump();
    EXPECT_EQ(saved("adjust_level_played_total"), "4");
}

TEST_F(TrackTest, EveryFifthCoinSpendAlsoSendsACountedEvent) {
    // The loop counts from 1, so i is also the number of spends so far, and the extra events fall
    // at 5 and 10.
    for (int i = 1; i <= 10; ++i) tracker().of_track_money1_use("buy_life", 1, 900);
    std::vector<std::string> functions;
    for (const TrackEvent& e : events())
        if (e.name() == "function_event") functions.push_back(e["u_function"]);
    // The count reached is part of the name: n_use_coin_5, then n_use_coin_10. The ten money1_use
    // events are left out by the filter above.
    EXPECT_EQ(functions, (std::vector<std::string>{"n_use_coin_5", "n_use_coin_10"}));
    // The counter is saved and runs on past a milestone; it does not start again at 5.
    EXPECT_EQ(saved("pub_adjust_event_count_n_use_coin"), "10");
}

TEST_F(TrackTest, AHomePartBoughtAlsoSendsTheSpendAndASkinOnlyWhenItCosts) {
    tracker().of_load_track_info();
    // One call sends two events, the purchase of the part first and the spend after it.
    tracker().of_track_area_task_succ(1200, "kitchen_001", "s2");
    ASSERT_EQ(event_names(), (std::vector<std::string>{"area_task_succ", "money3_use"}));
    // Both events carry the same price, part and skin lines, so either can be read without the
    // other.
    EXPECT_EQ(own_lines(events()[0]), own_lines(events()[1]));
    EXPECT_EQ(tracker().money3_used_count, 1200);

    clear_calls();
    // A skin that costs nothing is still reported as changed, but a spend of 0 is not sent.
    tracker().of_track_area_skin_change(0, "kitchen_001", "s3");
    EXPECT_EQ(event_names(), (std::vector<std::string>{"area_skin_change"}));
    clear_calls();
    tracker().of_track_area_skin_change(500, "kitchen_001", "s4");
    EXPECT_EQ(event_names(), (std::vector<std::string>{"area_skin_change", "money3_use"}));
    // The second of the sender's own lines holds the amount, as in the area task rows above, where
    // it follows the reason.
    EXPECT_EQ(own_lines(events()[1])[1].second, "500");
    // The total stays at the 1200 of the part: a skin's price goes out as a money3_use event but
    // is not added to money3_used_count.
    EXPECT_EQ(tracker().money3_used_count, 1200);
}

TEST_F(TrackTest, GoingToTheBackgroundReportsAPauseOnlyInARunningUnfinishedLevel) {
    // The hook comes before the application is asked for, and the cast then tells whether it
    // really is an AppDelegate.
    application_entry_hook();
    auto* app = dynamic_cast<AppDelegate*>(plat::Application::getInstance());
    ASSERT_NE(app, nullptr);
    struct Case {
        const char* name;
        bool level_scene;
        int64_t moves_left;
        bool goals_met;
        std::vector<std::string> sent;
    };
    // The extra function_event needs all three: a level scene, moves left and goals still open.
    // Each of the other rows takes one of these away, and a timed level is recognised by having 0
    // moves left. The app_pause event is sent in all four.
    const std::vector<Case> cases = {
        {"home screen", false, 5, false, {"app_pause"}},
        {"level with moves left", true, 5, false, {"function_event", "app_pause"}},
        {"timed level", true, 0, false, {"app_pause"}},
        {"goals met", true, 5, true, {"app_pause"}},
    };
    for (const Case& c : cases) {
        // Drops the scene of the row before, so that its layer cannot be found in place of the new
        // one.
        plat::Director::getInstance()->reset();
        plat::Scene* scene = plat::Scene::create();
        plat::Node* layer = plat::Node::create();
        // The layer's name is the one thing that tells a level scene from the home screen in this
        // test.
        layer->setName(c.level_scene ? "layer_game_current" : "layer_menu_current");
        scene->addChild(layer);
        plat::Director::getInstance()->runWithScene(scene);
        // One frame lets the new scene take its place before the app is sent to the background.
        testsupport::stepFrames(1);
        // g->target is a plain pointer, so the old target has to be freed here before a new one
        // takes its place.
        delete g->target;
        g->target = new ReduzTarget("[target_s0]3[target_s0]");
        // The goal is 3 pieces: 3 collected meets it, 1 leaves the level unfinished.
        g->target->real_s0 = c.goals_met ? 3 : 1;
        g->moves_left = c.moves_left;
        clear_calls();
        app->applicationDidEnterBackground();
        EXPECT_EQ(event_names(), c.sent) << c.name;
        // Just one row expects two events; there the pause of the level has to come before
        // app_pause.
        if (c.sent.size() == 2) {
            EXPECT_EQ(events()[0]["u_function"], "level_on_pause");
        }
        // Brings the app back, so that the next row enters the background from the foreground
        // again.
        app->applicationWillEnterForeground();
    }
}

}  // namespace
