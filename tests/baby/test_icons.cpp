// The task icons in a real level (pieces counted, a win keeping them) and on
// their own (the collect rules, the icons, the indicators), and the wish
// bubble above the babies.
#include "BabyTest.h"
#include "TaskTable.h"
#include "baby/PanelBabyTaskIcons.h"
#include "engine/Log.h"
#include "engine/ProgressTimer.h"

namespace {

// There are two ways in. Some tests play a real level and look at the strip inside it, others put
// a strip into a bare scene and call its collect methods directly. In both, the tasks are set up
// first with with_tasks(), since a strip shows the tasks that are open. A saved task line holds
// the id, the pieces kept, the state, the start and the end.
class IconsTest : public BabyTest {
protected:
    // A strip on its own, in a scene of its own.
    PanelBabyTaskIcons* strip() { return PanelBabyTaskIcons::create_by_parent_node(scene(), scene(), true); }
    // The running scene (a new one after a restart).
    plat::Node* scene() {
        // The kept scene is reused only while it is still the running one. After a restart the old
        // pointer is compared but never followed, and a new scene takes its place.
        plat::Director* director = plat::Director::getInstance();
        if (!scene_ || director->getRunningScene() != scene_) {
            scene_ = plat::Scene::create();
            // A director with no running scene has nothing to replace, so the first scene has to
            // be started instead.
            if (director->getRunningScene()) director->replaceScene(scene_);
            else director->runWithScene(scene_);
            // One frame lets the new scene become the running one. Otherwise the next call would
            // find a different running scene and make yet another.
            testsupport::stepFrames(1);
        }
        return scene_;
    }
    // Both icons contain nodes with the same names, so tests search inside one icon, numbered from
    // 1.
    static plat::Node* icon(plat::Node* root, int n) {
        return testsupport::findNode("node_baby_task_gaming_icon" + std::to_string(n), root);
    }
    // Gives -1 when the bar is missing, which cannot be mistaken for an empty bar at 0.
    static float percent(plat::Node* ic, const char* name) {
        auto* radial = dynamic_cast<plat::ProgressTimer*>(testsupport::findNode(name, ic));
        return radial ? radial->getPercentage() : -1;
    }

private:
    // Held without ownership; the director keeps the running scene alive.
    plat::Scene* scene_ = nullptr;
};

// A need of 10 is shown as 30 pieces. During the level the pieces go into gaming_count, and a win
// moves them to collected_count, which is the one that survives a restart.
TEST_F(IconsTest, PiecesClearedInALevelCountOnTheIconAndAWinKeepsThem) {
    with_tasks(task_table({{"red", "short1", "collect_f0", 10}}), "red,0,1,0,0\n");
    play_from_map(winnable(12));
    ASSERT_NE(layer, nullptr);
    plat::Node* strip = testsupport::findNode("csbnode_panel_baby_task_icons", layer);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(text_of("label_baby_task_collected_progress", strip), "0/30");
    ASSERT_TRUE(win());
    // The sum is the same whether or not the pieces have been moved yet. The next checks then show
    // that the whole sum is in collected_count and nothing is left in gaming_count.
    const int64_t counted = task("red")->gaming_count + task("red")->collected_count;
    EXPECT_GE(counted, 3);
    EXPECT_EQ(task("red")->collected_count, counted);  // the result panel kept them
    EXPECT_EQ(task("red")->gaming_count, 0);
    restart();
    EXPECT_EQ(task("red")->collected_count, counted);
}

// The task starts with 4 kept pieces, so those already kept and those of the running level can be
// told apart on the icon.
TEST_F(IconsTest, TheLevelShowsThePiecesOfTheRunningLevelBesideTheKeptOnes) {
    with_tasks(task_table({{"red", "short1", "collect_f0", 10}}), "red,4,1,0,0\n");
    play_from_map(losable(12, 3));
    ASSERT_NE(layer, nullptr);
    plat::Node* strip = testsupport::findNode("csbnode_panel_baby_task_icons", layer);
    drag({0, 2}, {1, 2});
    ASSERT_TRUE(settle());
    testsupport::stepSeconds(1.1);  // the strip redraws once a second
    const int64_t pending = task("red")->gaming_count;
    // At least one match of three must have counted, or the following checks would have nothing to
    // show.
    ASSERT_GE(pending, 3);
    EXPECT_EQ(text_of("label_baby_task_collected_gaming", strip), "+" + std::to_string(pending));
    EXPECT_NE(shown("label_baby_task_collected_gaming", strip), nullptr);
    // One bar shows the kept pieces alone and the other shows them with the running ones. With 3
    // pending these are 4 of 30, about 13.3 percent, and 7 of 30, about 23.3 percent.
    EXPECT_FLOAT_EQ(percent(icon(strip, 1), "baby_task_progressbar_collect"), 4 * 100.0f / 30);
    EXPECT_FLOAT_EQ(percent(icon(strip, 1), "baby_task_progressbar_collect_gaming"), (4 + pending) * 100.0f / 30);
}

// Both tasks want the same piece and need 3 each. Four of the seven cells count: the first three
// fill the first task and the fourth goes to the second.
TEST_F(IconsTest, AClearedPieceCountsForTheFirstOpenTaskNotYetFullAndOnlyFromAFittingCell) {
    with_tasks(task_table({{"green_a", "short1", "collect_f3", 1}, {"green_b", "short2", "collect_f3", 1}}),
               "green_a,0,1,0,0\ngreen_b,0,1,0,0\n");
    PanelBabyTaskIcons* icons = strip();
    ASSERT_NE(icons, nullptr);
    const struct {
        int tool;
        bool counts;
    } cells[] = {{0, true}, {1, true}, {2, true}, {4, true}, {3, false}, {5, false}, {6, false}};
    // The expected sum over both tasks. It is compared after every cell, so a failure names the
    // tool value that broke the rule.
    int64_t counted = 0;
    for (const auto& c : cells) {
        ReduzCell cell;
        cell.tool = c.tool;
        icons->of_collect_play_and_do_normal(scene(), {0, 0}, {"f3.png"}, cell, 0, 1);
        counted += c.counts;
        EXPECT_EQ(task("green_a")->gaming_count + task("green_b")->gaming_count, counted) << "tool " << c.tool;
    }
    EXPECT_EQ(task("green_a")->gaming_count, 3);  // full: the rest went to the second
    EXPECT_EQ(task("green_b")->gaming_count, 1);
    // Three more pieces meet a task that has 1 of 3. It takes two of them and stops at 3 instead
    // of reaching 4.
    icons->of_collect_play_and_do(scene(), {0, 0}, {"f3.png", "f3.png", "f3.png"}, 0, 1);
    EXPECT_EQ(task("green_b")->gaming_count, 3);  // and none beyond the need

    // On a story level nothing counts.
    with_tasks(task_table({{"green_a", "short1", "collect_f3", 1}}), "green_a,0,1,0,0\n");
    // Only the target type differs from an ordinary level here. The piece and the open task would
    // otherwise count.
    ReduzTarget story;
    story.level_target_type = 2;
    // The story target is a local object, so the global pointer is put back right after the call
    // and never outlives it.
    ReduzTarget* kept = g->target;
    g->target = &story;
    strip()->of_collect_play_and_do(scene(), {0, 0}, {"f3.png"}, 0, 1);
    g->target = kept;
    EXPECT_EQ(task("green_a")->gaming_count, 0);
}

// Two icons are the most the strip shows: with three open tasks, the third appears neither on an
// icon nor in the signature. The signature joins the shown ids with commas, so an empty strip
// still gives a single comma.
TEST_F(IconsTest, OneOpenTaskTakesTheLowerPlaceTwoStackAndNoneShowNothing) {
    const struct {
        std::string lines;
        bool first, second;
        float first_y;
        std::string signature;
    } cases[] = {{"", false, false, 160, ","},
                 {"a,0,1,0,0\n", true, false, 0, ",a,"},
                 {"a,0,1,0,0\nb,0,1,0,0\nc,0,1,0,0\n", true, true, 160, ",a,b,"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signature);
        with_tasks(task_table({{"a", "short1"}, {"b", "short2"}, {"c", "festival"}}), c.lines);
        PanelBabyTaskIcons* icons = strip();
        ASSERT_NE(icons, nullptr);
        EXPECT_EQ(icon(icons, 1)->isVisible(), c.first);
        EXPECT_EQ(icon(icons, 2)->isVisible(), c.second);
        // The height is compared only for a visible icon, so the 160 in the empty case is never
        // checked.
        if (c.first) {
            EXPECT_FLOAT_EQ(icon(icons, 1)->getPositionY(), c.first_y);
        }
        EXPECT_EQ(icons->task_id_showed_string, c.signature);
    }
}

// A limit of 3599 seconds shows no frame and 3600 does. With 1800 of 3600 seconds left the bar
// stands at 50. A task that ended 60 seconds ago would come out below zero and must show 0.
TEST_F(IconsTest, TheTimeIndicatorShowsForLimitsOfAnHourOrMoreAndNeverBelowZero) {
    const int64_t now = plat::Clock::now();
    auto n = [](int64_t v) { return std::to_string(v); };
    const struct {
        int64_t limit, end;
        bool frame;
        // A value of -1 means there is no bar to compare in this case.
        float left;
    } cases[] = {{3599, now + 1800, false, -1}, {3600, now + 1800, true, 50}, {7200, now - 60, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        with_tasks(task_table({{"timed", "short1", "collect_f0", 1, 0, 0, 0, c.limit}}),
                   "timed,0,1," + n(now) + "," + n(c.end) + "\n");
        PanelBabyTaskIcons* icons = strip();
        EXPECT_EQ(shown("sp_baby_task_time_frame", icon(icons, 1)) != nullptr, c.frame);
        if (c.left >= 0) {
            EXPECT_FLOAT_EQ(percent(icon(icons, 1), "baby_task_progressbar_timelimit"), c.left);
        }
    }
}

// A need of 1 is 3 pieces, so with 1 kept the award is half transparent. Setting the count to 3
// makes it opaque and starts the pulse at the next redraw.
TEST_F(IconsTest, TheAwardPulsesOnceTheKeptCountReachesTheNeed) {
    with_tasks(task_table({{"full", "short1", "collect_f0", 1}}), "full,1,1,0,0\n");
    PanelBabyTaskIcons* icons = strip();
    plat::Node* award = testsupport::findNode("sp_baby_task_award_main", icon(icons, 1));
    ASSERT_NE(award, nullptr);
    EXPECT_EQ(award->getOpacity(), 128);
    task("full")->collected_count = 3;
    testsupport::stepSeconds(1.1);
    EXPECT_EQ(award->getOpacity(), 255);
    plat::Action* pulse = award->getActionByTag(100010);
    ASSERT_NE(pulse, nullptr);
    // More redraws happen in these 2.1 seconds. Finding the same action afterwards shows that the
    // pulse goes on and is not started again at each redraw.
    testsupport::stepSeconds(2.1);
    EXPECT_EQ(award->getActionByTag(100010), pulse);
}

// The count becomes the level that was won. Starting from 15, level 25 gives 25, not the sum 40,
// and it is not cut down to the need of 20.
TEST_F(IconsTest, AWonLevelCountsForTheOpenLevelTasks) {
    with_tasks(task_table({{"reach20", "long1", "match3_level_passed", 20}}), "reach20,15,1,0,0\n");
    strip()->of_collect_play_level(25);
    EXPECT_EQ(task("reach20")->collected_count, 25);
}

TEST_F(IconsTest, ATapOnTheIconsOpensTheBoard) {
    with_tasks(task_table({{"a"}}), "a,0,1,0,0\n");
    PanelBabyTaskIcons* icons = strip();
    icons->keep_dialog_argument = false;
    testsupport::stepFrames(1);
    ASSERT_TRUE(tap_shown("button_baby_task_one", icons));
    // The board is searched from the scene, because it need not be a child of the strip.
    EXPECT_NE(testsupport::findNode("csbnode_dialog_baby_task_current", scene()), nullptr);
}

// --- the wish bubble ---------------------------------------------------------------------

class BubbleTest : public IconsTest {
protected:
    // The baby joins the scene before it gets its bubble. From then on the scene owns it, so tests
    // may use the plain pointer until they remove the baby.
    plat::spine::SkeletonAnimation* baby_with_bubble() {
        plat::Node* stage = scene();
        plat::spine::SkeletonAnimation* b = BabyPub::getInstance()->createSpine();
        if (!b) return nullptr;
        stage->addChild(b);
        BabyPub::getInstance()->of_create_baby_task_collect(b);
        return b;
    }
    // Counts the hungry acts logged for this baby, so the number keeps growing until the log is
    // cleared.
    static int wishes(const plat::spine::SkeletonAnimation* b) {
        int n = 0;
        for (const std::string& a : acts_of(b)) n += a == "act_hungry";
        return n;
    }
};

// Two babies with bubbles are in the scene at once, but only the one made last may show the wish.
// The older one must not catch up on what it missed: it shows its first wish shortly after the
// newer baby is gone.
TEST_F(BubbleTest, OnlyTheNewestBubbleActsAndTheOlderOneResumesWhenItGoes) {
    with_tasks(task_table({{"a"}}), "a,0,1,0,0\n");
    plat::spine::SkeletonAnimation* older = baby_with_bubble();
    plat::spine::SkeletonAnimation* newer = baby_with_bubble();
    ASSERT_TRUE(older && newer);
    plat::Node* anchor = testsupport::findNode("node_baby_task_collect_position", newer);
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->getPosition(), plat::Vec2(-300, 1100));
    EXPECT_FLOAT_EQ(anchor->getScale(), 2);

    testsupport::stepSeconds(0.6);
    EXPECT_EQ(wishes(newer), 1);
    EXPECT_EQ(wishes(older), 0);
    testsupport::stepSeconds(20);
    // The first wish came within 0.6 seconds, so 20 seconds later there is exactly one more.
    EXPECT_EQ(wishes(newer), 2);  // every 20 s
    EXPECT_EQ(wishes(older), 0);
    newer->removeFromParent();
    testsupport::stepSeconds(0.6);
    EXPECT_EQ(wishes(older), 1);
}

// Five seconds after a finish reaction the automatic wish is still held back, and at six it plays.
// The last argument of the direct call marks a tap, which skips this wait.
TEST_F(BubbleTest, TheBubblesWishWaitsSixSecondsAfterAFinishReaction) {
    with_tasks(task_table({{"a"}}), "a,0,1,0,0\n");
    plat::spine::SkeletonAnimation* b = baby_with_bubble();
    ASSERT_NE(b, nullptr);
    const struct {
        int64_t since;
        int wishes;
    } cases[] = {{5, 0}, {6, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.since);
        tasks().last_finish_action_time = plat::Clock::now() - c.since;
        // The same baby is used for both cases, so the log is cleared to start each count from 0.
        plat::spine::SkeletonLog::clear();
        tasks().of_baby_task_auto_action(b, task("a"));
        EXPECT_EQ(wishes(b), c.wishes);
        tasks().of_baby_task_action(b, task("a"), true);  // a tap plays it whatever
        EXPECT_EQ(wishes(b), c.wishes + 1);
    }
}

// --- reactions -----------------------------------------------------------------------------

class ReactionsTest : public BubbleTest {
protected:
    static int played(const std::string& file) { return EntryTest::played(file); }
};

// For an act of length d, the sound plays at 0 and at d, and the happy sound follows at twice d.
// With d at 2.5 the checks fall at 2.55 and 5.05 seconds, each just after a sound is due. An empty
// variant falls back to the sound of the action itself.
TEST_F(ReactionsTest, AnActionPlaysTwiceThenHappyWithItsSoundAtZeroDAndTwiceD) {
    // The toy picture has to be there before the first case runs, because that variant is swapped
    // into the baby's hand and looked for at the end.
    picture("baby/icon/act_toy_hold_2.png");
    const struct {
        const char* action;
        const char* variant;
        const char* sound;
        double d;
    } cases[] = {{"act_toy_hold", "act_toy_hold_2", "music/act_toy_hold_2.mp3", 2.5},
                 {"act_milk", "act_milk", "music/act_milk.mp3", 4.15},
                 {"act_dance", "", "music/act_dance.mp3", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        plat::spine::SkeletonAnimation* b = baby_with_bubble();
        // Both logs are cleared after the baby is made, so its first idle act and the sounds of
        // earlier cases do not count.
        plat::spine::SkeletonLog::clear();
        plat::AudioEngine::getInstance()->clearLog();
        tasks().of_baby_task_finish_action(b, c.action, c.variant);
        // The whole sequence is queued in one go, with the rest act last, so the baby does not
        // stop in the happy pose.
        EXPECT_EQ(acts_of(b), std::vector<std::string>({c.action, c.action, "happy1", "idle_normal"}));
        EXPECT_EQ(tasks().last_finish_action_time, plat::Clock::now());
        EXPECT_EQ(played(c.sound), 1);
        testsupport::stepSeconds(c.d + 0.05);
        EXPECT_EQ(played(c.sound), 2);
        EXPECT_EQ(played("music/sound_baby_happy1.mp3"), 0);
        testsupport::stepSeconds(c.d);
        EXPECT_EQ(played("music/sound_baby_happy1.mp3"), 1);
    }
    EXPECT_EQ(shown_in(BabyPub::getInstance()->createSpine(), "toy_hug_1"), "act_toy_hold_2.png");
}

// Two awards with different effects are compared. Washing plays an act and changes the face, while
// a clothes award only changes what the baby wears and plays no finish reaction.
TEST_F(ReactionsTest, AWashedFaceLosesItsDirtAndAClothesAwardIsPutOnAndKept) {
    with_tasks(task_table({{"wash", "short1", "collect_f0", 1, 0, 0, 0, 0, "act_clean_face", "act_clean_face"},
                           {"shirt", "short2", "collect_f0", 1, 0, 0, 0, 0, "cloth_skin", "baby_shirt_2"}}),
               "wash,0,1,0,0\nshirt,3,1,0,0\n");
    plat::spine::SkeletonAnimation* b = baby_with_bubble();
    EXPECT_EQ(shown_in(b, "baby_head_dirty"), "spine_test.png");  // dirty while the task is open
    tasks().of_baby_task_action(b, task("wash"), false);
    EXPECT_EQ(shown_in(b, "baby_head_dirty"), "pic_128.png");
    EXPECT_EQ(acts_of(b).front(), "act_clean_face");

    // Washing has just set this time. It goes back to 0 so that the check below can show that
    // putting on clothes leaves it alone.
    tasks().last_finish_action_time = 0;
    ASSERT_TRUE(tasks().of_baby_task_finsh_and_award(task("shirt")));  // owned and worn at the claim
    tasks().of_baby_task_action(b, task("shirt"), false);
    EXPECT_EQ(tasks().last_finish_action_time, 0);
    EXPECT_EQ(shown_in(b, "shirt"), "baby_shirt_2.png");
    restart();
    std::string worn;
    // The outfit is read after the restart, so this is what was stored at the claim and not the
    // picture shared in memory.
    for (const BabyClothes& e : wardrobe().outfit)
        if (e.clothes_type == "baby_shirt") worn = e.clothes_id;
    EXPECT_EQ(worn, "baby_shirt_2");
    EXPECT_TRUE(wardrobe().of_find_clothes("baby_shirt_2")->is_owned);
}

// The task has neither an award nor a wish, so there is nothing to play for a tap or for a finish.
// A null baby and a null task must both be accepted without any effect.
TEST_F(ReactionsTest, NoWishNoActionNoSkeletonNothingHappens) {
    with_tasks(task_table({{"quiet", "short1", "collect_f0", 1, 0, 0, 0, 0, "", "", "", 0, 0, 0, ""}}),
               "quiet,0,1,0,0\n");
    plat::spine::SkeletonAnimation* b = baby_with_bubble();
    plat::spine::SkeletonLog::clear();
    tasks().of_baby_task_action(b, task("quiet"), true);
    tasks().of_baby_task_action(b, task("quiet"), false);
    tasks().of_baby_task_action(nullptr, task("quiet"), false);
    tasks().of_baby_task_action(b, nullptr, true);
    EXPECT_TRUE(acts_of(b).empty());
}

}  // namespace
