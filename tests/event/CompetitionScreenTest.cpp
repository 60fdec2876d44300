// The competition board from the home bar and from a won level's result,
// and its start notice, for a competition an earlier session left running.
#include <algorithm>

#include "EventScreenTest.h"
#include "KillPoints.h"
#include "event/DialogCompetitionResult.h"
#include "event/DialogCompetitionStart.h"
#include "event/ReduzCompetition.h"
#include "engine/ui/ScrollView.h"
#include "support/TestDays.h"

using testsupport::findNode;
using testsupport::stepSeconds;

namespace {

const char kBoard[] = "dialog_rank_result";
const char kStar[] = "music/sound_star.mp3";

// The tests write a competition into the save, restart, and then look at the board as the player
// would reach it. The board keeps its rows in rank order, so the index in rows is the place shown.
// A helper computes where a row must stand, which tells a finished climb from one still under way.
class CompetitionScreenTest : public EventScreenTest {
protected:
    ReduzCompetition& competition() { return *g->competition; }
    // An earlier session left a competition running (or over, with its end
    // in the past) with these rivals, best first, and the player's points;
    // the rivals last moved now.
    void earlier_competition(int self, const std::vector<int>& rivals, int64_t end_in = 82800) {
        won_before(11);
        ReduzCompetition& c = competition();
        c.competition_state = 1;
        // A competition lasts 86400 seconds, so the start follows from the end. The default of
        // 82800 leaves 23 hours and puts the start an hour ago; -60 gives one that ended a minute
        // ago.
        c.time_begin = plat::Clock::now() + end_in - 86400;
        c.time_end = plat::Clock::now() + end_in;
        c.score_self = self;
        c.list_row.clear();
        for (size_t i = 0; i < rivals.size(); ++i) {
            ReduzCompetitionRow row;
            row.name = "Rival" + std::to_string(i);
            // Rivals with an even index get the man's picture and those with an odd one the
            // woman's, which the board test checks by row.
            row.head_kind = i % 2 ? "2" : "1";
            row.score = rivals[i];
            // Rivals step after 600 seconds at the earliest, so a stamp of now keeps the given
            // scores unchanged when the board opens.
            row.time_last_step = plat::Clock::now();
            c.list_row.push_back(row);
        }
        // The save must be made before the reset, since the restarted game knows the competition
        // only from it.
        c.of_save_data();
        plat::Director::getInstance()->reset();
        fresh_start();
    }
    static DialogCompetitionResult* board() {
        plat::Node* root = findNode(kBoard);
        return root ? dynamic_cast<DialogCompetitionResult*>(root->getParent()) : nullptr;
    }
    // The board from the home bar's competition button.
    DialogCompetitionResult* board_from_bar() {
        // Each missing step gives null, so the caller's single check covers the map, the button
        // and the board itself.
        if (!on_map()) return nullptr;
        stepSeconds(1.5);
        close_other_events();
        if (!tap_shown("button_competition")) return nullptr;
        return board();
    }
    static float row_y(DialogCompetitionResult* b, size_t k) {
        // Positions count upwards from the bottom of the container while ranks count down from its
        // top. A row is 108 high, so row 2 stands at the height less 324.
        return b->scroll_view->getInnerContainerSize().height - 108.0f * static_cast<float>(k + 1);
    }
    static bool on(plat::Node* row, const char* name) { return row && shown(name, row) != nullptr; }
    // A small level won by a swap that moves a line piece into the match, with a line goal.
    static testsupport::PlayLevel line_level(int number) {
        testsupport::PlayLevel level = winnable(number);
        // The 1 puts one line piece into an otherwise plain field, and the goals ask for one line
        // piece besides the usual pieces.
        level.tool = {"0,0,0,0,0", "0,0,0,0,0", "0,0,0,0,0", "0,0,1,0,0", "0,0,0,0,0"};
        level.goals = "[target_s0]2[target_s0][target_line]1[target_line]";
        return level;
    }
};

TEST_F(CompetitionScreenTest, AWonLevelsLinePiecesReachTheBoardWhereThePlayersRowClimbsToItsNewRank) {
    // With 55 points the player is sixth, index 5. One point more equals the three rivals at 56,
    // and equal scores rank behind the player, so the row climbs three places to index 2. A gain
    // of up to 34 gives the same place, since the next rival has 90.
    earlier_competition(55, {100, 90, 56, 56, 56, 50, 40, 30});
    play_from_map(line_level(12));
    ASSERT_TRUE(win());
    // Points won in the level wait here until the board opens, which adds them to the score and
    // sets this to zero.
    const int gain = competition().score_pending;
    ASSERT_GE(gain, 1) << "the line piece counted";
    on_panel(1.5);
    ASSERT_TRUE(tap_shown("button_next"));
    ASSERT_TRUE(wait_for(kBoard, 5)) << "the board comes after the result";
    DialogCompetitionResult* b = board();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(competition().score_pending, 0);
    EXPECT_EQ(competition().score_self, 55 + gain);
    ASSERT_EQ(b->rows.size(), 9u);
    // The pointer is kept, so later checks can follow this row through the list while the others
    // move past it.
    plat::Node* self = b->rows[5];
    EXPECT_EQ(self->getPositionY(), row_y(b, 5)) << "at its old place";
    EXPECT_TRUE(on(self, "sp_frame_self"));
    EXPECT_TRUE(on(self, "sp_rank3")) << "already labelled with its new rank";
    EXPECT_EQ(text_of("text_name_self", self), "YOU");
    // This row is still fifth on the screen but already carries its place after the climb, since
    // all labels are set at the start and only the rows move.
    EXPECT_EQ(text_of("label_rank_number", b->rows[4]), "6") << "the rival it passes";
    const int stars = played(kStar);
    // At 1.2 seconds the gained points are on show and the row hasn't moved yet.
    stepSeconds(1.2);
    plat::Node* effect = findNode("node_effect", findNode(kBoard));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(text_of("label_count", effect), "+" + std::to_string(gain));
    EXPECT_EQ(b->rows[5], self) << "no climb before 1.8 s";
    // Now 1.9 seconds in. The climb begins at 1.8 and needs 0.1 per rank, so the row has left its
    // old place without reaching the new one.
    stepSeconds(0.7);
    EXPECT_NE(b->rows[5], self) << "the climb has begun";
    EXPECT_NE(b->rows[2], self) << "a rank each 0.1 s";
    stepSeconds(0.4);
    // The sound manager drops a repeat within 0.1 s of the last one.
    EXPECT_GE(played(kStar) - stars, 2) << "the steps sound";
    EXPECT_EQ(b->rows[2], self) << "three ranks up";
    EXPECT_EQ(self->getPositionY(), row_y(b, 2));
    // The rival that was passed last has moved down into the place below.
    EXPECT_EQ(b->rows[3]->getPositionY(), row_y(b, 3));
    stepSeconds(3);
    EXPECT_FALSE(b->is_scroll_play) << "the board has scrolled to the new rank";

    testsupport::pressBack();
    stepSeconds(0.2);
    EXPECT_EQ(findNode(kBoard), nullptr);
    // The load shows that the points were saved once, with none still waiting to be added.
    fresh_start();
    EXPECT_EQ(competition().score_self, 55 + gain) << "booked once";
}

TEST_F(CompetitionScreenTest, TheHomeBarsBoardShowsRanksBoxesAndTimeAndItsCloseClosesIt) {
    // Without points the player stands below all twelve rivals. 3661 seconds are 1:01:01, a value
    // that shows hours, minutes and seconds alike.
    earlier_competition(0, {120, 110, 100, 90, 80, 70, 60, 50, 40, 30, 20, 10}, 3661);
    DialogCompetitionResult* b = board_from_bar();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->rows.size(), 13u);
    EXPECT_TRUE(on(b->rows[12], "sp_frame_self")) << "below every rival: the last row";
    EXPECT_EQ(b->rows[12]->getPositionY(), row_y(b, 12));
    struct Row {
        size_t k;
        const char* rank_sprite;
        const char* box;  // nullptr: none
        const char* number;
    } rows[] = {{0, "sp_rank1", "sp_box1", nullptr}, {2, "sp_rank3", "sp_box3", nullptr},
                {9, "sp_rank4", "sp_box4", "10"},    {10, "sp_rank4", nullptr, "11"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.k);
        plat::Node* row = b->rows[r.k];
        EXPECT_TRUE(on(row, r.rank_sprite));
        int boxes = 0;
        // Counts the boxes in view, so a row that shows the right box and a second one fails too.
        // Boxes go down to the tenth place, index 9.
        for (const char* box : {"sp_box1", "sp_box2", "sp_box3", "sp_box4"}) boxes += on(row, box);
        EXPECT_EQ(boxes, r.box ? 1 : 0);
        if (r.box) { EXPECT_TRUE(on(row, r.box)); }
        if (r.number) { EXPECT_EQ(text_of("label_rank_number", row), r.number); }
        EXPECT_EQ(text_of("text_name", row), "Rival" + std::to_string(r.k));
        EXPECT_TRUE(on(row, r.k % 2 ? "sp_header_woman" : "sp_header_man"));
    }
    EXPECT_TRUE(shown("sp_time_frame"));
    EXPECT_FALSE(shown("button_collect"));
    EXPECT_EQ(text_of("label_time_left", findNode(kBoard)), "1:01:01");
    plat::Clock::advance(61);
    stepSeconds(0.25);
    EXPECT_EQ(text_of("label_time_left", findNode(kBoard)), "1:00:00");
    // Opening from the home bar adds no points, so there is no climb and the board must not scroll
    // by itself.
    const float start_y = b->scroll_view->getInnerContainerPosition().y;
    stepSeconds(1);
    EXPECT_EQ(b->scroll_view->getInnerContainerPosition().y, start_y) << "no climb: the board stays";

