/*
 * Checks the audio engine through the log it keeps of requests and through its state queries,
 * without listening for sound. The fixture points the file search at a temporary folder holding
 * three stub files, so a name outside them counts as missing. Tests send play, stop, pause or
 * volume requests and compare two things: what the log says was asked, and what the engine says is
 * playing now. The engine is one shared instance, so it is reset before and after each test.
 */
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "support/TempDir.h"

using plat::AudioEngine;
using plat::AudioRecord;
using Op = plat::AudioRecord::Op;

namespace {

class AudioTest : public ::testing::Test {
protected:
    // The old search paths are saved before they are replaced, because TearDown puts them back for
    // tests that run later in the same process.
    void SetUp() override {
        saved_paths_ = plat::FileUtils::getInstance()->getSearchPaths();
        dir.write("music/sound_button_clicked.mp3", "ID3");
        dir.write("music/home_bgm_match3.mp3", "ID3");
        dir.write("music/other_bgm.mp3", "ID3");
        plat::FileUtils::getInstance()->setSearchPaths({dir.path()});
        audio->reset();
    }
    void TearDown() override {
        audio->reset();
        plat::FileUtils::getInstance()->setSearchPaths(saved_paths_);
    }
    AudioEngine* audio = AudioEngine::getInstance();
    testsupport::TempDir dir;

private:
    std::vector<std::string> saved_paths_;
};

TEST_F(AudioTest, EffectsGetIdsAndAreRecordedWithTheirParameters) {
    int a = audio->playEffect("music/sound_button_clicked.mp3", false, 1.0f, 0.0f, 0.618f);
    int b = audio->playEffect("music/sound_button_clicked.mp3", true, 1.5f, -0.5f, 1.0f);
    EXPECT_GT(a, 0);
    // Ids grow from call to call even for the same file, so two plays of one sound can be stopped
    // apart.
    EXPECT_GT(b, a);
    EXPECT_TRUE(audio->isEffectPlaying(a));

    const auto& log = audio->getLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].op, Op::PlayEffect);
    EXPECT_EQ(log[0].file, "music/sound_button_clicked.mp3");
    EXPECT_EQ(log[0].id, a);
    EXPECT_FALSE(log[0].loop);
    EXPECT_FLOAT_EQ(log[0].gain, 0.618f);
    EXPECT_FALSE(log[0].missing);
    EXPECT_TRUE(log[1].loop);
    EXPECT_FLOAT_EQ(log[1].pitch, 1.5f);
    EXPECT_FLOAT_EQ(log[1].pan, -0.5f);
}

TEST_F(AudioTest, MissingEffectIsNoSoundButRecorded) {
    // 0 stands for no sound: the failed request returns it, the log stores it, and it does not
    // count as playing. Ids of real effects are above 0.
    EXPECT_EQ(audio->playEffect("music/word_sweet.mp3"), 0);
    audio->preloadEffect("music/none.mp3");
    const auto& log = audio->getLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].op, Op::PlayEffect);
    EXPECT_TRUE(log[0].missing);
    EXPECT_EQ(log[0].id, 0);
    EXPECT_EQ(log[1].op, Op::PreloadEffect);
    EXPECT_TRUE(log[1].missing);
    EXPECT_FALSE(audio->isEffectPlaying(0));
}

TEST_F(AudioTest, StoppingEffects) {
    int a = audio->playEffect("music/sound_button_clicked.mp3");
    int b = audio->playEffect("music/sound_button_clicked.mp3");
    audio->stopEffect(a);
    EXPECT_FALSE(audio->isEffectPlaying(a));
    EXPECT_TRUE(audio->isEffectPlaying(b));
    audio->stopEffect(12345);  // unknown id: recorded, nothing else
    audio->stopAllEffects();
    EXPECT_FALSE(audio->isEffectPlaying(b));
    const auto& log = audio->getLog();
    // Two plays, two stops and one stop-all make five entries. log[3] is the stop for the unknown
    // id, logged although it changed nothing.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[2].op, Op::StopEffect);
    EXPECT_EQ(log[2].id, a);
    EXPECT_EQ(log[4].op, Op::StopAllEffects);
}

TEST_F(AudioTest, EffectsVolumeIsClamped) {
    // Each pair is the volume asked for and the volume expected: -1 becomes 0 and 3 becomes 1. The
    // log entry holds the clamped value, not the one passed in.
    const std::pair<float, float> cases[] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {3.0f, 1.0f}};
    for (const auto& c : cases) {
        audio->setEffectsVolume(c.first);
        EXPECT_FLOAT_EQ(audio->getEffectsVolume(), c.second);
        EXPECT_EQ(audio->getLog().back().op, Op::SetEffectsVolume);
        EXPECT_FLOAT_EQ(audio->getLog().back().gain, c.second);
    }
}

