/*
 * Checks how the wallet's items behave when they are looked up, used, armed or given unlimited
 * time. Most tests fetch an item by reference through of_get_magic, change its fields and then
 * call the wallet or the item, so the effect shows in the same entry. of_use_magic accepts a free
 * level, running unlimited time or a stock above zero, and only the last of these lowers the
 * count. Expiry is measured against the fixed clock T, and T itself still counts as unlimited.
 */
#include "ItemsTest.h"

class ItemUseTest : public ItemsTest {};

TEST_F(ItemUseTest, TheSixItemsAndTheirPacks) {
    struct Row {
        const char* name;
        int64_t price;
        const char* description;
    };
    const Row rows[] = {
        {"beforebombbomb", 1200, "get two bombs"}, {"beforelineline", 1000, "get 2 lines"},
        {"beforesame", 1500, "get one same"},      {"bomb", 3900, "clear cross region"},
        {"hammer", 1900, "clear one"},             {"same", 1500, "clear same color"},
    };
    // A shorter map would send the iterator past its end in the loop below, so the size is
    // asserted first. The rows have to follow the map's order, here alphabetical.
    ASSERT_EQ(wallet().items.size(), 6u);
    auto it = wallet().items.begin();
    for (const Row& row : rows) {
        EXPECT_EQ(it->first, row.name);
        EXPECT_EQ(it->second.name, row.name);
        EXPECT_EQ(it->second.pack_price, row.price) << row.name;
        EXPECT_EQ(it->second.pack_count, 3) << row.name;
        EXPECT_EQ(it->second.description, row.description);
        EXPECT_EQ(it->second.count, 1) << row.name;
        EXPECT_EQ(it->second.time_end, 0) << row.name;
        ++it;
    }
}

TEST_F(ItemUseTest, FreeLevelsUnlimitedTimeAndCounts) {
    struct Case {
        const char* name;
        int64_t level, count, time_end;
        bool usable;
        int64_t count_after;
    };
    // Expired time falls back to the stock: with time_end T - 1, a count of 1 is spent to 0 and a
    // count of 0 is refused.
    const Case cases[] = {
        {"hammer", 7, 0, 0, true, 0},        // free on level 7
        {"hammer", 8, 0, 0, false, 0},
        {"bomb", 30, 0, 0, true, 0},         // free on level 30
        {"bomb", 7, 0, 0, false, 0},
        {"same", 7, 0, 0, false, 0},
        {"hammer", 7, 4, 0, true, 4},        // nothing spent on the free level
        {"hammer", 8, 2, 0, true, 1},
        {"beforesame", 1, 0, T, true, 0},    // unlimited through this second
        {"beforesame", 1, 3, T + 60, true, 3},
        {"beforesame", 1, 0, T - 1, false, 0},
        {"beforesame", 1, 1, T - 1, true, 0},
    };
    for (const Case& c : cases) {
        // A new wallet keeps one case's count and expiry out of the next. The item reference must
        // be taken after this, since the assignment replaces the map's contents.
        wallet() = ReduzMagic();
        g->level_number = c.level;
        ReduzMagicOneCsb& item = wallet().of_get_magic(c.name);
        item.count = c.count;
        item.time_end = c.time_end;
        EXPECT_EQ(wallet().of_use_magic(c.name), c.usable) << c.name << " level " << c.level;
        EXPECT_EQ(item.count, c.count_after) << c.name << " level " << c.level;
    }
}

TEST_F(ItemUseTest, SpendingSavesTheNewCount) {
    g->level_number = 8;
    wallet().of_get_magic("hammer").count = 2;
    ASSERT_TRUE(wallet().of_use_magic("hammer"));
    // No save is requested here: of_use_magic itself stores 2 - 1.
    EXPECT_EQ(savedKey("hammer_csb"), "1");
}

TEST_F(ItemUseTest, UnknownNames) {
    // Using an unknown name fails without creating an entry, while looking it up creates one with
    // a count of 1.
    EXPECT_FALSE(wallet().of_use_magic("rocket"));
    EXPECT_EQ(wallet().items.count("rocket"), 0u);
    ReduzMagicOneCsb& added = wallet().of_get_magic("rocket");
    EXPECT_EQ(added.count, 1);
    added.count = 9;
    EXPECT_EQ(wallet().of_get_magic("rocket").count, 9);
}

TEST_F(ItemUseTest, ArmedItemWaitsForATouchOnlyWhenAllowed) {
    EXPECT_FALSE(wallet().is_have_doing_tool_wait_touch());
    ReduzMagicOneCsb& hammer = wallet().of_get_magic("hammer");
    hammer.is_selected = true;
    hammer.is_gaming_allowed = false;
    EXPECT_FALSE(wallet().is_have_doing_tool_wait_touch());
    hammer.is_gaming_allowed = true;
    EXPECT_TRUE(wallet().is_have_doing_tool_wait_touch());
}

TEST_F(ItemUseTest, UnlimitedTime) {
    ReduzMagicOneCsb& item = wallet().of_get_magic("beforelineline");
    item.time_end = T;
    EXPECT_TRUE(item.of_is_unlimited());
    EXPECT_EQ(item.of_cal_unlimited_seconds(), 0);
    EXPECT_EQ(item.of_get_unlimited_left_time_string(), "");  // the last second shows no time

    item.time_end = T + 61;
    EXPECT_EQ(item.of_cal_unlimited_seconds(), 61);
    EXPECT_EQ(item.of_get_unlimited_left_time_string(), "`1:01");
    EXPECT_TRUE(item.of_set_select_doing_by_unlimited());
    EXPECT_TRUE(item.is_selected);

    // Cleared by hand so that the last check shows an expired item does not become selected.
    item.is_selected = false;
    item.time_end = T - 1;
    EXPECT_FALSE(item.of_is_unlimited());
    EXPECT_EQ(item.of_cal_unlimited_seconds(), 0);
    EXPECT_FALSE(item.of_set_select_doing_by_unlimited());
    EXPECT_FALSE(item.is_selected);
}

TEST_F(ItemUseTest, AddingUnlimitedSeconds) {
    ReduzMagicOneCsb& item = wallet().of_get_magic("beforesame");
    // A negative amount is ignored. From 0 the time starts at T, and the second grant extends the
    // existing end to T + 300 + 300.
    item.of_add_unlimited_second(-5);
    EXPECT_EQ(item.time_end, 0);
    item.of_add_unlimited_second(300);
    EXPECT_EQ(item.time_end, T + 300);
    item.of_add_unlimited_second(300);
    EXPECT_EQ(item.time_end, T + 600);
}
