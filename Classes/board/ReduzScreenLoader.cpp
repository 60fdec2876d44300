/*
 * Fills a board's cells from the text of a level. Each keyed value is one layer, either a grid of
 * tokens or a list of comma-separated lines, and a loader method turns it into fields of the
 * cells. ReduzScreen::of_load drives the work: shape first, then pieces, formatting, covers and
 * the drop-in queues. That order matters, because later layers test or overwrite what earlier ones
 * wrote into the shared cells. of_load_help does the same for the tutorial, and of_find_fault
 * checks a level's text without touching a board. Rows count upwards, with row 0 at the bottom.
 */
#include "board/ReduzScreenLoader.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "common/OutsideNumber.h"
#include "common/PF.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "manager/ReduzManager.h"

namespace {

// Leading decimal number of a field (sign allowed), clamped into 32 bits; 0
// without digits.
int32_t num(const std::string& text) {
    // strtoll stops at the 64-bit limits by itself, so even a number too long for long long
    // arrives here as an extreme value and ends on the right 32-bit bound.
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// The lines of a line-list value of at least 3 characters, each split on ",".
std::vector<std::vector<std::string>> line_list(const std::string& text) {
    std::vector<std::vector<std::string>> out;
    for (const std::string& line : PF::spilt(text, "\n")) {
        // The shortest useful line is a pair such as "1,2", which has 3 characters; blank lines
        // fall out here too.
        if (line.size() < 3) continue;
        out.push_back(PF::spilt(line, ","));
    }
    return out;
}

// Exactly one character: "12" and "-1" are no digits here.
bool is_digit(const std::string& token) {
    return token.size() == 1 && token[0] >= '0' && token[0] <= '9';
}

// Gives 0 both for "0" and for a token that is no digit, so a caller that must tell them apart
// asks is_digit first.
int32_t digit_of(const std::string& token) { return is_digit(token) ? token[0] - '0' : 0; }

// A one-letter alias of the symbol layer; 0 when the token is none.
int32_t symbol_alias(const std::string& token) {
    if (token.size() != 1) return 0;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    switch (std::tolower(static_cast<unsigned char>(token[0]))) {
        case 'a': return 901;
        case 'b': return 902;
        case 'c': return 903;
        case 'd': return 904;
        case 'e': return 905;
        case 'f': return 910;
        case 'g': return 921;
        case 'h': return 1001;
        case 'i': return 1002;
        case 'j': return 1101;
        case 'k': return 1102;
        case 'o': return 1103;
        case 'p': return 1104;
        case 'q': return 1105;
        case 'n': return 1120;
        case 'w': return 1140;
        case 'x': return 12;
        case 'y': return 13;
        case 'z': return -1;
        case 'm': return 931;
        case 's': return 951;
        case 'r': return 952;
        default: return 0;
    }
}

// Separates real aliases from other tokens, which symbol_alias cannot do alone because it answers
// 0 for "3" as well as for an unknown letter. The letters listed here must stay the same as the
// cases of symbol_alias: a letter missing here is read as a number and becomes 0, and an extra one
// maps to symbol 0.
bool has_alias(const std::string& token) {
    if (token.size() != 1) return false;
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(token[0])));
    return std::string_view("abcdefghijkopqnwxyzmsr").find(c) != std::string_view::npos;
}

// Size of a jelly bear named by a token: false for a token that names none.
bool bear_size(const std::string& token, int32_t& rows, int32_t& cols) {
    if (token.size() != 1) return false;
    const char t = token[0];
    switch (std::tolower(static_cast<unsigned char>(t))) {
        case 'a': rows = 1; cols = 2; return true;
        case 'b': rows = 2; cols = 4; return true;
        case 'c': rows = 3; cols = 6; return true;
        case 'd': rows = 4; cols = 8; return true;
        case 'h': rows = 2; cols = 1; return true;
        case 'i': rows = 4; cols = 2; return true;
        case 'j': rows = 6; cols = 3; return true;
        case 'k': rows = 8; cols = 4; return true;
        case 'u': rows = cols = 1; return true;
        case 'v': rows = cols = 2; return true;
        case 'w': rows = cols = 3; return true;
        default: break;
    }
    // Squares of 4 to 9 are written as their digit, those of 1 to 3 as u, v and w. The digits 0 to
    // 3 name no bear, and rows and cols are then left unwritten.
    if (t >= '4' && t <= '9') {
        rows = cols = t - '0';
        return true;
    }
    return false;
}

// A code of the symbol layer that names a piece (after its alias).
bool is_symbol_code(int64_t v) {
    // The accepted codes mirror the branches of apply_symbol_code and the results of symbol_alias.
    // A code added there must be added here too, or of_find_fault reports a level that uses it.
    if (v >= -1 && v <= 13) return true;
    if ((v >= 901 && v <= 905) || (v >= 1101 && v <= 1105)) return true;
    for (int64_t code : {910, 921, 931, 951, 952, 1001, 1002, 1120, 1140})
        if (v == code) return true;
    return false;
}

// Number cell read like atoi (blanks, a sign, digits up to the first other
// byte), clamped into 32 bits.
int32_t read_number(std::string_view cell) {
    size_t i = 0;
    while (i < cell.size() && (cell[i] == ' ' || (cell[i] >= '\t' && cell[i] <= '\r'))) ++i;
    bool negative = false;
    // The postfix increment steps over the sign whichever it is, while the comparison keeps only
    // whether it was a minus.
    if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) negative = cell[i++] == '-';
    int64_t v = 0;
    for (; i < cell.size() && cell[i] >= '0' && cell[i] <= '9'; ++i) {
        v = v * 10 + (cell[i] - '0');
        // Stopping one past INT32_MAX keeps v far from 64-bit overflow however long the digits
        // run. The value 2147483648 still serves both signs: negated it is exactly INT32_MIN, and
        // positive it is clamped to INT32_MAX.
        if (v > int64_t{INT32_MAX} + 1) {
            v = int64_t{INT32_MAX} + 1;  // beyond either bound
            break;
        }
    }
    if (negative) v = -v;
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// True for any of the four cells of either 2x2 stone, the anchor as well as its three partners, so
// layers that write single cells can avoid breaking such a stone apart.
bool is_two_by_two(const ReduzCell* c) { return c->is_stone_10_13() || c->is_stone_20_23(); }
bool is_big_stone_part(const ReduzCell* c) { return c->symbol == reduz_symbol::obstacle && c->obstacle_kind == obstacle_kind::bigstone; }

}  // namespace

// Starts from a grid full of the fill value and lets PF::walk_grid overwrite the cells it visits,
// so a cell the walk does not reach keeps the fill. A delimiter of 0 is passed on as an empty
// view, the form used for layers with one character per cell.
ReduzScreenLoader::Grid<int32_t> ReduzScreenLoader::read_number_grid(const std::string& text, char delimiter,
                                                                     int32_t rows, int32_t cols, int32_t fill) {
    Grid<int32_t> grid(rows, cols, fill);
    PF::walk_grid(text, std::string_view(&delimiter, delimiter ? 1 : 0), rows, cols,
              [&grid](int32_t r, int32_t c, std::string_view cell) { grid[r][c] = read_number(cell); });
    return grid;
}

// Works like read_number_grid but keeps each token as text, for layers whose letters carry
// meaning. The fill should be a token the caller treats as "nothing here", or as "draw one" in the
// case of "*".
ReduzScreenLoader::Grid<std::string> ReduzScreenLoader::read_text_grid(const std::string& text, char delimiter,
                                                                       int32_t rows, int32_t cols,
                                                                       const std::string& fill) {
    Grid<std::string> grid(rows, cols, fill);
    PF::walk_grid(text, std::string_view(&delimiter, delimiter ? 1 : 0), rows, cols,
              [&grid](int32_t r, int32_t c, std::string_view cell) { grid[r][c].assign(cell.data(), cell.size()); });
    return grid;
}

// ---------------------------------------------------------------------------
// The load of a whole "screen" section and of a "help" section

