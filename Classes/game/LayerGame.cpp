/*
 * Builds the level scene and drives it frame by frame. Sounds and sprite sheets are loaded in
 * small timed batches unless an earlier level already did so; then flags, layout, board and bars
 * are set up in that order, either at once or as steps of a scene switch. The level begins only
 * when set-up is complete and the layer is running, whichever comes last. The board view, both
 * bars and the result panel are plain pointers owned by the layer and freed together in
 * of_delete_panels. Much of the state is shared with other screens through g, including
 * dialog_argument, which tells how the level was reached.
 */
#include "game/LayerGame.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "baby/BabyTask.h"
#include "baby/DialogBabyTask.h"
#include "baby/PanelBabyTaskIcons.h"
#include "board/ReduzScreen.h"
#include "boardview/PanelGame.h"
#include "common/DialogKit.h"
#include "common/PUI.h"
#include "common/SceneRouter.h"
#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "game/PanelDown.h"
#include "game/PanelFinish.h"
#include "game/PanelUp.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"
#include "track/ReduzZarvoTrack.h"

using plat::Vec2;

namespace {

const char kLayout[] = "csb/csb_ui_1080/layer_gaming_match3.csb";
// The layouts the level scene reads as it is built: its own, the one it
// nests, and the baby's task icons.
const char* const kOwnLayouts[] = {kLayout, "csb/csb_ui_1080/node_magic_gaming.csb", PanelBabyTaskIcons::kLayout};
// The screens that follow the first level scene of the process, read while
// its level is played: the goal panel, the start dialog with its home bar,
// the result with its award, the timed start, the map with its task list,
// and the baby's task list a level start may show; then the layouts those
// screens and the ones they lead to read on first use (a parse each of up
// to a fifth of a frame).
const char* const kReadAhead[] = {"csb/csb_ui_1080/panel_target.csb",
                                  "csb/csb_ui_1080/dialog_succ.csb",
                                  "csb/csb_ui_1080/dialog_selectmagic.csb",
                                  "csb/csb_ui_1080/panel_up_coin_pub.csb",
                                  "csb/csb_ui_1080/dialog_award_pub.csb",
                                  "csb/csb_effect1/word/effect_word_readgo.csb",
                                  "csb/csb_map/layer_map.csb",
                                  "csb/csb_ui_home/story_task/layer_story_task.csb",
                                  DialogBabyTask::kLayout,
                                  DialogBabyTask::kRowLayout,
                                  // the level's later effects and the result's video box
                                  "csb/csb_effect1/effect_hecheng.csb",
                                  "csb/csb_effect1/effect_lihe.csb",
                                  "csb/csb_effect1/effect_same_exp.csb",
                                  "csb/csb_effect1/effect_win_bonustime.csb",
                                  "csb/csb_ui_1080/dialog_finish_show_video_box.csb",
                                  "csb/csb_ui_1080/awardbox/node_effect_end_par.csb",
                                  // the map scene: its overlay, the home bar, the room, the part and task lists
                                  "csb/csb_ui_1080/effect_node_loading_new.csb",
                                  "csb/csb_ui_1080/effect_node_money3_show1.csb",
                                  "csb/csb_ui_1080/festival_collect/celebrate_christmas/node_christmas_progress.csb",
                                  "csb/csb_ui_home/layer_part/layer_story.csb",
                                  "csb/csb_ui_home/layer_part/node_part_click.csb",
                                  "csb/csb_ui_home/teach/teach_area.csb",
                                  "csb/csb_ui_home/story_task/node_task_headline.csb",
                                  "csb/csb_ui_home/story_task/node_task_content.csb",
                                  "csb/csb_effect1/effect_home_succ_add_task.csb",
                                  "csb/csb_ui_1080/dialog_setting.csb",
                                  "csb/csb_ui_home/layer_part/layer_room_menu.csb",
                                  "csb/csb_ui_home/layer_part/node_room.csb",
                                  "csb/csb_ui_home/layer_part/part_layer.csb",
                                  "csb/csb_ui_baby_dressup/layer_baby_select.csb",
                                  // the races, sales, key boxes, golden ticket, album and rating the map opens
                                  "csb/csb_ui_1080/race/cup_rank_start.csb",
                                  "csb/csb_ui_1080/race/cup_rank.csb",
                                  "csb/csb_ui_1080/race/node_icon_race_continue_pass.csb",
                                  "csb/csb_ui_1080/race/continue_pass_start.csb",
                                  "csb/csb_ui_1080/race/continue_pass.csb",
                                  "csb/csb_ui_1080/race/continue_pass_content.csb",
                                  "csb/csb_ui_1080/effect_node_buy_loading.csb",
                                  "csb/csb_ui_1080/dialog_buy_circussale.csb",
                                  "csb/csb_ui_1080/dialog_buy_discount_2.csb",
                                  "csb/csb_ui_1080/dialog_key_box_main.csb",
                                  "csb/csb_ui_1080/key_box/panel_key_box_main.csb",
                                  "csb/csb_ui_1080/key_box/effect_keybox_exp_one.csb",
                                  "csb/csb_ui_home/node_effect/effect_coloured_ribbon.csb",
                                  "csb/csb_ui_1080/golden_ticket/dialog_golden_ticket_pub.csb",
                                  "csb/csb_ui_1080/golden_ticket/dialog_golden_ticket.csb",
                                  "csb/csb_ui_1080/photo_collect/dialog_photocollect.csb",
                                  "csb/csb_ui_1080/effect_node_photo_piece.csb",
                                  "csb/csb_ui_1080/effect_node_photo_piece_duplicate.csb",
                                  "csb/csb_ui_1080/dialog_rate.csb"};
// Seconds between two loading passes. The pause returns control to the engine, so frames can be
// drawn while the lists are worked off.
constexpr float kPreloadStep = 0.01f;
constexpr size_t kSoundsPerStep = 5;

// A node's position is relative to its parent, so the parent does the conversion. A node without a
// parent gives its own position, and null gives (0, 0).
Vec2 world_position(plat::Node* node) {
    if (!node) return Vec2(0, 0);
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

}  // namespace

// The scene is returned even when the layer could not be created; it is then empty.
plat::Scene* LayerGame::createScene() {
    plat::Scene* scene = plat::Scene::create();
    if (!scene) return nullptr;
    if (LayerGame* layer = LayerGame::create()) scene->addChild(layer);
    return scene;
}

LayerGame* LayerGame::create() { return plat::createNode<LayerGame>(); }

// Covers only the layouts needed to build this scene. The longer kReadAhead list waits until
// set-up has finished.
void LayerGame::read_ahead_layouts() {
    SceneRouter::read_ahead(std::vector<std::string>(std::begin(kOwnLayouts), std::end(kOwnLayouts)));
}

// A scene replaced without the tear-down still frees its panels.
LayerGame::~LayerGame() { of_delete_panels(); }

LevelTopBar* LayerGame::level_top_bar() { return top_bar; }
LevelBottomBar* LayerGame::level_bottom_bar() { return bottom_bar; }

void LayerGame::hold_saves_until_awards() {
    // A second call keeps the existing group, so saves already being held are not let go early.
    if (!win_saves) win_saves = std::make_unique<plat::SaveGroup>();
}

// The pointers are nulled after the delete, so the destructor can call this again after an earlier
// tear-down: deleting null does nothing.
void LayerGame::of_delete_panels() {
    delete result_panel;
    delete top_bar;
    delete bottom_bar;
    delete board_view;
    result_panel = nullptr;
    top_bar = nullptr;
    bottom_bar = nullptr;
    board_view = nullptr;
}

// Takes one of three ways: buffers already loaded goes straight to set-up, arrival from the layer
// menu loads without a new loading overlay, and anything else puts the overlay up first. Set-up
// may therefore still be unfinished when this returns true.
bool LayerGame::init() {
    if (!plat::Layer::init()) return false;
    board_view = nullptr;
    top_bar = nullptr;
    bottom_bar = nullptr;
    // In the first level scene of the process these are parsed on workers
    // while the level's sounds and sheets load.
    for (const char* layout : kOwnLayouts) plat::LayoutLoader::readAhead(layout);
    if (g->level_buffers_loaded) {
        // During a stepped scene switch the set-up is split as well; otherwise it is done in full
        // before init returns.
        if (SceneRouter::making_scene_in_steps()) of_init_ui_in_steps();
        else of_init_ui();
    } else if (g->dialog_argument == "from_layermenu") {
        // dialog_argument is only read here and not cleared, because of_init_flags needs the same
        // value later to decide on the start dialog.
        of_load_buffer();
    } else {
        g->of_play_loading_layer(this, 3);
        of_load_buffer();
    }
    return true;
}

bool LayerGame::is_little_story() const { return g->target && g->target->level_target_type == 2; }
bool LayerGame::is_timed() const { return g->time_total >= 1; }
bool LayerGame::is_move_level() const { return g->moves_total >= 1; }

// Keeps the frame statistics from the first frame on, even during loading, but passes time to the
// board only once the level has started and the board exists.
void LayerGame::update(float dt) {
    g->frame_time = plat::Director::getInstance()->getTotalTime();
    g->frame_count += 1;
    g->frame_seconds += dt;
    // This is an average since the counters were last reset, not the current rate: 120 frames in 2
    // seconds give 60. The test avoids a division by zero when dt has been 0 so far.
    if (g->frame_seconds > 0) g->frame_rate = static_cast<double>(g->frame_count) / g->frame_seconds;
    g->longest_frame = std::max(g->longest_frame, static_cast<double>(dt));
    if (started && board_view) board_view->update(dt);
}

// --- preloading ----------------------------------------------------------------

void LayerGame::of_load_buffer() {
    // One pass of the loader, which calls itself through a timed action until both lists are
    // empty. Each pass takes up to five sounds and one sheet, so 12 sounds and 2 sheets need three
    // loading passes, and a fourth finds nothing left and builds the scene.
    if (g->gaming_sound_list.empty() && g->gaming_sheet_list.empty()) {
        // Set before the set-up starts. Later level scenes see it in init and skip the loading.
        g->level_buffers_loaded = true;
        // Has to run after the set-up: it starts the reading of later screens' layouts and takes
        // the overlay away, which would otherwise uncover a half-built level.
        auto finish = [this] {
            SceneRouter::read_ahead(std::vector<std::string>(std::begin(kReadAhead), std::end(kReadAhead)));
            // The overlay is found in the running scene: a layer that is not
            // shown yet removes it once it is.
            if (isRunning()) {
                g->of_play_loading_disappear();
            } else {
                runAction(plat::Sequence::create(plat::DelayTime::create(kPreloadStep),
                                                 plat::CallFunc::create([] { g->of_play_loading_disappear(); })));
            }
        };
        // The stepped form returns before the work is done, so finish is passed along as its last
        // step. The direct form is complete on return, and finish can simply be called.
        if (isRunning() || SceneRouter::making_scene_in_steps()) {
            of_init_ui_in_steps(finish);
        } else {
            of_init_ui();
            finish();
        }
        return;
    }
    // Sounds are taken from the back of the list and the sheet below from the front, so sheets
    // load in list order and sounds in reverse.
    for (size_t i = 0; i < kSoundsPerStep && !g->gaming_sound_list.empty(); ++i) {
        plat::AudioEngine::getInstance()->preloadEffect(g->gaming_sound_list.back());
        g->gaming_sound_list.pop_back();
    }
    if (!g->gaming_sheet_list.empty()) {
        plat::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(g->gaming_sheet_list.front() + ".plist");
        g->gaming_sheet_list.erase(g->gaming_sheet_list.begin());
    }
    runAction(plat::Sequence::create(plat::DelayTime::create(kPreloadStep),
                                     plat::CallFunc::create([this] { of_load_buffer(); })));
}

void LayerGame::of_clear_memory() { plat::TextureCache::getInstance()->removeUnusedTextures(); }

// --- set-up ------------------------------------------------------------------------

void LayerGame::of_init_ui() {
    // Flags come first because they consume dialog_argument, and the bars come last because
    // of_init_bars may begin the level at once.
    of_init_flags();
    of_init_layout();
    of_init_board();
    of_init_bars();
}

// A scene switch waits for these; no touch reaches the layer meanwhile.
void LayerGame::of_init_ui_in_steps(const std::function<void()>& then) {
    // The flags are not a step: they are set immediately, so that dialog_argument is read before
    // another screen can change it.
    of_init_flags();
    std::vector<std::function<void()>> steps{[this] { of_init_layout(); }, [this] { of_init_board(); },
                                             [this] { of_init_bars(); }};
    // An empty function is left out, since calling one would throw.
    if (then) steps.push_back(then);
    SceneRouter::build_in_steps(this, std::move(steps));
}

void LayerGame::of_init_flags() {
    // Copied before it is cleared, so the tag is used for this level only and does not reach the
    // next screen.
    const std::string tag = g->dialog_argument;
    g->dialog_argument = "";

    task_icons = nullptr;
    jumped = false;
    if (g->tracker) g->tracker->level_second_used = 0;
    tap_continue_done = false;
    little_story_stage = 1;
    show_select_dialog = true;
    start_pre_done = false;

    if (tag == "LayerStageMap_open_LayerGame") {
        // Coming from the stage map, the start dialog appears only for little-story levels up to
        // number 9: level 9 of that type shows it, level 10 does not.
        show_select_dialog = g->level_number <= 9 && is_little_story();
    } else if (tag == "DialogBabyDressup_open_LayerGame" || tag == "from_layermenu") {
        show_select_dialog = false;
    }
    // Comes last because it overrides the choices above: with select_mark set the dialog is not
    // shown, whatever the tag was.
    if (g->select_mark) show_select_dialog = false;

    last_praise_second = 0;
    praise_index = 0;
    setName("layer_game_current");
    running = false;
    started = false;
    dragging = false;
    start_tools_done = false;
}

// Places everything that depends on screen size and level kind. The order matters: the board is
// widened first, the side panels are placed from its new edges, and the little-story branch then
// moves the board and aligns its backdrop to it.
void LayerGame::of_init_layout() {
    const plat::Size visible = g->visible_size;
    plat::Node* root = PUI::of_create_center_node_by_csb(this, kLayout, 0, g->dialog_scale, 0);
    if (root) {
        g->of_set_ui_by_country(root);
        root->setName("panel_up_node_gaming");
    }

    plat::Node* board_area = PUI::of_find_by_name(root, "panel_game");
    if (auto* layout = dynamic_cast<plat::ui::Layout*>(board_area))
        layout->setBackGroundColorType(plat::ui::Layout::BackGroundColorType::NONE);
    PUI::of_node_set_visible(board_area, false);

    // Pins the top node to the upper edge of the visible area, converted into its parent's space
    // because the root is centred and scaled.
    if (plat::Node* top = PUI::of_find_by_name(root, "node_game_ui_top_pos"); top && top->getParent())
        top->setPositionY(top->getParent()->convertToNodeSpace(Vec2(0, visible.height)).y);

    plat::Node* role = PUI::of_find_by_name(root, "node_role");
    if (role) role_position = role->getPosition();

    const ReduzScreen* board = g->board;
    // Only boards wider than they are high are changed, and the row test keeps the division below
    // away from zero.
    if (board_area && board && board->column_count > board->row_count && board->row_count >= 1) {
        plat::Size s = board_area->getContentSize();
        // The casts keep the fraction, and the cap limits the growth: 9 columns by 8 rows widen
        // the area by 1.125, while 9 by 7 would give 1.29 and is held at 1.22.
        s.width *= std::min(static_cast<float>(board->column_count) / static_cast<float>(board->row_count), 1.22f);
        board_area->setContentSize(s);
    }

    if (board_area && role && role->getParent()) {
        const plat::Size s = board_area->getContentSize();
        const Vec2 low = board_area->convertToWorldSpace(Vec2(0, 0));
        const Vec2 high = board_area->convertToWorldSpace(Vec2(s.width, s.height));
        plat::Node* space = role->getParent();
        // The side nodes go halfway between the board and the screen's edges. With the board from
        // 300 to 1500 on a 1920 wide view, the left ones land at 150 and the right ones at 1710,
        // before conversion into the role's parent space.
        const Vec2 left = space->convertToNodeSpace(Vec2(low.x * 0.5f, low.y));
        const Vec2 right = space->convertToNodeSpace(Vec2((high.x + visible.width) * 0.5f, high.y));
        // Only x changes; the height from the layout is kept, and role_position stays equal to
        // where the node really is.
        role_position.x = left.x;
        role->setPosition(role_position);
        if (plat::Node* n = PUI::of_find_by_name(root, "node_panel_left")) n->setPositionX(left.x);
        for (const char* name : {"node_panel_right", "node_panel_pause"})
            if (plat::Node* n = PUI::of_find_by_name(root, name)) n->setPositionX(right.x);
    }

    PUI::of_find_by_name_set_visible(root, "node_show_baby", g->level_kind == "baby");
    PUI::of_find_by_name_set_visible(root, "node_show_clue_photo", g->level_kind == "clue");
    if (g->level_kind == "clue") {
        PUI::of_sprite_set_texture(dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(root, "sp_clue_photo_demo")), g->clue_id);
        PUI::of_find_by_name_set_visible(root, "sp_clue_draw_outline", false);
    }

