/*
 * Pins down the text format of the wallet save and what loading makes of damaged, short or odd
 * content. Saving writes each field as a value between two copies of its bracketed key, in a fixed
 * order, and loading finds records by key, cleans each value and fills the wallet. A save that is
 * too short or holds no record is put aside under a .corrupt name, and the wallet in memory is
 * written in its place. Collections live in a second file of comma-separated lines, which the
 * wallet load reads too and which is rewritten when an item is added or used.
 */
#include "ItemsTest.h"

#include <fstream>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

// The item save file, record by record, for the wallet that fillDistinct() makes.
const char* const kGolden =
    "[pub_money1]101[pub_money1]\r\n"
    "[pub_money2]2[pub_money2]\r\n"
    "[pub_money3]3[pub_money3]\r\n"
    "[pub_life]4[pub_life]\r\n"
    "[last_life_second]5[last_life_second]\r\n"
    "[last_tiger_second]6[last_tiger_second]\r\n"
    "[last_discount_second]-7[last_discount_second]\r\n"
    "[life_free_second]8[life_free_second]\r\n"
    "[pub_money_buyed_total]0.99[pub_money_buyed_total]\r\n"
    "[pub_can_goon_times]10[pub_can_goon_times]\r\n"
    "[pub_statis_count_open_coin]11[pub_statis_count_open_coin]\r\n"
    "[pub_static_count_open_buy]12[pub_static_count_open_buy]\r\n"
    "[pub_role_has_all]role1,role2[pub_role_has_all]\r\n"
    "[pub_role_current]role2[pub_role_current]\r\n"
    "[pub_box_key_count]15[pub_box_key_count]\r\n"
    "[pub_match3_max_level]16[pub_match3_max_level]\r\n"
    "[pub_dice_normal]17[pub_dice_normal]\r\n"
    "[pub_dice_super]18[pub_dice_super]\r\n"
    "[pub_piece_milk]19[pub_piece_milk]\r\n"
    "[pub_piece_cloth]20[pub_piece_cloth]\r\n"
    "[pub_piece_water]21[pub_piece_water]\r\n"
    "[beforebombbomb_csb]31[beforebombbomb_csb]\r\n\n"
    "[beforebombbombtime_end]41[beforebombbombtime_end]\r\n\n"
    "[beforelineline_csb]32[beforelineline_csb]\r\n\n"
    "[beforelinelinetime_end]42[beforelinelinetime_end]\r\n\n"
    "[beforesame_csb]33[beforesame_csb]\r\n\n"
    "[beforesametime_end]43[beforesametime_end]\r\n\n"
    "[bomb_csb]34[bomb_csb]\r\n\n"
    "[bombtime_end]44[bombtime_end]\r\n\n"
    "[hammer_csb]35[hammer_csb]\r\n\n"
    "[hammertime_end]45[hammertime_end]\r\n\n"
    "[same_csb]-36[same_csb]\r\n\n"
    "[sametime_end]46[sametime_end]\r\n\n";

// Numeric fields get values that differ from one another, so two swapped records or a field read
// from the wrong key show up in a comparison. The values must match kGolden one for one, and a new
// saved field needs a line in both places.
void fillDistinct(ReduzMagic& m) {
    m.money1 = 101;
    m.money2 = 2;
    m.money3 = 3;
    m.life = 4;
    m.last_life_second = 5;
    m.last_tiger_second = 6;
    m.last_discount_second = -7;
    m.life_free_second = 8;
    m.money_buyed_total = 0.99f;
    m.can_goon_times = 10;
    m.statis_count_open_coin = 11;
    m.static_count_open_buy = 12;
    m.role_has_all = "role1,role2";
    m.role_current = "role2";
    m.box_key_count = 15;
    m.match3_max_level = 16;
    m.dice_normal = 17;
    m.dice_super = 18;
    m.piece_milk = 19;
    m.piece_cloth = 20;
    m.piece_water = 21;
    // The names are listed in the order in which the item records are written, so the i-th item
    // has count 31 + i and end time 41 + i: "hammer" is number 4 and gets 35 and 45.
    const char* const names[] = {"beforebombbomb", "beforelineline", "beforesame", "bomb", "hammer", "same"};
    for (int i = 0; i < 6; ++i) {
        m.of_get_magic(names[i]).count = 31 + i;
        m.of_get_magic(names[i]).time_end = 41 + i;
    }
    // Replaces the 36 set by the loop. Saving writes a negative count as it is, and only loading
    // turns it into 0, so the two directions need different expectations.
    m.of_get_magic("same").count = -36;
}

}  // namespace

