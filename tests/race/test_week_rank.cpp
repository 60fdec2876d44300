// The week-rank standings, opened from the race icon.
#include "RaceDialogTest.h"
#include "host/HostBridge.h"
#include "race/DialogWeekRank.h"
#include "support/ShippedWithout.h"

using testsupport::sendHostMessage;
using testsupport::stepFrames;
using testsupport::stepSeconds;

namespace {

// The fixture enters the week race with its join unanswered, so a test starts without a room and
// the dialog builds from local scores at once; a test that wants the waiting path sends the join
// answer itself. Places are set through the scores, the end of the race through the clock, and the
// award follows about a second after the last row. Tests that start the app again look the race
// and the dialog up anew, since both helpers search on each call.
class WeekRankTest : public RaceDialogTest {
protected:
    void SetUp() override {
        RaceDialogTest::SetUp();
        ASSERT_TRUE(enter(week()));
    }
    static UserRaceInfo& week() { return race("race_type_week_rank"); }
    DialogWeekRank* dialog() { return child_of<DialogWeekRank>(layer); }
    // Opens the dialog and waits for its last row.
    DialogWeekRank* open_built() {
        // Half a second is enough for the rows without a room. In a room the list would still be
        // waiting for its answer.
        open("race_type_week_rank");
        stepSeconds(0.5);
        return dialog();
    }
    // The player's place: the others above it at 9, the rest at 0.
    static void place_player(int rank) {
        // The player has 5, so each 9 stands above and each 0 below: rank 7 gives six nines and
        // three zeros. The rank must lie from 1 to 10, because there are nine others to fill.
        std::vector<int64_t> others(9, 0);
        for (int i = 0; i < rank - 1; ++i) others[static_cast<size_t>(i)] = 9;
        scores(week(), 5, others);
    }
};

// The checks before the first step see the dialog as it is in the frame it opens; those after it
// see the finished list.
TEST_F(WeekRankTest, WithoutARoomThePodiumAndTheListAreBuiltAtOnceRowByRow) {
    open("race_type_week_rank");
    DialogWeekRank* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(find("csb_node_race_loading", d), nullptr) << "no request: answered at once";
    EXPECT_NE(find("csb_dialog_main_week_rank", d), nullptr);
    EXPECT_EQ(text_of("label_rank_name", find("node_rank_1", d)), week().list_user[0].user_name);
    EXPECT_NE(find("node_rank_4", find("view_ranking_content", d)), nullptr) << "the first row at once";
    EXPECT_EQ(find("node_rank_5", find("view_ranking_content", d)), nullptr) << "the others one by one";
    stepSeconds(0.5);
    auto* view = dynamic_cast<plat::ui::ScrollView*>(find("view_ranking_content", d));
    ASSERT_NE(view, nullptr);
    // Ranks 4 to 10 make seven rows, 135 apart: rank 4 stands at 805 and rank 10 at 805 - 6 * 135
    // = -5. A change of row height or count moves these numbers together.
    EXPECT_EQ(view->getInnerContainerSize().height, 955);
    ASSERT_NE(find("node_rank_4", view), nullptr);
    EXPECT_EQ(find("node_rank_4", view)->getPosition(), plat::Vec2(0, 805));
    EXPECT_EQ(find("node_rank_10", view)->getPosition(), plat::Vec2(0, -5));
    EXPECT_EQ(text_of("label_ranking", find("node_rank_10", view)), "10");
    EXPECT_EQ(week().list_user[0].rank_shown, 1) << "the result taken as shown";
    EXPECT_EQ(text_of("label_time", d), "4d") << "four days and more";
}

// One room serves three openings: a success, a failure and silence. The first two must end the
// loading and fill the podium, the third must leave the dialog closable.
TEST_F(WeekRankTest, InARoomTheListWaitsForTheServersAnswerOrFailure) {
    sendHostMessage("RACE_SERVER_JOIN_SUCC:race_type_week_rank:room5");
    for (const char* answer : {"RACE_SERVER_FETCH_SUCC:+:race_type_week_rank:+:u1,30*-*Kim*-*user_icon_44",
                               "RACE_SERVER_CALL_FAIL", ""}) {
        SCOPED_TRACE(answer);
        open("race_type_week_rank");
        DialogWeekRank* d = dialog();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(*host().lastArg("of_race_fetch"), "race_type_week_rank,room5");
        // Three seconds lie well inside the wait, so the loading node must still be there and the
        // podium must have no names yet.
        stepSeconds(3);
        EXPECT_NE(find("csb_node_race_loading", d), nullptr) << "waiting";
        EXPECT_EQ(text_of("label_rank_name", find("node_rank_1", d)), "");
        if (*answer) {
            sendHostMessage(answer);
            stepSeconds(1.5);
            EXPECT_EQ(find("csb_node_race_loading", d), nullptr);
            // Success and failure both have to bring the state back to idle, or the next opening
            // would find a request still under way.
            EXPECT_EQ(g->magic->race_server_state, race_server_state_idle);
            EXPECT_EQ(text_of("label_rank_name", find("node_rank_1", d)), week().list_user[0].user_name);
        } else {
            EXPECT_TRUE(tap_shown("button_close", d)) << "no answer: close still works";
            EXPECT_EQ(dialog(), nullptr);
            continue;
        }
        ASSERT_TRUE(tap_shown("button_close", d));
        stepFrames(1);
    }
    // Kim's 30 came with the first answer and still leads, so neither the failure nor the
    // unanswered opening wiped the standings.
    EXPECT_EQ(week().list_user[0].user_name, "Kim") << "the answer laid in";
}

// Rank 2 is on the podium and rank 7 in the list, which are marked in different ways: a background
// on the podium, a frame and a name colour in the row. Each check compares with the rank, so it
// also proves that the other mark is absent.
TEST_F(WeekRankTest, ThePlayersPlaceOrRowIsMarked) {
    // Without the effect's file the dialog has to leave the light out and still open with its
    // other marks.
    testsupport::ShippedWithout no_light({"spine/ui/ui_the_charts_light_effect.skel"});
    for (int rank : {2, 7}) {
        SCOPED_TRACE(rank);
        place_player(rank);
        DialogWeekRank* d = open_built();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(shown("week_rank_bg_2_1", d) != nullptr, rank == 2);
        EXPECT_EQ(find("spine_light_effect", find("node_rank_2", d)) != nullptr, false) << "no light file: no light";
        plat::Node* row7 = find("node_rank_7", d);
        ASSERT_NE(row7, nullptr);
        EXPECT_EQ(shown("sp_week_rank_frame_2", row7) != nullptr, rank == 7);
        EXPECT_EQ(find("label_rank_name", row7)->getColor() == plat::Color3B(31, 105, 174), rank == 7);
        // own_row counts from 0 over the whole ranking, podium included: rank 7 is 6.
        EXPECT_EQ(d->own_row, rank - 1);
        // The own head opens the name dialog.
        plat::Node* own = rank == 2 ? find("node_rank_2", d) : row7;
        ASSERT_TRUE(tap_shown("button_user_head", own));
        plat::Node* name_dialog = find("csb_node_dialog_setting_name", d);
        ASSERT_NE(name_dialog, nullptr);
        // The name dialog lies under the rank dialog and has a button of the same name, so it must
        // be gone before the next tap looks for button_close.
        ASSERT_TRUE(tap_shown("button_close", name_dialog));
        stepFrames(1);
        ASSERT_TRUE(tap_shown("button_close", d));
        stepFrames(1);
    }
}

TEST_F(WeekRankTest, AwardTipsOpenMoveCloseAndHide) {
    DialogWeekRank* d = open_built();
    ASSERT_NE(d, nullptr);
    // One tip node serves the award buttons; it is moved to the tapped one and shown or hidden.
    plat::Node* tip = find("node_click_award_content", d);
    ASSERT_TRUE(tap_shown("button_rank_award_1", d));
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->getPosition(), plat::Vec2(0, 0));
    EXPECT_NE(find("csbnode_help_info_current", tip), nullptr);
    ASSERT_TRUE(tap_shown("button_rank_award_1", d));
    EXPECT_FALSE(tip->isVisible()) << "a second tap closes it";
    ASSERT_TRUE(tap_shown("button_rank_award_1", d));
    // Tapping another award while the tip is open moves it there. Just a second tap on the same
    // award closes it.
    ASSERT_TRUE(tap_shown("button_rank_award_3", d));
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->getPosition(), plat::Vec2(235, -60));
    stepSeconds(3.1);
    EXPECT_FALSE(tip->isVisible()) << "untouched it hides";
}

