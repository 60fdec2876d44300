#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "HomeTest.h"
#include "common/PUI.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "manager/ReduzMagic.h"
#include "skeleton/SkeletonAnimation.h"
#include "skeleton/SkeletonData.h"
#include "support/ShippedWithout.h"

namespace {

using testsupport::findNode;
using testsupport::stepFrames;
using testsupport::stepSeconds;
using testsupport::tapNode;

const char* const kRoleSkeletons[] = {
    "map/spine/role/leading_lady/leading_lady", "map/spine/role/leading_lady/leading_lady_back",
    "map/spine/role/male_master/male_master", "map/spine/role/male_master/male_master_back"};

// A sprite list record of n entries of that frame, one a line.
std::string record(const std::string& key, int n, const std::string& frame) {
    std::string text = "[" + key + "]\n";
    for (int i = 0; i < n; ++i) {
        text += frame + ",1," + std::to_string(100 + i) + "," + std::to_string(200 + i) + ",1.5,0.5,10,20,0,0,0,0\n";
    }
    return text + "[" + key + "]\n";
}

size_t children_of(const std::string& holder) {
    plat::Node* node = findNode(holder);
    return node ? node->getChildrenCount() : 0;
}

// A new map scene up to the frame that loads its home view: the first
// batch of the build is made inside the load.
void start_map() {
    plat::Director::getInstance()->runWithScene(LayerStageMap::createScene());
    for (int i = 0; i < 10 && !findNode(DialogRoomLayer::kLayerName); ++i) stepFrames(1);
}

class MapLifeTest : public HomeTest {
protected:
    // The map visited before, nothing of it said or queued.
    void load_quiet_map() {
        load_story();
        area("map").is_first = true;
        area("map").is_unlock_room = true;
        g->magic->money3 = 0;
        story().area_id = "map";
    }
    // The frames of every sprite the shipped lists name.
    static void shipped_frames() {
        std::set<std::string> names;
        for (const auto* list : {&story().lawn_sprites, &story().tree1_sprites, &story().tree2_sprites}) {
            for (const struct_map_sprite& s : *list) names.insert(s.path);
        }
        for (const auto& list : story().smog_sprites) {
            for (const struct_map_sprite& s : list) names.insert(s.path);
        }
        frames(std::vector<std::string>(names.begin(), names.end()));
    }
    void role_skeletons() {
        for (const char* path : kRoleSkeletons) skeleton(path, {"act_idle01", "act_walk_45"});
    }
    // The role's skeletons of a route: which one is shown ("" for none).
    static std::string shown_view(const std::string& role_node) {
        plat::Node* role = findNode(role_node);
        if (!role) return "";
        for (plat::Node* child : role->getChildren()) {
            if (child->isVisible()) return child->getName();
        }
        return "";
    }
    static plat::ui::Text* bubble_text(int k) {
        return dynamic_cast<plat::ui::Text*>(
            PUI::of_find_by_name(findNode("node_speak_" + std::to_string(k)), "label_speak_content"));
    }
};

// Per step of the build (the first inside the load), the entries each list gave.
struct BatchCase {
    const char* name;
    int lawn, tree1, tree2;
    bool frames;
    std::vector<std::vector<size_t>> steps;  // lawn, tree 1, tree 2 sprites made after each step
};

void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

class DecorationBatchTest : public MapLifeTest, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(DecorationBatchTest, BuildsAHundredAndOneAStepAndOneOfEachFurtherList) {
    const BatchCase& c = GetParam();
    content().write("map_config/temp_map_sprite.txt", record("map_lawn", c.lawn, "lawn.png") +
                                                           record("map_tree1", c.tree1, "tree.png") +
                                                           record("map_tree2", c.tree2, "bush.png"));
    if (c.frames) frames({"lawn.png", "tree.png", "bush.png"});
    load_quiet_map();
    start_map();
    for (size_t step = 0; step < c.steps.size(); ++step) {
        if (step > 0) stepFrames(1);
        EXPECT_EQ(children_of("node_lawn"), c.steps[step][0]) << "step " << step + 1;
        EXPECT_EQ(children_of("node_tree_1"), c.steps[step][1]) << "step " << step + 1;
        EXPECT_EQ(children_of("node_tree_2"), c.steps[step][2]) << "step " << step + 1;
        // The step that takes the last entries opens the scene.
        EXPECT_EQ(room()->isScheduled("of_story_event"), step + 1 == c.steps.size()) << "step " << step + 1;
    }
    // Built from the end of each list, at 1.26 whatever the list's scale.
    if (c.frames && c.lawn > 0) {
        plat::Node* first = findNode("node_lawn")->getChildren().front();
        EXPECT_EQ(first->getPosition(), plat::Vec2(100 + c.lawn - 1, 200 + c.lawn - 1));
        EXPECT_FLOAT_EQ(first->getScaleX(), 1.26f);
        EXPECT_FLOAT_EQ(first->getScaleY(), 1.26f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, DecorationBatchTest,
    ::testing::Values(BatchCase{"LawnOnly", 250, 0, 0, true, {{101, 0, 0}, {202, 0, 0}, {250, 0, 0}}},
                      BatchCase{"LawnAndTrees", 60, 60, 0, true, {{60, 41, 0}, {60, 60, 0}}},
                      BatchCase{"OneOfEachFurtherList", 250, 3, 3, true, {{101, 1, 1}, {202, 2, 2}, {250, 3, 3}}},
                      BatchCase{"MissingFramesStillCount", 150, 10, 0, false, {{0, 0, 0}, {0, 0, 0}}}),
    [](const ::testing::TestParamInfo<BatchCase>& info) { return std::string(info.param.name); });

// Entries without a frame use the budget: the tree list waits for them.
TEST_F(MapLifeTest, EntriesWithoutAFrameUseTheBudget) {
    content().write("map_config/temp_map_sprite.txt",
                    record("map_lawn", 150, "missing.png") + record("map_tree1", 10, "tree.png"));
    frames({"tree.png"});
    load_quiet_map();
    start_map();
    EXPECT_EQ(children_of("node_tree_1"), 1u);
    stepFrames(1);
    EXPECT_EQ(children_of("node_lawn"), 0u);
    EXPECT_EQ(children_of("node_tree_1"), 10u);
}

// The smog takes its own time: the scene opens while it is still built, and
// a zone that is open gets none.
TEST_F(MapLifeTest, SmogIsBuiltBesideTheSceneAndNotForOpenZones) {
    std::string smog = record("node_tree_smog", 200, "smog.png");
    for (const char* zone : StoryManager::kMapZones) smog += record(std::string("node_") + zone + "_smog", 2, "smog.png");
    content().write("map_config/temp_map_smog_sprite.txt", smog);
    content().write("map_config/temp_map_sprite.txt", record("map_lawn", 3, "lawn.png"));
    frames({"smog.png", "lawn.png"});
    load_quiet_map();
    story().smog_list[1].is_cleared = true;  // "map_field", opened on an earlier visit
    start_map();
    EXPECT_EQ(children_of("node_tree_smog"), 101u);
    EXPECT_EQ(children_of("node_map_playground_smog"), 1u);
    EXPECT_EQ(children_of("node_map_field_smog"), 0u);
    EXPECT_EQ(children_of("node_map_lighthouse_smog"), 1u);
    plat::Node* cloud = findNode("node_tree_smog")->getChildren().front();
    EXPECT_FLOAT_EQ(cloud->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(cloud->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(cloud->getRotationSkewX(), 10);
    EXPECT_FLOAT_EQ(cloud->getRotationSkewY(), 20);
    stepFrames(1);
    // The decoration is done: the scene is open while the smog still builds.
    EXPECT_TRUE(room()->isScheduled("of_story_event"));
    EXPECT_NE(findNode("click_mainhouse_001"), nullptr);
    EXPECT_EQ(children_of("node_tree_smog"), 200u);
    EXPECT_EQ(children_of("node_map_playground_smog"), 2u);
    EXPECT_EQ(children_of("node_map_field_smog"), 0u);
}

// Building the part that opens a zone blows the zone's smog away while the
// view goes there; the next visit builds no smog there.
TEST_F(MapLifeTest, TheSmogOfAZoneFadesWhenItsPartIsBuiltAndStaysGoneAfterARestart) {
    load_quiet_map();
    shipped_frames();
    built("map", {"mainhouse_001", "mainhouse_002", "mainhouse_003", "mainhouse_004", "mainhouse_005",
                  "mainhouse_006", "playground_001", "playground_002"});
    g->magic->money3 = 200;
    open_home();
    stepSeconds(0.2);
    plat::Node* field = findNode("node_map_field_smog");
    ASSERT_NE(field, nullptr);
    ASSERT_GT(field->getChildrenCount(), 0u);
    EXPECT_EQ(children_of("node_map_playground_smog"), 0u);
    std::vector<plat::Vec2> before;
    for (plat::Node* cloud : field->getChildren()) before.push_back(cloud->getPosition());

    ASSERT_NE(price_button("playground_003"), nullptr);
    tapNode(PUI::of_find_by_name(price_button("playground_003"), "button_part_buy_click"));
    stepSeconds(2.5);
    ASSERT_NE(room()->of_part_dialog(), nullptr);
    tapNode(PUI::of_find_by_name(findNode("csb_part_content_1"), "button_part"));
    tapNode(findNode("button_ok"));
    EXPECT_EQ(field->getChildren().front()->getOpacity(), 255);
    stepSeconds(6);
    EXPECT_TRUE(saved_bought("playground_003"));
    size_t i = 0;
    for (plat::Node* cloud : field->getChildren()) {
        EXPECT_EQ(cloud->getOpacity(), 0);
        EXPECT_EQ(cloud->getPosition(), before[i++] + plat::Vec2(200, 0));
    }
    EXPECT_EQ(story().unlocked_map_area, "");
    // The view went to the field.
    const plat::Vec2 marker = findNode("node_map_field")->getPosition();
    EXPECT_NEAR(room()->of_scroll_view()->getScrolledPercentHorizontal(), marker.x / 10800 * 100, 0.5);

    restart("map");
    stepSeconds(0.2);
    EXPECT_EQ(children_of("node_map_field_smog"), 0u);
    EXPECT_EQ(children_of("node_map_playground_smog"), 0u);
    EXPECT_GT(children_of("node_map_pool_smog"), 0u);
}

// The zones of the left side drift left; every other zone drifts right.
TEST_F(MapLifeTest, SmogDriftsLeftOnlyForThePetAreaPoolAndGarage) {
    load_quiet_map();
    shipped_frames();
    open_home();
    for (const char* zone : StoryManager::kMapZones) {
        plat::Node* cloud = findNode(std::string("node_") + zone + "_smog")->getChildren().front();
        const plat::Vec2 start = cloud->getPosition();
        room()->of_area_smog_fade_away(zone);
        stepSeconds(2.0);
        const std::string z = zone;
        const float dx = z == "map_petarea" || z == "map_pool" || z == "map_garage" ? -200.0f : 200.0f;
        EXPECT_EQ(cloud->getPosition(), start + plat::Vec2(dx, 0)) << zone;
        EXPECT_EQ(cloud->getOpacity(), 0) << zone;
    }
}

TEST_F(MapLifeTest, TheScreenRectangleIsTheVisibleMapGrownByTheMargin) {
    load_quiet_map();
    open_home();
    plat::Node* panel = findNode("panel_map");
    const plat::Vec2 a = panel->convertToNodeSpace(plat::Vec2(0, 0));
    const plat::Vec2 b = panel->convertToNodeSpace(plat::Vec2(1920, 1080));
    const plat::Rect plain = room()->of_check_screen_node(0);
    EXPECT_EQ(plain, plat::Rect(a.x, a.y, b.x - a.x, b.y - a.y));
    EXPECT_NEAR(plain.size.width, 1280, 0.01);  // the map at 1.5 on a 1920 wide screen
    const plat::Rect wide = room()->of_check_screen_node(500);
    EXPECT_EQ(wide, plat::Rect(a.x - 500, a.y - 500, b.x - a.x + 1000, b.y - a.y + 1000));
}

// Once a part of the main house stands, a role walks its route into view,
// turns to the player and says an arrival line, then a tap makes it speak.
TEST_F(MapLifeTest, ARoleWalksItsRouteIntoViewAndSpeaks) {
    role_skeletons();
    load_quiet_map();
    built("map", {"mainhouse_001"});
    open_home();
    DialogRoomLayer* home = room();
    ASSERT_NE(home, nullptr);
    const std::string front = home->walk_role_front;
    const std::string back = home->walk_role_back;
    ASSERT_FALSE(front.empty());
    plat::Node* walker = findNode("node_role_1_route");
    ASSERT_NE(walker, nullptr);
    EXPECT_FALSE(walker->isVisible());
    EXPECT_EQ(findNode("node_role_1")->getChildrenCount(), 2u);
    const RoutePointConfig& route = *story().route_list.front();
    EXPECT_FALSE(home->of_check_screen_node(0).containsPoint(route.start_pos));
    EXPECT_TRUE(home->of_check_screen_node(0).containsPoint(route.step_4));

    // Routes are chosen on every fourth tick of the role's 1 s timer.
    stepSeconds(3.7);
    EXPECT_FALSE(walker->isVisible());
    stepSeconds(0.4);
    EXPECT_TRUE(walker->isVisible());
    EXPECT_EQ(home->walk_route_node, "node_role_1");
    // Up and to the right: from behind, mirrored, at 80 a second.
    EXPECT_EQ(shown_view("node_role_1"), back);
    EXPECT_FLOAT_EQ(findNode("node_role_1")->getScaleX(), -1);
    stepSeconds(0.8);
    EXPECT_GT(walker->getPositionX(), route.start_pos.x);
    EXPECT_LT(walker->getPositionX(), route.step_1.x);
    // Four steps of 150 along the longer axis: 7.5 s in all.
    stepSeconds(6.6);
    EXPECT_EQ(walker->getPosition(), route.step_4);
    EXPECT_EQ(shown_view("node_role_1"), front);
    auto* standing = dynamic_cast<plat::spine::SkeletonAnimation*>(findNode("node_role_1")->getChildByName(front));
    ASSERT_NE(standing, nullptr);
    EXPECT_EQ(standing->getCurrent(1)->getAnimationName(), "act_idle01");
    EXPECT_TRUE(standing->getCurrent(1)->getLoop());

    // The arrival line of the route's part of the map.
    plat::Node* bubble = findNode("node_speak_1");
    stepSeconds(0.35);
    EXPECT_FLOAT_EQ(bubble->getScale(), 1);
    std::set<std::string> arrival;
    for (const SpeakConfig* line : story().of_get_speak_content("map_mainhouse", home->walk_role_name)) {
        arrival.insert(line->en_part_area_desc);
    }
    const std::string said = bubble_text(1)->getString();
    EXPECT_EQ(arrival.count(said), 1u) << said;
    stepSeconds(3.4);
    EXPECT_FLOAT_EQ(bubble->getScale(), 0);

    // A tap four ticks after a bubble is too soon; from the fifth it speaks.
    ASSERT_TRUE(tapNode("button_role_1"));
    stepFrames(1);
    EXPECT_EQ(bubble_text(1)->getString(), said);
    EXPECT_FLOAT_EQ(bubble->getScale(), 0);
    stepSeconds(1.1);
    ASSERT_TRUE(tapNode("button_role_1"));
    stepSeconds(0.35);
    EXPECT_FLOAT_EQ(bubble->getScale(), 1);
    std::set<std::string> clicks;
    for (const SpeakConfig* line : story().of_get_speak_content("map_click", home->walk_role_name)) {
        clicks.insert(line->en_part_area_desc);
    }
    EXPECT_EQ(clicks.count(bubble_text(1)->getString()), 1u);
    // The walker stays where it stopped while it is in view.
    stepSeconds(8);
    EXPECT_EQ(walker->getPosition(), route.step_4);
}

// Nothing has been walked yet: no bubble, not even an idle one.
TEST_F(MapLifeTest, NoRoleSpeaksBeforeItHasWalked) {
    role_skeletons();
    load_quiet_map();
    open_home();
    stepSeconds(30);
    EXPECT_EQ(room()->walk_route_node, "");
    EXPECT_FLOAT_EQ(findNode("node_speak_1")->getScale(), 0);
    EXPECT_FLOAT_EQ(findNode("node_speak_2")->getScale(), 0);
}

// Without its pictures the role still walks and speaks; only its skeletons are missing.
TEST_F(MapLifeTest, ARoleWithoutItsSkeletonsStillWalksAndSpeaks) {
    testsupport::ShippedWithout no_roles({"map/spine/role"});
    load_quiet_map();
    built("map", {"mainhouse_001"});
    open_home();
    EXPECT_EQ(findNode("node_role_1")->getChildrenCount(), 0u);
    stepSeconds(12);
    EXPECT_EQ(findNode("node_role_1_route")->getPosition(), story().route_list.front()->step_4);
    EXPECT_FALSE(bubble_text(1)->getString().empty());
}

// Each heading walks with its own view and mirroring; a step of no length
// goes straight on.
TEST_F(MapLifeTest, TheHeadingChoosesTheViewAndTheMirroring) {
    role_skeletons();
    content().write("config/route_point_config.txt", R"([{"route_id":"r","part_area_id":"map_mainhouse",
        "node_name":"node_role_1","step_number":5,"start_pos":"4400_3000","step_1":"4600_3000",
        "step_2":"4600_3200","step_3":"4500_3200","step_4":"4500_3000","step_5":"4500_3000","step_6":""}])");
    load_quiet_map();
    built("map", {"mainhouse_001"});
    open_home();
    const std::string front = room()->walk_role_front;
    const std::string back = room()->walk_role_back;
    struct Leg {
        double at;  // seconds after the scene opened
        std::string view;
        float scale;
    };
    // Right (90), up (0), left (-90), down (180).
    const Leg legs[] = {{4.2, back, -1}, {6.7, back, 1}, {9.2, front, 1}, {10.45, front, -1}};
    double now = 0;
    for (const Leg& leg : legs) {
        stepSeconds(leg.at - now);
        now = leg.at;
        EXPECT_EQ(shown_view("node_role_1"), leg.view) << leg.at;
        EXPECT_FLOAT_EQ(findNode("node_role_1")->getScaleX(), leg.scale) << leg.at;
    }
    stepSeconds(12.95 + 0.1 - now);
    EXPECT_FALSE(room()->walk_moving);
    auto* standing =
        dynamic_cast<plat::spine::SkeletonAnimation*>(findNode("node_role_1")->getChildByName(front));
    EXPECT_EQ(standing->getCurrent(1)->getAnimationName(), "act_idle01");
}

struct LineCase {
    const char* name;
    std::string line;
    plat::Size area;
    plat::Size frame;
    std::string shown;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class BubbleSizeTest : public MapLifeTest, public ::testing::WithParamInterface<LineCase> {};

// The bubble takes the size of the line's length in bytes; a line cut
// inside a character shows its whole characters.
TEST_P(BubbleSizeTest, SizesTheBubbleByTheLinesBytes) {
    const LineCase& c = GetParam();
    role_skeletons();
    content().write("config/route_point_config.txt", R"([{"route_id":"r","part_area_id":"map_mainhouse",
        "node_name":"node_role_1","step_number":1,"start_pos":"4900_2700","step_1":"4900_2850"}])");
    std::string rows;
    for (const char* role : {"Amelia", "Lucas"}) {
        if (!rows.empty()) rows += ",";
        rows += R"({"speak_id":"s","role_name":")" + std::string(role) + R"(","part_area_id":"map_click","en_part_area_desc":")" +
                c.line + R"(","de_part_area_desc":"Hallo"})";
    }
    content().write("map_config/map_story_speak.txt", "[" + rows + "]");
    load_quiet_map();
    built("map", {"mainhouse_001"});
    open_home();
    stepSeconds(6.1);
    ASSERT_EQ(room()->walk_route_node, "node_role_1");
    ASSERT_TRUE(tapNode("button_role_1"));
    stepFrames(1);
    plat::ui::Text* label = bubble_text(1);
    EXPECT_EQ(label->getString(), c.shown);
    EXPECT_FLOAT_EQ(label->getFontSize(), 20);
    EXPECT_EQ(label->getTextAreaSize(), c.area);
    EXPECT_EQ(findNode("sp_speak_frame")->getContentSize(), c.frame);
}