class SaveFileTest : public ItemsTest {
protected:
    // Puts raw text where the wallet save lives, bypassing of_save, so that a test can load
    // content that saving would not produce.
    void write(const std::string& text) { PF::save_string("pub_save_reduz_magic_100", text); }
};

TEST_F(SaveFileTest, WritesTheRecordsInFileOrder) {
    fillDistinct(wallet());
    wallet().of_save();
    EXPECT_EQ(saved(), kGolden);
}

TEST_F(SaveFileTest, ReadsEveryRecordBack) {
    write(kGolden);
    // A second wallet is loaded, with its starting values still in place, so a record that is
    // skipped shows up as a difference from the filled one.
    ReduzMagic loaded;
    loaded.of_load();
    ReduzMagic expected;
    fillDistinct(expected);
    expected.of_get_magic("same").count = 0;  // a count below 0 reads as 0
    EXPECT_EQ(loaded.money1, expected.money1);
    EXPECT_EQ(loaded.money2, expected.money2);
    EXPECT_EQ(loaded.money3, expected.money3);
    EXPECT_EQ(loaded.life, expected.life);
    EXPECT_EQ(loaded.last_life_second, expected.last_life_second);
    EXPECT_EQ(loaded.last_tiger_second, expected.last_tiger_second);
    EXPECT_EQ(loaded.last_discount_second, expected.last_discount_second);
    EXPECT_EQ(loaded.life_free_second, expected.life_free_second);
    EXPECT_EQ(loaded.money_buyed_total, expected.money_buyed_total);
    EXPECT_EQ(loaded.can_goon_times, expected.can_goon_times);
    EXPECT_EQ(loaded.statis_count_open_coin, expected.statis_count_open_coin);
    EXPECT_EQ(loaded.static_count_open_buy, expected.static_count_open_buy);
    EXPECT_EQ(loaded.role_has_all, expected.role_has_all);
    EXPECT_EQ(loaded.role_current, expected.role_current);
    EXPECT_EQ(loaded.box_key_count, expected.box_key_count);
    EXPECT_EQ(loaded.match3_max_level, expected.match3_max_level);
    EXPECT_EQ(loaded.dice_normal, expected.dice_normal);
    EXPECT_EQ(loaded.dice_super, expected.dice_super);
    EXPECT_EQ(loaded.piece_milk, expected.piece_milk);
    EXPECT_EQ(loaded.piece_cloth, expected.piece_cloth);
    EXPECT_EQ(loaded.piece_water, expected.piece_water);
    for (const auto& entry : expected.items) {
        // at() throws for a name that is not in the loaded wallet, so a lost item fails the test
        // and is not quietly created with starting values.
        EXPECT_EQ(loaded.items.at(entry.first).count, entry.second.count) << entry.first;
        EXPECT_EQ(loaded.items.at(entry.first).time_end, entry.second.time_end) << entry.first;
    }
    EXPECT_EQ(saved(), kGolden);  // loading writes nothing
}

TEST_F(SaveFileTest, FirstRunWritesTheStartingWalletWithTheWheelStamped) {
    wallet().of_load();
    const std::string text = saved();
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix without scanning the rest of the text.
    EXPECT_EQ(text.rfind("[pub_money1]100[pub_money1]\r\n[pub_money2]0[pub_money2]\r\n", 0), 0u);
    EXPECT_EQ(PF::key(text, "last_tiger_second"), PF::tostring(T));
    EXPECT_EQ(PF::key(text, "pub_life"), "5");
    EXPECT_EQ(PF::key(text, "pub_role_current"), "role1");
    const std::string tail = "[same_csb]1[same_csb]\r\n\n[sametime_end]0[sametime_end]\r\n\n";
    // Without this check a text shorter than the tail would make the unsigned subtraction below
    // wrap round, and substr would throw.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_EQ(wallet().money1, 100);
}

