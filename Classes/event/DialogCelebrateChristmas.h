#pragma once
#include <string>

#include "common/DialogPub.h"
#include "engine/ui/ScrollView.h"
#include "story/StoryPub.h"
#include "story/StoryRecords.h"

// The festival collection of the current festival activity: a row of its
// parts with their state (owned, locked behind a home part, priced in the
// festival currency, or the free prize at the end), the festival currency,
// a bar over the parts collected with four gift boxes whose contents pop up
// when tapped, and the activity's name and description. A tap on a part
// explains in a hint why it cannot be had yet, or shows it in the home view
// (at once when the home view shows the activity's area, else after a
// switch to the map and home scene). It reports nothing to its listener;
// close (and Back) empties the story manager's home part list and closes.
// Removed at once.
class DialogCelebrateChristmas : public DialogPub, public StoryPub {
public:
    static constexpr const char* kName = "DialogCelebrateChristmas";
    // Null when its layout does not load; the caller gives it parent and
    // listener and adds it.
    static DialogCelebrateChristmas* create();

    void of_init_ui() override;
    void on_close();
    void on_christmas_award(int n);
    void onScroll(plat::Ref* sender, plat::ui::ScrollView::EventType event);
    void on_click(int index, const std::string& part_id);
    void of_refresh_progress();
    void do_close_post_home();

    ActivityConfig activity;
    int click_enabled = 0;
    std::string part_id_to_open;
    int selected_index = 0;

private:
    void of_play_hint(plat::Node* item, const std::string& text);
    bool leaving_ = false;
};
