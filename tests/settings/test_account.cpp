// The account dialog over the settings, on the desktop host's account
// store: binding another id, the buttons the server's copy enables, a
// restore into the local saves (also on a fresh folder), damaged records
// and deleting.
#include <set>

#include "SettingsTest.h"
#include "engine/ui/TextField.h"
#include "event/GoldenTicketManager.h"
#include "host/DesktopHost.h"
#include "host/HostBridge.h"
#include "settings/DialogGameAccount.h"
#include "support/TempDir.h"

namespace {

using plat::host::DesktopHost;
using testsupport::stepSeconds;

// A pass save its loader reads.
const char kPassSave[] =
    "[current_mode]1[current_mode]\r\n[ticket_count]45[ticket_count]\r\n[ticket_count_shown]40[ticket_count_shown]\r\n";

class AccountTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        plat::host::HostBridge::setHost(&desk);
        pack_of(150);
    }

    DialogGameAccount* open_account() {
        open_bar();
        settings = open_settings();
        if (!settings) return nullptr;
        stepSeconds(3.1);  // the account check enables the account button
        if (!tap(settings, "button_account")) return nullptr;
        stepSeconds(1);
        return child<DialogGameAccount>(settings);
    }
    void type(DialogGameAccount* account, const std::string& text) {
        auto* field = dynamic_cast<plat::ui::TextField*>(PUI::of_find_by_name(account, "textfield_new_account"));
        ASSERT_NE(field, nullptr);
        testsupport::tapNode(field);
        while (!field->getString().empty()) field->deleteBackward();
        field->insertText(text);
    }
    static std::string hint(DialogGameAccount* account) { return text_of(account, "text_hint_content"); }
    static bool loading(DialogGameAccount* account) {
        return PUI::of_find_by_name(account, "csbnode_node_buying_loading") != nullptr;
    }
    static std::string english(const char* id) { return g->of_get_string_by_language(id); }
    // A server copy of level `level` with the records given.
    static std::string record(int64_t level, const std::string& wallet = "", const std::string& pass = "",
                              const std::string& home = "", const std::string& activity = "") {
        return PF::create_key("current_level", static_cast<long long>(level)) + PF::create_key("magic_server_save", wallet) +
               PF::create_key("golden_ticket_save", pass) + PF::create_key("home_progress", home) +
               PF::create_key("baby_dress", "") + PF::create_key("activity_progress", activity);
    }
    static std::set<std::string> built_parts() {
        std::set<std::string> out;
        for (const AreaConfig& a : StoryManager::getInstance()->area_list)
            for (const PartConfig& p : a.parts)
                if (p.part_is_buyed) out.insert(p.part_id);
        return out;
    }

    DesktopHost desk;
    DialogPub* settings = nullptr;
};

TEST_F(AccountTest, ABindSucceedsOnlyWhenTheHostBoundTheIdThatWasSent) {
    desk.addAccount("old_phone", "desktop_player", record(30));
    desk.addAccount("stranger", "someone_else", record(900));
    desk.setUserId("this_phone");
    struct Case {
        const char* typed;
        const char* sent;  // nullptr: nothing sent
        const char* hint;
        const char* bound_after;
    };
    const Case cases[] = {
        {"", nullptr, "trans_language_account", "this_phone"},
        {" a b\tc ", nullptr, "trans_language_error", "this_phone"},
        {"[:]", nullptr, "trans_language_account", "this_phone"},
        {"nobody", "nobody", "trans_language_error", "this_phone"},
        {"stranger", "stranger", "trans_language_error", "this_phone"},
        {" old_ phone ", "old_phone", "trans_language_success", "old_phone"},
        {"old:phone", "oldphone", "trans_language_error", "old_phone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        DialogGameAccount* account = open_account();
        ASSERT_NE(account, nullptr);
        type(account, c.typed);
        ASSERT_TRUE(tap(account, "button_bind_new"));
        if (!c.sent) {
            EXPECT_FALSE(loading(account));
            EXPECT_EQ(hint(account), english(c.hint));
            continue;
        }
        // While the request is pending the dialog cannot be closed.
        EXPECT_TRUE(loading(account));
        stepSeconds(14);
        testsupport::pressBack();
        ASSERT_TRUE(tap(account, "button_close"));
        EXPECT_EQ(child<DialogGameAccount>(settings), account);
        EXPECT_EQ(hint(account), "");
        stepSeconds(1.2);
        EXPECT_FALSE(loading(account));
        EXPECT_EQ(hint(account), english(c.hint));
        EXPECT_EQ(desk.userId(), c.bound_after);
        EXPECT_EQ(desk.lastBindRefusal().empty(), std::string(c.hint) == "trans_language_success");
        stepSeconds(3);
        auto* shown = dynamic_cast<plat::ui::TextField*>(PUI::of_find_by_name(account, "textfiled_current_account"));
        EXPECT_EQ(shown->getString(), c.bound_after);
    }
}

TEST_F(AccountTest, TheServersCopyEnablesRestoreAndTheIdEnablesDeleteAtEveryRefresh) {
    levels_won(3);
    struct Case {
        const char* user;
        int64_t server_level;
        bool recovery, remove;
    };
    const Case cases[] = {
        {"a", 4, true, false}, {"ab", 3, false, true}, {"ab", 4, true, true},
        {"ab", 0, false, true}, {"ab", 100000, false, true}, {"ab", 99999, true, true},
    };
    desk.setUserId("abcd");
    DialogGameAccount* account = open_account();
    ASSERT_NE(account, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + std::to_string(c.server_level));
        desk.setUserId(c.user);
        desk.setServerProgress(record(c.server_level));
        stepSeconds(3);
        EXPECT_EQ(button(account, "button_recovery")->isEnabled(), c.recovery);
        EXPECT_EQ(button(account, "button_delete")->isEnabled(), c.remove);
        EXPECT_EQ(text_of(account, "label_server_level"), std::to_string(c.server_level));
        EXPECT_EQ(PF::read_string("temp_info_from_server"), record(c.server_level));
    }
}

