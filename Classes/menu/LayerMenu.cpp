/*
 * Runs the title scene from its first frame to the hand-over to a level or the map. init builds
 * the home screen and fills the loading queues; of_load_buf then reschedules itself, one piece of
 * work per turn, until of_load_step gives false and init_post takes over. From there show_home and
 * story_played choose the path: a returning player waits for the play button, while a first run
 * goes straight to on_play, which opens the story and is called again when the story closes.
 * on_play_do makes the final choice of scene and acts only once.
 */
#include "menu/LayerMenu.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "baby/BabyDressup.h"
#include "baby/BabyPub.h"
#include "common/DialogKit.h"
#include "common/OutsideNumber.h"
#include "common/PF.h"
#include "common/PFJava.h"
#include "common/PUI.h"
#include "common/SceneRouter.h"
#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "game/LayerGame.h"
#include "manager/BackpackManager.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"
#include "menu/LayerStageMap.h"
#include "menu/MenuCommon.h"
#include "skeleton/SkeletonAnimation.h"
#include "story/StoryManager.h"
#include "track/ReduzZarvoTrack.h"

using plat::Node;

namespace {

const char kTitleLayout[] = "csb/csb_ui_1080/layer_homepage.csb";
const char kPreloadList[] = "config/apple_preload";
const char kRunCountFile[] = "pub_key_run_count";
const char kStoryPlayedFile[] = "pub_key_opening_story_played";
constexpr size_t kSoundsPerStep = 5;
constexpr size_t kLowMemorySounds = 3;

// The non-empty lines of a preload record.
std::vector<std::string> record_lines(const std::string& text, const std::string& key) {
    std::vector<std::string> lines;
    // Empty lines are dropped, since a trailing line break would otherwise become a sound named
    // just "music/".
    for (const std::string& line : PF::spilt(PF::key_format(text, key), "\n"))
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// One shared skeleton kept by the manager: loaded once into its slot.
struct SkeletonFiles {
    // Names a field of the manager rather than an address, so the table below can be built before
    // g is set; load_skeleton joins the two.
    plat::spine::SkeletonData* ReduzManager::*slot;
    const char* skeleton;
    const char* atlas;
};

const SkeletonFiles kBoardSkeletons[] = {
    {&ReduzManager::symbol_skeleton, "spine/spine_symbol.json", "spine/spine_symbol.atlas"},
    {&ReduzManager::tool_bomb_skeleton, "spine/tool/spine_tool_bomb.skel", "spine/tool/spine_tool_bomb.atlas"},
    {&ReduzManager::tool_same_skeleton, "spine/tool/spine_tool_same.skel", "spine/tool/spine_tool_same.atlas"},
    {&ReduzManager::tool_rocket_skeleton, "spine/tool/spine_tool_rocket.skel", "spine/tool/spine_tool_rocket.atlas"},
    {&ReduzManager::tool_flybomb_skeleton, "spine/tool/spine_tool_flybomb.skel",
     "spine/tool/spine_tool_flybomb.atlas"},
    {&ReduzManager::effect_flybomb_skeleton, "spine/tool/spine_effect_flybomb.skel",
     "spine/tool/spine_effect_flybomb.atlas"},
    {&ReduzManager::effect_rocket_skeleton, "spine/tool/spine_effect_rocket.skel",
     "spine/tool/spine_effect_rocket.atlas"},
    {&ReduzManager::lock_skeleton, "spine/symbol/lock.json", "spine/symbol/lock.atlas"},
    {&ReduzManager::moveoil_skeleton, "spine/symbol/moveoil.json", "spine/symbol/moveoil.atlas"},
    {&ReduzManager::move_static_stone_skeleton, "spine/symbol/move_static_stone.json",
     "spine/symbol/move_static_stone.atlas"},
    {&ReduzManager::stone_skeleton, "spine/symbol/stone.skel", "spine/symbol/stone.atlas"},
    {&ReduzManager::stone_oil_duck_skeleton, "spine/symbol/spine_symbol_stone_oil_duck.skel",
     "spine/symbol/spine_symbol_stone_oil_duck.atlas"},
};

void load_skeleton(const SkeletonFiles& files) {
    plat::spine::SkeletonData*& slot = g->*files.slot;
    // A filled slot is kept, so a second visit to this scene does not load the same skeleton
    // again. slot is a reference, and the assignment below therefore writes into the manager
    // itself.
    if (slot) return;
    const std::string name = files.skeleton;
    // The file ending picks the reader: ".json" goes to the text loader, anything else, such as
    // "spine/cake.skel", to the binary one. The length test keeps size() - 5 from wrapping on a
    // short name.
    const bool json = name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0;
    slot = json ? PUI::of_load_spine_buffer(files.skeleton, files.atlas)
                : PUI::of_load_spine_buffer_bin(files.skeleton, files.atlas);
}

}  // namespace

plat::Scene* LayerMenu::createScene() { return of_scene_with<LayerMenu>(10); }

LayerMenu* LayerMenu::create() { return plat::createNode<LayerMenu>(); }

LayerMenu::~LayerMenu() = default;

bool LayerMenu::init() {
    if (!plat::Layer::init()) return false;
    load_time = 0;
    g->of_init_app_data();
    g->of_init_model("001");
    g->of_track_function("n_event_home_init");
    PFJava::of_static_call_pubfun_void("of_get_reg");
    PFJava::of_static_call_pubfun_void("of_firebase_remote_config_get");
    g->of_language_init_ui();

    tap_count = 0;
    config_step = 0;
    spine_step = 0;
    story_played = false;
    show_home = true;
    // No stage, or a next index below 1, counts as a first run: the title stays hidden and the
    // story follows the loading.
    if (!g->stage || g->stage->of_get_next_index_max() < 1) show_home = false;

    home_node = PUI::of_create_center_node_by_csb(this, kTitleLayout, 3, g->dialog_scale, 30);
    if (home_node) {
        g->of_set_ui_by_country(home_node);
        home_node->setName("csbnode_layer_homepage");
    }
    if (show_home) of_run_after(this, 0.01f, [this]() { init_logo(); });
    else if (home_node) home_node->setVisible(false);

    if (auto* bar = dynamic_cast<plat::ui::LoadingBar*>(PUI::of_find_by_name(home_node, "loadingbar_percent"))) {
        bar->setPercent(0);
        bar->setVisible(false);
    }
    // Hidden until init_post shows it, so play cannot be pressed while loading steps are still
    // running.
    PUI::of_find_by_name_set_visible(home_node, "button_play", false);
    PUI::of_find_by_name_set_visible(home_node, "button_account", false);
    for (int button : {1, 2}) {
        dialog_kit::on_click(home_node, "button_set_unlock" + std::to_string(button),
                             [this, button] { on_set_unlock_model(button); });
    }

    // Must run before the first of_load_buf, which drains these queues and measures its percent
    // against the totals taken here.
    of_init_buf_list();
    // With the title shown, loading starts a second later, which lets the logo begin before the
    // heavier steps take up frames. A hidden title has nothing to wait for.
    of_run_after(this, show_home ? 1.0f : 0.01f, [this]() { of_load_buf(); });

    of_listen_keys(this, [this](plat::KeyCode key, plat::Event* event) { onKey(key, event); });

    if (g->tracker) g->tracker->u_page = "home";
    setName("layer_menu_current");
    return true;
}

void LayerMenu::init_logo() {
    if (!show_home) return;
    Node* position = PUI::of_find_by_name(home_node, "node_spine_logo_pos");
    if (!position) return;
    const bool japanese = g->language == "ja";
    auto* logo = plat::spine::SkeletonAnimation::createWithFile(
        japanese ? "spine/logo_japanese.skel" : "spine/logo.skel",
        japanese ? "spine/logo_japanese.atlas" : "spine/logo.atlas", 1.0f);
    if (logo) {
        logo->setAnimation(0, "act_home", false);
        // Queued behind "act_home", so the loop begins when the opening animation ends.
        logo->addAnimation(0, "act_home_loop", true, 0);
    }
    g->play_sound("music/sound_logo_show.mp3");
    g->play_music("music/music_menu.mp3");
    if (logo) {
        position->addChild(logo);
        logo->setName("spine_logo_homepage");
    }
}

void LayerMenu::of_init_buf_list() {
    const std::string text = plat::FileUtils::getInstance()->getStringFromFile(kPreloadList);
    menu_sounds.clear();
    menu_pictures.clear();
    std::vector<std::string> sounds = record_lines(text, "sound");
    // Totals from 1 to 299 keep only the first three sounds; 300 keeps them all, and so does 0,
    // which is not taken as low memory.
    if (g->memory_total >= 1 && g->memory_total <= 299 && sounds.size() > kLowMemorySounds) {
        sounds.resize(kLowMemorySounds);
    }
    for (const std::string& s : sounds) menu_sounds.push_back("music/" + s);
    for (const std::string& p : record_lines(text, "picture")) menu_pictures.push_back(p);

    // The level scene's lists: every entry as written (a record that is
    // missing gives none).
    g->gaming_sound_list.clear();
    // Both lists belong to the manager, so entries from an earlier visit would otherwise remain,
    // and the sounds would be added a second time.
    g->gaming_sheet_list.clear();
    const std::string gaming_sounds = PF::key_format(text, "sound_gaming");
    if (!gaming_sounds.empty()) {
        for (const std::string& s : PF::spilt(gaming_sounds, "\n")) g->gaming_sound_list.push_back("music/" + s);
    }
    const std::string gaming_sheets = PF::key_format(text, "picture_gaming");
    if (!gaming_sheets.empty()) g->gaming_sheet_list = PF::spilt(gaming_sheets, "\n");

    // Taken while the queues are still full; of_load_step empties them, so the totals cannot be
    // worked out later.
    sound_total = static_cast<float>(menu_sounds.size());
    picture_total = static_cast<float>(menu_pictures.size());
}

float LayerMenu::of_get_loading_percent() const {
    // Five sounds make one step, the 5 stands for the skeleton steps and the 2 for the config
    // steps. With 10 sounds and 4 pictures the total is 13; 13 steps remain at first, giving 0
    // percent, and after both sound steps 11 remain, giving about 15.
    const float total = picture_total + sound_total / 5 + 5 + 2;
    if (total <= 0) return 0;
    // Whole division drops a last group of fewer than five sounds. With 12 sounds and 4 pictures
    // the total is 13.4 but 13 steps remain, so the bar starts near 3 percent.
    const int64_t remaining = static_cast<int64_t>(menu_sounds.size() / kSoundsPerStep) +
                              static_cast<int64_t>(menu_pictures.size()) - spine_step - config_step + 7;
    return std::clamp(100.0f - static_cast<float>(remaining) * 100.0f / total, 0.0f, 100.0f);
}

void LayerMenu::of_load_buf() {
    PUI::of_find_by_name_set_visible(home_node, "loadingbar_percent", true);
    if (auto* bar = dynamic_cast<plat::ui::LoadingBar*>(PUI::of_find_by_name(this, "loadingbar_percent"))) {
        bar->setPercent(of_get_loading_percent());
    }
    // The bar was set before this call, so on the turn that finds no work left it already reads
    // 100 and stays full for the half second before the end.
    if (!of_load_step()) {
        of_run_after(this, 0.5f, [this]() { of_load_buf_end(); });
        return;
    }
    of_run_after(this, 0.01f, [this]() { of_load_buf(); });
}

bool LayerMenu::of_load_step() {
    // One branch runs per call, in a fixed order: sounds, the two config steps, pictures,
    // skeletons. Each branch must use up its own condition, by emptying a queue or raising a
    // counter, or the loading would never move on.
    if (!menu_sounds.empty()) {
        for (size_t i = 0; i < kSoundsPerStep && !menu_sounds.empty(); ++i) {
            plat::AudioEngine::getInstance()->preloadEffect(menu_sounds.front());
            menu_sounds.pop_front();
        }
    } else if (config_step == 0) {
        // The catalogue's parts in frames of their own, before the next step.
        config_step = 1;
        SceneRouter::build_in_steps(this, StoryManager::getInstance()->of_load_part_config1_parts());
    } else if (config_step == 1) {
        config_step = 2;
        // The extra part is queued last, behind the second config's own parts. It captures nothing
        // and reads g when it runs, so the festival window is judged at that moment and not when
        // the list is made.
        std::vector<std::function<void()>> parts = StoryManager::getInstance()->of_load_part_config2_parts();
        parts.push_back([] {
            // The festival's own parts and boxes come only while its window is open.
            if (g->magic && g->magic->of_christmas_get_current().first != 0) {
                StoryManager::getInstance()->of_load_activity_config();
            }
            StoryManager::getInstance()->of_set_activity_part();
            BackpackManager::getInstance()->load_backpack_data();
        });
        SceneRouter::build_in_steps(this, std::move(parts));
    } else if (!menu_pictures.empty()) {
        PUI::of_add_cache(menu_pictures.front());
        menu_pictures.pop_front();
    } else if (spine_step > 4) {
        return false;
    } else {
        of_load_spine_step(spine_step);
        ++spine_step;
    }
    return true;
}

void LayerMenu::of_load_spine_step(int32_t step) {
    switch (step) {
        case 0:
            load_skeleton({&ReduzManager::cake_skeleton_data, "spine/cake.skel", "spine/cake.atlas"});
            break;
        case 1:
            load_skeleton({&ReduzManager::snowman_skeleton_data, "spine/snowman.skel", "spine/snowman.atlas"});
            break;
        case 2: {
            // The saved skin decides which atlas the baby skeleton is built with. If a skeleton is
            // already held it stays, and just the skin name is refreshed.
            const std::string skin = plat::UserDefault::getInstance()->getStringForKey("spine_baby_skin_name", "");
            if (g->baby_dressup) g->baby_dressup->skin_name = skin;
            if (!g->baby_skeleton) BabyPub::getInstance()->of_use_skeleton_data(BabyPub::of_atlas_for_look(skin));
            break;
        }
        case 3:
            for (const SkeletonFiles& files : kBoardSkeletons) load_skeleton(files);
            break;
        default:
            break;
    }
}

void LayerMenu::of_load_buf_end() {
    init_post();
    // Read after init_post, so the reported time includes the work done there.
    load_time = plat::Director::getInstance()->getTotalTime();
    if (g->tracker) g->tracker->of_track_function_time("game_loading_begin", load_time, "");
}

void LayerMenu::of_google_sign_auto() {
    // A missing or empty file counts as 0 runs without a warning, while text that is no valid
    // count is logged first. A stored "7" becomes "8".
    const std::string text = PF::read_string(kRunCountFile);
    int64_t runs = 0;
    if (!text.empty() && !read_whole(text, 0, kCountMax, runs))
        plat::logWarning("LayerMenu: %s holds no run count; counted from 0", kRunCountFile);
    PF::save_string(kRunCountFile, PF::tostring(static_cast<long long>(runs + 1)));
}

void LayerMenu::init_post() {
    of_google_sign_auto();
    g->of_track_function("n_event_home");
    PFJava::of_static_call_pubfun_void("of_delive_losted_goodid");
    // On a first run the play button is neither bound nor shown; the story opens without a tap.
    if (!show_home) {
        on_play();
        return;
    }
    PUI::of_find_by_name_set_visible(this, "sprite_loading_frame", false);
    // The button is shown at scale 0, then grows to 1.2 and settles at 1.1.
    if (auto* play = dialog_kit::on_click(this, "button_play", [this] { on_play(); })) {
        play->setVisible(true);
        play->setScale(0);
        play->runAction(plat::Sequence::create(plat::ScaleTo::create(0.3f, 1.2f), plat::ScaleTo::create(0.1f, 1.1f)));
    }
    g->of_set_button_touch_effect(this, "button_play", "trans_language_play", "");
}

void LayerMenu::on_play() {
    // Blocks a second tap during the delay before on_play_do.
    PUI::of_find_by_name_set_enable(this, "button_play", false);
    g->of_track_function("n_event_home_on_play");
    // The level scene's layouts are read in the frames before it is made.
    if (show_home) LayerGame::read_ahead_layouts();
    if (show_home && story_played) {
        of_run_after(this, 0.1f, [this]() { on_play_do(); });
    } else if (show_home) {
        g->of_play_loading_layer(this, 1);
        of_run_after(this, 1.2f, [this]() { on_play_do(); });
    } else {
        // Set before the story opens, because closing it calls on_play again. With show_home and
        // story_played both true, that second call takes the short 0.1 s branch; with show_home
        // still false it would open the story once more.
        show_home = true;
        plat::AudioEngine::getInstance()->stopBackgroundMusic();
        // Recorded before the story is shown, so leaving the app halfway through still counts as
        // played.
        PF::save_string(kStoryPlayedFile, "true");
        of_open_opening_story(this, this);
        if (home_node) home_node->setVisible(false);
        story_played = true;
    }
}

void LayerMenu::on_play_do() {
    // Several timers can lead here, and replacing the scene twice must not happen. The flag is not
    // cleared again, since the layer is on its way out.
    if (leaving_) return;
    leaving_ = true;
    g->of_reset_race_rank_state();
    // Without a stage this is -1. A level is tried for index 0 or after the story has just played;
    // a returning player at index 5 goes to the map, and of_start is not even called because the
    // first half of the test fails.
    const int64_t next = g->stage ? g->stage->of_get_next_index_max() : -1;
    plat::Director* director = plat::Director::getInstance();
    // A level that cannot be prepared is not entered: the map scene follows.
    if ((next == 0 || story_played) && g->of_start(next) == 1) {
        g->dialog_argument = "from_layermenu";
        // The level scene is made in a frame of its own.
        SceneRouter::build_in_steps(this, {[] { SceneRouter::replace_scene("LayerGame"); }});
        return;
    }
    // The layer leaves its scene here; it lives to the end of the frame.
    retain();
    autorelease();
    g->of_remove_all_unsed_texture2d(this);
    // map_scene is still written after this removal, so the reference taken above is what keeps
    // the member valid until the method ends.
    removeFromParentAndCleanup(true);
    g->dialog_argument = "from_layermenu";
    map_scene = SceneRouter::make_scene("LayerStageMap");
    if (map_scene) director->replaceScene(map_scene);
}

void LayerMenu::onKey(plat::KeyCode key, plat::Event* /*event*/) {
    if (key != plat::KeyCode::KEY_BACK && key != plat::KeyCode::KEY_BACKSPACE) return;
    // The exit question belongs to the visible title alone. During a first run's loading show_home
    // is false, and once the story has opened story_played is true, so the key does nothing in
    // either case.
    if (show_home && !story_played) of_open_exit_game(this);
}

void LayerMenu::doDialogAction(DialogPub* sender, DialogAction code) {
    // Whichever dialog reports is closed, but only the end of the opening story moves on to play;
    // other codes leave the title as it is.
    if (sender) sender->of_close_dialog();
    if (code == opening_story_closed) on_play();
}

void LayerMenu::on_set_unlock_model(int button) {
    if (!g->developer_tools) return;
    auto notice = []() { PFJava::of_toast(plat::FileUtils::getInstance()->getWritablePath()); };
    if (button == 1) {
        // The first button counts up to 5 and then stops. From 5 to 9 further taps on it do
        // nothing, and at 10 each one shows the writable path again.
        if (tap_count < kUnlockFirstTaps) ++tap_count;
        else if (tap_count >= kUnlockAllTaps) notice();
        return;
    }
    // The second button counts only from 5 to 9, so its taps are ignored until the first has had
    // its five.
    if (button != 2 || tap_count < kUnlockFirstTaps || tap_count >= kUnlockAllTaps) return;
    // Five taps here take the count from 5 to 10, and the tenth tap in all switches the tester
    // mode on. The test above then shuts this button, so the switch happens once per layer.
    if (++tap_count == kUnlockAllTaps) {
        g->tester_mode = true;
        notice();
    }
}
