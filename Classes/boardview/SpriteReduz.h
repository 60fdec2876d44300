#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "board/BoardCodes.h"
#include "engine/Sprite.h"

namespace plat {
class FiniteTimeAction;
}

class PanelGame;

// A board picture. Made from a sprite-frame name (or a picture file) that
// may be missing: then it is an empty 128 x 128 sprite that still keeps the
// name it was asked for (getResourceName), so the board says which picture
// each of its cells shows whatever art is loaded.
class SpriteBoard : public plat::Sprite {
public:
    // The size board pictures are made for.
    static constexpr float kPictureSize = 128;

    // Null only for an empty name.
    static SpriteBoard* createWithSpriteFrameName(const std::string& name);
    static SpriteBoard* createWithFile(const std::string& file);

    // The named frame added to parent at `at` and z; null for a null parent
    // or an empty name.
    static SpriteBoard* of_create_child(plat::Node* parent, const std::string& name, const plat::Vec2& at, int z);

    bool initWithSpriteFrameName(const std::string& name) override;
    bool initWithFile(const std::string& file) override;

    // False when the picture was missing and only its name is kept.
    bool has_picture() const { return has_picture_; }

private:
    bool initEmptyNamed(const std::string& name, bool is_frame);
    bool has_picture_ = true;
};

// The picture of the piece in one board cell. The board view keeps one per
// occupied cell and moves the pointer as the piece moves in the model. It
// carries the piece it was made for, its move flags, the state of its
// per-frame fall and the tags of the actions it started.
class SpriteReduz final : public SpriteBoard {
public:
    // Action tags.
    static constexpr int kTagJump = 10001;
    static constexpr int kTagMove = 30001;
    static constexpr int kTagMovePulse = 30002;
    static constexpr int kTagMoveBack = 30009;
    static constexpr int kTagCantSwap = 30050;
    static constexpr int kTagLand = 40001;
    static constexpr int kTagShake = 180001;

    // Null only for an empty name; a missing frame gives a named empty sprite.
    static SpriteReduz* createWithSpriteFrameName(const std::string& name, PanelGame* owner);

    SpriteReduz();
    ~SpriteReduz() override;

    bool is_down = false;
    bool is_down_2 = false;
    bool is_jump = false;
    int64_t symbol = reduz_symbol::empty;  // ReduzSymbol the sprite was made for
    int64_t tool = cell_tool::none;     // CellTool of that piece
    PanelGame* panel = nullptr;  // not owned
    plat::Vec2 dd_from{0, 0};
    plat::Vec2 dd_to{0, 0};
    plat::Vec2 dd_dist{0, 0};
    plat::Vec2 dd_dir{1, 1};
    float dd_ratio = 0;
    bool dd_downing = false;  // changed only by the fall methods below, which mark its cell
    double dd_time = 0;
    std::vector<int32_t> act_tags;

    void of_clear_down_info();
    void down_end();
    void down_end_2();
    void jump_end();

    // Swaps and road steps; the first argument is not used. Returns 1.
    float do_move(PanelGame* unused, float seconds, const plat::Vec2& target);
    // A swap taken back: to `first`, then to `second`. Returns 1.
    float do_move_without_exchange(float seconds, const plat::Vec2& first, const plat::Vec2& second);
    // The reshuffle's move in 0.5 s; the float is not used. Returns 1.
    float do_jump(const plat::Vec2& target, float unused);
    void of_play_shake(float seconds);
    void of_play_cant_swap();

    // The per-frame fall.
    void dd_init_downing_state(const plat::Vec2& target);
    void dd_reset_downing_to(const plat::Vec2& target);
    // True once both coordinates have reached or passed the target.
    bool dd_update_downing_pos(float dt);
    void dd_end_downing();
    // Held back from entering the next cell. A sprite that starts waiting
    // tells its board view (PanelGame::sprites_may_wait).
    bool dd_waiting() const { return dd_waiting_; }
    void set_dd_waiting(bool waiting);
    // The cell the board view's grid last put this sprite on (-1, -1 before).
    void set_grid_cell(int32_t row, int32_t col) {
        grid_row_ = row;
        grid_col_ = col;
    }
    plat::FiniteTimeAction* get_land_action(const plat::Vec2& target);

    // Stops every action whose tag is in act_tags, resets scale and rotation,
    // empties act_tags.
    void of_stop_tagged_actions();

private:
    bool dd_waiting_ = false;
    int32_t grid_row_ = -1, grid_col_ = -1;
    // Its cell is to be read again by the fall.
    void mark_grid_cell();
    float piece_scale() const;
    void run_tagged(plat::Action* action, int tag);
    void set_leg(const plat::Vec2& target);
};
