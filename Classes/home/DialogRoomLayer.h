#pragma once
#include <string>

#include "common/DialogPub.h"
#include "story/StoryPub.h"

// The home view of one area (the outdoor map "map" or a room), standing in
// until the home scene is built: it answers what the map scene asks of it.
// Loading an area takes the area's record, places the baby at one of the
// area's baby places (or none) and plays the map scene's loading overlay
// out. Story dialogs that report to it are closed.
class DialogRoomLayer : public DialogPub, public StoryPub, public StoryListener {
public:
    void of_init_ui() override;
    void of_load_area(const std::string& area_id);
    void do_story_listener(DialogPub* sender, StoryEvent event) override;

    std::string area_id;  // the area on show
    int baby_place = 0;   // the baby's place node "node_baby_%d", or -1 for no baby
};
