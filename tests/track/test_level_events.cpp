// A level played end to end, from the map's start button to the result
// panel: the tracker's events reach the host each once, with their block.
#include "../game/entry/EntryTest.h"
#include "TrackTest.h"

namespace {

// Plays a level through the real game flow and checks what reaches the host, where the other
// tracker tests call the senders directly. play_from_map() starts the level, win() finishes it and
// on_panel() goes on to the result; events() then parses the recorded calls, and count() tells how
// often an event came.
class LevelEventsTest : public EntryTest {
protected:
    std::vector<TrackEvent> events() {
        std::vector<TrackEvent> out;
        for (const auto& r : host().callsTo("of_satcic_zarvo_track")) out.push_back(parse_event(r.arg.value_or("")));
        return out;
    }
    int count(const std::string& event) {
        int n = 0;
        for (const TrackEvent& e : events()) n += e.name() == event;
        return n;
    }
};

TEST_F(LevelEventsTest, AWonLevelSendsItsEventsOnceEachWithTheCommonBlock) {
    // The fixture builds on EntryTest, so the answers that TrackTest::SetUp gives the host have to
    // be given here, before the level starts.
    host().answerVoid("of_satcic_zarvo_track", plat::host::sig::kTextToVoid);
    host().answerVoid("of_satcic_zarvo_set_level", plat::host::sig::kTextToVoid);
    host().clearCalls();
    play_from_map(winnable(12));
    ASSERT_TRUE(win());
    on_panel(4);

    EXPECT_EQ(host().callsTo("of_satcic_zarvo_set_level").size(), 1u);
    EXPECT_EQ(host().lastArg("of_satcic_zarvo_set_level"), "12,001,old001,");
    for (const char* once : {"level_start", "level_finish_succ_begin", "level_succ"}) EXPECT_EQ(count(once), 1) << once;
    EXPECT_EQ(count("level_fail"), 0);
    // The level is counted once, though its end sends two events, level_finish_succ_begin and
    // level_succ.
    EXPECT_EQ(PF::read_string("adjust_level_played_total"), "1");

    for (const TrackEvent& e : events()) {
        EXPECT_TRUE(e.well_formed) << e.name();
        // Stops the test on a short event, because the lines are indexed next.
        ASSERT_GE(e.lines.size(), 3u);
        EXPECT_EQ(e.lines[0].first, "u_event");
        EXPECT_EQ(e.lines[1], (std::pair<std::string, std::string>{"__store", "Google Play"}));
        EXPECT_TRUE(e.has("one_level_delta_max")) << e.name();
    }
    for (const TrackEvent& e : events()) {
        if (e.name() != "level_start") continue;
        EXPECT_EQ(e["u_page"], "gaming");
        EXPECT_EQ(e["u_level"], "12");
        EXPECT_EQ(e["max_level"], "12");
        EXPECT_EQ(e["level_target_type"], "normal");
        EXPECT_EQ(e["level_move_total"], "5");
        EXPECT_TRUE(e.has("user_from_type"));
        EXPECT_TRUE(e.has("level_count_color_0"));
    }
    for (const TrackEvent& e : events()) {
        if (e.name() != "level_succ") continue;
        // The winning swap cleared three pieces of colour 0 and used one move.
        EXPECT_EQ(e["level_move_used"], "1");
        // A lower bound, since pieces beyond the swap's own three may be counted too.
        EXPECT_GE(std::stoll(e["level_count_color_0"]), 3);
        // The win has no attribution group, unlike the start checked above.
        EXPECT_FALSE(e.has("user_network"));
    }
}

}  // namespace
