// Listed players drawn as heads, and the head places of an ice-river point.
#include "RaceTest.h"
#include "engine/Sprite.h"
#include "race/RaceText.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

// Checks how a listed player becomes a head sprite and where the heads of a river point are
// placed. The picture name is matched against the known names before a path is built from it, and
// a missing file falls back to the default head; a VIP adds an outline and a light as children.
// The places are plain geometry, computed from the node's size, the number of heads and a margin.
class HeadsTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        auto* fu = plat::FileUtils::getInstance();
        const std::string picture = fu->getStringFromFile("platform/rgb_3x1.png");
        for (const char* name : {"user_icon_07", "user_icon_woman", "outerline_vip"})
            asset(std::string("baby/user_icon/") + name + ".png", picture);
        // The skeleton data is copied under the light effect's name, while the picture keeps the
        // name that the atlas text refers to.
        asset("spine/ui/ui_the_charts_light_effect2.skel", fu->getStringFromFile("spine/spine_test.skel"));
        asset("spine/ui/ui_the_charts_light_effect2.atlas", fu->getStringFromFile("spine/spine_test.atlas"));
        asset("spine/ui/spine_test.png", fu->getStringFromFile("spine/spine_test.png"));
    }
    static UserInfo head(const std::string& icon, int32_t vip = 0) {
        UserInfo u;
        u.user_icon = icon;
        u.is_vip = vip;
        return u;
    }
};

// A name has to pass two conditions to be drawn: it is known, and its file exists. The fixture
// provides 07 but not 08, so 08 fails on the second and 71 on the first.
TEST_F(HeadsTest, AKnownHeadNameIsTheOnlyPictureNameThatBecomesAPath) {
    struct Case {
        const char* icon;
        const char* picture;
    } cases[] = {
        {"user_icon_07", "baby/user_icon/user_icon_07.png"},
        {"user_icon_08", "baby/user_icon/user_icon_woman.png"},  // known, but no such file
        {"../platform/rgb_3x1", "baby/user_icon/user_icon_woman.png"},
        {"/etc/passwd", "baby/user_icon/user_icon_woman.png"},
        {"user_icon_71", "baby/user_icon/user_icon_woman.png"},
        {"", "baby/user_icon/user_icon_woman.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icon);
        plat::Sprite* sprite = head(c.icon).of_create_user_icon_sprite();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getResourceName(), c.picture);
        EXPECT_EQ(sprite->getChildByName("sp_user_vip_outline"), nullptr);
    }
    EXPECT_TRUE(race_text::is_known_head("user_icon_00"));
    EXPECT_TRUE(race_text::is_known_head("user_icon_man"));
    // The number needs its two digits: 00 is known, a single 5 is not.
    EXPECT_FALSE(race_text::is_known_head("user_icon_5"));
}

TEST_F(HeadsTest, AVipHeadWearsItsOutlineAndLight) {
    auto* parent = plat::Node::create();
    plat::Sprite* sprite = head("user_icon_07", 1).of_create_user_icon(parent, plat::Vec2(5, 6), 0.5f);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getParent(), parent);
    EXPECT_EQ(sprite->getPosition(), plat::Vec2(5, 6));
    EXPECT_FLOAT_EQ(sprite->getScale(), 0.5f);
    plat::Node* outline = sprite->getChildByName("sp_user_vip_outline");
    ASSERT_NE(outline, nullptr);
    // The centre of the 3 by 1 test picture.
    EXPECT_EQ(outline->getPosition(), plat::Vec2(1.5f, 0.5f));
    EXPECT_NE(dynamic_cast<plat::spine::SkeletonAnimation*>(sprite->getChildByName("spine_user_vip_outline")), nullptr);

    // Without the default picture no head can be made: nothing is added.
    asset("baby/user_icon/user_icon_woman.png", "not a picture");
    auto* other = plat::Node::create();
    // 08 has no file of its own and its fallback is now unreadable, so the result is null and the
    // parent stays untouched.
    EXPECT_EQ(head("user_icon_08").of_create_user_icon(other, plat::Vec2(0, 0), 1), nullptr);
    EXPECT_TRUE(other->getChildren().empty());
}

TEST_F(HeadsTest, IceRiverPlacesClimbFromTheBottomCentre) {
    auto* node = plat::Node::create();
    node->setContentSize(plat::Size(400, 800));
    for (int count : {1, 21, 30, 100}) {
        SCOPED_TRACE(count);
        const std::vector<plat::Vec2> points = UserRaceInfo::of_get_ice_river_icon_pos(node, count, 40);
        ASSERT_EQ(static_cast<int>(points.size()), count);
        EXPECT_EQ(points[0], plat::Vec2(200, 0));
        for (size_t i = 1; i < points.size(); ++i) EXPECT_GE(points[i].y, 200) << "no row place at the bottom";
    }
    // 21: rows of 4, 6, 6 and 4. The first row, 0.7 of the width less the
    // margin, puts its right half first, rising in a small arc.
    const std::vector<plat::Vec2> p = UserRaceInfo::of_get_ice_river_icon_pos(node, 21, 40);
    // The row spans 0.7 * (400 - 40) = 252 around x = 200, and its four places are 84 apart: 74,
    // 158, 242, 326. Both halves are listed from the centre outwards, and the inner places lie 40
    // above the ends.
    const std::vector<plat::Vec2> first_row = {p[1], p[2], p[3], p[4]};
    EXPECT_EQ(first_row, (std::vector<plat::Vec2>{{242, 240}, {326, 200}, {158, 240}, {74, 200}}));
    EXPECT_FLOAT_EQ(p[20].y, 800);  // the top row's last place: its base
    // 100: rows of 20, 30, 30, 20; the 99th row place is the top row's last but one.
    const std::vector<plat::Vec2> many = UserRaceInfo::of_get_ice_river_icon_pos(node, 100, 40);
    // Place 0 is the bottom centre, so 100 heads use 99 row places.
    EXPECT_GE(many[99].y, 800);
    // Without a node there is no size to compute from, yet the caller still gets as many places as
    // asked for, each at the origin.
    EXPECT_EQ(UserRaceInfo::of_get_ice_river_icon_pos(nullptr, 3, 0), std::vector<plat::Vec2>(3, plat::Vec2(0, 0)));
    EXPECT_TRUE(UserRaceInfo::of_get_ice_river_icon_pos(node, 0, 0).empty());
}

}  // namespace
