// Developer reports over the levels of the main pack: each level is prepared
// in memory as a level start would, and its board and goals are inspected.
#include <functional>
#include <string>
#include <vector>

#include "board/ReduzCell.h"
#include "board/ReduzScreen.h"
#include "common/PF.h"
#include "common/SceneRouter.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"
#include "manager/ReduzTarget.h"
#include "menu/LayerMenu.h"

namespace {

// Titles of the reports, in the GBK code page the report readers expect.
const char* const kRowColumnTitle =
    "\xB9\xD8\xBF\xA8\t\xD0\xD0\xCA\xFD\t\xC1\xD0\xCA\xFD\r\n";
// The titles are matched to values by position alone: statistics_line builds its columns in this
// same order, so a title added, dropped or moved here needs the same change there.
const char* const kStatisticsTitles[] = {
    "\xB9\xD8\xBF\xA8",                                  // level
    "\xC0\xE0\xD0\xCD",                                  // kind
    "\xBE\xE7\xC7\xE9\xC3\xFB\xB3\xC6",                  // story name
    "\xB2\xBD\xCA\xFD",                                  // moves
    "\xCA\xB1\xBC\xE4",                                  // time
    "\xC9\xAB\xB2\xCA\xCA\xFD",                          // colours
    "\xD7\xEE\xB4\xF3\xC1\xAC\xCD\xA8\xC7\xF8",          // largest connected area
    "\xC1\xAC\xCD\xA8\xC7\xF8\xC1\xAC\xCF\xDF\xCA\xFD\xC1\xBF",  // its connections
    "\xC6\xBD\xBE\xF9\xC3\xBF\xB8\xF1\xC1\xAC\xCF\xDF\xCA\xFD\xC1\xBF",  // connections per cell
    "\xC1\xAC\xCD\xA8\xC7\xF8\xCA\xFD\xC1\xBF",          // connected areas
    "\xB4\xAB\xCB\xCD\xC3\xC5\xCA\xFD\xC1\xBF",          // portals
    "\xD2\xC9\xCB\xC6\xC3\xBB\xD3\xD0\xB3\xF6\xBF\xDA\xCA\xFD\xC1\xBF",  // cells without an exit
    "\xC4\xBF\xB1\xEA\xCA\xFD\xC1\xBF",                  // goal count
    "\xC4\xBF\xB1\xEA\xC4\xDA\xC8\xDD",                  // goal pictures
    "\xB5\xA5\xB8\xF6\xB5\xC0\xBE\xDF\xB5\xC4\xC4\xBF\xB1\xEA",  // special goals
    "\xD7\xE9\xBA\xCF\xB5\xC0\xBE\xDF\xC4\xBF\xB1\xEA",  // combination goals
    "\xD5\xCF\xB0\xAD\xD6\xD6\xC0\xE0",                  // obstacle kinds
    "\xD5\xCF\xB0\xAD",                                  // obstacles
    "\xD5\xCF\xB0\xAD\xC3\xF7\xCF\xB8",                  // obstacle details
    "\xB4\xBF\xCA\xD5\xBC\xAF\xB8\xBD\xBC\xD3",          // pure collection extras
};
// Indexed by level_target_type, so the order stands for kinds 0, 1 and 2; a kind outside that
// range is printed as its number instead.
const char* const kKindNames[] = {"\xC6\xD5\xCD\xA8\xB9\xD8", "\xBD\xF0\xB1\xD2\xB9\xD8",
                                  "\xBE\xE7\xC7\xE9\xB9\xD8"};

// Caps the rows of the size table in of_get_data; the statistics table has no such cap.
constexpr size_t kRowColumnLimit = 4999;

// Each report calls this first and returns an empty result when it is false, so nothing after the
// call has to test g again.
bool tools_on() {
    if (g && g->developer_tools) return true;
    plat::log(plat::LogLevel::Warning, "menu", "the level tools need pub_developer_tools");
    return false;
}

std::string num(long long v) { return PF::tostring(v); }

// Selects pack "001" and prepares each of its levels in turn; the visitor
// sees the level's index while its board and goals are the manager's.
void for_each_level(const std::function<void(size_t)>& visit) {
    // The walk works on the shared manager itself: it changes the selected pack, board and goals,
    // and puts nothing back when it ends.
    g->of_init_model("001");
    if (!g->stage) return;
    const size_t count = g->stage->points.size();
    for (size_t i = 0; i < count; ++i) {
        // A level that does not start, or has no board or goals, is skipped silently while the
        // index still advances. If index 4 fails, the visitor gets 3 and then 5, so the reported
        // numbers 4 and 6 stay true.
        if (g->of_start(static_cast<int64_t>(i)) != 1 || !g->board || !g->target) continue;
        visit(i);
    }
}

// Every present cell of the playing board.
void for_each_cell(const std::function<void(const ReduzCell&)>& visit) {
    // The board is dereferenced unchecked; for_each_level has tested it before calling a visitor,
    // so call this only from inside such a visit.
    const ReduzScreen& b = *g->board;
    for (int32_t r = 0; r < b.row_count; ++r)
        for (int32_t c = 0; c < b.column_count; ++c)
            if (b.cells[r][c] && b.cells[r][c]->is_present()) visit(*b.cells[r][c]);
}

// The counter is captured by reference, which works because for_each_cell makes its calls before
// it returns.
int64_t count_cells(const std::function<bool(const ReduzCell&)>& test) {
    int64_t n = 0;
    for_each_cell([&](const ReduzCell& c) { n += test(c) ? 1 : 0; });
    return n;
}

// The obstacle and layer kinds of one cell: the kind's name, and the name
// joined with its number (layers, sub-kind or colour) for the detail column.
void cell_kinds(const ReduzCell& c, std::vector<std::pair<std::string, std::string>>& out) {
    // Gives each kind two forms: a jelly value of 2 yields the name "jelly" and the detail
    // "jelly2".
    auto add = [&](const char* name, long long number) { out.emplace_back(name, name + num(number)); };
    // The tests are independent, not a chain, so one cell can add several entries: oil 1 under
    // lock 2 gives oil1 and lock2.
    if (c.is_goods()) add("collect", c.symbol);
    if (c.collect_type > 0) add("collecttype", c.collect_type);
    // The field tested and the field printed differ here: top_covering decides whether there is an
    // entry, top_covering_type supplies its number. The covering entry below works the same way.
    if (c.top_covering > 0) add("topcovering", c.top_covering_type);
    if (c.oil > 0) add("oil", c.oil);
    if (c.jelly > 0) add("jelly", c.jelly);
    if (c.lock > 0) add("lock", c.lock);
    if (c.moveoil > 0) add("moveoil", c.moveoil);
    if (c.havechocolate > 0) add("havechocolate", c.havechocolate);
    if (c.havetool > 0) add("havetool", c.havetool);
    // This field is text, so both the empty string and "0" count as nothing there, and the text
    // itself is the suffix.
    if (!c.haveobstacle.empty() && c.haveobstacle != "0") out.emplace_back("haveobstacle", "haveobstacle" + c.haveobstacle);
    if (c.wind > 0) add("wind", c.wind);
    // Zero is a real value for this field, hence >= 0 where the neighbouring tests use > 0.
    if (c.color2 >= 0) add("color2", c.color2);
    if (c.is_stone()) add("stone", c.obstacle_layers);
    // A stone with a colour gets this second entry beside its layer entry, so it adds two kinds to
    // the level's count.
    if (c.is_stone() && c.obstacle_color >= 0) add("stone_color", c.obstacle_color);
    if (c.is_factory()) add("factory", c.obstacle_color);
    if (c.charge_tool > 0) add("chargetool", c.charge_tool);
    if (c.is_firefly()) add("firefly", c.obstacle_layers);
    if (c.is_hard_stone()) add("hardstone", c.obstacle_layers);
    if (c.is_mushroom()) add("mushroom", c.obstacle_layers);
    if (c.covered > 0) add("covering", c.cover_kind);
    if (c.is_lotus()) add("lotus", c.obstacle_layers);
    if (c.is_bigstone() || c.bigstone_type > 0) add("bigstone", c.bigstone_type);
    if (c.is_chocolate()) add("chocolate", c.chocolate);
    if (c.is_move_stone()) add("movestone", c.movable_count);
    if (c.is_ghost()) add("ghost", c.movable_count);
    if (c.is_move_static_stone()) add("staticmovestone", c.movable_count);
    if (c.is_hard_move_stone()) add("hardmovestone", c.movable_count);
    if (c.is_bottle()) add("bottle", c.bottle_color);
    // There is no number to tell apart, so the constant 0 makes the detail "road0" for each such
    // cell; bar, egg, luck and the add5 tools do the same.
    if (c.road) add("road", 0);
    // Either end of a link is enough for an entry, but the number counts only to_points: a cell
    // with nothing but from_points is listed as "from0".
    if (!c.from_points.empty() || !c.to_points.empty()) add("from", static_cast<long long>(c.to_points.size()));
    if (c.bar_top || c.bar_left || c.bar_right || c.bar_bottom) add("bar", 0);
    if (c.tool == cell_tool::wheel || c.wheel_type > 0) add("wheel", c.wheel_type);
    if (c.tool == cell_tool::add5moves) add("add5move", 0);
    if (c.tool == cell_tool::add5seconds) add("add5second", 0);
    if (c.tool == cell_tool::timer_bomb || c.timer > 0) add("timerbomb", c.timer);
    if (c.tool == cell_tool::egg) add("egg", 0);
    if (c.tool == cell_tool::luck) add("luck", 0);
}

// One line of the statistics table for the prepared level.
std::string statistics_line(size_t index) {
    ReduzScreen& b = *g->board;
    ReduzTarget& t = *g->target;
    int32_t areas = 0, connections = 0;
    // Returns the size of the largest area and fills the two other counts through its reference
    // arguments, so both are read only after this call.
    const int32_t largest = b.of_cal_info_area_connected_max(areas, connections);
    // A board without a connected area would divide by zero, so it reports 0. With 40 cells and
    // 100 connections the result is 2.5.
    const double per_cell = largest > 0 ? static_cast<double>(connections) / largest : 0.0;

    // The goal objects in the list are this function's to delete: the icons are copied into the
    // text first, then the objects are freed.
    std::vector<ReduzTargetOne*> goals = t.of_get_target_list();
    std::string goal_pictures;
    // Commas stand on both sides of each icon, so goals a and b give ",a,,b,"; the special and
    // pair columns put a comma only after each entry.
    for (ReduzTargetOne* goal : goals) goal_pictures += "," + goal->icon + ",";
    const size_t goal_count = goals.size();
    for (ReduzTargetOne* goal : goals) delete goal;

    std::string specials;
    if (t.target_line > 0) specials += "line,";
    if (t.target_bomb > 0) specials += "bomb,";
    if (t.target_same > 0) specials += "same,";
    std::string pairs;
    if (t.target_line_line > 0) pairs += "line_line,";
    if (t.target_bomb_line > 0) pairs += "bomb_line,";
    if (t.target_same_line > 0) pairs += "same_line,";
    if (t.target_bomb_bomb > 0) pairs += "bomb_bomb,";
    if (t.target_same_same > 0) pairs += "same_same,";

    std::string kinds, details;
    // Counts distinct kinds, not cells. Three jelly cells with values 1, 2 and 2 give the kinds
    // ",jelly,", a count of 1 and the details ",jelly1,,jelly2,".
    int64_t kind_count = 0;
    for_each_cell([&](const ReduzCell& c) {
        std::vector<std::pair<std::string, std::string>> found;
        cell_kinds(c, found);
        for (const auto& [name, detail] : found) {
            if (LayerMenu::of_get_data_add_string(kinds, name)) ++kind_count;
            LayerMenu::of_get_data_add_string(details, detail);
        }
    });

    // A pure collection level asks only for goods brought down: its extra
    // entries are the goods needed and those on the starting board.
    std::string collection;
    // The two comparisons add up to 0, 1 or 2, and the goal list must have exactly that length, so
    // a further goal of another sort leaves the column empty. With target_s12 at 10, no other goal
    // and 6 goods on the board, the text is ",s12:10,,board:6,".
    const bool goods_goal = t.target_s12 > 0 || t.target_s13 > 0;
    if (goods_goal && goal_count == static_cast<size_t>((t.target_s12 > 0) + (t.target_s13 > 0))) {
        if (t.target_s12 > 0) collection += ",s12:" + num(t.target_s12) + ",";
        if (t.target_s13 > 0) collection += ",s13:" + num(t.target_s13) + ",";
        collection += ",board:" + num(count_cells([](const ReduzCell& c) { return c.is_goods(); })) + ",";
    }

    const int32_t kind = t.level_target_type;
    // One entry for each title in kStatisticsTitles, in the same order; an empty value still takes
    // its place, which keeps later columns under their titles.
    const std::vector<std::string> columns = {
        num(static_cast<long long>(index + 1)),
        kind >= 0 && kind <= 2 ? kKindNames[kind] : num(kind),
        t.story_name,
        num(g->moves_total),
        num(g->time_total),
        num(b.color_count),
        num(largest),
        num(connections),
        PF::tostring(per_cell),
        num(areas),
        num(b.of_cal_info_from_to()),
        num(b.of_cal_info_cannot_exit_pos()),
        num(static_cast<long long>(goal_count)),
        goal_pictures,
        specials,
        pairs,
        num(kind_count),
        kinds,
        details,
        collection,
    };
    std::string line;
    // The tab goes before each column but the first, so a line neither starts nor ends with a
    // separator of its own.
    for (size_t i = 0; i < columns.size(); ++i) line += (i ? "\t" : "") + columns[i];
    return line + "\n";
}

// The caller passes the length because the array has become a bare pointer here. The std::string
// around the title is needed, as two plain C strings cannot be added.
std::string tab_joined(const char* const* titles, size_t n) {
    std::string line;
    for (size_t i = 0; i < n; ++i) line += (i ? "\t" : "") + std::string(titles[i]);
    return line;
}

}  // namespace

