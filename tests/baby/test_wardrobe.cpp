// The wardrobe and care model on its own: the three saves, owning, the
// outfits, the placing on a skeleton, the care offer and its counters.
#include <cstdio>

#include "BabyTest.h"
#include "common/PF.h"
#include "engine/Log.h"

namespace {

// compare() clamps the length to the end of the text, so a text shorter than the head compares as
// different instead of throwing. A save that came out empty therefore fails the check cleanly.
bool starts_with(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

// The tests change a save or a table first and then call restart(), because the wardrobe has to
// read the files again before the change shows. Ids and types refer to the game's own tables
// unless a test puts in its own with asset().
class WardrobeTest : public BabyTest {
protected:
    // A skeleton on the baby data, in the running scene.
    plat::spine::SkeletonAnimation* baby() {
        // The scene is made on the first call and reused afterwards, so a test may ask for several
        // skeletons in one scene. The result is null when the skeleton cannot be created, so a
        // test has to assert on it before dressing it.
        if (!scene_) {
            scene_ = plat::Scene::create();
            plat::Director::getInstance()->runWithScene(scene_);
        }
        plat::spine::SkeletonAnimation* b = plat::spine::SkeletonAnimation::createWithData(g->baby_skeleton);
        if (b) scene_->addChild(b);
        return b;
    }
    // A process that starts on no baby saves at all.
    void first_run() {
        // The flush comes before the removal, so that a save still waiting to be written cannot
        // bring a file back. restart() comes last, so that the wardrobe starts with the three
        // files gone.
        plat::FileUtils::getInstance()->flushSaves();
        for (const char* f : {BabyDressup::kWardrobeSaveFile, BabyDressup::kOutfitSaveFile, BabyDressup::kCareSaveFile})
            std::remove((writablePath() + "/" + f).c_str());
        restart();
    }
    // The lookup result is dereferenced without a check, so the id must be one the loaded clothes
    // table has. For an id that may be missing, call of_find_clothes and compare with nullptr.
    const BabyClothes& item(const std::string& id) { return *wardrobe().of_find_clothes(id); }

private:
    // Null until baby() first needs a scene. The fixture does not delete it.
    plat::Scene* scene_ = nullptr;
};

TEST_F(WardrobeTest, AFirstRunWritesTheStartingClothesOutfitAndCareCounters) {
    first_run();
    const std::string outfit = PF::read_string(BabyDressup::kOutfitSaveFile);
    // A type that wears nothing still gets its record, with an empty name between the two tags.
    // Here the cap is type 0 and wears nothing, so the hair keeps number 1.
    EXPECT_TRUE(starts_with(
        outfit, "[now_clothes_type_0]baby_cap[now_clothes_type_0]\r\n\n[now_clothes_name_0][now_clothes_name_0]\r\n\n"));
    EXPECT_NE(outfit.find("[now_clothes_type_1]baby_hair[now_clothes_type_1]\r\n\n"
                          "[now_clothes_name_1]baby_hair_1[now_clothes_name_1]\r\n\n"),
              std::string::npos);
    // The outfit also has entries for types that wear nothing, such as the cap, so empty ids are
    // left out before the comparison. The order that remains is the order of the types.
    std::vector<std::string> worn;
    for (const BabyClothes& e : wardrobe().outfit)
        if (!e.clothes_id.empty()) worn.push_back(e.clothes_id);
    EXPECT_EQ(worn, std::vector<std::string>({"baby_hair_1", "baby_shirt_6", "baby_shorts_6", "baby_shoes_6"}));
    std::vector<std::string> owned;
    for (const BabyClothes& c : wardrobe().clothes_list)
        if (c.is_owned) owned.push_back(c.clothes_id);
    // baby_hair_7 is owned from the start but not worn, which is why five items are owned and four
    // are worn.
    EXPECT_EQ(owned, std::vector<std::string>(
                         {"baby_hair_1", "baby_hair_7", "baby_shirt_6", "baby_shorts_6", "baby_shoes_6"}));
    const std::string wardrobe_text = PF::read_string(BabyDressup::kWardrobeSaveFile);
    // Items that are not owned are written too, as false, so the save begins with the two caps
    // although neither is owned.
    EXPECT_TRUE(starts_with(wardrobe_text, "[unlock_baby_cap_1]false[unlock_baby_cap_1]\r\n\n"
                                           "[unlock_baby_cap_2]false[unlock_baby_cap_2]\r\n\n"));
    EXPECT_NE(wardrobe_text.find("[unlock_baby_hair_7]true[unlock_baby_hair_7]\r\n\n"), std::string::npos);
    // The whole text is compared, so the order and the line ends count as well: a type line ends
    // in one line break, a count line in a blank line. The counters are numbered from 1 here but
    // indexed from 0 in care_counters, so baby_toy is choices_type_3 in the save and
    // care_counters[2] in memory.
    EXPECT_EQ(PF::read_string(BabyDressup::kCareSaveFile),
              "[choices_type_1]baby_food[choices_type_1]\r\n[choices_count_1]0[choices_count_1]\r\n\n"
              "[choices_type_2]baby_other[choices_type_2]\r\n[choices_count_2]0[choices_count_2]\r\n\n"
              "[choices_type_3]baby_toy[choices_type_3]\r\n[choices_count_3]0[choices_count_3]\r\n\n"
              "[choices_use_time]0[choices_use_time]\r\n\n[choices_use_count]0[choices_use_count]\r\n\n");
}

// Loading merges into what is already owned. The false for baby_shirt_6 does not take the starting
// shirt away, the true for baby_cap_1 counts despite the spaces around it, and baby_cap_2, which
// the text does not mention, stays as it was.
TEST_F(WardrobeTest, AWardrobeTextOnlyEverAddsOwnedItems) {
    wardrobe().of_baby_dressup_lock_load("[unlock_baby_shirt_6]false[unlock_baby_shirt_6]\r\n"
                                         "[unlock_baby_cap_1] true [unlock_baby_cap_1]\r\n");
    EXPECT_TRUE(item("baby_shirt_6").is_owned);
    EXPECT_TRUE(item("baby_cap_1").is_owned);
    EXPECT_FALSE(item("baby_cap_2").is_owned);
}

// An award is reported as one only when it gives the item; the wardrobe is
// saved and cloud-saved every time, also for an id that no item has.
TEST_F(WardrobeTest, AnAwardedItemIsOwnedFreeAndTheWardrobeIsSavedEveryTime) {
    host().answerString("of_server_get_userid", "player_42");
    // A known balance makes a charge visible: it must still be 100 after the four awards.
    g->magic->money3 = 100;
    // The rows run in order on one wardrobe. The first gives baby_shirt_3, so the second finds it
    // owned already; baby_hair_1 is owned from the first run, and the last id is in no table.
    // Moving the rows changes what is expected of them.
    const struct {
        const char* id;
        bool reported;
    } cases[] = {{"baby_shirt_3", true}, {"baby_shirt_3", false}, {"baby_hair_1", false}, {"no_such_clothes", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The save file is removed before each award, so finding baby_shirt_3 in it afterwards
        // shows that this very call wrote it. Without that, the file from the row before would
        // satisfy the check for the duplicate and the unknown id.
        plat::FileUtils::getInstance()->flushSaves();
        std::remove((writablePath() + "/" + BabyDressup::kWardrobeSaveFile).c_str());
        host().clearCalls();
        wardrobe().of_unlock_dressup(c.id);
        EXPECT_EQ(host().countOf("of_server_save_mainlevel_progress"), 1u);
        EXPECT_NE(PF::read_string(BabyDressup::kWardrobeSaveFile).find("[unlock_baby_shirt_3]true"), std::string::npos);
        // Each match adds a bool, that is 0 or 1. An award counts only when one event holds both
        // award_do and the id, and a call without an argument is read as an empty text.
        size_t awards = 0, spends = 0;
        for (const auto& call : host().callsTo("of_satcic_zarvo_track")) {
            const std::string text = call.arg.value_or("");
            awards += text.find("award_do") != std::string::npos && text.find(c.id) != std::string::npos;
            spends += text.find("money3_use") != std::string::npos;
        }
        EXPECT_EQ(awards, c.reported ? 1u : 0u);
        EXPECT_EQ(spends, 0u);
    }
    EXPECT_TRUE(item("baby_shirt_3").is_owned);
    EXPECT_EQ(g->magic->money3, 100);
}

// Trying on changes neither the owned items nor their save. Confirming with false writes the shirt
// to the outfit save although it is not owned; confirming with true afterwards makes the same
// tried-on shirt owned, without trying it on again.
TEST_F(WardrobeTest, ConfirmingWithoutBuyingOnlySavesTheOutfit) {
    const std::string owned_before = PF::read_string(BabyDressup::kWardrobeSaveFile);
    wardrobe().of_temporary_baby_clothes_update("baby_shirt", "baby_shirt_2");
    wardrobe().of_baby_clothes_vec_update(false);
    EXPECT_FALSE(item("baby_shirt_2").is_owned);
    EXPECT_EQ(PF::read_string(BabyDressup::kWardrobeSaveFile), owned_before);
    EXPECT_NE(PF::read_string(BabyDressup::kOutfitSaveFile).find("[now_clothes_name_2]baby_shirt_2"), std::string::npos);
    wardrobe().of_baby_clothes_vec_update(true);
    EXPECT_TRUE(item("baby_shirt_2").is_owned);
}

TEST_F(WardrobeTest, AnOutfitSavedWithFewerTypesLeavesTheRestEmpty) {
    // Earlier saves are flushed first, so that none of them can replace the text written here
    // before restart() reads it.
    plat::FileUtils::getInstance()->flushSaves();
    PF::save_string(BabyDressup::kOutfitSaveFile,
                    "[now_clothes_type_0]baby_cap[now_clothes_type_0]\r\n\n[now_clothes_name_0]baby_cap_1[now_clothes_name_0]\r\n\n");
    restart();
    // The outfit is sized by the type table and not by the number of saved records. With only
    // record 0 in the save, entry 1 exists but has both its type and its id empty.
    ASSERT_EQ(wardrobe().outfit.size(), wardrobe().dressup_types.size());
    EXPECT_EQ(wardrobe().outfit[0].clothes_id, "baby_cap_1");
    EXPECT_EQ(wardrobe().outfit[1].clothes_type, "");
    EXPECT_EQ(wardrobe().outfit[1].clothes_id, "");
    // The try-on outfit starts out as a copy of the saved one.
    EXPECT_EQ(wardrobe().try_on_outfit[0].clothes_id, "baby_cap_1");
}

// The text holds no record at all, which is not the same as a save where nothing is owned: the
// starting clothes are given, and the unreadable text stays available under the file's name with
// .corrupt added.
TEST_F(WardrobeTest, ASaveThatReadsAsNothingIsKeptAsideAndTheFirstRunDefaultsHold) {
    plat::FileUtils::getInstance()->flushSaves();
    PF::save_string(BabyDressup::kWardrobeSaveFile, "not a wardrobe");
    restart();
    EXPECT_TRUE(item("baby_hair_1").is_owned);
    plat::FileUtils::getInstance()->flushSaves();
    EXPECT_EQ(PF::read_string(std::string(BabyDressup::kWardrobeSaveFile) + ".corrupt"), "not a wardrobe");
}

// A type line names its type before the first ':' and the types it takes
// off between that and the next ':', split at ','; empty names are dropped
// and a line without a type is skipped.
TEST_F(WardrobeTest, TypeLinesNameTheTypeAndTheTypesItTakesOff) {
    // Line by line: " a " is trimmed to a, ":lost" has no type and is skipped, "b:a,,c," takes off
    // a and c, "c:" takes off nothing, "d:x:y,z" stops at the second ':' and takes off x, and
    // "e::f" has nothing between its two colons.
    asset("baby/baby_dressup_config.txt",
          "[dressup_name]\n a \n\n:lost\nb:a,,c,\nc:\nd:x:y,z\ne::f\n[dressup_name]");
    // q is in no type line, yet q1 must still load, with nothing to take off. The x that d takes
    // off is no type of the table either and is kept all the same.
    asset("baby/baby_clothes.txt", R"([{"clothes_type":"a","clothes_id":"a1"},{"clothes_type":"b","clothes_id":"b1"},
        {"clothes_type":"c","clothes_id":"c1"},{"clothes_type":"d","clothes_id":"d1"},
        {"clothes_type":"e","clothes_id":"e1"},{"clothes_type":"q","clothes_id":"q1"}])");
    // A wardrobe of its own, loaded directly, reads the two tables above without a restart.
    BabyDressup w;
    w.of_baby_clothes_load();
    EXPECT_EQ(w.dressup_types, std::vector<std::string>({"a", "b", "c", "d", "e"}));
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"a1", {}}, {"b1", {"a", "c"}}, {"c1", {}}, {"d1", {"x"}}, {"e1", {}}, {"q1", {}},
    };
    for (const auto& [id, displaced] : cases) EXPECT_EQ(w.of_find_clothes(id)->displaced_types, displaced) << id;
}

