#include "home/DialogRoomLayer.h"

#include <cstdlib>

#include "manager/ReduzManager.h"
#include "story/StoryManager.h"

void DialogRoomLayer::of_init_ui() {
    area_id.clear();
    baby_place = 0;
}

void DialogRoomLayer::of_load_area(const std::string& id) {
    area_id = id;
    const AreaConfig area = StoryManager::getInstance()->get_area_data(id);
    baby_place = area.baby_location_number < 1 ? -1 : std::rand() % area.baby_location_number;
    g->of_play_loading_disappear();
}

void DialogRoomLayer::do_story_listener(DialogPub* sender, StoryEvent /*event*/) {
    if (sender) sender->of_close_dialog();
}
