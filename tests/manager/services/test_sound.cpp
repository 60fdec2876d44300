/*
 * Tests which sound effects and music the manager passes on to the audio engine, and at what
 * volume. A test sets the engine clock, calls play_sound or play_music on the shared `g` and reads
 * the engine's log; a request that was held back leaves no entry there. Two pieces of state on `g`
 * carry over from call to call: sound_times, used for the spacing of repeats, and playing_sounds,
 * used for the limit on simultaneous effects and for softening. Tests that go through several
 * cases therefore clear both, or move the clock far enough on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Audio.h"
#include "manager/services/ServicesTest.h"

using plat::AudioEngine;
using plat::AudioRecord;

namespace {

// Gives the tests a view of the log without music entries, and a way to play a path at a chosen
// engine time.
class SoundTest : public ServicesTest {
protected:
    // The effects asked of the audio player, in order.
    static std::vector<AudioRecord> effects() {
        std::vector<AudioRecord> out;
        for (const AudioRecord& r : AudioEngine::getInstance()->getLog()) {
            if (r.op == AudioRecord::Op::PlayEffect) out.push_back(r);
        }
        return out;
    }

    static std::vector<std::string> playedFiles() {
        std::vector<std::string> out;
        for (const AudioRecord& r : effects()) out.push_back(r.file);
        return out;
    }

    // The clock must be set before the call, since play_sound takes its time from it.
    static void playAt(double t, const std::string& path) {
        setEngineClock(t);
        g->play_sound(path);
    }
};

TEST_F(SoundTest, SoundSwitchOffPlaysAndRecordsNothing) {
    g->sound_on = false;
    g->play_sound("music/sound_button_clicked.mp3");
    EXPECT_TRUE(effects().empty());
    // A muted request must leave no time behind, or it could hold back the same sound once the
    // switch is on again.
    EXPECT_TRUE(g->sound_times.empty());
    EXPECT_TRUE(g->playing_sounds.empty());
}

TEST_F(SoundTest, EffectPlaysOnceWithFullVolumeAndIsRecorded) {
    g->play_sound("music/sound_button_clicked.mp3");
    ASSERT_EQ(effects().size(), 1u);
    const AudioRecord r = effects()[0];
    EXPECT_EQ(r.file, "music/sound_button_clicked.mp3");
    EXPECT_FALSE(r.loop);
    EXPECT_FLOAT_EQ(r.pitch, 1.0f);
    EXPECT_FLOAT_EQ(r.pan, 0.0f);
    EXPECT_FLOAT_EQ(r.gain, 1.0f);
    // The fixture's engine clock stands at 100, and the time is stored under the full path.
    EXPECT_DOUBLE_EQ(g->sound_times.at("music/sound_button_clicked.mp3"), 100.0);
    ASSERT_EQ(g->playing_sounds.size(), 1u);
    EXPECT_FALSE(g->playing_sounds[0].priority);
}

TEST_F(SoundTest, RepeatOfTheSamePathWithinATenthIsDropped) {
    struct Case {
        double gap;
        bool second_plays;
    };
    // A gap of 0.1 is still too short and 0.11 is enough. A negative gap, from a clock that went
    // back, is dropped as well.
    const Case cases[] = {{0.05, false}, {0.1, false}, {0.11, true}, {-0.05, false}};
    for (const Case& c : cases) {
        AudioEngine::getInstance()->clearLog();
        // Each case starts again at 100, so the times of the case before must go or they would
        // hold back its first sound.
        g->sound_times.clear();
        g->playing_sounds.clear();
        playAt(100, "music/sound_a.mp3");
        playAt(100 + c.gap, "music/sound_a.mp3");
        EXPECT_EQ(effects().size(), c.second_plays ? 2u : 1u) << "gap " << c.gap;
    }
    // Another path is not held back by it.
    AudioEngine::getInstance()->clearLog();
    playAt(200, "music/sound_a.mp3");
    playAt(200.01, "music/sound_b.mp3");
    EXPECT_EQ(effects().size(), 2u);
}

TEST_F(SoundTest, VoiceLinesShareOneThreeSecondSpacing) {
    playAt(100, "music/word_sweet.mp3");
    playAt(101, "music/word_cool.mp3");
    // At 102.9 it is 2.9 s since the first line, so this is dropped. It must not restart the wait
    // either, or the request at 103 would be dropped too.
    playAt(102.9, "music/word_cool.mp3");
    playAt(103, "music/word_cool.mp3");
    // Two seconds after the line at 103, so too early, although this very file last played five
    // seconds ago.
    playAt(105, "music/word_sweet.mp3");
    EXPECT_EQ(playedFiles(), (std::vector<std::string>{"music/word_sweet.mp3", "music/word_cool.mp3"}));
    // Voice lines are timed under the shared key word_ in place of their own path; that is how
    // different files hold each other back.
    EXPECT_DOUBLE_EQ(g->sound_times.at("word_"), 103.0);
    EXPECT_EQ(g->sound_times.count("music/word_cool.mp3"), 0u);
}

TEST_F(SoundTest, BabyCheersShareOneThreeSecondSpacing) {
    playAt(100, "music/sound_baby_happy1.mp3");
    // Another file, but 2 s after the first cheer, so it is dropped. At 103.5 the gap is 3.5 s and
    // the same file plays.
    playAt(102, "music/sound_baby_happy2.mp3");
    playAt(103.5, "music/sound_baby_happy2.mp3");
    EXPECT_EQ(playedFiles(),
              (std::vector<std::string>{"music/sound_baby_happy1.mp3", "music/sound_baby_happy2.mp3"}));
}

TEST_F(SoundTest, AtMostFiveRecentOrdinaryEffectsButPrioritySoundsPass) {
    // Six different paths within 0.05 s, so the repeat rule does not apply. The first five play
    // and sound_5 meets the limit.
    for (int i = 0; i < 6; ++i) playAt(100 + i * 0.01, "music/sound_" + std::to_string(i) + ".mp3");
    playAt(100.07, "music/sound_tool_line.mp3");
    EXPECT_EQ(playedFiles(), (std::vector<std::string>{"music/sound_0.mp3", "music/sound_1.mp3", "music/sound_2.mp3",
                                                       "music/sound_3.mp3", "music/sound_4.mp3",
                                                       "music/sound_tool_line.mp3"}));
    // Once the ordinary ones are older than 0.2 s they no longer count.
    playAt(100.35, "music/sound_5.mp3");
    EXPECT_EQ(playedFiles().back(), "music/sound_5.mp3");
}

TEST_F(SoundTest, OrdinaryEffectsSoftenWhileAPrioritySoundPlays) {
    struct Case {
        const char* priority_path;
        double later;
        float gain;
    };
    // An ordinary effect drops to 0.618 up to 0.5 s after a priority sound and is back at full
    // volume by 0.6 s. Priority sounds are recognised in more than one folder.
    const Case cases[] = {
        {"music/sound_tool_line.mp3", 0.3, 0.618f},
        {"music/sound_tool_line.mp3", 0.5, 0.618f},
        {"music/sound_tool_line.mp3", 0.6, 1.0f},
        {"little_story/little_story_fire.mp3", 0.3, 0.618f},
        {"music/sound_clear_stone_hit.mp3", 0.3, 0.618f},
    };
    for (const Case& c : cases) {
        AudioEngine::getInstance()->clearLog();
        g->sound_times.clear();
        // Without this the priority sound of the case before would still be listed and could
        // soften the next one.
        g->playing_sounds.clear();
        playAt(100, c.priority_path);
        playAt(100 + c.later, "music/sound_clear.mp3");
        // A priority sound keeps its full volume beside another one.
        playAt(100 + c.later + 0.01, "music/sound_logo_show.mp3");
        const std::vector<AudioRecord> played = effects();
        // Stops here if a sound was held back, because the gains are read by position: priority,
        // ordinary, priority.
        ASSERT_EQ(played.size(), 3u) << c.priority_path;
        EXPECT_FLOAT_EQ(played[0].gain, 1.0f);
        EXPECT_FLOAT_EQ(played[1].gain, c.gain) << c.priority_path << " +" << c.later;
        EXPECT_FLOAT_EQ(played[2].gain, 1.0f);
    }
}

TEST_F(SoundTest, BabySoundsAreSilentOnClueAndStoryLevels) {
    struct Case {
        const char* what;
        const char* kind;
        int target_type;  // -1: no goals
        bool plays;
    };
    // Silence comes from the level kind clue or from target type 2. Missing goals must not be
    // taken for a story level, nor read through a null pointer.
    const Case cases[] = {
        {"normal level", "", 0, true},
        {"no goals yet", "", -1, true},
        {"clue level", "clue", 0, false},
        {"story level", "", 2, false},
        {"coin level", "", 1, true},
    };
    double t = 100;
    for (const Case& c : cases) {
        AudioEngine::getInstance()->clearLog();
        g->level_kind = c.kind;
        // The old goals are deleted and the pointer cleared, so a case with -1 really runs without
        // goals and the others do not inherit a type.
        delete g->target;
        g->target = nullptr;
        if (c.target_type >= 0) useTarget().level_target_type = c.target_type;
        // Ten seconds between cases exceed the spacing rules, so a missing sound can be due to the
        // level alone.
        t += 10;
        playAt(t, "music/sound_baby_laugh.mp3");
        EXPECT_EQ(effects().size(), c.plays ? 1u : 0u) << c.what;
    }
}

TEST_F(SoundTest, MusicFollowsTheMusicSwitch) {
    // A reference to the engine's log, so it also shows the entries added by later calls.
    const auto& log = AudioEngine::getInstance()->getLog();
    g->play_music("music/home_bgm_map.mp3");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].op, AudioRecord::Op::PlayMusic);
    EXPECT_EQ(log[0].file, "music/home_bgm_map.mp3");
    EXPECT_TRUE(log[0].loop);

    // Switched off: nothing is asked, and the music playing is not stopped.
    g->music_on = false;
    g->play_music("music/home_bgm_match3.mp3");
    // Still one entry: neither a play nor a stop reached the engine.
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(SoundTest, LevelMusicByLevelKindAndStory) {
    EXPECT_EQ(g->of_get_match3_music(), "music/home_bgm_match3.mp3");
    ReduzTarget& goals = useTarget();
    goals.story_name = "reduce_weight";
    // A story name by itself changes nothing; it takes target type 2 as well.
    EXPECT_EQ(g->of_get_match3_music(), "music/home_bgm_match3.mp3");

    goals.level_target_type = 2;
    // Several stories share a loop, and a story that is unknown or empty falls back to loop1.
    const std::pair<const char*, const char*> cases[] = {
        {"make_fire", "loop1"},      {"dress_up", "loop2"},       {"fire_fighting", "loop3"},
        {"help_land", "loop1"},      {"out_of_danger", "loop3"},  {"reduce_weight", "loop4"},
        {"makeover1_hair", "loop2"}, {"makeover1_face", "loop2"}, {"toilet", "loop2"},
        {"bathroom", "loop2"},       {"unknown_story", "loop1"},  {"", "loop1"},
    };
    for (const auto& c : cases) {
        goals.story_name = c.first;
        EXPECT_EQ(g->of_get_match3_music(), std::string("little_story/music_little_story_") + c.second + ".mp3")
            << c.first;
    }
}

}  // namespace
