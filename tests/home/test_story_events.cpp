/*
 * Drives the home's story event queue from outside: events are pushed and signalled before the
 * home opens, then game time runs and the tests look at what each event led to. They cover how
 * events are taken from the queue, paragraphs that hand on to one another, the award box check and
 * the celebration with its ribbon. Tables, layouts and skeletons that a case needs are written as
 * content before the story is loaded. The parameterised suites share one fixture and differ in the
 * data of their cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "HomeTest.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "home/DialogStoryTask.h"
#include "menu/PanelCoinPub.h"

namespace {

using testsupport::findNode;
using testsupport::stepFrames;
using testsupport::stepSeconds;

class StoryEventsTest : public HomeTest {
protected:
    // The map visited before and no cash: nothing of its own to tell.
    void prepare() {
        load_story();
        area("map").is_first = true;
        area("map").is_unlock_room = true;
    }
    static StoryEvent action(StoryActionType type, const std::string& parameter = "") {
        StoryEvent e;
        e.action_type = type;
        e.action_parameter = parameter;
        return e;
    }
    // Pushing an event is not enough: the flag tells the poll that something is waiting. It is a
    // plain bool, so queueing twice before a poll still leaves one signal.
    static void queue(const StoryEvent& e) {
        story().of_push_story_event(e);
        story().new_story_event = true;
    }
};

TEST_F(StoryEventsTest, ThePollTakesOneEventForEachSignal) {
    prepare();
    StoryEvent first_part;
    first_part.part_event_type = PART_EVENT_OPEN;
    first_part.event_part_id = "mainhouse_001";
    StoryEvent living_room;
    living_room.event_type = STORY_EVENT_LIVINGROOM_STORY;
    queue(first_part);
    queue(living_room);
    open_home();
    stepSeconds(1.5);
    // The opening of the first part needs no reaction; the second event waits.
    ASSERT_EQ(story().get_story_event().size(), 1u);
    EXPECT_EQ(story().get_story_event().front().event_type, STORY_EVENT_LIVINGROOM_STORY);
    EXPECT_EQ(playing_paragraph(), "");
    EXPECT_EQ(room()->of_part_dialog(), nullptr);
}

struct ChainCase {
    const char* name;
    const char* paragraphs;  // the map's paragraph table
    bool task_list;          // ends in the task list; else the room's interface comes back
};

// GoogleTest finds this overload through the argument's type and prints the case's name in
// messages, in place of the raw bytes of the struct.
void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

// Paragraphs that are not played hand on to the next one or to their action.
class ParagraphChainTest : public StoryEventsTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(ParagraphChainTest, EndsInTheLastParagraphsAction) {
    // The paragraph table is replaced before prepare() loads the story.
    content().write("map_config/map_story_paragraph.txt", GetParam().paragraphs);
    prepare();
    queue(action(ACTION_PARAGRAPH, "p_a"));
    open_home();
    stepSeconds(0.5);
    // Half a second covers the whole chain, since paragraphs that are not played take no time of
    // their own. A chain without an end would show here as a hang or as an event left in the
    // queue.
    EXPECT_EQ(findNode(DialogStoryTask::kRootName) != nullptr, GetParam().task_list);
    if (!GetParam().task_list) { EXPECT_EQ(bar_state(), 2); }
    EXPECT_TRUE(story().get_story_event().empty());
    EXPECT_EQ(playing_paragraph(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Chains, ParagraphChainTest,
    ::testing::Values(
        ChainCase{"ToTheTaskList", R"([
            {"paragraph_id":"p_a","action_finished":"do_paragrpah","action_finished_parameter":"p_b"},
            {"paragraph_id":"p_b","action_finished":"do_paragrpah","action_finished_parameter":"p_c"},
            {"paragraph_id":"p_c","action_finished":"do_part_buy_store"}])",
                  true},
        // A chain that leads back to itself ends like a paragraph without an action.
        ChainCase{"BackToItself", R"([
            {"paragraph_id":"p_a","action_finished":"do_paragrpah","action_finished_parameter":"p_b"},
            {"paragraph_id":"p_b","action_finished":"do_paragrpah","action_finished_parameter":"p_a"}])",
                  false}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

// One row of the check: the boxes already taken, whether the box panel opens, the event left in
// the queue afterwards, and whether that event is signalled. ACTION_NONE stands for an empty
// queue.
struct BoxCase {
    int state;
    bool box_action;
    StoryActionType queued;
    bool signalled;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << "box state " << c.state; }

class AwardBoxCheckTest : public StoryEventsTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(AwardBoxCheckTest, OpensTheNextBoxOrTheRoomMenu) {
    prepare();
    // With 3 boxes, state 2 opens the last one and leaves a new area check queued without a
    // signal. State 3 has no box left, so the room menu's event is queued and signalled at once.
    area("map").award_box_state = GetParam().state;  // of 3 boxes
    queue(action(ACTION_AREA_CHECK));
    open_home();
    stepSeconds(0.3);
    // The home bar's award box opens behind a cover.
    EXPECT_EQ(map_scene()->coin_panel->getChildByName("panel") != nullptr, GetParam().box_action);
    const std::vector<StoryEvent> left = story().get_story_event();
    ASSERT_EQ(left.size(), GetParam().queued == ACTION_NONE ? 0u : 1u);
    // The queue is empty in the state 0 case, and front() must not be called on it.
    if (left.empty()) return;
    EXPECT_EQ(left.front().action_type, GetParam().queued);
    EXPECT_EQ(story().new_story_event, GetParam().signalled);
}

INSTANTIATE_TEST_SUITE_P(Boxes, AwardBoxCheckTest,
                         ::testing::Values(BoxCase{0, true, ACTION_NONE, false},
                                           BoxCase{2, true, ACTION_AREA_CHECK, false},
                                           BoxCase{3, false, ACTION_OPEN_ROOM, true}),
                         [](const ::testing::TestParamInfo<BoxCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the state is joined on without a space, as in "State2".
                             return "State" + std::to_string(info.param.state);
                         });

struct RibbonCase {
    const char* name;
    int frames;  // the ribbon's own length, 60 a second
};
void PrintTo(const RibbonCase& c, std::ostream* os) { *os << c.name; }

// The celebration's ribbon removes itself when its timeline ends; the
// delayed steps act on it only while it is there.
class CelebrationTest : public StoryEventsTest, public ::testing::WithParamInterface<RibbonCase> {};

TEST_P(CelebrationTest, PlaysTheRibbonAndThenTheAreasParagraph) {
    // At 60 frames a second, 180 frames last 3 seconds and 20 frames a third of a second. The
    // short ribbon has therefore removed itself before the look at 0.7 seconds, while the long one
    // is still there.
    const bool long_ribbon = GetParam().frames > 150;
    content().write("csb/csb_ui_home/node_effect/effect_coloured_ribbon.json",
                    R"({"root":{"type":"Node","name":"effect_coloured_ribbon","children":[{"type":"Sprite","name":"sp"}]},
                        "timeline":{"duration":)" + std::to_string(GetParam().frames) + "}}");
    auto* files = plat::FileUtils::getInstance();
    const std::string spine = std::string(FW_SOURCE_DIR) + "/tests/data/spine/spine_test";
    // The test skeleton is stored under the name the celebration loads, both its data and its
    // atlas, so that "welldone" can be created on the ribbon.
    content().write("story_config/welldone/baby_m_welldone.json", files->getStringFromFile(spine + ".json"));
    content().write("story_config/welldone/baby_m_welldone.atlas", files->getStringFromFile(spine + ".atlas"));
    prepare();
    queue(action(ACTION_SCENE_CONGRATULATE, "map_finished"));
    open_home();
    stepSeconds(0.3);
    EXPECT_EQ(bar_state(), 1);
    stepSeconds(0.4);
    plat::Node* ribbon = findNode("effect_coloured_ribbon");
    ASSERT_EQ(ribbon != nullptr, long_ribbon);
    if (ribbon) {
        EXPECT_NE(ribbon->getChildByName("welldone"), nullptr);
    }
    EXPECT_EQ(findNode("welldone") != nullptr, long_ribbon);
    stepSeconds(2.0);
    // At 2.7 seconds the long ribbon's 3 seconds are not over yet, so it is a delayed step that
    // has cleared its content. For the short ribbon the same step finds nothing and must pass
    // without harm.
    EXPECT_EQ(findNode("sp"), nullptr);
    EXPECT_EQ(findNode("welldone"), nullptr);
    stepSeconds(1.4);
    // The paragraph named in the event's parameter plays by 4.1 seconds with either ribbon, so the
    // celebration goes on even when its ribbon ended early.
    EXPECT_EQ(playing_paragraph(), "map_finished");
}

INSTANTIATE_TEST_SUITE_P(Ribbons, CelebrationTest,
                         ::testing::Values(RibbonCase{"Long", 180}, RibbonCase{"Short", 20}),
                         [](const ::testing::TestParamInfo<RibbonCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