// A type table that names no type says so, naming the file; the clothes
// and the saves are still read.
TEST_F(WardrobeTest, ATypeTableThatNamesNoTypeWarnsNamingItsFile) {
    // The three texts are an empty table, names outside the [dressup_name] tags, and tags that
    // hold only a blank line and a line without a type.
    for (const char* text : {"", "baby_cap\nbaby_hair", "[dressup_name]\n\n:lost\n[dressup_name]"}) {
        SCOPED_TRACE(text);
        asset("baby/baby_dressup_config.txt", text);
        // Earlier loads may have warned as well, so the log is emptied to make the count of one
        // belong to this load.
        plat::clearLoggedWarnings();
        BabyDressup w;
        w.of_baby_clothes_load();
        EXPECT_TRUE(w.dressup_types.empty());
        EXPECT_FALSE(w.clothes_list.empty());
        size_t named = 0;
        for (const std::string& line : plat::loggedWarnings())
            named += line.find("baby/baby_dressup_config.txt") != std::string::npos;
        EXPECT_EQ(named, 1u);
    }
}

// The saves end at a NUL: a type or id holding one is read up to it, so the
// records saved after it are kept.
TEST_F(WardrobeTest, ANameHoldingANulEndsThereAndTheSavesKeepEveryRecordAfterIt) {
    using namespace std::string_literals;
    // The s suffix keeps the full length of the literal; as a plain C string it would end at the
    // first \0. The cut is made per name and not per line: "b\0x:c\0y" reads as type b taking off
    // c.
    asset("baby/baby_dressup_config.txt", "[dressup_name]\na\nb\0x:c\0y\nc\n[dressup_name]"s);
    asset("baby/baby_clothes.txt", R"([{"clothes_type":"a","clothes_id":"a\u0000x"},
        {"clothes_type":"b\u0000y","clothes_id":"b1"},{"clothes_type":"c","clothes_id":"c1"}])");
    first_run();
    wardrobe().of_unlock_dressup("c1");
    wardrobe().of_temporary_baby_clothes_update("b", "b1");
    wardrobe().of_temporary_baby_clothes_update("c", "c1");
    wardrobe().of_baby_clothes_vec_update(false);
    restart();
    EXPECT_TRUE(item("c1").is_owned);
    // c comes after the entry whose names held a NUL, so its record would be the one lost if a NUL
    // reached the save.
    ASSERT_EQ(wardrobe().outfit.size(), 3u);
    EXPECT_EQ(wardrobe().outfit[2].clothes_type, "c");
    EXPECT_EQ(wardrobe().outfit[2].clothes_id, "c1");
    EXPECT_EQ(wardrobe().outfit[1].clothes_id, "b1");
    EXPECT_EQ(wardrobe().dressup_types, std::vector<std::string>({"a", "b", "c"}));
    EXPECT_NE(wardrobe().of_find_clothes("a"), nullptr);
    EXPECT_EQ(item("b1").clothes_type, "b");
    EXPECT_EQ(item("b1").displaced_types, std::vector<std::string>({"c"}));
}

