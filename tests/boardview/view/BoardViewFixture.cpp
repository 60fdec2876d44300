/*
 * Turns short level texts into a running level scene and gives the tests ways to look into the
 * resulting node tree. SetUp writes stub layouts, shares one skeleton data set among the board
 * skeletons and resets the globals in g; build() then parses the text into a board and goals,
 * publishes them through g, creates the scene and keeps its view. The fixture owns the models
 * while g and the view merely point to them, so TearDown drops the scene first and frees the
 * models last. Assets a test needs must be written between SetUp and build().
 */
#include "BoardViewFixture.h"

#include "common/PUI.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "game/LayerGame.h"
#include "boardview/SpriteReduz.h"
#include "manager/ReduzManager.h"
#include "skeleton/SkeletonAnimation.h"
#include "skeleton/SkeletonData.h"

namespace {

// One reference is held from SetUp to TearDown; the ten skeleton fields in g share the object
// without a reference of their own.
plat::spine::SkeletonData* g_skeleton = nullptr;

// Every animation the board plays, each 10 s long.
std::string skeleton_json() {
    std::vector<std::string> acts = {"act_row_create", "act_row_idle", "act_col_create", "act_col_idle",
                                     "act_create",     "act_idle",     "act_idle_sit",   "act_kiss_sit",
                                     "lock1",          "lock2",        "lock3",          "exp_lock2",
                                     "exp_lock3",      "moveoil2",     "exp_moveoil2",   "act_heng",
                                     "act_shu"};
    // Each stone family adds 11 names: five idle ones, four breaks and two "_none" forms. Breaks
    // start at 2, because a break is named after the layer count it comes from.
    for (const std::string stone : {"stone", "move_static_stone"}) {
        for (int n = 1; n <= 5; ++n) acts.push_back(stone + std::to_string(n));
        for (int n = 2; n <= 5; ++n) acts.push_back("exp_" + stone + std::to_string(n));
        acts.push_back(stone + "1_none");
        acts.push_back("exp_" + stone + "2_none");
    }
    std::string json = R"({"bones": [{"name": "root"}], "animations": {)";
    for (size_t i = 0; i < acts.size(); ++i) {
        if (i) json += ",";
        // The key at time 10 gives the animation its length.
        json += "\"" + acts[i] + R"(": {"bones": {"root": {"rotate": [{"time": 0}, {"time": 10}]}}})";
    }
    return json + "}}";
}

void set_board_skeletons(plat::spine::SkeletonData* data) {
    // The list holds the addresses of the fields, so the same loop can point them at the data or,
    // given null, clear them.
    for (plat::spine::SkeletonData** field :
         {&g->lock_skeleton, &g->moveoil_skeleton, &g->move_static_stone_skeleton, &g->stone_skeleton,
          &g->stone_oil_duck_skeleton, &g->tool_same_skeleton, &g->tool_bomb_skeleton, &g->tool_flybomb_skeleton,
          &g->tool_rocket_skeleton, &g->role_skeleton})
        *field = data;
}

// extra is pasted in as it stands behind the name, so it has to start with its own comma.
std::string sprite(const std::string& name, const std::string& extra = "") {
    return R"({"type": "Sprite", "name": ")" + name + "\"" + extra + "}";
}

}  // namespace

std::string level_text(const std::vector<std::string>& map, const std::vector<std::string>& symbols,
                       const std::string& screen_extra, const std::string& header_extra) {
    // The first row sets the column count, so the other rows must be at least as long; an empty
    // map gives 0 columns.
    const size_t rows = map.size(), cols = map.empty() ? 0 : map[0].size();
    std::string map_text, symbol_text;
    for (size_t r = 0; r < rows; ++r) {
        map_text += map[r] + "\n";
        for (size_t c = 0; c < cols; ++c) {
            // A cell the symbol layer does not reach becomes 'z', so symbols may be shorter than
            // the map or left out: a map row "11" alone gives "z,z,".
            const char ch = r < symbols.size() && c < symbols[r].size() ? symbols[r][c] : 'z';
            symbol_text += std::string(1, ch) + ",";
        }
        symbol_text += "\n";
    }
    // Opening and closing tags are written alike. header_extra goes in before [screen], while
    // screen_extra has to stay inside it.
    return "[row_count]" + std::to_string(rows) + "[row_count][column_count]" + std::to_string(cols) +
           "[column_count][color_count]4[color_count][moves_total]20[moves_total]" + header_extra +
           "[screen][map]\n" + map_text + "[map][symbol]\n" + symbol_text +
           "[symbol][new]-1,-1[new][exit]-1,-1[exit]" + screen_extra + "[screen]";
}

// With comma the row "12" becomes "1,2,", with a comma after the last digit as well.
std::string digit_layer(const std::string& key, const std::vector<std::string>& rows, bool comma) {
    std::string text = "[" + key + "]\n";
    for (const std::string& r : rows) {
        if (!comma) {
            text += r + "\n";
            continue;
        }
        for (char ch : r) text += std::string(1, ch) + ",";
        text += "\n";
    }
    return text + "[" + key + "]";
}

