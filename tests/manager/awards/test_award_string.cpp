/*
 * Checks how award texts such as "coin_big,1000;life_unlimited,15m" are read into goods, added to
 * the wallet and turned into labels. Reading is checked as a table of text against result. Grants
 * go through of_award_by_string on the wallet that the fixture shares through g, and are then read
 * back from its fields or from the save file. A fresh wallet does not start at zero: it holds 100
 * in money1 and one hammer, so the expected values are start plus grant. Times are compared
 * exactly with now(), the fixed moment at which these tests run.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "AwardsTest.h"
#include "common/OutsideNumber.h"
#include "manager/AwardString.h"

namespace {

using Goods = std::vector<struct_award_info>;

// Flattens the goods into one comparable string: five minutes of bomb and two hammers give
// "bomb=5m hammer=2 ". A space follows the last good too, so expected texts need it, and an empty
// list gives "".
std::string describe(const Goods& goods) {
    std::string out;
    for (const struct_award_info& a : goods) {
        out += a.name + "=" + std::to_string(a.count) + (a.is_minute ? "m" : "") + " ";
    }
    return out;
}

struct ParseCase {
    const char* text;
    const char* expected;  // describe() of the result
};

// GoogleTest finds this overload by argument lookup when it prints a parameter. Without it the
// failure output would show the struct's raw bytes, which are just two pointers.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.text); }

// The award text as a test name: letters and digits kept, the rest "_".
std::string case_name(const ::testing::TestParamInfo<ParseCase>& info) {
    // GoogleTest needs unique test names, and the index keeps them apart even where two texts
    // differ in punctuation alone or after the cut. The text "hammer,3,1;bomb,2" at index 5
    // becomes "Case5_hammer_3_1_bomb_2".
    std::string name = "Case" + std::to_string(info.index) + "_";
    // The limit of 48 includes the prefix. The cast is needed because std::isalnum is undefined
    // for negative values, and one text in the table holds the byte 0xff, which is negative where
    // char is signed.
    for (const char* p = info.param.text; *p && name.size() < 48; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

class AwardParse : public AwardsTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(AwardParse, ReadsTheGoods) {
    EXPECT_EQ(describe(wallet().of_parse_award_string(GetParam().text)), GetParam().expected)
        << "award text: \"" << GetParam().text << "\"";
}

// The rows also fix the order of the checks. An item with three pieces is dropped before its name
// matters, so "nonsense,1,2" does not void the text, while "unknown,0" does, although its count
// alone would only be skipped. Names must match exactly, including case and leading spaces; a
// count may have a space or a plus sign in front.
INSTANTIATE_TEST_SUITE_P(
    Forms, AwardParse,
    ::testing::Values(
        ParseCase{"coin_big,1000", "coin_big=1000 "},
        ParseCase{"life_unlimited,15m;beforelineline,1", "life_unlimited=15m beforelineline=1 "},
        ParseCase{"box_key,5;beforesame,15m;beforebombbomb,15m;life_unlimited,30m;",
                  "box_key=5 beforesame=15m beforebombbomb=15m life_unlimited=30m "},
        ParseCase{"same,1", "same=1 "},
        // Empty items and items of one or three pieces are skipped.
        ParseCase{";;coin_big,10;;", "coin_big=10 "},
        ParseCase{"hammer,3,1;bomb,2", "bomb=2 "},
        ParseCase{"hammer,3,;bomb,2", "bomb=2 "},
        ParseCase{"hammer;bomb,2", "bomb=2 "},
        ParseCase{"nonsense,1,2;bomb,2", "bomb=2 "},
        // Counts: below 1, no digits or empty are skipped; digits before other text count.
        ParseCase{"bomb,0;bomb,-3;bomb,;bomb,abc;bomb,0m;hammer,2", "hammer=2 "},
        ParseCase{"bomb,12abc", "bomb=12 "},
        ParseCase{"bomb, 7;same,+4", "bomb=7 same=4 "},
        ParseCase{"bomb,m", ""},
        ParseCase{"bomb,5mm", "bomb=5m "},
        // Counts beyond any count are skipped too.
        ParseCase{"bomb,99999999999999999999;bomb,1000000000001;hammer,1000000000000", "hammer=1000000000000 "},
        // One unknown good voids the whole text.
        ParseCase{"coin_big,100;unknown,1", ""},
        ParseCase{"unknown,1;coin_big,100", ""},
        ParseCase{" coin_big,100", ""},
        ParseCase{",5;coin_big,100", ""},
        ParseCase{"Coin_big,100", ""},
        ParseCase{"unknown,0;coin_big,5", ""},
        ParseCase{"", ""},
        ParseCase{"garbage\x01\xff;;,,,", ""}),
    case_name);

// One field of the wallet.
using Field = std::function<int64_t(ReduzMagic&)>;

// The counter is read through a function because some counters are plain wallet members and others
// sit inside an item that is looked up by name.
struct GrantCase {
    const char* award;
    Field field;
    int64_t added;
};

TEST_F(AwardsTest, GrantingAddsEachGoodToItsCounter) {
    // The three coin names share money1. "bomb,3m" adds 3 to the count, so the minute mark does
    // not make a bomb timed, and the pre-level goods go to their counts here because they come
    // without the mark.
    const std::vector<GrantCase> cases = {
        {"coin_little,5", [](ReduzMagic& m) { return m.money1; }, 5},
        {"coin_big,1000", [](ReduzMagic& m) { return m.money1; }, 1000},
        {"coin_normal,7", [](ReduzMagic& m) { return m.money1; }, 7},
        {"cash,30", [](ReduzMagic& m) { return m.money3; }, 30},
        {"box_key,2", [](ReduzMagic& m) { return m.box_key_count; }, 2},
        {"dice_normal,3", [](ReduzMagic& m) { return m.dice_normal; }, 3},
        {"dice_super,4", [](ReduzMagic& m) { return m.dice_super; }, 4},
        {"piece_milk,5", [](ReduzMagic& m) { return m.piece_milk; }, 5},
        {"piece_water,6", [](ReduzMagic& m) { return m.piece_water; }, 6},
        {"piece_cloth,7", [](ReduzMagic& m) { return m.piece_cloth; }, 7},
        {"hammer,2", [](ReduzMagic& m) { return m.of_get_magic("hammer").count; }, 2},
        {"bomb,3m", [](ReduzMagic& m) { return m.of_get_magic("bomb").count; }, 3},
        {"same,1", [](ReduzMagic& m) { return m.of_get_magic("same").count; }, 1},
        {"beforesame,15", [](ReduzMagic& m) { return m.of_get_magic("beforesame").count; }, 15},
        {"beforelineline,2", [](ReduzMagic& m) { return m.of_get_magic("beforelineline").count; }, 2},
        {"beforebombbomb,9", [](ReduzMagic& m) { return m.of_get_magic("beforebombbomb").count; }, 9},
    };
    for (const GrantCase& c : cases) {
        // wallet() returns a reference to the shared object, so this resets it in place and no row
        // sees the grant of the row before. The starting value has to be read after the reset, as
        // some counters do not begin at 0.
        wallet() = ReduzMagic();
        const int64_t before = c.field(wallet());
        wallet().of_award_by_string(c.award, "test", "");
        EXPECT_EQ(c.field(wallet()) - before, c.added) << c.award;
    }
}

TEST_F(AwardsTest, SeveralGoodsOfOneKindAddUp) {
    wallet().of_award_by_string("coin_big,100;coin_little,20;coin_big,3;", "test", "");
    // The first 100 is the starting balance; 123 is 100 + 20 + 3, with coin_big named twice in the
    // text.
    EXPECT_EQ(wallet().money1, 100 + 123);
}

TEST_F(AwardsTest, TimedPreLevelItemsGetUnlimitedTimeNotCount) {
    // Held by reference so that the checks see what a grant writes into the wallet's own item,
    // while the count is copied to have the old value to compare with.
    ReduzMagicOneCsb& item = wallet().of_get_magic("beforesame");
    const int64_t count = item.count;
    wallet().of_award_by_string("beforesame,15m", "test", "");
    // 15 minutes are 900 seconds.
    EXPECT_EQ(item.time_end, now() + 900);
    EXPECT_EQ(item.count, count);
    // While it runs a further grant extends from its end, not from now.
    wallet().of_award_by_string("beforesame,1m", "test", "");
    // 900 + 60 seconds; counted from now the second grant would have moved the end back to now() +
    // 60.
    EXPECT_EQ(item.time_end, now() + 960);
}

TEST_F(AwardsTest, UnlimitedLivesRunHoursOrMinutesAndFillLives) {
    wallet().life = 2;
    // Without the "m" the number means hours, so 1 becomes 3600 seconds. The same grant lifts the
    // lives from 2 to max_life.
    wallet().of_award_by_string("life_unlimited,1", "test", "");
    EXPECT_EQ(wallet().life_free_second, now() + 3600);
    EXPECT_EQ(wallet().life, wallet().max_life);

    wallet() = ReduzMagic();
    wallet().life = 0;
    wallet().of_award_by_string("life_unlimited,1m", "test", "");
    EXPECT_EQ(wallet().life_free_second, now() + 60);
    EXPECT_EQ(wallet().life, wallet().max_life);

    // Still running: extends from the current end.
    wallet().life_free_second = now() + 600;
    wallet().of_award_by_string("life_unlimited,1", "test", "");
    // 600 seconds still to run plus one hour of 3600.
    EXPECT_EQ(wallet().life_free_second, now() + 4200);

    // Long over: counts from now.
    wallet().life_free_second = now() - 5000;
    wallet().of_award_by_string("life_unlimited,2", "test", "");
    // Two hours from now. Added to the old end, 5000 seconds ago, they would give only now() +
    // 2200.
    EXPECT_EQ(wallet().life_free_second, now() + 7200);
}

TEST_F(AwardsTest, SingleLivesStopAtTheMaximum) {
    struct Case {
        int64_t life, max_life, count, expected;
    };
    // In the second row 4 + 3 is cut to 5. In the third the lives start above the maximum and come
    // down to it, and the last shows that the limit is the wallet's max_life and not a fixed 5.
    for (const Case& c : std::vector<Case>{{1, 5, 3, 4}, {4, 5, 3, 5}, {8, 5, 3, 5}, {7, 8, 1, 8}}) {
        wallet().life = c.life;
        wallet().max_life = c.max_life;
        wallet().of_award_by_string("life_one," + std::to_string(c.count), "test", "");
        EXPECT_EQ(wallet().life, c.expected) << c.life << " of " << c.max_life << " + " << c.count;
    }
}

TEST_F(AwardsTest, PassGoodsLeaveTheWalletAlone) {
    // Saving first gives a text to compare with. The grant is then judged by the whole save text,
    // not by single counters, so a change to any saved value would show.
    wallet().of_save();
    const std::string before = saved_wallet();
    ASSERT_FALSE(before.empty());
    // "life_one_8" is a good of its own and must not be taken for "life_one" with something after
    // it, which would touch the lives.
    wallet().of_award_by_string("golden_ticket,1;life_one_8,1;golden_ticket_head,1", "purchase", "x");
    EXPECT_EQ(saved_wallet(), before);
}

TEST_F(AwardsTest, AVoidedTextGrantsNothingButStillSaves) {
    // Must hold before the grant, or the last check could pass because of an earlier save.
    ASSERT_TRUE(saved_wallet().empty());
    wallet().of_award_by_string("coin_big,100;hammer,2;no_such_good,1", "test", "");
    // Still the starting values: the unknown third good also cancels the two valid ones before it.
    EXPECT_EQ(wallet().money1, 100);
    EXPECT_EQ(wallet().of_get_magic("hammer").count, 1);
    EXPECT_FALSE(saved_wallet().empty());
}

TEST_F(AwardsTest, GrantsAreSavedAtOnce) {
    wallet().of_award_by_string("coin_big,1000;cash,5", "test", "");
    // A second object that shares nothing with the live wallet, so what it holds after of_load can
    // come only from its own defaults and the save file.
    ReduzMagic reloaded;
    reloaded.of_load();
    EXPECT_EQ(reloaded.money1, 1100);
    EXPECT_EQ(reloaded.money3, 5);
}

TEST_F(AwardsTest, HugeCountsGrantNothing) {
    // The first and last items are dropped for their counts, not for their names, so the text is
    // not voided and the 5 coins between them still arrive: 100 + 5.
    wallet().of_award_by_string("coin_big,9223372036854775807;coin_big,5;life_unlimited,9223372036854775807m",
                                "test", "");
    EXPECT_EQ(wallet().money1, 105);
    EXPECT_EQ(wallet().life_free_second, 0);
}

// A sum beyond what the wallet's reader takes would read back as 0 at the
// next start: every sum stops at that bound and reads back there.
TEST_F(AwardsTest, SumsStopAtTheBoundTheWalletReadsBackAfterARestart) {
    struct Case {
        const char* award;
        int64_t ReduzMagic::*field;  // null: the hammer's count
    };
    const Case cases[] = {{"coin_big,5", &ReduzMagic::money1},      {"cash,5", &ReduzMagic::money3},
                          {"box_key,5", &ReduzMagic::box_key_count}, {"dice_super,5", &ReduzMagic::dice_super},
                          {"piece_water,5", &ReduzMagic::piece_water}, {"hammer,5", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.award);
        // Both branches name a real int64_t in the wallet, so the reference binds to the counter
        // itself and the assignment below changes the wallet, not a copy.
        int64_t& count = c.field ? wallet().*c.field : wallet().of_get_magic("hammer").count;
        // Two below the bound, so that adding 5 would pass it by 3.
        count = kCountMax - 2;
        wallet().of_award_by_string(c.award, "test", "");
        ReduzMagic reloaded;
        reloaded.of_load();
        EXPECT_EQ(c.field ? reloaded.*c.field : reloaded.of_get_magic("hammer").count, kCountMax);
    }
    // Hours and minutes stop at the latest second the reader takes.
    wallet().of_award_by_string("life_unlimited,1000000000000;beforesame,1000000000000m", "test", "");
    ReduzMagic reloaded;
    reloaded.of_load();
    // 1000000000000 is the largest count the parse table accepts. As hours it is 3600000000000000
    // seconds and as minutes 60000000000000, so the limit has to act on the resulting time and not
    // on the count.
    EXPECT_EQ(reloaded.life_free_second, kTimeMax);
    EXPECT_EQ(reloaded.of_get_magic("beforesame").time_end, kTimeMax);
}

// The four expected labels of one good. In each row count_string is sign followed by
// without_unlimited, as in "`" + "15M".
struct LabelCase {
    const char* name;
    int64_t count;
    int64_t minute;
    const char* count_string;
    const char* without_unlimited;
    const char* sign;
    const char* with_x;
};

TEST_F(AwardsTest, CountLabelsCarryTheUnit) {
    // The minute flag by itself removes the "x", even for coin_big, whose label shows no unit.
    // Hours keep it, as in "x3h". The "`" sign needs both the flag and a pre-level good;
    // life_unlimited in minutes goes without it.
    const std::vector<LabelCase> cases = {
        {"life_unlimited", 3, 0, "3h", "3h", "", "x3h"},
        {"life_unlimited", 15, 1, "15M", "15M", "", "15M"},
        {"beforesame", 15, 1, "`15M", "15M", "`", "`15M"},
        {"beforelineline", 60, 1, "`60M", "60M", "`", "`60M"},
        {"beforebombbomb", 120, 1, "`120M", "120M", "`", "`120M"},
        {"beforesame", 15, 0, "15", "15", "", "x15"},
        {"coin_big", 1000, 0, "1000", "1000", "", "x1000"},
        {"coin_big", 5, 1, "5", "5", "", "5"},
        {"hammer", 3, 1, "3", "3", "", "3"},
    };
    for (const LabelCase& c : cases) {
        const struct_award_info award(c.name, c.count, c.minute);
        const std::string what = std::string(c.name) + " " + std::to_string(c.count) + (c.minute ? "m" : "");
        EXPECT_EQ(award.of_get_count_string(), c.count_string) << what;
        EXPECT_EQ(award.of_get_count_string_without_unlimited(), c.without_unlimited) << what;
        EXPECT_EQ(award.of_get_unlimited_sign_string(), c.sign) << what;
        EXPECT_EQ(award.of_get_count_string_with_x(), c.with_x) << what;
    }
}

TEST_F(AwardsTest, IconIsTheAwardPictureWhenItExists) {
    EXPECT_EQ(struct_award_info("coin_big", 1, 0).of_get_award_png(), "baby/task_icon/award/coin_big.png");
    // No award picture for cash is found here, so the path of another image is returned instead of
    // an empty string.
    EXPECT_EQ(struct_award_info("cash", 1, 0).of_get_award_png(), "pic/pic_touming_128.png");
}

}  // namespace
