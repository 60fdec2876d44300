/*
 * Brings the manager from its constructed state to one the screens can use, and selects a level
 * pack. The start first finishes interrupted saves, so that the later reads see whole files, then
 * takes configuration, screen measures, its own saves and the language, and last lets the
 * sub-managers load theirs. Sub-managers are called without a null check, so they have to exist
 * before of_init_app_data runs. Saves that do not parse leave the member's value as it was or fall
 * back to a default, and several of them are set aside through keep_damaged. Choosing a pack is a
 * separate call that replaces the stage list.
 */
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>

#include "album/ReduzPhotoCollect.h"
#include "baby/BabyDressup.h"
#include "baby/BabyTask.h"
#include "common/DamagedSaves.h"
#include "common/OutsideNumber.h"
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
#include "host/HostBridge.h"
#include "manager/ReduzAchievement.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"
#include "manager/ReduzTask.h"
#include "race/UserRaceInfo.h"
#include "track/ReduzZarvoTrack.h"

namespace {

const char* const kAppConfig = "config/pub_app_config";
const char* const kNameFile = "pub_key_palyer_name";
const char* const kPictureFile = "pub_key_palyer_picture";
const char* const kLastLevelFile = "pub_key_ii_last_level";
const char* const kFailCountFile = "pub_key_current_level_fail_count";
const char* const kRegionFile = "pub_key_region_code";
const char* const kRemoteConfigFile = "pub_key_remote_config";
const char* const kContinueFile = "pub_key_count_continue";
const char* const kContinueSucc = "pub_key_count_continue_succ";
const char* const kContinueFail = "pub_key_count_continue_fail";
const char* const kLanguageFile = "is_country";
const char* const kDefaultName = "your_name";
const char* const kDefaultPicture = "user_icon_05";

// A picture name that may become part of a path.
bool is_picture_name(const std::string& name) {
    // Letters, digits and underscores leave no slash or dot, so a saved name cannot lead to
    // another folder. The empty name is refused here too, because all_of is true for it.
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// An unreadable save is copied to "<name>.corrupt" before its next write, so
// that the write cannot lose what it held.
void keep_damaged(const std::string& name) {
    DamagedSaves::keep_aside(name);
    plat::logWarning("ReduzManager: %s does not read; kept as %s.corrupt", name.c_str(), name.c_str());
}

bool is_language_code(const std::string& code) {
    static const char* const kCodes[] = {"zh", "zh_fq", "en", "ja", "de", "es", "fr", "ru", "ko"};
    return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes);
}

// The language of the process locale ("ja" of "ja_JP.UTF-8"); "" when unset.
std::string device_language() {
    // The order is the locale's own precedence: LC_ALL overrides LC_MESSAGES, which overrides
    // LANG. A variable that is set but empty counts as unset.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (!value || !*value) continue;
        std::string code;
        // Stops at the first character that is not a letter, so "pt-BR" gives "pt" and "C.UTF-8"
        // gives "c". The casts to unsigned char are needed because the ctype functions are
        // undefined for negative values.
        for (const char* p = value; *p && std::isalpha(static_cast<unsigned char>(*p)); ++p) {
            code += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        }
        return code;
    }
    return "";
}

}  // namespace

void ReduzManager::of_read_app_config(const std::string& config) {
    const int64_t bomb = leading_number(PF::key(config, "app_same_bomb_type"));
    // Only 2 and 3 are taken over; any other number becomes 1.
    same_bomb_type = (bomb == 2 || bomb == 3) ? static_cast<int>(bomb) : 1;
    // The comparison sets the default: switches tested against "false" stay on unless the text
    // says exactly that, and those tested against "true" stay off.
    doclear_first = PF::key_format(config, "pub_layergame_doclear_first") != "false";
    auto_match = PF::key_format(config, "pub_auto_match") != "false";
    auto_clear = PF::key_format(config, "pub_auto_clear") != "false";
    story_line_dialog = PF::key_format(config, "pub_story_line_dialog") == "true";
    without_word_effect = PF::key_format(config, "pub_without_word_effect") == "true";
    developer_tools = PF::key_format(config, "pub_developer_tools") == "true";
}