const std::string k50(50, 'a');

INSTANTIATE_TEST_SUITE_P(
    Lines, BubbleSizeTest,
    ::testing::Values(
        LineCase{"Short32", std::string(32, 'a'), {210, 50}, {225, 55}, std::string(32, 'a')},
        LineCase{"Middle33", std::string(33, 'a'), {210, 90}, {225, 95}, std::string(33, 'a')},
        LineCase{"Middle50", k50, {210, 90}, {225, 95}, k50},
        LineCase{"Long51", std::string(51, 'a'), {210, 125}, {225, 130}, std::string(51, 'a')},
        LineCase{"LongerThanTheBubble", std::string(300, 'b'), {210, 125}, {225, 130}, std::string(300, 'b')},
        LineCase{"CutInsideACharacter", k50 + "\xC3", {210, 90}, {225, 95}, k50},
        LineCase{"CutInsideAThreeByteCharacter", k50 + "\xE2\x82", {210, 90}, {225, 95}, k50},
        LineCase{"WholeTwoByteCharacters", std::string(48, 'a') + "\xC3\xA9", {210, 90}, {225, 95},
                 std::string(48, 'a') + "\xC3\xA9"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// Korean has no column of its own: its bubble shows the English line.
TEST_F(MapLifeTest, AKoreanPlayerReadsTheEnglishLine) {
    content().write("config/route_point_config.txt", R"([{"route_id":"r","part_area_id":"map_mainhouse",
        "node_name":"node_role_1","step_number":1,"start_pos":"4900_2700","step_1":"4900_2850"}])");
    content().write("map_config/map_story_speak.txt",
                    R"([{"role_name":"Amelia","part_area_id":"map_click","en_part_area_desc":"Hello","de_part_area_desc":"Hallo"},
                        {"role_name":"Lucas","part_area_id":"map_click","en_part_area_desc":"Hello","de_part_area_desc":"Hallo"}])");
    load_quiet_map();
    built("map", {"mainhouse_001"});
    open_home();
    g->language = "ko";
    stepSeconds(6.1);
    ASSERT_TRUE(tapNode("button_role_1"));
    stepFrames(1);
    EXPECT_EQ(bubble_text(1)->getString(), "Hello");
    g->language = "de";
    stepSeconds(5.1);
    ASSERT_TRUE(tapNode("button_role_1"));
    stepFrames(1);
    EXPECT_EQ(bubble_text(1)->getString(), "Hallo");
}

