// The player in the level scene: the board's hint moves by touches, the
// result panel and the level's line.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "BoardText.h"
#include "Player.h"
#include "Screen.h"
#include "baby/BabyTask.h"
#include "board/ReduzScreen.h"
#include "board/ReduzScreenClear.h"
#include "engine/Node.h"
#include "event/GoldenTicketManager.h"
#include "game/LayerGame.h"
#include "game/PanelFinish.h"
#include "boardview/PanelGame.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"
#include "manager/ReduzTarget.h"
#include "story/StoryRecords.h"

namespace {

// Frames before the player looks again when there is nothing to press yet (0.1 s).
constexpr int kGlance = 6;
// The rewarded-video box that may come before the result panel.
const char kVideoBox[] = "csb_dialog_finish_show_video_box";
// Frames the result panel is read before it is answered (2 s).
constexpr int64_t kReadResult = 120;
// Hint moves in a row that the board does not take before the player gives up.
constexpr int kRefusedLimit = 600;

// The board takes a move: play has begun, nothing falls or moves, no
// clear round or level end is under way.
bool takes_a_move(const LayerGame& layer) {
    const PanelGame* view = layer.board_view;
    return view && layer.started && layer.running && !view->is_lock && !view->is_succ && !view->is_downing_active &&
           !view->is_any_sprite_moving();
}

// Some open baby task has its count reached.
bool a_task_is_full() {
    const BabyTask* tasks = g->baby_task;
    if (!tasks) return false;
    for (const BabyTaskOne* task : tasks->open_tasks)
        if (task->of_get_collected_count() >= task->need_count) return true;
    return false;
}

}  // namespace

void Player::on_level(LayerGame& layer) {
    if (attempt_.layer != &layer) {
        attempt_ = Attempt{};
        attempt_.layer = &layer;
        attempt_.number = g->level_number;
        attempt_.colours = g->board ? g->board->color_count : 0;
    }
    PanelGame* view = layer.board_view;
    // The counts as the goals are met, before the bonus phase spends the
    // moves left, and the board the winning move left.
    if (!attempt_.over && view && view->is_succ) {
        if (options_.show_board && !attempt_.board_shown) draw_board();
        note_counts();
    }
    if (answer_dialog() || answer_result(layer)) return;
    if (wait_ > 0) {
        --wait_;
        return;
    }
    if (view && view->is_succ) {
        // A little story's ending waits for a tap.
        if (screen::press("button_tap_continue", &layer)) pressed();
        else wait_ = kGlance;
    } else if (takes_a_move(layer)) {
        make_move(layer);
    }
}

bool Player::answer_result(LayerGame& layer) {
    PanelFinish* result = layer.result_panel;
    if (!result) return false;
    // Answered: the next scene is on its way.
    if (last_result_scene_ == scene_.get()) return true;
    if (wait_ > 0) {
        --wait_;
        return true;
    }
    // A rewarded video for a few coins may be offered first: no, thanks.
    if (plat::Node* box = screen::find(kVideoBox, &layer)) {
        if (screen::press("button_close", box)) pressed();
        else wait_ = kGlance;
        return true;
    }
    if (!result->panel_node) {
        wait_ = kGlance;
        return true;
    }
    if (attempt_.result_frame < 0) {
        attempt_.result_frame = frame_;
        progress();
    }
    if (frame_ - attempt_.result_frame < kReadResult) return true;
    // The level's line, before what the player does on its result panel.
    if (!attempt_.said) say_result(result->is_success);
    // Rewards the won level's tickets reached are claimed in the pass first.
    if (result->is_success && !attempt_.pass_seen && g->golden_ticket->of_get_golden_ticket_award_count() > 0 &&
        screen::press("button_golden_ticket", result->panel_node)) {
        attempt_.pass_seen = true;
        pressed();
        return true;
    }
    // A full baby task is claimed on the board that its icon opens.
    if (result->is_success && !attempt_.tasks_seen && a_task_is_full() &&
        screen::press("button_baby_task_one", result->panel_node)) {
        attempt_.tasks_seen = true;
        pressed();
        return true;
    }
    // A won level leads on, or home by the task list when the cash covers the next part.
    const PartConfig* part = result->is_success ? affordable_part() : nullptr;
    const char* answer = !result->is_success ? "button_retry" : part ? "button_story_task" : "button_next";
    if (part && !screen::pressable(screen::find(answer, result->panel_node))) answer = "button_next";
    if (screen::pressable(screen::find(answer, result->panel_node))) {
        note_result(result->is_success);
        if (answer == std::string("button_story_task")) part_to_build_ = part->part_id;
        screen::press(answer, result->panel_node);
        pressed();
    } else {
        wait_ = kGlance;
    }
    return true;
}

