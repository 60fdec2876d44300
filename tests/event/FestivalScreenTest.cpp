// The festival collection from the home bar's festival button, over a
// festival activity shipped as story tables, and the festival's start
// notice (no screen of the game opens it), opened directly.
#include "EventScreenTest.h"
#include "KillPoints.h"
#include "common/DialogKit.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "event/DialogCelebrateChristmas.h"
#include "event/DialogChristmasStart.h"
#include "story/StoryManager.h"

using testsupport::findNode;
using testsupport::stepSeconds;

namespace {

// Name of the root node inside the dialog. The DialogCelebrateChristmas object itself is that
// node's parent, so the helpers below find the node by name and step up with getParent().
const char kCollection[] = "dialog_celebrate_christmas_shop";
const char kNotice[] = "dialog_christmas_start";

// A test first lays down an earlier session, with earlier_festival() or won_before(), and then
// opens a dialog. item() and hint_on() use the collection's root without a null check, so they may
// be called only while the collection is open.
class FestivalScreenTest : public EventScreenTest {
protected:
    StoryManager& story() { return *StoryManager::getInstance(); }

    // A spring activity first in the list (its boxes all passed), then the
    // festival: one part owned, two priced (29 and 30), one behind the
    // living room's sofa, and the free prize.
    void ship_festival() {
        // The four part numbers are steps that add up to the box thresholds: 1, 1+1=2, 2+3=5,
        // 5+3=8. Spring's zeros would put all four boxes at 0, so a dialog that took the first
        // activity of the list would show it at once.
        asset("story_config/activity_config.txt", R"([
            {"activity_id":"spring","area_id":"garden","part_number_1":0,"part_number_2":0,"part_number_3":0,"part_number_4":0},
            {"activity_id":"activity_Xmas","area_id":"living_room","en_activity_name":"Winter fair",
             "en_activity_desc":"Deck the room","part_number_1":1,"part_number_2":1,"part_number_3":3,"part_number_4":3}])");
        // The prices 29 and 30 lie on both sides of a purse of 29. A price of 0 marks the free
        // prize, and part_unlock_id ties x_locked to a living room part that the shipped progress
        // does not list as bought.
        asset("story_config/activity_part.txt", R"([
            {"activity_id":"spring","part_id":"tulip","part_price":5},
            {"activity_id":"activity_Xmas","part_id":"x_owned","part_price":10},
            {"activity_id":"activity_Xmas","part_id":"x_cheap","part_price":29},
            {"activity_id":"activity_Xmas","part_id":"x_dear","part_price":30},
            {"activity_id":"activity_Xmas","part_id":"x_locked","part_price":10,"part_unlock_id":"livingroom_001"},
            {"activity_id":"activity_Xmas","part_id":"x_free","part_price":0}])");
        // Two skins for one part, so that the test can tell which of them gives the item its name.
        // The other parts have none.
        asset("story_config/activity_skin.txt", R"([
            {"part_id":"x_cheap","skin_id":"cheap_a","skin_icon":"a.png","en_skin_name":"Plain wreath"},
            {"part_id":"x_cheap","skin_id":"cheap_b","skin_icon":"b.png","en_skin_name":"Red wreath"}])");
    }
    // An earlier session bought `bought` and holds `money2` of the festival currency.
    void earlier_festival(int64_t money2, const std::string& bought = "x_owned") {
        ship_festival();
        won_before(11);
        // The progress goes straight into the save file, before the restart that reads it. An id
        // that is in no table, such as "none", leaves the festival with nothing collected.
        PF::save_string(StoryManager::kActivityProgressFile,
                        R"({"activity_data":[{"activity_id":"activity_Xmas","area_id":"living_room","part_data":[{"part_id":")" +
                            bought + R"(","part_is_buyed":true}]}]})");
        wallet().money2 = money2;
        // The restart below replaces the running process, so the amount has to be in the save by
        // then; the value set in memory would not survive.
        wallet().of_save();
        plat::Director::getInstance()->reset();
        fresh_start();
        // Both calls come after the restart, so they work on the tables and the progress written
        // above: the activities first, then their parts.
        story().of_load_activity_config();
        story().of_set_activity_part();
    }
    // The collection as the home bar's festival button opens it (the button
    // stays hidden: no day of this game shows it, so its handler is pressed).
    DialogCelebrateChristmas* open_collection() {
        PanelCoinPub* bar = on_map();
        if (!bar) return nullptr;
        // Levels this high let other events open on their own after the map has arrived. They are
        // given time to appear and are closed, so that no dialog of theirs lies over the
        // collection.
        stepSeconds(1.5);
        close_other_events();
        bar->on_christmas();
        plat::Node* root = findNode(kCollection);
        // A missing map bar or root gives null, which the tests turn into a failed assertion
        // before they touch the dialog.
        return root ? dynamic_cast<DialogCelebrateChristmas*>(root->getParent()) : nullptr;
    }
    static plat::Node* item(const std::string& part_id) {
        auto* view = dynamic_cast<plat::ui::ScrollView*>(findNode("view_christmas_content", findNode(kCollection)));
        auto* dialog = dynamic_cast<DialogCelebrateChristmas*>(findNode(kCollection)->getParent());
        // An item's tag is its index in the dialog's own part list. A part of another activity is
        // not in that list and gives null, which is how the test shows that "tulip" is left out.
        for (size_t i = 0; view && i < dialog->activity.parts.size(); ++i)
            if (dialog->activity.parts[i].part_id == part_id) return view->getChildByTag(static_cast<int>(i));
        return nullptr;
    }
    static bool hint_on(const std::string& part_id) { return shown("node_hint", item(part_id)) != nullptr; }
};

