#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/BoardCodes.h"
#include "board/CellPoint.h"
#include "board/ToolNeeding.h"
#include "engine/Types.h"

namespace plat {
class Node;
class Sprite;
class ClippingNode;
class ParticleBatchNode;
class Touch;
}  // namespace plat

class LevelHost;
class EffectGame;
class SpriteReduz;
class ReduzCell;
class ReduzScreen;
class ReduzCellClear;
class ReduzMagicOneCsb;

using IntMatrix = std::vector<std::vector<int32_t>>;
using NodeMatrix = std::vector<std::vector<plat::Node*>>;
using SpriteMatrix = std::vector<std::vector<plat::Sprite*>>;

// The piece sprites by cell, read as a matrix. Every change goes through
// set() (or a sprite's own fall state changing, see SpriteReduz), which
// marks the cell for the fall to read again; the fall takes the marks.
class ReduzSpriteGrid {
public:
    using Line = std::vector<SpriteReduz*>;
    // Rows, and columns a row's bits, fit in one word.
    static constexpr int32_t kMaxSide = 32;

    // Empty cells; every cell marked.
    void reset(int32_t rows, int32_t columns);
    size_t size() const { return lines_.size(); }
    const Line& operator[](size_t row) const { return lines_[row]; }
    std::vector<Line>::const_iterator begin() const { return lines_.cbegin(); }
    std::vector<Line>::const_iterator end() const { return lines_.cend(); }

    void set(int32_t row, int32_t col, SpriteReduz* sprite);
    void swap(int32_t row1, int32_t col1, int32_t row2, int32_t col2);
    void mark(int32_t row, int32_t col) {
        if (row >= 0 && row < kMaxSide && col >= 0 && col < kMaxSide) marks_[col] |= 1u << row;
    }
    void mark_all() { all_marked_ = true; }
    // The marks by column (bit r for row r) into `out` (kMaxSide words),
    // cleared here; true when every cell is marked.
    bool take_marks(uint32_t* out);

private:
    std::vector<Line> lines_;
    uint32_t marks_[kMaxSide] = {};
    bool all_marked_ = true;
};

// Cell of the charger being fired; the cell rebuild resets it.
extern int temp_state_charging_row;
extern int temp_state_charging_col;
extern int temp_state_charging_count;

// The board view and play controller of the level scene: board nodes and
// piece sprites, touches and swaps, clear rounds, the per-frame fall, the
// settle steps and the level end. The level scene makes one and deletes it.
// Every wait is a delay and a callback run on node_board.
class PanelGame {
public:
    explicit PanelGame(LevelHost* host);
    ~PanelGame();
    PanelGame(const PanelGame&) = delete;
    PanelGame& operator=(const PanelGame&) = delete;

    // ---- state ----
    float symbol_create_delay = 0;
    bool is_lock = false;
    bool is_succ = false;
    bool is_time_over = false;
    bool is_down_color2_done = false;
    bool is_down_road_done = false;
    bool is_down_wind_done = false;
    bool is_down_bug_up_done = false;
    bool is_down_christmas_box_done = false;
    bool need_video_gift_create = false;
    int combo_sound_last = 0;
    int finish_down_count = 0;
    int need_reduce_bomb_timer = 0;
    int clear_round_count = 0;
    int reset_screen_count = 0;
    int chocolate_step_count = 0;
    int chocolate_move_count = 0;
    plat::Vec2 touch_begin_point{-1, -1};
    std::vector<CellPoint> selected_points;
    std::vector<ToolNeeding> same_doing_list;
    int64_t clearing_count = 0;
    bool is_video_active_shown = false;
    bool is_video_active_ready = false;
    int64_t factory_create_count = 0;
    float same_same_wait = 0;
    int wheel_doing_count = 0;
    int ii_count_stop_clearing = 0;
    bool need_color2 = false;
    bool is_succ_started = false;
    bool is_succ_tool_doing = false;
    bool error_level_reported = false;
    bool can_ask_goon = true;
    bool is_finish_dialog_shown = false;
    int64_t help_idle_seconds = 0;
    LevelHost* level = nullptr;         // not owned
    plat::Node* level_layer() const;
    EffectGame* effect_game = nullptr;  // owned
    plat::Node* node_board = nullptr;
    double last_shake_time = 0;
    plat::Vec2 board_origin{0, 0};
    float cell_width = 0;
    float cell_height = 0;
    float symbol_scale_x = 1;
    float symbol_scale_y = 1;
    float scale_map_x = 1;
    float scale_map_y = 1;
    float map_cell_width = 0;
    float map_cell_height = 0;
    plat::Node* node_map_back = nullptr;
    plat::Node* node_jelly = nullptr;
    plat::Node* node_road = nullptr;
    plat::Node* node_obstacle = nullptr;
    plat::Node* node_symbol_parent = nullptr;
    plat::Node* node_top_cover = nullptr;
    plat::Node* node_effect_parent = nullptr;
    plat::Node* node_footcloth = nullptr;
    plat::ParticleBatchNode* particle_batch_1 = nullptr;
    plat::ParticleBatchNode* particle_batch_2 = nullptr;
    plat::Node* node_help = nullptr;
    plat::Node* node_help_hand = nullptr;
    plat::ClippingNode* node_touch_light = nullptr;
    NodeMatrix footcloth_nodes;
    NodeMatrix cover_nodes;
    NodeMatrix bigstone_nodes;
    SpriteMatrix jelly_sprites;
    NodeMatrix jelly_bear_nodes;
    NodeMatrix lock_nodes;
    NodeMatrix oil_nodes;
    NodeMatrix wind_nodes[2];  // base marks, turning marks
    SpriteMatrix top_cover_sprites;
    ReduzSpriteGrid reduz_sprites;
    int tool_round_count = 0;
    float same_doing_wait = 1.5f;
    std::vector<std::vector<double>> cell_down_time;
    bool is_downing_active = false;
    // What the fall knows of the cells as its step 1 begins, a word per
    // column with bit r for row r (and an empty column either side): spaces,
    // portals, cells to look at, falling sprites. Kept from frame to frame;
    // only the cells marked in reduz_sprites are read again.
    struct FallCells {
        const void* board = nullptr;
        int32_t rows = 0, columns = 0;
        uint32_t space[ReduzSpriteGrid::kMaxSide + 2] = {};
        uint32_t portal[ReduzSpriteGrid::kMaxSide + 2] = {};
        uint32_t look[ReduzSpriteGrid::kMaxSide + 2] = {};
        uint32_t falling[ReduzSpriteGrid::kMaxSide] = {};
    } fall_cells;
    // Tests: when set, step 1 also reads every cell and calls it with each
    // column whose kept words differ from what it read.
    static void (*check_fall_cells)(int32_t column);
    // False once no sprite on the board waits, till one starts waiting again.
    bool sprites_may_wait = true;
    double clear_auto_test_time = 0;
    double can_down_time_until = 0;
    double need_clear_auto_time = 0;
    bool need_clear_auto = false;
    plat::Vec2 timer_bomb_pos{0, 0};
    plat::ClippingNode* board_clip = nullptr;

