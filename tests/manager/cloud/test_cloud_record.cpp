/*
 * Checks the cloud save record that of_server_save_level hands to the host, the conditions that
 * hold an upload back, and how of_server_get_level reads a level out of such a record. Each test
 * places saves through PF, sets progress on the fixture's stage and scripts the host's answers for
 * the account id and the server's record. It then compares the text the host received, or counts
 * the uploads. A record is a run of values, each enclosed by its bracketed key on both sides.
 */
#include <gtest/gtest.h>

#include <string>

#include "CloudTest.h"
#include "common/PF.h"
#include "manager/ReduzStage.h"

namespace {

class CloudRecordTest : public CloudTest {
protected:
    // The base SetUp clears g->stage, so the pointer to stage_ has to be set after it. The base
    // TearDown clears it again before stage_ is destroyed.
    void SetUp() override {
        CloudTest::SetUp();
        // Twenty points leave room for passLevels(10), which touches indexes 0 to 10.
        stage_.points.resize(20);
        stage_.points[0].opened = true;
        g->stage = &stage_;
        hostTakes("of_server_save_mainlevel_progress");
    }

    // Levels 1..n won and level n + 1 open.
    void passLevels(int n) {
        // The bound is inclusive, so n must stay below 20. With n = 10, points 0 to 9 get a score
        // and stars and point 10 is opened without either. Points beyond n are left as they were,
        // so repeated calls in one test must not go down.
        for (int i = 0; i <= n; ++i) {
            stage_.points[i].opened = true;
            stage_.points[i].best_score = i < n ? 1000 : 0;
            stage_.points[i].stars = i < n ? 3 : 0;
        }
    }
    void accountAndServer(const char* user_id, const std::string& server_text) {
        host().answerString("of_server_get_userid", user_id);
        host().answerString("of_server_get_mainlevel_progress", server_text);
    }
    static std::string serverAt(int level) {
        return "[current_level]" + std::to_string(level) + "[current_level]\r\n";
    }
    size_t uploads() { return host().countOf("of_server_save_mainlevel_progress"); }