TEST_F(AudioTest, BackgroundMusicPauseResumeStop) {
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();  // nothing paused: stays silent
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    audio->playBackgroundMusic("music/home_bgm_match3.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->getBackgroundMusicFile(), "music/home_bgm_match3.mp3");
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio->isBackgroundMusicPaused());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());

    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->getBackgroundMusicFile(), "music/home_bgm_match3.mp3");  // data kept
    // A pause after a stop must not mark the music as paused, or the resume that follows would
    // start it again.
    audio->pauseBackgroundMusic();
    audio->resumeBackgroundMusic();  // a stopped music does not come back
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic(true);
    EXPECT_EQ(audio->getBackgroundMusicFile(), "");

    std::vector<Op> ops;
    for (const auto& r : audio->getLog()) ops.push_back(r.op);
    // Requests without effect are logged too: the list opens with the resume that had nothing to
    // resume. State queries leave no entry.
    EXPECT_EQ(ops, (std::vector<Op>{Op::ResumeMusic, Op::PlayMusic, Op::PauseMusic, Op::ResumeMusic,
                                    Op::StopMusic, Op::PauseMusic, Op::ResumeMusic, Op::StopMusic}));
    EXPECT_TRUE(audio->getLog()[1].loop);
}

TEST_F(AudioTest, NewMusicReplacesTheOldAndMissingMusicLeavesSilence) {
    audio->playBackgroundMusic("music/home_bgm_match3.mp3");
    audio->playBackgroundMusic("music/other_bgm.mp3", false);
    EXPECT_EQ(audio->getBackgroundMusicFile(), "music/other_bgm.mp3");
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_FALSE(audio->getLog().back().loop);

    // This file is not in the temporary folder. The request still ends the music that was playing,
    // and the resume after it does not bring other_bgm back.
    audio->playBackgroundMusic("little_story/music_little_story_loop1.mp3");
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio->getLog().back().missing);
    audio->resumeBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(AudioTest, ClearLogKeepsState) {
    audio->playBackgroundMusic("music/home_bgm_match3.mp3");
    int id = audio->playEffect("music/sound_button_clicked.mp3");
    audio->clearLog();
    EXPECT_TRUE(audio->getLog().empty());
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio->isEffectPlaying(id));
}

// A long run keeps a bounded record and a bounded set of playing effects:
// the latest requests, the count of all, the newest effects and the loops.
TEST_F(AudioTest, RecordAndPlayingEffectsStayBounded) {
    const int loop = audio->playEffect("music/sound_button_clicked.mp3", true);
    const int first = audio->playEffect("music/sound_button_clicked.mp3");
    int last = 0;
    // Enough plays to pass both limits by themselves, whatever values the two constants have.
    const size_t more = AudioEngine::kLogCapacity + AudioEngine::kMaxPlayingEffects;
    for (size_t i = 0; i < more; ++i) last = audio->playEffect("music/sound_button_clicked.mp3");
    audio->stopEffect(last);

    EXPECT_EQ(audio->getLog().size(), AudioEngine::kLogCapacity);
    // The count includes entries the log has dropped: the loop, the first effect, the plays of the
    // for loop and one stop give more + 3.
    EXPECT_EQ(audio->getRequestCount(), more + 3);
    EXPECT_EQ(audio->getLog().back().op, Op::StopEffect);
    // The newest entry is the stop, so plays fill the other kLogCapacity - 1 places, ending with
    // id last. With a capacity of 4 they would be last - 2, last - 1 and last, and the front is
    // last - 4 + 2.
    EXPECT_EQ(audio->getLog().front().id, last - static_cast<int>(AudioEngine::kLogCapacity) + 2);
    EXPECT_TRUE(audio->isEffectPlaying(loop));
    // The oldest plain effect gave way to newer ones, while the looping one, older still, kept its
    // place.
    EXPECT_FALSE(audio->isEffectPlaying(first));
    EXPECT_TRUE(audio->isEffectPlaying(last - 1));
    EXPECT_FALSE(audio->isEffectPlaying(last));

    audio->clearLog();
    EXPECT_EQ(audio->getRequestCount(), 0u);
}

}  // namespace
