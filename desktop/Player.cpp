// The player's round of the screens: the first scene, the map scene and
// the dialogs over any scene.
#include "Player.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <functional>
#include <optional>

#include "Screen.h"
#include "common/DialogPub.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/NodeCast.h"
#include "game/LayerGame.h"
#include "home/DialogRoomLayer.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "menu/PanelCoinPub.h"
#include "settings/DialogOpeningStory.h"
#include "race/DialogPubRaceStart.h"
#include "race/DialogRaceRank.h"
#include "race/DialogRaceThroughIceRiver.h"
#include "race/DialogRaceThroughIceRiverMatching.h"
#include "race/UserRaceInfo.h"
#include "story/StoryManager.h"
#include "story/StoryTeachDialog.h"

namespace {

// Frames the player watches what a tutorial tap or a purchase set going:
// before the next press (3 s), on the map until a part is built (at most
// 10 s), and then the part's building and what follows it (5 s).
constexpr int kWatch = 180;
constexpr int64_t kWatchLonger = 600;
constexpr int64_t kWatchBuilt = 300;
// Frames before the player looks again when there is nothing to press yet (0.1 s).
constexpr int kGlance = 6;
// Frames without anything happening before the player gives up (5 min).
constexpr int64_t kPatience = 60 * 60 * 5;
// While nothing happens the player looks for a level the game refused,
// every 3 s, by the game's warning about one.
constexpr int64_t kRefusedLook = 180;
const char kRefusedBy[] = "ReduzManager: ";
const char kRefusedLevel[] = "; the level does not start";

// The answers a player who never pays gives, by the buttons a dialog
// shows, best first: start or go on, read the next story line, confirm,
// else close.
const char* const kAnswers[] = {"button_continue_less_money", "button_play", "button_play_two", "button_next",
                                "btn_click", "button_ok", "button_close", "button_no", "button_task_close"};

const char kTaskList[] = "dialog_node_story_task_current";
const char kLevelStart[] = "dialog_select_magic_doing";
// Looks at a won race's standings before the player closes them (5 s).
constexpr int kAwardLooks = 50;
// Frames between two tries to start a level without a life (10 s).
constexpr int64_t kLifeRetry = 600;
// Frames the player watches the ice river before it closes it (5 s).
constexpr int64_t kWatchRiver = 300;

// The map scene's home view and home bar are part of the scene, not dialogs.
bool part_of_scene(const DialogPub* dialog) {
    return plat::node_cast<const PanelCoinPub>(dialog) || plat::node_cast<const DialogRoomLayer>(dialog);
}

// Dialogs sit on a scene's layer, on the home bar or home view, or on other
// dialogs; the last shown one in drawing order is on top.
void find_top_dialog(plat::Node* node, DialogPub*& top, bool enter_all) {
    for (plat::Node* child : node->getChildren()) {
        auto* dialog = plat::node_cast<DialogPub>(child);
        if (dialog && !part_of_scene(dialog) && dialog->isVisibleInTree()) top = dialog;
        if (dialog || enter_all) find_top_dialog(child, top, false);
    }
}

DialogPub* top_dialog(plat::Node* scene) {
    DialogPub* top = nullptr;
    find_top_dialog(scene, top, true);
    return top;
}

bool no_lives() { return g->magic->life < 1 && !g->magic->is_life_free_time(); }

}  // namespace

Player::Player(std::FILE* out, const Options& options) : out_(out), options_(options) {
    race_state_at_.fill(race_states_.end());
}

const PartConfig* Player::affordable_part() {
    // A festival part is paid in the festival's currency, the others in
    // cash: the first task of each kind is the next one to build.
    StoryManager* story = StoryManager::getInstance();
    const PartConfig* next[2] = {nullptr, nullptr};
    for (const std::string& id : story->task_id_list)
        for (const AreaConfig& area : story->area_list)
            for (const PartConfig& part : area.parts) {
                const bool festival = !part.activity_id.empty();
                if (part.part_id == id && !part.part_is_buyed && !next[festival]) next[festival] = &part;
            }
    if (next[1] && next[1]->part_price <= g->magic->money2) return next[1];
    if (next[0] && next[0]->part_price <= g->magic->money3) return next[0];
    return nullptr;
}

void Player::say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string line(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(line.data(), line.size() + 1, format, again);
    va_end(again);
    if (holding_) held_ += line;
    else put(line);
}

