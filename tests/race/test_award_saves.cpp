// A race's award, and the same light's free hour with its entry, with the
// process killed at each disk call of their saves: the next start has the
// goods once with the race moved on, or neither and the award still there.
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "RaceDialogTest.h"
#include "race/DialogPubRaceStart.h"
#include "support/WatchedDisk.h"

using testsupport::stepSeconds;

namespace {

namespace fs = std::filesystem;

class RaceAwardSavesTest : public RaceDialogTest {
protected:
    // The writable folder's files as they stand.
    std::map<std::string, std::string> snapshot() {
        plat::FileUtils::getInstance()->flushSaves();
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(writablePath()))
            if (entry.is_regular_file()) {
                const std::string name = entry.path().filename().string();
                files[name] = writableDir().read(name);
            }
        return files;
    }
    // The folder as it stood, and a new process on it.
    void put_back(const std::map<std::string, std::string>& files, int64_t clock) {
        plat::Director::getInstance()->reset();
        plat::FileUtils::getInstance()->flushSaves();
        for (const auto& entry : fs::directory_iterator(writablePath())) fs::remove_all(entry.path());
        for (const auto& [name, text] : files) writableDir().write(name, text);
        plat::Clock::set(clock);
        restart();
    }
    // The disk calls of `act`, made on the watched disk; the disk is cut after
    // `cut` of them (negative: not at all).
    std::vector<std::string> watched(const std::function<void()>& act, int cut) {
        plat::FileUtils::getInstance()->flushSaves();
        disk.forget();
        disk.cut_after = cut;
        plat::FileUtils::getInstance()->setSaveDisk(&disk);
        act();
        plat::FileUtils::getInstance()->flushSaves();
        std::vector<std::string> calls = disk.calls();
        disk.mend();
        return calls;
    }

    // For each of the `calls` disk calls of `act` in turn: the folder put
    // back, `act` with the process stopped after that call, a new process;
    // `landed` checks what it finds and says whether the saves landed. The
    // cuts fall both before and after they did.
    void each_cut(const std::map<std::string, std::string>& files, int64_t clock, size_t calls,
                  const std::function<void()>& act, const std::function<bool()>& landed) {
        std::set<bool> seen;
        for (size_t k = 0; k < calls; ++k) {
            SCOPED_TRACE("stopped after " + std::to_string(k) + " disk calls");
            put_back(files, clock);
            watched(act, static_cast<int>(k));
            restart();
            seen.insert(landed());
        }
        EXPECT_EQ(seen.size(), 2u);
    }

    // Outlives the tear-down, which takes it out of the save writer.
    testsupport::WatchedDisk disk;
};

