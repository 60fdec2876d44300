/*
 * Checks how StoryManager queues story events and keeps both the queue and the trigger list in
 * text files. The tests drive the shared manager behind story(), then compare its lists with the
 * exact text of those files. Assigning a fresh StoryManager stands for a restart, so whatever
 * comes back afterwards was read from disk. The trigger table has to be written before
 * of_story_event_list_load, which pairs its entries with the saved done marks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoryTest.h"

namespace {

class EventsTest : public StoryTest {
protected:
    // Sets just the two action fields. Tests that need an event type, text or skin fill them in on
    // the returned copy.
    static StoryEvent event(StoryActionType action, const std::string& parameter) {
        StoryEvent e;
        e.action_type = action;
        e.action_parameter = parameter;
        return e;
    }
    static std::string queue_file() { return PF::read_string(StoryManager::kEventQueueFile); }
    static std::string list_file() { return PF::read_string(StoryManager::kEventListFile); }
    // Call this before of_story_event_list_load. The order a to e matters, because saved marks are
    // matched to entries by position.
    void write_triggers() {
        content().write("story_config/story_event_list.txt",
                        R"([{"event_id":"a"},{"event_id":"b"},{"event_id":"c"},{"event_id":"d"},{"event_id":"e"}])");
    }
    static std::vector<bool> done() {
        std::vector<bool> d;
        for (const StoryEventList& e : story().story_event_list) d.push_back(e.done);
        return d;
    }
};

TEST_F(EventsTest, ADefaultEventIsEmpty) {
    const StoryEvent e;
    EXPECT_EQ(e.event_type, 0);
    EXPECT_EQ(e.action_type, 0);
    EXPECT_EQ(e.part_event_type, 0);
    EXPECT_TRUE(e.event_text.empty() && e.action_parameter.empty() && e.part_id.empty() && e.skin_id.empty() &&
                e.event_part_id.empty() && e.part_marker.empty() && e.event_part_node.empty());
    EXPECT_FALSE(e.is_festival);
    EXPECT_TRUE(StoryManager().new_story_event);
}

TEST_F(EventsTest, PushAndPopKeepTheQueueAndItsFileInStep) {
    story().of_push_story_event(event(ACTION_PARAGRAPH, ""));
    // Six fields, each followed by a comma: event type, text, action, parameter, part event type
    // and skin. ACTION_PARAGRAPH is written as 7.
    EXPECT_EQ(queue_file(), "0,,7,,0,,\n");
    StoryEvent skin = event(ACTION_NONE, "");
    skin.part_event_type = PART_EVENT_DONE;
    skin.skin_id = "sofa_s1";
    skin.event_text = "chosen";
    story().of_push_story_event(skin);
    story().of_pop_story_event();
    // Popping takes the oldest event, so the paragraph leaves and the skin event moves to the
    // front.
    ASSERT_EQ(story().get_story_event().size(), 1u);
    EXPECT_EQ(story().get_story_event()[0].skin_id, "sofa_s1");
    EXPECT_EQ(queue_file(), "0,chosen,0,,2,sofa_s1,\n");
    story().of_pop_story_event();
    EXPECT_EQ(queue_file(), "");
    EXPECT_TRUE(story().get_story_event().empty());
    // Popping an empty queue writes nothing.
    writableDir().write(StoryManager::kEventQueueFile, "marker");
    story().of_pop_story_event();
    EXPECT_EQ(queue_file(), "marker");
}

TEST_F(EventsTest, QueuedEventsSurviveARestart) {
    StoryEvent first = event(ACTION_TEACH, "teach_step_001");
    first.event_type = STORY_EVENT_NAME_INPUT;
    story().of_push_story_event(first);
    story().of_push_story_event(event(ACTION_SCENE_CONGRATULATE, "kitchen_done"));
    const std::string saved = queue_file();

    story() = StoryManager();
    story().of_load_part_config2();
    const std::vector<StoryEvent> queue = story().get_story_event();
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].event_type, STORY_EVENT_NAME_INPUT);
    EXPECT_EQ(queue[0].action_type, ACTION_TEACH);
    EXPECT_EQ(queue[0].action_parameter, "teach_step_001");
    EXPECT_EQ(queue[1].action_type, ACTION_SCENE_CONGRATULATE);
    // Loading and writing back must reproduce the same text, or the file would change from one
    // restart to the next.
    EXPECT_EQ(queue_file(), saved);
}

TEST_F(EventsTest, AQueueFileWithoutAnEventIsKeptAside) {
    // Neither line has enough fields to make an event, so the load leaves the queue empty.
    writableDir().write(StoryManager::kEventQueueFile, "7,x\ngarbage");
    story().of_story_event_load();
    EXPECT_TRUE(story().get_story_event().empty());
    story().of_push_story_event(event(ACTION_PARAGRAPH, "p"));
    // The push rewrites the queue file, so the unreadable text must have been copied aside by then
    // or it would be lost.
    EXPECT_EQ(writableDir().read("story_event_data.corrupt"), "7,x\ngarbage");
    EXPECT_EQ(queue_file(), "0,,7,p,0,,\n");
}

TEST_F(EventsTest, ALoadedQueueIsWrittenBackWithEveryEventReadAfterThoseQueued) {
    story().of_push_story_event(event(ACTION_TEACH, "t"));
    // The middle line is too short and is dropped without stopping the load. One event already
    // queued plus two read gives t, a, b.
    writableDir().write(StoryManager::kEventQueueFile, "0,,7,a,0,,\nshort,line\n9,x,16,b,2,s,\n");
    story().of_story_event_load();
    const std::vector<StoryEvent> queue = story().get_story_event();
    ASSERT_EQ(queue.size(), 3u);
    EXPECT_EQ(queue[0].action_parameter, "t");
    EXPECT_EQ(queue[2].event_type, STORY_EVENT_LIVINGROOM_STORY);
    EXPECT_EQ(queue[2].skin_id, "s");
    EXPECT_EQ(queue_file(), "0,,15,t,0,,\n0,,7,a,0,,\n9,x,16,b,2,s,\n");
}

TEST_F(EventsTest, TheTriggerFileIsMadeOnTheFirstRunAndReadByPosition) {
    write_triggers();
    story().of_story_event_list_load();
    EXPECT_EQ(list_file(), "a,0,\nb,0,\nc,0,\nd,0,\ne,0,\n");

    writableDir().write(StoryManager::kEventListFile, "a,1,\nb,0,\ne,1,\nd,1\nc,1,\nx,1,\ny,1,\n");
    story() = StoryManager();
    story().of_story_event_list_load();
    // Line 3 names e, which is entry 5: entry 3 stays undone, entry 5 reads line 5 only.
    EXPECT_EQ(done(), (std::vector<bool>{true, false, false, true, false}));
    EXPECT_EQ(list_file(), "a,1,\nb,0,\ne,1,\nd,1\nc,1,\nx,1,\ny,1,\n");
    // Saving writes one line per table entry under that entry's own id, so x and y disappear and c
    // and e come out as 0.
    story().story_event_list[1].done = true;
    story().of_story_event_list_save();
    EXPECT_EQ(list_file(), "a,1,\nb,1,\nc,0,\nd,1,\ne,0,\n");
}

TEST_F(EventsTest, LevelTriggersAndTheBabyDressUpTriggers) {
    content().write("story_config/story_event_list.txt",
                    R"([{"event_id":"l3","trigger_type":"event_match_succ","trigger_parameter":"3"},
                        {"event_id":"b1","trigger_type":"event_baby_dressup_done","action_type":"do_paragrpah",
                         "action_parameter":"baby_bedroom_p103"}])");
    story().of_story_event_list_load();
    EXPECT_TRUE(story().of_is_exit_level(3));
    EXPECT_FALSE(story().of_is_exit_level(4));
    // Cleared by hand because a new manager starts with it true; the later check then proves that
    // the trigger set it.
    story().new_story_event = false;
    story().of_story_trigger();
    EXPECT_TRUE(story().get_story_event().empty());
    pass_levels(6);
    story().of_story_trigger();
    ASSERT_EQ(story().get_story_event().size(), 1u);
    EXPECT_EQ(story().get_story_event()[0].action_type, ACTION_PARAGRAPH);
    EXPECT_TRUE(story().new_story_event);
    // Six passed levels also exceed l3's parameter of 3, yet of_story_trigger marks just b1, the
    // trigger it queued.
    EXPECT_EQ(list_file(), "l3,0,\nb1,1,\n");
}

}  // namespace
