#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/TextUiContent.h"
#include "engine/Types.h"
#include "engine/TouchEventType.h"

namespace plat {
class GLProgramState;
class Node;
class Ref;
namespace spine {
class SkeletonData;
}
namespace ui {
class Text;
}
}  // namespace plat

class ReduzMagic;
class ReduzTask;
class ReduzAchievement;
class ReduzAchievementOne;
class ReduzBuildingLittle;
class ReduzTreasure;
class ReduzPhotoCollect;
class ReduzZarvoTrack;
class ReduzCompetition;
class ReduzValentine;
class ReduzMainLevelRush;
class ReduzBigSpin;
class BabyDressup;
class BabyTask;
class UserRaceInfo;
class GoldenTicketManager;
class ForestParkManager;
class ReduzStage;
class ReduzStagePoint;
class ReduzScreen;
class ReduzTarget;
class ReduzRadio;
class ReduzCell;

// The one global game manager: owns the sub-managers for the whole process
// and holds the values that screens hand to each other.
class ReduzManager {
public:
    ReduzManager();
    // A manager with its own values only, every sub-manager pointer null:
    // for a tool or a test run that hands it the few sub-managers it uses.
    struct WithoutSubManagers {};
    explicit ReduzManager(WithoutSubManagers);
    ~ReduzManager();
    // Deletes the sub-managers the constructor made (and nulls them): for a
    // manager made for a while, by a tool or a test run; the process-wide one
    // keeps its sub-managers for the life of the process.
    void of_delete_sub_managers();
    ReduzManager(const ReduzManager&) = delete;
    ReduzManager& operator=(const ReduzManager&) = delete;

    // Tester data: every level opened and rich wallets, while tester_mode is on.
    void of_set_test_data();
    // Builds the blur program state into blur_program (null when it cannot),
    // through the shader keeper that the screens' side gives.
    void of_load_shader_pub();
    // What builds and lets go of the drawing state the manager holds
    // (blur_program): the screens' side sets it as the program loads; a
    // program without screens has none and no blur program.
    struct ShaderKeeper {
        virtual void load(ReduzManager& manager) = 0;
        virtual void drop(ReduzManager& manager) = 0;

    protected:
        ~ShaderKeeper() = default;
    };
    static ShaderKeeper* shader_keeper;
    // Keeps and saves a region code; anything but a region code is ignored
    // with a warning.
    void of_set_region_code(const std::string& code);
    // 2 to 16 characters of [A-Za-z0-9_-].
    static bool is_region_code(const std::string& code);
    bool of_is_important_region();
    // Reports a button press or step to the tracker.
    void of_track_function(const std::string& name);
    bool of_room_resource_is_ready(const std::string& room_name);
    // Adds the downloaded room asset pack to the search paths once the host has it.
    bool of_is_assetes_package_room_ready();
    bool is_fat_screen();
    bool is_longlong_screen();
    float of_get_dialog_scale();

    // Start-up loading (ReduzManagerInit.cpp).
    // Loads the app configuration, the screen measures, every save of the
    // manager and of its sub-managers, the language and the blur shader.
    void of_init_app_data();
    // The switches of the app configuration text ("config/pub_app_config").
    void of_read_app_config(const std::string& config);
    // The manager's own small saves, as the start reads them: the player's
    // name and picture, the last level and its failures, the region, the
    // remote configuration, the sound switches, the run-on counts and the
    // language.
    void of_load_own_saves();
    // Selects level pack model: its level list with the saved progress.
    void of_init_model(const std::string& model);

    // A sound effect started recently (see play_sound).
    struct struct_sound_playing {
        std::string name;  // throttle key it was started under
        double start_time = 0;
        bool priority = false;
    };