TEST_F(WardrobeTest, PuttingOnTakesOffTheTypesItDisplacesButNeverTheHair) {
    plat::spine::SkeletonAnimation* b = baby();
    ASSERT_NE(b, nullptr);
    wardrobe().of_baby_dressup_spine(b, "baby_shirt_2");
    EXPECT_EQ(shown_in(b, "shirt"), "baby_shirt_2.png");
    wardrobe().of_baby_dressup_spine(b, "baby_romper_1");  // a romper takes off shirt and shorts
    EXPECT_EQ(shown_in(b, "romper"), "baby_romper_1.png");
    // A slot whose type was taken off shows pic_128.png.
    EXPECT_EQ(shown_in(b, "shirt"), "pic_128.png");
    EXPECT_EQ(shown_in(b, "shorts"), "pic_128.png");
    // The try-on outfit has to follow the skeleton, or confirming would save the shirt and shorts
    // under the romper.
    std::string shirt, shorts;
    for (const BabyClothes& e : wardrobe().try_on_outfit) {
        if (e.clothes_type == "baby_shirt") shirt = e.clothes_id;
        if (e.clothes_type == "baby_shorts") shorts = e.clothes_id;
    }
    EXPECT_EQ(shirt, "");
    EXPECT_EQ(shorts, "");

    // The log is emptied so that it holds only what follows. Clearing the hair must leave no
    // record in it, which shows that the skeleton was not touched.
    plat::spine::SkeletonLog::clear();
    wardrobe().of_clear_dressup_place(b, "baby_hair");
    EXPECT_TRUE(plat::spine::SkeletonLog::get().empty());
    // A type that wears nothing is not taken off again.
    wardrobe().of_baby_dressup_spine(b, "baby_shirt_2");
    for (const plat::spine::SkeletonRecord& r : plat::spine::SkeletonLog::get()) EXPECT_NE(r.name, "shorts");
}