void Player::put(const std::string& text) {
    unsaid_ += text;
    speak();
}

void Player::speak(bool at_end) {
    if (unsaid_.empty()) return;
    // A group still open holds saves of what the lines say (a won level's,
    // until its scene goes): the lines wait for it.
    if (plat::SaveGroup::isOpen() && !at_end) return;
    plat::FileUtils::getInstance()->flushSaves();
    std::fputs(unsaid_.c_str(), out_);
    std::fflush(out_);
    unsaid_.clear();
}

void Player::finish() {
    attempt_ = Attempt{};
    scene_ = nullptr;
    last_result_scene_ = nullptr;
    dialog_ = nullptr;
    event_dialog_ = nullptr;
    main_ = nullptr;
    level_ = nullptr;
    top_seen_ = nullptr;
    main_scene_ = nullptr;
    top_scene_ = nullptr;
    unsaid_ += held_;
    held_.clear();
    speak(true);
}

void Player::pressed(int frames) { wait_ = frames; }

void Player::progress() { last_progress_ = frame_; }

void Player::watch() {
    pressed(kWatch);
    watch_end_ = frame_ + kWatchLonger;
}

void Player::act() {
    speak();
    if (done_ || !stuck_.empty() || !bad_level_.empty()) return;
    ++frame_;
    plat::Scene* scene = plat::Director::getInstance()->getRunningScene();
    if (!scene) return;
    if (scene_ != scene) {
        // What the player held of the scene left goes with it, so that the
        // game frees that scene when it means to, not at the next result.
        if (last_result_scene_ != scene) last_result_scene_ = nullptr;
        if (attempt_.layer && attempt_.layer->getParent() != scene) attempt_.layer = nullptr;
        scene_ = scene;
        pass_seen_ = boxes_seen_ = rooms_seen_ = album_seen_ = false;
        progress();
        wait_ = std::max(wait_, kThink);
    }
    if (played_ >= options_.levels && last_result_scene_ != scene) {
        // The last result is answered: the player looks at what comes next, and stops.
        if (wait_ > 0) --wait_;
        else done_ = true;
        return;
    }
    // The scene's main layer, by its name, looked for again only after the tree changed.
    if (main_at_ != plat::Node::getTreeVersion() || main_scene_ != scene) {
        main_at_ = plat::Node::getTreeVersion();
        main_scene_ = scene;
        main_ = nullptr;
        for (plat::Node* child : scene->getChildren())
            if (child->getName().rfind("layer_", 0) == 0) main_ = child;
        level_ = plat::node_cast<LayerGame>(main_);
        main_map_ = main_ && main_->getName() == "layer_long_map_current";
        main_menu_ = main_ && main_->getName() == "layer_menu_current";
    }
    plat::Node* main = main_;
    const bool map = main_map_;
    // Parts are noted as they are built, and races as they start and end,
    // whatever the dialogs.
    if (map && frame_ % kGlance == 0) note_built_parts();
    // A race that a level's result ends is said after the level's line.
    if (frame_ % kGlance == 0) {
        holding_ = level_ && level_->result_panel && !attempt_.said;
        note_races();
        holding_ = false;
    }
    if (map && frame_ % kGlance == 0) note_rooms();
    if (LayerGame* layer = level_) {
        on_level(*layer);
    } else if (!answer_dialog()) {
        if (wait_ > 0) --wait_;
        else if (map) on_map();
        else if (main_menu_) on_menu();
    }
    // A level the game refused to start (its file missing, unreadable or
    // not a level) holds everything up: the game's warning names it.
    if (frame_ > last_progress_ && (frame_ - last_progress_) % kRefusedLook == 0) {
        for (const std::string& line : plat::loggedWarnings()) {
            const size_t at = line.find(kRefusedBy);
            if (at != std::string::npos && line.find(kRefusedLevel) != std::string::npos)
                bad_level_ = line.substr(at + std::strlen(kRefusedBy));
        }
        if (!bad_level_.empty()) return;
    }
    if (frame_ - last_progress_ > kPatience)
        stuck_ = "nothing happened for 5 minutes of game time on " + (main ? main->getName() : std::string("a scene"));
}

