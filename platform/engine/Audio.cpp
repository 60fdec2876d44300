/*
 * Keeps the state an audio player would have and logs each request instead of making sound. Play
 * and preload calls first ask fileMissing(), whose answers are cached, then update the effect map
 * or the music state, and end in record(). Requests that change nothing, such as stopping an
 * unknown id, are still logged.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/FileUtils.h"

namespace plat {
namespace {
AudioRecord makeRecord(AudioRecord::Op op, const std::string& file = std::string()) {
    AudioRecord r;
    r.op = op;
    r.file = file;
    return r;
}
}  // namespace

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine* instance = new AudioEngine();
    return instance;
}

void AudioEngine::record(AudioRecord r) {
    // Only the oldest entry is dropped; requests_ goes on counting, so it can exceed the log's
    // size.
    if (log_.size() >= kLogCapacity) log_.pop_front();
    log_.push_back(std::move(r));
    ++requests_;
}

// Sounds are played again and again: where each is, or that it is not, is
// looked up once per set of search paths.
bool AudioEngine::fileMissing(const std::string& file) {
    // A change of search paths can make a missing file appear or a found one vanish, so all cached
    // answers go.
    if (watch_.changed()) missing_.clear();
    auto it = missing_.find(file);
    if (it == missing_.end()) it = missing_.emplace(file, !FileUtils::getInstance()->isFileExist(file)).first;
    return it->second;
}

void AudioEngine::preloadEffect(const std::string& file) {
    AudioRecord r = makeRecord(AudioRecord::Op::PreloadEffect, file);
    r.missing = fileMissing(file);
    record(r);
}

int AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    AudioRecord r = makeRecord(AudioRecord::Op::PlayEffect, file);
    r.loop = loop;
    r.pitch = pitch;
    r.pan = pan;
    r.gain = gain;
    r.missing = fileMissing(file);
    if (!r.missing) {
        r.id = next_id_++;
        if (next_id_ <= 0) next_id_ = 1;
        playing_effects_[r.id] = loop;
        if (playing_effects_.size() > kMaxPlayingEffects) {
            const int id = r.id;
            // The map is ordered by id, so the search meets older effects first. With loops 1 to
            // 256 playing and a one-shot 257 just added, the search skips 257 because it is the
            // new one, finds no other one-shot, and loop 1 is ended instead.
            auto oldest = std::find_if(playing_effects_.begin(), playing_effects_.end(),
                                       [id](const std::pair<const int, bool>& e) { return !e.second && e.first != id; });
            playing_effects_.erase(oldest != playing_effects_.end() ? oldest : playing_effects_.begin());
        }
    }
    record(r);
    return r.id;
}

void AudioEngine::stopEffect(int id) {
    AudioRecord r = makeRecord(AudioRecord::Op::StopEffect);
    r.id = id;
    playing_effects_.erase(id);
    record(r);
}

void AudioEngine::stopAllEffects() {
    playing_effects_.clear();
    record(makeRecord(AudioRecord::Op::StopAllEffects));
}

void AudioEngine::setEffectsVolume(float volume) {
    // NaN would pass through the clamp unpredictably, so any value that is not finite counts as
    // full volume.
    if (!std::isfinite(volume)) volume = 1.0f;
    effects_volume_ = std::min(1.0f, std::max(0.0f, volume));
    AudioRecord r = makeRecord(AudioRecord::Op::SetEffectsVolume);
    r.gain = effects_volume_;
    record(r);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    AudioRecord r = makeRecord(AudioRecord::Op::PlayMusic, file);
    r.loop = loop;
    r.missing = fileMissing(file);
    // The name is stored even when the file is missing, so later pause, resume and stop records
    // carry it.
    music_file_ = file;
    music_state_ = r.missing ? MusicState::Stopped : MusicState::Playing;
    record(r);
}

void AudioEngine::pauseBackgroundMusic() {
    // Only playing music can become paused, so a pause and resume after a stop does not start it
    // again.
    if (music_state_ == MusicState::Playing) music_state_ = MusicState::Paused;
    record(makeRecord(AudioRecord::Op::PauseMusic, music_file_));
}

void AudioEngine::resumeBackgroundMusic() {
    if (music_state_ == MusicState::Paused) music_state_ = MusicState::Playing;
    record(makeRecord(AudioRecord::Op::ResumeMusic, music_file_));
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    music_state_ = MusicState::Stopped;
    // The record is built before the name is cleared, so it still tells which music was stopped.
    AudioRecord r = makeRecord(AudioRecord::Op::StopMusic, music_file_);
    if (releaseData) music_file_.clear();
    record(r);
}

void AudioEngine::reset() {
    log_.clear();
    requests_ = 0;
    missing_.clear();
    playing_effects_.clear();
    next_id_ = 1;
    effects_volume_ = 1.0f;
    music_state_ = MusicState::Stopped;
    music_file_.clear();
}

}  // namespace plat
