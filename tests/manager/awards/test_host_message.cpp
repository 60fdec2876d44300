/*
 * Sends text messages the way the host platform does and checks what each one changes. A message
 * is recognised by how it starts, and the rest is read as its data; the effects land in the
 * wallet, in g, in the races, in the search paths or in saved strings. Refused input must leave
 * these as they were, and in most tests the log is watched as well, by comparing the number of
 * warnings before and after. As this state is shared within a test, loops either reset it or set
 * the value they are about to check.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <filesystem>
#include <string>
#include <vector>

#include "AwardsTest.h"
#include "engine/Log.h"
#include "support/TempDir.h"

namespace {

using testsupport::sendHostMessage;

// Refers to the live list, so calling it again after a message shows the new entries. Tests store
// the size, not the list, to have a value from before.
const std::vector<std::string>& search_paths() { return plat::FileUtils::getInstance()->getSearchPaths(); }

// Throws when no product has the id, because a reference cannot stand for "not found"; GoogleTest
// turns the exception into a failure that names the id.
const BuyPoint& row(const std::string& store_id) {
    for (const BuyPoint& p : g->magic->store_products) {
        if (p.store_id == store_id) return p;
    }
    throw std::runtime_error("no row " + store_id);
}

class HostMessageTest : public AwardsTest {
protected:
    // A running total, so it has meaning only as a difference between two calls.
    static size_t warnings() { return plat::loggedWarnings().size(); }
    // A new folder inside the writable folder, by its canonical path.
    std::string folder(const std::string& name) {
        // The folder has to exist before canonical is called, which fails on a missing path. The
        // canonical form is needed because the search paths are compared as text, and the writable
        // path may itself lead through a link.
        std::filesystem::create_directories(writablePath() + name);
        return std::filesystem::canonical(writablePath() + name).string();
    }
};

TEST_F(HostMessageTest, OfferWallAddsCoinsAndSaves) {
    struct Case {
        const char* message;
        int64_t coins;
    };
    // Each wallet starts at 100. A space before the number and text after it are accepted. In
    // "offerwall1offerwall2" each occurrence of the word is removed, which leaves "12" and gives
    // 112.
    for (const Case& c : std::vector<Case>{{"offerwall150", 250}, {"offerwall 40", 140},
                                           {"offerwall1offerwall2", 112}, {"offerwall7 coins", 107}}) {
        wallet() = ReduzMagic();
        sendHostMessage(c.message);
        EXPECT_EQ(wallet().money1, c.coins) << c.message;
    }
    // Resetting the wallet in the loop does not touch the save file, so this reads what the last
    // row saved: 100 + 7.
    ReduzMagic reloaded;
    reloaded.of_load();
    EXPECT_EQ(reloaded.money1, 107);
}

TEST_F(HostMessageTest, OfferWallWithoutAnAmountChangesNothing) {
    // No number, zero, a negative one and two that are too large. 1000000000001 is one above the
    // largest count that award texts accept.
    for (const char* message : {"offerwall", "offerwallabc", "offerwall0", "offerwall-50", "offerwall1000000000001",
                                "offerwall99999999999999999999"}) {
        const size_t before = warnings();
        sendHostMessage(message);
        EXPECT_EQ(wallet().money1, 100) << message;
        EXPECT_GT(warnings(), before) << message;
    }
    // A refused message does not even write the unchanged wallet.
    EXPECT_TRUE(saved_wallet().empty());
}

TEST_F(HostMessageTest, RoomAssetPathIsAddedOnceAtTheEnd) {
    const std::string a = folder("rooms/a"), b = folder("rooms/b");
    // The fixtures have already added paths, so new ones are looked for from this index on.
    const size_t paths = search_paths().size();

    sendHostMessage("ROOM_ASSET_PATH:" + a);
    sendHostMessage("ROOM_ASSET_PATH:" + a);
    sendHostMessage("ROOM_ASSET_PATH:" + b + "/");

    // Three messages add two paths, as the second one repeats the first.
    ASSERT_EQ(search_paths().size(), paths + 2);
    EXPECT_EQ(search_paths()[paths], a + "/");
    EXPECT_EQ(search_paths()[paths + 1], b + "/");
    // The wallet keeps the folders without a final slash and with a line break on both sides. The
    // breaks mark where a path begins and ends, so "rooms/a" cannot be mistaken for the start of a
    // longer name.
    EXPECT_EQ(wallet().room_asset_paths, "\n" + a + "\n\n" + b + "\n");
}

// One folder written many ways is one search path, however often it comes.
TEST_F(HostMessageTest, RoomAssetPathsAreComparedAsTheFoldersTheyName) {
    const std::string a = folder("rooms/a");
    // Must exist, or the spelling "inner/.." could not be resolved on disk.
    folder("rooms/a/inner");
    std::filesystem::create_directory_symlink(a, writablePath() + "rooms/link");
    const size_t paths = search_paths().size();
    const std::vector<std::string> spellings = {a, a + "/", a + "//", a + "/.", a + "/inner/..",
                                                writablePath() + "rooms/link", writablePath() + "rooms/link/"};
    // 500 rounds of seven spellings are 3500 messages. If spellings were compared as plain text,
    // the list would hold several entries for one folder, and without a comparison it would grow
    // with each message.
    for (int round = 0; round < 500; ++round)
        for (const std::string& p : spellings) sendHostMessage("ROOM_ASSET_PATH:" + p);
    ASSERT_EQ(search_paths().size(), paths + 1);
    EXPECT_EQ(search_paths()[paths], a + "/");
    EXPECT_EQ(wallet().room_asset_paths, "\n" + a + "\n");
}

// Only an existing folder inside the writable folder becomes a search path.
TEST_F(HostMessageTest, RoomAssetPathMustNameAFolderUnderTheWritableFolder) {
    testsupport::TempDir outside;
    // Also creates the folder "rooms", so the relative path "rooms" and the one ending in
    // "rooms/.." below are not refused merely because nothing is there.
    const std::string file = writableDir().write("rooms/pack.bin", "x");
    // The writable folder without its final slash. Both spellings are refused: a room folder has
    // to lie inside it and cannot be the folder itself.
    const std::string home = writablePath().substr(0, writablePath().size() - 1);
    std::filesystem::create_directory_symlink("/etc", writablePath() + "etc_link");
    std::filesystem::create_directory_symlink(outside.path(), writablePath() + "outside_link");
    const size_t paths = search_paths().size();
    // The two links lie inside the writable folder but lead out of it, so the check has to follow
    // links before it compares. The last entry goes up, back in by the folder's own name and up
    // again: for /tmp/w/ it is /tmp/w/../w/.., which is /tmp.
    for (const std::string& path :
         {std::string(), writablePath() + "missing", file, std::string("level"), std::string("rooms"),
          writablePath() + "\n" + writablePath(), std::string("/"), std::string("/etc"), std::string("/proc/self/cwd"),
          outside.path(), home, writablePath(), writablePath() + "rooms/..", writablePath() + "etc_link",
          writablePath() + "outside_link/", writablePath() + "../" + home.substr(home.rfind('/') + 1) + "/.."}) {
        const size_t before = warnings();
        sendHostMessage("ROOM_ASSET_PATH:" + path);
        EXPECT_GT(warnings(), before) << path;
    }
    // Checked once after the loop: a single accepted path would leave the list longer.
    EXPECT_EQ(search_paths().size(), paths);
    EXPECT_EQ(wallet().room_asset_paths, "");
}

TEST_F(HostMessageTest, RoomAssetDownStateIsKeptAsSent) {
    sendHostMessage("ROOM_ASSET_DOWN_STATE:52% of 3 MB");
    EXPECT_EQ(wallet().room_asset_down_state, "52% of 3 MB");
    // An empty state is a value like any other and replaces the old one.
    sendHostMessage("ROOM_ASSET_DOWN_STATE:");
    EXPECT_EQ(wallet().room_asset_down_state, "");
}

// A late, repeated or unasked result is no new reward.
TEST_F(HostMessageTest, VideoResultOnlyEndsAVideoThatPlays) {
    struct Case {
        VideoState before;
        const char* message;
        VideoState after;
    };
    // What follows "VIDEO_PLAY_" counts as success if it begins with "SUCC", so "SUCCESS" rewards
    // too; the other endings here, even an empty one, fail a playing video. Rewarded and failed
    // are final: a later result does not change them.
    const std::vector<Case> cases = {
        {video_state_playing, "VIDEO_PLAY_SUCC", video_state_rewarded},
        {video_state_none, "VIDEO_PLAY_SUCC", video_state_none},
        {video_state_none, "VIDEO_PLAY_FAIL", video_state_none},
        {video_state_playing, "VIDEO_PLAY_SUCCESS", video_state_rewarded},
        {video_state_playing, "VIDEO_PLAY_FAIL", video_state_failed},
        {video_state_playing, "VIDEO_PLAY_", video_state_failed},
        {video_state_rewarded, "VIDEO_PLAY_FAIL", video_state_rewarded},
        {video_state_failed, "VIDEO_PLAY_SUCC", video_state_failed},
        {video_state_playing, "xVIDEO_PLAY_SUCC", video_state_playing},
    };
    for (const Case& c : cases) {
        wallet().video_state = c.before;
        const size_t before = warnings();
        sendHostMessage(c.message);
        EXPECT_EQ(wallet().video_state, c.after) << c.message << " from " << c.before;
        const bool unknown = c.message[0] != 'V';  // no video result at all
        // A warning is due in two cases: the message is no video result, or no video was playing
        // when it came. A result that ends a playing video must log nothing.
        EXPECT_EQ(warnings() > before, unknown || c.before != video_state_playing) << c.message << " from " << c.before;
    }
}

TEST_F(HostMessageTest, StorySkipIsMarked) {
    // Starts at 2 so that the 1 below proves the message sets the value and does not add to it.
    wallet().story_skip_clicked = 2;
    sendHostMessage("OPEN_STORY_PLAY_SKIP_CLICKED");
    EXPECT_EQ(wallet().story_skip_clicked, 1);
}

TEST_F(HostMessageTest, TrackerReportsAreTakenWithoutWarning) {
    // One of the reports has "VIDEO_PLAY_SUCC" inside it. With a video playing, a search for that
    // text anywhere in the message would reward it, and the state check below would fail.
    wallet().video_state = video_state_playing;
    const size_t before = warnings();
    for (const char* message : {"ON_AD_CLICK:a:b:c:d:e", "ON_AD_SHOW:VIDEO_PLAY_SUCC",
                                "ON_PURCHASE_VERIFIED:id+:::::+order+:::::+0.99",
                                "ON_ADJUST_USER_INFO_GET:t+:::::+n+:::::+c+:::::+g+:::::+r"}) {
        sendHostMessage(message);
    }
    EXPECT_EQ(warnings(), before);
    EXPECT_EQ(wallet().video_state, video_state_playing);
    // A verified purchase reported this way adds no coins.
    EXPECT_EQ(wallet().money1, 100);
}

TEST_F(HostMessageTest, PriceListSetsTheLocalPrices) {
    // A line is id, symbol and price, split by ":+:". In the first line " € " loses its spaces,
    // and "1,234.56" loses its comma and the carriage return behind it. In the second the price
    // drops the repeated "US$", and the fourth piece is ignored. A price without digits, "free",
    // is kept as text.
    sendHostMessage(
        "SKU_ID_INFOS:fernwhistle.coins.0099:+: € :+:1,234.56\r\n\n"
        "fernwhistle.coins.0499:+:US$:+:US$4.99:+:ignored\n"
        "fernwhistle.coins.0999:+:kr:+:free\n");
    EXPECT_EQ(row("fernwhistle.coins.0099").currency_symbol, "€");
    EXPECT_EQ(row("fernwhistle.coins.0099").price_text, "1234.56");
    EXPECT_EQ(row("fernwhistle.coins.0499").currency_symbol, "US$");
    EXPECT_EQ(row("fernwhistle.coins.0499").price_text, "4.99");
    EXPECT_EQ(row("fernwhistle.coins.0999").price_text, "free");
    // The product is asked for by its short name here. The text is built from the symbol, a space
    // and the price that the message has just set.
    EXPECT_EQ(wallet().of_get_price_string_with_currency_symbol("buy0099"), "€ 1234.56");
    // Rows no line names keep their prices.
    EXPECT_EQ(row("fernwhistle.coins.1999").currency_symbol, "$");
    EXPECT_EQ(row("fernwhistle.coins.1999").price_text, "19.99");
}

TEST_F(HostMessageTest, PriceLinesThatAreShortOrUnknownAreSkippedWithAWarning) {
    const size_t before = warnings();
    sendHostMessage("SKU_ID_INFOS:fernwhistle.coins.0099:+:€\nfernwhistle.nothing.0001:+:€:+:1.00");
    // One warning for each bad line: the first has no price, the second names an id that is not in
    // the product list. The first id does exist, so the checks below make sure that its symbol was
    // not taken over alone.
    EXPECT_EQ(warnings(), before + 2);
    EXPECT_EQ(row("fernwhistle.coins.0099").currency_symbol, "$");
    EXPECT_EQ(row("fernwhistle.coins.0099").price_text, "0.99");
}

TEST_F(HostMessageTest, OnlyARegionCodeIsKept) {
    // Two letters is the shortest accepted code and sixteen, as in the last one, the longest;
    // hyphen and underscore are allowed between letters.
    for (const char* code : {"us", "pt-BR", "zh_Hans", "abcdefghijklmnop"}) {
        sendHostMessage(std::string("ON_GET_REG:") + code);
        EXPECT_EQ(g->region_code, code);
        // The code is kept twice, in g for the running game and as a saved string, and both have
        // to agree.
        EXPECT_EQ(PF::read_string("pub_key_region_code"), code);
    }
    // A known good value, so that a refused code can be seen to leave it in place.
    sendHostMessage("ON_GET_REG:us");
    // One letter is too short and 17 are too many. The zero byte needs the explicit length of 3,
    // or the string would end after "u". The others hold brackets, a space, a line break or bytes
    // outside ASCII, none of which may reach the saved string.
    const std::vector<std::string> refused = {"u",
                                              "abcdefghijklmnopq",
                                              std::string(10 * 1024 * 1024, 'a'),
                                              std::string("u\0s", 3),
                                              "[pub_key_region_code]x",
                                              "u s",
                                              "us\n",
                                              "\xc3\xbc\xc3\xbc"};
    for (const std::string& code : refused) {
        const size_t before = warnings();
        sendHostMessage("ON_GET_REG:" + code);
        // Names the code by its length, because printing it would put ten megabytes into the
        // output of a failing test.
        EXPECT_EQ(g->region_code, "us") << code.size();
        EXPECT_EQ(PF::read_string("pub_key_region_code"), "us") << code.size();
        EXPECT_GT(warnings(), before) << code.size();
    }
}

TEST_F(HostMessageTest, RemoteConfigurationIsKeptWhole) {
    const std::string message = "FIREBASE_REMOTE_CONFIG:[ad_interval]60[ad_interval]";
    sendHostMessage(message);
    // The text is stored with its prefix, so whoever reads g->remote_config or the saved string
    // has to expect "FIREBASE_REMOTE_CONFIG:" in front of the values.
    EXPECT_EQ(g->remote_config, message);
    EXPECT_EQ(PF::read_string("pub_key_remote_config"), message);
}

TEST_F(HostMessageTest, RaceServerFailureAndScoreAnswerSetTheState) {
    wallet().race_server_state = race_server_state_sent;
    sendHostMessage("RACE_SERVER_CALL_FAIL");
    EXPECT_EQ(wallet().race_server_state, race_server_state_failed);

    // Set back to sent, so the answered state below can come only from the message.
    wallet().race_server_state = race_server_state_sent;
    sendHostMessage("RACE_SERVER_FETCH_SUCC:+:race_type_week_rank:+:u1,5*-*ann*-*icon1");
    EXPECT_EQ(wallet().race_server_state, race_server_state_answered);

    // A short answer still counts as answered.
    wallet().race_server_state = race_server_state_sent;
    sendHostMessage("RACE_SERVER_FETCH_SUCC");
    EXPECT_EQ(wallet().race_server_state, race_server_state_answered);
}

TEST_F(HostMessageTest, JoinAnswerStoresTheRoomInItsRace) {
    struct Case {
        const char* type;
        UserRaceInfo* race;
    };
    // Four of the types belong to the same continue pass race, which has a different type for each
    // stage. At its first stage only the form ending in "3" is taken; for the other three no race
    // may store the room.
    const std::vector<Case> cases = {
        {"race_type_week_rank", g->race_week_rank},       {"race_type_cup_rank", g->race_cup_rank},
        {"race_type_pass15", g->race_pass15},             {"race_type_same_light", g->race_same_light},
        {"race_type_continue_pass", g->race_continue_pass}, {"race_type_continue_pass3", g->race_continue_pass},
        {"race_type_continue_pass5", g->race_continue_pass}, {"race_type_continue_pass7", g->race_continue_pass},
    };
    for (const Case& c : cases) {
        // All races are cleared and set to entered, not just the addressed one, so a room that
        // lands in the wrong race is noticed.
        for (UserRaceInfo* race : races()) {
            race->server_room_id.clear();
            race->race_entry_state = 1;  // entered: the answer is the one it waits for
        }
        wallet().race_server_state = race_server_state_sent;
        sendHostMessage(std::string("RACE_SERVER_JOIN_SUCC:") + c.type + ":room42");
        for (UserRaceInfo* race : races()) {
            // The continue pass takes only its current stage's form (the first: "...3").
            const bool taken = race == c.race && race->of_get_server_race_type() == c.type;
            EXPECT_EQ(race->server_room_id, taken ? "room42" : "") << c.type << " / " << race->race_type;
        }
        // Unlike a fetch answer, a join answer does not move the server state on.
        EXPECT_EQ(wallet().race_server_state, race_server_state_sent);
    }
}

TEST_F(HostMessageTest, JoinAnswerThatAddressesNoRaceChangesNothing) {
    // The messages name a race type that takes no room this way, leave out the room, leave out
    // everything, or carry brackets in the room id.
    for (const char* message : {"RACE_SERVER_JOIN_SUCC:race_type_through_ice_river:room1",
                                "RACE_SERVER_JOIN_SUCC:race_type_week_rank", "RACE_SERVER_JOIN_SUCC",
                                "RACE_SERVER_JOIN_SUCC:race_type_week_rank:room[1]"}) {
        sendHostMessage(message);
        // Looks at every race, since a message that is misread could put its room into one it does
        // not name.
        for (UserRaceInfo* race : races()) EXPECT_EQ(race->server_room_id, "") << message;
    }
}

TEST_F(HostMessageTest, AMessageThatMatchesNoPrefixIsIgnoredWithAWarning) {
    // Prefixes are matched with case and from the very first character: a capital "O", a leading
    // space or a missing letter is enough to make a message unknown, and so is an empty one.
    for (const char* message : {"", "HELLO", "Offerwall100", " VIDEO_PLAY_SUCC", "ON_GET_RE:us"}) {
        // Set to playing because only then would a wrongly accepted " VIDEO_PLAY_SUCC" change the
        // state.
        wallet().video_state = video_state_playing;
        const size_t before = warnings();
        sendHostMessage(message);
        // Exactly one more, so an unknown message is reported once and not by several handlers in
        // turn.
        EXPECT_EQ(warnings(), before + 1) << message;
        EXPECT_EQ(wallet().money1, 100);
        EXPECT_EQ(wallet().video_state, video_state_playing);
        EXPECT_EQ(g->region_code, "none");
    }
}

}  // namespace