// Searching with a comma on each side matches whole names only: "oil" is not found in ",moveoil,",
// though it is part of that word. True means the name was new, which is what statistics_line
// counts.
bool LayerMenu::of_get_data_add_string(std::string& text, const std::string& name) {
    if (name.empty() || text.find("," + name + ",") != std::string::npos) return false;
    text += "," + name + ",";
    return true;
}

// Lists the paths of levels whose starting board holds a hard stone. The loops are written out
// because for_each_cell cannot be stopped early, and unlike it they also look at cells that are
// not present.
std::vector<std::string> LayerMenu::of_check_level_data() {
    if (!tools_on()) return {};
    std::string report;
    for_each_level([&](size_t index) {
        const ReduzScreen& b = *g->board;
        for (int32_t r = 0; r < b.row_count; ++r)
            for (int32_t c = 0; c < b.column_count; ++c)
                if (b.cells[r][c] && b.cells[r][c]->is_hard_stone()) {
                    // One hit is enough: the return leaves only the visitor, so a level is listed
                    // once and the walk goes on to the next.
                    report += g->stage->points[index].path + "\r\n";
                    return;
                }
    });
    PF::save_string("temp_save_check_level_hard_stone", report);
    return {"temp_save_check_level_hard_stone"};
}

// Looks for levels whose goal of colour 5 may not be met from the starting position; the result
// holds level numbers, which are index + 1.
std::vector<int64_t> LayerMenu::of_check_level_target_data() {
    std::vector<int64_t> levels;
    if (!tools_on()) return levels;
    for_each_level([&](size_t index) {
        const int64_t need = g->target->target_s5;
        if (need <= 0) return;
        // A factory of colour 5 lifts the shortage test below, since the starting board is then
        // not the only supply.
        const bool factory = count_cells([](const ReduzCell& c) { return c.is_factory_color(5); }) > 0;
        const int64_t on_board = count_cells([](const ReduzCell& c) { return c.of_get_color() == 5; });
        // With 6 colours the level is listed whatever the board holds. With 5, a goal of 20 and 12
        // such cells, it is listed only if there is no factory of that colour.
        if (g->board->color_count > 5 || (!factory && on_board < need)) levels.push_back(static_cast<int64_t>(index + 1));
    });
    return levels;
}

