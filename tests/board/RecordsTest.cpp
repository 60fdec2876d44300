/*
 * Checks the small value types behind the board: the neighbour order of a point, the delay and
 * colours kept in a clear record, and the copying of a tool request. No board is built; each test
 * fills a record by hand and calls one method on it. The delay tests depend on the reasons already
 * queued in the record.
 */
#include <gtest/gtest.h>

#include "board/CellPoint.h"
#include "board/ReduzCellClear.h"
#include "board/ToolNeeding.h"

TEST(CellPointTest, AroundIsRightLeftAboveBelow) {
    const std::vector<CellPoint> expected = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    EXPECT_EQ(CellPoint::get_around(0, 0), expected);
}

TEST(EffectDelayTest, NearestTravellingWaveWinsAndPlainHitsStayAtOnce) {
    struct Hit {
        int reason;
        int distance;  // cells along a row
    };
    struct Case {
        const char* name;
        std::vector<int> queued_before;
        std::vector<Hit> hits;
        float delay;
    };
    // The line delays fit 0.03 per cell less 0.1, not below zero: 4 cells give 0.02, 6 give 0.08,
    // and 3 give 0. A stored zero counts as unset, so near then far ends at 0.08, while far then
    // near ends at 0.
    const Case cases[] = {
        {"line four away", {}, {{3, 4}}, 0.02f},
        {"line next door", {}, {{3, 1}}, 0.0f},
        {"colour bomb four away", {}, {{5, 4}}, 0.1f},
        {"a plain hit far away waits for nothing", {}, {{1, 10}}, 0.0f},
        {"a match keeps its cell at once", {1}, {{3, 5}}, 0.0f},
        {"far then near", {}, {{3, 6}, {3, 3}}, 0.0f},
        {"near then far: zero counts as unset", {}, {{3, 3}, {3, 6}}, 0.08f},
    };
    for (const Case& c : cases) {
        ReduzCellClear rec;
        rec.reasons = c.queued_before;
        for (const Hit& h : c.hits) {
            // The reason is queued before the delay is set. On a record without reasons even a
            // plain hit takes its delay, so the other order would break the plain-hit case.
            rec.reasons.push_back(h.reason);
            rec.of_set_effect_time_post(CellPoint(2, 0), CellPoint(2, h.distance), h.reason);
        }
        EXPECT_NEAR(rec.effect_delay, c.delay, 1e-5) << c.name;
    }
}

TEST(EffectDelayTest, RecordWithoutReasonsTakesTheDelay) {
    ReduzCellClear rec;
    rec.of_set_effect_time_post(CellPoint(0, 0), CellPoint(0, 10), 1);
    EXPECT_NEAR(rec.effect_delay, 0.4f, 1e-5);
}

TEST(PushColorTest, ColourLandsOnTheLastReasonOnce) {
    ReduzCellClear rec;
    rec.reasons = {1, 1, 1};
    rec.of_push_normal_color(3);
    // Earlier reasons without a colour are filled with -1, which keeps colors in step with
    // reasons. The second push finds the last place taken and changes nothing.
    EXPECT_EQ(rec.colors, (std::vector<int32_t>{-1, -1, 3}));
    rec.of_push_normal_color(4);
    EXPECT_EQ(rec.colors, (std::vector<int32_t>{-1, -1, 3}));
}

TEST(ToolNeedingTest, CopiesOwnTheirLists) {
    ToolNeeding a(14);
    a.aims = {{1, 1}};
    a.same_aims = {{2, 2}};
    ToolNeeding b = a;
    b.aims.emplace_back(3, 3);
    b.same_aims.clear();
    EXPECT_EQ(a.aims.size(), 1u);
    EXPECT_EQ(a.same_aims.size(), 1u);
    EXPECT_EQ(b.doing, 14);
    EXPECT_EQ(ToolNeeding().doing, 0);
}