TEST_F(FestivalScreenTest, TheCollectionShowsTheActivitysPartsCurrencyProgressAndBoxes) {
    earlier_festival(29);
    ASSERT_NE(open_collection(), nullptr);
    plat::Node* root = findNode(kCollection);
    EXPECT_EQ(text_of("label_money2_count", root), "29");
    EXPECT_EQ(text_of("label_name", root), "Winter fair");
    EXPECT_EQ(text_of("label_activity_desc", root), "Deck the room");
    EXPECT_TRUE(shown("node_owned", item("x_owned")));
    EXPECT_TRUE(shown("node_lock", item("x_locked")));
    EXPECT_TRUE(shown("node_tag", item("x_free")));
    // A price equal to the purse counts as affordable: 29 with 29 in hand shows the "ok" label,
    // while 30 shows the "no" label.
    EXPECT_TRUE(shown("label_christmas_consume_ok", item("x_cheap")));
    EXPECT_FALSE(shown("label_christmas_consume_no", item("x_cheap")));
    EXPECT_EQ(text_of("label_christmas_consume_no", item("x_dear")), "30");
    EXPECT_TRUE(shown("label_christmas_consume_no", item("x_dear"))) << "30 with 29 in hand";
    EXPECT_EQ(text_of("label_christmas_name", item("x_cheap")), "Red wreath") << "its last skin";
    EXPECT_EQ(item("tulip"), nullptr) << "only the festival's parts";

    auto* bar = dynamic_cast<plat::ui::LoadingBar*>(findNode("bar_christmas_progress", root));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 20.0f) << "one part of five";
    // The boxes follow the festival's thresholds (1, 2, 5, 8), not the spring's.
    EXPECT_FALSE(shown("button_lihe_1", root));
    // One owned part reaches the first threshold only, so the first button is gone and those for
    // 2, 5 and 8 parts remain. With spring's numbers all of them would be gone.
    for (const char* box : {"button_lihe_2", "button_lihe_3", "button_lihe_4"}) EXPECT_TRUE(shown(box, root)) << box;
    ASSERT_TRUE(tap_shown("button_lihe_3", root));
    testsupport::stepFrames(1);
    EXPECT_TRUE(shown("sp_box_3", root));
    // Together with the single frame above, this runs just past the 2.3 s for which the content is
    // up.
    stepSeconds(2.4);
    EXPECT_FALSE(shown("sp_box_3", root)) << "its content pops up for 2.3 s";

    ASSERT_TRUE(tap_shown("button_close", root));
    EXPECT_EQ(findNode(kCollection), nullptr);
    EXPECT_TRUE(story().activity_unlock_parts.empty()) << "the home part list goes with it";
}

