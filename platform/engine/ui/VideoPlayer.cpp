/*
 * Tracks playback as a small state machine driven by calls and by frame updates. Each accepted
 * change sets the state before report() runs the listener, so a handler already sees the new state
 * and may call back into the player.
 */
#include "engine/ui/VideoPlayer.h"

#include <algorithm>

namespace plat {
namespace ui {

namespace {
float s_default_duration = 0;
}

void VideoPlayer::setDefaultDuration(float seconds) { s_default_duration = std::max(0.0f, seconds); }
float VideoPlayer::getDefaultDuration() { return s_default_duration; }

VideoPlayer* VideoPlayer::create() { return createNode<VideoPlayer>(); }

bool VideoPlayer::init() {
    duration_ = s_default_duration;
    return true;
}

void VideoPlayer::report(EventType t) {
    if (!video_cb_) return;
    RefPtr<VideoPlayer> keep(this);
    auto cb = video_cb_;
    cb(this, t);
}

void VideoPlayer::play() {
    // A paused player goes on where it was: played_ and the play count stay as they are.
    if (state_ == State::PAUSED) {
        resume();
        return;
    }
    if (state_ == State::PLAYING) return;
    played_ = 0;
    state_ = State::PLAYING;
    ++play_count_;
    scheduleUpdate();
    report(EventType::PLAYING);
}

void VideoPlayer::pause() {
    // The node itself is paused in every state; only the event depends on a playing video.
    Node::pause();
    if (state_ != State::PLAYING) return;
    state_ = State::PAUSED;
    report(EventType::PAUSED);
}

void VideoPlayer::resume() {
    Node::resume();
    if (state_ != State::PAUSED) return;
    state_ = State::PLAYING;
    report(EventType::PLAYING);
}

void VideoPlayer::stop() {
    if (state_ != State::PLAYING && state_ != State::PAUSED) return;
    state_ = State::STOPPED;
    ++stop_count_;
    unscheduleUpdate();
    report(EventType::STOPPED);
}

void VideoPlayer::fail() {
    if (state_ != State::PLAYING && state_ != State::PAUSED) return;
    state_ = State::FAILED;
    unscheduleUpdate();
    report(EventType::ERROR);
}

void VideoPlayer::complete() {
    if (state_ != State::PLAYING && state_ != State::PAUSED) return;
    state_ = State::COMPLETED;
    unscheduleUpdate();
    report(EventType::COMPLETED);
}

void VideoPlayer::seekTo(float seconds) { played_ = std::max(0.0f, seconds); }

void VideoPlayer::update(float dt) {
    if (state_ != State::PLAYING) return;
    played_ += dt;
    // The small margin absorbs rounding in the summed frame times: 0.9999995 played seconds
    // complete a duration of 1. A duration of 0 never completes here.
    if (duration_ > 0 && played_ + 1e-6 >= duration_) complete();
}

}  // namespace ui
}  // namespace plat
