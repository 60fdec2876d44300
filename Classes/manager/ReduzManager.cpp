/*
 * Builds and takes down the central game object that the rest of the code reaches through g, and
 * answers small questions about region, room assets and screen shape. The public constructor first
 * runs the one without sub-managers and then creates them all. The destructor frees the stage, the
 * level objects and the skeletons but leaves the sub-managers alone; of_delete_sub_managers is the
 * separate call for those. The tracker and the shader keeper are optional here, and calls that
 * need them do nothing when they are null.
 */
#include "manager/ReduzManager.h"

#include <algorithm>
#include <cctype>

#include "album/ReduzPhotoCollect.h"
#include "baby/BabyDressup.h"
#include "baby/BabyTask.h"
#include "board/ReduzScreen.h"
#include "common/PF.h"
#include "common/PFJava.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "event/ForestParkManager.h"
#include "event/GoldenTicketManager.h"
#include "event/ReduzBigSpin.h"
#include "event/ReduzBuildingLittle.h"
#include "event/ReduzCompetition.h"
#include "event/ReduzMainLevelRush.h"
#include "event/ReduzTreasure.h"
#include "event/ReduzValentine.h"
#include "manager/ReduzAchievement.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzRadio.h"
#include "manager/ReduzStage.h"
#include "manager/ReduzTarget.h"
#include "manager/ReduzTask.h"
#include "race/UserRaceInfo.h"
#include "skeleton/SkeletonData.h"
#include "track/ReduzZarvoTrack.h"

// Set by the game's start (AppDelegate.cpp) as the program loads.
ReduzManager* pub_game = nullptr;
// Null until it is set, so code that can run earlier has to check it, as tester_on does.
ReduzManager* g = nullptr;

// The part of the setup that creates no sub-managers; the public constructor runs it first and
// then adds them.
ReduzManager::ReduzManager(WithoutSubManagers) {
    plat::Director* director = plat::Director::getInstance();
    frame_time = director->getTotalTime();
    frame_rate = director->getFrameRate();
    language_is_ja = language == "ja";
    sound_names = {"sound_tool", "little_story", "sound_logo", "sound_clear_big_stone_pie", "sound_clear_stone"};
}

// The sub-managers come into being one after another, so a constructor that looks for one created
// further down would not find it yet. Each object added here also needs its delete and its null in
// of_delete_sub_managers.
ReduzManager::ReduzManager() : ReduzManager(WithoutSubManagers{}) {
    magic = new ReduzMagic();
    task = new ReduzTask();
    achievement = new ReduzAchievement();
    building_little = new ReduzBuildingLittle();
    treasure = new ReduzTreasure();
    treasure->save_file_name = "pub_data_reduz_treasure";
    treasure->level_succ_continue_count = 0;
    treasure->level_succ_continue_count_last = 0;
    treasure->level_last_passed = -1;
    treasure->level_last_start = -1;
    photo_collect = new ReduzPhotoCollect();
    tracker = new ReduzZarvoTrack();
    competition = new ReduzCompetition();
    valentine = new ReduzValentine();
    valentine->save_file = "pub_valentine_save_file";
    valentine->time_begin = 0;
    valentine->time_end = 0;
    level_rush = new ReduzMainLevelRush();
    big_spin = new ReduzBigSpin();
    baby_dressup = new BabyDressup();
    baby_task = new BabyTask();
    // Each race is told its type by this name. The names match those that race_of_server_type
    // looks for in a host message, so a change has to be made in both places.
    race_week_rank = new UserRaceInfo("race_type_week_rank");
    race_cup_rank = new UserRaceInfo("race_type_cup_rank");
    race_continue_pass = new UserRaceInfo("race_type_continue_pass");
    race_pass15 = new UserRaceInfo("race_type_pass15");
    race_same_light = new UserRaceInfo("race_type_same_light");
    race_through_ice_river = new UserRaceInfo("race_type_through_ice_river");
    golden_ticket = new GoldenTicketManager();
    forest_park = new ForestParkManager();
}

// Sub-managers live for the process and are not freed here.
ReduzManager::~ReduzManager() {
    delete stage;
    of_free_level_objects();
    for (plat::spine::SkeletonData* data :
         {cake_skeleton_data, snowman_skeleton_data, baby_skeleton, symbol_skeleton, tool_bomb_skeleton,
          tool_same_skeleton, tool_rocket_skeleton, tool_flybomb_skeleton, effect_flybomb_skeleton,
          effect_rocket_skeleton, lock_skeleton, moveoil_skeleton, move_static_stone_skeleton, stone_skeleton,
          stone_oil_duck_skeleton, panda_skeleton, gingerbread_skeleton, rabbit_skeleton}) {
        // Skeletons are given back with release and not deleted, as other holders can still have a
        // reference. Those that were not loaded are null and skipped.
        if (data) data->release();
    }
    // Entries of the two maps are released without a null check, so only loaded skeletons can be
    // put into them.
    for (auto& entry : exp_skeletons) entry.second->release();
    for (auto& entry : baby_skeletons) entry.second->release();
    // The keeper is asked to drop only if a blur program was loaded into this manager.
    if (blur_program && shader_keeper) shader_keeper->drop(*this);
}

