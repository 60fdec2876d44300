#pragma once
#include "engine/Node.h"

// The level scene's layer, named "layer_game_current". For now a stand-in
// that holds what the return to the foreground asks of it; the level scene
// replaces it.
class LayerGame : public plat::Layer {
public:
    static LayerGame* create();
    bool init() override;

    // Opens the pause dialog when the level allows it. The stand-in only
    // counts the requests.
    void do_pause() { ++pause_requests; }
    // The board view is granting the in-level video gift.
    bool is_video_gift_granting() const { return video_gift_granting; }

    bool video_gift_granting = false;
    int pause_requests = 0;
};
