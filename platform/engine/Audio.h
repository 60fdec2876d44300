#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>

#include "engine/MissingFiles.h"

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

// Headless audio player: nothing is heard; the requests are recorded (the
// latest kLogCapacity of them, and a count of all).
class AudioEngine {
public:
    static constexpr size_t kLogCapacity = 4096;
    // Effects that play at once; one more ends the oldest (a looping one last).
    static constexpr size_t kMaxPlayingEffects = 256;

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
    // Effects started and not stopped (headless effects never end by
    // themselves, but for the oldest when too many play).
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

    // The requests since the last clear, oldest first: the latest
    // kLogCapacity of them.
    const std::deque<AudioRecord>& getLog() const { return log_; }
    // Requests since the last clear, those no longer in the log included.
    uint64_t getRequestCount() const { return requests_; }
    void clearLog() {
        log_.clear();
        requests_ = 0;
    }
    // Back to the start state: no effects, no music, volume 1, empty log.
    void reset();

private:
    AudioEngine() = default;
    enum class MusicState { Stopped, Playing, Paused };
    void record(AudioRecord r);
    bool fileMissing(const std::string& file);

    std::deque<AudioRecord> log_;
    uint64_t requests_ = 0;
    std::map<int, bool> playing_effects_;  // id -> looping
    SearchPathWatch watch_;
    std::unordered_map<std::string, bool> missing_;  // sound file -> missing
    int next_id_ = 1;
    float effects_volume_ = 1.0f;
    MusicState music_state_ = MusicState::Stopped;
    std::string music_file_;
};

}  // namespace plat
