/*
 * Plays short paragraphs in a running scene and checks what the player sees and what the listener
 * hears. The fixture writes its own paragraph and sentence tables, loads them, then runs a scene
 * whose layer receives the StoryLayer under test. Frames, taps and the back key drive it on. The
 * listener records each report and closes the sender, so a paragraph's end shows up both in the
 * reports and in the layer's children. Story state such as part_built is set before a paragraph
 * opens, because it changes what the ending reports.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Catalogue.h"
#include "StoryTest.h"
#include "common/PUI.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/ui/Text.h"
#include "skeleton/SkeletonAnimation.h"
#include "story/StoryLayer.h"
#include "support/ShippedWithout.h"

namespace {

using testsupport::stepFrames;
using testsupport::stepSeconds;
using testsupport::tapNode;

// Keeps whether a sender was passed rather than the pointer itself, as the sender is closed right
// after the report is stored.
struct Report {
    bool from_scene;
    StoryEvent event;
};

// The home scene's side: closes a sender, keeps what it heard.
struct RecordingStoryListener : StoryListener {
    // A report without a sender leaves the scene open; one with a sender closes it here.
    void do_story_listener(DialogPub* sender, StoryEvent event) override {
        reports.push_back({sender != nullptr, event});
        if (sender) sender->of_close_dialog();
    }
    std::vector<Report> reports;
};

class StoryLayerTest : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        // The content folder comes first, so a table written by a test is found before a shipped
        // one of the same name.
        plat::FileUtils::getInstance()->setSearchPaths({content().path(),
                                                        std::string(FW_SOURCE_DIR) + "/tests/story/data/",
                                                        std::string(FW_SOURCE_DIR) + "/Resources/"});
        story_fixture::write_catalogue(content());
        // The paragraphs differ in how they end: p_chain names another paragraph, p_loop leaves
        // its action to its last sentence, p_empty has an action but no sentences, and p_walk has
        // no action at all.
        content().write("map_config/map_story_paragraph.txt", R"([
            {"paragraph_id":"p_walk","role_left1":"Amelia","role_right1":"Lucas","paragraph_play":true},
            {"paragraph_id":"p_chain","role_left1":"Amelia","action_finished":"do_paragrpah",
             "action_finished_parameter":"p_walk"},
            {"paragraph_id":"p_loop","role_left1":"Amelia"},
            {"paragraph_id":"p_text","role_right2":"Kitty"},
            {"paragraph_id":"p_empty","action_finished":"do_match_start"},
            {"paragraph_id":"mainhouse_p001","role_left1":"Amelia","action_finished":"do_match_start"}])");
        // Sentences belong to a paragraph by id and play in row order. The second row of p_walk
        // has no role and is narration. Each %s takes the player's name, twice in the third row.
        content().write("map_config/map_story_content.txt", R"([
            {"paragraph_id":"p_walk","setence_role":"Amelia","setence_talk":"talk_smile","en_story_content":"Hello %s!"},
            {"paragraph_id":"p_walk","en_story_content":"A quiet moment."},
            {"paragraph_id":"p_walk","setence_role":"Lucas","setence_talk":"talk_sad","en_story_content":"Bye %s, %s."},
            {"paragraph_id":"p_walk","setence_role":"Amelia","setence_talk":"talk_sad","en_story_content":"See you."},
            {"paragraph_id":"p_chain","setence_role":"Amelia","en_story_content":"Next."},
            {"paragraph_id":"p_loop","setence_role":"Amelia","en_story_content":"One."},
            {"paragraph_id":"p_loop","setence_role":"Amelia","en_story_content":"Two.","action_finished":"again"},
            {"paragraph_id":"p_text","setence_role":"Kitty","en_story_content":"Añ你😀b!","zh_story_content":"你好"},
            {"paragraph_id":"mainhouse_p001","setence_role":"Amelia","en_story_content":"Welcome."}])");
        // Loading has to follow the writes above, as the tables are read from those files.
        story().of_load_part_config1();
        story().of_load_part_config2();
        plat::Scene* scene = plat::Scene::create();
        layer = plat::Layer::create();
        scene->addChild(layer);
        plat::Director::getInstance()->runWithScene(scene);
        stepFrames(1);
    }

    // As the home scene opens it; one frame later unless asked not to step.
    StoryLayer* open(const std::string& paragraph_id, bool with_listener = true, bool step = true) {
        // The listener is attached before of_init_updata starts the paragraph, so that an early
        // report is heard. Without the step the caller sees the scene before a frame has passed.
        StoryLayer* s = StoryLayer::create();
        s->parent = layer;
        layer->addChild(s, 999);
        if (with_listener) s->story_listener = &listener;
        s->of_init_updata(paragraph_id);
        if (step) stepFrames(1);
        return s;
    }
    // Compares addresses without reading the scene, so it can be asked about one that has already
    // closed.
    bool is_open(plat::Node* scene) const {
        for (plat::Node* child : layer->getChildren()) {
            if (child == scene) return true;
        }
        return false;
    }
    static plat::Node* find(plat::Node* root, const std::string& name) { return PUI::of_find_by_name(root, name); }
    static std::string content_text(StoryLayer* s) {
        return dynamic_cast<plat::ui::Text*>(find(s, "label_content"))->getString();
    }
    // Past the 0.5 s wait, then a tap on the dialogue.
    static void next() {
        // A failed ASSERT_TRUE leaves this helper only, and the test goes on. The macro also needs
        // the function to return void.
        stepSeconds(0.6);
        ASSERT_TRUE(tapNode("btn_click"));
        stepFrames(1);
    }
    // A slot can hold other children, so the first skeleton among them is taken; nullptr means the
    // role has none.
    static plat::spine::SkeletonAnimation* role_in(StoryLayer* s, const std::string& slot) {
        for (plat::Node* child : find(s, slot)->getChildren()) {
            if (auto* skeleton = dynamic_cast<plat::spine::SkeletonAnimation*>(child)) return skeleton;
        }
        return nullptr;
    }
    // Marks the room finished in both places that record progress, the flag of each part and the
    // area's count, and makes it the current room.
    void build_kitchen() {
        for (AreaConfig& a : story().area_list) {
            if (a.area_id != "kitchen") continue;
            for (PartConfig& p : a.parts) p.part_is_buyed = true;
            a.area_part_count = a.area_part_all_number;
        }
        story().area_id = "kitchen";
    }

    plat::Layer* layer = nullptr;
    RecordingStoryListener listener;
};

TEST_F(StoryLayerTest, AParagraphPlaysToItsEndAndReportsWhatFollows) {
    build_kitchen();
    // With this flag set, the end of the paragraph sends a follow-up report before the closing
    // one.
    story().part_built = true;
    StoryLayer* s = open("p_walk");
    EXPECT_TRUE(find(s, "panel_head")->isVisible());
    EXPECT_EQ(g->open_dialog_count, 1);
    // Gives the typing time to finish: twelve characters at 0.003 s each need 0.036 s.
    stepSeconds(0.3);
    EXPECT_EQ(content_text(s), "Hello Chris!");
    EXPECT_EQ(dynamic_cast<plat::ui::Text*>(find(s, "label_name"))->getString(), "Amelia");
    EXPECT_TRUE(find(s, "sp_name_frame")->isVisible());
    EXPECT_EQ(find(s, "sp_name_frame")->getPositionX(), -648);
    EXPECT_EQ(find(s, "sp_jianto")->getPositionX(), -412);

    next();
    stepSeconds(0.3);
    EXPECT_EQ(content_text(s), "A quiet moment.");
    EXPECT_FALSE(find(s, "sp_name_frame")->isVisible());
    // Narration hides the name frame but leaves the last speaker in place.
    EXPECT_EQ(s->last_speaker, "Amelia");

    next();
    stepSeconds(0.3);
    EXPECT_EQ(content_text(s), "Bye Chris, Chris.");
    // A speaker on the right mirrors the arrow: -412 becomes 412 and the picture is flipped.
    EXPECT_EQ(find(s, "sp_jianto")->getPositionX(), 412);
    EXPECT_TRUE(dynamic_cast<plat::Sprite*>(find(s, "sp_jianto"))->isFlippedX());
    plat::Node* amelia = find(s, "node_role_left1");
    plat::Node* lucas = find(s, "node_role_right1");
    // The silent role is dimmed, shrunk and put behind; the speaker is in full colour and in
    // front.
    EXPECT_EQ(amelia->getColor(), plat::Color3B(150, 150, 150));
    EXPECT_FLOAT_EQ(amelia->getScale(), 0.9f);
    EXPECT_EQ(amelia->getLocalZOrder(), 0);
    EXPECT_TRUE(lucas->isVisible());
    EXPECT_EQ(lucas->getColor(), plat::Color3B(255, 255, 255));
    EXPECT_EQ(lucas->getLocalZOrder(), 5);

    // Four sentences take four taps. This third one shows the last sentence, and the next one ends
    // the paragraph.
    next();
    EXPECT_TRUE(listener.reports.empty());
    next();
    // The order matters: the follow-up carries no sender, so the scene stays open until the cancel
    // report closes it.
    ASSERT_EQ(listener.reports.size(), 2u);
    EXPECT_FALSE(listener.reports[0].from_scene);
    EXPECT_EQ(listener.reports[0].event.action_type, ACTION_STORY_FOLLOW_UP);
    EXPECT_TRUE(listener.reports[1].from_scene);
    EXPECT_EQ(listener.reports[1].event.part_event_type, PART_EVENT_CANCEL);
    EXPECT_EQ(listener.reports[1].event.skin_id, "");
    stepFrames(1);
    EXPECT_FALSE(is_open(s));
    EXPECT_EQ(g->open_dialog_count, 0);
    // The finished kitchen is celebrated once and opens the next room.
    ASSERT_EQ(story().get_story_event().size(), 1u);
    EXPECT_EQ(story().get_story_event()[0].action_type, ACTION_SCENE_CONGRATULATE);
    EXPECT_EQ(story().get_story_event()[0].action_parameter, "kitchen_done");
    EXPECT_TRUE(story().get_area_data("kitchen").is_finished);
    EXPECT_TRUE(story().of_if_area_unlock("living_room"));
    // The follow-up does not use up the flag.
    EXPECT_TRUE(story().part_built);
}

TEST_F(StoryLayerTest, RolesTalkAndTheFirstTalkStartsIdle) {
    // Has to stand before open(), so that the skeleton is already missing when the roles are set
    // up.
    testsupport::ShippedWithout no_lucas({"map/spine/role/male_master"});
    StoryLayer* s = open("p_walk");
    plat::spine::SkeletonAnimation* amelia = role_in(s, "node_role_left1");
    ASSERT_NE(amelia, nullptr);
    EXPECT_FLOAT_EQ(amelia->getScaleX(), -1);
    EXPECT_EQ(amelia->getLocalZOrder(), 6);
    // Talk animations run on track 1. The first row asks for talk_smile, but talk_idle plays first
    // and gives way within about half a second.
    EXPECT_EQ(amelia->getCurrent(1)->getAnimationName(), "talk_idle");
    EXPECT_FLOAT_EQ(amelia->getMix("talk_idle", "talk_sad"), 0.3f);
    stepSeconds(0.55);
    EXPECT_EQ(amelia->getCurrent(1)->getAnimationName(), "talk_smile");
    // Lucas has no skeleton here: his slot stays empty, his lines still show.
    EXPECT_EQ(role_in(s, "node_role_right1"), nullptr);
    next();
    next();
    next();
    // Later sentences switch without that delay: one frame after the tap her new animation is
    // running.
    EXPECT_EQ(amelia->getCurrent(1)->getAnimationName(), "talk_sad");
    EXPECT_EQ(find(s, "node_role_left1")->getColor(), plat::Color3B(255, 255, 255));
}

TEST_F(StoryLayerTest, TypingShowsWholeCharactersInEveryLanguage) {
    // Opened without a step, so the first reading still finds an empty label.
    StoryLayer* s = open("p_text", true, false);
    const std::string whole = "Añ你😀b!";
    std::vector<std::string> shown;
    // Stores a text only when it changes, and gives up after 40 frames. A character cut in the
    // middle would appear as an extra entry.
    for (int i = 0; i < 40 && (shown.empty() || shown.back() != whole); ++i) {
        const std::string now = content_text(s);
        if (shown.empty() || shown.back() != now) shown.push_back(now);
        // Frames are as short as the typing interval, so that the steps in between are not
        // skipped.
        stepFrames(1, 0.003f);
    }
    // The characters take 1, 2, 3, 4, 1 and 1 bytes in UTF-8, so the steps differ in bytes but not
    // in characters.
    EXPECT_EQ(shown, (std::vector<std::string>{"", "A", "Añ", "Añ你", "Añ你😀", "Añ你😀b", "Añ你😀b!"}));

    struct Case {
        const char* language;
        float interval;
    };
    for (const Case& c : {Case{"zh", 0.01f}, Case{"zh_fq", 0.01f}, Case{"en", 0.003f}, Case{"ru", 0.003f}}) {
        g->language = c.language;
        // The interval is checked after a new call, made once the language has been changed.
        s->of_npc_next();
        EXPECT_FLOAT_EQ(s->typing_interval, c.interval) << c.language;
    }
}

TEST_F(StoryLayerTest, ATapWaitsHalfASecondForEachSentence) {
    StoryLayer* s = open("p_walk");
    stepSeconds(0.4);
    // The button takes this tap, but the sentence stays. The early tap does not restart the wait
    // either: 0.4 s and 0.15 s together pass the half second.
    ASSERT_TRUE(tapNode("btn_click"));
    EXPECT_EQ(s->sentence_index, 0);
    stepSeconds(0.15);
    ASSERT_TRUE(tapNode("btn_click"));
    EXPECT_EQ(s->sentence_index, 1);
}

TEST_F(StoryLayerTest, SkipOrBackEndsTheParagraphAtOnce) {
    StoryLayer* s = open("p_walk");
    next();
    next();
    testsupport::pressBack();
    stepFrames(1);
    ASSERT_EQ(listener.reports.size(), 1u);
    EXPECT_EQ(listener.reports[0].event.part_event_type, PART_EVENT_CANCEL);
    EXPECT_FALSE(is_open(s));

    listener.reports.clear();
    open("p_walk");
    // The skip button works right after opening, without the half-second wait of a tap on the
    // dialogue.
    ASSERT_TRUE(tapNode("button_skip"));
    stepFrames(1);
    EXPECT_EQ(listener.reports.size(), 1u);
}

TEST_F(StoryLayerTest, ALastSentenceWithAnActionPlaysTheParagraphAgain) {
    StoryLayer* s = open("p_loop");
    next();
    EXPECT_EQ(s->sentence_index, 1);
    next();
    // The action of the last sentence sends the index back to 0 in place of a report.
    EXPECT_EQ(s->sentence_index, 0);
    stepSeconds(0.2);
    EXPECT_EQ(content_text(s), "One.");
    EXPECT_TRUE(listener.reports.empty());
    EXPECT_TRUE(is_open(s));
}

TEST_F(StoryLayerTest, AChainedParagraphKeepsThePartBuiltForTheLastOne) {
    story().part_built = true;
    open("p_chain");
    next();
    // One report although a part was built: the follow-up is held back, and the flag stays set for
    // p_walk.
    ASSERT_EQ(listener.reports.size(), 1u);
    EXPECT_TRUE(listener.reports[0].from_scene);
    EXPECT_EQ(listener.reports[0].event.action_type, ACTION_PARAGRAPH);
    EXPECT_EQ(listener.reports[0].event.action_parameter, "p_walk");
    EXPECT_TRUE(story().part_built);

    listener.reports.clear();
    // Having no sentences, it ends without a tap. Its do_match_start is reported and clears the
    // flag.
    open("p_empty");
    ASSERT_EQ(listener.reports.size(), 1u);
    EXPECT_EQ(listener.reports[0].event.action_type, ACTION_MATCH_START);
    EXPECT_FALSE(story().part_built);
}

TEST_F(StoryLayerTest, TheFirstMapStoryLeadsToTheBuildingStoryOnceThereIsCash) {
    struct Case {
        int64_t cash;
        bool steps_built;
        StoryActionType action;
        const char* parameter;
    };
    // The ending depends on cash and the steps, not just on the row's do_match_start. At 99 a
    // match starts, from 100 the building story follows, and once the steps are built the room's
    // buttons are shown.
    const std::vector<Case> cases = {
        {99, false, ACTION_MATCH_START, ""},
        {100, false, ACTION_PARAGRAPH, "mainhouse_p002"},
        {100, true, ACTION_SHOW_ROOM_UI, ""},
    };
    for (const Case& c : cases) {
        g->magic->money3 = c.cash;
        story().task_part_list.clear();
        PartConfig steps;
        steps.part_id = "mainhouse_001";
        steps.part_is_buyed = c.steps_built;
        story().task_part_list.push_back(steps);
        listener.reports.clear();
        open("mainhouse_p001");
        stepSeconds(0.6);
        testsupport::pressBack();
        // No frame is stepped after the back key, so the report has to come while the key is
        // handled.
        ASSERT_EQ(listener.reports.size(), 1u) << c.cash;
        EXPECT_EQ(listener.reports[0].event.action_type, c.action) << c.cash;
        EXPECT_EQ(listener.reports[0].event.action_parameter, c.parameter) << c.cash;
    }
}

TEST_F(StoryLayerTest, WithoutAListenerTheSceneClosesItself) {
    StoryLayer* s = open("p_empty", false);
    stepFrames(1);
    // Checked before the next scene opens, because a new scene could take the same address.
    EXPECT_FALSE(is_open(s));
    StoryLayer* t = open("p_walk", false);
    testsupport::pressBack();
    stepFrames(1);
    EXPECT_FALSE(is_open(t));
    EXPECT_EQ(g->open_dialog_count, 0);
}

TEST_F(StoryLayerTest, AnUnknownParagraphEndsAtOnceAndShowsTheRoomAgain) {
    open("no_such_paragraph");
    // No record and no sentences means no action to report, so the ending is a plain cancel.
    ASSERT_EQ(listener.reports.size(), 1u);
    EXPECT_EQ(listener.reports[0].event.part_event_type, PART_EVENT_CANCEL);
}

TEST_F(StoryLayerTest, AFreshMapSceneStartsTheParagraphASecondLater) {
    // Set before open(), as it delays the start. Once the paragraph has started the flag is
    // cleared, so the delay applies to one start.
    story().scene_entry_pending = true;
    StoryLayer* s = open("p_walk");
    EXPECT_FALSE(find(s, "panel_head")->isVisible());
    stepSeconds(1.0);
    EXPECT_TRUE(find(s, "panel_head")->isVisible());
    EXPECT_FALSE(story().scene_entry_pending);
    EXPECT_EQ(s->playing_paragraph_id, "p_walk");
}

}  // namespace