std::vector<int64_t> LayerMenu::of_check_level_target_stone() {
    std::vector<int64_t> levels;
    if (!tools_on()) return levels;
    for_each_level([&](size_t index) {
        const ReduzTarget& t = *g->target;
        if (t.target_stone_0 <= 0 && t.target_stone_1 <= 0 && t.target_stone_10 <= 0 && t.target_stone_20 <= 0) return;
        // Only a stone with layers left counts, and a single one on the starting board is enough
        // to list the level.
        if (count_cells([](const ReduzCell& c) { return c.is_stone() && c.obstacle_layers > 0; }) > 0)
            levels.push_back(static_cast<int64_t>(index + 1));
    });
    return levels;
}

std::vector<int64_t> LayerMenu::of_check_level_target_color() {
    std::vector<int64_t> levels;
    if (!tools_on()) return levels;
    for_each_level([&](size_t index) {
        // Complements of_check_level_target_data: this lists the levels with a colour 5 goal and
        // at most 5 colours, without looking at the cells.
        if (g->target->target_s5 > 0 && g->board->color_count <= 5) levels.push_back(static_cast<int64_t>(index + 1));
    });
    return levels;
}

std::vector<std::string> LayerMenu::of_get_data2() {
    if (!tools_on()) return {};
    std::string jelly;
    // Cleared before the walk and saved after it, so the second file holds just the notes gathered
    // while these levels were being prepared.
    g->jelly_bear_notes.clear();
    for_each_level([&](size_t index) {
        if (g->target->target_jelly > g->target->real_jelly) jelly += num(static_cast<long long>(index + 1)) + "\n";
    });
    PF::save_string("temp_jelly_level.txt", jelly);
    PF::save_string("temp_string_jelly_without_bear.txt", g->jelly_bear_notes);
    return {"temp_jelly_level.txt", "temp_string_jelly_without_bear.txt"};
}

