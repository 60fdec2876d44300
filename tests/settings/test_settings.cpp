// The settings dialog: its switches, the account checks while it is open,
// the pages it opens and its closing.
#include <functional>

#include "SettingsTest.h"
#include "baby/DialogBabySelect.h"
#include "settings/DialogSettingName.h"
#include "settings/DialogGameAccount.h"
#include "settings/DialogPolicyEu.h"
#include "settings/DialogRate.h"
#include "settings/DialogSetting.h"
#include "settings/DialogSettingLanguage.h"

namespace {

using plat::AudioRecord;
using testsupport::stepSeconds;

// Keeps only the starts and stops of music, in the order they were logged, so clicks in the same
// log don't disturb the counts. The records are copies and outlive a later clearLog().
std::vector<AudioRecord> music_log() {
    std::vector<AudioRecord> out;
    for (const AudioRecord& r : plat::AudioEngine::getInstance()->getLog())
        if (r.op == AudioRecord::Op::PlayMusic || r.op == AudioRecord::Op::StopMusic) out.push_back(r);
    return out;
}

// Each switch is a pair of buttons in which one is visible at a time: "button_sound" while sound
// is on, "button_sound2" while it is off. A tap has to change three things together: the saved
// text, the visible button and what reaches the audio engine. new_process() then shows which of
// these come back from storage.
TEST_F(SettingsTest, TheSwitchesAreSavedReadBackAfterARestartAndTheSoundLayerFollowsThem) {
    DialogPub* settings = open_settings();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(button(settings, "button_sound")->isVisible());
    EXPECT_FALSE(button(settings, "button_sound2")->isVisible());
    stepSeconds(0.2);  // past the opening click
    // Cleared here so that the counts below hold only what the taps cause.
    plat::AudioEngine::getInstance()->clearLog();

    ASSERT_TRUE(tap(settings, "button_sound"));
    // The switch is stored as the text "false", so the check reads a string and not a boolean.
    EXPECT_EQ(PF::read_string("ib_sound"), "false");
    EXPECT_FALSE(button(settings, "button_sound")->isVisible());
    EXPECT_TRUE(button(settings, "button_sound2")->isVisible());
    EXPECT_EQ(played(kClick), 0);  // switched off: no click

    ASSERT_TRUE(tap(settings, "button_music"));
    EXPECT_EQ(PF::read_string("ib_music"), "false");
    // The size is asserted before element 0 is read, because an ASSERT leaves the test while an
    // EXPECT would go on into an empty vector.
    ASSERT_EQ(music_log().size(), 1u);
    EXPECT_EQ(music_log()[0].op, AudioRecord::Op::StopMusic);
    EXPECT_TRUE(button(settings, "button_music2")->isVisible());

    // A restart reads both back; nothing sounds.
    new_process();
    EXPECT_FALSE(g->sound_on);
    EXPECT_FALSE(g->music_on);
    plat::AudioEngine::getInstance()->clearLog();
    // Asks for music while the switch is off. The empty log checked further down shows that
    // neither this request nor opening the dialog reached the engine.
    g->play_music("music/home_bgm_map.mp3");
    settings = open_settings();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(button(settings, "button_sound2")->isVisible());
    EXPECT_TRUE(button(settings, "button_music2")->isVisible());
    EXPECT_FALSE(button(settings, "button_music")->isVisible());
    EXPECT_EQ(played(kClick), 0);
    EXPECT_TRUE(music_log().empty());

    // Switched on again: the click is heard, the home music starts from its beginning.
    ASSERT_TRUE(tap(settings, "button_sound2"));
    // The log has not been cleared since the restart, so a count of 1 means this tap clicked and
    // opening the dialog did not. Switching off gave 0, so the new state of the switch decides
    // whether its own tap is heard.
    EXPECT_EQ(played(kClick), 1);
    ASSERT_TRUE(tap(settings, "button_music2"));
    ASSERT_EQ(music_log().size(), 1u);
    EXPECT_EQ(music_log()[0].op, AudioRecord::Op::PlayMusic);
    // The expected file is asked from StoryManager, so the check follows whichever room music it
    // names.
    EXPECT_EQ(music_log()[0].file, StoryManager::getInstance()->of_get_room_music());
    EXPECT_TRUE(music_log()[0].loop);
    // A second restart shows that switching on is saved too, not just switching off.
    new_process();
    EXPECT_TRUE(g->sound_on);
    EXPECT_TRUE(g->music_on);
}

// Checks fall at 0, 3, 6 and 9 s, four in all, and the expected counts are totals over them. An id
// of three characters leads to a login at each check: 4 logins. With "abcd" and 100 levels won, an
// empty server copy costs two asks and one upload per check, giving 8 and 4, while a filled copy
// costs one ask and no upload, giving 4 and 0.
TEST_F(SettingsTest, WhileOpenItChecksTheAccountAtOnceAndAfterThreeSixAndNineSeconds) {
    struct Case {
        const char* name;
        const char* user;
        int won;  // levels won: the highest passed index is one less
        const char* server;
        size_t logins, progress_asks, uploads;
        bool account_button;
    };
    // 99 and 100 levels won lie on either side of the limit: the highest passed index is 98 in one
    // case and 99 in the other.
    const Case cases[] = {
        {"three characters are no account", "abc", 120, "", 4, 0, 0, false},
        {"below level index 99", "abcd", 99, "", 0, 0, 0, true},
        {"index 99 and an empty server copy", "abcd", 100, "", 0, 8, 4, true},
        {"index 99 and a server copy", "abcd", 100, "[current_level]5[current_level]", 0, 4, 0, true},
    };
    pack_of(150);
    host().answerVoid("of_server_login");
    host().answerVoid("of_server_save_mainlevel_progress", plat::host::sig::kTextToVoid);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        levels_won(c.won);
        host().answerString("of_server_get_userid", c.user);
        host().answerString("of_server_get_mainlevel_progress", c.server);
        // Cleared after the answers are set and before the dialog opens, since the first check is
        // made on opening and has to be counted.
        host().clearCalls();
        open_bar();
        DialogPub* settings = open_settings();
        ASSERT_NE(settings, nullptr);
        // Slightly more than 9 s, so that the fourth check falls inside the step.
        stepSeconds(9.1);
        EXPECT_EQ(host().countOf("of_server_login"), c.logins);
        EXPECT_EQ(host().countOf("of_server_get_mainlevel_progress"), c.progress_asks);
        EXPECT_EQ(host().countOf("of_server_save_mainlevel_progress"), c.uploads);
        EXPECT_EQ(button(settings, "button_account")->isEnabled(), c.account_button);
    }

