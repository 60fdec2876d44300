#pragma once
#include <cstdint>
#include <string>

#include "common/DialogPub.h"
#include "story/StoryPub.h"
#include "story/StoryRecords.h"

// The task list of the home: one row per part that can be built now, over
// every unlocked area, under area headlines. Buying from it pays nothing:
// it counts its own cash label down and hands the part to the home scene,
// at once when the part's area is on screen, else through the story event
// queue and a new map scene that shows that area. Opened by the map scene
// (with the home scene as story listener) and by the result panel (with
// none, the argument "from_panel_finish_succ").
class DialogStoryTask : public DialogPub, public StoryPub {
public:
    static constexpr const char* kLayout = "csb/csb_ui_home/story_task/layer_story_task.csb";
    static constexpr const char* kRootName = "dialog_node_story_task_current";

    static DialogStoryTask* create();
    void of_init_ui() override;
    void on_close();
    void on_tasks() {}
    void on_inbox();
    void on_click_task(PartConfig part);
    void of_play_use_cash(int64_t amount);
    void of_play_use_cash_begin(int64_t chunk);
    void of_play_use_cash_end();
    void of_part_buyed(PartConfig part);
    void of_task_load_room(PartConfig part);
    void do_close_post_home();
    // The area award box (nothing calls these): the progress of the step on
    // the bar and the button's bob when it is due; the grant of a due box.
    void of_refresh_award();
    void on_task_award();

    std::string argument;
    std::string clicked_row;
    std::string part_to_open;
    std::string saved_area_id;
    int award_step = 0;
    std::string award_text;
    bool award_ready = false;

private:
    void of_add_rows();
    void report(bool as_sender, const StoryEvent& event);
    // Leaves at once, without the closing timeline.
    void close_at_once();
};