// Frees what the public constructor created. The pointers are null afterwards, so a second call
// deletes nothing, and later checks such as the one in of_track_function see that the object is
// gone.
void ReduzManager::of_delete_sub_managers() {
    delete magic;
    delete task;
    delete achievement;
    delete building_little;
    delete treasure;
    delete photo_collect;
    delete tracker;
    delete competition;
    delete valentine;
    delete level_rush;
    delete big_spin;
    delete baby_dressup;
    delete baby_task;
    for (UserRaceInfo* race : {race_week_rank, race_cup_rank, race_continue_pass, race_pass15, race_same_light,
                               race_through_ice_river})
        delete race;
    delete golden_ticket;
    delete forest_park;
    magic = nullptr;
    task = nullptr;
    achievement = nullptr;
    building_little = nullptr;
    treasure = nullptr;
    photo_collect = nullptr;
    tracker = nullptr;
    competition = nullptr;
    valentine = nullptr;
    level_rush = nullptr;
    big_spin = nullptr;
    baby_dressup = nullptr;
    baby_task = nullptr;
    race_week_rank = race_cup_rank = race_continue_pass = race_pass15 = race_same_light = race_through_ice_river =
        nullptr;
    golden_ticket = nullptr;
    forest_park = nullptr;
}

// Fills the wallet and opens all stage points, but only in tester mode. Stage and wallet are each
// skipped if absent.
void ReduzManager::of_set_test_data() {
    if (!tester_mode) return;
    if (stage) {
        for (ReduzStagePoint& point : stage->points) point.opened = true;
    }
    if (magic) {
        magic->money1 = 500000000;
        magic->money2 = 100000000;
        // Raised only when low: 999 becomes 1000000, while 1000 or more stays as it is.
        if (magic->money3 < 1000) magic->money3 = 1000000;
    }
}

// One keeper for all managers, null until it is set from outside; it is not deleted here.
ReduzManager::ShaderKeeper* ReduzManager::shader_keeper = nullptr;

void ReduzManager::of_load_shader_pub() {
    if (shader_keeper) shader_keeper->load(*this);
}

// Accepts 2 to 16 letters, digits, underscores or hyphens: "us" passes, "u" and "us,de" do not.
bool ReduzManager::is_region_code(const std::string& code) {
    if (code.size() < 2 || code.size() > 16) return false;
    // The parameter is an unsigned char because isalnum is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    return std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

void ReduzManager::of_set_region_code(const std::string& code) {
    if (!is_region_code(code)) {
        // Logs the length only, so the refused text itself stays out of the log.
        plat::logWarning("ReduzManager: a region code of %zu bytes that is no region code ignored", code.size());
        return;
    }
    // Stored as received, without a change of case. A refused code never gets this far, so the
    // earlier region stays.
    region_code = code;
    PF::save_string("pub_key_region_code", region_code);
}

// The comparison is exact, so only a code stored in lower case can match.
bool ReduzManager::of_is_important_region() {
    static const char* const kRegions[] = {"us", "de", "fr", "gb", "ca", "au", "jp", "kr", "tw", "hk",
                                           "mo", "no", "se", "fi", "is", "ch", "nz", "ie", "nl"};
    for (const char* r : kRegions) {
        if (region_code == r) return true;
    }
    return false;
}

// The event is dropped when there is no tracker, as after of_delete_sub_managers.
void ReduzManager::of_track_function(const std::string& name) {
    if (tracker) tracker->of_track_function_event(name);
}

// The room name is not looked at; every room counts as ready.
bool ReduzManager::of_room_resource_is_ready(const std::string& /*room_name*/) { return true; }

// Once it has answered true it stays true, and the search path is added a single time. Until then
// each call asks the host again.
bool ReduzManager::of_is_assetes_package_room_ready() {
    if (room_assets_ready) return true;
    const std::string path = PFJava::of_get_assets_package_path("assets_package_rooms1");
    // A path this short is taken as no package yet.
    if (path.size() < 3) return false;
    plat::FileUtils::getInstance()->addSearchPath(path);
    plat::log(plat::LogLevel::Info, "ReduzManager", "the room assets are searched in %s", path.c_str());
    room_assets_ready = true;
    return true;
}

// Width to height above about 0.6: 768 x 1024 gives 0.75 and is fat, 1080 x 1920 gives 0.5625 and
// is not. Without a height the answer is false, which also avoids a division by zero.
bool ReduzManager::is_fat_screen() {
    return visible_size.height > 0 &&
           static_cast<double>(visible_size.width) / visible_size.height > 0.6007509;
}

// The other end of the scale: 1080 x 2340 gives about 0.46 and is long. 1080 x 1920 lies just
// above the limit, so it is neither fat nor long.
bool ReduzManager::is_longlong_screen() {
    return visible_size.height > 0 &&
           static_cast<double>(visible_size.width) / visible_size.height < 0.5619792;
}

// A screen whose height is not known yet counts as not fat and gets scale_x.
float ReduzManager::of_get_dialog_scale() { return is_fat_screen() ? scale_y : scale_x; }

