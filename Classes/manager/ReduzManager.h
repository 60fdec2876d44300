#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/TextUiContent.h"
#include "engine/Types.h"

namespace plat {
class GLProgramState;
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
class ReduzScreen;
class ReduzTarget;
class ReduzRadio;

// A sound effect started recently (see play_sound).
struct PlayingSound {
    std::string name;
    int id = -1;
    double start_time = 0;
    double length = 0;
};

// The one global game manager: owns the sub-managers for the whole process
// and holds the values that screens hand to each other.
class ReduzManager {
public:
    ReduzManager();
    ~ReduzManager();
    ReduzManager(const ReduzManager&) = delete;
    ReduzManager& operator=(const ReduzManager&) = delete;

    // Tester data: every level opened and rich wallets, while tester_mode is on.
    void of_set_test_data();
    // Builds the blur program state into blur_program (null when it cannot).
    void of_load_shader_pub();
    // Keeps and saves a region code of more than one character.
    void of_set_region_code(const std::string& code);
    bool of_is_important_region();
    // Reports a button press or step to the tracker.
    void of_track_function(const std::string& name);
    bool of_room_resource_is_ready(const std::string& room_name);
    // Adds the downloaded room asset pack to the search paths once the host has it.
    bool of_is_assetes_package_room_ready();
    bool is_fat_screen();
    bool is_longlong_screen();
    float of_get_dialog_scale();
    // Plays a sound effect. Does nothing yet: sounds come with the sound rules.
    void play_sound(const std::string& name);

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
    std::string dialog_argument;
    std::string gift_box_skin = "skin_red";
    std::string less_money_hint = "sp_loading_help0";
    std::unordered_map<std::string, TextUiContent> ui_texts;
    std::vector<std::string> sound_names;
    std::map<std::string, double> sound_times;
    std::vector<PlayingSound> playing_sounds;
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
    std::string start_gift;
    bool select_mark = false;

    // Skeleton data loaded once and kept.
    plat::spine::SkeletonData* role_skeleton = nullptr;
    plat::spine::SkeletonData* panda_skeleton = nullptr;
    plat::spine::SkeletonData* gingerbread_skeleton = nullptr;
    plat::spine::SkeletonData* rabbit_skeleton = nullptr;
    plat::spine::SkeletonData* baby_skeleton = nullptr;
    plat::spine::SkeletonData* cake_skeleton_data = nullptr;
    plat::spine::SkeletonData* snowman_skeleton_data = nullptr;
};

// The same manager under its two process-wide names.
extern ReduzManager* pub_game;
extern ReduzManager* g;
