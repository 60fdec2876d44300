/*
 * Starts levels and supplies the new pieces that fall in while one is played. of_start reads and
 * checks everything that can fail while the previous level is still intact, then frees it, resets
 * the counters and builds the new board, goals and radios in a fixed order. It ends by setting the
 * difficulty, which decides how often colours repeat. During play, of_create_cell_new fills a
 * generator cell from the first source that has a piece: the level's queues, the generator's own
 * type, then the radio.
 */
#include <algorithm>
#include <cstdlib>
#include <string>

#include "board/ReduzCell.h"
#include "board/ReduzScreen.h"
#include "board/ReduzScreenLoader.h"
#include "common/OutsideNumber.h"
#include "common/PF.h"
#include "common/SkeletonLoad.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "event/ReduzCompetition.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzRadio.h"
#include "manager/ReduzStage.h"
#include "manager/ReduzTarget.h"
#include "race/UserRaceInfo.h"
#include "skeleton/SkeletonData.h"
#include "story/StoryManager.h"
#include "track/ReduzZarvoTrack.h"

namespace {

int64_t engine_seconds() { return static_cast<int64_t>(plat::Director::getInstance()->getTotalTime()); }

bool in_range(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// What of a level's texts cannot be read (junk where a number or a piece
// code stands, an unknown piece, a goal below 0): such a level could never
// end, or would be won at once. "" when it reads.
std::string level_fault(const std::string& level_text, const std::string& hidden_text) {
    for (const char* key : {"moves_total", "time_total"}) {
        // An empty value is accepted, since a level may leave out either limit; of_start gives 0
        // as the fallback for both.
        const std::string value = PF::key(level_text, key);
        if (!value.empty() && !is_whole_number(value)) return std::string(key) + " is no number";
    }
    std::string fault = ReduzScreenLoader::of_find_fault(level_text);
    if (fault.empty()) fault = ReduzTarget::of_find_fault(level_text);
    if (fault.empty() && hidden_text.size() > 10) fault = ReduzScreenLoader::of_find_fault(hidden_text, false);
    return fault;
}

// A queued piece code decoded into a new cell; null for a code that names no piece.
ReduzCell* decode_spawn_code(int32_t code) {
    auto* cell = new ReduzCell();
    // Plain codes are the symbol itself. All others start at -1 and get their symbol in the
    // branches below.
    const bool plain = in_range(code, 0, 5) || code == 12 || code == 13;
    cell->symbol = plain ? code : -1;
    const int32_t colour = code % 10;
    if (plain) {
    } else if (code == 7) {
        cell->symbol = 11;
        cell->movable_count = 1;
        cell->movable_kind = 5;
        cell->bottle_color = -1;
    } else if (code == 8 || in_range(code, 9050, 9055)) {
        cell->symbol = 8;
        cell->tool = 5;
    } else if (code == 11 || in_range(code, 1102, 1105)) {
        cell->symbol = 11;
        // The count is written into the code: 1104 gives a count of 4, and 1133 in the next branch
        // gives 3.
        cell->movable_kind = 0;
        cell->movable_count = code == 11 ? 1 : code - 1100;
    } else if (in_range(code, 1131, 1135)) {
        cell->symbol = 11;
        cell->movable_kind = 3;
        cell->movable_count = code - 1130;
    } else if (code == 1140) {
        cell->symbol = 11;
        cell->movable_count = 2;
        cell->movable_kind = 4;
        cell->bottle_color = -1;
    } else if (in_range(code, 8001, 8999)) {
        // Hundreds give the colour and the last two digits the timer: 8325 is colour 3 with timer
        // 25. 8999 is held to colour 5 and timer 35.
        const int32_t last3 = code % 1000;
        cell->tool = 10;
        cell->symbol = std::min(last3 / 100, 5);
        cell->timer_paused = true;
        cell->timer = std::clamp(last3 % 100, 1, 35);  // of_format then caps it at 30
    } else if (in_range(code, 9010, 9015) || in_range(code, 9020, 9025) || in_range(code, 9040, 9045) ||
               in_range(code, 9060, 9065) || in_range(code, 9110, 9115) || in_range(code, 9120, 9125)) {
        cell->symbol = colour;
        // The last digit is the colour and the digits before it the tool: 9043 is colour 3 with
        // tool 4, and 9125 is colour 5 with tool 12.
        cell->tool = (code % 1000) / 10;
        if (cell->tool == 4) cell->tool_state = 1;
    } else {
        // The cell was allocated before the code was known to be good, so it has to be freed here.
        delete cell;
        return nullptr;
    }
    cell->of_format();
    return cell;
}

// Takes the first code of one position's queue; false when it is empty.
bool pop_code(SpawnGrid& grid, int32_t row, int32_t col, int32_t& code) {
    if (grid.empty()) return false;  // a queue the level left empty has no grid
    std::vector<int32_t>& list = grid[row][col];
    if (list.empty()) return false;
    code = list.front();
    list.erase(list.begin());
    return true;
}

}  // namespace

// The pointers are cleared as well, so a second call does nothing and a null test elsewhere sees
// that no level is loaded. The role skeletons are not freed here, as they are shared between
// levels.
void ReduzManager::of_free_level_objects() {
    delete board;
    delete hidden_board;
    delete target;
    delete radio;
    delete radio_egg;
    delete radio_egg_good;
    board = hidden_board = nullptr;
    target = nullptr;
    radio = radio_egg = radio_egg_good = nullptr;
}

ReduzScreen* ReduzManager::of_read_start_board(const ReduzStagePoint& point, int64_t index,
                                               const std::string& level_text) {
    // Read as it would be at its place in the start (the new level's number
    // and marks, no goals yet), with the level before put back afterwards.
    const int64_t number = level_number;
    const int festival = festival_collect_on;
    ReduzScreen* const playing = board;
    ReduzTarget* const goals = target;
    level_number = index + 1;
    festival_collect_on = (magic && magic->of_christmas_have_today() && point.best_score < 1) ? 1 : 0;
    board = nullptr;
    target = nullptr;
    auto* fresh = new ReduzScreen(level_text);
    board = playing;
    target = goals;
    if (!fresh->refused) return fresh;
    delete fresh;
    // Only a refusal puts these two back. On success they keep the new level's values, and
    // of_start sets both again itself.
    level_number = number;
    festival_collect_on = festival;
    return nullptr;
}

// index counts from 0 while level_number counts from 1, so index 7 starts level 8. Returns 1 when
// the level has started and -1 when nothing was changed.
int ReduzManager::of_start(int64_t index) {
    if (!stage || index < 0 || index >= static_cast<int64_t>(stage->points.size())) return -1;
    // A level that cannot be played does not start: the level before stays as it was.
    const ReduzStagePoint point = stage->points[static_cast<size_t>(index)];
    std::string level_text = plat::FileUtils::getInstance()->getStringFromFile(point.path);
    const std::string hidden_text = PF::key(level_text, "hide_level_data");
    // A file may hold two boards. Only when the hidden part is longer than 10 characters is the
    // main level taken from its own key; otherwise the whole text is the level.
    if (hidden_text.size() > 10) level_text = PF::key(level_text, "main_level_data");
    if (level_text.size() < 20) {
        plat::logWarning("ReduzManager: level file %s is missing or unreadable; the level does not start",
                         point.path.c_str());
        return -1;
    }
    const std::string fault = level_fault(level_text, hidden_text);
    if (!fault.empty()) {
        plat::logWarning("ReduzManager: level file %s does not read (%s); the level does not start",
                         point.path.c_str(), fault.c_str());
        return -1;
    }
    // Only when both sides of the screen are this small. It has to come before the board is read,
    // because the board is built from this text.
    if (visible_size.height < 321 && visible_size.width < 241) PF::replaceall(level_text, "[help]", "[--help]");
    ReduzScreen* const fresh = of_read_start_board(point, index, level_text);
    if (!fresh) {
        plat::logWarning("ReduzManager: the board of level file %s is refused; the level does not start",
                         point.path.c_str());
        return -1;
    }

    plat::Director* director = plat::Director::getInstance();
    difficulty_mode = 0;
    level_start_time = std::to_string(engine_seconds());
    goals_met = false;
    target_left_by_cell = 100;
    last_new_color = -1;
    select_mark = false;
    specials_made = 0;
    moves_without_special = 0;
    if (tracker) {
        tracker->level_hard_mode = "normal";
        tracker->level_story_name.clear();
        tracker->level_target_type = "normal";
    }
    frame_count = 0;
    frame_seconds = 0;
    longest_frame = 0;
    frame_rate = director->getFrameRate();

    // The point of no return: all checks that can refuse the level lie above. The new board is
    // still held only by fresh, so this call does not free it.
    of_free_level_objects();

    festival_collect_on = (magic && magic->of_christmas_have_today()) ? 1 : 0;

    level_number = index + 1;

    const int64_t n = level_number;
    level_hardness = 1;
    // Level 45 is normal, while 49 and 55 have hardness 2 and 59 has hardness 3. From 51 on, only
    // the last digit decides.
    if (n == 19 || n == 29 || n == 39 || n == 49 || (n >= 51 && n % 10 == 5)) level_hardness = 2;
    if (n >= 51 && n % 10 == 9) level_hardness = 3;

    level_kind = "baby";
    const ClueInfo clue = StoryManager::getInstance()->of_get_next_clue();
    // A clue level needs a clue with a picture name longer than 5 characters that is either cheap,
    // below 600, or made of fewer than two parts. The test after it can still turn the level back
    // to "baby".
    if (clue.picture.size() > 5 && (clue.price_sum < 600 || clue.part_count < 2)) {
        level_kind = "clue";
        clue_id = clue.picture;
    }
    if ((model == "001" && n >= 8 && n <= 12) || (magic && magic->money3 > 1000 && clue.part_count > 1))
        level_kind = "baby";

    // The fail count survives only when the same level starts again.
    // of_start_set_dynamic_difficult reads it below, so this must be settled first.
    if (level_number != last_level) level_fail_count = 0;
    last_level = static_cast<int>(level_number);
    PF::save_string("pub_key_ii_last_level", std::to_string(last_level));
    PF::save_string("pub_key_current_level_fail_count", std::to_string(level_fail_count));

    moves_total = read_number(PF::key(level_text, "moves_total"), -kCountMax, kCountMax, 0, "level moves_total");
    moves_reduced = 0;
    time_total = read_number(PF::key(level_text, "time_total"), -kCountMax, kCountMax, 0, "level time_total");
    // Moves win over time, so a level has one limit: 20 moves and 60 for the time leave the time
    // at 0.
    if (moves_total > 0) time_total = 0;
    moves_left_mark = moves_total;
    moves_left = moves_total;
    moves_used = 0;
    time_left = time_total;
    time_used = 0;
    if (tracker) tracker->level_moves_total_ori = moves_total;

    level_unscored = point.best_score < 1;
    // Festival goods are collected only in levels without a score yet. of_read_start_board used
    // the same condition when it built the board.
    if (point.best_score > 0) festival_collect_on = 0;
    moves_extra = 0;

    board = fresh;
    board->same_bomb_type = same_bomb_type;

    // Each skeleton is loaded the first time a level needs it and then kept; role_skeleton only
    // points at one of the three.
    if (board->jelly_bear_png_type == "gingerbread") {
        if (!gingerbread_skeleton)
            gingerbread_skeleton = skeleton_load::from_binary("spine/gingerbread.skel", "spine/gingerbread.atlas");
        role_skeleton = gingerbread_skeleton;
    } else if (board->jelly_bear_png_type == "rabbit") {
        if (!rabbit_skeleton) rabbit_skeleton = skeleton_load::from_binary("spine/rabbit.skel", "spine/rabbit.atlas");
        role_skeleton = rabbit_skeleton;
    } else {
        if (!panda_skeleton) panda_skeleton = skeleton_load::from_json("spine/panda.json", "spine/panda.atlas");
        role_skeleton = panda_skeleton;
    }

    hidden_board = new ReduzScreen(hidden_text);
    target = new ReduzTarget(level_text);

    board->of_cal_target_chocolate(level_text, target->target_chocolate);
    board->of_cal_target_firefly(level_text, target->target_firefly);
    board->of_cal_target_hardstone1(level_text, target->target_hardstone1);
    board->of_cal_target_lock(level_text, target->target_lock);
    board->of_cal_target_movestone(level_text, target->target_movestone);
    board->of_cal_target_move_static_stone(level_text, target->target_move_static_stone);
    board->of_cal_target_hard_move_stone(level_text, target->target_hard_move_stone);
    board->of_cal_target_bottle(level_text, target->target_bottle);
    board->of_cal_target_oil(level_text, target->target_oil);
    board->of_cal_target_stone_0(level_text, target->target_stone_0);
    board->of_cal_target_stone_1(level_text, target->target_stone_1);
    board->of_cal_target_stone_10(level_text, target->target_stone_10);
    board->of_cal_target_stone_20(level_text, target->target_stone_20);
    target->of_set_target_auto_system();

    // This kind of level has a fixed limit of 15 moves and no time, whatever the level text says.
    if (target->level_target_type == 1) {
        time_total = 0;
        time_left = 0;
        moves_left = 15;
        moves_total = 15;
    }

    // The list holds plain pointers, so the old items must be deleted before the list is replaced
    // or they would leak.
    for (ReduzTargetOne* item : target->target_list) delete item;
    target->target_list = target->of_get_target_list();
    target->best_score = point.best_score;
    board->target = target;

    // The radios take the colour count from the board, so they can only be made once board is set.
    radio = new ReduzRadio(PF::key(level_text, "radio"), board->color_count);
    radio_egg = new ReduzRadio(PF::key(level_text, "radio_egg"), board->color_count);
    radio_egg_good = new ReduzRadio(PF::key(level_text, "radio_egg_good"), board->color_count);

    if (magic) magic->of_set_level_config(level_text);
    if (competition) competition->score_pending = 0;
    if (race_same_light) race_same_light->of_start_level();
    goon_count = 0;
    start_gift.clear();

    // Help that uses a magic item is taken off the board when the player has none left. The check
    // after it does the same for all levels of target type 2.
    if (!board->helping_magic_gaming.empty() && magic &&
        magic->of_get_magic(board->helping_magic_gaming).count < 1) {
        board->helping_magic_gaming.clear();
        board->has_help_region = false;
    }
    if (target->level_target_type == 2 && board->has_help_region && !board->helping_magic_gaming.empty()) {
        board->helping_magic_gaming.clear();
        board->has_help_region = false;
    }

    // Replaces the 100 set at the top, now that the goals are complete.
    target_left_by_cell = target->of_get_target_left_by_cell();
    if (tracker) tracker->of_start_level();
    // Must run before of_start_set_radio_double_new_color, which reads the difficulty_mode set
    // here.
    of_start_set_dynamic_difficult();
    of_start_set_radio_double_new_color();
    return 1;
}

// level_number counts from 1, so it is also the index of the following level: after level 7, index
// 7 is level 8. After the last level, of_start returns -1.
int ReduzManager::of_next() { return of_start(level_number); }

int ReduzManager::of_retry() { return of_start(level_number - 1); }

// Marks the level after the current one as open, but does not start it. Returns -1 if there is
// none or the stage does not allow it.
int ReduzManager::of_open_next() {
    if (!stage || level_number < 0 || level_number >= static_cast<int64_t>(stage->points.size()) ||
        !stage->of_can_open_next(level_number))
        return -1;
    stage->points[static_cast<size_t>(level_number)].opened = true;
    return 1;
}

void ReduzManager::of_start_set_dynamic_difficult() {
    const int64_t last = read_time(PF::read_string("pub_key_last_time_for_start"), "ReduzManager: last start");
    const int64_t gap = engine_seconds() - last;
    const int fails = level_fail_count;
    std::string mode;
    // After a gap of an hour or more, a single fail is enough. Below 12 hours the number of fails
    // in a row decides, and a longer gap without any fail makes the level easier too.
    if (gap >= 3601 && fails >= 1) {
        mode = "reduce_hard_1hour";
    } else if (gap < 43201) {
        // For model "001" the threshold rises with the level: at level 250 it is 3, so a third
        // fail gives "reduce_hard_continue_fail_3". From level 1000 on, it is 10 again.
        int threshold = 10;
        if (model == "001") {
            if (level_number < 100) threshold = 1;
            else if (level_number < 300) threshold = 3;
            else if (level_number < 500) threshold = 6;
            else if (level_number < 1000) threshold = 12;
        }
        if (fails >= threshold) mode = "reduce_hard_continue_fail_" + std::to_string(fails);
    } else {
        mode = "reduce_hard_12hour";
    }
    // Without a reason, difficulty_mode keeps the 0 set by of_start.
    if (mode.empty()) return;
    difficulty_mode = 2;
    if (tracker) tracker->level_hard_mode = mode;
}

void ReduzManager::of_start_set_radio_double_new_color() {
    const bool few_colours = board && board->color_count < 5;
    // The ratio means one in that many new pieces, so a smaller number repeats colours more often:
    // 4 is one piece in four, 6 one in six.
    if (difficulty_mode == 2) color_double_ratio = few_colours ? 5 : 4;
    else color_double_ratio = few_colours ? 6 : 5;
    if (tracker) tracker->of_track_function_event("radio_double_color_use_" + std::to_string(color_double_ratio));
}

void ReduzManager::of_set_radio_double_by_current_state() {
    if (moves_total <= 0) return;
    // Repeats become more frequent as the moves run out: 3 at 6 or 5 moves left, 2 at 4 or 3, and
    // 1 from 2 down. With more moves left the ratio stays as it is.
    if (moves_left <= 6) color_double_ratio = 3;
    if (moves_left <= 4) color_double_ratio = moves_left >= 3 ? 2 : 1;
}

ReduzCell* ReduzManager::of_create_cell_new_by_data(int32_t row, int32_t col) {
    if (!board || !board->is_in_screen(row, col)) return nullptr;
    int32_t code = -1;
    SpawnGrid* step = nullptr;
    // Queues by moves used come first. Those by moves left are consulted only when the moves used
    // lie beyond the first list.
    if (moves_used >= 0 && moves_used < static_cast<int64_t>(board->new_step_data.size()))
        step = &board->new_step_data[static_cast<size_t>(moves_used)];
    else if (moves_left >= 0 && moves_left < static_cast<int64_t>(board->new_step_left_data.size()))
        step = &board->new_step_left_data[static_cast<size_t>(moves_left)];
    // A negative code is used up but places nothing, so the search goes on to the queues below.
    if (step && pop_code(*step, row, col, code) && code >= 0) return decode_spawn_code(code);

    SpawnGrid* queues[] = {&board->new_cell_data,          &board->new_cell_data_step_5,
                           &board->new_cell_data_step_10,  &board->new_cell_data_step_15,
                           &board->new_cell_data_step_20,  &board->new_cell_data_step_25,
                           &board->new_cell_data_step_30};
    // Picks the queue by moves used in steps of five: 12 moves start at the step_10 queue and 34
    // at step_30. Empty queues fall through to the lower ones.
    int top = moves_used >= 30 ? 6 : static_cast<int>(std::max<int64_t>(moves_used, 0) / 5);
    for (int q = top; q >= 0; --q) {
        if (!pop_code(*queues[q], row, col, code)) continue;
        // Once a later queue has served this position, the earlier ones are cleared for it, so
        // their leftovers do not come up afterwards.
        for (int lower = q - 1; lower >= 0; --lower)
            if (!queues[lower]->empty()) (*queues[lower])[row][col].clear();
        return decode_spawn_code(code);
    }
    return nullptr;
}

// The caller receives a newly allocated cell. Null means the position is off the board or no
// generator, or there is no radio to draw from.
ReduzCell* ReduzManager::of_create_cell_new(int32_t row, int32_t col) {
    if (!board || !board->is_in_screen(row, col)) return nullptr;
    ReduzCell* generator = board->cells[row][col];
    if (!generator->is_new) return nullptr;

    // Once the goals are met, pieces are plain random ones in six colours, and the queues and
    // goods are ignored.
    if (goals_met) {
        board->color_count = 6;
        auto* cell = new ReduzCell();
        cell->tool = 0;
        cell->symbol = rand() % 6;
        cell->of_format();
        return cell;
    }

    if (ReduzCell* queued = of_create_cell_new_by_data(row, col)) return queued;

    // Goods the goals still need.
    bool more12 = false, more13 = false, none12 = false, none13 = false;
    if (target) {
        auto goods_need = [this](int32_t symbol, int64_t needed, int64_t done, bool& more, bool& none) {
            // With 5 needed and 2 done, 3 remain: 1 on the board sets more, 3 on the board sets
            // neither flag, and 0 sets both.
            const int64_t remaining = needed - done;
            if (needed < 1 || remaining < 1) return;
            const int32_t on_board = board->of_count_symbol(symbol);
            more = on_board < remaining;
            none = on_board == 0;
        };
        goods_need(12, target->target_s12, target->real_s12, more12, none12);
        goods_need(13, target->target_s13, target->real_s13, more13, none13);
    }

    if (generator->new_type != 0) {
        auto* cell = new ReduzCell();
        const int32_t timer = radio ? radio->bomb_timer_base_number : 0;
        if (generator->of_create_by_new_type(board->color_count, timer, more12, more13, none12, none13, cell))
            return cell;
        // No special this time: the generator gives an ordinary piece, so it never stays empty.
        delete cell;
    }

    if (!radio) return nullptr;
    // Levels without a move limit pass 100, so the radio does not take them for nearly finished.
    ReduzCell* cell =
        radio->of_create_cell_by_new(board->color_count, moves_total > 0 ? moves_left : 100, more12, more13);

    // Unless the board has its own goods generators, a needed good that is missing from the board
    // replaces the drawn piece. If both are missing, 13 wins, as it is written last.
    if (!board->has_goods_new) {
        bool changed = false;
        if (radio->radio_fruit_12 >= 0 && none12) {
            cell->symbol = 12;
            changed = true;
        }
        if (radio->radio_fruit_13 >= 0 && none13) {
            cell->symbol = 13;
            changed = true;
        }
        if (changed) cell->of_format();
    }

    // A repeat is considered by chance or after three moves without a special. The test for at
    // least 1 also prevents a remainder by zero.
    const bool considered = (color_double_ratio >= 1 && rand() % color_double_ratio == 0) || moves_without_special >= 3;
    if (considered) {
        // The fewer moves are left, the more specials may already exist: 2 from 11 moves up, 3
        // from 6 to 10, and 4 below. Difficulty mode 2 ignores this limit.
        const int64_t limit = moves_left >= 11 ? 2 : (moves_left >= 6 ? 3 : 4);
        if (difficulty_mode == 2 || specials_made < limit) {
            // Only symbols 0 to 7 may be repeated. Anything else is returned unchanged and breaks
            // the run.
            if (cell->symbol < 0 || cell->symbol > 7) {
                last_new_color = -1;
                return cell;
            }
            if (last_new_color >= 0 && last_new_color <= 7) {
                cell->symbol = last_new_color;
                cell->color2 = -1;
                const double t = static_cast<double>(rand() % 10000) / 10000.0;
                bool chain = false;
                // Decides whether the same colour may be repeated once more. A draw of 0.25 keeps
                // the run with 2 moves left but ends it with 4; in difficulty mode 2 a draw below
                // 0.5 is always enough.
                if (moves_total > 0) {
                    if (moves_left <= 2) chain = t < 0.3;
                    else if (moves_left <= 4) chain = t < 0.2;
                    else chain = t < 0.1;
                }
                if (difficulty_mode == 2 && t < 0.5) chain = true;
                if (!chain) last_new_color = -1;
                return cell;
            }
        }
    }
    // The piece stays as drawn and becomes the colour that a later call may repeat. A value above
    // 7 can be stored here too, but the range test above then passes over it.
    last_new_color = cell->symbol;
    return cell;
}
