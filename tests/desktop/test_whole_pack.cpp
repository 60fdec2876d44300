#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "DesktopGameTest.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzStage.h"
#include "story/StoryManager.h"
#include "support/AppRun.h"
#include "support/TestDays.h"

namespace {

// Level attempts the player may take over the pack, lost ones and retries included.
constexpr int kAttempts = 120;
// Game time an attempt may take, the waits for a life included (20 minutes).
constexpr uint64_t kFramesPerAttempt = 60 * 60 * 20;

// The parts of the home and the map and what they cost.
struct Home {
    int parts = 0;
    int built = 0;
    int festival = 0;  // festival parts built
    int64_t price = 0;  // of all parts
    int64_t spent = 0;  // on the parts built
};

Home home() {
    Home h;
    for (const AreaConfig& area : StoryManager::getInstance()->area_list)
        for (const PartConfig& part : area.parts) {
            ++h.parts;
            h.price += part.part_price;
            if (!part.part_is_buyed) continue;
            ++h.built;
            h.festival += !part.activity_id.empty();
            if (part.activity_id.empty()) h.spent += part.part_price;
        }
    return h;
}

size_t levels_won() {
    size_t n = 0;
    if (g && g->stage)
        for (const ReduzStagePoint& p : g->stage->points) n += p.best_score > 0;
    return n;
}

// A run of the whole game: the seed, and the day it starts on (0: the
// fixed test day in March).
struct Case {
    unsigned seed;
    int date;
};

void PrintTo(const Case& c, std::ostream* os) { *os << "seed " << c.seed << ", date " << c.date; }

// The desktop player on the whole game from a fresh data folder, as the
// program runs it, under the seed of the case.
class WholePack : public DesktopGameTest, public ::testing::WithParamInterface<Case> {};

// The pack pays for the whole sample home: a player who never pays wins
// every level and builds every part with the cash of the first wins; in
// December the festival's parts are part of the home and are built too.
TEST_P(WholePack, APlayerWhoNeverPaysWinsEveryLevelAndBuildsTheWholeHome) {
    const Case c = GetParam();
    if (c.date) testsupport::setDay(c.date / 10000, c.date / 100 % 100, c.date % 100);
    AppRun app;
    int finished_after = -1;  // levels won when the last part was built
    const PlayerRun run =
        play_from_launch(c.seed, kAttempts, kFramesPerAttempt * kAttempts, [&finished_after](const Player& player) {
            if (!g || !g->stage || g->stage->points.empty()) return false;
            const Home h = home();
            if (finished_after < 0 && h.parts > 0 && h.built == h.parts) finished_after = player.levels_won();
            return finished_after >= 0 && static_cast<size_t>(player.levels_won()) >= g->stage->points.size();
        });
    ASSERT_TRUE(run.launched);

    ASSERT_NE(g->stage, nullptr);
    const size_t pack = g->stage->points.size();
    const Home h = home();
    const int64_t earned = g->magic->money3 + h.spent;
    std::printf("seed %u, date %d: %zu of %zu levels won in %d attempts; cash earned %lld for a home of %d parts "
                "costing %lld; the last part built after %d levels won\n",
                c.seed, c.date, levels_won(), pack, run.played, static_cast<long long>(earned), h.parts,
                static_cast<long long>(h.price), finished_after);
    EXPECT_EQ(run.stuck, "") << run.lines;
    EXPECT_EQ(levels_won(), pack) << run.lines;
    EXPECT_GT(h.parts, 0);
    EXPECT_EQ(h.built, h.parts) << run.lines;
    const bool december = c.date / 100 % 100 == 12;
    if (december) EXPECT_GT(h.festival, 0) << "the festival's parts are part of the home in December";
    else EXPECT_EQ(h.festival, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, WholePack,
                         ::testing::Values(Case{3u, 0}, Case{7u, 0}, Case{11u, 0}, Case{5u, 0}, Case{7u, 20241210},
                                           Case{11u, 20251201}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return "seed_" + std::to_string(info.param.seed) +
                                    (info.param.date ? "_" + std::to_string(info.param.date) : "");
                         });

}  // namespace
