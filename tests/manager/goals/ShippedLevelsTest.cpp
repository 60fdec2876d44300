/*
 * Starts each level in the main pack's list and checks that it has present cells, a move or time
 * budget, and goals that its own pieces can meet. LevelStock gathers what a started level holds,
 * and kinds() pairs each goal count in ReduzTarget with a function that turns this stock into a
 * Supply. The test walks these pairs for every level and accepts a goal if the supply is endless
 * or the pieces held cover it. This is a check of quantity only; no moves are played.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GoalsFixture.h"
#include "board/ReduzCell.h"
#include "engine/FileUtils.h"
#include "manager/ReduzRadio.h"
#include "manager/ReduzStage.h"
#include "manager/ReduzTarget.h"

namespace {

// What a level offers of one piece kind: pieces on its boards at the start
// and whether it can make more while it is played.
struct Supply {
    // Usually a number of cells, but for fireflies a number of layers, in the same unit as the
    // goal it is compared with.
    int64_t held = 0;
    bool endless = false;
};

// The pieces of the playing board and of a hidden refill board of the same
// size, judged through covers, with the level's spawn queues and ratios.
class LevelStock {
public:
    // The boards and both radios are kept by reference or pointer, so a stock must not outlive the
    // level it was built from. The hidden board may be null, and one of another size is ignored.
    LevelStock(const ReduzScreen& board, const ReduzScreen* hidden, const ReduzRadio& radio,
               const ReduzRadio& egg)
        : board_(board), radio_(radio), egg_(egg) {
        boards_.push_back(&board);
        if (hidden && hidden->row_count == board.row_count && hidden->column_count == board.column_count)
            boards_.push_back(hidden);
        // Flattens a queue grid into one list of codes. Position, order and repeats do not matter,
        // because queued() only asks whether a code occurs at all.
        auto take = [this](const SpawnGrid& grid) {
            for (const auto& row : grid)
                for (const auto& list : row) codes_.insert(codes_.end(), list.begin(), list.end());
        };
        for (const SpawnGrid* q : {&board.new_cell_data, &board.new_cell_data_step_5, &board.new_cell_data_step_10,
                                   &board.new_cell_data_step_15, &board.new_cell_data_step_20,
                                   &board.new_cell_data_step_25, &board.new_cell_data_step_30})
            take(*q);
        for (const SpawnGrid& g : board.new_step_data) take(g);
        for (const SpawnGrid& g : board.new_step_left_data) take(g);
    }

    // Sum of value(cell) over present cells of the boards.
    int64_t sum(const std::function<int64_t(const ReduzCell&)>& value) const {
        int64_t total = 0;
        for (const ReduzScreen* b : boards_)
            for (int r = 0; r < b->row_count; ++r)
                for (int c = 0; c < b->column_count; ++c) {
                    const ReduzCell* cell = b->cells[r][c];
                    // A covered cell is judged by the cell beneath it, so the cover itself is not
                    // counted but the piece under it is.
                    if (cell->covered == 1) cell = b->cells_under[r][c];
                    if (cell->is_present()) total += value(*cell);
                }
        return total;
    }
    // Adds 1 for each matching cell through sum(), and so follows the same rules for covers and
    // for the hidden board.
    int64_t count(const std::function<bool(const ReduzCell&)>& pred) const {
        return sum([&](const ReduzCell& c) -> int64_t { return pred(c) ? 1 : 0; });
    }
    bool queued(const std::function<bool(int32_t)>& pred) const {
        for (int32_t code : codes_)
            if (pred(code)) return true;
        return false;
    }
    // A generator of plain pieces, or one whose own rule emits `kind`.
    bool generator(int new_type) const {
        // Looks at the playing board alone, and at its top cells without going under covers. The
        // second type is compared only for a new_type above 0, so a cell whose new_type2 is 0 does
        // not pass for a plain generator.
        for (const auto& row : board_.cells)
            for (const ReduzCell* cell : row)
                if (cell->is_present() && cell->is_new &&
                    (cell->new_type == new_type || (new_type > 0 && cell->new_type2 == new_type)))
                    return true;
        return false;
    }

    // Public because the supply functions below read the colour count and the spawn ratios
    // directly.
    const ReduzScreen& board_;
    const ReduzRadio& radio_;
    const ReduzRadio& egg_;

private:
    std::vector<const ReduzScreen*> boards_;
    std::vector<int32_t> codes_;
};

// Both ends belong to the range: in(c, 1102, 1105) accepts 1102 and 1105.
bool in(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// Ties a goal to its supply. The member pointer lets one loop read the needed count of any kind as
// goals.*needed, and the name appears only in failure messages.
struct Kind {
    const char* name;
    int64_t ReduzTarget::*needed;
    std::function<Supply(const LevelStock&)> supply;
};

Supply from_board(int64_t held) { return {held, false}; }
// Nothing is held at the start, because these goals are met by play. A single generator of plain
// pieces is taken as enough for any number.
Supply made_by_matches(const LevelStock& s) { return {0, s.generator(0)}; }

// Random refill gives only colours below the board's colour count: with 5 colours, colour 4 is
// drawn and colour 5 is not. Such a colour needs pieces on the board or a queued code, either the
// colour itself or a code from 9000 up whose last digit names it, as 9005 does for colour 5.
Supply colour(const LevelStock& s, int c) {
    const bool drawn = s.generator(0) && c < s.board_.color_count;
    return {s.count([c](const ReduzCell& x) { return x.symbol == c; }),
            drawn || s.queued([c](int32_t code) { return code == c || (code >= 9000 && code % 10 == c); })};
}

// Only symbols 12 and 13 make sense here, since anything other than 12 reads the ratio for 13. A
// ratio of 0 still counts as a supply and only a negative one rules it out, provided that plain
// pieces are generated and has_goods_new is not set.
Supply goods(const LevelStock& s, int symbol) {
    const int fruit = symbol == 12 ? s.radio_.radio_fruit_12 : s.radio_.radio_fruit_13;
    const bool forced = s.generator(0) && !s.board_.has_goods_new && fruit >= 0;
    return {s.count([symbol](const ReduzCell& x) { return x.symbol == symbol; }),
            forced || s.generator(1) || s.queued([symbol](int32_t code) { return code == symbol; })};
}

// The default of -2 accepts every colour, another negative value accepts only pieces without a
// colour, and 0 or more must match exactly. The result is never endless, so a kind that can be
// made during play has to set that itself.
Supply obstacle(const LevelStock& s, int kind, int colour = -2) {
    return from_board(s.count([=](const ReduzCell& x) {
        return x.symbol == 9 && x.obstacle_kind == kind &&
               (colour == -2 || (colour < 0 ? x.obstacle_color < 0 : x.obstacle_color == colour));
    }));
}

// Counts cells, not their movable_count, which only has to be above 0. The caller says through
// `made` whether generators or ratios supply the kind, and through `code` which queued codes do.
Supply movable(const LevelStock& s, int kind, bool made, std::function<bool(int32_t)> code) {
    return {s.count([kind](const ReduzCell& x) { return x.symbol == 11 && x.movable_kind == kind && x.movable_count > 0; }),
            made || s.queued(code)};
}

// Goal kinds whose needed count the level file gives or the board counts
// through an auto marker; the kinds counted from the board at level start
// match their board by construction.
std::vector<Kind> kinds() {
    std::vector<Kind> k = {
        {"score", &ReduzTarget::target_score, made_by_matches},
        {"line", &ReduzTarget::target_line, made_by_matches},
        {"bomb", &ReduzTarget::target_bomb, made_by_matches},
        {"same", &ReduzTarget::target_same, made_by_matches},
        {"line_line", &ReduzTarget::target_line_line, made_by_matches},
        {"bomb_bomb", &ReduzTarget::target_bomb_bomb, made_by_matches},
        {"bomb_line", &ReduzTarget::target_bomb_line, made_by_matches},
        {"same_same", &ReduzTarget::target_same_same, made_by_matches},
        {"same_line", &ReduzTarget::target_same_line, made_by_matches},
        {"same_bomb", &ReduzTarget::target_same_bomb, made_by_matches},
        {"s12", &ReduzTarget::target_s12, [](const LevelStock& s) { return goods(s, 12); }},
        {"s13", &ReduzTarget::target_s13, [](const LevelStock& s) { return goods(s, 13); }},
        {"stone_0", &ReduzTarget::target_stone_0,
         [](const LevelStock& s) {
             // Only stones without a colour are held for this goal; the coloured ones have goals
             // of their own further down. The stones made during play come from the egg ratios,
             // not from the level's normal ones.
             Supply out = obstacle(s, 0, -1);
             const ReduzRadio& e = s.egg_;
             out.endless = e.radio_stone_1 + e.radio_stone_2 + e.radio_stone_3 + e.radio_stone_4 + e.radio_stone_5 > 0;
             return out;
         }},
        {"stone_1", &ReduzTarget::target_stone_1, [](const LevelStock& s) { return obstacle(s, 1); }},
        {"stone_10", &ReduzTarget::target_stone_10, [](const LevelStock& s) { return obstacle(s, 10); }},
        {"stone_20", &ReduzTarget::target_stone_20, [](const LevelStock& s) { return obstacle(s, 20); }},
        {"hardstone1", &ReduzTarget::target_hardstone1, [](const LevelStock& s) { return obstacle(s, 60); }},
        {"firefly", &ReduzTarget::target_firefly,
         [](const LevelStock& s) {
             // A firefly cell is worth its layers, so two cells with 2 and 3 layers cover a goal
             // of 5.
             return from_board(s.sum([](const ReduzCell& x) -> int64_t {
                 return x.symbol == 9 && x.obstacle_kind == 50 ? x.obstacle_layers : 0;
             }));
         }},
        {"chocolate", &ReduzTarget::target_chocolate,
         [](const LevelStock& s) {
             // One piece left is enough for an endless supply. An empty start needs a generator of
             // type 4 or a chocolate ratio above 0.
             const int64_t held = s.count([](const ReduzCell& x) { return x.symbol == 10 && x.chocolate > 0; });
             // Chocolate spreads while any is left.
             return Supply{held, held > 0 || s.generator(4) || s.radio_.radio_chocolate_1 > 0 ||
                                     s.radio_.radio_chocolate_2 > 0};
         }},
        {"movestone", &ReduzTarget::target_movestone,
         [](const LevelStock& s) {
             // There are three sources besides the board: a generator of type 3, any of the five
             // ratios, and the queue codes 11 and 1102 to 1105.
             const ReduzRadio& r = s.radio_;
             const bool made = s.generator(3) || r.radio_move_stone_1 + r.radio_move_stone_2 + r.radio_move_stone_3 +
                                                         r.radio_move_stone_4 + r.radio_move_stone_5 > 0;
             return movable(s, 0, made, [](int32_t c) { return c == 11 || in(c, 1102, 1105); });
         }},
        {"move_static_stone", &ReduzTarget::target_move_static_stone,
         [](const LevelStock& s) { return movable(s, 2, false, [](int32_t) { return false; }); }},
        {"hard_move_stone", &ReduzTarget::target_hard_move_stone,
         [](const LevelStock& s) {
             // Unlike the move stones above, this kind has no generator type of its own here, so
             // only ratios and queue codes can add to the board.
             const ReduzRadio& r = s.radio_;
             const bool made = r.radio_hard_move_stone_1 + r.radio_hard_move_stone_2 + r.radio_hard_move_stone_3 +
                                   r.radio_hard_move_stone_4 + r.radio_hard_move_stone_5 > 0;
             return movable(s, 3, made, [](int32_t c) { return in(c, 1131, 1135); });
         }},
        {"bottle", &ReduzTarget::target_bottle,
         [](const LevelStock& s) {
             return movable(s, 4, s.radio_.radio_bottle > 0, [](int32_t c) { return c == 1140; });
         }},
        {"lock", &ReduzTarget::target_lock,
         [](const LevelStock& s) {
             // A lock counts on any piece, whatever its symbol, and more can come only from the
             // egg ratios.
             return Supply{s.count([](const ReduzCell& x) { return x.lock > 0; }),
                           s.egg_.radio_lock_1 + s.egg_.radio_lock_2 > 0};
         }},
        {"oil", &ReduzTarget::target_oil,
         [](const LevelStock& s) {
             return Supply{s.count([](const ReduzCell& x) { return x.oil > 0; }),
                           s.egg_.radio_oil_1 + s.egg_.radio_oil_2 > 0};
         }},
        {"cookie_soft", &ReduzTarget::target_cookie_soft,
         [](const LevelStock& s) { return Supply{0, obstacle(s, 51).held > 0}; }},
        {"cookie_hard", &ReduzTarget::target_cookie_hard,
         [](const LevelStock& s) { return Supply{0, obstacle(s, 52).held > 0}; }},
    };
    // The place in the table is the colour number passed to colour(), so the order must stay s0 to
    // s7.
    int64_t ReduzTarget::*const colours[] = {&ReduzTarget::target_s0, &ReduzTarget::target_s1,
                                             &ReduzTarget::target_s2, &ReduzTarget::target_s3,
                                             &ReduzTarget::target_s4, &ReduzTarget::target_s5,
                                             &ReduzTarget::target_s6, &ReduzTarget::target_s7};
    // The lambda copies c, because it runs long after this loop has ended.
    for (int c = 0; c < 8; ++c)
        k.push_back({"colour", colours[c], [c](const LevelStock& s) { return colour(s, c); }});
    int64_t ReduzTarget::*const stones[] = {
        &ReduzTarget::target_stone_0_color0, &ReduzTarget::target_stone_0_color1,
        &ReduzTarget::target_stone_0_color2, &ReduzTarget::target_stone_0_color3,
        &ReduzTarget::target_stone_0_color4, &ReduzTarget::target_stone_0_color5};
    // Reuses the stone kind 0 with an exact colour from 0 to 5, so these goals and the colourless
    // one never count the same piece.
    for (int c = 0; c < 6; ++c)
        k.push_back({"coloured stone", stones[c], [c](const LevelStock& s) { return obstacle(s, 0, c); }});
    return k;
}

class ShippedLevelsTest : public goalstest::ManagerTest {};

TEST_F(ShippedLevelsTest, EveryLevelOfTheMainPackCanBePlayedAndWon) {
    const std::string list =
        plat::FileUtils::getInstance()->getStringFromFile("level/level_config/levels_001");
    // An empty text would give a pack without levels and a loop that checks nothing, hence the
    // hard stop here and at the count below.
    ASSERT_FALSE(list.empty()) << "level list missing";
    g->model = "001";
    g->stage = new ReduzStage();
    g->stage->of_init(list);
    const size_t count = g->stage->points.size();
    ASSERT_GT(count, 0u);

    const std::vector<Kind> goal_kinds = kinds();
    for (size_t i = 0; i < count; ++i) {
        const std::string level = g->stage->points[i].path;
        // Adds the level's path to every failure below, which would otherwise not say which level
        // broke.
        SCOPED_TRACE(level);
        // A failed start ends the whole test, since the board and goals read next exist only after
        // a good one. They are fetched anew on each pass, as every start prepares another level.
        ASSERT_EQ(g->of_start(static_cast<int64_t>(i)), 1);
        const ReduzScreen& board = *g->board;
        ReduzTarget& goals = *g->target;

        EXPECT_GT(board.of_cal_map_region(), 0) << "no present cell";
        EXPECT_TRUE(g->moves_total > 0 || g->time_total > 0) << "no move or time budget";
        // Levels of target type 1 may have an empty goal list, so they are excused from this check
        // and from the one that no level is already won at the start.
        const bool coin = goals.level_target_type == 1;
        EXPECT_TRUE(coin || !goals.target_list.empty()) << "no goal";
        if (!coin) {
            EXPECT_FALSE(goals.is_passed()) << "won before the first move";
        }

        // Built after the start and before any move, so it sees the opening boards.
        LevelStock stock(board, g->hidden_board, *g->radio, *g->radio_egg);
        for (const Kind& k : goal_kinds) {
            const int64_t needed = goals.*k.needed;
            // A count of 0 or less means that the level does not ask for this kind.
            if (needed <= 0) continue;
            const Supply s = k.supply(stock);
            // A goal of 40 with 12 pieces held passes only if more can be made; with 40 held it
            // passes either way. EXPECT lets the loop go on, so one run reports every goal that
            // falls short.
            EXPECT_TRUE(s.endless || s.held >= needed)
                << k.name << " goal of " << needed << " with " << s.held << " on the board and none made";
        }
    }
}

}  // namespace