    if (is_little_story()) {
        for (const char* name : {"node_panel_right", "node_role", "sp_panel_left"})
            PUI::of_find_by_name_set_visible(root, name, false);
        if (board_area && board_area->getParent()) {
            // The width on screen is the content width times the board's own scale and the
            // horizontal scale of its parents, which is the a entry of an unrotated transform. 800
            // units at scale 1 under a parent scale of 0.9 cover 720.
            const float world_width = board_area->getContentSize().width * board_area->getScaleX() *
                                      (board_area->getParent() ? board_area->getParent()->getNodeToWorldTransform().a : 1);
            // Half the board's width in from the right edge: 720 wide on a 1920 view gives 1560.
            // The further 36 units are taken off after the conversion, so they are in the parent's
            // units.
            const Vec2 at = board_area->getParent()->convertToNodeSpace(Vec2(visible.width - world_width * 0.5f, 0));
            board_area->setPositionX(at.x - 36);
        }
        if (plat::Node* back = PUI::of_find_by_name(root, "sp_bakcground_little_story")) {
            back->setVisible(true);
            if (board_area && back->getParent()) {
                // Uses the board's left corner after the move above; computed earlier, the
                // backdrop would line up with the old position.
                const Vec2 corner = back->getParent()->convertToNodeSpace(board_area->convertToWorldSpace(Vec2(0, 0)));
                back->setPositionX(corner.x - 88);
            }
        }
        PUI::of_set_position_by_node(root, "node_pos_button_pause", "button_pause");
        PUI::of_set_position_by_node(root, "node_pos_move_left", "label_moves");
        PUI::of_set_position_by_node(root, "node_pos_time_left", "label_time");
        PUI::of_find_by_name_set_visible(root, "sp_move_type_flag", false);
        PUI::of_find_by_name_set_visible(root, "sp_bakcground_little_story", true);
        // Used as the story's position when the layout has no region node to measure from.
        Vec2 story(500, 500);
        if (plat::Node* region = PUI::of_find_by_name(root, "node_for_cal_story_region")) {
            const Vec2 w = world_position(region);
            // Half of the region's x, so the movie is centred between the screen's left edge and
            // that node; its height is taken as it is.
            story = Vec2(w.x * 0.5f, w.y);
        }
        if (plat::Node* movie = PUI::of_find_by_name(root, "node_pos_spine_little_movie")) {
            movie->setPosition(movie->getParent() ? movie->getParent()->convertToNodeSpace(story) : story);
            // The story's own parts are created only if the movie's spot exists, and after that
            // spot has been moved.
            of_little_story_create_ui();
        }
    } else {
        PUI::of_find_by_name_set_visible(root, "node_panel_little_story", false);
        PUI::of_find_by_name_set_visible(root, "sp_bakcground_little_story", false);
    }