    // ---- helpers shared by the steps ----
    // The engine clock in seconds.
    static double of_now();
    // Runs fn after `seconds` as a delay and a callback on node_board.
    void of_delay_call(float seconds, std::function<void()> fn);
    // Centre of a cell in board-node space.
    plat::Vec2 of_get_cell_center(int32_t row, int32_t col) const;
    // The playing board's cell, null off the board.
    ReduzCell* of_get_cell(int32_t row, int32_t col) const;
    SpriteReduz* of_get_reduz_sprite(int32_t row, int32_t col) const;
    bool is_in_board(int32_t row, int32_t col) const;
    bool is_in_board(const CellPoint& p) const { return is_in_board(p.row, p.col); }

    // ---- life cycle and entry points (PanelGame.cpp) ----
    void of_init();
    void of_play_sound_post(float seconds, const std::string& name);
    void of_play_sound_post_do(const std::string& name);
    void of_reset_selected_frames();
    void do_unlock();
    void of_reduce_ii_count_stop_clearing_count();
    void do_clear_factory_create_end_one();
    void dd_set_can_downing();
    // Bookkeeping of a move that starts: settle flags, counters, the move charged.
    void of_start_move_data();

    // ---- board build (PanelGameBuild.cpp) ----
    void of_init_back();
    void of_init_back_gamezero_cal();
    plat::Sprite* of_init_back_create_batch_new(const std::string& name, int z, bool flag);
    void of_init_symbol_clipper_batch();
    void of_init_symbol();
    void of_init_symbol_create_sp_matrix(SpriteMatrix& matrix);
    void of_init_symbol_single(int32_t row, int32_t col);

    // ---- board frame, entrances and road (PanelGameFrame.cpp) ----
    void of_init_map();
    bool of_footcloth_reset();
    void of_create_map_cell(int32_t row, int32_t col, float x, float y, ReduzCell cell);
    void of_create_map_outer(int32_t row, int32_t col, float x, float y, ReduzCell cell);
    void of_create_map_bar(int32_t row, int32_t col, float x, float y, ReduzCell cell);
    void of_create_map_fence(int32_t row, int32_t col, float x, float y, ReduzCell cell);
    void of_create_map_from(int32_t row, int32_t col, float x, float y, ReduzCell cell);
    void of_create_map_inner(int32_t row, int32_t col, float x, float y, ReduzCell cell);
    void of_create_map_road();
    void of_create_map_road_cell_new(CellPoint previous, CellPoint current, CellPoint next);

    // ---- touch, selection and swap (PanelGameTouch.cpp) ----
    CellPoint of_get_cellpoint_by_touch(plat::Touch* touch);
    CellPoint of_get_cellpoint_by_point(const plat::Vec2& point) const;
    void do_touch_apptype_1(plat::Touch* touch, bool moved, bool fire_in_place);
    float do_exchange(CellPoint p1, CellPoint p2, float seconds);
    // Any reduz sprite in a move (is_down_2) or a jump.
    bool is_any_sprite_moving() const;
    bool is_any_sprite_jumping() const;