    // UI texts (ReduzManagerText.cpp; on nodes, ReduzManagerTextNodes.cpp).
    void of_language_init_ui();
    std::string of_get_string_by_language(const std::string& id);
    std::string of_get_string_by_language(const std::string& id, const std::string& language_code);
    // The text in the current language; the English one when that is empty.
    std::string of_get_language_text(const TextUiContent& text) const;
    // Sets the text and lowers the font size one step at a time until it fits
    // (never below 15; a size above 4096 first comes down to 4096).
    void of_set_text_font_size(plat::ui::Text* text, const std::string& content);
    std::string of_get_sprite_by_language(const std::string& name);
    // Localises the node and everything below it.
    void of_set_ui_by_country(plat::Node* node);
    void of_game_pause_hide_text();
    void of_game_pause_hide_text_do(plat::Node* node);
    void of_game_resume_show_text();
    void of_game_resume_get_text_list(plat::Node* node, std::vector<plat::ui::Text*>& list);
    // The saved language choice, else the device language's code ("zh", "fr",
    // "de", "es", "ru", "ko", "ja"; others give "en"); "ko" becomes "en".
    void of_language_init(const std::string& device_language);

    // Sounds and music (ReduzManagerSound.cpp).
    void play_sound(const std::string& name);
    // The button click.
    void play_click();
    void play_music(const std::string& name);
    // Flip a switch and save it ("ib_sound", "ib_music": "true" or "false");
    // music switched on starts `music` from its beginning, switched off it
    // stops whatever background music plays.
    void of_switch_sound();
    void of_switch_music(const std::string& music);
    std::string of_get_match3_music();

    // Loading overlay, award preview, button effects (ReduzManagerOverlay.cpp).
    plat::Node* of_play_loading_layer(plat::Node* parent, int mode);
    void of_play_loading_disappear();
    bool of_exists_loading_node();
    plat::Node* of_create_award_help_info(plat::Node* parent, const std::string& award, bool show);
    plat::Node* of_create_award_help_info(plat::Node* parent, const std::string& award, bool show, int rows);
    void of_remove_all_unsed_texture2d(plat::Node* node);
    void of_play_button_alert_effect(plat::Node* node, bool on, const std::string& key, int64_t interval);
    void of_set_button_touch_effect(plat::Node* root, const std::string& button, const std::string& first,
                                    const std::string& second);
    void on_touch_button_effect(plat::Ref* sender, plat::ui::TouchEventType event, plat::Node* root,
                                const std::string& button, const std::string& first, const std::string& second);

    // Rewarded videos and interstitials (ReduzManagerVideo.cpp).
    bool of_video_can_play(const std::string& placement);
    void of_video_play(const std::string& placement);
    void of_adjust_event_time(const std::string& name);
    bool is_from_home_video_user();
    void of_interval_play(const std::string& reason);

    // Quit-loss summary, event icons, achievement awards (ReduzManagerQuit.cpp).
    bool of_get_exit_confirm_reason(plat::Node* panel);
    std::string of_get_active_need_show_hang_icon();
    int of_cal_target_left_current_by_weight();
    void of_achievement_award_do(ReduzAchievementOne* achievement);
    // Countdowns (ReduzManagerTime.cpp).
    std::string of_get_time_string_by_end_day(int month, int day, bool next_year);
    int64_t of_get_time_second_count_by_end_day(int month, int day, bool next_year);
    int64_t of_get_time_second_count_by_today();

    // Race server requests through the host (ReduzManagerRace.cpp).
    void of_server_race_join(const std::string& race_type, int64_t end_time);
    void of_server_race_fetch(const std::string& race_type, const std::string& room_id);
    void of_server_race_submit(const std::string& race_type, const std::string& room_id, int64_t score);
    // 1 below level 201 of the tracker's highest level played, else 2.
    int of_get_race_user_group();
    // Hooks over the six races, in their order.
    void of_stop_race_result_show();
    void of_reset_race_rank_state();
    void of_race_fail();
    // The player's name and picture copied into the own entry of every race.
    void of_sync_race_current_user();
    // The time-left text of the race of that type; "" for none or ended.
    std::string of_get_race_time_left_string(const std::string& race_type);