    ASSERT_TRUE(tap_shown("button_close", findNode(kBoard)));
    // A second tap on a board that may already be closing. Its result doesn't matter, but it must
    // not break the closing.
    tap_shown("button_close", findNode(kBoard));
    stepSeconds(0.1);
    EXPECT_EQ(findNode(kBoard), nullptr) << "the home bar closed it";
}

TEST_F(CompetitionScreenTest, ABoardWithoutAListenerClosesItself) {
    earlier_competition(30, {50, 40});
    ASSERT_NE(on_map(), nullptr);
    DialogCompetitionResult* b = DialogCompetitionResult::make(map_layer(), 999, nullptr);
    ASSERT_NE(b, nullptr);
    // With a listener the closing is left to it, as the home bar does above. Here there is none,
    // so the board has to remove itself.
    testsupport::pressBack();
    stepSeconds(0.1);
    EXPECT_EQ(findNode(kBoard), nullptr);
}

TEST_F(CompetitionScreenTest, OverTheCollectButtonPaysTheFinalRanksPrizeOnceEvenUnderADoubleTapAndARestart) {
    // 95 points are behind only the rival with 100, which is rank 1 and the second prize. The
    // competition ended a minute ago, so the button to collect takes the place of the time.
    earlier_competition(95, {100, 90, 80}, -60);
    const int64_t coins = wallet().money1;
    const int64_t lines = item("beforelineline").count;
    DialogCompetitionResult* b = board_from_bar();
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(shown("sp_time_frame"));
    plat::Node* collect = shown("button_collect");
    ASSERT_NE(collect, nullptr);
    // Both taps go to the same node with no frame between them, so hiding the button later is not
    // enough: the first tap must already end the competition.
    testsupport::tapNode(collect);
    testsupport::tapNode(collect);
    EXPECT_EQ(wallet().money1, coins + 300) << "rank 1: 300 coins, once";
    EXPECT_EQ(item("beforelineline").count, lines + 2);
    EXPECT_EQ(competition().competition_state, 0);
    // A second gift dialog would mean that the second tap got through, even if the wallet had been
    // paid once.
    int gifts = 0;
    for (plat::Node* c : b->getChildren()) gifts += dynamic_cast<DialogGiftShow*>(c) != nullptr;
    EXPECT_EQ(gifts, 1);
    stepSeconds(0.3);
    EXPECT_FALSE(shown("button_collect"));

    // The app is killed with the gift still on show.
    plat::Director::getInstance()->reset();
    fresh_start();
    EXPECT_EQ(wallet().money1, coins + 300);
    // The idle state was saved with the prize, so finishing again after the restart has nothing to
    // give.
    EXPECT_EQ(competition().of_finish_competition(), "");
    ASSERT_NE(on_map(), nullptr);
    stepSeconds(1.5);
    EXPECT_FALSE(shown("button_competition")) << "nothing left to show";
}