    if (auto* tap = dialog_kit::on_click(root, "button_tap_continue", [this] { on_tap_continue(); })) {
        // The handler is attached now but the button starts hidden, so it takes no taps until
        // something shows it.
        tap->setVisible(false);
    }
    PUI::of_find_by_name_set_visible(root, "sp_black_screen_for_dialog", false);
}

// Owned by this layer through a plain pointer and freed in of_delete_panels.
void LayerGame::of_init_board() { board_view = new PanelGame(this); }

void LayerGame::of_init_bars() {
    top_bar = new PanelUp(this);
    result_panel = nullptr;
    bottom_bar = new PanelDown(this);
    if (g->baby_task) g->baby_task->of_clear_collected_gaming_temp();

    plat::Node* icons_spot = PUI::of_find_by_name(this, "node_bay_task_icons_position");
    // The spot node only marks where the icons go and is hidden afterwards. The create call may
    // return null, so task_icons is tested before use here.
    task_icons = PanelBabyTaskIcons::create_by_parent_node(icons_spot, this, true);
    if (task_icons) task_icons->show_collected_gaming = true;
    PUI::of_node_set_visible(icons_spot, false);
    goal_panel = nullptr;

    auto* dispatcher = plat::Director::getInstance()->getEventDispatcher();
    touch_listener = plat::EventListenerTouchOneByOne::create();
    touch_listener->onTouchBegan = [this](plat::Touch* t, plat::Event* e) { return onTouchBegan(t, e); };
    touch_listener->onTouchMoved = [this](plat::Touch* t, plat::Event* e) { onTouchMoved(t, e); };
    touch_listener->onTouchEnded = [this](plat::Touch* t, plat::Event* e) { onTouchEnded(t, e); };
    // Scene graph priority ties the listener to this layer, so touches follow the drawing order
    // and nodes drawn above it are asked first.
    dispatcher->addEventListenerWithSceneGraphPriority(touch_listener, this);
    key_listener = plat::EventListenerKeyboard::create();
    key_listener->onKeyReleased = [this](plat::KeyCode k, plat::Event* e) { onKey(k, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(key_listener, this);

    // Runs once, ten seconds after set-up, and drops textures that nothing uses any more. Anything
    // needed later has to be held by someone or it will be loaded again.
    runAction(plat::Sequence::create(plat::DelayTime::create(10.0f), plat::CallFunc::create([this] { of_clear_memory(); })));
    if (g->tracker) g->tracker->u_page = "gaming";
    PUI::of_find_by_name_set_visible(this, "panel_green_screen", false);
    // If the layer is not on screen yet, the start is left to onEnter; if it already runs, onEnter
    // has passed and the level begins here. Either way of_begin is called once per set-up.
    begin_on_enter = !isRunning();
    if (!begin_on_enter) of_begin();
}

void LayerGame::onEnter() {
    // The base class goes first so that the layer is running before of_begin starts anything on
    // it.
    plat::Layer::onEnter();
    if (!begin_on_enter) return;
    // Cleared before beginning, so entering the scene again later does not start the level a
    // second time.
    begin_on_enter = false;
    of_begin();
}

// The last stage of set-up, reached from either of_init_bars or onEnter once the layer is running.
void LayerGame::of_begin() {
    of_show_competiton_start();
    // Stored in world coordinates, so whoever places a node there has to convert it into that
    // node's parent space. A missing marker node gives (0, 0).
    msg_effect_pos = world_position(PUI::of_find_by_name(this, "node_msg_effect_pos_chess_center"));
}
