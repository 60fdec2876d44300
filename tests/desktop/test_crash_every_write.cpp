// The whole game played on a disk that writes down every call, then started
// afresh on the disk as a crash after a write leaves it (and as a full disk
// leaves a write cut half-way): what the start reads back is a state the
// game was in between two player's turns, never an award or purchase half
// made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "DesktopGameTest.h"
#include "album/ReduzPhotoCollect.h"
#include "baby/BabyDressup.h"
#include "baby/BabyTask.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "event/ForestParkManager.h"
#include "event/GoldenTicketManager.h"
#include "event/ReduzBuildingLittle.h"
#include "manager/ReduzAchievement.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzStage.h"
#include "manager/ReduzTask.h"
#include "race/UserRaceInfo.h"
#include "story/StoryManager.h"
#include "support/AppRun.h"
#include "support/RecordedDisk.h"

namespace {

using testsupport::DiskCall;
using testsupport::DiskFiles;
using testsupport::RecordedDisk;

// What a start reads back, field by field ("wallet.coins" -> "800"). Left
// out, as they change with no award or purchase: when the next life and
// the prize wheel come, the hour the baby's counters last sank, the
// tracker's counters, the settings, the daily task's counts, the marks of
// dialogs and tips shown, the tickets the pass has shown and which rows it
// shows claimable (claimed rows are kept), the simulated racers' scores
// (the player's own are kept) and the album's last photo. The starts of one
// comparison are at one clock, so what the clock refills, sinks or opens at
// a start reads alike.
using State = std::map<std::string, std::string>;

template <class T>
void put(State& s, const std::string& field, const T& value) {
    std::ostringstream text;
    text << value;
    s[field] = text.str();
}

State state_of_game() {
    State s;
    const ReduzMagic& wallet = *g->magic;
    put(s, "wallet.coins", wallet.money1);
    put(s, "wallet.festival", wallet.money2);
    put(s, "wallet.cash", wallet.money3);
    put(s, "wallet.keys", wallet.box_key_count);
    put(s, "wallet.dice", std::to_string(wallet.dice_normal) + "," + std::to_string(wallet.dice_super));
    put(s, "wallet.pieces",
        std::to_string(wallet.piece_milk) + "," + std::to_string(wallet.piece_cloth) + "," +
            std::to_string(wallet.piece_water));
    put(s, "wallet.roles", wallet.role_has_all + " " + wallet.role_current);
    put(s, "wallet.lives", wallet.life);
    put(s, "wallet.lives_free_until", wallet.life_free_second);
    for (const auto& [name, item] : wallet.items) {
        put(s, "wallet.item." + name, item.count);
        put(s, "wallet.item." + name + ".unlimited_until", item.time_end);
    }
    for (const CollectionInfo& c : wallet.collections)
        put(s, "wallet.collection." + c.name, std::to_string(c.count) + " used " + std::to_string(c.used));

    for (size_t i = 0; i < g->stage->points.size(); ++i) {
        const ReduzStagePoint& p = g->stage->points[i];
        if (!p.opened && p.best_score == 0) continue;
        put(s, "level." + std::to_string(i + 1),
            std::string(p.opened ? "open" : "closed") + " stars " + std::to_string(p.stars) + " best " +
                std::to_string(p.best_score));
    }

    for (const AreaConfig& area : StoryManager::getInstance()->area_list) {
        put(s, "home.area." + area.area_id,
            std::string(area.is_unlock_room ? "open" : "closed") + (area.is_finished ? " finished" : "") + " box " +
                std::to_string(area.award_box_state));
        for (const PartConfig& part : area.parts)
            if (part.part_is_buyed || part.part_is_area_nulock)
                put(s, "home.part." + part.part_id,
                    std::string(part.part_is_buyed ? "built" : "") + (part.part_is_area_nulock ? " opened" : "") +
                        " skin " + std::to_string(part.part_skin_index));
    }

    const BabyDressup& baby = *g->baby_dressup;
    put(s, "baby.look", baby.skin_name);
    std::string owned, outfit;
    for (const BabyClothes& c : baby.clothes_list)
        if (c.is_owned) owned += c.clothes_id + " ";
    for (const BabyClothes& c : baby.outfit) outfit += c.clothes_id + " ";
    put(s, "baby.clothes_owned", owned);
    put(s, "baby.outfit", outfit);
    for (const BabyChoices& c : baby.care_counters) put(s, "baby.care." + c.choices_type, c.use_count);
    const BabyTask& tasks = *g->baby_task;
    for (const BabyTaskOne* t : tasks.all_tasks)
        if (t->task_state != task_waiting || t->collected_count != 0)
            put(s, "baby.task." + t->task_id,
                "state " + std::to_string(t->task_state) + " count " + std::to_string(t->collected_count));
    put(s, "baby.health", std::to_string(tasks.baby_health) + " happiness " + std::to_string(tasks.baby_happiness));
    put(s, "baby.progress", std::to_string(tasks.progress_total) + " awarded " + std::to_string(tasks.progress_awarded));
    for (const BabyTaskTotalAwardOne* row : tasks.total_award_rows)
        put(s, "baby.boxes." + std::to_string(row->award_id),
            std::to_string(row->cycle_awarded) + " unclaimed " + std::to_string(row->box_unclaimed_1) +
                std::to_string(row->box_unclaimed_2) + std::to_string(row->box_unclaimed_3));

    const ReduzPhotoCollect& album = *g->photo_collect;
    for (const auto& [id, photo] : album.photos) {
        std::string pieces;
        for (int piece : photo.pieces) pieces += std::to_string(piece);
        if (photo.unlock_order != 0 || pieces.find_first_not_of('0') != std::string::npos)
            put(s, "album.photo." + std::to_string(id), "order " + std::to_string(photo.unlock_order) + " " + pieces);
    }
    put(s, "album.super_pieces", album.super_piece_count);
    put(s, "album.energy", std::to_string(album.piece_energy_old) + "+" + std::to_string(album.piece_energy_new));

    const GoldenTicketManager& pass = *g->golden_ticket;
    put(s, "pass.season", std::to_string(pass.golden_time_begin) + " mode " + std::to_string(pass.current_mode));
    put(s, "pass.tickets", pass.ticket_count);
    put(s, "pass.safe_box", std::to_string(pass.safe_box_coin_count) + " claimed " +
                                std::to_string(pass.safe_box_award_state));
    for (size_t i = 0; i < pass.rows.size(); ++i)
        if (pass.rows[i].state_normal == 2 || pass.rows[i].state_vip == 2)
            put(s, "pass.row." + std::to_string(i),
                std::to_string(pass.rows[i].state_normal) + "," + std::to_string(pass.rows[i].state_vip));

    for (const UserRaceInfo* race : {g->race_week_rank, g->race_cup_rank, g->race_continue_pass, g->race_pass15,
                                     g->race_same_light, g->race_through_ice_river}) {
        std::string self;
        for (const UserInfo& u : race->list_user)
            if (u.is_self) self = std::to_string(u.score);
        put(s, "race." + race->race_type + ".entry",
            "entry " + std::to_string(race->race_entry_state) + " period " + std::to_string(race->race_time_begin) +
                "-" + std::to_string(race->race_time_end) + " on " + std::to_string(race->race_entry_date_last));
        put(s, "race." + race->race_type + ".result",
            "won " + std::to_string(race->race_win_count) + " score " + std::to_string(race->race_score_self) + "/" +
                self);
    }

    const ReduzTask& daily = *g->task;
    put(s, "daily.awarded", daily.today_have_award);
    std::string gifts;
    for (const ReduzTaskStarGiftOne& row : daily.star_gift_list) gifts += row.have_award ? '1' : '0';
    put(s, "star_gifts", gifts);
    std::string achieved;
    for (const auto* list : {&g->achievement->star_list, &g->achievement->succ_box_list})
        for (const ReduzAchievementOne* a : *list) achieved += a->is_awarded ? '1' : '0';
    put(s, "achievements", achieved);
    const ReduzBuildingLittle& little = *g->building_little;
    put(s, "little_building", std::to_string(little.time_begin) + " awarded " + std::to_string(little.level_awarded));
    put(s, "forest_park", std::to_string(g->forest_park->count_id) + " until " +
                              std::to_string(g->forest_park->forest_park_time_end));
    return s;
}

// "field: value (before: x, after: y)" for each field the state has unlike
// the nearer of the two.
std::string differences(const State& s, const State& before, const State& after) {
    auto count = [&s](const State& q) {
        int n = 0;
        std::set<std::string> fields;
        for (const auto& f : s) fields.insert(f.first);
        for (const auto& f : q) fields.insert(f.first);
        for (const std::string& f : fields) n += (s.count(f) ? s.at(f) : "") != (q.count(f) ? q.at(f) : "");
        return n;
    };
    const State& nearer = count(before) <= count(after) ? before : after;
    std::set<std::string> fields;
    for (const auto* q : {&s, &before, &after})
        for (const auto& f : *q) fields.insert(f.first);
    auto value = [](const State& q, const std::string& f) { return q.count(f) ? q.at(f) : std::string("-"); };
    std::string out;
    for (const std::string& f : fields) {
        if (value(s, f) == value(nearer, f)) continue;
        out += "    " + f + ": " + value(s, f) + " (before: " + value(before, f) + ", after: " + value(after, f) + ")\n";
    }
    return out;
}

std::string base_name(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// A quiet moment of the run: between two frames, no save group open, the
// saves on the disk.
struct Quiet {
    size_t calls = 0;  // disk calls made by then
    size_t said = 0;   // bytes of the player's lines written by then
    int64_t clock = 0;
};

// Runs of the player on a recorded disk, and starts of the game on the disk
// as a crash at any of its calls leaves it.
class CrashEveryWrite : public DesktopGameTest {
protected:
    // A start of the game on a disk holding the files, as the app starts;
    // `then` runs on the started game. Gives the files the disk holds then.
    DiskFiles::Files start_on(const DiskFiles::Files& files, const std::function<void()>& then) {
        RecordedDisk disk(files);
        auto* fu = plat::FileUtils::getInstance();
        fu->setSaveDisk(&disk, plat::SaveThread::caller);
        clear_singletons();
        plat::UserDefault::destroyInstance();
        {
            AppRun app;
            app.start();
            StoryManager::getInstance()->of_load_part_config1();
            then();
        }
        clear_singletons();
        plat::UserDefault::destroyInstance();
        fu->flushSaves();
        fu->setSaveDisk(nullptr);
        return disk.files();
    }

    // What a start at the clock on the files reads back.
    State fresh_start(const DiskFiles::Files& files, int64_t clock) {
        const auto key = std::make_pair(clock, hash_of(files));
        const auto known = starts_.find(key);
        if (known != starts_.end()) return known->second;
        ++fresh_starts_;
        plat::Clock::set(clock);
        State s;
        start_on(files, [&s] { s = state_of_game(); });
        return starts_[key] = s;
    }

    static uint64_t hash_of(const DiskFiles::Files& files) {
        uint64_t h = 14695981039346656037ull;
        auto mix = [&h](const std::string& bytes) {
            for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
            h = (h ^ 0xff) * 1099511628211ull;
        };
        for (const auto& [path, bytes] : files) {
            mix(path);
            mix(std::to_string(bytes.size()));
            mix(bytes);
        }
        return h;
    }

    // The player's run of `levels` from a launch on a disk holding `start`,
    // the disk written down; then, for each turn that wrote, a start after
    // each of its calls that changes the disk (every turn with an award or
    // purchase, one in four of the others), and after some writes cut
    // half-way. Gives the run; `end` takes the disk as the run left it.
    PlayerRun play_and_cut(const DiskFiles::Files& start, int levels, DiskFiles::Files& end);

    // Whether a turn with an award or purchase left the field with the value.
    bool reached(const std::string& field, const std::string& value) const {
        return std::any_of(award_states_.begin(), award_states_.end(), [&](const State& s) {
            return s.count(field) && s.at(field) == value;
        });
    }

    std::map<std::pair<int64_t, uint64_t>, State> starts_;  // by clock and the files' hash
    std::vector<State> award_states_;  // after each turn with an award or purchase
    int fresh_starts_ = 0;
    int turns_ = 0, award_turns_ = 0, other_turns_ = 0, group_records_ = 0, cuts_ = 0, half_cuts_ = 0;
    std::map<std::string, std::string> failures_;  // by step kind and fields unlike: the first seen
    std::map<std::string, int> failure_counts_;
};

// The player's line that starts at or after the byte.
std::string line_from(const std::string& lines, size_t at) {
    if (at > 0 && at <= lines.size() && lines[at - 1] != '\n') at = lines.find('\n', at);
    if (at == std::string::npos || at >= lines.size()) return "(the end of the run)";
    return lines.substr(at, lines.find('\n', at) - at);
}

// The kind of a player's step: its line up to the first ":" or digit.
std::string step_kind(const std::string& line) {
    size_t end = std::min(line.find_first_of(":0123456789"), line.size());
    while (end > 0 && line[end - 1] == ' ') --end;
    return line.substr(0, end);
}

// A race entered with no goods is a step of its own: a turn that enters
// two races may land one entry without the other.
std::set<std::string> free_entries(const State& before, const State& after) {
    std::set<std::string> fields;
    const std::string entry = ".entry";
    for (const auto& [field, value] : after) {
        if (field.rfind("race.", 0) != 0 || field.size() < entry.size() ||
            field.compare(field.size() - entry.size(), entry.size(), entry) != 0)
            continue;
        const size_t end = field.size() - entry.size();
        const std::string result = field.substr(0, end) + ".result";
        if (field.find("same_light") != std::string::npos || value.rfind("entry 1 ", 0) != 0) continue;
        if (before.count(field) && before.at(field) == value) continue;
        if (before.count(result) && after.count(result) && before.at(result) != after.at(result)) continue;
        fields.insert(field);
    }
    return fields;
}

// The state is the quiet one, but for free fields, which may be either end's.
bool same_but_free(const State& s, const State& q, const State& before, const State& after,
                   const std::set<std::string>& free) {
    std::set<std::string> fields;
    for (const auto* m : {&s, &q})
        for (const auto& f : *m) fields.insert(f.first);
    auto value = [](const State& m, const std::string& f) { return m.count(f) ? m.at(f) : std::string(); };
    for (const std::string& f : fields) {
        const std::string v = value(s, f);
        if (free.count(f) ? v != value(before, f) && v != value(after, f) : v != value(q, f)) return false;
    }
    return true;
}

// The fields in which the state is unlike the nearer end, by kind: up to
// the first part that holds a number ("pass.row", "baby.task", "wallet.cash").
std::string fields_unlike(const State& s, const State& before, const State& after) {
    std::set<std::string> kinds;
    std::istringstream lines(differences(s, before, after));
    for (std::string line; std::getline(lines, line);) {
        std::string field = line.substr(4, line.find(':') - 4), kind;
        for (size_t from = 0; from <= field.size();) {
            const size_t dot = std::min(field.find('.', from), field.size());
            const std::string part = field.substr(from, dot - from);
            if (part.find_first_of("0123456789") != std::string::npos) break;
            kind += (kind.empty() ? "" : ".") + part;
            from = dot + 1;
        }
        kinds.insert(kind);
    }
    std::string names;
    for (const std::string& kind : kinds) names += (names.empty() ? "" : ", ") + kind;
    return names;
}

CrashEveryWrite::PlayerRun CrashEveryWrite::play_and_cut(const DiskFiles::Files& start, int levels,
                                                         DiskFiles::Files& end) {
    RecordedDisk disk(start);
    plat::FileUtils::getInstance()->setSaveDisk(&disk, plat::SaveThread::caller);
    std::vector<Quiet> quiet{{0, 0, plat::Clock::now()}};
    const PlayerRun run = play_from_launch(5, levels, 60 * 60 * 60 * 4, {}, [&](std::string_view lines) {
        // A line said starts the next step's turn; a turn that wrote ends.
        if (plat::SaveGroup::isOpen()) return;
        if (disk.callCount() == quiet.back().calls && lines.size() == quiet.back().said) return;
        quiet.push_back({disk.callCount(), lines.size(), plat::Clock::now()});
    });
    plat::FileUtils::getInstance()->flushSaves();
    const std::vector<DiskCall> calls = disk.calls();
    if (quiet.back().calls != calls.size()) quiet.push_back({calls.size(), run.lines.size(), plat::Clock::now()});
    plat::FileUtils::getInstance()->setSaveDisk(nullptr);
    plat::Director::getInstance()->reset();
    end = disk.files();
    const int64_t clock_at_end = plat::Clock::now();

    DiskFiles replay(start);
    for (size_t w = 0; w + 1 < quiet.size(); ++w) {
        const Quiet& from = quiet[w];
        const Quiet& to = quiet[w + 1];
        if (from.calls == to.calls) continue;
        const int64_t clock = to.clock;
        const DiskFiles at_from = replay;
        std::string written;  // the files the turn puts in place or removes, in order
        for (size_t k = from.calls; k < to.calls; ++k) {
            const DiskCall& call = calls[k];
            replay.apply(call);
            if (call.kind == DiskCall::rename) written += base_name(call.to) + " ";
            group_records_ += call.kind == DiskCall::rename && base_name(call.to) == "saves.group";
            if (call.kind == DiskCall::remove && base_name(call.path).find(".tmp") == std::string::npos)
                written += "-" + base_name(call.path) + " ";
        }
        ++turns_;
        const State before = fresh_start(at_from.files(), clock);
        const State after = fresh_start(replay.files(), clock);
        const bool award = before != after;
        award_turns_ += award;
        if (award) award_states_.push_back(after);
        if (!award && other_turns_++ % 4 != 0) continue;
        const std::set<std::string> free = free_entries(before, after);
        const std::string step = line_from(run.lines, from.said);
        DiskFiles cutting = at_from;
        for (size_t k = from.calls; k < to.calls; ++k) {
            const DiskCall& call = calls[k];
            const auto check = [&](const DiskFiles& cut, bool half) {
                (half ? half_cuts_ : cuts_)++;
                const State s = fresh_start(cut.files(), clock);
                if (same_but_free(s, before, before, after, free) || same_but_free(s, after, before, after, free))
                    return;
                const std::string key = "\"" + step_kind(step) + "\", unlike in " + fields_unlike(s, before, after);
                if (failure_counts_[key]++ > 0) return;
                failures_[key] = "step: " + step + "\n  cut " + (half ? "half-way through " : "after ") +
                                 call.text() + " (call " + std::to_string(k - from.calls + 1) + " of " +
                                 std::to_string(to.calls - from.calls) + " of the turn)\n  the turn's saves: " +
                                 written + "\n  fields unlike the state before or after the turn:\n" +
                                 differences(s, before, after);
            };
            // Half-way writes: those of a group's record, and one in four others.
            const bool half = call.kind == DiskCall::write && call.bytes.size() > 1 &&
                              (base_name(call.path) == "saves.group.tmp" || (k - from.calls) % 4 == 0);
            if (half) {
                DiskFiles cut = cutting;
                cut.apply(call, call.bytes.size() / 2);
                check(cut, true);
            }
            cutting.apply(call);
            if (call.changes() && k + 1 < to.calls) check(cutting, false);
        }
    }
    plat::Clock::set(clock_at_end);
    return run;
}

TEST_F(CrashEveryWrite, AStartAfterAnyWriteFindsAStateWithNoAwardOrPurchaseHalfMade) {
    // A new game of 70 levels: the whole home, the rooms, the baby's look
    // and tasks, album pieces, pass rows, key boxes, the races and the
    // settings.
    DiskFiles::Files after_first;
    const PlayerRun first = play_and_cut({}, 70, after_first);
    ASSERT_TRUE(first.done) << first.stuck << "\n" << first.lines;
    for (const char* prefix : {"part built: ", "room entered: ", "baby: look chosen", "baby task: claimed",
                               "album: ", "pass: ", "key boxes: opened", "race continue_pass: award claimed",
                               "race through_ice_river: award claimed", "settings: opened and closed"})
        EXPECT_NE(first.lines.find(std::string("\n") + prefix), std::string::npos) << prefix << "\n" << first.lines;

    // The same player back after a season of the pass with the VIP track
    // has ended with coins in its safe box, and with the last piece of a
    // photo waiting.
    int photo = -1;
    const DiskFiles::Files back = start_on(after_first, [&photo] {
        ReduzPhotoCollect& album = *g->photo_collect;
        for (auto& [id, p] : album.photos) {
            if (p.unlock_order == 0 || photo >= 0) continue;
            photo = id;
            std::fill(p.pieces.begin(), p.pieces.end(), PIECE_OK);
            p.pieces.back() = PIECE_GOT;
        }
        album.of_save();
        GoldenTicketManager& pass = *g->golden_ticket;
        pass.current_mode = 1;
        pass.golden_time_end = plat::Clock::now() - 1;
        pass.safe_box_coin_count = 1200;
        pass.safe_box_award_state = 0;
        pass.of_save_golden_ticket();
    });
    ASSERT_GE(photo, 0) << "no photo unlocked";
    DiskFiles::Files after_second;
    const PlayerRun second = play_and_cut(back, 3, after_second);
    ASSERT_TRUE(second.done) << second.stuck << "\n" << second.lines;
    EXPECT_TRUE(reached("pass.safe_box", "1200 claimed 1")) << second.lines;
    EXPECT_NE(second.lines.find(", 1 of them complete"), std::string::npos) << second.lines;

    for (const auto& [key, text] : failures_)
        ADD_FAILURE() << "a start finds a state the game was never in between turns, " << failure_counts_[key]
                      << " cuts of steps " << key << "; the first:\n" << text;
    std::printf("%d turns that wrote (%d with an award or purchase, %d groups of several files), %d cuts after a "
                "call and %d half-way, %d fresh starts\n",
                turns_, award_turns_, group_records_, cuts_, half_cuts_, fresh_starts_);
}

}  // namespace
