#pragma once
#include <vector>

#include "common/DialogPub.h"

namespace plat::ui {
class ScrollView;
}

// The competition board: it books the points of the last levels, moves the
// rivals, shows the player's row at its old rank already labelled with the
// new one and lets it climb there (0.1 s a rank) while the board scrolls to
// it; it shows the time left while the competition runs and the collect
// button once it is over. Close (and Back) reports finish_next_level with
// the dialog as sender; without a listener the board closes itself. Collect
// pays the prize of the final rank once and shows it in the gift dialog.
// Removed at once.
class DialogCompetitionResult : public DialogPub, public DialogListener {
public:
    static constexpr const char* kName = "DialogCompetitionResult";
    static constexpr float kRowHeight = 108;
    static constexpr float kScrollSpeed = 448;
    static DialogCompetitionResult* make(plat::Node* parent_layer, int z_order, DialogListener* listener);

    void of_init_ui() override;
    void doDialogAction(DialogPub* sender, DialogAction code) override;
    void update(float dt) override;

    void on_close();
    void on_collect();
    void of_timing();
    void of_refresh_ranks();
    void of_set_row_info(plat::Node* row, bool is_self, long rank, int score, const std::string& head,
                         const std::string& name);
    void of_play_start(long from, long to);
    void of_play_move_row(long from, long to);
    void of_play_score_info(int gain);
    // The label shows "+n" over a collect effect behind it, with a sound.
    void of_play_set_score_grew(plat::Node* label, int64_t n);
    // One point's effect at (x, y) in the node.
    void of_play_add_one_score(plat::Node* node, float x, float y);

    bool is_scroll_play = false;
    float scroll_target_y = 0;
    plat::ui::ScrollView* scroll_view = nullptr;
    std::vector<plat::Node*> rows;  // board order, the player's row among them

private:
    float row_y(long k) const;
    bool closed_ = false;
};