// Second place earns one hammer and one bomb. The counts are read around each step, to separate
// the grant by the race dialog from the gift dialog that presents it.
TEST_F(WeekRankTest, AWonRaceGrantsItsAwardOnceAfterItsLastRow) {
    place_player(2);
    // Ten seconds past the end, so the race is over and the player's place decides the state.
    plat::Clock::set(week().race_time_end + 10);
    const int64_t hammers = count("hammer");
    const int64_t bombs = count("bomb");
    open("race_type_week_rank");
    stepSeconds(0.5);
    EXPECT_EQ(count("hammer"), hammers) << "not before a second after the last row";
    // Now 1.5 seconds after opening: the rows took less than half a second and the award waits one
    // more.
    stepSeconds(1);
    EXPECT_EQ(count("hammer"), hammers + 1);
    EXPECT_EQ(count("bomb"), bombs + 1);
    EXPECT_EQ(g->gift_box_skin, "skin_blue");
    auto* gift = child_of<DialogGiftShow>(dialog());
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->award_text, "hammer,1;bomb,1");
    // The state has to leave won with the grant, since a race still in that state is granted again
    // at the next opening.
    EXPECT_EQ(week().of_get_race_state(), race_state_lost) << "handled";
    // The taps' results are not checked, as the gift dialog may already be gone by the second one.
    // What counts is that neither adds a second award.
    tap_shown("button_close", gift);
    stepSeconds(1);
    tap_shown("button_close", gift);
    stepSeconds(2);
    EXPECT_EQ(count("hammer"), hammers + 1) << "the gift dialog only shows it";
    ASSERT_TRUE(tap_shown("button_close", dialog()));
    stepFrames(1);
    open("race_type_week_rank");
    stepSeconds(3);
    EXPECT_EQ(count("hammer"), hammers + 1) << "reopened: nothing more";
    EXPECT_EQ(child_of<DialogGiftShow>(dialog()), nullptr);
}

