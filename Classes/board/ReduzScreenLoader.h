#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "board/ReduzScreen.h"

// Applies the layers of a level's "screen" section (and the tutorial grids of
// its "help" section) to a freshly built board, one operation a layer key.
// Made for one load and dropped after it; it owns nothing.
class ReduzScreenLoader {
public:
    ReduzScreenLoader(int32_t rows, int32_t cols, ReduzScreen* board)
        : row_count(rows), column_count(cols), screen(board) {}

    int32_t row_count;
    int32_t column_count;
    ReduzScreen* screen;  // not owned

    // Board shape.
    void load_s_map(const std::string& text);
    void load_s_map_top_half(const std::string& text);
    void load_s_jelly(const std::string& text);
    void load_s_new(const std::string& text);
    void load_s_from(const std::string& text);
    void load_s_exit(const std::string& text);
    void load_s_bar(const std::string& text);
    void load_s_road(const std::string& text);
    void load_s_covering(const std::string& text);

    // Pieces and per-cell marks.
    void load_d_symbol(const std::string& text);
    void load_d_tool(const std::string& text);
    void load_d_bomb_timer(const std::string& text);
    void load_d_color2(const std::string& text);
    void load_d_lock(const std::string& text);
    void load_d_oil(const std::string& text);
    void load_d_wind(const std::string& text);
    void load_d_moveoil(const std::string& text);
    void load_d_havechocolate(const std::string& text);
    void load_d_havetool(const std::string& text);
    void load_d_haveobstacle(const std::string& text);
    void load_d_collect(const std::string& text);
    void load_top_covering_type(const std::string& text);
    void load_d_factory_symbol(const std::string& text);
    void load_d_charge_need_color(const std::string& colors, const std::string& tools);
    void load_d_stone_0_color(const std::string& text);
    void load_d_firefly(const std::string& text);
    void load_d_mushroom(const std::string& text);
    void load_d_hardstone(const std::string& text);
    void load_d_move_static_stone(const std::string& text);
    void load_d_hard_move_stone(const std::string& text);
    void load_d_footcloth(const std::string& text);
    void load_s_lotus(const std::string& text);
    void load_d_bigstone(const std::string& text);

    // A layer's grid in one block, indexed [row][col] like the board. Its
    // users index it only within the size it was made with (the board's).
    template <typename T>
    class Grid {
    public:
        Grid(int32_t rows, int32_t cols, const T& fill)
            : cols_(cols > 0 ? cols : 0), cells_(static_cast<size_t>(rows > 0 ? rows : 0) * cols_, fill) {}
        T* operator[](int32_t row) { return cells_.data() + static_cast<size_t>(row) * cols_; }
        const T* operator[](int32_t row) const { return cells_.data() + static_cast<size_t>(row) * cols_; }

    private:
        size_t cols_;
        std::vector<T> cells_;
    };
    // A layer's text read as PF::parse_matrix and PF::parse_matrix_string read
    // it (the last non-empty line is row 0; delimiter 0: one cell a byte),
    // without copying the text or making a list per line.
    static Grid<int32_t> read_number_grid(const std::string& text, char delimiter, int32_t rows,
                                          int32_t cols, int32_t fill);
    static Grid<std::string> read_text_grid(const std::string& text, char delimiter, int32_t rows,
                                            int32_t cols, const std::string& fill);

    // Tile-map layer (TMX, CSV data) to a layer value; out is kept when the
    // map or its layer is too short.
    static void parse_tmx_standard1(std::string& out, const std::string& layer,
                                    const std::string& tmx);

    // Jelly bears.
    void load_d_jelly_bear(const std::string& text, const std::string& auto_move);
    ReduzScreenLoader* of_d_jelly_bear_set_pos();

    // Drop-in queues.
    void of_load_data_new(const std::string& text, SpawnGrid& queues);
    static void of_load_data_new_replace_repeat(std::string& line);
    void of_load_data_step(const std::string& screen_text);

    // Tutorial.
    void load_help_screen(const std::string& text);
    void load_help_points(const std::string& text);

    // What of a board text cannot be read as a level: a header number that is
    // no number, a missing "row_count", "column_count" or "screen" record, on
    // the playing board (`playing`) no "moves_total" or "time_total" above 0,
    // or a token of the symbol layer that is neither empty, "*", a letter
    // alias nor a whole number naming a piece. "" when there is none; the
    // level preparation refuses a level with one, which could never end or
    // would be won at once.
    static std::string of_find_fault(const std::string& board_text, bool playing = true);

    // Longest line a queue line may grow to through its repeat groups, and the
    // largest count of one group.
    static constexpr size_t max_queue_line = 1 << 14;
    static constexpr int32_t max_repeat = 1000;

private:
    ReduzCell* cell(int32_t r, int32_t c) const { return screen->cells[r][c]; }
    bool on_board(int64_t r, int64_t c) const {
        return r >= 0 && c >= 0 && r < row_count && c < column_count;
    }
    void apply_symbol_code(int32_t r, int32_t c, int32_t v);
    void load_digit_field(const std::string& text, size_t longer_than, int32_t ReduzCell::*field);
    template <typename Accept>
    void load_one_char(const std::string& text, const std::string& fill, Accept accept);
    int32_t of_spawn_code(const std::string& token) const;
};
