#pragma once
#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace plat {
namespace ui {

// Plays a video file. Headless: nothing is decoded; play, pause, resume and
// stop are recorded and reported. A video completes when complete() is
// called, or after its duration (when one is set) of running frames.
class VideoPlayer : public Widget {
public:
    enum class EventType { PLAYING, PAUSED, STOPPED, COMPLETED };
    using ccVideoPlayerCallback = std::function<void(Ref*, EventType)>;

    static VideoPlayer* create();
    bool init() override;

    void setFileName(const std::string& file) { file_ = file; }
    const std::string& getFileName() const { return file_; }
    void setURL(const std::string& url) { url_ = url; }
    const std::string& getURL() const { return url_; }

    // PLAYING; restarts from the beginning unless paused.
    void play();
    // PAUSED while playing.
    void pause() override;
    // PLAYING again after a pause.
    void resume() override;
    // STOPPED while playing or paused.
    void stop();
    void seekTo(float seconds);
    bool isPlaying() const { return state_ == State::PLAYING; }
    bool isPaused() const { return state_ == State::PAUSED; }
    // COMPLETED while playing or paused; the player stops.
    void complete();
    float getPlayedTime() const { return static_cast<float>(played_); }
    int getPlayCount() const { return play_count_; }

    // Seconds after which a playing video completes by itself; 0: never.
    void setDuration(float seconds) { duration_ = seconds; }
    float getDuration() const { return duration_; }
    // The duration new players start with (0 unless set).
    static void setDefaultDuration(float seconds);
    static float getDefaultDuration();

    void setKeepAspectRatioEnabled(bool e) { keep_aspect_ = e; }
    bool isKeepAspectRatioEnabled() const { return keep_aspect_; }
    void setFullScreenEnabled(bool e) { full_screen_ = e; }
    bool isFullScreenEnabled() const { return full_screen_; }

    void addEventListener(const ccVideoPlayerCallback& cb) { video_cb_ = cb; }

    void update(float dt) override;
    std::string getDescription() const override { return "VideoPlayer"; }

private:
    enum class State { IDLE, PLAYING, PAUSED, STOPPED, COMPLETED };
    void report(EventType t);

    std::string file_, url_;
    State state_ = State::IDLE;
    double played_ = 0;
    float duration_ = 0;
    int play_count_ = 0;
    bool keep_aspect_ = false, full_screen_ = false;
    ccVideoPlayerCallback video_cb_;
};

}  // namespace ui
}  // namespace plat
