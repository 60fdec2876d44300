/*
 * Decides whether and how loudly a sound effect plays, and switches effects and music on and off.
 * play_sound passes each request through a chain of checks and only then plays it and notes its
 * start. Two members carry the state between calls: the last start time per key, and a short list
 * of recent effects that is thinned out by age on each call that reaches it.
 */
#include <cmath>

#include "common/PF.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

double last_start(const std::map<std::string, double>& times, const std::string& key) {
    // A key that has not played yet reads as time 0, which is long past once the engine has run
    // for longer than the gap.
    auto it = times.find(key);
    return it == times.end() ? 0.0 : it->second;
}

// Recent effects are forgotten after this long; priority ones hold longer.
constexpr double kPriorityHold = 0.5;
constexpr double kOrdinaryHold = 0.2;
constexpr double kRepeatGap = 0.1;
constexpr double kVoiceGap = 3.0;
constexpr size_t kMaxRecent = 4;
constexpr float kSoftVolume = 0.618f;

}  // namespace

void ReduzManager::play_click() { play_sound("music/sound_button_clicked.mp3"); }

void ReduzManager::play_sound(const std::string& name) {
    if (!sound_on) return;
    if (contains(name, "baby")) {
        if (level_kind == "clue") return;
        if (target && target->level_target_type == 2) return;
    }
    const double now = plat::Director::getInstance()->getTotalTime();

    int live_priority = 0;
    for (auto it = playing_sounds.begin(); it != playing_sounds.end();) {
        const double hold = it->priority ? kPriorityHold : kOrdinaryHold;
        if (now - it->start_time > hold) {
            it = playing_sounds.erase(it);
        } else {
            if (it->priority) ++live_priority;
            ++it;
        }
    }

    // Drops a repeat of the same file within 0.1 s, such as many pieces breaking in one frame.
    if (std::fabs(last_start(sound_times, name) - now) <= kRepeatGap) return;

    // Files of one group share a key, so one voice holds back the whole group. If a "word_" file
    // starts at 10.0, another at 12.5 is dropped and one at 13.0 plays.
    std::string key = name;
    if (contains(name, "word_")) {
        key = "word_";
        if (std::fabs(last_start(sound_times, key) - now) < kVoiceGap) return;
    } else if (contains(name, "sound_baby_happy")) {
        key = "sound_baby_happy";
        if (std::fabs(last_start(sound_times, key) - now) < kVoiceGap) return;
    }

    bool priority = false;
    for (const std::string& n : sound_names) {
        if (contains(name, n)) {
            priority = true;
            break;
        }
    }

    float volume = 1.0f;
    // An ordinary effect is softened while a priority one is still in the list.
    if (live_priority > 0 && !priority) volume = kSoftVolume;
    // With 4 recent entries one more ordinary effect still plays and makes 5; with 5 it is
    // dropped. Priority effects have no such limit.
    if (!priority && playing_sounds.size() > kMaxRecent) return;

    plat::AudioEngine::getInstance()->playEffect(name, false, 1.0f, 0.0f, volume);
    // Noted only for effects that really play, so a dropped request does not lengthen the wait.
    sound_times[key] = now;
    playing_sounds.insert(playing_sounds.begin(), struct_sound_playing{key, now, priority});
}

void ReduzManager::play_music(const std::string& name) {
    if (!music_on) return;
    plat::AudioEngine::getInstance()->playBackgroundMusic(name, true);
}

void ReduzManager::of_switch_sound() {
    sound_on = !sound_on;
    PF::save_string("ib_sound", sound_on ? "true" : "false");
}

void ReduzManager::of_switch_music(const std::string& music) {
    // Must flip before play_music is called, since that returns at once while music is off.
    music_on = !music_on;
    if (music_on) play_music(music);
    else plat::AudioEngine::getInstance()->stopBackgroundMusic(false);
    PF::save_string("ib_music", music_on ? "true" : "false");
}

std::string ReduzManager::of_get_match3_music() {
    if (!target || target->level_target_type != 2) return "music/home_bgm_match3.mp3";
    static const std::map<std::string, std::string> kStoryMusic = {
        {"make_fire", "little_story/music_little_story_loop1.mp3"},
        {"dress_up", "little_story/music_little_story_loop2.mp3"},
        {"fire_fighting", "little_story/music_little_story_loop3.mp3"},
        {"help_land", "little_story/music_little_story_loop1.mp3"},
        {"out_of_danger", "little_story/music_little_story_loop3.mp3"},
        {"reduce_weight", "little_story/music_little_story_loop4.mp3"},
        {"makeover1_hair", "little_story/music_little_story_loop2.mp3"},
        {"makeover1_face", "little_story/music_little_story_loop2.mp3"},
        {"toilet", "little_story/music_little_story_loop2.mp3"},
        {"bathroom", "little_story/music_little_story_loop2.mp3"},
    };
    auto it = kStoryMusic.find(target->story_name);
    // A story without an entry falls back to the first loop.
    return it == kStoryMusic.end() ? "little_story/music_little_story_loop1.mp3" : it->second;
}