TEST_F(SaveFileTest, NineteenBytesCountAsNoFileTwentyAreRead) {
    const std::string nineteen = "[pub_money1]7[pub_m";
    ASSERT_EQ(nineteen.size(), 19u);
    write(nineteen);
    // The record for 7 is complete enough to be tempting, but below 20 bytes nothing is parsed:
    // the starting 100 stays, the wheel is stamped with the current time and the result is saved.
    wallet().of_load();
    EXPECT_EQ(wallet().money1, 100);
    EXPECT_EQ(wallet().last_tiger_second, T);
    EXPECT_EQ(savedKey("pub_money1"), "100");

    wallet() = ReduzMagic();
    const std::string twenty = "[pub_life][pub_life]";
    ASSERT_EQ(twenty.size(), 20u);
    write(twenty);
    wallet().of_load();
    // At 20 bytes the text is parsed, and from then on the starting values no longer protect the
    // counters: the empty life record reads as 0, not as the usual 5. The roles fall back to
    // "role1".
    EXPECT_EQ(wallet().life, 0);
    EXPECT_EQ(wallet().money1, 0);            // absent counters read as 0
    EXPECT_EQ(wallet().last_tiger_second, 0);
    EXPECT_EQ(wallet().role_current, "role1");
    EXPECT_EQ(wallet().role_has_all, "role1");
    EXPECT_EQ(wallet().of_get_magic("hammer").count, 1);  // absent items keep their count
    // Loading a readable save does not write it back, even though many of its records are absent.
    EXPECT_EQ(saved(), twenty);
}

TEST_F(SaveFileTest, ValuesAsTheyAreRead) {
    // The records follow each other without line breaks, which the reader does not need. Numbers
    // are read from the front after any blanks and end at the first character that does not fit,
    // so " 12abc" gives 12, 3.9 gives 3 and "abc" gives 0. Blanks, tabs and line ends are removed
    // from the role list.
    write("[pub_money1] 12abc[pub_money1]"
          "[pub_money3]abc[pub_money3]"
          "[pub_can_goon_times]3.9[pub_can_goon_times]"
          "[pub_role_current]r2[pub_role_current]"
          "[pub_role_has_all] role1,\trole3 \r\n[pub_role_has_all]"
          "[hammer_csb]7[hammer_csb][hammertime_end][hammertime_end]");
    // A value other than the starting one, so the check below can tell a kept field from one that
    // was reset.
    wallet().of_get_magic("hammer").time_end = 99;
    wallet().of_load();
    EXPECT_EQ(wallet().money1, 12);
    EXPECT_EQ(wallet().money3, 0);
    EXPECT_EQ(wallet().life, 0);  // no "pub_life" record
    EXPECT_EQ(wallet().can_goon_times, 3);
    EXPECT_EQ(wallet().role_current, "role1");  // two characters are too short
    EXPECT_EQ(wallet().role_has_all, "role1,role3");
    EXPECT_EQ(wallet().of_get_magic("hammer").count, 7);
    EXPECT_EQ(wallet().of_get_magic("hammer").time_end, 99);  // an empty value keeps the field
    EXPECT_EQ(wallet().of_get_magic("bomb").count, 1);
}