TEST_F(RaceAwardSavesTest, AWonRacesAwardLandsWithTheRaceMovedOnWhereverTheProcessStops) {
    struct Case {
        const char* type;
        int day;  // of March 2024
        std::function<void(UserRaceInfo&)> win;
        std::function<int64_t()> goods;
    };
    // The opponents have nothing left to catch up.
    auto settled = [](UserRaceInfo& r) {
        for (UserInfo& u : r.list_user) u.update_time = r.race_time_end;
        r.of_save_race_info();
    };
    auto ranked_first = [settled](size_t others) {
        return [settled, others](UserRaceInfo& r) {
            scores(r, 5, std::vector<int64_t>(others, 0));
            settled(r);
            plat::Clock::set(r.race_time_end + 10);
        };
    };
    auto at_the_target = [settled](UserRaceInfo& r) {
        scores(r, static_cast<int32_t>(r.target), {1, 0, 0, 0});
        for (UserInfo& u : r.list_user) u.score_shown = u.score;
        settled(r);
    };
    const Case cases[] = {
        {"race_type_week_rank", 12, ranked_first(9), [] { return count("hammer"); }},
        {"race_type_cup_rank", 12, ranked_first(29), [] { return count("beforelineline"); }},
        {"race_type_same_light", 12, ranked_first(4), [] { return count("hammer"); }},
        {"race_type_continue_pass", 12, at_the_target, [] { return count("hammer"); }},
        {"race_type_pass15", 13, at_the_target, [] { return count("hammer"); }},
        {"race_type_through_ice_river", 12,
         [](UserRaceInfo& r) {
             plat::UserDefault::getInstance()->setBoolForKey("race_through_ice_river_first", false);
             for (int i = 0; i < 7; ++i) r.of_succ_add_score(1);
         },
         [] { return g->magic->money1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        at(2024, 3, c.day, 10, 0);
        std::srand(7);
        ASSERT_TRUE(enter(race(c.type)));
        c.win(race(c.type));
        ASSERT_EQ(race(c.type).of_get_race_state(), race_state_won);
        const int64_t clock = now();
        const auto won = snapshot();
        const int64_t before = c.goods();
        auto open_and_wait = [&] {
            open(c.type);
            stepSeconds(4.5);
        };
        const size_t calls = watched(open_and_wait, -1).size();
        const int64_t gain = c.goods() - before;
        ASSERT_GT(gain, 0);
        ASSERT_NE(race(c.type).of_get_race_state(), race_state_won);

        each_cut(won, clock, calls, open_and_wait, [&] {
            const bool still_won = race(c.type).of_get_race_state() == race_state_won;
            EXPECT_EQ(c.goods(), still_won ? before : before + gain);
            if (still_won) {
                open_and_wait();
                EXPECT_EQ(c.goods(), before + gain) << "still claimable, once";
            }
            return !still_won;
        });
        put_back(won, clock);
        race(c.type).of_init_config_data(c.type);
        race(c.type).of_save_race_info();
    }
}

TEST_F(RaceAwardSavesTest, TheSameLightsFreeHourLandsWithItsEntryWhereverTheProcessStops) {
    UserRaceInfo& light = race("race_type_same_light");
    light.of_reset_race_base_state();
    const int64_t clock = now();
    const auto open_period = snapshot();
    auto enter_from_start = [&] {
        open("race_type_same_light");
        if (auto* start = child_of<DialogPubRaceStart>(layer)) tap_shown("button_continue", start);
        stepSeconds(0.5);
    };
    const int64_t free_before = g->magic->life_free_second;
    const size_t calls = watched(enter_from_start, -1).size();
    ASSERT_EQ(race("race_type_same_light").race_entry_state, 1);
    const int64_t free_until = g->magic->life_free_second;
    ASSERT_EQ(free_until, clock + 3600);

    each_cut(open_period, clock, calls, enter_from_start, [&] {
        const bool in = race("race_type_same_light").race_entry_state == 1;
        EXPECT_EQ(g->magic->life_free_second, in ? free_until : free_before);
        if (!in) {
            enter_from_start();
            EXPECT_EQ(race("race_type_same_light").race_entry_state, 1);
            EXPECT_EQ(g->magic->life_free_second, free_until) << "one free hour";
        }
        return in;
    });
}

// While a save is there but cannot be read, nothing that saves an award
// is made: the player is told, the race stays won and is not entered.
TEST_F(RaceAwardSavesTest, WhileASaveCannotBeReadNoAwardNorFreeHourIsMade) {
    plat::FileUtils::getInstance()->flushSaves();
    disk.fail = "read";
    plat::FileUtils::getInstance()->setSaveDisk(&disk);
    restart();
    disk.fail.clear();

    UserRaceInfo& week = race("race_type_week_rank");
    ASSERT_TRUE(enter(week));
    scores(week, 5, std::vector<int64_t>(9, 0));
    for (UserInfo& u : week.list_user) u.update_time = week.race_time_end;
    const int64_t clock = now();
    plat::Clock::set(week.race_time_end + 10);
    const int64_t hammers = count("hammer");
    open("race_type_week_rank");
    stepSeconds(2);
    EXPECT_EQ(count("hammer"), hammers);
    EXPECT_EQ(week.of_get_race_state(), race_state_won);
    EXPECT_EQ(child_of<DialogGiftShow>(child_of<DialogPub>(layer)), nullptr);
    EXPECT_EQ(host().countOf("of_toast"), 1u);
    ASSERT_TRUE(tap_shown("button_close", child_of<DialogPub>(layer)));
    testsupport::stepFrames(1);

    plat::Clock::set(clock);
    UserRaceInfo& light = race("race_type_same_light");
    light.of_reset_race_base_state();
    ASSERT_TRUE(light.of_can_entry_race());
    const int64_t free_before = g->magic->life_free_second;
    open("race_type_same_light");
    ASSERT_TRUE(tap_shown("button_continue", child_of<DialogPubRaceStart>(layer)));
    testsupport::stepFrames(1);
    EXPECT_EQ(light.race_entry_state, 0);
    EXPECT_EQ(g->magic->life_free_second, free_before);
    EXPECT_EQ(child_of<DialogPubRaceStart>(layer), nullptr) << "nothing to show";
    EXPECT_EQ(host().countOf("of_toast"), 2u);
}

}  // namespace