void ReduzScreen::of_load(const std::string& text) {
    ReduzScreenLoader l(row_count, column_count, this);
    const PF::KeyReader keys(text);

    // Read with the rest but applied only near the end, once the pieces that lie under the covers
    // are complete.
    const std::string covering = keys.key_format("covering");
    // The map has to come first: links, bars, bears and the obstacle layers look at a cell's map
    // value and skip cells where it is not 1.
    l.load_s_map(keys.key_format("map"));
    l.load_s_map_top_half(keys.key_format("map_top_half"));
    // Must precede the jelly bears, which may only be placed on cells that already have jelly.
    l.load_s_jelly(keys.key_format("jelly"));
    l.load_s_new(keys.key_format("new"));
    l.load_s_from(keys.key_format("from"));
    l.load_s_exit(keys.key_format("exit"));
    l.load_s_bar(keys.key_format("bar"));
    l.load_s_road(keys.key_format("road"));

    l.load_top_covering_type(keys.key_format("top_covering_type"));
    // Sets the base piece of the cells. The layers below depend on it: color2 compares with the
    // symbol, stone_0_color looks for stones already present, and the obstacle layers replace
    // pieces one cell at a time.
    l.load_d_symbol(keys.key_format("symbol"));
    l.load_d_tool(keys.key_format("tool"));
    // Comes after the tool layer on purpose: a positive timer replaces whatever tool that layer
    // gave the cell.
    l.load_d_bomb_timer(keys.key_format("timer"));
    l.load_d_color2(keys.key_format("color2"));
    l.load_d_lock(keys.key_format("lock"));
    l.load_d_oil(keys.key_format("oil"));
    l.load_d_wind(keys.key_format("wind"));
    l.load_d_moveoil(keys.key_format("moveoil"));
    l.load_d_havechocolate(keys.key_format("havechocolate"));
    l.load_d_havetool(keys.key_format("havetool"));
    l.load_d_haveobstacle(keys.key_format("haveobstacle"));
    keys.key_format("collect_type");  // read, never applied

    std::string auto_move = keys.key_format("jelly_bear_auto_move");
    if (auto_move != "false") auto_move = "true";
    l.load_d_jelly_bear(keys.key_format("jelly_bear"), auto_move);

    // From here on several layers can claim the same cell, and the later call wins. A cell named
    // by both the firefly and the hardstone layer ends up as kind 60, because hardstone is loaded
    // second.
    l.load_d_factory_symbol(keys.key_format("factory_symbol"));
    l.load_d_charge_need_color(keys.key_format("charge_need_color"),
                               keys.key_format("charge_tool"));
    l.load_d_stone_0_color(keys.key_format("stone_0_color"));
    l.load_d_firefly(keys.key_format("firefly"));
    l.load_d_mushroom(keys.key_format("mushroom"));
    l.load_d_hardstone(keys.key_format("hardstone"));
    l.load_d_move_static_stone(keys.key_format("move_static_stone"));
    l.load_d_hard_move_stone(keys.key_format("hard_move_stone"));
    l.load_d_footcloth(keys.key_format("footcloth"));
    l.load_s_lotus(keys.key_format("lotus"));
    // Last of the piece layers, so a big stone replaces the single-cell pieces on its square. It
    // gives way only to 2x2 stones, earlier big stones and cells outside the map.
    l.load_d_bigstone(keys.key_format("bigstone"));

    // Every cell is formatted before the second pass sets the first collect type, so that pass
    // never sees a half-prepared board.
    for (int32_t r = 0; r < row_count; ++r)
        for (int32_t c = 0; c < column_count; ++c) cells[r][c]->of_format();
    for (int32_t r = 0; r < row_count; ++r)
        for (int32_t c = 0; c < column_count; ++c) {
            cells[r][c]->of_set_festival_collect_type();
            cells[r][c]->of_set_task_collect_type();
        }

    // Covers go on after formatting because covering a cell saves its current piece to cells_under
    // and then turns the cell into an obstacle. Applied earlier, they would save unfinished
    // pieces, and later layers would write on the cover.
    l.load_s_covering(covering);

    // Each value fills its own grid of queues. of_spawn_code draws a colour for each token, so the
    // order of these calls also decides which draw each token gets.
    l.of_load_data_new(keys.key_format("new_cell_data"), new_cell_data);
    l.of_load_data_new(keys.key_format("new_cell_data_step_5"), new_cell_data_step_5);
    l.of_load_data_new(keys.key_format("new_cell_data_step_10"), new_cell_data_step_10);
    l.of_load_data_new(keys.key_format("new_cell_data_step_15"), new_cell_data_step_15);
    l.of_load_data_new(keys.key_format("new_cell_data_step_20"), new_cell_data_step_20);
    l.of_load_data_new(keys.key_format("new_cell_data_step_25"), new_cell_data_step_25);
    l.of_load_data_new(keys.key_format("new_cell_data_step_30"), new_cell_data_step_30);
    // Takes the raw section text instead of one value, since it searches for the numbered markers
    // itself.
    l.of_load_data_step(text);
}

// Loads the tutorial of a level. The help counts as present only if the picture it names exists,
// and a recognised helping_magic_gaming value also supplies the list of points and replaces the
// symbol config name.
void ReduzScreen::of_load_help(const std::string& text) {
    ReduzScreenLoader loader(row_count, column_count, this);
    const PF::KeyReader keys(text);

    help_png_begin = keys.key_format("help_png_begin");
    help_symbol_config_name = keys.key_format("help_symbol_config_name");
    loader.load_help_screen(keys.key_format("help_screen"));
    loader.load_help_points(keys.key_format("help_points"));
    helping_magic_gaming = keys.key_format("helping_magic_gaming");
    if (!helping_magic_gaming.empty()) {
        // Only these two words are known. Any other non-empty word clears the picture name as
        // well, which makes the test below drop the help region.
        if (helping_magic_gaming == "bomb" || helping_magic_gaming == "hammer") {
            const std::string points = keys.key_format("helping_magic_gaming_points");
            for (const std::string& line : PF::spilt(points, "\n")) {
                const std::vector<std::string> f = PF::spilt(line, ",");
                if (f.size() < 2) continue;
                const int32_t r = num(f[0]), c = num(f[1]);
                // Points are checked against the board one by one, so a bad line costs only its
                // own point.
                if (is_in_screen(r, c)) helping_magic_gaming_points.emplace_back(r, c);
            }
            help_symbol_config_name = helping_magic_gaming;
        } else {
            help_png_begin.clear();
            helping_magic_gaming.clear();
        }
    }
    // Without a name the path is the folder "help/", never a file: no need to ask the disk.
    const bool named = !help_png_begin.empty();
    // The prefix is added before the disk is asked, so the stored name is the same path that was
    // checked.
    help_png_begin = "help/" + help_png_begin;
    if (!named || !plat::FileUtils::getInstance()->isFileExist(help_png_begin)) {
        help_png_begin.clear();
        helping_magic_gaming.clear();
    }
    // The prefix "help/" alone has 5 characters, so each path that survived the test above passes,
    // and only the cleared, empty name fails.
    if (help_png_begin.size() > 4) has_help_region = true;
}

// ---------------------------------------------------------------------------
// Board shape

void ReduzScreenLoader::load_s_map(const std::string& text) {
    const auto grid = read_number_grid(text, 0, row_count, column_count, 0);
    for (int32_t r = 0; r < row_count; ++r) {
        ReduzCell* const* line = screen->cells[r].data();  // column_count cells
        const int32_t* values = grid[r];
        for (int32_t c = 0; c < column_count; ++c) line[c]->map = values[c];
    }
    // Walks down from the highest row and stops at the first one that has a cell with map 1.
    // top_row thus ends as the lowest row of the empty band above the shape: with 9 rows, rows 8
    // and 7 empty and row 6 used, it becomes 7. When row 8 itself is used, top_row keeps the value
    // it had.
    for (int32_t r = row_count - 1; r >= 0; --r) {
        const int32_t* values = grid[r];
        bool present = false;
        for (int32_t c = 0; c < column_count && !present; ++c) present = values[c] == 1;
        if (present) break;
        screen->top_row = r;
    }
}