TEST_F(FestivalScreenTest, NothingCollectedShowsAnEmptyBar) {
    // The id "none" matches no festival part: 0 of 5 gives 0 percent, and 0 is below the first
    // threshold of 1, so even the first box is still to come.
    earlier_festival(0, "none");
    ASSERT_NE(open_collection(), nullptr);
    auto* bar = dynamic_cast<plat::ui::LoadingBar*>(findNode("bar_christmas_progress", findNode(kCollection)));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 0.0f);
    for (const char* box : {"button_lihe_1", "button_lihe_2"}) EXPECT_TRUE(shown(box, findNode(kCollection))) << box;
    testsupport::pressBack();
    EXPECT_EQ(findNode(kCollection), nullptr);
}

TEST_F(FestivalScreenTest, APartThatCannotBeHadYetExplainsWhyInAHint) {
    earlier_festival(29);
    ASSERT_NE(open_collection(), nullptr);
    // One of five parts is owned, so the free prize is still out of reach. The tap must answer
    // with a hint and leave the collection open, unlike a tap on a part that can be placed.
    ASSERT_TRUE(tap_shown("button_christmas_click", item("x_free")));
    EXPECT_TRUE(hint_on("x_free"));
    EXPECT_EQ(text_of("label_hint_content", item("x_free")), "Collect all the other parts first to win this prize!");
    ASSERT_TRUE(tap_shown("button_christmas_click", item("x_locked")));
    EXPECT_FALSE(hint_on("x_free")) << "one hint at a time";
    EXPECT_TRUE(hint_on("x_locked"));
    EXPECT_EQ(text_of("label_hint_content", item("x_locked")), "Build Sofa in the living room first.");
    EXPECT_NE(findNode(kCollection), nullptr);
}

TEST_F(FestivalScreenTest, ATapThatBeganADragIsNoTap) {
    earlier_festival(29);
    ASSERT_NE(open_collection(), nullptr);
    auto* view = dynamic_cast<plat::ui::ScrollView*>(findNode("view_christmas_content", findNode(kCollection)));
    ASSERT_NE(view, nullptr);
    plat::Node* button = findNode("button_christmas_click", item("x_free"));
    const plat::Vec2 from = testsupport::worldCentre(button);
    // The touch goes down on the middle of the button, where a plain tap would raise the hint, and
    // moves 60 units left in 8 steps before it lifts. The locked item is checked too, in case the
    // release counts for another item.
    testsupport::swipe(from, from + plat::Vec2(-60, 0), 8);
    EXPECT_FALSE(hint_on("x_free"));
    EXPECT_FALSE(hint_on("x_locked"));
}

TEST_F(FestivalScreenTest, APartThatCanBePlacedIsShownInTheHomeView) {
    earlier_festival(29);
    DialogCelebrateChristmas* collection = open_collection();
    ASSERT_NE(collection, nullptr);
    // Kept only to compare addresses once the scene has changed. The old map is replaced by then,
    // so this pointer must not be followed.
    plat::Node* map = map_layer();
    const int64_t money2 = wallet().money2;
    ASSERT_TRUE(tap_shown("button_christmas_click", item("x_cheap")));
    // The result is ignored on purpose: the press is meant to have no effect once the part has
    // been chosen.
    testsupport::tapNode(findNode("button_close", findNode(kCollection)));
    EXPECT_NE(findNode(kCollection), nullptr) << "its buttons wait for the way home";
    stepSeconds(1.4);
    EXPECT_NE(findNode(kCollection), nullptr) << "1.5 s under the loading overlay";
    // Single frames stop at the first one without the collection, so the story event is looked for
    // before the later half second lets the home view go on.
    for (int i = 0; i < 12 && findNode(kCollection); ++i) testsupport::stepFrames(1);
    EXPECT_EQ(findNode(kCollection), nullptr);
    EXPECT_EQ(story().area_id, "living_room");
    bool queued = false;
    // Other events may be queued as well, so the loop asks only whether one of them opens this
    // part.
    for (const StoryEvent& e : story().get_story_event())
        queued = queued || (e.part_event_type == PART_EVENT_OPEN && e.event_part_id == "x_cheap");
    EXPECT_TRUE(queued) << "the home view shows the part on arrival";
    stepSeconds(0.5);
    EXPECT_NE(map_layer(), nullptr);
    EXPECT_NE(map_layer(), map) << "a new map and home scene";
    EXPECT_EQ(wallet().money2, money2) << "the home view sells it, not the collection";
}

