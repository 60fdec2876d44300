// The big spin's wheel after a won level of a run an earlier session
// started, and (the game never opens them otherwise) the wheel on its
// biggest slot and the run's notice, opened directly.
#include <cmath>
#include <cstdlib>
#include <map>

#include "EventScreenTest.h"
#include "game/DialogSelect.h"
#include "KillPoints.h"
#include "event/DialogBigSpinPlay.h"
#include "event/DialogBigSpinStart.h"
#include "event/ReduzBigSpin.h"
#include "support/TestDays.h"

using testsupport::findNode;
using testsupport::stepSeconds;

namespace {

const char kWheel[] = "dialog_bigspin_play";
const char kNotice[] = "DialogBigSpinStart_current";

// The tests play out over a run that is first saved and then loaded again, so the wheel and the
// notice work from what the disk holds. The wheel fixes its slot when it is made, pays when it
// stops, and books the grade along with the prize. The helpers read the wallet as a whole and the
// wheel's angle, so a test can compare state before and after a spin.
class BigSpinScreenTest : public EventScreenTest {
protected:
    ReduzBigSpin& spin() { return *g->big_spin; }
    // An earlier session started a run and spun `spins` times.
    void earlier_run(int spins, int count = 0) {
        won_before(11);
        spin().of_start_bigspin();
        // A run begins at grade 1 and each upgrade adds one, so three spins give grade 4, the
        // highest.
        for (int i = 0; i < spins; ++i) spin().of_do_upgrade();
        // The count is set after the upgrades, so the saved value is the one asked for whatever an
        // upgrade does to it.
        spin().current_count = count;
        // This save must come before the reset, because fresh_start() builds its models from the
        // saved data and the run would otherwise be lost.
        spin().of_save();
        plat::Director::getInstance()->reset();
        fresh_start();
    }
    static DialogBigSpinPlay* wheel() {
        // The named node is the root of the layout, and the dialog is its parent. The result is
        // null when no wheel is open or when the parent is of another type.
        plat::Node* root = findNode(kWheel);
        return root ? dynamic_cast<DialogBigSpinPlay*>(root->getParent()) : nullptr;
    }
    // The goods the wallet holds, by name (unlimited lives by their end).
    std::map<std::string, int64_t> goods() {
        std::map<std::string, int64_t> held{{"coins", wallet().money1}, {"life_unlimited", wallet().life_free_second}};
        for (const auto& item : wallet().items) held[item.first] = item.second.count;
        return held;
    }
    // Seeds the draw so that the next wheel lands on the slot.
    void seed_for_slot(int slot) {
        // Tries seeds in turn until the model's own draw gives the slot. Nothing may draw a random
        // number between this call and the making of the wheel, and the grade must already be the
        // final one. A failure here only leaves this helper, so callers still check the slot they
        // got.
        for (unsigned seed = 1; seed < 100000; ++seed) {
            std::srand(seed);
            if (spin().of_get_award_index() != slot) continue;
            // The trial draw has used up random numbers, so the same seed is set again and the
            // wheel repeats that draw.
            std::srand(seed);
            return;
        }
        FAIL() << "no seed draws slot " << slot;
    }
    static float turned(plat::Node* wheel_root) {
        // fmod keeps the sign of the rotation, so a wheel turned to -90 gives -90 here and becomes
        // 270 on the next line.
        const float r = std::fmod(findNode("node_spin", wheel_root)->getRotation(), 360.0f);
        return r < 0 ? r + 360.0f : r;
    }
};

TEST_F(BigSpinScreenTest, AWonLevelSpinsTheWheelOntoItsSlotPaysItOnceAndTheResultGoesOn) {
    earlier_run(0);
    play_from_map(winnable(12));
    ASSERT_TRUE(win(kWheel)) << "the level of grade 1 earned a spin";
    DialogBigSpinPlay* w = wheel();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(findNode("dialog_succ"), nullptr) << "the wheel comes before the result";
    stepSeconds(1);
    EXPECT_TRUE(shown("sp_current_pie1"));
    EXPECT_FALSE(shown("sp_current_pie2"));
    EXPECT_EQ(text_of("label_hammer", findNode(kWheel)), "X1");
    EXPECT_EQ(text_of("label_biggest_coin_count", findNode(kWheel)), "10000");
    EXPECT_FALSE(shown("button_close", findNode(kWheel)));
    testsupport::pressBack();
    stepSeconds(0.2);
    ASSERT_NE(findNode(kWheel), nullptr) << "Back waits for the close button";

    // The slot is already settled before play is tapped, so the expected prize can be read now and
    // compared with what the turn really pays.
    const int slot = w->award_index;
    const std::string name = slot == 0 ? "coins" : spin().award_names[static_cast<size_t>(slot)];
    const int64_t amount = spin().award_amounts[static_cast<size_t>(slot)];
    // The snapshot holds every good and not just the prize, so a payment into the wrong item shows
    // up as well.
    std::map<std::string, int64_t> before = goods();
    ASSERT_TRUE(tap_shown("button_play", findNode(kWheel)));
    // A second tap while the wheel turns must neither start another spin nor pay again.
    testsupport::tapNode(findNode("button_play", findNode(kWheel)));
    // The payment falls between 7.5 and 8.1 seconds after the tap. The two waits enclose that
    // moment, so a shorter or longer turn of the wheel needs both changed.
    stepSeconds(7.5);
    EXPECT_EQ(goods(), before) << "nothing before the wheel stops";
    stepSeconds(0.6);
    // Slot i is centred i x 45 degrees clockwise of the pointer.
    const float centre = std::fmod(360.0f - 45.0f * static_cast<float>(slot), 360.0f);
    // The difference is taken the short way round the circle. With the centre at 0 and the wheel
    // at 355 the raw difference is 355, and the smaller of 355 and 5 is 5. The limit of 15 is
    // below half a slot, 22.5, so a neighbouring slot can't pass.
    float off = std::fabs(turned(findNode(kWheel)) - centre);
    off = std::min(off, 360.0f - off);
    EXPECT_LE(off, 15.0f) << "slot " << slot;
    std::map<std::string, int64_t> after = goods();
    if (name == "life_unlimited") {
        EXPECT_GT(after[name], before[name]);
        after[name] = before[name];
    } else {
        before[name] += amount;
    }
    EXPECT_EQ(after, before) << "slot " << slot << " paid once, nothing else";
    EXPECT_EQ(spin().current_grade, 2);
    EXPECT_EQ(spin().current_count, 0);
    // Slot 0 has its own effect in place of a gift dialog, so there is nothing to take for it.
    if (slot != 0) take_gift(w);
    EXPECT_EQ(goods(), after) << "the gift dialog only shows";

    stepSeconds(1.5);
    ASSERT_TRUE(tap_shown("button_close", findNode(kWheel)));
    // Back comes right after the close button, while the closing timeline plays, and must not
    // disturb the closing or the result that follows.
    testsupport::pressBack();
    ASSERT_TRUE(wait_gone(kWheel, 3)) << "its closing timeline ends";
    EXPECT_TRUE(wait_for("dialog_succ", 3)) << "the result panel goes on";
    // Loading again shows what was really saved. A spin booked twice would give grade 3 here.
    fresh_start();
    EXPECT_EQ(spin().current_grade, 2) << "booked once";
    EXPECT_EQ(goods()[name], after[name]);
}

TEST_F(BigSpinScreenTest, TheBiggestSlotPaysItsCoinsAndShowsThemWithoutTheGiftDialog) {
    // Ten wins are the full count for grade 4: with nine, the notice test below reads one level
    // left.
    earlier_run(3, 10);
    ASSERT_NE(on_map(), nullptr);
    // Seeding waits until the map is up, since any random draw made while it loads would shift the
    // wheel to another slot.
    seed_for_slot(0);
    DialogBigSpinPlay* w = DialogBigSpinPlay::make(map_layer(), 2999, nullptr);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->award_index, 0);
    EXPECT_TRUE(shown("sp_current_pie2"));
    const int64_t coins = wallet().money1;
    ASSERT_TRUE(tap_shown("button_play", findNode(kWheel)));
    stepSeconds(8.2);
    EXPECT_EQ(wallet().money1, coins + 500000) << "the biggest prize of grade 4, in coins";
    plat::Node* effect = findNode("node_effect_biggest");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(text_of("label_biggest_getted_effect", effect), "500000");
    // The coins are shown by the effect inside the wheel, so a gift dialog here would show the
    // same prize twice.
    EXPECT_EQ(child_of<DialogGiftShow>(w), nullptr);
    EXPECT_EQ(spin().current_grade, 4) << "grade 4 stays 4";
    EXPECT_EQ(spin().current_count, 0);
    fresh_start();
    EXPECT_EQ(wallet().money1, coins + 500000);
}