TEST_F(CompetitionScreenTest, TheStartNoticeStartsADayOfCompetitionOnceAndReportsItsContinue) {
    won_before(11);
    ASSERT_NE(on_map(), nullptr);
    // The level the player has reached is taken over as the level at which the competition begins.
    g->level_number = 12;
    testsupport::RecordingListener heard;
    ASSERT_NE(DialogCompetitionStart::make(map_layer(), 1999, &heard), nullptr);
    const int64_t t = plat::Clock::now();
    ASSERT_TRUE(tap_shown("button_continue", findNode("dialog_rank_start")));
    // Back and another tap follow the first continue while the notice is still closing. Together
    // the three must start one competition and report once.
    testsupport::pressBack();
    tap_shown("button_continue", findNode("dialog_rank_start"));
    EXPECT_EQ(heard.codes, std::vector<int>{competition_start_continue});
    EXPECT_EQ(heard.senders, std::vector<DialogPub*>{nullptr});
    EXPECT_EQ(competition().competition_count_all, 1);
    EXPECT_EQ(competition().level_begin, 12);
    EXPECT_EQ(competition().time_end, t + 86400);
    EXPECT_TRUE(competition().is_in_competing());
    // The competition runs from the tap on, and doesn't wait for the closing timeline to end.
    EXPECT_NE(findNode("dialog_rank_start"), nullptr) << "its closing timeline plays";
    stepSeconds(0.5);
    EXPECT_EQ(findNode("dialog_rank_start"), nullptr);
}

}  // namespace