// Counts of goods never go below 0 nor beyond any count; times may go below
// 0 (the clock can be set back) but not past the year 9999 either way.
TEST_F(SaveFileTest, CountsOfGoodsOutOfRangeReadAsZero) {
    struct Case {
        const char* key;
        int64_t ReduzMagic::*field;
    };
    // Each key is paired with a pointer to the member it fills, so a single loop can check them
    // all through loaded.*c.field.
    const Case cases[] = {{"pub_money1", &ReduzMagic::money1},       {"pub_money2", &ReduzMagic::money2},
                          {"pub_money3", &ReduzMagic::money3},       {"pub_life", &ReduzMagic::life},
                          {"pub_box_key_count", &ReduzMagic::box_key_count},
                          {"pub_dice_normal", &ReduzMagic::dice_normal},
                          {"pub_dice_super", &ReduzMagic::dice_super},
                          {"pub_piece_milk", &ReduzMagic::piece_milk},
                          {"pub_piece_cloth", &ReduzMagic::piece_cloth},
                          {"pub_piece_water", &ReduzMagic::piece_water},
                          {"pub_match3_max_level", &ReduzMagic::match3_max_level},
                          {"pub_static_count_open_buy", &ReduzMagic::static_count_open_buy}};
    // One value below the range, the largest 64-bit number, and one just above 10^12, which is
    // already too many. Each is replaced by 0, not cut down to the nearest allowed count.
    for (const char* count : {"-250", "9223372036854775807", "1000000000001"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.key) + " " + count);
            // The same text goes into a count of goods, an item count and an end time, because the
            // rules differ: -250 is refused as a count but kept as a time. The two large values
            // are refused for both, since as seconds they lie past the year 9999.
            write(PF::create_key(c.key, count) + PF::create_key("hammer_csb", count) +
                  PF::create_key("last_life_second", "-40") + PF::create_key("life_free_second", count) +
                  PF::create_key("hammertime_end", "-9223372036854775808"));
            // Warnings pile up across rounds, so they are cleared to make sure the one expected
            // below comes from this load.
            plat::clearLoggedWarnings();
            ReduzMagic loaded;
            loaded.of_load();
            EXPECT_EQ(loaded.*c.field, 0);
            EXPECT_EQ(loaded.of_get_magic("hammer").count, 0);
            EXPECT_EQ(loaded.last_life_second, -40);
            // The first character tells the negative value from the two that are too large.
            EXPECT_EQ(loaded.life_free_second, count[0] == '-' ? -250 : 0);
            EXPECT_EQ(loaded.of_get_magic("hammer").time_end, 0);
            EXPECT_FALSE(plat::loggedWarnings().empty());
        }
    }
}

// A role text that is not ours reads as the first role: written back, a cut
// role record would shadow the records after it, and a NUL would end the
// whole save there.
TEST_F(SaveFileTest, ARoleTextThatIsNotOursReadsAsTheFirstRole) {
    const std::string cut_record = "role1,role2[pub_role_has\r\n[pub_box_key_count]3[pub_box_key_count]\r\n";
    // The length is passed for the second text because a plain C string would end at the first NUL
    // and lose the part that matters.
    for (const std::string& role : {cut_record, std::string("role1,r\0\0ole2", 14)}) {
        SCOPED_TRACE(role.size());
        // The previous round ended with a save. Pending saves are flushed before the file is
        // written by hand, so that an older one cannot replace it afterwards.
        plat::FileUtils::getInstance()->flushSaves();
        // The file is written directly and in binary mode, so line ends and NUL bytes arrive
        // unchanged. The + operators bind before <<, so one string is built and written at its
        // full length. The stream is a temporary that closes at the end of the statement, before
        // of_load opens the file.
        std::ofstream(writablePath() + "pub_save_reduz_magic_100", std::ios::binary)
            << "[pub_money1]70[pub_money1]\r\n[pub_role_has_all]" + role +
                   "[pub_role_has_all]\r\n[pub_role_current]role2[pub_role_current]\r\n"
                   "[pub_box_key_count]3[pub_box_key_count]\r\n[pub_dice_super]4[pub_dice_super]\r\n";
        wallet() = ReduzMagic();
        wallet().of_load();
        EXPECT_EQ(wallet().role_has_all, "role1");
        EXPECT_EQ(wallet().role_current, "role2");
        wallet().of_save();
        // A save and a second load show that the damage does not spread: the key count and the
        // super dice come after the role record, so they would be lost if the bad text had been
        // written back.
        ReduzMagic again;
        again.of_load();
        EXPECT_EQ(again.money1, 70);
        EXPECT_EQ(again.box_key_count, 3);
        EXPECT_EQ(again.dice_super, 4);
        EXPECT_EQ(again.role_has_all, "role1");
    }
}