TEST_F(FestivalScreenTest, TheStartNoticeOnAnOrdinaryDayOnlyCloses) {
    host().answerLong("of_get_today_number", 20261205);
    won_before(11);
    ASSERT_NE(on_map(), nullptr);
    const int64_t coins = wallet().money1;
    ASSERT_NE(DialogChristmasStart::make(map_layer(), 999, nullptr), nullptr);
    plat::Node* root = findNode(kNotice);
    EXPECT_TRUE(shown("button_close", root));
    EXPECT_FALSE(shown("button_continue", root)) << "no day of this game is a festival day";
    testsupport::pressBack();
    // Closing plays a timeline first, so the node is waited for instead of being expected gone
    // right after the key press.
    EXPECT_TRUE(wait_gone(kNotice, 3)) << "its closing timeline ends";
    EXPECT_EQ(wallet().money1, coins);
}

TEST_F(FestivalScreenTest, TheStartGiftIsGrantedOnceAFestivalYear) {
    won_before(11);
    ASSERT_NE(on_map(), nullptr);
    const int64_t coins = wallet().money1;
    // The continue button shows only on festival days, which this game has
    // none of: its handler is pressed.
    struct Year {
        // The first two days share a year and the third starts a new one. With 1000 coins at the
        // outset, the balance after each is 1200, 1200 and 1400.
        int64_t today;
        int64_t paid;  // coins after continuing
    } years[] = {{20261205, coins + 200}, {20261224, coins + 200}, {20271201, coins + 400}};
    for (const Year& y : years) {
        SCOPED_TRACE(y.today);
        host().answerLong("of_get_today_number", y.today);
        // Read after the host date is set, because the marker belongs to the festival year, and
        // before on_continue(), which sets it. Read later, it would say "taken" in every round.
        const bool taken = dialog_kit::marker_set(DialogChristmasStart::of_get_flag_file());
        DialogChristmasStart* notice = DialogChristmasStart::make(map_layer(), 999, nullptr);
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(!findNode("sp_award_box", findNode(kNotice))->isVisible(), taken);
        notice->on_continue();
        // A second press on the same notice must add nothing: the first round still expects 200
        // coins, not 400.
        notice->on_continue();
        EXPECT_EQ(wallet().money1, y.paid);
        // A year already taken opens no gift, so there is nothing to close and the notice goes by
        // itself.
        if (!taken) {
            EXPECT_EQ(g->gift_box_skin, "skin_red");
            ASSERT_NE(child_of<DialogGiftShow>(notice), nullptr);
            take_gift(notice);
        }
        EXPECT_TRUE(wait_gone(kNotice, 4)) << "it closes with the gift";
        fresh_start();
        ASSERT_NE(on_map(), nullptr);
        EXPECT_EQ(wallet().money1, y.paid) << "kept over a restart";
    }
}

}  // namespace

namespace {

using FestivalKillTest = killpoints::KillTest<FestivalScreenTest>;

TEST_F(FestivalKillTest, TheStartGiftCutAtAnyOfItsWritesIsPaidOnceOrStillDue) {
    won_before(11);
    host().answerLong("of_get_today_number", 20261205);
    killpoints::Path path;
    // Every run begins with a new process at the map, so that nothing held in memory by the run
    // before can hide what the folder really contains.
    path.start = [this] {
        plat::Director::getInstance()->reset();
        fresh_start();
        ASSERT_NE(on_map(), nullptr);
    };
    path.award = [this] {
        DialogChristmasStart* notice = DialogChristmasStart::make(map_layer(), 999, nullptr);
        ASSERT_NE(notice, nullptr);
        notice->on_continue();
        // Lets the work that follows the press go on for a moment, so that its writes belong to
        // this step.
        stepSeconds(0.3);
    };
    path.state = [this] {
        // The restart has to come before the marker is read, so that marker and wallet both show
        // what reached the folder. Joined in one text, a set marker beside an unpaid wallet
        // differs from both "due" with the old coins and "taken" with the new ones.
        const std::string wallet = saves_after_restart({"pub_save_reduz_magic_100"});
        return std::string(dialog_kit::marker_set(DialogChristmasStart::of_get_flag_file()) ? "taken; " : "due; ") + wallet;
    };
    killpoints::cut_at_every_write(disk, writablePath(), path);
}

}  // namespace