// The offer holds as many rows as the table has, but at most three, so a small table must end the
// draw early instead of searching on for a third row.
TEST_F(WardrobeTest, TheCareOfferHoldsTheWantedTypeAndEndsOnASmallTable) {
    const struct {
        const char* what;
        std::vector<std::string> types;  // the table's rows
        size_t offered_most;
    } cases[] = {
        {"three of the wanted type", {"baby_food", "baby_food", "baby_food"}, 3},
        {"five of the wanted type", {"baby_food", "baby_food", "baby_food", "baby_food", "baby_food"}, 3},
        {"one row", {"baby_food"}, 1},
        {"two rows", {"baby_food", "baby_food"}, 2},
        {"no row", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string json = "[";
        // The ids run from c0 to c4. With single digits their order as text is also their order as
        // numbers, which the comparison of the offer relies on.
        for (size_t i = 0; i < c.types.size(); ++i)
            json += std::string(i ? "," : "") + R"({"choices_type": ")" + c.types[i] + R"(", "choices_id": "c)" +
                    std::to_string(i) + "\"}";
        asset("baby/baby_choices.txt", json + "]");
        restart();
        // This has to follow restart(), which sets the counters up again. With one counter left,
        // the wanted type can only be baby_food.
        wardrobe().care_counters.resize(1);  // only food is wanted
        // The picks may differ from draw to draw, so the rules are checked on twenty draws.
        for (int draw = 0; draw < 20; ++draw) {
            wardrobe().of_set_baby_choices_data();
            EXPECT_EQ(wardrobe().wanted_care_type, "baby_food");
            const auto& offer = wardrobe().offered_choices;
            EXPECT_LE(offer.size(), c.offered_most);
            EXPECT_EQ(offer.size(), std::min<size_t>(c.types.size(), 3));
            // The strict comparison checks two things at once: the offer is sorted by id, and no
            // row is offered twice. From five rows c0, c2, c4 would pass, c2, c2, c4 would not.
            for (size_t i = 1; i < offer.size(); ++i) EXPECT_LT(offer[i - 1].choices_id, offer[i].choices_id);
        }
    }
}