    // Level preparation (ReduzManagerStart.cpp).
    // Prepares level index (0-based) of the current pack: 1, or -1 when there
    // is no stage list, the index is out of range, or the level file is
    // missing, short or its board is refused (a warning names the file);
    // on -1 the level before is left as it was.
    int of_start(int64_t index);
    // The board of a level about to start, read without changing the level
    // before; null when the reader refuses it.
    ReduzScreen* of_read_start_board(const ReduzStagePoint& point, int64_t index, const std::string& level_text);
    // Deletes the boards, the goals and the three radios and nulls them (not the stage list).
    void of_free_level_objects();
    int of_next();
    int of_retry();
    // Opens the level after the current one (not saved here).
    int of_open_next();
    void of_start_set_dynamic_difficult();
    void of_start_set_radio_double_new_color();
    void of_set_radio_double_by_current_state();
    // The new piece for the generator at (row, col); the caller owns it.
    ReduzCell* of_create_cell_new(int32_t row, int32_t col);
    // The next queued piece for (row, col), consumed; the caller owns it.
    ReduzCell* of_create_cell_new_by_data(int32_t row, int32_t col);

    // Cloud progress record (ReduzManagerCloud.cpp).
    // "current_level" of the server's copy; 0 when missing or not a number.
    int of_server_get_level();
    // Uploads the record when an account is bound and the server is not ahead.
    void of_server_save_level();

    // Sub-managers, in construction order.
    ReduzMagic* magic = nullptr;
    ReduzTask* task = nullptr;
    ReduzAchievement* achievement = nullptr;
    ReduzBuildingLittle* building_little = nullptr;
    ReduzTreasure* treasure = nullptr;
    ReduzPhotoCollect* photo_collect = nullptr;
    ReduzZarvoTrack* tracker = nullptr;
    ReduzCompetition* competition = nullptr;
    ReduzValentine* valentine = nullptr;
    ReduzMainLevelRush* level_rush = nullptr;
    ReduzBigSpin* big_spin = nullptr;
    BabyDressup* baby_dressup = nullptr;
    BabyTask* baby_task = nullptr;
    UserRaceInfo* race_week_rank = nullptr;
    UserRaceInfo* race_cup_rank = nullptr;
    UserRaceInfo* race_continue_pass = nullptr;
    UserRaceInfo* race_pass15 = nullptr;
    UserRaceInfo* race_same_light = nullptr;
    UserRaceInfo* race_through_ice_river = nullptr;
    GoldenTicketManager* golden_ticket = nullptr;
    ForestParkManager* forest_park = nullptr;

    // Level objects, replaced by each level preparation.
    ReduzStage* stage = nullptr;
    ReduzScreen* board = nullptr;
    ReduzScreen* hidden_board = nullptr;
    ReduzTarget* target = nullptr;
    ReduzRadio* radio = nullptr;
    ReduzRadio* radio_egg = nullptr;
    ReduzRadio* radio_egg_good = nullptr;

    // Shared values.
    double frame_time = 0;
    int64_t frame_count = 0;
    double frame_seconds = 0;
    double frame_rate = 60;
    double longest_frame = 0;
    bool tester_mode = false;
    bool developer_tools = false;  // "pub_developer_tools" of the app configuration
    std::string model;
    std::string old_model = "old001";
    int same_bomb_type = 1;
    bool doclear_first = true;
    bool auto_match = true;
    bool auto_clear = true;
    bool without_word_effect = false;
    bool story_line_dialog = false;
    std::string language = "en";
    bool language_is_ja = false;
    std::string region_code = "none";
    std::string player_name = "your_name";
    std::string player_icon = "user_icon_21";
    std::string remote_config;
    int64_t memory_total = 0;
    bool sound_on = true;
    bool music_on = true;
    plat::Size visible_size{0, 0};
    float scale_x = 1;
    float scale_y = 1;
    float dialog_scale = 1;
    float wide_margin = 0;
    float visible_width = 0;
    float wheel_scale = 1;
    int open_dialog_count = 0;
    int32_t sale_offer_count = 0;  // sale offers popped in this run; not saved
    std::string dialog_argument;
    std::string gift_box_skin = "skin_red";
    std::string gift_title_key;  // caption text id of the next gift dialog; the dialog clears it
    std::string less_money_hint = "sp_loading_help0";
    std::unordered_map<std::string, TextUiContent> ui_texts;
    std::vector<std::string> sound_names;
    std::map<std::string, double> sound_times;
    std::vector<struct_sound_playing> playing_sounds;  // newest first
    std::vector<plat::ui::Text*> hidden_texts;
    std::string loading_picture;
    double last_interstitial_time = 0;
    int64_t continue_succ_count = 0;
    int64_t continue_fail_count = 0;
    int level_fail_count = 0;
    int last_level = -1;
    plat::GLProgramState* blur_program = nullptr;
    bool room_assets_ready = false;

