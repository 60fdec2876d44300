/*
 * Waits for the host to be ready, plays a video and closes when it ends. The waiting is done by
 * delayed calls that book themselves again: of_video_play until the host is ready, then
 * of_timing_for_button_skip until the skip flag in g->magic turns 1. The end of the video, a stop
 * and an error meet in on_video_end, which leads to on_close, where the listener is answered once.
 */
#include "settings/DialogOpeningStory.h"

#include "common/DialogKit.h"
#include "common/PFJava.h"
#include "common/PUI.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"

namespace {

const char kLayout[] = "csb/csb_ui_1080/opening_story/dialog_opening_story.csb";
const char kVideo[] = "opening_story/open_story_fern_whistle.mp4";
const char kPlayerName[] = "node_video_playing";
// Seconds between two looks at the host or at the skip flag, and the pause between the video's end
// and the closing.
constexpr float kPoll = 0.1f;
// Game seconds the dialog waits for the host to be ready.
constexpr double kReadyWait = 60;

double engine_clock() { return plat::Director::getInstance()->getTotalTime(); }

}  // namespace

DialogOpeningStory* DialogOpeningStory::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_dialog<DialogOpeningStory>(parent_layer, z_order, listener);
}

void DialogOpeningStory::of_init_ui() {
    closed = false;
    // Without its layout the first run goes on at once.
    cancel_answer = [this] { on_close(); };
    csb_path = kLayout;
    root = PUI::of_create_dialog(this, kLayout, 0, g->dialog_scale, 0);
    if (!root) return;
    // Must be set before the first of_video_play, which measures against it; from 0 the whole
    // running time so far would count as waiting.
    wait_begin_ = engine_clock();
    of_video_play();
}

void DialogOpeningStory::of_video_play() {
    if (PFJava::of_static_call_long("of_max_init_done") != 1) {
        // A wait begun at 5.0 s gives up at the first poll at or after 65.0 s.
        if (engine_clock() - wait_begin_ >= kReadyWait) {
            plat::logWarning("DialogOpeningStory: the host is not ready after %.0f s; the story is left out", kReadyWait);
            on_close();
            return;
        }
        dialog_kit::after(this, kPoll, [this] { of_video_play(); });
        return;
    }
    // Cleared before the polling starts, or a 1 left from an earlier click would stop this video
    // at once.
    g->magic->story_skip_clicked = 0;
    of_timing_for_button_skip();

    plat::Node* panel = PUI::of_find_by_name(this, "panel_video_open_story");
    if (!panel) {
        plat::logWarning("DialogOpeningStory: the layout has no video panel; the story is left out");
        on_video_end();
        return;
    }
    plat::ui::VideoPlayer* video = plat::ui::VideoPlayer::create();
    video->setPosition(plat::Vec2(0, 0));
    video->setAnchorPoint(plat::Vec2(0, 0));
    video->setContentSize(panel->getContentSize());
    video->setName(kPlayerName);
    panel->addChild(video);
    video->setFileName(kVideo);
    video->setTouchEnabled(false);
    video->setUserInputEnabled(false);
    video->play();
    video->addEventListener([this](plat::Ref* sender, plat::ui::VideoPlayer::EventType type) {
        on_video_event(sender, type);
    });
    PFJava::of_static_call_pubfun_void("of_add_video_button_skip");
}

// The flag reads 0 while waiting, 1 once clicked and 2 once handled. A click ends the polling and
// only stops the video; the closing is left to the STOPPED event.
void DialogOpeningStory::of_timing_for_button_skip() {
    if (g->magic->story_skip_clicked == 1) {
        on_video_stop();
        g->magic->story_skip_clicked = 2;
        return;
    }
    dialog_kit::after(this, kPoll, [this] { of_timing_for_button_skip(); });
}

void DialogOpeningStory::on_video_event(plat::Ref* /*sender*/, plat::ui::VideoPlayer::EventType type) {
    using Type = plat::ui::VideoPlayer::EventType;
    // A video that cannot be played ends the story as its end does.
    if (type == Type::STOPPED || type == Type::COMPLETED || type == Type::ERROR) on_video_end();
}

void DialogOpeningStory::on_video_end() {
    PFJava::of_static_call_pubfun_void("of_remove_video_button_skip");
    // The delay keeps the player, a child of this dialog, from being removed inside its own event
    // callback. Should a second event book another close, the closed flag absorbs it.
    dialog_kit::after(this, kPoll, [this] { on_close(); });
}

void DialogOpeningStory::on_video_stop() {
    auto* video = dynamic_cast<plat::ui::VideoPlayer*>(PUI::of_find_by_name(this, kPlayerName));
    if (video && video->isPlaying()) video->stop();
}

void DialogOpeningStory::on_close() {
    // Several paths lead here: the cancel answer, the timeout and the video's end. The first one
    // reports, later ones do nothing.
    if (closed) return;
    closed = true;
    if (listener) listener->doDialogAction(nullptr, opening_story_closed);
    root = nullptr;  // removed at once, without a closing animation
    of_close_dialog();
}