// The dialog is closed between its last row and the award, a gap of about a second, so the state
// must carry the claim over to the next opening and through the save.
TEST_F(WeekRankTest, ClosedBeforeTheAwardStepItGrantsAtTheNextOpeningAlsoAfterARestart) {
    place_player(1);
    plat::Clock::set(week().race_time_end + 10);
    const int64_t hammers = count("hammer");
    open("race_type_week_rank");
    stepSeconds(0.5);
    ASSERT_TRUE(tap_shown("button_close", dialog()));
    // Runs past the moment the award would have come, to show that closing stopped the pending
    // step and nothing is granted unseen.
    stepSeconds(2);
    EXPECT_EQ(count("hammer"), hammers);
    ASSERT_EQ(week().of_get_race_state(), race_state_won);

    start();  // killed and started again
    plat::Scene* scene = plat::Scene::create();
    // The helpers look under this member, so it must point at the new run's layer before the next
    // opening.
    layer = plat::Layer::create();
    scene->addChild(layer);
    plat::Director::getInstance()->runWithScene(scene);
    plat::Director::getInstance()->applyPendingScene();
    ASSERT_EQ(week().of_get_race_state(), race_state_won) << "still waiting for its award";
    open("race_type_week_rank");
    stepSeconds(2);
    EXPECT_EQ(count("hammer"), hammers + 1);
    // The saves are flushed so that the next start reads the granted state from the files.
    plat::FileUtils::getInstance()->flushSaves();
    start();
    EXPECT_EQ(count("hammer"), hammers + 1) << "saved";
    EXPECT_EQ(week().of_get_race_state(), race_state_none);
    // Asking for the award directly gives an empty one too, so the grant cannot be repeated by
    // going round the dialog.
    EXPECT_EQ(week().of_race_award_do().award, "");
}

TEST_F(WeekRankTest, ANameChangeRedrawsOnlyTheOwnRow) {
    place_player(7);
    DialogWeekRank* d = open_built();
    ASSERT_NE(d, nullptr);
    // Read before the change, so a redraw that shifted or rebuilt the neighbouring row would show
    // as a different name.
    const std::string other = text_of("label_rank_name", find("node_rank_6", d));
    ASSERT_TRUE(tap_shown("button_user_head", find("node_rank_7", d)));
    ASSERT_TRUE(rename_to("Zed", d));
    EXPECT_EQ(text_of("label_rank_name", find("node_rank_7", d)), "Zed");
    EXPECT_EQ(text_of("label_rank_name", find("node_rank_6", d)), other);
}

TEST_F(WeekRankTest, TheHandHintShowsOnTheFirstOpeningOnly) {
    DialogWeekRank* d = open_built();
    ASSERT_NE(d, nullptr);
    EXPECT_NE(find("csb_hand_click", d), nullptr);
    // The hint is up after half a second and gone by 3.6 seconds after the opening.
    stepSeconds(3.1);
    EXPECT_EQ(find("csb_hand_click", d), nullptr) << "gone after 3 s";
    ASSERT_TRUE(tap_shown("button_close", d));
    stepFrames(1);
    d = open_built();
    EXPECT_EQ(find("csb_hand_click", d), nullptr);
    // The fallback is false, so this passes only when the dialog stored the flag. The key must
    // stay spelled this way, or players who have seen the hint would get it again.
    EXPECT_TRUE(plat::UserDefault::getInstance()->getBoolForKey("dialog_week_rack_head_effect", false));
}