void ReduzManager::of_init_app_data() {
    // Saves that a killed process did not finish: a group of saves it had
    // recorded is written out, temp files go.
    plat::FileUtils::getInstance()->finishInterruptedSaves();
    const std::string config = plat::FileUtils::getInstance()->getStringFromFile(kAppConfig);
    open_dialog_count = 0;

    const plat::Size v = plat::Director::getInstance()->getVisibleSize();
    // These scales refer to a 480 x 800 layout, while dialog_scale below refers to 1920 x 1080.
    scale_x = v.width / 480;
    scale_y = v.height / 800;
    wheel_scale = v.width / 480;
    visible_size = v;

    memory_total = plat::host::HostBridge::callLong(PFJava::BROOK_PUB_CLASS, "of_get_memory_total",
                                                    plat::host::sig::kLong)
                       .value_or(0);

    wide_margin = 0;
    visible_width = v.width;
    // The smaller ratio is used so that a 1920 x 1080 dialog fits in both directions: 2400 x 1080
    // gives min(1.25, 1) = 1.
    dialog_scale = std::min(v.width / 1920, v.height / 1080);
    // The limit lies just above 16:9 (1.7778), so an exact 16:9 screen gets no margin. At 2400 x
    // 1080 the spare width is 480 and the margin stops at 30; at 1930 x 1080 it is the spare 10.
    // The height test avoids a division by zero.
    if (v.height > 0 && static_cast<double>(v.width) / v.height > 1.7787037) {
        wide_margin = std::min(v.width - 1920 * dialog_scale, 30 * dialog_scale);
    }

    of_read_app_config(config);

    of_load_own_saves();

    std::srand(static_cast<unsigned>(static_cast<int64_t>(plat::Director::getInstance()->getTotalTime())));

    magic->of_load();
    task->of_load();
    building_little->of_load_data();
    treasure->of_load();
    competition->of_load_data();
    photo_collect->of_load_data();
    tracker->of_load_track_info();
    valentine->of_load();
    level_rush->of_load();
    big_spin->of_load();
    baby_dressup->of_baby_clothes_load();
    baby_task->of_init_baby_task();
    golden_ticket->of_load_config_golden_ticket();
    forest_park->of_load_config_forest_park();
    for (UserRaceInfo* race : {race_week_rank, race_cup_rank, race_continue_pass, race_pass15, race_same_light,
                               race_through_ice_river}) {
        race->of_load_race_info();
    }
    of_load_shader_pub();
}

void ReduzManager::of_load_own_saves() {
    player_name = PF::read_string(kNameFile);
    player_icon = PF::read_string(kPictureFile);
    // Without a saved name the saved picture is dropped as well, and both take their defaults.
    if (player_name.empty()) {
        player_name = kDefaultName;
        player_icon = kDefaultPicture;
    } else if (!is_picture_name(player_icon)) {
        // An empty picture is replaced silently; only a text that fails the check is worth a
        // warning.
        if (!player_icon.empty()) plat::logWarning("ReduzManager: saved head picture is not a picture name");
        player_icon = kDefaultPicture;
    }

    const std::string last = PF::read_string(kLastLevelFile);
    // An empty text means nothing was saved, which is not damage: last_level keeps its value.
    if (!last.empty()) {
        int64_t n = 0;
        // The int limits make the cast below lossless. The failure count is read only after a
        // readable last level, since without the level it could not be matched to anything.
        if (read_whole(last, INT_MIN, INT_MAX, n)) {
            last_level = static_cast<int>(n);
            const std::string fails = PF::read_string(kFailCountFile);
            if (!fails.empty()) {
                if (read_whole(fails, 0, kIntCountMax, n)) {
                    level_fail_count = static_cast<int>(n);
                } else {
                    keep_damaged(kFailCountFile);
                }
            }
        } else {
            keep_damaged(kLastLevelFile);
        }
    }

    // The initial "none" counts as no region, so a saved region is not lost
    // when the host does not answer; the host's answer still replaces it.
    if (region_code.size() < 2 || region_code == "none") {
        const std::string saved = PF::read_string(kRegionFile);
        if (is_region_code(saved)) region_code = saved;
    }

    remote_config = PF::read_string(kRemoteConfigFile);

    // Both switches start on, and only the exact text "false" turns one off, so a missing save
    // leaves the sound and the music playing.
    sound_on = true;
    music_on = true;
    if (PF::read_string("ib_music") == "false") music_on = false;
    if (PF::read_string("ib_sound") == "false") sound_on = false;

    const std::string counts = PF::read_string(kContinueFile);
    if (!counts.empty()) {
        int64_t n = 0;
        // Each count is judged by itself: a readable one is kept even if the other is not, and the
        // file is set aside once at the end whichever of them failed.
        bool whole = true;
        if (read_whole(PF::key(counts, kContinueSucc), 0, kCountMax, n)) continue_succ_count = n;
        else whole = false;
        if (read_whole(PF::key(counts, kContinueFail), 0, kCountMax, n)) continue_fail_count = n;
        else whole = false;
        if (!whole) keep_damaged(kContinueFile);
    }

    // of_language_init ignores a choice that is not a language code.
    std::string choice = PF::read_string(kLanguageFile);
    PF::format_string(choice);
    if (!choice.empty() && !is_language_code(choice)) keep_damaged(kLanguageFile);
    of_language_init(device_language());
}

void ReduzManager::of_init_model(const std::string& pack) {
    model = pack;
    // The old list goes before the new one is read, so pointers into the former stage must not be
    // used after this call. On the first call stage is null and the delete does nothing.
    delete stage;
    stage = nullptr;
    const std::string list =
        plat::FileUtils::getInstance()->getStringFromFile("level/level_config/levels_" + model);
    // The level list comes first and the saved progress is loaded onto it; the index queries below
    // depend on both.
    stage = new ReduzStage();
    stage->of_init(list);
    stage->of_load_stage();
    const int64_t passed = stage->of_get_passed_index_max();
    level_number = passed >= 0 ? passed - 1 : 1;
    // Adding one turns the highest opened index into a level number: index 4 gives 5.
    achievement->of_reset_data(static_cast<long>(stage->of_get_opened_index_max() + 1));
}