// A single row of flags, one per column; columns the text does not reach get 0.
void ReduzScreenLoader::load_s_map_top_half(const std::string& text) {
    const auto grid = read_number_grid(text, 0, 1, column_count, 0);
    screen->map_top_half.assign(grid[0], grid[0] + column_count);
}

// A minimum length of 0 means the layer is accepted at any length, unlike lock or oil, which need
// more than 9 characters.
void ReduzScreenLoader::load_s_jelly(const std::string& text) {
    load_digit_field(text, 0, &ReduzCell::jelly);
}

void ReduzScreenLoader::load_s_new(const std::string& text) {
    // Without a list the whole top row produces pieces, with type 0 and ratio 1, so a level that
    // says nothing about generators still refills.
    if (text.size() <= 2) {
        for (int32_t c = 0; c < column_count; ++c) {
            ReduzCell* top = cell(row_count - 1, c);
            top->is_new = true;
            top->new_type = 0;
            top->new_ratio = 1;
        }
        return;
    }
    for (const auto& f : line_list(text)) {
        // Two forms are valid: a bare position, or a full record of at least 7 fields. Lines with
        // 3 to 6 fields are skipped, so a cut-off record cannot make a half-configured generator.
        if (f.size() != 2 && f.size() < 7) continue;
        const int32_t r = num(f[0]), c = num(f[1]);
        if (!on_board(r, c)) continue;
        ReduzCell* gen = cell(r, c);
        gen->is_new = true;
        // The short form marks the cell and leaves type and ratio as they were.
        if (f.size() == 2) continue;
        // A negative type counts as 0. The field at index 3 is not read.
        gen->new_type = std::max(0, num(f[2]));
        gen->new_type2 = num(f[4]);
        gen->new_ratio = num(f[5]);
        if (f[6] == "true") gen->new_by_step = true;
    }
}

void ReduzScreenLoader::load_s_from(const std::string& text) {
    if (text.size() <= 2) return;
    std::string links = text;
    // With the colon turned into a comma, both ends of a link split in one step: "8,1:0,3" becomes
    // the fields 8, 1, 0, 3.
    PF::replaceall(links, ":", ",");
    for (const auto& f : line_list(links)) {
        if (f.size() < 4) continue;
        const int32_t r1 = num(f[0]), c1 = num(f[1]), r2 = num(f[2]), c2 = num(f[3]);
        // A cell linked to itself is refused along with ends off the board.
        if (!on_board(r1, c1) || !on_board(r2, c2) || (r1 == r2 && c1 == c2)) continue;
        ReduzCell* in = cell(r1, c1);
        ReduzCell* out = cell(r2, c2);
        if (in->map != 1 || out->map != 1) continue;
        // The link is recorded at both ends, and the two must stay in step. For "8,1:0,3" cell
        // (8,1) gets (0,3) in from_points and cell (0,3) gets (8,1) in to_points. A cell may
        // collect several links, and a repeated line is stored again.
        in->from_points.emplace_back(r2, c2);
        in->from_in = true;
        out->to_points.emplace_back(r1, c1);
        out->from_out = true;
    }
}

void ReduzScreenLoader::load_s_exit(const std::string& text) {
    // Without a list the exits are the whole bottom row, row 0.
    if (text.size() <= 2) {
        for (int32_t c = 0; c < column_count; ++c) cell(0, c)->exit = true;
        return;
    }
    for (const auto& f : line_list(text)) {
        if (f.size() < 2) continue;
        const int32_t r = num(f[0]), c = num(f[1]);
        if (on_board(r, c)) cell(r, c)->exit = true;
    }
}

// A bar lies between two neighbouring cells and is stored on both, so either cell can be asked
// about it alone. Pairs that are diagonal, further apart, identical or outside the map are
// skipped.
void ReduzScreenLoader::load_s_bar(const std::string& text) {
    if (text.size() <= 2) return;
    for (const auto& f : line_list(text)) {
        if (f.size() < 4) continue;
        const int32_t r1 = num(f[0]), c1 = num(f[1]), r2 = num(f[2]), c2 = num(f[3]);
        if (!on_board(r1, c1) || !on_board(r2, c2)) continue;
        // The subtractions cannot overflow because on_board has already limited all four numbers.
        const bool across = r1 == r2 && (c2 - c1 == 1 || c1 - c2 == 1);
        const bool upright = c1 == c2 && (r2 - r1 == 1 || r1 - r2 == 1);
        if (!across && !upright) continue;
        ReduzCell* a = cell(r1, c1);
        ReduzCell* b = cell(r2, c2);
        if (a->map != 1 || b->map != 1) continue;
        // The order of the two points does not matter. "3,4,3,5" sets bar_right on (3,4) and
        // bar_left on (3,5), and "3,5,3,4" sets the same two flags through the next branch. In the
        // upright case the larger row is the upper cell.
        if (c2 > c1) {
            a->bar_right = true;
            b->bar_left = true;
        } else if (c2 < c1) {
            a->bar_left = true;
            b->bar_right = true;
        } else if (r2 > r1) {
            a->bar_top = true;
            b->bar_bottom = true;
        } else {
            a->bar_bottom = true;
            b->bar_top = true;
        }
    }
}

void ReduzScreenLoader::load_s_road(const std::string& text) {
    if (text.size() <= 2) return;
    for (const auto& f : line_list(text)) {
        if (f.size() < 4) continue;
        std::vector<CellPoint> path;
        // Fields are taken in pairs, and an odd number left at the end is ignored. A point off the
        // board is dropped while the rest of the path stays, so two points next to each other in
        // the stored path need not be neighbours on the board.
        for (size_t i = 0; i + 1 < f.size(); i += 2) {
            const int32_t r = num(f[i]), c = num(f[i + 1]);
            if (on_board(r, c)) path.emplace_back(r, c);
        }
        // A path needs two points that survived, and the cells are marked only after this test, so
        // a rejected road leaves no trace on the board.
        if (path.size() < 2) continue;
        for (const CellPoint& p : path) cell(p.row, p.col)->road = true;
        screen->roads.push_back(path);
    }
}

void ReduzScreenLoader::load_s_covering(const std::string& text) {
    if (text.size() <= 2) return;
    for (const std::string& line : PF::spilt(text, "\n")) {
        if (line.size() < 7) continue;
        const std::vector<std::string> f = PF::spilt(line, ",");
        if (f.size() < 6) continue;
        const int32_t r = num(f[0]), c = num(f[1]);
        if (!on_board(r, c)) continue;
        const int32_t rows = num(f[2]), cols = num(f[3]);
        // Puts one cell under the cover anchored at (r, c). The save has to come first, because
        // the lines after it overwrite the symbol and obstacle fields that are being kept. Where
        // covers overlap, the later one owns the cell through cover_row and cover_col.
        auto cover = [&](int32_t cr, int32_t cc) {
            ReduzCell* x = cell(cr, cc);
            // A cell under an earlier cover keeps the piece saved first.
            if (x->covered != 1) ReduzCell::of_copy_dynamic(x, screen->cells_under[cr][cc]);
            x->covered = 1;
            x->cover_row = r;
            x->cover_col = c;
            x->symbol = reduz_symbol::obstacle;
            x->obstacle_kind = obstacle_kind::cover;
            x->obstacle_layers = 1;
        };
        // The anchor is covered whatever the size says, so a cover with 0 rows or columns still
        // takes its own cell.
        cover(r, c);
        ReduzCell* anchor = cell(r, c);
        anchor->cover_main = 1;
        // Kept within the ranges every other cell is held to.
        anchor->cover_rows = std::clamp(rows, 0, 20);
        anchor->cover_cols = std::clamp(cols, 0, 20);
        const int32_t kind = num(f[4]);
        // Kinds 9 and 11 pass unchanged, and others are pulled into 0 to 5: 7 and 10 both become
        // 5, and -1 becomes 0.
        anchor->cover_kind = (kind == 9 || kind == 11) ? kind : std::clamp(kind, 0, 5);
        anchor->cover_count = std::clamp(num(f[5]), 0, 300);
        screen->has_covering = true;
        if (rows < 1 || cols < 1) continue;
        // The sum is made in 64 bits because rows comes straight from the text and could overflow
        // 32. With r = 5, rows = 3 and 9 rows on the board, last_r is min(7, 8) = 7, so rows 5 to
        // 7 are covered.
        const int64_t last_r = std::min<int64_t>(int64_t{r} + rows - 1, row_count - 1);
        const int64_t last_c = std::min<int64_t>(int64_t{c} + cols - 1, column_count - 1);
        for (int32_t cr = r; cr <= last_r; ++cr)
            for (int32_t cc = c; cc <= last_c; ++cc) {
                if (cr == r && cc == c) continue;
                cover(cr, cc);
                // Also takes the main mark from a cell that was the anchor of an earlier cover.
                cell(cr, cc)->cover_main = 0;
            }
    }
}

