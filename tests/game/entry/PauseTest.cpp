// The pause dialog: resume, the quit question and its retry, the sound and
// music switches.
#include "EntryTest.h"
#include "game/DialogPause.h"
#include "manager/ReduzManager.h"
#include "race/UserRaceInfo.h"

using testsupport::findNode;
using testsupport::pressBack;
using testsupport::stepFrames;
using testsupport::stepSeconds;

namespace {

const char kPause[] = "dialog_pause_current_gaming";

// Picks the starts and stops of music out of the audio log and keeps their order, so the last
// entry tells what the music did last. Callers use back() on the result, so something must have
// been logged since the log was cleared.
std::vector<plat::AudioRecord> music() {
    std::vector<plat::AudioRecord> out;
    for (const plat::AudioRecord& r : plat::AudioEngine::getInstance()->getLog())
        if (r.op == plat::AudioRecord::Op::PlayMusic || r.op == plat::AudioRecord::Op::StopMusic) out.push_back(r);
    return out;
}

}  // namespace

TEST_F(EntryTest, ThePauseResumesByItsButtonsAndByBack) {
    play_from_map(winnable(12));
    // The empty string stands for the Back key. All three ways run on one level, which shows that
    // it can be paused again after each resume.
    for (const char* resume : {"button_close", "button_close_full", ""}) {
        SCOPED_TRACE(resume);
        ASSERT_TRUE(tap_shown("button_pause"));
        ASSERT_NE(findNode(kPause), nullptr);
        EXPECT_FALSE(layer->running);
        if (*resume) {
            ASSERT_TRUE(tap_shown(resume));
        } else {
            pressBack();
        }
        // Checked before waiting for the dialog to vanish: play resumes at once and not after the
        // closing has finished.
        EXPECT_TRUE(layer->running);
        EXPECT_TRUE(wait_gone(kPause, 2));
    }
}

TEST_F(EntryTest, RetryAsksFirstAndYesStartsAgainForOneLife) {
    play_from_map(winnable(12));
    // Kept only to compare addresses. The retry replaces the level, so this pointer must not be
    // dereferenced after that.
    LayerGame* first = layer;
    ASSERT_TRUE(tap_shown("button_pause"));
    ASSERT_TRUE(tap_shown("button_retry"));
    EXPECT_NE(findNode(kPause), nullptr) << "retry never restarts at once";
    ASSERT_NE(shown("button_yes"), nullptr);
    EXPECT_EQ(text_of("label_life_count_number"), "-1");
    EXPECT_NE(shown("trans_language_lose_exit"), nullptr);
    EXPECT_EQ(shown("node_pause_lost_collected"), nullptr) << "nothing else to lose";
    // Back on the question counts as a resume, not as a yes, so all 5 lives remain.
    pressBack();
    EXPECT_TRUE(layer->running) << "Back resumes also while it asks";
    EXPECT_EQ(wallet().life, 5);

    stepSeconds(1);
    ASSERT_TRUE(tap_shown("button_pause"));
    ASSERT_TRUE(tap_shown("button_retry"));
    plat::Node* yes = shown("button_yes");
    ASSERT_NE(yes, nullptr);
    // The two taps follow each other without a frame between them, so the second arrives before
    // the scene can change. Lives go from 5 to 4, not to 3.
    testsupport::tapNode(yes);
    testsupport::tapNode(yes);
    EXPECT_EQ(wallet().life, 4) << "a second press costs no second life";
    stepFrames(3);
    ASSERT_NE(findNode("layer_game_current"), first);
    EXPECT_NE(findNode("dialog_select_magic_doing"), nullptr) << "the retry offers the boosters again";
}

TEST_F(EntryTest, TheQuitQuestionListsWhatQuittingLosesAndUnlimitedLivesLoseNone) {
    // A race that has been entered and still has an hour to run is something that quitting would
    // lose, so the list of losses appears. The unlimited lives set below remove the life from it,
    // and the label shows a backtick in place of -1.
    g->race_continue_pass->race_entry_state = 1;
    g->race_continue_pass->race_time_end = plat::Clock::now() + 3600;
    wallet().life_free_second = plat::Clock::now() + 3600;
    play_from_map(winnable(12));
    ASSERT_TRUE(tap_shown("button_pause"));
    ASSERT_TRUE(tap_shown("button_retry"));
    EXPECT_NE(shown("node_pause_lost_collected"), nullptr);
    EXPECT_EQ(shown("node_pause_lost_life"), nullptr);
    EXPECT_EQ(text_of("label_life_count_number"), "`");
    EXPECT_EQ(shown("trans_language_lose_exit"), nullptr);
}

TEST_F(EntryTest, TheSwitchesSaveTrueOrFalseAndSoundOffPlaysNoClick) {
    play_from_map(winnable(12));
    ASSERT_TRUE(tap_shown("button_pause"));
    // Drops the click of the pause button, so the counts below cover the switches alone.
    plat::AudioEngine::getInstance()->clearLog();
    ASSERT_TRUE(tap_shown("button_sound"));
    EXPECT_FALSE(g->sound_on);
    EXPECT_EQ(PF::read_string("ib_sound"), "false");
    // Switching off takes effect before the click would play, so this press is silent. Switching
    // on again is heard, which makes the count exactly 1 further down.
    EXPECT_EQ(played("music/sound_button_clicked.mp3"), 0);
    EXPECT_NE(shown("button_sound2"), nullptr);
    EXPECT_EQ(shown("button_sound"), nullptr);
    stepSeconds(0.2);
    ASSERT_TRUE(tap_shown("button_sound2"));
    EXPECT_EQ(PF::read_string("ib_sound"), "true");
    EXPECT_EQ(played("music/sound_button_clicked.mp3"), 1);

    ASSERT_TRUE(tap_shown("button_music"));
    EXPECT_EQ(PF::read_string("ib_music"), "false");
    EXPECT_EQ(music().back().op, plat::AudioRecord::Op::StopMusic);
    ASSERT_TRUE(tap_shown("button_music2"));
    EXPECT_EQ(PF::read_string("ib_music"), "true");
    EXPECT_EQ(music().back().op, plat::AudioRecord::Op::PlayMusic);
    EXPECT_EQ(music().back().file, "music/home_bgm_match3.mp3") << "the level's music";

    // A fresh start reads the switches back.
    ASSERT_TRUE(tap_shown("button_sound"));
    // Sound was just switched off and music was left on. As the two differ, a start that ignored
    // the saved values and gave both the same default would fail one of the checks.
    new_process();
    EXPECT_FALSE(g->sound_on);
    EXPECT_TRUE(g->music_on);
}