TEST_F(SaveFileTest, TotalSpendReadsBackAsWritten) {
    // The sums are compared exactly, not within a tolerance, so each must be written with enough
    // digits to give back the same float.
    const float totals[] = {0.0f, 0.99f, 0.99f + 0.99f, 12345.67f, 99999.99f, 123456.78f, 1e-7f};
    for (float total : totals) {
        wallet() = ReduzMagic();
        wallet().money_buyed_total = total;
        wallet().of_save();
        ReduzMagic loaded;
        loaded.of_load();
        EXPECT_EQ(loaded.money_buyed_total, total) << savedKey("pub_money_buyed_total");
    }
    // The shortest of 6 to 9 significant digits, in general notation.
    const std::pair<float, const char*> texts[] = {
        {0.99f, "0.99"}, {0, "0"}, {1e6f, "1e+06"}, {123456789.f, "1.2345679e+08"}, {1234567.f, "1234567"},
        {1e-7f, "1e-07"}, {0.3333333f, "0.3333333"},
    };
    // Digits are added until the text reads back as the same float. One million manages with 6,
    // and since its exponent 6 is not below that count it appears as 1e+06. 1234567 needs 7
    // digits, so the same exponent still allows the plain form.
    for (const auto& t : texts) {
        wallet().money_buyed_total = t.first;
        wallet().of_save();
        EXPECT_EQ(savedKey("pub_money_buyed_total"), t.second);
    }
}

TEST_F(SaveFileTest, TotalSpendOutOfRangeReadsAsZero) {
    for (const char* value : {"nan", "inf", "1e40"}) {
        write(std::string("[pub_money_buyed_total]") + value + "[pub_money_buyed_total][pub_life]3[pub_life]");
        // Starts from 5, so the 0 below has to come from the load. The life record after the bad
        // value shows that reading carries on.
        wallet().money_buyed_total = 5;
        wallet().of_load();
        EXPECT_EQ(wallet().money_buyed_total, 0.0f) << value;
        EXPECT_EQ(wallet().life, 3) << value;
    }
}

TEST_F(SaveFileTest, AFileWithoutAnyRecordIsKeptAsideAndNotRead) {
    const std::string garbage = "this is no wallet at all, just some text";
    write(garbage);
    plat::clearLoggedWarnings();
    // An unusual amount marks the wallet in memory. The text is long enough to be parsed but
    // contains no record, so loading leaves this amount alone and saves it, after copying the old
    // text aside.
    wallet().money1 = 555;
    wallet().of_load();
    EXPECT_EQ(wallet().money1, 555);
    EXPECT_EQ(PF::read_string("pub_save_reduz_magic_100.corrupt"), garbage);
    EXPECT_EQ(savedKey("pub_money1"), "555");
    EXPECT_FALSE(plat::loggedWarnings().empty());
}

TEST_F(SaveFileTest, RecoveryWithAShortCopyWritesTheWalletBack) {
    // An empty save is handled like a missing one: what gets written is the wallet as it stands in
    // memory, 777 included, not a freshly made one.
    wallet().money1 = 777;
    write("");
    wallet().of_load();
    EXPECT_EQ(wallet().money1, 777);
    EXPECT_EQ(savedKey("pub_money1"), "777");
}

class CollectionTest : public ItemsTest {
protected:
    static std::string file() { return PF::read_string("pub_save_collection_infos"); }
};

// Empty pieces count as pieces: a line needs two commas, whatever they hold.
TEST_F(CollectionTest, EmptyPiecesStillMakeALine) {
    PF::save_string("pub_save_collection_infos", ",4,1\ne,1,\nf,,\n,\ng,2,1\r\n");
    // Five lines give four entries, because "," has a single comma and is skipped. An empty number
    // reads as 0, an empty name is kept, and the carriage return after the last 1 does not spoil
    // it.
    wallet().of_collection_load();
    ASSERT_EQ(wallet().collections.size(), 4u);
    const std::vector<std::string> names = {"", "e", "f", "g"};
    const std::vector<int64_t> counts = {4, 1, 0, 2}, used = {1, 0, 0, 1};
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(wallet().collections[i].name, names[i]);
        EXPECT_EQ(wallet().collections[i].count, counts[i]);
        EXPECT_EQ(wallet().collections[i].used, used[i]);
    }
}