    // Closed within 3 s: only the first check was made.
    host().answerString("of_server_get_userid", "");
    host().clearCalls();
    open_bar();
    DialogPub* settings = open_settings();
    stepSeconds(1);
    testsupport::pressBack();
    EXPECT_EQ(child<DialogSetting>(bar_), nullptr);
    // Ten more seconds pass the 3, 6 and 9 s marks. The login count staying at 1 shows that the
    // checks end with the dialog.
    stepSeconds(10);
    EXPECT_EQ(host().countOf("of_server_login"), 1u);
    // Just the pointer's value is compared; the dialog has been removed by now and must not be
    // dereferenced.
    EXPECT_NE(settings, nullptr);
}

TEST_F(SettingsTest, EachButtonOpensItsPageOverTheSettings) {
    // Long enough to count as an account, which keeps the account button enabled for its case
    // below.
    host().answerString("of_server_get_userid", "player_42");
    host().answerVoid("of_facebook_homepage");
    host().answerVoid("of_satcic_zarvo_track", plat::host::sig::kTextToVoid);
    struct Case {
        const char* button;
        // A function for each case, because the page's type is a template argument of child<> and
        // can't be stored as data in the table.
        std::function<DialogPub*(DialogPub*)> opened;  // the page over the settings
        bool with_bar_listener;                        // the page reports to the home bar
        const char* function_event;                    // "" for none
    };
    const std::vector<Case> cases = {
        {"button_account", [](DialogPub* s) { return child<DialogGameAccount>(s); }, true, "on_account_setting"},
        {"button_language", [](DialogPub* s) { return child<DialogSettingLanguage>(s); }, true, ""},
        {"button_help", [](DialogPub* s) { return child<DialogPolicyEu>(s); }, false, ""},
        {"button_baby", [](DialogPub* s) { return child<DialogBabySelect>(s); }, false, ""},
        {"button_rate", [](DialogPub* s) { return child<DialogRate>(s); }, false, ""},
        {"button_player_info", [](DialogPub* s) { return child<DialogSettingName>(s); }, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        open_bar();
        DialogPub* settings = open_settings();
        ASSERT_NE(settings, nullptr);
        // Drops the calls made while opening, so that the events gathered below come from the tap.
        host().clearCalls();
        ASSERT_TRUE(tap(settings, c.button));
        DialogPub* page = c.opened(settings);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getLocalZOrder(), 999);
        // The bar is converted to its DialogListener base so that it is compared as the same
        // pointer type as the page's listener.
        EXPECT_EQ(page->listener, c.with_bar_listener ? static_cast<DialogListener*>(bar_) : nullptr);
        std::string events;
        // The arguments are joined into one text, so the event is found whichever call carried it.
        // A call without an argument adds nothing.
        for (const auto& r : host().callsTo("of_satcic_zarvo_track")) events += r.arg.value_or("");
        // Tests the first character: for "" it is the terminating zero, and the case then makes no
        // claim about events.
        if (*c.function_event) {
            EXPECT_NE(events.find(std::string("u_function=") + c.function_event), std::string::npos);
        }
    }

    // The social-network page is the host's; the settings stay.
    open_bar();
    DialogPub* settings = open_settings();
    host().clearCalls();
    ASSERT_TRUE(tap(settings, "button_facebook_homepage"));
    EXPECT_EQ(host().countOf("of_facebook_homepage"), 1u);
    EXPECT_NE(host().lastArg("of_satcic_zarvo_track").value_or("").find("u_function=on_facebook_homepage_setting"),
              std::string::npos);
    EXPECT_EQ(child<DialogSetting>(bar_), settings);
}

TEST_F(SettingsTest, CloseAndBackRemoveTheSettingsAtOnceAndReportNothing) {
    for (bool back : {false, true}) {
        open_bar();
        DialogPub* settings = open_settings();
        ASSERT_NE(settings, nullptr);
        // Taken while the settings are open, so one less afterwards means that closing released
        // exactly this dialog.
        const int open_dialogs = g->open_dialog_count;
        stepSeconds(0.2);  // past the opening click
        plat::AudioEngine::getInstance()->clearLog();
        if (back) testsupport::pressBack();
        else ASSERT_TRUE(tap(settings, "button_close"));
        EXPECT_EQ(child<DialogSetting>(bar_), nullptr) << back;
        EXPECT_EQ(g->open_dialog_count, open_dialogs - 1);
        EXPECT_EQ(played(kClick), 1);
        // Neither way of closing sends a code to the listener.
        EXPECT_TRUE(heard.codes.empty());
    }
}

}  // namespace