// ---------------------------------------------------------------------------
// Pieces

void ReduzScreenLoader::apply_symbol_code(int32_t r, int32_t c, int32_t v) {
    ReduzCell* x = cell(r, c);
    // The stones of 921 and 931 spread one row up and one column to the right, so an anchor in the
    // last row or column has no room. Such a code falls through to the final branch and becomes a
    // random symbol.
    const bool room_for_2x2 = r < row_count - 1 && c < column_count - 1;
    auto obstacle = [x](int32_t kind, int32_t layers) {
        x->symbol = reduz_symbol::obstacle;
        x->obstacle_kind = kind;
        x->obstacle_layers = layers;
    };
    auto movable = [x](int32_t count, int32_t kind) {
        x->symbol = reduz_symbol::movable;
        x->movable_count = count;
        x->movable_kind = kind;
    };
    // Small codes, negative ones included, are stored as the symbol itself. The four exceptions
    // stand for pieces that need more fields and have their own branches.
    if (v <= 99 && v != 7 && v != 9 && v != 10 && v != 11) {
        x->symbol = v;
    } else if (v == 7) {
        movable(1, 5);
        x->bottle_color = -1;
    } else if (v == 9) {
        obstacle(0, 1);
    } else if (v == 10) {
        x->symbol = reduz_symbol::chocolate;
        x->chocolate = 1;
    } else if (v == 11) {
        x->symbol = reduz_symbol::movable;
        x->movable_count = 1;
    } else if (v >= 901 && v <= 905) {
        // The last digit is the number of layers: 903 gives 3.
        obstacle(0, v - 900);
    } else if (v == 910) {
        obstacle(1, 1);
    } else if (v == 921 && room_for_2x2) {
        obstacle(10, 3);
    } else if (v == 931 && room_for_2x2) {
        obstacle(20, 4);
    } else if (v == 951 || v == 952) {
        obstacle(v == 951 ? 51 : 52, 9999);
    } else if (v == 1001 || v == 1002) {
        x->symbol = reduz_symbol::chocolate;
        x->chocolate = v - 1000;
    } else if (v >= 1101 && v <= 1105) {
        // The last digit is the count: 1104 gives a movable piece with count 4 and kind 0.
        movable(v - 1100, 0);
    } else if (v == 1120) {
        movable(1, 1);
    } else if (v == 1140) {
        movable(2, 4);
        x->bottle_color = -1;
    } else {
        // Reached by codes no branch knows, such as 950. of_find_fault applies a stricter rule and
        // reports them.
        x->symbol = screen->of_get_rand_symbol(r, c);
    }
}

void ReduzScreenLoader::load_d_symbol(const std::string& text) {
    if (text.empty()) {
        // Without a layer every cell is "*": each draws a colour, in grid order.
        screen->of_fill_rand_symbols();
    } else {
        // The fill is "*", so cells the text does not reach are drawn at random like those marked
        // with a star.
        const auto grid = read_text_grid(text, ',', row_count, column_count, "*");
        for (int32_t r = 0; r < row_count; ++r)
            for (int32_t c = 0; c < column_count; ++c) {
                const std::string& t = grid[r][c];
                // Starred cells wait until the fixed pieces are in place; they are drawn together
                // by the call with the mask below.
                if (t == "*") continue;
                apply_symbol_code(r, c, has_alias(t) ? symbol_alias(t) : num(t));
            }
        // One byte per cell in row order, 1 where a colour is to be drawn. With 9 columns, cell
        // (2,3) is at index 2 * 9 + 3 = 21.
        std::vector<uint8_t> draw(static_cast<size_t>(row_count) * static_cast<size_t>(column_count));
        for (int32_t r = 0; r < row_count; ++r)
            for (int32_t c = 0; c < column_count; ++c) draw[static_cast<size_t>(r * column_count + c)] = grid[r][c] == "*";
        screen->of_fill_rand_symbols(draw.data());
    }
    // Completes the 2x2 stones once the random symbols are in, so the partners overwrite whatever
    // was drawn or set there. Because the scan goes in row order, an anchor that lies on an
    // earlier stone's partner cell has already changed kind when its turn comes and spreads no
    // further.
    for (int32_t r = 0; r + 1 < row_count; ++r)
        for (int32_t c = 0; c + 1 < column_count; ++c) {
            const ReduzCell* anchor = cell(r, c);
            if (anchor->symbol != reduz_symbol::obstacle) continue;
            int32_t base, layers;
            if (anchor->obstacle_kind == obstacle_kind::stone_10) {
                base = 10;
                layers = 3;
            } else if (anchor->obstacle_kind == obstacle_kind::stone_20) {
                base = 20;
                layers = 4;
            } else {
                continue;
            }
            // The partners go round from the cell above the anchor to the one on its right, and
            // their kind follows from the place in this list. An anchor of kind 10 gets 11 above,
            // 12 diagonally and 13 on the right. Changing the order would change which corner each
            // kind stands for.
            const CellPoint partners[3] = {{r + 1, c}, {r + 1, c + 1}, {r, c + 1}};
            for (int i = 0; i < 3; ++i) {
                ReduzCell* p = cell(partners[i].row, partners[i].col);
                p->symbol = reduz_symbol::obstacle;
                p->obstacle_kind = base + 1 + i;
                p->obstacle_layers = layers;
            }
        }
}

void ReduzScreenLoader::load_d_tool(const std::string& text) {
    // A text of 9 characters or fewer counts as no layer, and the tools stay as they are.
    if (text.size() <= 9) return;
    const auto grid = read_number_grid(text, ',', row_count, column_count, 0);
    for (int32_t r = 0; r < row_count; ++r)
        for (int32_t c = 0; c < column_count; ++c) {
            ReduzCell* x = cell(r, c);
            x->tool = grid[r][c];
            // A bomb from the level starts in state 1; other tools keep the state the cell had.
            if (x->tool == cell_tool::bomb) x->tool_state = 1;
        }
}

void ReduzScreenLoader::load_d_bomb_timer(const std::string& text) {
    if (text.size() <= 9) return;
    const auto grid = read_number_grid(text, ',', row_count, column_count, 0);
    for (int32_t r = 0; r < row_count; ++r)
        for (int32_t c = 0; c < column_count; ++c) {
            // Zero and negative values mean no timer, and they leave the tool from the tool layer
            // alone.
            if (grid[r][c] <= 0) continue;
            ReduzCell* x = cell(r, c);
            x->tool = cell_tool::timer_bomb;
            x->timer = grid[r][c];
            x->timer_paused = false;
        }
}