TEST_F(BigSpinScreenTest, TheNoticeShowsTheGradesPrizesAndLevelsLeftAndReportsItsContinueOnce) {
    earlier_run(3, 9);
    ASSERT_NE(on_map(), nullptr);
    testsupport::RecordingListener heard;
    ASSERT_NE(DialogBigSpinStart::make(map_layer(), 999, &heard), nullptr);
    plat::Node* notice = findNode(kNotice);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(text_of("label_coin_biggest", notice), "500000");
    EXPECT_EQ(text_of("label_unlimited_life", notice), "X4h");
    for (const char* label : {"label_beforelineline", "label_hammer", "label_beforesame"})
        EXPECT_EQ(text_of(label, notice), "X4") << label;
    EXPECT_EQ(text_of("trans_language_next_spin", notice), "Win 1 more levels for a spin");
    EXPECT_EQ(text_of("label_time_left", notice), "48:00:00");
    // Only the clock jumps here; the frames run afterwards give the label its chance to refresh.
    // 48 hours less 3600 seconds leaves 47:00:00.
    plat::Clock::advance(3600);
    stepSeconds(0.25);
    EXPECT_EQ(text_of("label_time_left", notice), "47:00:00");

    testsupport::pressBack();
    // The tap follows Back while the notice is closing. Its result is ignored because the button
    // may no longer react; what counts is that the listener hears one code.
    tap_shown("button_contine", notice);
    EXPECT_EQ(heard.codes, std::vector<int>{big_spin_start_continue});
    EXPECT_EQ(heard.senders, std::vector<DialogPub*>{nullptr});
    EXPECT_TRUE(wait_gone(kNotice, 3)) << "its closing timeline ends";
}

}  // namespace