// Counts beyond any count read as none, and so does a time past the year
// 9999 either way: a care use then counts on from 0 and the offer's wait
// is measured from it.
TEST_F(WardrobeTest, CareNumbersOutOfRangeReadAsNone) {
    plat::FileUtils::getInstance()->flushSaves();
    // 2147483647 is the largest 32-bit int, so one more use would overflow it. 4294967296 is 2 to
    // the power of 32 and does not fit 32 bits, and the time is the smallest 64-bit number.
    PF::save_string(BabyDressup::kCareSaveFile,
                    "[choices_type_3]baby_toy[choices_type_3]\r\n[choices_count_3]2147483647[choices_count_3]\r\n\n"
                    "[choices_use_time]-9223372036854775808[choices_use_time]\r\n\n"
                    "[choices_use_count]4294967296[choices_use_count]\r\n\n");
    restart();
    EXPECT_EQ(wardrobe().care_counters[2].use_count, 0);
    EXPECT_EQ(wardrobe().care_use_time, 0);
    EXPECT_EQ(wardrobe().care_use_count, 0);
    wardrobe().of_use_baby_choices("baby_toy");
    EXPECT_EQ(wardrobe().care_counters[2].use_count, 1);
    EXPECT_EQ(wardrobe().care_use_count, 1);
}

TEST_F(WardrobeTest, ACareUseIsCountedAndStampedAlsoForATypeNoCounterHas) {
    // The clock is set to a known time, so that the stamp can be compared exactly after the
    // restart.
    plat::Clock::set(testsupport::kFixedEpoch + 500);
    wardrobe().of_use_baby_choices("baby_toy");
    // A type without a counter still raises the total and sets the time: the toy counter stays at
    // 1 while care_use_count goes to 2.
    wardrobe().of_use_baby_choices("no_such_care");
    EXPECT_EQ(wardrobe().care_counters[2].use_count, 1);
    EXPECT_EQ(wardrobe().care_use_count, 2);
    restart();
    EXPECT_EQ(wardrobe().care_counters[2].use_count, 1);
    EXPECT_EQ(wardrobe().care_use_time, testsupport::kFixedEpoch + 500);
    EXPECT_EQ(wardrobe().care_use_count, 2);
    // The time of the last use comes back from the save, while offer_time stands at 0 after the
    // restart.
    EXPECT_EQ(wardrobe().offer_time, 0);
}

}  // namespace