// Sets the second colour of a cell. A star asks for a random one, any other token is read as a
// number, and cells the text does not reach get -1.
void ReduzScreenLoader::load_d_color2(const std::string& text) {
    if (text.size() <= 9) return;
    const auto grid = read_text_grid(text, ',', row_count, column_count, "-1");
    for (int32_t r = 0; r < row_count; ++r)
        for (int32_t c = 0; c < column_count; ++c) {
            ReduzCell* x = cell(r, c);
            if (grid[r][c] != "*") {
                x->color2 = num(grid[r][c]);
                continue;
            }
            int32_t k = screen->of_get_rand_symbol(r, c);
            // Moves a draw equal to the cell's own symbol to a neighbouring colour, wrapping at 0.
            // With 5 colours, a draw of 3 on symbol 3 becomes 2, and a draw of 0 on symbol 0
            // becomes 4. The symbol layer must therefore be loaded first.
            if (k == x->symbol) k = k == 0 ? screen->color_count - 1 : k - 1;
            x->color2 = k;
        }
}

// Shared reader for layers of one number per cell: the pointer to member selects which field of
// ReduzCell is written. Once the text is accepted every cell is written, so cells the text does
// not reach are set to 0. A longer_than of 0 switches the length test off.
void ReduzScreenLoader::load_digit_field(const std::string& text, size_t longer_than,
                                         int32_t ReduzCell::*field) {
    if (longer_than > 0 && text.size() <= longer_than) return;
    // No layer gives every cell 0, the value a fresh cell has: the layers
    // read at any length (jelly, footcloth) are set by nothing else, and only
    // on a board being built.
    if (text.empty()) return;
    const auto grid = read_number_grid(text, 0, row_count, column_count, 0);
    for (int32_t r = 0; r < row_count; ++r) {
        ReduzCell* const* line = screen->cells[r].data();  // column_count cells
        const int32_t* values = grid[r];
        for (int32_t c = 0; c < column_count; ++c) line[c]->*field = values[c];
    }
}

// Like the other layers read with a minimum of 9, a short text leaves the field untouched instead
// of clearing it.
void ReduzScreenLoader::load_d_lock(const std::string& text) {
    load_digit_field(text, 9, &ReduzCell::lock);
}
void ReduzScreenLoader::load_d_oil(const std::string& text) {
    load_digit_field(text, 9, &ReduzCell::oil);
}
void ReduzScreenLoader::load_d_wind(const std::string&) {}
void ReduzScreenLoader::load_d_moveoil(const std::string& text) {
    load_digit_field(text, 9, &ReduzCell::moveoil);
}
void ReduzScreenLoader::load_d_havechocolate(const std::string& text) {
    load_digit_field(text, 9, &ReduzCell::havechocolate);
}
void ReduzScreenLoader::load_d_havetool(const std::string& text) {
    load_digit_field(text, 9, &ReduzCell::havetool);
}
void ReduzScreenLoader::load_d_collect(const std::string& text) {
    load_digit_field(text, 9, &ReduzCell::collect_type);
}
void ReduzScreenLoader::load_d_footcloth(const std::string& text) {
    load_digit_field(text, 0, &ReduzCell::footcloth);
}

void ReduzScreenLoader::load_top_covering_type(const std::string& text) {
    if (text.size() <= 9) return;
    const auto grid = read_number_grid(text, 0, row_count, column_count, 0);
    for (int32_t r = 0; r < row_count; ++r)
        for (int32_t c = 0; c < column_count; ++c) {
            const int32_t d = grid[r][c];
            // Only types 1 and 2 exist here. For other numbers neither the flag nor the type is
            // written, so the two stay consistent.
            if (d != 1 && d != 2) continue;
            cell(r, c)->top_covering = 1;
            cell(r, c)->top_covering_type = d;
        }
}

// Keeps the character itself as text instead of a number, so letters survive; cells the text does
// not reach hold "0".
void ReduzScreenLoader::load_d_haveobstacle(const std::string& text) {
    if (text.size() <= 9) return;
    const auto grid = read_text_grid(text, 0, row_count, column_count, "0");
    for (int32_t r = 0; r < row_count; ++r)
        for (int32_t c = 0; c < column_count; ++c) cell(r, c)->haveobstacle = grid[r][c];
}

// The one-character obstacle layers: accept(cell, token, r, c) writes the
// result for an accepted token. 2x2 stones are left alone.
template <typename Accept>
void ReduzScreenLoader::load_one_char(const std::string& text, const std::string& fill,
                                      Accept accept) {
    if (text.size() <= 2) return;
    const auto grid = read_text_grid(text, 0, row_count, column_count, fill);
    for (int32_t r = 0; r < row_count; ++r)
        for (int32_t c = 0; c < column_count; ++c) {
            ReduzCell* x = cell(r, c);
            // Replacing one cell of a 2x2 stone would leave three partners without the fourth, so
            // those cells are passed over, as are cells outside the map.
            if (x->map != 1 || is_two_by_two(x)) continue;
            accept(x, grid[r][c], r, c);
        }
}

namespace {

// A colour token of the factory family: any character but z, Z, 8, 9.
bool colour_token(const std::string& t, int32_t& colour) {
    if (t.size() != 1 || t == "z" || t == "Z" || t == "8" || t == "9") return false;
    // Characters that are no digit give colour 0: "5" is colour 5, while "a" and "0" are both
    // colour 0.
    colour = digit_of(t);
    return true;
}

// A digit token from 1 to top.
bool digit_token(const std::string& t, int32_t top, int32_t& v) {
    if (!is_digit(t)) return false;
    // v is written even when the range test then fails, so callers use it only after a true
    // result.
    v = t[0] - '0';
    return v >= 1 && v <= top;
}

// Common ending of the obstacle layers. It also clears the tool, so a tool the tool layer gave
// this cell does not stay on the new obstacle. Layers without a colour pass -1.
void make_obstacle(ReduzCell* x, int32_t kind, int32_t layers, int32_t colour) {
    x->symbol = reduz_symbol::obstacle;
    x->obstacle_kind = kind;
    x->obstacle_layers = layers;
    x->obstacle_color = colour;
    x->tool = cell_tool::none;
}

}  // namespace

// The fill "Z" is one of the tokens colour_token refuses, so cells the text does not reach stay
// unchanged.
void ReduzScreenLoader::load_d_factory_symbol(const std::string& text) {
    load_one_char(text, "Z", [](ReduzCell* x, const std::string& t, int32_t, int32_t) {
        int32_t colour;
        if (colour_token(t, colour)) make_obstacle(x, 30, 4, colour);
    });
}

// Two texts work together: colors decides which cells become this obstacle and in which colour,
// and tools gives the charge tool at the same position. A tool without a colour has no effect.
void ReduzScreenLoader::load_d_charge_need_color(const std::string& colors,
                                                 const std::string& tools) {
    const auto tool_grid = read_text_grid(tools, 0, row_count, column_count, "0");
    // One layer more than the number needed, so a need of 10 gives 11 layers. The sum is made in
    // 64 bits and cut back, because adding 1 to INT32_MAX would overflow.
    const int64_t need = int64_t{screen->charge_screen_tool_need} + 1;
    const int32_t layers = static_cast<int32_t>(std::min<int64_t>(need, INT32_MAX));
    load_one_char(colors, "Z", [&](ReduzCell* x, const std::string& t, int32_t r, int32_t c) {
        int32_t colour;
        if (!colour_token(t, colour)) return;
        make_obstacle(x, 40, layers, colour);
        const int32_t kind = digit_of(tool_grid[r][c]);
        // Tools 1 and 2 are taken as written; anything else, a missing character included, becomes
        // 4.
        x->charge_tool = (kind == 1 || kind == 2) ? kind : 4;
    });
}

// Recolours stones that are already on the board and creates none, so it has to run after the
// symbol layer. Layers and tool stay as they were.
void ReduzScreenLoader::load_d_stone_0_color(const std::string& text) {
    if (text.size() <= 2) return;
    const auto grid = read_text_grid(text, 0, row_count, column_count, "Z");
    for (int32_t r = 0; r < row_count; ++r)
        for (int32_t c = 0; c < column_count; ++c) {
            ReduzCell* x = cell(r, c);
            int32_t colour;
            if (x->map != 1 || x->symbol != reduz_symbol::obstacle || x->obstacle_kind != obstacle_kind::stone) continue;
            if (colour_token(grid[r][c], colour)) x->obstacle_color = colour;
        }
}