    ReduzStage stage_;
};

// The saved values hold bracketed keys, line breaks and JSON of their own, and each must come back
// unchanged between its outer keys. Ten levels won make the record start with level 11.
TEST_F(CloudRecordTest, RecordCarriesTheSixSavesWhole) {
    const std::string magic = "[pub_money1]500[pub_money1]\r\n[pub_money3]12[pub_money3]\r\n";
    const std::string ticket = "[ticket_day]3[ticket_day]\r\n[ticket_paid]true[ticket_paid]\r\n";
    const std::string home = "{\"area_data\":[{\"area_id\":\"map\",\"part_data\":[]}]}\r\n";
    const std::string baby = "shirt_01,1\r\nhat_02,0\r\n";
    // This value has no line end while the others do, so the expected text shows that values are
    // neither trimmed nor completed.
    const std::string activity = "{\"area_data\":[]}";
    PF::save_string("pub_save_reduz_magic_100", magic);
    PF::save_string("pub_data_golden_ticket", ticket);
    PF::save_string("area_part_data.json", home);
    PF::save_string("baby_dressup_data", baby);
    PF::save_string("activity_part_data.json", activity);
    passLevels(10);
    accountAndServer("player42", "");

    g->of_server_save_level();

    const std::string expected = "[current_level]11[current_level]\r\n"
                                 "[magic_server_save]" + magic + "[magic_server_save]\r\n"
                                 "[golden_ticket_save]" + ticket + "[golden_ticket_save]\r\n"
                                 "[home_progress]" + home + "[home_progress]\r\n"
                                 "[baby_dress]" + baby + "[baby_dress]\r\n"
                                 "[activity_progress]" + activity + "[activity_progress]\r\n";
    EXPECT_EQ(sent("of_server_save_mainlevel_progress"), expected);
    const std::string record = sent("of_server_save_mainlevel_progress");
    EXPECT_EQ(PF::key(record, "magic_server_save"), magic);
    EXPECT_EQ(PF::key(record, "golden_ticket_save"), ticket);
    EXPECT_EQ(PF::key(record, "baby_dress"), baby);
    // The text sent is also kept locally under this name, which the test without an account
    // service relies on.
    EXPECT_EQ(PF::read_string("temp_info_to_server"), expected);
}

// With only the first point open the level is 1, and a save that does not exist still gets its key
// pair with nothing between.
TEST_F(CloudRecordTest, MissingSavesGiveEmptyValues) {
    accountAndServer("player42", "");
    g->of_server_save_level();
    EXPECT_EQ(sent("of_server_save_mainlevel_progress"),
              "[current_level]1[current_level]\r\n[magic_server_save][magic_server_save]\r\n"
              "[golden_ticket_save][golden_ticket_save]\r\n[home_progress][home_progress]\r\n"
              "[baby_dress][baby_dress]\r\n[activity_progress][activity_progress]\r\n");
}

// The player's level is passed + 1, and a server at the same level does not block the upload. With
// 10 passed the level is 11, so a server at 11 is overwritten and one at 12 is kept. The
// two-letter and the empty id count as no account.
TEST_F(CloudRecordTest, UploadsOnlyWithAnAccountAndWhenTheServerIsNotAhead) {
    struct Case {
        const char* user_id;
        std::string server;
        int passed;
        bool uploads;
    };
    const Case cases[] = {
        {"abc", "", 0, true},
        {"abc", serverAt(1), 0, true},
        {"abc", serverAt(5), 0, false},
        {"abc", serverAt(11), 10, true},
        {"abc", serverAt(12), 10, false},
        {"ab", "", 10, false},
        {"", "", 10, false},
    };
    for (const Case& c : cases) {
        // Forgets the calls of the row before, so that uploads() counts this row alone.
        host().clearCalls();
        passLevels(c.passed);
        accountAndServer(c.user_id, c.server);
        g->of_server_save_level();
        EXPECT_EQ(uploads(), c.uploads ? 1u : 0u) << c.user_id << " " << c.server << " " << c.passed;
        if (c.uploads) {
            EXPECT_EQ(PF::key(sent("of_server_save_mainlevel_progress"), "current_level"),
                      std::to_string(c.passed + 1));
        }
    }
}

// The empty local copy shows that the save stops before the record is written, not merely at the
// failed host call.
TEST_F(CloudRecordTest, NothingGoesOutWithoutTheAccountService) {
    host().removeAllMethods();
    passLevels(3);
    g->of_server_save_level();
    EXPECT_EQ(PF::read_string("temp_info_to_server"), "");
}

// Account and server would both allow an upload here, which leaves the null stage as the only
// reason for none.
TEST_F(CloudRecordTest, NothingGoesOutBeforeALevelPackIsLoaded) {
    g->stage = nullptr;
    accountAndServer("player42", "");
    g->of_server_save_level();
    EXPECT_EQ(uploads(), 0u);
}

// The value must be a number from end to end: 12abc gives 0, not 12. A value too large for a
// 32-bit int and a key without its closing partner also give 0, while other keys ahead of the
// level do not disturb the reading.
TEST_F(CloudRecordTest, ServerLevelIsTheWholeNumberOfItsRecord) {
    const std::pair<std::string, int> cases[] = {
        {serverAt(7), 7},
        {"[magic_server_save]x[magic_server_save]\r\n" + serverAt(23), 23},
        {"", 0},
        {"[current_level][current_level]\r\n", 0},
        {"[current_level]abc[current_level]\r\n", 0},
        {"[current_level]12abc[current_level]\r\n", 0},
        {"[current_level]99999999999[current_level]\r\n", 0},
        {"[current_level]8", 0},
    };
    for (const auto& [text, level] : cases) {
        host().answerString("of_server_get_mainlevel_progress", text);
        EXPECT_EQ(g->of_server_get_level(), level) << text;
    }
    host().removeAllMethods();
    EXPECT_EQ(g->of_server_get_level(), 0);
}

}  // namespace
