#pragma once
#include <set>
#include <string>
#include <vector>

namespace plat {

// One request made of the audio player.
struct AudioRecord {
    enum class Op {
        PreloadEffect,
        PlayEffect,
        StopEffect,
        StopAllEffects,
        SetEffectsVolume,
        PlayMusic,
        PauseMusic,
        ResumeMusic,
        StopMusic,
    };
    Op op = Op::PlayEffect;
    std::string file;   // effect or music file as asked
    int id = 0;         // effect id (PlayEffect result, StopEffect argument)
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;  // effect gain, or the volume for SetEffectsVolume
    bool missing = false;  // the file was not found on the asset search paths
};

// Headless audio player: nothing is heard; every request is recorded.
class AudioEngine {
public:
    static AudioEngine* getInstance();

    void preloadEffect(const std::string& file);
    // Returns the new effect's id (1, 2, ...); 0 when the file is missing
    // (no sound; the request is still recorded, marked missing).
    int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                   float gain = 1.0f);
    void stopEffect(int id);
    void stopAllEffects();
    void setEffectsVolume(float volume);  // clamped to [0, 1]
    float getEffectsVolume() const { return effects_volume_; }
    // Effects started and not stopped (headless effects never end by themselves).
    bool isEffectPlaying(int id) const { return playing_effects_.count(id) > 0; }

    // Replaces the current music. A missing file stops the old music and
    // leaves none playing.
    void playBackgroundMusic(const std::string& file, bool loop = true);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // The loaded data is kept unless asked to release it.
    void stopBackgroundMusic(bool releaseData = false);
    bool isBackgroundMusicPlaying() const { return music_state_ == MusicState::Playing; }
    bool isBackgroundMusicPaused() const { return music_state_ == MusicState::Paused; }
    const std::string& getBackgroundMusicFile() const { return music_file_; }

    // The requests since the last clear.
    const std::vector<AudioRecord>& getLog() const { return log_; }
    void clearLog() { log_.clear(); }
    // Back to the start state: no effects, no music, volume 1, empty log.
    void reset();

private:
    AudioEngine() = default;
    enum class MusicState { Stopped, Playing, Paused };
    void record(AudioRecord r) { log_.push_back(std::move(r)); }

    std::vector<AudioRecord> log_;
    std::set<int> playing_effects_;
    int next_id_ = 1;
    float effects_volume_ = 1.0f;
    MusicState music_state_ = MusicState::Stopped;
    std::string music_file_;
};

}  // namespace plat