void BoardViewTest::SetUp() {
    GameTest::SetUp();
    assets_ = writablePath() + "assets/";
    // Writing a small file first makes sure the folder has content before it is added to the
    // search paths.
    writableDir().write("assets/.keep", "");
    plat::FileUtils::getInstance()->addSearchPath(assets_, true);

    std::string collects;
    // Joins sp_collect0 to sp_collect15 into one child list, which both big stone layouts share.
    for (int n = 0; n <= 15; ++n) collects += (n ? "," : "") + sprite("sp_collect" + std::to_string(n));
    for (const char* type : {"type1", "type5"})
        write_asset(std::string("csb/csb_symbol/bigstone/node_symbol_bigstone_") + type + ".json",
                    R"({"root": {"name": "bigstone_)" + std::string(type) + R"(", "children": [)" + collects + "]}}");
    write_asset("csb/csb_symbol/node_symbol_covering.json", R"({"root": {"name": "covering", "children": [
        {"type": "Layout", "name": "panel_covering_area"},
        {"type": "Layout", "name": "panel_covering_frame"},
        {"type": "Layout", "name": "panel_covering_center", "position": [10, 12]},
        {"name": "node_covering_collect_target", "children": [
            {"name": "node_symbol", "children": [
                {"type": "Sprite", "name": "sp_target_single_demo", "position": [4, 8], "scale": 0.9}]},
            {"type": "TextBMFont", "name": "label_real", "text": "0"},
            {"type": "Sprite", "name": "sp_right"}]}]}})");
    write_asset("csb/csb_symbol/symbol_footcloth.json", R"({"root": {"name": "footcloth"}})");
    write_asset("csb/csb_effect1/effect_door.json", R"({"root": {"name": "door_front"}})");
    write_asset("csb/csb_effect1/effect_door_behind.json", R"({"root": {"name": "door_behind"}})");

    g_skeleton = plat::spine::SkeletonData::createFromJson(skeleton_json(), nullptr, "board_test");
    ASSERT_NE(g_skeleton, nullptr);
    g_skeleton->retain();
    set_board_skeletons(g_skeleton);

    // g outlives a single test, so what an earlier one may have left there is reset before a board
    // is built.
    g->moves_used = 0;
    g->level_number = 7;
    g->green_screen_mode = false;
    g->christmas_level = 0;
    g->hidden_board = nullptr;
    temp_state_charging_row = -1;
    temp_state_charging_col = -1;
    temp_state_charging_count = 0;

    // Outside the main pack the level-start dialog holds the start chain, so
    // the board stays as built.
    saved_model_ = g->model;
    g->model = "board_view_test";
}

void BoardViewTest::TearDown() {
    GameTest::TearDown();  // the scene goes, and the view with it
    g->model = saved_model_;
    g->select_mark = false;
    layer = nullptr;
    view = nullptr;
    // The fields are cleared before the release, so that none of them is left pointing at freed
    // data. The null check covers a SetUp that stopped before the data existed.
    set_board_skeletons(nullptr);
    if (g_skeleton) g_skeleton->release();
    g_skeleton = nullptr;
    // The raw pointers in g go first, then the owners below free the models they pointed to.
    g->board = nullptr;
    g->target = nullptr;
    g->hidden_board = nullptr;
    g->moves_used = 0;
    g->green_screen_mode = false;
    board.reset();
    hidden.reset();
    goals.reset();
}

// A table test calls fresh() between two builds, so that the old scene is gone before its model is
// replaced here.
PanelGame& BoardViewTest::build(const std::string& level, const std::function<void(ReduzScreen&)>& edit) {
    board = std::make_unique<ReduzScreen>(level);
    goals = std::make_unique<ReduzTarget>(level);
    board->target = goals.get();
    g->board = board.get();
    g->target = goals.get();
    // The edit sees the parsed cells with the goals already linked, and it comes before the scene
    // is created, so the view is built from the changed model.
    if (edit) edit(*board);
    board->of_reset_screen_old_before_clearing();
    g->dialog_argument.clear();
    g->select_mark = false;
    plat::Scene* scene = LayerGame::createScene();
    layer = dynamic_cast<LayerGame*>(PUI::of_find_by_name(scene, "layer_game_current"));
    plat::Director* director = plat::Director::getInstance();
    // runWithScene starts the very first scene; when one is already running, it has to be replaced
    // instead.
    if (director->getRunningScene()) director->replaceScene(scene);
    else director->runWithScene(scene);
    view = layer->board_view;
    return *view;
}

SpriteReduz* BoardViewTest::piece(int r, int c) const { return view->of_get_reduz_sprite(r, c); }

std::string BoardViewTest::piece_name(int r, int c) const {
    SpriteReduz* s = piece(r, c);
    return s ? s->getResourceName() : std::string();
}

std::string BoardViewTest::act(plat::Node* node, const std::string& skeleton) {
    // A null node, a missing skeleton and an empty track 0 all end in "", so a test can check for
    // "nothing plays" without looking for the node first.
    auto* s = dynamic_cast<plat::spine::SkeletonAnimation*>(node ? PUI::of_find_by_name(node, skeleton) : nullptr);
    if (!s || !s->getCurrent(0)) return "";
    return s->getCurrent(0)->getAnimationName();
}

std::vector<std::string> BoardViewTest::pictures(plat::Node* node) {
    std::vector<std::string> out;
    if (!node) return out;
    for (plat::Node* child : node->getChildren())
        if (auto* s = dynamic_cast<plat::Sprite*>(child)) out.push_back(s->getResourceName());
    return out;
}

int BoardViewTest::count(plat::Node* node, const std::string& picture) {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise; a null node gives an empty list and so 0.
    for (const std::string& p : pictures(node)) n += p == picture;
    return n;
}

plat::Sprite* BoardViewTest::find_picture(plat::Node* node, const std::string& picture) {
    if (!node) return nullptr;
    for (plat::Node* child : node->getChildren())
        if (auto* s = dynamic_cast<plat::Sprite*>(child); s && s->getResourceName() == picture) return s;
    return nullptr;
}

// name is relative to the assets folder and includes the subfolders under which the view looks the
// layout up.
void BoardViewTest::write_asset(const std::string& name, const std::string& json) {
    writableDir().write("assets/" + name, json);
}