TEST_F(CollectionTest, LoadSkipsShortLinesAndIgnoresExtraParts) {
    PF::save_string("pub_save_collection_infos", "a,5,2,x\nb,5\nc,x,3\n");
    // "b,5" has no third piece and is dropped, "c,x,3" stays with a count of 0 because x is no
    // number, and the fourth piece of the first line is ignored.
    wallet().of_collection_load();
    ASSERT_EQ(wallet().collections.size(), 2u);
    EXPECT_EQ(wallet().collections[0].name, "a");
    EXPECT_EQ(wallet().collections[0].count, 5);
    EXPECT_EQ(wallet().collections[0].used, 2);
    EXPECT_EQ(wallet().collections[1].name, "c");
    EXPECT_EQ(wallet().collections[1].count, 0);
    EXPECT_EQ(wallet().collections[1].used, 3);

    // Asking for more than there is takes nothing, not even the 5 available, and leaves the file
    // as it was.
    EXPECT_FALSE(wallet().of_collection_use("a", 6));
    EXPECT_EQ(file(), "a,5,2,x\nb,5\nc,x,3\n");
    EXPECT_TRUE(wallet().of_collection_use("a", 5));
    EXPECT_EQ(wallet().of_collection_get_count("a"), 0);
    EXPECT_EQ(wallet().collections[0].used, 7);
    // A successful use rewrites the file from memory, so the skipped line and the extra piece are
    // gone for good. The used total grows from 2 to 7, and an entry stays listed when its count
    // reaches 0.
    EXPECT_EQ(file(), "a,0,7\nc,0,3\n");
}

TEST_F(CollectionTest, LoadIsPartOfTheWalletLoad) {
    PF::save_string("pub_save_collection_infos", "gem,4,1\n");
    // Loading replaces the list and does not add to it, so an entry held only in memory
    // disappears. A name that is not listed has a count of 0.
    wallet().collections.push_back({"stale", 1, 1});
    wallet().of_load();
    ASSERT_EQ(wallet().collections.size(), 1u);
    EXPECT_EQ(wallet().of_collection_get_count("gem"), 4);
    EXPECT_EQ(wallet().of_collection_get_count("stale"), 0);
}

TEST_F(CollectionTest, AddAndUse) {
    // Adding 0 must not create an entry, or the file would fill with items that the player does
    // not own.
    wallet().of_collection_add("gem", 0);
    EXPECT_TRUE(wallet().collections.empty());
    EXPECT_EQ(file(), "");
    wallet().of_collection_add("gem", 3);
    wallet().of_collection_add("gem", 2);
    EXPECT_EQ(file(), "gem,5,0\n");
    // Using 0 is refused, just like using an unknown name, so a true result means that something
    // was taken and saved.
    EXPECT_FALSE(wallet().of_collection_use("gem", 0));
    EXPECT_FALSE(wallet().of_collection_use("none", 1));
    EXPECT_TRUE(wallet().of_collection_use("gem", 1));
    EXPECT_EQ(file(), "gem,4,1\n");
}

TEST_F(CollectionTest, LevelsPassedAreAskedOfTheWallet) {
    // This name is a condition, not a stock. The listed 100 would cover a use of 10, yet the
    // answer depends on match3_max_level having reached 10. A successful use takes nothing from
    // the entry, so nothing is saved.
    wallet().collections.push_back({"match3_level_passed", 100, 0});
    wallet().match3_max_level = 9;
    EXPECT_FALSE(wallet().of_collection_use("match3_level_passed", 10));
    wallet().match3_max_level = 10;
    EXPECT_TRUE(wallet().of_collection_use("match3_level_passed", 10));
    EXPECT_EQ(wallet().of_collection_get_count("match3_level_passed"), 100);
    EXPECT_EQ(file(), "");
}

TEST_F(SaveFileTest, AShortSaveIsKeptAsideBeforeTheFirstRunDefaults) {
    const std::string cut = "[pub_money1]77[pub_";  // 19 bytes: too short to read
    write(cut);
    wallet().of_load();
    // The copy has to be made before the new save is written under the same name, or the player's
    // last readable bytes would be lost.
    EXPECT_EQ(PF::read_string("pub_save_reduz_magic_100.corrupt"), cut);
    EXPECT_NE(saved(), cut);  // the first-run defaults replaced it
}