    // Level values (level preparation).
    int64_t level_number = 0;
    int64_t moves_total = 0;
    int64_t moves_left = 0;
    int64_t moves_used = 0;
    int64_t moves_extra = 0;
    int64_t moves_left_mark = 0;
    int64_t moves_reduced = 0;
    int64_t time_total = 0;
    int64_t time_left = 0;
    int64_t time_used = 0;
    int goon_count = 0;
    int64_t level_hardness = 1;
    std::string level_kind;
    std::string clue_id;
    std::string level_start_time;
    bool level_unscored = false;
    bool goals_met = false;
    int festival_collect_on = 0;
    int64_t difficulty_mode = 0;
    int64_t color_double_ratio = 0;
    int last_new_color = -1;
    int64_t specials_made = 0;
    int64_t moves_without_special = 0;
    int64_t target_left_by_cell = 100;
    int64_t bonus_count = 0;  // moves (or seconds) left when the level was won
    std::string start_gift;
    // Lines the level loader adds while it places jelly bears (level, tab,
    // bears dropped, tab, jelly cells left without a bear); read by the level reports.
    std::string jelly_bear_notes;
    bool select_mark = false;
    int christmas_level = 0;    // 1: the level takes part in the Christmas collection
    bool green_screen_mode = false;

    // Skeleton data loaded once and kept.
    plat::spine::SkeletonData* role_skeleton = nullptr;
    plat::spine::SkeletonData* panda_skeleton = nullptr;
    plat::spine::SkeletonData* gingerbread_skeleton = nullptr;
    plat::spine::SkeletonData* rabbit_skeleton = nullptr;
    plat::spine::SkeletonData* baby_skeleton = nullptr;
    // Baby skeleton data by atlas, each read once and kept (BabyPub).
    std::map<std::string, plat::spine::SkeletonData*> baby_skeletons;
    plat::spine::SkeletonData* cake_skeleton_data = nullptr;
    plat::spine::SkeletonData* symbol_skeleton = nullptr;  // the board's symbol effects
    plat::spine::SkeletonData* snowman_skeleton_data = nullptr;
    // Board skeletons (locks, move-oil, stones, the duck, the four specials).
    plat::spine::SkeletonData* lock_skeleton = nullptr;
    plat::spine::SkeletonData* moveoil_skeleton = nullptr;
    plat::spine::SkeletonData* move_static_stone_skeleton = nullptr;
    plat::spine::SkeletonData* stone_skeleton = nullptr;
    plat::spine::SkeletonData* stone_oil_duck_skeleton = nullptr;
    plat::spine::SkeletonData* tool_same_skeleton = nullptr;
    plat::spine::SkeletonData* tool_bomb_skeleton = nullptr;
    plat::spine::SkeletonData* tool_flybomb_skeleton = nullptr;
    plat::spine::SkeletonData* tool_rocket_skeleton = nullptr;
    // Effect skeletons of the specials (the flying bomb's flight, the rocket).
    plat::spine::SkeletonData* effect_flybomb_skeleton = nullptr;
    plat::spine::SkeletonData* effect_rocket_skeleton = nullptr;
    // Explosion skeleton data by atlas name, filled by the board effects and kept.
    std::map<std::string, plat::spine::SkeletonData*> exp_skeletons;

    // The level scene.
    bool level_buffers_loaded = false;           // its sounds and sheets are preloaded
    std::vector<std::string> gaming_sound_list;  // sound effects still to preload
    std::vector<std::string> gaming_sheet_list;  // sprite sheets still to preload, without ".plist"
    int coin_flight_count = 0;                   // currency flights so far; orders their icons
};

// The same manager under its two process-wide names.
extern ReduzManager* pub_game;
extern ReduzManager* g;