    // ---- clear rounds (PanelGameClear.cpp) ----
    float play_big_tool_effect(CellPoint p1, CellPoint p2, int32_t action);
    void do_clear(int32_t action);
    void do_clear_symbol(std::vector<CellPoint>& eggs_a, std::vector<CellPoint>& eggs_b);
    void do_clear_break_eggs(std::vector<CellPoint>& eggs_a, std::vector<CellPoint>& eggs_b);
    void do_clear_combine(const IntMatrix& colours, float& wait);
    float do_clear_same_same_all();
    int do_tool_need_doing_new(int group);
    int do_clear_same_doing();
    void do_clear_add_same_doing();
    void do_clear_symbol_add_needing(ReduzCell& before, ReduzCell& cell, int32_t row, int32_t col,
                                     ReduzCellClear& record);
    void do_kill_bug(int32_t row, int32_t col);
    void do_reduce_bomb_timer();

    // ---- boosters (PanelGameBooster.cpp) ----
    bool do_touch_apptype_1_magic(int32_t row, int32_t col, bool moved);
    bool do_magic_clicked(ReduzMagicOneCsb* item, int32_t row, int32_t col, bool moved);

    // ---- charge meter, factories, video activation (PanelGameCharge.cpp) ----
    void do_clear_symbol_add_charge(ReduzCell& before, ReduzCell& cell, int32_t row, int32_t col);
    void do_clear_symbol_add_charge_end(int32_t row, int32_t col);
    bool do_clear_charge_screen();
    void do_clear_charge_screen_end(int32_t row, int32_t col, int32_t tool, int32_t colour);
    bool do_clear_factory_create(float& wait);
    void do_clear_combine_charge_magic(int32_t row, int32_t col, int32_t mark);
    void do_clear_combine_charge_magic_play_end(int32_t row, int32_t col, int32_t mark);
    bool do_clear_charge_magic_create_tool(float& wait);
    void do_video_active_begin(int32_t row, int32_t col);
    void do_video_active_end();

    // ---- falling and refill (PanelGameFall.cpp) ----
    void update(float dt);
    void update_downing(float dt);
    // `falling` holds a word per column, bit r for row r: step 1 marks every
    // cell whose sprite may be falling as it ends (more may be marked), and
    // step 2 looks at those cells only.
    void update_downing_step1(uint32_t* falling);
    // Reads the marked cells (all of them for a new board) into fall_cells.
    void update_fall_cells(const ReduzScreen* board);
    void update_downing_step2(float dt, const uint32_t* falling);
    CellPoint dd_find_pos_to(int32_t row, int32_t col);
    void update_downing_step2_saming_do();

    // ---- settle steps (PanelGameSettle.cpp) ----
    void do_down_step2();
    bool do_down_deal_color2();
    bool do_down_deal_wind();
    bool do_down_deal_road();
    bool do_down_deal_bug_up();
    bool do_down_deal_christmas_create_box();
    bool do_down_deal_video_gift_create();

    // ---- wheels and pie bombs (PanelGameWheel.cpp) ----
    int do_tool_need_ending();
    void do_tool_need_ending_wheel_do(int32_t row, int32_t col, int32_t kind, int32_t direction,
                                      int32_t carpet);
    void do_tool_need_ending_pie_bomb();

    // ---- level end (PanelGameEnd.cpp) ----
    void do_finish_down();
    void do_finish_down_reset_screen_array(bool flag);
    void do_finish_down_reset_screen_array_succ_end();
    void of_reset_symbols_position();
    void do_finish_time();
    // The win begins on a settled board whose goals are met.
    void do_finish_succ_begin();
    void do_finish_succ();
    void do_finish_succ_step2(std::vector<CellPoint>& cells);
    void do_finish_succ_refresh_tool_create_one(int32_t row, int32_t col);
    void do_finish_dialog_show();
    void do_finish_dialog_show_ui();
    void do_finish_fail(int32_t reason);
    void do_finish_fail_ask_goon(int32_t reason);
    void do_goon_deal_data();
    void do_little_story_succ();
    void do_little_story_succ_post();

    // ---- tutorial and idle hint (PanelGameHelp.cpp) ----
    void do_help_next_points();
    void of_create_help();
    // The dark overlay with its holes; the highest open row, -1 for none.
    int32_t of_create_help_black_cell();
    void of_create_help_hand();
    void of_help_end();

    // ---- layer visuals and layer clears (PanelGameLayers.cpp) ----
    void of_init_symbol_single_stone_other1(int32_t row, int32_t col, ReduzCell& cell,
                                            plat::Node* piece);
    void of_reset_wind_single(int32_t row, int32_t col);
    void of_reset_wind_all();
    void of_covering_ui_refresh(int32_t row, int32_t col, bool stepped);
    void of_bigstone_ui_refresh(int32_t row, int32_t col, bool flag);
    bool of_covering_check_and_clear();
    bool of_covering_check_and_clear_single(int32_t row, int32_t col);
    void of_covering_collect(ReduzCell& before, ReduzCell& after, int32_t row, int32_t col);
    bool of_bigstone_check_and_clear();
    void of_bigstone_reset_clearing_reason();
    void do_clear_restore_symbol();
};