void ReduzScreenLoader::load_d_firefly(const std::string& text) {
    load_one_char(text, "0", [](ReduzCell* x, const std::string& t, int32_t, int32_t) {
        int32_t v;
        // "M" in either case stands for 200 layers, beyond what a single digit can say; the digits
        // 1 to 9 stand for themselves.
        if (t == "M" || t == "m") v = 200;
        else if (!digit_token(t, 9, v)) return;
        make_obstacle(x, 50, v, -1);
    });
}

void ReduzScreenLoader::load_d_hardstone(const std::string& text) {
    load_one_char(text, "0", [](ReduzCell* x, const std::string& t, int32_t, int32_t) {
        int32_t v;
        // Accepts 1 to 5 as the number of layers. The fill "0" is below that range, so cells
        // without a token are left alone.
        if (digit_token(t, 5, v)) make_obstacle(x, 60, v, -1);
    });
}

void ReduzScreenLoader::load_d_mushroom(const std::string& text) {
    load_one_char(text, "0", [](ReduzCell* x, const std::string& t, int32_t, int32_t) {
        int32_t v;
        if (digit_token(t, 2, v)) make_obstacle(x, 70, v, -1);
    });
}

void ReduzScreenLoader::load_s_lotus(const std::string& text) {
    load_one_char(text, "0", [](ReduzCell* x, const std::string& t, int32_t, int32_t) {
        int32_t v;
        if (!digit_token(t, 2, v)) return;
        make_obstacle(x, 90, v, -1);
        // Reset together with the new obstacle, so the lotus does not inherit a mark the cell may
        // have had.
        x->lotus_touched = 0;
    });
}

// Makes a movable piece instead of an obstacle, with the digit 1 to 5 as its count. It cannot use
// make_obstacle, so it clears the tool itself.
void ReduzScreenLoader::load_d_move_static_stone(const std::string& text) {
    load_one_char(text, "0", [](ReduzCell* x, const std::string& t, int32_t, int32_t) {
        int32_t v;
        if (!digit_token(t, 5, v)) return;
        x->symbol = reduz_symbol::movable;
        x->movable_count = v;
        x->movable_kind = movable_kind::move_static_stone;
        x->tool = cell_tool::none;
    });
}

// Follows the same steps as load_d_move_static_stone and differs only in the kind. It runs later
// in of_load, so it wins where both layers name a cell.
void ReduzScreenLoader::load_d_hard_move_stone(const std::string& text) {
    load_one_char(text, "0", [](ReduzCell* x, const std::string& t, int32_t, int32_t) {
        int32_t v;
        if (!digit_token(t, 5, v)) return;
        x->symbol = reduz_symbol::movable;
        x->movable_count = v;
        x->movable_kind = movable_kind::hard_move_stone;
        x->tool = cell_tool::none;
    });
}

// Places square stones whose token marks the corner with the lowest row and column. Each stone is
// first checked as a whole and then written as a whole, so one that does not fit leaves no partial
// square.
void ReduzScreenLoader::load_d_bigstone(const std::string& text) {
    if (text.size() <= 9) return;
    const auto grid = read_number_grid(text, 0, row_count, column_count, 0);
    for (int32_t r = 0; r < row_count; ++r)
        for (int32_t c = 0; c < column_count; ++c) {
            const int32_t t = grid[r][c];
            if (t < 1 || t > 8) continue;
            // Types 1 to 4 are 2x2 and types 5 to 8 are 3x3. A type 6 at (2,3) covers rows 2 to 4
            // and columns 3 to 5.
            const int32_t s = t <= 4 ? 2 : 3;
            // The far corner is tested first, and the loops run only while fits holds, so cell is
            // never called with a position off the board.
            bool fits = on_board(r + s - 1, c + s - 1);
            for (int32_t i = 0; fits && i < s; ++i)
                for (int32_t j = 0; fits && j < s; ++j) {
                    const ReduzCell* x = cell(r + i, c + j);
                    // Stones placed earlier in row order keep their cells, and a later one that
                    // overlaps them is skipped entirely.
                    fits = x->map == 1 && !is_two_by_two(x) && !is_big_stone_part(x);
                }
            if (!fits) continue;
            for (int32_t i = 0; i < s; ++i)
                for (int32_t j = 0; j < s; ++j) {
                    ReduzCell* x = cell(r + i, c + j);
                    x->symbol = reduz_symbol::obstacle;
                    x->obstacle_kind = obstacle_kind::bigstone;
                    x->obstacle_layers = 1;
                    x->bigstone_type = t;
                    x->bigstone_rows = s;
                    x->bigstone_cols = s;
                    // Each part knows its anchor, so any cell of the stone leads back to the one
                    // that carries the main mark and the hits.
                    x->bigstone_anchor = CellPoint(r, c);
                    x->bigstone_main = 0;
                }
            cell(r, c)->bigstone_main = 1;
            // Hits are kept on the anchor only: 9 for a 2x2 stone and 16 for a 3x3 one.
            cell(r, c)->bigstone_hits = s == 2 ? 9 : 16;
        }
}

// Converts one layer of a tmx text into the form the loaders read. When the text is too short or
// the layer yields fewer than 3 characters, out keeps what it held before.
void ReduzScreenLoader::parse_tmx_standard1(std::string& out, const std::string& layer,
                                            const std::string& tmx) {
    if (tmx.size() <= 9) return;
    std::string grid = PF::key_tmx_matrix(tmx, layer);
    if (grid.size() < 3) return;
    if (layer == "symbol" || layer == "color2") {
        std::string result;
        for (const std::string& line : PF::spilt(grid, "\n")) {
            if (line.size() <= 2) continue;
            if (result.size() > 2) result += "\n";
            for (const std::string& tile : PF::spilt(line, ",")) {
                if (tile.empty()) continue;
                // Tile numbers and the tokens they become, paired by index, so both tables must
                // keep the same length and order. The line "4,11,12" turns into "0,*,H,".
                static const char* const from[] = {"4",  "5",  "6",  "7",  "8",  "9",  "12", "16",
                                                   "17", "18", "11", "19", "20", "21", "22", "0",
                                                   "10"};
                static const char* const to[] = {"0", "1", "2", "3", "4", "5", "H", "M", "X",
                                                 "J", "*", "A", "B", "C", "N", "-1", "-1"};
                for (size_t i = 0; i < sizeof from / sizeof from[0]; ++i)
                    if (tile == from[i]) {
                        result += to[i];
                        break;
                    }
                // The comma is added whether or not the tile was found, so an unknown tile leaves
                // an empty token and the ones after it keep their columns.
                result += ",";
            }
        }
        grid = result;
    } else if (layer == "map") {
        // Without commas there is one character per cell, the form load_s_map reads.
        PF::replaceall(grid, ",", "");
    } else if (layer == "jelly") {
        PF::replaceall(grid, "3", "1");
        PF::replaceall(grid, ",", "");
    } else if (layer == "lock") {
        // The replacement must come before the commas are removed. Otherwise a cell 2 followed by
        // a cell 3 would read as "23" and shrink to a single cell.
        PF::replaceall(grid, "23", "1");
        PF::replaceall(grid, ",", "");
    }
    out = grid;
}

// ---------------------------------------------------------------------------
// Jelly bears