const char* const kCars[] = {"black_car_front", "black_car_back", "bus_front", "bus_back", "ice_car_front",
                             "ice_car_back", "red_car_front", "red_car_back", "yellow_car_front", "yellow_car_back"};

// A vehicle drives past right away and another every 30 s; a vehicle drawn
// again restarts its trip on the one skeleton it has.
TEST_F(MapLifeTest, ACarPassesOnItsTimer) {
    for (const char* car : kCars) skeleton(std::string("spine/car/") + car + "/" + car, {"drive"}, 5);
    load_quiet_map();
    plat::spine::SkeletonLog::clear();
    start_map();
    plat::Node* cars = findNode("node_car");
    ASSERT_NE(cars, nullptr);
    ASSERT_EQ(cars->getChildrenCount(), 1u);
    plat::Node* first = cars->getChildren().front();
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(acts_of(first), std::vector<std::string>{"drive"});
    stepSeconds(0.12);
    EXPECT_TRUE(first->isVisible());

    auto drives = [&] {
        size_t n = 0;
        for (plat::Node* car : cars->getChildren()) n += acts_of(car).size();
        return n;
    };
    stepSeconds(29.7);
    EXPECT_EQ(drives(), 1u);
    // Twelve more draws over six minutes: some index comes again.
    stepSeconds(6 * 60);
    EXPECT_EQ(drives(), 13u);
    EXPECT_LT(cars->getChildrenCount(), 13u);
    std::set<std::string> names;
    for (plat::Node* car : cars->getChildren()) {
        EXPECT_TRUE(names.insert(car->getName()).second);
        const int index = std::stoi(car->getName().substr(std::string("car_spine_").size()));
        EXPECT_EQ(car->getPosition(), index % 2 == 0 ? plat::Vec2(2650, 4045) : plat::Vec2(2640, 4050));
        auto* skeleton = dynamic_cast<plat::spine::SkeletonAnimation*>(car);
        ASSERT_NE(skeleton, nullptr);
        EXPECT_EQ(skeleton->getCurrent(1) ? skeleton->getCurrent(1)->getAnimationName() : "drive", "drive");
    }
}

// Cars are the map's: a room has none, and without their pictures the map has none.
TEST_F(MapLifeTest, NoCarWithoutItsPicture) {
    testsupport::ShippedWithout no_cars({"spine/car"});
    load_quiet_map();
    open_home();
    stepSeconds(31);
    EXPECT_EQ(findNode("node_car")->getChildrenCount(), 0u);
    EXPECT_TRUE(room()->isScheduled("of_car_update"));
}

}  // namespace
