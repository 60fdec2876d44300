// The baby's look: the choice dialog as a baby level and the map open it,
// and the skeleton service that dresses every baby.
#include "BabyTest.h"
#include "TaskTable.h"
#include "baby/DialogBabySelect.h"
#include "game/PanelUp.h"
#include "menu/LayerStageMap.h"

namespace {

// The key under which the chosen look is kept in the user defaults. It is separate from
// wardrobe().skin_name, and the two can differ after the dialog is closed without OK.
const char kLook[] = "spine_baby_skin_name";

// The dialog is reached either from a baby level or through the map, and the results are read in
// three places: the stored look, the look in the wardrobe, and the skeleton data now in use.
// Babies with the same atlas share one data set, so comparing data pointers tells which look a
// baby was made with.
class SelectTest : public BabyTest {
protected:
    static std::string stored() { return plat::UserDefault::getInstance()->getStringForKey(kLook); }
    // The choice as the home room asks the map for it.
    plat::Node* open_from_map(int won) {
        auto* map = dynamic_cast<LayerStageMap*>(map_with_levels_won(won));
        if (!map) return nullptr;
        map->doDialogAction(nullptr, open_baby_select);
        testsupport::stepSeconds(0.1);
        return shown("layer_baby_select");
    }
    // Only looks the data up and never loads it, so null means that this atlas has not been read
    // yet.
    plat::spine::SkeletonData* data_of(const char* atlas) {
        auto it = g->baby_skeletons.find(atlas);
        return it == g->baby_skeletons.end() ? nullptr : it->second;
    }
    static plat::spine::SkeletonAnimation* preview(plat::Node* dialog, const char* name) {
        return dynamic_cast<plat::spine::SkeletonAnimation*>(testsupport::findNode(name, dialog));
    }
};

// The stored look is emptied first, because that is what makes the level ask. The first choice is
// marked at the start, and the second one stands for the black girl.
TEST_F(SelectTest, ABabyLevelAsksForTheLookAndOkStoresItForEveryBaby) {
    plat::UserDefault::getInstance()->setStringForKey(kLook, "");
    play_from_map(winnable(12));
    ASSERT_NE(layer, nullptr);
    plat::Node* dialog = shown("layer_baby_select");
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(shown("node_select_1", dialog), nullptr);
    EXPECT_EQ(shown("node_select_2", dialog), nullptr);
    ASSERT_TRUE(tap_shown("button_select_2", dialog));
    EXPECT_NE(shown("node_select_2", dialog), nullptr);
    EXPECT_EQ(shown("node_select_1", dialog), nullptr);
    ASSERT_TRUE(tap_shown("button_ok", dialog));
    EXPECT_EQ(stored(), "role_girl_black");
    EXPECT_EQ(wardrobe().skin_name, "role_girl_black");
    // The choice must take effect at once: the current data switches, and so does the baby already
    // standing in the top bar.
    EXPECT_EQ(g->baby_skeleton, data_of(BabyPub::kGirlAtlas));
    EXPECT_EQ(layer->top_bar->role_spine->getSkeletonData(), data_of(BabyPub::kGirlAtlas));  // made again
    // The dialog is given two frames to go away before the check that it is no longer there.
    testsupport::stepFrames(2);
    EXPECT_EQ(testsupport::findNode("layer_baby_select"), nullptr);
}

// Going back stores role_girl_white for a boy and for an empty look alike, while the wardrobe
// keeps the look it had. The baby does not change, because both white looks use the same atlas.
TEST_F(SelectTest, ClosingKeepsTheBlackGirlAndOtherwiseStoresTheUnchosenLook) {
    const struct {
        const char* before;
        const char* after;
        const char* atlas;
    } cases[] = {{"role_boy_white", "role_girl_white", BabyPub::kBoyAtlas},
                 {"role_girl_black", "role_girl_black", BabyPub::kGirlAtlas},
                 {"", "role_girl_white", BabyPub::kBoyAtlas}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        plat::UserDefault::getInstance()->setStringForKey(kLook, c.before);
        restart();
        // Set after restart(), which would otherwise replace the wardrobe and lose the value.
        wardrobe().skin_name = c.before;
        plat::Node* dialog = open_from_map(10);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(shown("node_select_2", dialog) != nullptr, std::string(c.before) == "role_girl_black");
        testsupport::pressBack();
        EXPECT_EQ(stored(), c.after);
        EXPECT_EQ(wardrobe().skin_name, c.before);
        EXPECT_EQ(g->baby_skeleton, data_of(c.atlas));
        testsupport::stepFrames(2);
        EXPECT_EQ(testsupport::findNode("layer_baby_select"), nullptr);
    }
}

// Opening has already used 0.1 seconds, during which the button must be hidden. After two more
// seconds it has to be there.
TEST_F(SelectTest, BeforeTheFirstWinOkShowsOnlyAfterTwoSeconds) {
    plat::Node* dialog = open_from_map(0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(shown("button_ok", dialog), nullptr);
    testsupport::stepSeconds(2);
    EXPECT_NE(shown("button_ok", dialog), nullptr);
}

TEST_F(SelectTest, ThePreviewsWearTheSavedOutfitOnTwoDataSetsReadOncePerAtlas) {
    plat::Node* dialog = open_from_map(10);
    ASSERT_NE(dialog, nullptr);
    plat::spine::SkeletonAnimation* boy = preview(dialog, "spine_baby_1");
    plat::spine::SkeletonAnimation* girl = preview(dialog, "spine_baby_2");
    ASSERT_TRUE(boy && girl);
    EXPECT_EQ(boy->getSkeletonData(), data_of(BabyPub::kBoyAtlas));
    EXPECT_EQ(girl->getSkeletonData(), data_of(BabyPub::kGirlAtlas));
    // Two different data sets are needed because both previews are on screen together, each with
    // its own look.
    EXPECT_NE(boy->getSkeletonData(), girl->getSkeletonData());
    EXPECT_EQ(shown_in(boy, "shirt"), "baby_shirt_6.png");
    EXPECT_EQ(shown_in(girl, "shirt"), "baby_shirt_6.png");

    // Clears the acts played on opening, so that only those of the following 1.6 seconds are
    // examined.
    plat::spine::SkeletonLog::clear();
    testsupport::stepSeconds(1.6);  // in all three timer steps since it opened
    for (const std::string& act : acts_of(girl)) EXPECT_EQ(act, "idle_normal");
    testsupport::pressBack();
    testsupport::stepFrames(2);

    // The pointer is noted before the dialog opens again. The same pointer and still only two sets
    // show that nothing was read a second time.
    const plat::spine::SkeletonData* boy_data = data_of(BabyPub::kBoyAtlas);
    ASSERT_NE(open_from_map(10), nullptr);
    EXPECT_EQ(g->baby_skeletons.size(), 2u);
    EXPECT_EQ(data_of(BabyPub::kBoyAtlas), boy_data);
}

// --- the skeleton service --------------------------------------------------------------

TEST_F(SelectTest, EveryLookButTheBlackGirlsGivesTheWhiteBoysAtlas) {
    // The list includes an empty look and an unknown one, so the boy's atlas is also the fallback
    // for values that are not looks at all.
    for (const char* look : {"role_boy_white", "role_girl_white", "", "anything"})
        EXPECT_EQ(BabyPub::of_atlas_for_look(look), BabyPub::kBoyAtlas) << look;
    EXPECT_EQ(BabyPub::of_atlas_for_look("role_girl_black"), BabyPub::kGirlAtlas);
}

// With the washing task open, the dirt slot keeps its own picture, spine_test.png. With any other
// award here, pic_128.png is swapped in and hides the dirt.
TEST_F(SelectTest, ABabyIsMadeWithACleanFaceUnlessATaskWantsItWashed) {
    const struct {
        const char* award;
        const char* face;
    } cases[] = {{"act_clean_face", "spine_test.png"}, {"act_milk", "pic_128.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.award);
        with_tasks(task_table({{"t", "short1", "collect_f0", 1, 0, 0, 0, 0, c.award, c.award}}), "t,0,1,0,0\n");
        plat::RefPtr<plat::spine::SkeletonAnimation> baby = BabyPub::getInstance()->createSpine();
        EXPECT_EQ(shown_in(baby.get(), "baby_head_dirty"), c.face);
    }
}

TEST_F(SelectTest, AnOutfitThatWearsNothingSwapsNoClothesPicture) {
    // The entries stay in the list and only their ids are emptied, which is how a type with
    // nothing worn is kept.
    for (BabyClothes& e : wardrobe().outfit) e.clothes_id.clear();
    plat::spine::SkeletonLog::clear();
    plat::RefPtr<plat::spine::SkeletonAnimation> baby = BabyPub::getInstance()->createSpine();
    ASSERT_NE(baby.get(), nullptr);
    // The face is still set on a new baby, so that one slot is allowed in the log. A record for
    // any other slot would mean an empty id was treated as clothes.
    for (const plat::spine::SkeletonRecord& r : plat::spine::SkeletonLog::get()) EXPECT_EQ(r.name, "baby_head_dirty");
}

// The operations nothing calls: an act once and then rest, the random act
// of the timer step, and the hair that follows a look without a save.
TEST_F(SelectTest, TheUncalledOperationsActDrawAndSetTheHairUnsaved) {
    plat::Node* dialog = open_from_map(10);
    ASSERT_NE(dialog, nullptr);
    plat::spine::SkeletonAnimation* baby = preview(dialog, "spine_baby_1");
    ASSERT_NE(baby, nullptr);
    plat::spine::SkeletonLog::clear();
    DialogBabySelect::of_set_spine_action(baby, "act_hello");
    EXPECT_EQ(acts_of(baby), std::vector<std::string>({"act_hello", "idle_normal"}));
    // A missing skeleton must simply be ignored.
    DialogBabySelect::of_set_spine_action(nullptr, "act_hello");

    const char* const acts[] = {"happy1", "act_toy_hold", "act_hello", "act_toy_shake", "happy2", "act_toy_windmill"};
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        // The seed is set twice: once to work out which of the six acts is due, and again so that
        // the call draws the same number. This holds only while the call takes its act from the
        // first number drawn and the acts keep this order.
        std::srand(seed);
        const int drawn = std::rand() % 6;
        std::srand(seed);
        EXPECT_EQ(DialogBabySelect::get_spine_name(), acts[drawn]) << seed;
    }

    // Kept to show at the end that the hair changed only in memory.
    const std::string saved = PF::read_string(BabyDressup::kOutfitSaveFile);
    const auto hair = [this] {
        for (const BabyClothes& e : wardrobe().outfit)
            if (e.clothes_type == "baby_hair") return e.clothes_id;
        return std::string();
    };
    // The black girl gets hair 7, and the other looks tried here, the empty one included, go back
    // to hair 1.
    DialogBabySelect::of_set_baby_dressup("role_girl_black");
    EXPECT_EQ(hair(), "baby_hair_7");
    for (const char* look : {"role_boy_white", "role_girl_white", ""}) {
        DialogBabySelect::of_set_baby_dressup(look);
        EXPECT_EQ(hair(), "baby_hair_1") << look;
    }
    // Writes out any waiting save first. Without this, a save made by mistake could still be
    // pending and the comparison would miss it.
    plat::FileUtils::getInstance()->flushSaves();
    EXPECT_EQ(PF::read_string(BabyDressup::kOutfitSaveFile), saved);
}

}  // namespace