bool Player::answer_dialog() {
    DialogPub* top = nullptr;
    if (g->open_dialog_count > 0) {
        // Looked for again only after the tree changed.
        if (top_at_ != plat::Node::getTreeVersion() || top_scene_ != scene_.get()) {
            top_seen_ = top_dialog(scene_.get());
            top_at_ = plat::Node::getTreeVersion();
            top_scene_ = scene_.get();
        }
        top = top_seen_;
    }
    if (dialog_ != top) {
        if (dynamic_cast<DialogOpeningStory*>(dialog_.get())) {
            say("opening story: watched to its end\n");
            progress();
        }
        dialog_ = top;
        dialog_since_ = frame_;
        award_looks_ = 0;
        if (top) wait_ = std::max(wait_, kThink);
    }
    if (!top) return false;
    if (wait_ > 0) --wait_;
    else if (!answer(*top)) wait_ = kGlance;
    return true;
}

bool Player::answer(DialogPub& dialog) {
    // The opening story is watched to its end.
    if (dynamic_cast<DialogOpeningStory*>(&dialog)) return false;
    // A tutorial step: the finger goes where it points.
    if (auto* teach = dynamic_cast<StoryTeachDialog*>(&dialog)) {
        if (!teach->teach_root || teach->teach_rect.size.width <= 0) return false;
        const plat::Rect& spot = teach->teach_rect;
        screen::tap(teach->teach_root->convertToWorldSpace(
            plat::Vec2(spot.origin.x + spot.size.width / 2, spot.origin.y + spot.size.height / 2)));
        watch();
        return true;
    }
    if (dialog.getName() == kLevelStart && no_lives()) {
        // No life to start with: back to the map to wait for one; where the
        // dialog cannot be closed, play is tried again now and then (the
        // game counts the lives refilled then).
        progress();
        if (screen::press("button_close", &dialog)) return pressed(), true;
        if (last_life_try_ >= 0 && frame_ - last_life_try_ < kLifeRetry) return false;
        last_life_try_ = frame_;
    }
    // The standings of a won race are watched until they grant its award.
    if (auto* rank = dynamic_cast<DialogRaceRank*>(&dialog))
        if (rank->race && rank->race->of_get_race_state() == race_state_won && ++award_looks_ <= kAwardLooks) return false;
    // A race on offer is entered.
    if (dynamic_cast<DialogPubRaceStart*>(&dialog) && screen::press("button_continue", &dialog)) return pressed(), true;
    // The ice river is watched to its end: its crossing, and after a
    // seventh win the end dialog that opens on it after 4 s.
    if (dynamic_cast<DialogRaceThroughIceRiver*>(&dialog) && frame_ - dialog_since_ < kWatchRiver) return false;
    // The ice river's matching: continue once the count reaches 100.
    if (dynamic_cast<DialogRaceThroughIceRiverMatching*>(&dialog))
        return screen::press("button_continue", &dialog) && (pressed(), true);
    bool answered = false;
    if (answer_event(dialog, answered)) {
        if (answered) pressed();
        return answered;
    }
    if (answer_home(dialog, answered)) {
        if (answered) pressed();
        return answered;
    }
    if (plat::Node* tasks = screen::find(kTaskList, &dialog)) {
        if (build_next_part(*tasks)) {
            watch();
            return true;
        }
    }
    for (const char* name : kAnswers)
        if (screen::press(name, &dialog)) return pressed(), true;
    if (!dialog.back_button.empty() && screen::press(dialog.back_button, &dialog)) return pressed(), true;
    return false;
}

bool Player::build_next_part(plat::Node& task_list) {
    if (part_to_build_.empty()) return false;
    plat::Node* row = screen::find("task_" + part_to_build_, &task_list);
    part_to_build_.clear();
    return row && screen::press("button_buy", row);
}

void Player::note_built_parts() {
    StoryManager* story = StoryManager::getInstance();
    if (story->area_list.empty()) return;
    for (const AreaConfig& area : story->area_list) {
        for (const PartConfig& part : area.parts) {
            if (!part.part_is_buyed || !built_.insert(part.part_id).second || !parts_known_) continue;
            // A part without a price is not bought: it comes as its area is
            // completed, or as a festival's gift.
            const bool festival = !part.activity_id.empty();
            const std::string how = part.part_price > 0 ? " for " + std::to_string(part.part_price) +
                                                              (festival ? " festival coins" : " cash")
                                    : festival ? ", the festival's"
                                               : ", completed with its area";
            say("part built: %s in %s%s; cash %lld\n", part.part_id.c_str(), area.area_id.c_str(),
                         how.c_str(), static_cast<long long>(g->magic->money3));
            progress();
            watch_end_ = frame_ + kWatchBuilt;
        }
    }
    if (parts_known_ && !home_finished_ && affordable_part() == nullptr && next_room().empty()) {
        bool all = true;
        for (const AreaConfig& area : story->area_list)
            for (const PartConfig& part : area.parts) all = all && part.part_is_buyed;
        if (all) {
            home_finished_ = true;
            say("content finished: every part of the home built\n");
        }
    }
    parts_known_ = true;
}