TEST_F(AccountTest, ARestoreOpensTheServersLevelsAndTheHomeBarGoesToTheMap) {
    levels_won(3);
    for (int i = 0; i < 3; ++i) g->stage->points[i].stars = 2;
    g->stage->of_save_stage();
    desk.setUserId("player_7");
    desk.setServerProgress(record(12));
    DialogGameAccount* account = open_account();
    ASSERT_NE(account, nullptr);
    ASSERT_TRUE(tap(account, "button_recovery"));
    EXPECT_EQ(hint(account), english("trans_language_success"));
    const std::vector<ReduzStagePoint>& points = g->stage->points;
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(points[i].opened, i < 12);
        EXPECT_EQ(points[i].stars, i < 3 ? 2 : i < 11 ? 3 : 0);
        EXPECT_EQ(points[i].best_score, i < 3 ? 5000 : i < 11 ? 100 : 0);
    }
    EXPECT_EQ(g->magic->match3_max_level, 12);
    EXPECT_EQ(g->stage->of_get_passed_index_max(), 10);
    ASSERT_TRUE([&] {
        for (int i = 0; i < 5 * 60; ++i) {
            if (testsupport::findNode("layer_long_map_current")) return true;
            testsupport::stepFrames(1);
        }
        return false;
    }());
}

TEST_F(AccountTest, BindingAndRestoringOnAFreshFolderGivesTheSameProgress) {
    // The first phone: far into the game, then its account and upload.
    levels_won(120);
    g->magic->money1 = 4321;
    g->magic->money3 = 777;
    g->magic->of_get_magic("hammer").count = 9;
    g->magic->of_save();
    PF::save_string(g->golden_ticket->save_file_name, kPassSave);
    std::vector<AreaConfig>& areas = StoryManager::getInstance()->area_list;
    ASSERT_FALSE(areas.empty());
    ASSERT_GE(areas[0].parts.size(), 2u);
    for (int i = 0; i < 2; ++i) areas[0].parts[i].part_is_buyed = true;
    StoryManager::getInstance()->of_save_area_unlock_data();
    const std::set<std::string> built = built_parts();
    const std::vector<ReduzStagePoint> levels = g->stage->points;
    open_bar();
    open_settings();
    stepSeconds(3.1);  // logged in, then uploaded
    const std::string first_phone = desk.userId();
    ASSERT_FALSE(first_phone.empty());
    ASSERT_EQ(PF::key(desk.serverProgress(), "current_level"), "121");

    // A new phone: a fresh folder, an account of its own; the player binds the first one.
    testsupport::TempDir fresh;
    plat::FileUtils::getInstance()->flushSaves();
    plat::FileUtils::getInstance()->setWritablePath(fresh.path());
    desk.setUserId("");
    new_process();
    EXPECT_EQ(g->stage->of_get_passed_index_max(), -1);
    DialogGameAccount* account = open_account();
    ASSERT_NE(account, nullptr);
    EXPECT_NE(desk.userId(), first_phone);
    type(account, first_phone);
    ASSERT_TRUE(tap(account, "button_bind_new"));
    stepSeconds(15.1);
    EXPECT_EQ(hint(account), english("trans_language_success"));
    stepSeconds(3);
    ASSERT_TRUE(button(account, "button_recovery")->isEnabled());
    ASSERT_TRUE(tap(account, "button_recovery"));

    for (size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(g->stage->points[i].opened, levels[i].opened) << i;
        EXPECT_EQ(g->stage->points[i].stars, levels[i].stars) << i;
    }
    EXPECT_EQ(g->magic->money1, 4321);
    EXPECT_EQ(g->magic->money3, 777);
    EXPECT_EQ(g->magic->of_get_magic("hammer").count, 9);
    EXPECT_EQ(built_parts(), built);
    EXPECT_EQ(PF::read_string(g->golden_ticket->save_file_name), kPassSave);

    // And after a restart on the new phone.
    new_process();
    EXPECT_EQ(g->stage->of_get_passed_index_max(), 119);
    EXPECT_EQ(g->magic->money1, 4321);
    EXPECT_EQ(built_parts(), built);
}