void ReduzScreenLoader::load_d_jelly_bear(const std::string& text, const std::string&) {
    // Works in four steps: mark the bears the text names, keep those that fit, cover the remaining
    // jelly with more bears if at least one was kept, and finally write the anchors into the
    // cells.
    if (text.size() < 3) return;
    const auto grid = read_text_grid(text, 0, row_count, column_count, "-1");
    for (int32_t r = 0; r < row_count; ++r)
        for (int32_t c = 0; c < column_count; ++c) {
            ReduzCell* x = cell(r, c);
            int32_t h, w;
            if (x->map != 1 || !bear_size(grid[r][c], h, w)) continue;
            x->jelly_bear = 1;
            x->jelly_bear_rows = h;
            x->jelly_bear_cols = w;
        }

    // A cell counts as taken when it is outside the map, has no jelly or already belongs to a
    // bear. The later steps rely on this one table.
    std::vector<std::vector<bool>> taken(static_cast<size_t>(row_count),
                                         std::vector<bool>(static_cast<size_t>(column_count)));
    for (int32_t r = 0; r < row_count; ++r)
        for (int32_t c = 0; c < column_count; ++c)
            taken[r][c] = cell(r, c)->map != 1 || cell(r, c)->jelly <= 0;

    // Tests whether a block of h rows and w columns, growing up and to the right from (r, c), is
    // on the board and wholly free. The far corner is computed in 64 bits and checked before the
    // table is indexed.
    auto block_free = [&](int32_t r, int32_t c, int32_t h, int32_t w, bool need_jelly) {
        if (h < 1 || w < 1 || !on_board(int64_t{r} + h - 1, int64_t{c} + w - 1)) return false;
        for (int32_t i = r; i < r + h; ++i)
            for (int32_t j = c; j < c + w; ++j)
                if (taken[i][j] || (need_jelly && cell(i, j)->jelly < 1)) return false;
        return true;
    };
    auto take = [&](int32_t r, int32_t c, int32_t h, int32_t w) {
        for (int32_t i = r; i < r + h; ++i)
            for (int32_t j = c; j < c + w; ++j) taken[i][j] = true;
    };

    int32_t placed = 0;
    int32_t dropped = 0;
    for (int32_t r = 0; r < row_count; ++r)
        for (int32_t c = 0; c < column_count; ++c) {
            ReduzCell* x = cell(r, c);
            if (x->jelly_bear != 1) continue;
            // Bears are settled in row order, and the first one keeps its cells. A 1x2 bear at
            // (2,3) takes (2,3) and (2,4), so a bear named at (2,4) is dropped.
            if (block_free(r, c, x->jelly_bear_rows, x->jelly_bear_cols, false)) {
                take(r, c, x->jelly_bear_rows, x->jelly_bear_cols);
                ++placed;
            } else {
                // The size is cleared with the flag, so nothing of the dropped bear reaches
                // of_d_jelly_bear_set_pos.
                x->jelly_bear = 0;
                x->jelly_bear_rows = 0;
                x->jelly_bear_cols = 0;
                ++dropped;
            }
        }

    if (placed >= 1) {
        // Ordered from 32 cells down to 2, so the first shape that fits is also the largest. A
        // free patch of 2 rows and 5 columns gets a 2x4 bear and then a 2x1 bear in the last
        // column.
        static const int32_t shapes[][2] = {{4, 8}, {8, 4}, {3, 6}, {6, 3},
                                            {2, 4}, {4, 2}, {1, 2}, {2, 1}};
        for (int32_t r = 0; r < row_count; ++r)
            for (int32_t c = 0; c < column_count; ++c) {
                if (taken[r][c] || cell(r, c)->jelly < 1) continue;
                // If no shape fits, a 1x1 bear takes the single cell, so this pass leaves no jelly
                // uncovered.
                int32_t h = 1, w = 1;
                for (const auto& s : shapes)
                    if (block_free(r, c, s[0], s[1], true)) {
                        h = s[0];
                        w = s[1];
                        break;
                    }
                ReduzCell* x = cell(r, c);
                x->jelly_bear = 1;
                x->jelly_bear_rows = h;
                x->jelly_bear_cols = w;
                take(r, c, h, w);
            }
    }
    // The fill above covers all jelly as soon as one bear was placed, so this count can exceed 0
    // only when none was.
    int32_t bare = 0;
    for (int32_t r = 0; r < row_count; ++r)
        for (int32_t c = 0; c < column_count; ++c)
            if (!taken[r][c] && cell(r, c)->jelly > 0) ++bare;
    if (g && (dropped > 0 || bare > 0)) {
        // One line per level with tabs between the level number, the bears dropped and the jelly
        // cells left bare.
        g->jelly_bear_notes += PF::tostring(static_cast<long long>(g->level_number)) + "\t" + PF::tostring(dropped) +
                               "\t" + PF::tostring(bare) + "\n";
    }
    of_d_jelly_bear_set_pos();
}

// Writes the anchor position into each cell a bear covers, so any part of it leads back to the
// cell that holds its size. The end bounds are exclusive and cut at the board's edge. Returns the
// loader itself so calls can be chained.
ReduzScreenLoader* ReduzScreenLoader::of_d_jelly_bear_set_pos() {
    for (int32_t r = 0; r < row_count; ++r)
        for (int32_t c = 0; c < column_count; ++c) {
            const ReduzCell* x = cell(r, c);
            if (x->map != 1 || x->jelly_bear != 1 || x->jelly_bear_rows < 1) continue;
            const int64_t last_r = std::min<int64_t>(int64_t{r} + x->jelly_bear_rows, row_count);
            const int64_t last_c = std::min<int64_t>(int64_t{c} + x->jelly_bear_cols, column_count);
            for (int32_t i = r; i < last_r; ++i)
                for (int32_t j = c; j < last_c; ++j) cell(i, j)->jelly_bear_anchor = CellPoint(r, c);
        }
    return this;
}

// ---------------------------------------------------------------------------
// Drop-in queues

void ReduzScreenLoader::of_load_data_new_replace_repeat(std::string& line) {
    // Expands groups of the form REPEAT(n:body) in place. "3,4,REPEAT(2:J,K)5" becomes
    // "3,4,J,K,J,K,5": each copy ends with its own comma, so text right after the bracket starts a
    // new token. Shorter lines cannot hold the word REPEAT.
    if (line.size() < 6) return;
    if (line.size() > max_queue_line) {
        plat::logWarning("queue line of %zu characters left unexpanded", line.size());
        return;
    }
    size_t at = line.find("REPEAT");
    while (at != std::string::npos) {
        const size_t open = line.find('(', at);
        // The first closing bracket ends the group, so groups cannot be nested.
        const size_t close = line.find(')', at);
        // A group without its brackets ends the expansion; the rest stays as written.
        if (open == std::string::npos || close == std::string::npos || close < open) return;
        const std::vector<std::string> body = PF::spilt(line.substr(open + 1, close - open - 1), ":");
        std::string result;
        // A group that does not split into exactly a count and a body is replaced by nothing.
        if (body.size() == 2) {
            const int32_t n = num(body[0]);
            // The length of everything outside the group. The loop adds it to each candidate
            // result, so the whole line, not just the group, stays within max_queue_line.
            const size_t rest = line.size() - (close + 1 - at);
            int32_t i = 0;
            for (; i < n && i < max_repeat && rest + result.size() + body[1].size() + 1 <= max_queue_line; ++i)
                result += body[1] + ",";
            if (i < n) plat::logWarning("queue line: repeat count %d cut to %d", n, i);
        }
        line.replace(at, close + 1 - at, result);
        at = line.find("REPEAT", at + 1);
    }
}