namespace {

using BigSpinKillTest = killpoints::KillTest<BigSpinScreenTest>;

// The grade and the wallet live in two separate saves, so an interruption between them could book
// a spin without its prize or pay a prize without using up the spin. Both saves are therefore
// compared together after each cut.
TEST_F(BigSpinKillTest, ASpinCutAtAnyOfItsWritesIsBookedOnlyWithItsPrize) {
    earlier_run(1, 10);
    killpoints::Path path;
    // Each round rebuilds the game from the disk and seeds the same slot, so the rounds differ
    // only in where the writing stops. An ASSERT inside the lambda leaves just the lambda.
    path.start = [this] {
        plat::Director::getInstance()->reset();
        fresh_start();
        ASSERT_NE(on_map(), nullptr);
        seed_for_slot(3);
        ASSERT_NE(DialogBigSpinPlay::make(map_layer(), 2999, nullptr), nullptr);
    };
    path.award = [] {
        ASSERT_TRUE(tap_shown("button_play", findNode(kWheel)));
        stepSeconds(8.2);
    };
    path.state = [this] { return saves_after_restart({"pub_save_ReduzBigSpin_1", "pub_save_reduz_magic_100"}); };
    killpoints::cut_at_every_write(disk, writablePath(), path);
}

}  // namespace

namespace {

// The openers of the notice and the wheel that the game's own rules never
// reach, pressed on the screens that hold them.
TEST_F(BigSpinScreenTest, TheLevelStartAndTheResultPanelOpenTheNoticeAndTheWheelWithThemselvesAsListener) {
    earlier_run(0);
    start_from_map(winnable(12));
    stepSeconds(0.5);
    DialogSelect* select = nullptr;
    // Climbs from the named layout node to the dialog that holds it. The loop ends at the first
    // ancestor of the right type, or with null past the top of the scene.
    for (plat::Node* n = findNode("dialog_select_magic_doing"); n && !select; n = n->getParent())
        select = dynamic_cast<DialogSelect*>(n);
    ASSERT_NE(select, nullptr);
    DialogPub* notice = select->of_bigspin_show();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getParent(), select);
    EXPECT_EQ(notice->listener, select);
    EXPECT_EQ(notice->getLocalZOrder(), 999);
    // The notice lies above the level-start dialog, so it is closed before the play button is
    // tapped.
    testsupport::pressBack();
    EXPECT_TRUE(wait_gone(kNotice, 3));

    ASSERT_TRUE(tap_shown("button_play") || tap_shown("button_play_two"));
    ASSERT_TRUE(enter_level());
    ASSERT_TRUE(win(kWheel));
    ASSERT_TRUE(tap_shown("button_play", findNode(kWheel)));
    // Long enough for the wheel to stop and pay, and for the close button to appear about a second
    // and a half later.
    stepSeconds(9.7);
    // The slot isn't seeded in this test, so the wheel may have landed on one that shows a gift
    // dialog.
    close_gift(wheel());
    ASSERT_TRUE(tap_shown("button_close", findNode(kWheel)));
    ASSERT_TRUE(wait_for("dialog_succ", 3));
    PanelFinish* panel = layer->result_panel;
    ASSERT_NE(panel, nullptr);
    // The first round opens the notice and the second the wheel, with the notice still open. Both
    // belong to the level's layer and not to the panel, while the panel is the one that listens.
    for (bool play : {false, true}) {
        DialogPub* opened = play ? panel->of_bigspin_play() : panel->of_bigspin_show();
        ASSERT_NE(opened, nullptr) << play;
        EXPECT_EQ(opened->getParent(), layer) << play;
        EXPECT_EQ(opened->listener, panel) << play;
        EXPECT_EQ(opened->getLocalZOrder(), 2999) << play;
        EXPECT_NE(findNode(play ? kWheel : kNotice), nullptr) << play;
    }
}

}  // namespace
