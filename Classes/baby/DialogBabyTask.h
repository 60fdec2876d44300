#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/DialogPub.h"
#include "engine/ui/ScrollView.h"

namespace plat::spine {
class SkeletonAnimation;
}
class BabyTaskOne;
class PanelBabyTaskCollect;

// The baby task board, named "csbnode_dialog_baby_task_current": a row per
// open task (ready ones first) to claim it, go and play for it, or buy an
// hour more (100 coins) or give it up once its time has run out; the baby
// with its health and happiness; the progress boxes, paid one by one as they
// come due. Closing reports baby_task_closed (no sender) to the listener.
class DialogBabyTask : public DialogPub, public DialogListener {
public:
    static constexpr const char* kLayout = "csb/csb_ui_baby_task/dialog_baby_task.csb";
    static constexpr const char* kRowLayout = "csb/csb_ui_baby_task/baby_task_content.csb";
    static constexpr int64_t kPostponePrice = 100;

    // Null when the layout does not load: the board then closes as its
    // close button would.
    static DialogBabyTask* make(plat::Node* parent_layer, int z_order, DialogListener* listener);

    void of_init_ui() override;
    void doDialogAction(DialogPub* sender, DialogAction code) override;

    void on_close();
    void of_create_task_content();
    std::vector<BabyTaskOne*> of_list_baby_task_sort() const;
    BabyTaskOne* get_baby_task(const std::string& id) const;
    void of_refresh_task_time(const std::string& id);
    void on_click_task(const std::string& id);
    void on_task_ok(const std::string& id);
    void on_task_go_to(const std::string& id);
    void on_task_postpone(const std::string& id);
    void on_task_abandon_postpone(const std::string& id);
    void on_baby_task_award(int index);
    void of_refresh_progress(bool gains = false);
    void of_refresh_progress_all();
    void of_auto_award_do_callback();
    void of_refresh_face_state();
    void of_create_baby_spine();
    void of_call_back_task_action_1();
    void of_call_back_task_action_2();
    void of_call_back_task_action_3();
    void of_delay_time() { is_clicking_task = false; }
    void onScroll(plat::Ref* sender, plat::ui::ScrollView::EventType event);
    // Nothing calls these four. The level start of select_play.
    void of_start_match3_do();
    void of_set_label_scale(plat::Node* node);
    // A strip of up to seven gift slots ("node_gift_1".. under "node_gifts",
    // on "sp_gift_bg") for the award text, shown for 2 s.
    void of_set_gift(plat::Node* node, const std::string& award);
    // The task's first two goods, happiness and health ("sp_award_1".."sp_award_4")
    // fly to the baby in 0.5 s, fading in 0.7 s.
    void of_task_award_action(BabyTaskOne* task);

    plat::spine::SkeletonAnimation* spine_baby = nullptr;
    PanelBabyTaskCollect* baby_task_collect = nullptr;
    bool can_click_task = true;
    bool is_clicking_task = false;
    std::string enter_argument;
    BabyTaskOne* baby_task_awarding = nullptr;
    std::map<std::string, int64_t> seconds_left;  // by task id, for rows counting down

private:
    plat::Node* row_of(const std::string& id) const;
    void stop_row_timers();
};