TEST_F(AccountTest, ARecordItsReaderFindsNothingInLeavesItsOwnSaveAndTheRestIsRestored) {
    const std::string junk = "this text holds nothing any reader of the game knows";
    g->magic->money1 = 55;
    g->magic->of_save();
    PF::save_string(g->golden_ticket->save_file_name, kPassSave);
    StoryManager::getInstance()->of_save_area_unlock_data();
    plat::FileUtils::getInstance()->flushSaves();
    ReduzMagic server_wallet;
    server_wallet.money1 = 999;
    server_wallet.save_file_name = "server_wallet";
    server_wallet.of_save();
    const std::string wallet = PF::read_string("server_wallet");
    const std::string pass = "[ticket_count]7[ticket_count]\r\n[current_mode]0[current_mode]\r\n";
    const std::string home = "{\"area_data\": []}";
    struct Case {
        const char* damaged;
        const char* file;  // the save that must stay as it was
    };
    const Case cases[] = {{"magic_server_save", "pub_save_reduz_magic_100"},
                          {"golden_ticket_save", "pub_data_golden_ticket"},
                          {"home_progress", "area_part_data.json"},
                          {"activity_progress", "activity_part_data.json"}};
    desk.setUserId("player_7");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damaged);
        new_process();
        levels_won(0);
        const std::string key = c.damaged;
        desk.setServerProgress(record(20, key == "magic_server_save" ? junk : wallet,
                                      key == "golden_ticket_save" ? junk : pass,
                                      key == "home_progress" ? junk : home,
                                      key == "activity_progress" ? junk : ""));
        DialogGameAccount* account = open_account();
        ASSERT_NE(account, nullptr);
        const std::string before = PF::read_string(c.file);
        const std::string pass_before = PF::read_string("pub_data_golden_ticket");
        ASSERT_TRUE(tap(account, "button_recovery"));
        plat::FileUtils::getInstance()->flushSaves();
        EXPECT_EQ(PF::read_string(c.file), before);
        // The levels and the readable records came.
        EXPECT_TRUE(g->stage->points[19].opened);
        EXPECT_EQ(g->magic->money1, key == "magic_server_save" ? 55 : 999);
        EXPECT_EQ(PF::read_string("pub_data_golden_ticket"), key == "golden_ticket_save" ? pass_before : pass);
        EXPECT_EQ(hint(account), english("trans_language_success"));
    }
}

TEST_F(AccountTest, DeletingAsksFirstAndHoldsTheDialogForTwentySeconds) {
    desk.setUserId("player_7");
    desk.setServerProgress(record(40));
    DialogGameAccount* account = open_account();
    ASSERT_NE(account, nullptr);
    ASSERT_TRUE(tap(account, "button_delete"));
    plat::Node* confirm = PUI::of_find_by_name(account, "csb_node_dialog_account_delete_confirm");
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(tap(confirm, "button_no"));
    EXPECT_EQ(PUI::of_find_by_name(account, "csb_node_dialog_account_delete_confirm"), nullptr);
    EXPECT_EQ(desk.serverProgress(), record(40));

    ASSERT_TRUE(tap(account, "button_delete"));
    confirm = PUI::of_find_by_name(account, "csb_node_dialog_account_delete_confirm");
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(tap(confirm, "button_yes"));
    EXPECT_EQ(PUI::of_find_by_name(account, "csb_node_dialog_account_delete_confirm"), nullptr);
    EXPECT_EQ(desk.serverProgress(), "");
    EXPECT_TRUE(loading(account));
    stepSeconds(19.5);
    testsupport::pressBack();
    EXPECT_EQ(child<DialogGameAccount>(settings), account);
    stepSeconds(0.6);
    EXPECT_FALSE(loading(account));
    EXPECT_EQ(hint(account), "");
    EXPECT_EQ(text_of(account, "label_server_level"), "0");
    testsupport::pressBack();
    stepSeconds(1);
    EXPECT_EQ(child<DialogGameAccount>(settings), nullptr);
}

}  // namespace
