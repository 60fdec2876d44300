#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "HomeTest.h"
#include "manager/ReduzMagic.h"
#include "engine/Director.h"

namespace {

using testsupport::stepFrames;

struct PinchCase {
    const char* name;
    const char* area;
    float from;   // distance of the fingers when they go down
    float to;     // distance after the move
    float scale;  // the area layout's scale afterwards
};

void PrintTo(const PinchCase& c, std::ostream* os) { *os << c.name; }

// Two fingers zoom the area around their midpoint, between a floor (1.3 on
// the map, 1.0 in a room) and 1.9 times the dialog scale.
class PinchTest : public HomeTest, public ::testing::WithParamInterface<PinchCase> {};

TEST_P(PinchTest, ScalesTheAreaWithinItsLimits) {
    const PinchCase& c = GetParam();
    load_story();
    for (const char* id : {"map", "living_room"}) {
        area(id).is_first = true;
        area(id).is_unlock_room = true;
    }
    story().area_id = c.area;
    open_home();
    plat::Node* layout = room()->of_area_layout();
    ASSERT_NE(layout, nullptr);
    plat::GLView* view = plat::Director::getInstance()->getOpenGLView();
    const plat::Vec2 centre(960, 1000);
    view->handleTouchBegan(801, centre - plat::Vec2(c.from / 2, 0));
    view->handleTouchBegan(802, centre + plat::Vec2(c.from / 2, 0));
    view->handleTouchesMoved({{801, centre - plat::Vec2(c.to / 2, 0)}, {802, centre + plat::Vec2(c.to / 2, 0)}});
    EXPECT_TRUE(std::isfinite(layout->getScale()));
    EXPECT_FLOAT_EQ(layout->getScale(), c.scale);
    const plat::Size inner = room()->of_scroll_view()->getInnerContainerSize();
    EXPECT_FLOAT_EQ(inner.width, std::max(layout->getContentSize().width * c.scale, 1920.0f));
    view->handleTouchEnded(801, centre);
    view->handleTouchEnded(802, centre);
    EXPECT_EQ(room()->touch_count, 0);
    EXPECT_TRUE(room()->touch_points.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Pinches, PinchTest,
    ::testing::Values(PinchCase{"RoomOut", "living_room", 200, 300, 1.5f},
                      PinchCase{"RoomFarOut", "living_room", 200, 800, 1.9f},
                      PinchCase{"RoomIn", "living_room", 400, 200, 1.0f},
                      PinchCase{"MapIn", "map", 400, 200, 1.3f},
                      PinchCase{"MapOut", "map", 400, 480, 1.8f},
                      // Fingers that went down on one point give no ratio: nothing changes.
                      PinchCase{"FromOnePoint", "living_room", 0, 300, 1.0f}),
    [](const ::testing::TestParamInfo<PinchCase>& info) { return std::string(info.param.name); });

}  // namespace