// Walks the pack twice, once for each table, so each level is prepared two times; both files are
// written only after the second walk.
std::vector<std::string> LayerMenu::of_get_data() {
    if (!tools_on()) return {};
    std::string sizes = kRowColumnTitle;
    size_t listed = 0;
    for_each_level([&](size_t index) {
        // Past the cap the visitor does nothing, yet the walk still prepares the remaining levels.
        // The count is of rows written, so skipped levels do not use it up.
        if (listed >= kRowColumnLimit) return;
        ++listed;
        sizes += num(static_cast<long long>(index + 1)) + "\t" + num(g->board->row_count) + "\t" +
                 num(g->board->column_count) + "\r\n";
    });
    std::string table =
        tab_joined(kStatisticsTitles, sizeof kStatisticsTitles / sizeof kStatisticsTitles[0]) + "\n";
    for_each_level([&](size_t index) { table += statistics_line(index); });
    PF::save_string("temp_row_column_infos.txt", sizes);
    PF::save_string("ls_level_string.txt", table);
    return {"temp_row_column_infos.txt", "ls_level_string.txt"};
}

// Shows the levels one after another, each step scheduling the next. The range test ends the
// chain: with 3 levels and a start at 0 it shows 0, 1 and 2, and the call with 3 returns.
void LayerMenu::of_capture_screen(int index) {
    if (!tools_on() || !g->stage || index < 0 || index >= static_cast<int>(g->stage->points.size())) return;
    // A level that cannot be prepared ends the whole chain here, while the reports above merely
    // skip it.
    if (g->of_start(index) != 1) return;
    plat::Scene* scene = SceneRouter::make_scene("LayerGame");
    if (!scene) return;
    plat::Director::getInstance()->pushScene(scene);
    // The scenes below the pushed one stand still, so the next step waits on
    // the new scene; this layer stays in the scene stack meanwhile.
    scene->runAction(plat::Sequence::create(plat::DelayTime::create(0.3f),
                                            plat::CallFunc::create([this, index]() { of_capture_screen(index + 1); })));
}