int32_t ReduzScreenLoader::of_spawn_code(const std::string& token) const {
    // Drawn before the token is looked at, so each token uses up one draw even when its code has
    // no colour. Moving this into the branches would change the colours that later tokens get from
    // the same random sequence.
    const int32_t colour = rand_int(screen->color_count);
    if (token == "*") return colour;
    if (token.size() == 1) {
        // A separate set of letters from symbol_alias, and upper case only: "J" is 11 here but
        // 1101 in the symbol layer, and "S" is 1132 here but 951 there.
        switch (token[0]) {
            case 'J': return 11;
            case 'K': return 1102;
            case 'O': return 1103;
            case 'P': return 1104;
            case 'Q': return 1105;
            case 'R': return 1131;
            case 'S': return 1132;
            case 'T': return 1133;
            case 'U': return 1134;
            case 'V': return 1135;
            case 'W': return 1140;
            case 'X': return 12;
            case 'Y': return 13;
            default: break;
        }
    }
    // The colour is added to a base whose last digit is 0, so both can be read from the sum: "T6"
    // with colour 3 gives 9063.
    if (token == "T1") return 9010 + colour;
    if (token == "T2") return 9020 + colour;
    if (token == "T4") return 9040 + colour;
    if (token == "T6") return 9060 + colour;
    if (token == "T11") return 9110 + colour;
    if (token == "T12") return 9120 + colour;
    // Picks between the bases of "T1" and "T2"; "TB" and "TC" below choose from longer lists in
    // the same way.
    if (token == "TA") return (rand() % 2 == 0 ? 9010 : 9020) + colour;
    if (token == "TB") {
        static const int32_t kinds[] = {9010, 9020, 9060, 9040};
        return kinds[rand() % 4] + colour;
    }
    if (token == "TC") {
        static const int32_t kinds[] = {9010, 9020, 9060, 9040, 9050};
        return kinds[rand() % 5] + colour;
    }
    if (!token.empty() && token[0] == 'B') {
        // "B12" with colour 2 gives 8000 + 200 + 12 = 8212. The number is held within 5 to 30, so
        // a bare "B", which reads as 0, becomes 5.
        const int32_t n = std::clamp(num(token.substr(1)), 5, 30);
        return 8000 + 100 * colour + n;
    }
    // Other tokens are taken as a plain code; one without leading digits gives 0.
    return num(token);
}

// Fills the queues of the cells a text names, one line per cell: row, column, then the tokens in
// order. "8,0,*,J" gives cell (8,0) a random colour followed by code 11.
void ReduzScreenLoader::of_load_data_new(const std::string& text, SpawnGrid& queues) {
    if (text.size() <= 4) return;
    // The grid is made at the board's size for a value that may fill it.
    if (queues.empty()) {
        queues.resize(static_cast<size_t>(row_count));
        for (auto& line : queues) line.resize(static_cast<size_t>(column_count));
    }
    std::string all = text;
    // Line ends are unified first, so that no carriage return stays on the last token and hides it
    // from the exact comparisons in of_spawn_code.
    PF::replaceall(all, "\r\n", "\n");
    // Taken by value because the expansion rewrites the line.
    for (std::string line : PF::spilt(all, "\n")) {
        of_load_data_new_replace_repeat(line);
        const std::vector<std::string> f = PF::spilt(line, ",");
        if (f.size() < 3) continue;
        const int32_t r = num(f[0]), c = num(f[1]);
        // The queue grid is checked as well as the board, since a grid that was not empty on entry
        // keeps the size it came with.
        if (!on_board(r, c) || static_cast<size_t>(r) >= queues.size() ||
            static_cast<size_t>(c) >= queues[r].size())
            continue;
        std::vector<int32_t> codes;
        codes.reserve(f.size() - 2);
        for (size_t i = 2; i < f.size(); ++i) codes.push_back(of_spawn_code(f[i]));
        // Replaces the queue instead of extending it, so the last line for a cell wins.
        queues[r][c] = std::move(codes);
    }
}

// Loads two families of numbered grids, with numbers 0 to 49. A set's index in the vector is the
// number in its key.
void ReduzScreenLoader::of_load_data_step(const std::string& screen_text) {
    constexpr size_t kSets = 50;
    auto load = [&](std::vector<SpawnGrid>& sets, const std::string& prefix) {
        sets.clear();
        // The numbers whose marker the text holds, in one pass: only they can
        // carry a grid.
        const std::string open = "[" + prefix;
        bool marked[kSets] = {};
        for (size_t at = screen_text.find(open); at != std::string::npos; at = screen_text.find(open, at + 1)) {
            const size_t from = at + open.size();
            size_t end = from;
            // Reads at most two digits, and the bracket has to follow at once. That keeps stoi
            // within range and rejects longer numbers.
            while (end < screen_text.size() && end - from < 2 && std::isdigit(static_cast<unsigned char>(screen_text[end])))
                ++end;
            if (end == from || end == screen_text.size() || screen_text[end] != ']') continue;
            const std::string number = screen_text.substr(from, end - from);
            const size_t n = static_cast<size_t>(std::stoi(number));
            // Comparing with to_string refuses a leading zero: "07" would mark 7, but the lookup
            // below asks for the key ending in "7" and would not match that marker.
            if (n < kSets && number == std::to_string(n)) marked[n] = true;
        }
        // Values are collected before sets is resized, so a level without any keeps an empty
        // vector instead of 50 empty grids.
        std::vector<std::pair<size_t, std::string>> values;
        for (size_t n = 0; n < kSets; ++n) {
            if (!marked[n]) continue;
            std::string v = PF::key_format(screen_text, prefix + std::to_string(n));
            if (v.size() > 3) values.emplace_back(n, std::move(v));
        }
        // The sets are made only for a level with one to fill.
        if (values.empty()) return;
        // Only a set with a value gets a grid (the queue load makes it); the
        // others stay without one: nothing queued.
        sets.resize(kSets);
        for (const auto& [n, v] : values) of_load_data_new(v, sets[n]);
    };
    load(screen->new_step_data, "new_step_data_");
    load(screen->new_step_left_data, "new_step_left_data_");
}

// ---------------------------------------------------------------------------
// Faults

std::string ReduzScreenLoader::of_find_fault(const std::string& board_text, bool playing) {
    // Returns the first fault found as a message, or an empty string when there is none. These
    // four records may be missing at this point, but if present they must be whole numbers.
    for (const char* key : {"row_count", "column_count", "color_count", "charge_screen_tool_need"}) {
        const std::string value = PF::key(board_text, key);
        if (!value.empty() && !is_whole_number(value)) return std::string(key) + " is no number";
    }
    // A text without the records every level has is no level (it would be
    // played on a default board, and won at once).
    for (const char* key : {"row_count", "column_count", "screen"})
        if (PF::key(board_text, key).empty()) return std::string("no ") + key + " record";
    bool budget = !playing;  // the hidden board's budget is not read
    for (const char* key : {"moves_total", "time_total"}) {
        const std::string value = PF::key(board_text, key);
        // One of the two budgets is enough, and it must be a whole number above 0.
        budget = budget || (is_whole_number(value) && leading_number(value) > 0);
    }
    if (!budget) return "no moves_total or time_total above 0";
    const std::string symbols = PF::key_format(PF::key(board_text, "screen"), "symbol");
    for (const std::string& line : PF::spilt(symbols, "\n")) {
        for (const std::string& token : PF::spilt(line, ",")) {
            // Stars and aliases are valid as they stand. What remains must be a whole number that
            // is_symbol_code accepts, so "950" is reported although apply_symbol_code would turn
            // it into a random symbol.
            if (token.empty() || token == "*" || has_alias(token)) continue;
            if (!is_whole_number(token) || !is_symbol_code(leading_number(token)))
                return "symbol \"" + token.substr(0, 16) + "\" names no piece";
        }
    }
    return "";
}

// ---------------------------------------------------------------------------
// Tutorial

void ReduzScreenLoader::load_help_screen(const std::string& text) {
    // A text of 9 characters or fewer leaves help_screen as it was; a longer one sets each cell,
    // with 0 where the text does not reach.
    if (text.size() <= 9) return;
    const auto grid = read_number_grid(text, 0, row_count, column_count, 0);
    for (int32_t r = 0; r < row_count; ++r)
        for (int32_t c = 0; c < column_count; ++c) screen->help_screen[r][c] = grid[r][c];
}

// Collects the points in the order of the text, and a repeated line is added again. Lines that are
// too short, lack a column or name a place off the board are skipped.
void ReduzScreenLoader::load_help_points(const std::string& text) {
    for (const std::string& line : PF::spilt(text, "\n")) {
        if (line.size() <= 2) continue;
        const std::vector<std::string> f = PF::spilt(line, ",");
        if (f.size() < 2) continue;
        const int32_t r = num(f[0]), c = num(f[1]);
        if (on_board(r, c)) screen->help_points.emplace_back(r, c);
    }
}