void Player::make_move(LayerGame& layer) {
    PanelGame* view = layer.board_view;
    if (!g->board || !g->board->clear) return;
    // Play goes on while moves are used or the score grows; a board that
    // only locks for a swap it refuses is no progress.
    const std::pair<int64_t, int64_t> counts{g->moves_used, g->target ? g->target->real_score : 0};
    if (counts != attempt_.counts) {
        attempt_.counts = counts;
        progress();
    }
    const std::vector<CellPoint> hint = g->board->clear->of_get_help_points();
    if (hint.empty()) return;
    if (options_.show_board && !attempt_.board_shown) draw_board();
    auto at = [view](const CellPoint& p) {
        return view->node_symbol_parent->convertToWorldSpace(view->of_get_cell_center(p.row, p.col));
    };
    auto cell = [](const CellPoint& p) { return "(" + std::to_string(p.row) + "," + std::to_string(p.col) + ")"; };
    if (hint.front() == hint.back()) screen::tap(at(hint.front()));
    else screen::drag(at(hint.front()), at(hint.back()));
    if (view->is_lock) {
        attempt_.last_move = hint.front() == hint.back() ? "tap " + cell(hint.front())
                                                         : "swap " + cell(hint.front()) + "-" + cell(hint.back());
        ++attempt_.moves;
        attempt_.refused = 0;
        attempt_.board_shown = false;
    } else if (++attempt_.refused > kRefusedLimit) {
        stuck_ = "level " + std::to_string(attempt_.number) + " does not take the hint move at " +
                 std::to_string(hint.front().row) + "," + std::to_string(hint.front().col);
    }
}

void Player::note_counts() {
    attempt_.over = true;
    attempt_.moves_used = g->moves_used;
    attempt_.timed = g->time_total > 0;
    attempt_.left = attempt_.timed ? g->time_left : g->moves_left;
}

void Player::say_result(bool won) {
    attempt_.said = true;
    if (!attempt_.over) note_counts();
    if (options_.show_board && (won || !attempt_.board_shown)) draw_board(won);
    const ReduzTarget* goals = g->target;
    const ReduzMagic* wallet = g->magic;
    const int64_t stars = goals && won ? goals->stars : 0;
    const std::string left =
        attempt_.timed ? std::to_string(attempt_.left) + " s" : counted(attempt_.left, "move");
    say("level %lld: %s, %s used, %s left, score %lld, %s; coins %lld, cash %lld, lives %lld\n",
                 static_cast<long long>(attempt_.number), won ? "won" : "lost",
                 counted(attempt_.moves_used, "move").c_str(), left.c_str(),
                 static_cast<long long>(goals ? goals->real_score : 0), counted(stars, "star").c_str(),
                 static_cast<long long>(wallet->money1), static_cast<long long>(wallet->money3),
                 static_cast<long long>(wallet->life));
    put(held_);
    held_.clear();
}

void Player::note_result(bool won) {
    if (!attempt_.said) say_result(won);
    ++played_;
    won_ += won;
    // The pack's end: from there on its last level is played again.
    size_t unwon = 0;
    if (g->stage)
        for (const ReduzStagePoint& p : g->stage->points) unwon += p.best_score <= 0;
    if (won && g->stage && !g->stage->points.empty() && unwon == 0 && !levels_finished_) {
        levels_finished_ = true;
        say("content finished: all %zu levels won; the last one is played again\n",
                     g->stage->points.size());
    }
    last_result_scene_ = scene_;
    progress();
}

void Player::draw_board(bool won) {
    attempt_.board_shown = true;
    if (!g->board) return;
    std::string text;
    if (!legend_shown_) text += board_legend();
    legend_shown_ = true;
    const long long score = g->target ? static_cast<long long>(g->target->real_score) : 0;
    char line[256];
    if (won) {
        std::snprintf(line, sizeof line, "level %lld, after the bonus phase; score %lld\n",
                      static_cast<long long>(attempt_.number), score);
        text += line;
        const std::string extra = extra_colours(*g->board, attempt_.colours);
        if (!extra.empty())
            text += "(" + extra + ": colours past the level's " + std::to_string(attempt_.colours) +
                    ", which the bonus phase brings in)\n";
    } else {
        const std::string left =
            g->time_total > 0 ? std::to_string(g->time_left) + " s" : counted(g->moves_left, "move");
        const std::string move =
            attempt_.moves > 0 ? ", move " + std::to_string(attempt_.moves) + ": " + attempt_.last_move : "";
        text += "level " + std::to_string(attempt_.number) + move + "; " + left + " left, score " +
                std::to_string(score) + "\n";
    }
    text += board_text(*g->board, options_.colour);
    put(text);
}
