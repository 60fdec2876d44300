#pragma once
#include "common/DialogPub.h"
#include "engine/ui/VideoPlayer.h"

// The opening story video of a first start. It waits until the host says it
// has initialised, plays the video in its layout's panel with the host's own
// skip button over it, and closes (reporting opening_story_closed) when the
// video completes, is skipped or fails. A host that has not said it is ready
// within 60 s of game time does not hold the first run: the dialog closes.
class DialogOpeningStory : public DialogPub {
public:
    static DialogOpeningStory* make(plat::Node* parent_layer, int z_order, DialogListener* listener);
    void of_init_ui() override;

    void of_video_play();
    void of_timing_for_button_skip();
    void on_video_event(plat::Ref* sender, plat::ui::VideoPlayer::EventType type);
    void on_video_end();
    void on_video_stop();
    void on_close();

    bool closed = false;

private:
    double wait_begin_ = 0;  // engine clock when the wait for the host began
};
