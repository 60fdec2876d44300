// The bag's counts written out as JSON: what the bag showed at its last
// opening, with ids that need escaping kept whole.
#include <rapidjson/document.h>

#include "ItemsTest.h"
#include "manager/BackpackManager.h"

namespace {

class BackpackSaveTest : public ItemsTest {
protected:
    void TearDown() override {
        // The manager is a singleton that outlives the test, so its entries are dropped here to
        // keep them out of later tests.
        BackpackManager::getInstance()->backpack_configs.clear();
        ItemsTest::TearDown();
    }
};

TEST_F(BackpackSaveTest, TheBagsIdsAndCountsAreWrittenAsJson) {
    BackpackManager& bag = *BackpackManager::getInstance();
    bag.backpack_configs.clear();
    for (const char* id : {"box_key", "hammer", "odd \"id\"\\"}) {
        BackpackConfig good;
        good.props_id = id;
        good.props_number = 3;
        bag.backpack_configs.push_back(good);
    }
    wallet().box_key_count = 7;
    wallet().of_get_magic("hammer").count = 2;
    // Replaces the starting 3 with wallet figures: box_key takes box_key_count (7) and hammer
    // takes its item count (2). The third id matches no wallet item, so its 3 stays.
    bag.of_reset_current_backpack_data();
    const std::string text = bag.save_backpack_data();
    // Flushing first lets the pending save be read back and compared with the returned text.
    plat::FileUtils::getInstance()->flushSaves();
    EXPECT_EQ(PF::read_string(BackpackManager::kSaveFile), text);

    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(text.c_str()).HasParseError());
    const rapidjson::Value& rows = doc["backpack_data"];
    ASSERT_EQ(rows.Size(), 3u);
    const struct {
        const char* id;
        int number;
    } expected[] = {{"box_key", 7}, {"hammer", 2}, {"odd \"id\"\\", 3}};
    for (rapidjson::SizeType i = 0; i < rows.Size(); ++i) {
        EXPECT_STREQ(rows[i]["props_id"].GetString(), expected[i].id);
        EXPECT_EQ(rows[i]["props_number"].GetInt(), expected[i].number);
    }

    // An empty bag still writes an array, so backpack_data is present in either case.
    bag.backpack_configs.clear();
    EXPECT_EQ(bag.save_backpack_data(), "{\"backpack_data\":[]}");
}

}  // namespace
