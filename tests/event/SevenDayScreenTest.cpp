// The seven-day gift, opened directly on the map (no screen of the game
// opens it), over the host's dates.
#include <ostream>

#include "EventScreenTest.h"
#include "KillPoints.h"
#include "common/PF.h"
#include "event/DialogSevenDayGift.h"
#include "support/TestDays.h"

using testsupport::findNode;
using testsupport::stepSeconds;

namespace {

// Opens the seven-day gift on the map under chosen host dates and follows it through taking,
// doubling, closing and restarting. A test sets the host's dates, lays down an earlier save,
// restarts the game and then opens the dialog, which picks the day from the save and the dates.
// Item counts and the exact save text show what was paid and booked. The last test cuts the
// payment at its disk writes and looks at the saves after a restart.
const char kGift[] = "csb_dialog_sevenday";
const char kSave[] = "pub_data_seven_day_gift";

// One row of the parameterised test: a save as an earlier session left it, and the box it should
// lead to.
struct Streak {
    const char* name;
    const char* save;  // nullptr: none
    int day;           // 0: taken today, the dialog does not open
};
// GoogleTest finds this overload by the argument's type; without it a failing row would be printed
// as raw bytes.
void PrintTo(const Streak& s, std::ostream* os) { *os << s.name; }

class SevenDayScreenTest : public EventScreenTest {
protected:
    // The host's today and yesterday.
    void host_day(int64_t today, int64_t yesterday) {
        // Both dates are yyyymmdd numbers, and yesterday is a separate answer, so a test must move
        // the two together.
        host().answerLong("of_get_today_number", today);
        host().answerLong("of_get_yesterday_number", yesterday);
    }
    // An earlier session took the gift of `day` on `last`.
    static std::string taken(int64_t day, int64_t last) {
        // The key order matters, since tests compare this text with the whole save.
        return PF::create_key("sevenday_count", static_cast<long long>(day)) +
               PF::create_key("sevenday_lastday", static_cast<long long>(last));
    }
    // The save must be in place before fresh_start(), so that the new session finds it. A null
    // text writes no gift save, which gives a first run.
    void earlier_save(const char* text) {
        won_before(11);
        if (text) PF::save_string(kSave, text);
        plat::Director::getInstance()->reset();
        fresh_start();
    }
    // nullptr has two meanings here: the map is not showing, or the dialog refused because today's
    // gift was taken.
    DialogSevenDayGift* open(DialogListener* listener = nullptr) {
        if (!on_map()) return nullptr;
        return DialogSevenDayGift::make(map_layer(), 999, listener);
    }
    // Closes the gift dialog and waits until it has gone.
    static void close_gift_of(DialogSevenDayGift* gift) {
        take_gift(gift);
        // The limit of 120 frames keeps a dialog that never leaves from hanging the test. The
        // helper returns either way, so a caller that depends on the closing must check for it.
        for (int i = 0; i < 120 && child_of<DialogGiftShow>(gift); ++i) testsupport::stepFrames(1);
    }
    // Gives the one box with a visible check mark, 0 for none and -1 for several. With boxes 2 and
    // 5 marked, day becomes 2 and then -1, and further marks leave it at -1.
    static int highlighted() {
        int day = 0;
        for (int i = 1; i <= 7; ++i) {
            plat::Node* box = findNode("node_box" + std::to_string(i), findNode(kGift));
            if (box && shown("sp_checked", box)) day = day ? -1 : i;
        }
        return day;
    }
};

class SevenDayStreakTest : public SevenDayScreenTest, public ::testing::WithParamInterface<Streak> {};

// Runs once for each row of the table below, with today fixed at 12 March 2024.
TEST_P(SevenDayStreakTest, TheSaveAndTheHostsDatesPickTodaysBox) {
    const Streak& s = GetParam();
    host_day(20240312, 20240311);
    earlier_save(s.save);
    DialogSevenDayGift* gift = open();
    if (s.day == 0) {
        EXPECT_EQ(gift, nullptr) << "today's gift was taken";
        EXPECT_EQ(findNode(kGift), nullptr);
        return;
    }
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(highlighted(), s.day);
    for (int i = 1; i <= 7; ++i) {
        plat::Node* box = findNode("node_box" + std::to_string(i), findNode(kGift));
        // Today's box and the later ones still show the lock. For day 4, boxes 1 to 3 are open and
        // 4 to 7 locked.
        EXPECT_EQ(shown("sp_lock", box) != nullptr, i >= s.day) << i;
    }
    EXPECT_FALSE(shown("sp_chirstmas_day7_hat"));
}

// The rows keep only the c_str() pointers, so these strings must live as long as the program;
// temporaries would leave the rows dangling.
const std::string kYesterday3 = PF::create_key("sevenday_count", 3LL) + PF::create_key("sevenday_lastday", 20240311LL);
const std::string kOlder3 = PF::create_key("sevenday_count", 3LL) + PF::create_key("sevenday_lastday", 20240310LL);
const std::string kYesterday7 = PF::create_key("sevenday_count", 7LL) + PF::create_key("sevenday_lastday", 20240311LL);
const std::string kToday = PF::create_key("sevenday_count", 2LL) + PF::create_key("sevenday_lastday", 20240312LL);

// A count of 3 taken yesterday leads to day 4, but taken two days ago it starts again at 1. After
// a count of 7 the streak stays on day 7 instead of wrapping, and an unreadable count acts as a
// first run.
INSTANTIATE_TEST_SUITE_P(Days, SevenDayStreakTest,
                         ::testing::Values(Streak{"FirstRun", nullptr, 1}, Streak{"TakenYesterday", kYesterday3.c_str(), 4},
                                           Streak{"StreakBroken", kOlder3.c_str(), 1},
                                           Streak{"AfterSevenDays", kYesterday7.c_str(), 7},
                                           Streak{"Damaged", "[sevenday_count]x", 1},
                                           Streak{"TakenToday", kToday.c_str(), 0}),
                         [](const ::testing::TestParamInfo<Streak>& info) { return std::string(info.param.name); });

TEST_F(SevenDayScreenTest, TakePaysTodaysGiftOnceBooksTheDayAndReportsItsCloseAfterTheGift) {
    host_day(20240312, 20240311);
    earlier_save(kYesterday3.c_str());
    testsupport::RecordingListener heard;
    DialogSevenDayGift* gift = open(&heard);
    ASSERT_NE(gift, nullptr);
    const int64_t hammers = item("hammer").count;
    testsupport::pressBack();
    stepSeconds(0.2);
    EXPECT_TRUE(shown(kGift)) << "Back does nothing";
    EXPECT_EQ(item("hammer").count, hammers);

    plat::Node* take = shown("button_getit_one", findNode(kGift));
    ASSERT_NE(take, nullptr) << "no video: the one-button row";
    testsupport::tapNode(take);
    // The second tap checks that a quick double tap cannot pay again.
    testsupport::tapNode(take);
    EXPECT_EQ(item("hammer").count, hammers + 1) << "day 4: one hammer, once";
    // The day is booked while the gift is still on show, so quitting at this point does not offer
    // it again.
    EXPECT_EQ(PF::read_string(kSave), taken(4, 20240312));
    EXPECT_FALSE(shown(kGift)) << "the gift dialog shows it";
    close_gift_of(gift);
    ASSERT_EQ(child_of<DialogGiftShow>(gift), nullptr);
    EXPECT_EQ(item("hammer").count, hammers + 1);
    EXPECT_TRUE(heard.codes.empty()) << "a second after the gift";
    // The close is reported about a second after the gift has gone; 1.1 seconds steps just past
    // that.
    stepSeconds(1.1);
    EXPECT_EQ(heard.codes, std::vector<int>{seven_day_gift_closed});
    EXPECT_EQ(heard.senders, std::vector<DialogPub*>{nullptr});
    EXPECT_EQ(findNode(kGift), nullptr);

    // The same day after a restart: no second gift.
    fresh_start();
    EXPECT_EQ(open(), nullptr);
    EXPECT_EQ(item("hammer").count, hammers + 1);
    // The next day goes on with day 5.
    host_day(20240313, 20240312);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(highlighted(), 5);
}

TEST_F(SevenDayScreenTest, DoubleAfterAWatchedVideoPaysTwiceTheGiftAndTakeNoLongerPays) {
    // The answer 1 brings up the two-button row. Playing returns nothing, so the outcome arrives
    // only through the messages sent below.
    host().answerLong("of_vedio_can_play", 1, plat::host::sig::kTextToLong);
    host().answerVoid("of_vedio_play", plat::host::sig::kTextToVoid);
    host_day(20240312, 20240311);
    earlier_save(nullptr);
    g->level_number = 12;
    DialogSevenDayGift* gift = open();
    ASSERT_NE(gift, nullptr);
    plat::Node* root = findNode(kGift);
    ASSERT_TRUE(shown("node_button_two_pos", root)) << "a video: the two-button row";
    EXPECT_FALSE(shown("node_button_one_pos", root));
    const int64_t lines = item("beforelineline").count;

    // A failed video gives nothing and lets the player take the gift.
    ASSERT_TRUE(tap_shown("button_double", root));
    // Tapping take while the video is pending must be ignored; otherwise the player could have
    // both the plain gift and the doubled one.
    testsupport::tapNode(findNode("button_getit_two", root));
    stepSeconds(0.5);
    testsupport::sendHostMessage("VIDEO_PLAY_FAIL");
    stepSeconds(0.3);
    EXPECT_EQ(item("beforelineline").count, lines) << "nothing for a failed video, and take waited";

    // The failure has to make the button usable again, or this second try would not start.
    ASSERT_TRUE(tap_shown("button_double", root));
    testsupport::tapNode(findNode("button_getit_two", root));
    stepSeconds(0.5);
    testsupport::sendHostMessage("VIDEO_PLAY_SUCC");
    stepSeconds(0.2);
    // Only 0.2 seconds have passed since the success; the next step brings it to 0.7, beyond the
    // half-second delay.
    EXPECT_EQ(item("beforelineline").count, lines) << "half a second after the video";
    stepSeconds(0.5);
    EXPECT_EQ(item("beforelineline").count, lines + 2) << "day 1 doubled, and take paid nothing";
    // Doubling changes the amount, not the streak: the count saved is 1.
    EXPECT_EQ(PF::read_string(kSave), taken(1, 20240312));
    close_gift_of(gift);
    stepSeconds(1.1);
    EXPECT_EQ(findNode(kGift), nullptr);
    EXPECT_EQ(item("beforelineline").count, lines + 2);
}

// No message is sent here, so only the dialog's own timeout can pay: nothing after 29 seconds, the
// doubled gift by 31.
TEST_F(SevenDayScreenTest, AVideoThatNeverAnswersIsCountedWatchedAfterThirtySeconds) {
    host().answerLong("of_vedio_can_play", 1, plat::host::sig::kTextToLong);
    host().answerVoid("of_vedio_play", plat::host::sig::kTextToVoid);
    host_day(20240312, 20240311);
    earlier_save(nullptr);
    g->level_number = 12;
    ASSERT_NE(open(), nullptr);
    const int64_t lines = item("beforelineline").count;
    ASSERT_TRUE(tap_shown("button_double", findNode(kGift)));
    stepSeconds(29);
    EXPECT_EQ(item("beforelineline").count, lines);
    stepSeconds(2);
    EXPECT_EQ(item("beforelineline").count, lines + 2);
}

// Needs no fixture, as the text depends on the arguments alone. With both flags set the amounts
// are doubled, and the lives are added on day 7 but not on day 3.
TEST(SevenDayGiftText, DaySevenOfAFestivalDayAddsUnlimitedLives) {
    EXPECT_EQ(DialogSevenDayGift::of_get_gift_text(7, false, false), "hammer,1;bomb,1");
    EXPECT_EQ(DialogSevenDayGift::of_get_gift_text(7, true, true), "hammer,2;bomb,2;life_unlimited,2");
    EXPECT_EQ(DialogSevenDayGift::of_get_gift_text(3, true, true), "beforesame,2");
}

}  // namespace

namespace {

using SevenDayKillTest = killpoints::KillTest<SevenDayScreenTest>;

// The payment touches two saves, the booked day and the items, and a cut between writes must not
// leave them disagreeing.
TEST_F(SevenDayKillTest, TodaysGiftCutAtAnyOfItsWritesIsPaidOnceOrStillThere) {
    host_day(20240312, 20240311);
    earlier_save(kYesterday3.c_str());
    killpoints::Path path;
    // Begins from what is on disk, with the dialog open and day 4 still to take.
    path.start = [this] {
        plat::Director::getInstance()->reset();
        fresh_start();
        ASSERT_NE(open(), nullptr);
    };
    // The extra 0.3 seconds of frames let the writes that follow the tap happen within the
    // measured stretch.
    path.award = [] {
        ASSERT_TRUE(tap_shown("button_getit_one", findNode(kGift)));
        stepSeconds(0.3);
    };
    // Both saves are looked at together: items without the booked day would mean a second payment,
    // and a booked day without items a lost gift.
    path.state = [this] { return saves_after_restart({kSave, "pub_save_reduz_magic_100"}); };
    killpoints::cut_at_every_write(disk, writablePath(), path);
}

}  // namespace