namespace {

using CompetitionKillTest = killpoints::KillTest<CompetitionScreenTest>;

// The prize is in the wallet and its collection in the competition's save. The two are compared
// together after each cut, because paying without closing the competition would let the prize be
// collected again.
TEST_F(CompetitionKillTest, ThePrizeCutAtAnyOfItsWritesIsPaidOnceOrStillToCollect) {
    earlier_competition(95, {100, 90, 80}, -60);
    killpoints::Path path;
    // Every round loads the saved competition, still to be collected, and opens the board afresh,
    // so nothing in memory survives from the round before.
    path.start = [this] {
        plat::Director::getInstance()->reset();
        fresh_start();
        ASSERT_NE(board_from_bar(), nullptr);
    };
    path.award = [] {
        ASSERT_TRUE(tap_shown("button_collect"));
        stepSeconds(0.3);
    };
    path.state = [this] { return saves_after_restart({"pub_save_ReduzCompetition_1", "pub_save_reduz_magic_100"}); };
    killpoints::cut_at_every_write(disk, writablePath(), path);
}

}  // namespace

namespace {

// The board's two effects that none of its steps plays.
TEST_F(CompetitionScreenTest, TheGrowingScoreAndTheOnePointEffectsPlayWhereTheyAreAsked) {
    earlier_competition(10, {100, 90});
    DialogCompetitionResult* b = board_from_bar();
    ASSERT_NE(b, nullptr);
    plat::Node* row = b->rows.at(0);
    plat::Node* label = findNode("text_name", row);
    ASSERT_NE(label, nullptr);
    // This is a copy of the list of children, made before the effect is added. Whatever is missing
    // from it afterwards must be the effect.
    const auto beside = label->getParent()->getChildren();
    const int sounds = testsupport::playedEffects("music/sound_coin_add.mp3");
    b->of_play_set_score_grew(label, 12);
    EXPECT_EQ(text_of("text_name", row), "+12");
    ASSERT_EQ(label->getParent()->getChildrenCount(), beside.size() + 1) << "the collect effect beside the label";
    // The effect has no name to look for, so it is found by comparing with the copy, and must lie
    // behind the label to leave the text readable.
    for (plat::Node* n : label->getParent()->getChildren()) {
        if (std::find(beside.begin(), beside.end(), n) == beside.end())
            EXPECT_LT(n->getLocalZOrder(), label->getLocalZOrder()) << "behind it";
    }
    EXPECT_EQ(testsupport::playedEffects("music/sound_coin_add.mp3"), sounds + 1);

    const size_t held = row->getChildrenCount();
    b->of_play_add_one_score(row, 30, 40);
    ASSERT_EQ(row->getChildrenCount(), held + 1);
    // The effect was just added, so it is taken as the last child of the row.
    plat::Node* effect = row->getChildren().back();
    EXPECT_EQ(effect->getPosition(), plat::Vec2(30, 40));
    EXPECT_FLOAT_EQ(effect->getScale(), 0.5f);
}

}  // namespace