void Player::note_races() {
    size_t i = 0;
    for (UserRaceInfo* race : {g->race_week_rank, g->race_cup_rank, g->race_continue_pass, g->race_pass15,
                               g->race_same_light, g->race_through_ice_river}) {
        auto& at = race_state_at_[i++];
        if (!race) continue;
        const int state = race->of_get_race_state();
        // The state seen of the race's type, found in the map again only when the type is another.
        if (at == race_states_.end() || at->first != race->race_type)
            at = race_states_.try_emplace(race->race_type, 0).first;
        int& seen = at->second;
        if (state == seen) continue;
        const std::string name = race->race_type.substr(std::string("race_type_").size());
        if (state == race_state_running) {
            say("race %s: entered, %zu players\n", name.c_str(), race->list_user.size());
            progress();
        } else if (seen == race_state_running && (state == race_state_won || state == race_state_lost)) {
            say("race %s: %s, rank %d of %zu, %d point%s\n", name.c_str(),
                         state == race_state_won ? "won" : "lost", race->rank_self, race->list_user.size(),
                         race->race_score_self, race->race_score_self == 1 ? "" : "s");
            progress();
        } else if (seen == race_state_won && state != race_state_won) {
            say("race %s: award claimed; coins %lld, cash %lld\n", name.c_str(),
                         static_cast<long long>(g->magic->money1), static_cast<long long>(g->magic->money3));
            progress();
        } else if (seen == race_state_running && state == race_state_none) {
            say("race %s: lost, out of the race\n", name.c_str());
            progress();
        }
        seen = state;
    }
}

void Player::on_menu() {
    if (screen::press("button_play")) pressed();
    else wait_ = kGlance;
}

void Player::on_map() {
    // What a tutorial tap or a purchase set going is watched.
    if (frame_ < watch_end_) {
        wait_ = kGlance;
        return;
    }
    // The home bar is up once its start button takes a touch.
    if (!screen::pressable(screen::find("button_start_level"))) {
        wait_ = kGlance;
        return;
    }
    if (no_lives()) {
        // No life to play with: the player waits for one.
        if (!waiting_for_life_) say("no lives: waiting for one\n");
        waiting_for_life_ = true;
        progress();
        wait_ = kGlance;
        return;
    }
    waiting_for_life_ = false;
    if (on_map_events() || on_map_home()) {
        pressed();
        return;
    }
    const PartConfig* part = affordable_part();
    if (part && screen::press("button_story_task_show")) {
        part_to_build_ = part->part_id;
        pressed();
        return;
    }
    if (screen::press("button_start_level")) pressed();
}

std::string counted(int64_t n, const std::string& noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

uint64_t run_player(Player& player, plat::host::DesktopRunner::RunOptions run) {
    // Frames of a build in steps are not game time: the player waits them
    // out, the clock stands, and they count towards no limit. A build that
    // the player's own act started keeps the game frame that act was for
    // until after it.
    uint64_t frames = 0;
    const std::optional<uint64_t> limit = run.frames;
    run.frames.reset();
    std::function<void()> before = run.beforeFrame;
    bool owed = false;
    run.beforeFrame = [&player, &frames, before, &owed] {
        plat::Director* director = plat::Director::getInstance();
        if (director->isBuilding()) return;
        if (owed) {
            owed = false;
            return;
        }
        if (before) before();
        player.act();
        if (++frames % 60 == 0) plat::Clock::advance(1);
        owed = director->isBuilding();
    };
    std::function<bool()> asked = run.shouldStop;
    run.shouldStop = [&player, &frames, limit, asked] {
        if (plat::Director::getInstance()->isBuilding()) return asked && asked();
        return player.done() || !player.stuck().empty() || !player.bad_level().empty() || (limit && frames >= *limit) ||
           (asked && asked());
    };
    plat::host::DesktopRunner().run(run);
    return frames;
}