TEST_F(WeekRankTest, TheCountDownSaysFinishedAtTheEndAndBackCloses) {
    DialogWeekRank* d = open_built();
    // Exactly the end already counts as finished. The step of just over a second lets the label be
    // drawn again.
    plat::Clock::set(week().race_time_end);
    stepSeconds(1.1);
    EXPECT_EQ(text_of("label_time", d), "Finished");
    ASSERT_TRUE(tap_shown("button_help_week_rank", d));
    EXPECT_NE(find("week_rank_help", d), nullptr);
    testsupport::pressBack();
    stepSeconds(1);
    EXPECT_EQ(find("week_rank_help", d), nullptr) << "Back closes the page on top first";
    // With the help page gone, the same key now reaches the dialog itself.
    testsupport::pressBack();
    stepFrames(1);
    EXPECT_EQ(dialog(), nullptr);
}

// The dialog against the desktop host's race room, its answers scripted:
// late, failed and hostile.
TEST_F(RaceDialogTest, TheWeekRankOnTheDesktopRoomLateFailedAndHostile) {
    plat::host::DesktopHost desk;
    // Puts the desktop host in place and gives the former one back when the test leaves, also when
    // an assertion returns early. It is declared after the desktop host and so destroyed before
    // it, which keeps the bridge from pointing at a host that is gone.
    struct Using {
        Using(plat::host::Host* h, plat::host::Host* back) : back_(back) { plat::host::HostBridge::setHost(h); }
        ~Using() { plat::host::HostBridge::setHost(back_); }
        plat::host::Host* back_;
    } using_desk(&desk, &host());
    UserRaceInfo& week = race("race_type_week_rank");
    ASSERT_TRUE(enter(week));
    // Here the host answers the join by itself within two frames; no message is sent by hand.
    stepFrames(2);
    ASSERT_EQ(week.server_room_id, "desk1");
    plat::Clock::advance(5 * 3600);

    // 300 frames at 60 a second are five seconds: the dialog is still waiting at 4 and has its
    // list at 6.5.
    desk.setRaceDelayFrames(300);  // five seconds late
    open("race_type_week_rank");
    auto* d = child_of<DialogWeekRank>(layer);
    stepSeconds(4);
    EXPECT_NE(find("csb_node_race_loading", d), nullptr) << "still waiting";
    stepSeconds(2.5);
    EXPECT_EQ(find("csb_node_race_loading", d), nullptr);
    int from_room = 0;
    // The comparison adds 1 for each id that begins with u1. Nine of the ten match, so the room's
    // players replaced all the opponents and left the player in place.
    for (const UserInfo& u : week.list_user) from_room += u.user_id.rfind("u1", 0) == 0;
    EXPECT_EQ(from_room, 9) << "the room's players";
    ASSERT_TRUE(tap_shown("button_close", d));
    stepFrames(1);

    // The whole save text is compared, so a failure that altered any saved field would be noticed.
    const std::string before = week.of_get_save_text();
    desk.setRaceDelayFrames(1);
    desk.setRaceAnswer("of_race_fetch", "RACE_SERVER_CALL_FAIL");
    open("race_type_week_rank");
    stepSeconds(1.5);
    EXPECT_EQ(find("csb_node_race_loading", child_of<DialogWeekRank>(layer)), nullptr) << "a failure builds the list";
    EXPECT_EQ(week.of_get_save_text(), before) << "and changes nothing";
    ASSERT_TRUE(tap_shown("button_close", child_of<DialogWeekRank>(layer)));
    stepFrames(1);

    // The id is taken from the real list, so the scripted answer meets an entry that exists and
    // its odd fields are really taken in.
    const std::string first = week.list_user[0].user_id;
    // The first entry has a usable score, a name made of a save key in brackets with line breaks,
    // and a path as its icon. The entries after it are empty or have too few parts, and must not
    // add users.
    desk.setRaceAnswer("of_race_fetch", "RACE_SERVER_FETCH_SUCC:+:race_type_week_rank:+:" + first +
                                            ",9999*-*[list_user]\r\n*-*../../../etc/passwd:,,:x,1*-*a,b*-*c");
    open("race_type_week_rank");
    stepSeconds(1.5);
    const UserInfo& top = week.list_user[0];
    EXPECT_EQ(top.user_id, first);
    EXPECT_EQ(top.score, 9999);
    // The brackets and line breaks are dropped. Left in, the name would read as a key inside the
    // save text and could cut the list short.
    EXPECT_EQ(top.user_name, "list_user");
    // An icon that is not one of the game's is replaced by a default and never used as a file
    // name.
    EXPECT_EQ(top.user_icon, "user_icon_woman");
    EXPECT_EQ(text_of("label_rank_name", find("node_rank_1", child_of<DialogWeekRank>(layer))), "list_user");
    start();
    // Loaded again from the save, the list still has its ten users, so nothing in the answer broke
    // the text. The references from before the start are not used here.
    EXPECT_EQ(race("race_type_week_rank").list_user.size(), 10u) << "the save reads back whole";
}

}  // namespace
