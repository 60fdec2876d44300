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
#include "support/WatchedDisk.h"

namespace {

using plat::host::DesktopHost;
using testsupport::stepSeconds;

// A pass save its loader reads.
const char kPassSave[] =
    "[current_mode]1[current_mode]\r\n[ticket_count]45[ticket_count]\r\n[ticket_count_shown]40[ticket_count_shown]\r\n";

// The fixture runs the account dialog against a desktop host that holds the accounts and the
// server's copy, so a test plays the player and the server at once. A typical path sets the user
// id and the copy, opens the home bar, the settings and the account dialog, and waits for a
// refresh, which comes within three seconds and sets the buttons. Binding only changes which
// account is in use; taking over its progress is a separate tap on restore. Progress, wallet, pass
// and home are then read both from the running objects and, after a new process, from the saves.
class AccountTest : public SettingsTest {
protected:
    // The base starts the process first, since pack_of works on the running game. The host is
    // replaced before a dialog opens, so the login goes to this desk.
    void SetUp() override {
        SettingsTest::SetUp();
        plat::host::HostBridge::setHost(&desk);
        // The tests win up to 120 levels and restore copies of level 40, more than the shipped
        // pack holds.
        pack_of(150);
    }

    // Each call makes a new bar and scene, so it also serves after a restart and for a second
    // visit. Null means a step on the way failed, and callers assert on it before they use the
    // result.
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
        // In a helper this assertion leaves just the helper; the test goes on and fails at its
        // next check.
        ASSERT_NE(field, nullptr);
        // The tap comes first because a field takes input once it has been touched. Text already
        // in it is deleted before the new text goes in.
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
        // Each part is written as its key, the value and the key again, as the saves are. Parts
        // not given are still there but empty, and a restore has to accept that: most tests send a
        // level alone.
        return PF::create_key("current_level", static_cast<long long>(level)) + PF::create_key("magic_server_save", wallet) +
               PF::create_key("golden_ticket_save", pass) + PF::create_key("home_progress", home) +
               PF::create_key("baby_dress", "") + PF::create_key("activity_progress", activity);
    }
    // A set of ids can be compared between two processes, where the area objects themselves are
    // new.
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
    // The second argument is the account's owner. The first belongs to this desktop's player and
    // can be bound; the other exists but belongs to someone else and must be refused.
    desk.addAccount("old_phone", "desktop_player", record(30));
    desk.addAccount("stranger", "someone_else", record(900));
    desk.setUserId("this_phone");
    struct Case {
        const char* typed;
        // The loop asks just whether this is null, to tell input refused on the spot from input
        // that starts a request.
        const char* sent;  // nullptr: nothing sent
        const char* hint;
        const char* bound_after;
    };
    // Blanks, brackets and colons are dropped before the id is judged: "[:]" leaves nothing and
    // gets the hint for an empty field, " a b\tc " leaves three characters and is refused unsent,
    // and " old_ phone " becomes the id that exists. The order matters, as the last case runs with
    // old_phone already bound and shows that a failed bind keeps it.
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
        // At 14 seconds the request is still pending, so neither Back nor the close button may
        // remove the dialog, and no hint is shown yet.
        stepSeconds(14);
        testsupport::pressBack();
        ASSERT_TRUE(tap(account, "button_close"));
        EXPECT_EQ(child<DialogGameAccount>(settings), account);
        EXPECT_EQ(hint(account), "");
        // The result comes by 15.2 seconds in all, for a success and a refusal alike.
        stepSeconds(1.2);
        EXPECT_FALSE(loading(account));
        EXPECT_EQ(hint(account), english(c.hint));
        EXPECT_EQ(desk.userId(), c.bound_after);
        // The host's own refusal text must agree with the hint: empty exactly when the dialog
        // reports success.
        EXPECT_EQ(desk.lastBindRefusal().empty(), std::string(c.hint) == "trans_language_success");
        // The current id is redrawn at the next refresh, not at once. The field's name below is
        // spelled as the layout has it.
        stepSeconds(3);
        auto* shown = dynamic_cast<plat::ui::TextField*>(PUI::of_find_by_name(account, "textfiled_current_account"));
        EXPECT_EQ(shown->getString(), c.bound_after);
    }
}

// The dialog stays open through all the cases while the host's data changes under it, so each
// result comes from a refresh and not from opening.
TEST_F(AccountTest, TheServersCopyEnablesRestoreAndTheIdEnablesDeleteAtEveryRefresh) {
    levels_won(3);
    struct Case {
        const char* user;
        int64_t server_level;
        bool recovery, remove;
    };
    // With three levels won, restore needs a server level above 3 and below 100000: 4 and 99999
    // enable it, 3, 0 and 100000 do not. Delete needs an id of at least two characters, whatever
    // the level.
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
        // The refresh keeps the copy under this name exactly as the server gave it.
        EXPECT_EQ(PF::read_string("temp_info_from_server"), record(c.server_level));
    }
}

TEST_F(AccountTest, ARestoreOpensTheServersLevelsAndTheHomeBarGoesToTheMap) {
    levels_won(3);
    // Two stars, unlike the three a restore gives, so that a level overwritten by the restore
    // would be seen.
    for (int i = 0; i < 3; ++i) g->stage->points[i].stars = 2;
    g->stage->of_save_stage();
    desk.setUserId("player_7");
    desk.setServerProgress(record(12));
    DialogGameAccount* account = open_account();
    ASSERT_NE(account, nullptr);
    ASSERT_TRUE(tap(account, "button_recovery"));
    EXPECT_EQ(hint(account), english("trans_language_success"));
    const std::vector<ReduzStagePoint>& points = g->stage->points;
    // A copy of level 12 opens levels 1 to 12. The first three keep their own 2 stars and 5000
    // points, 4 to 11 are filled in with 3 stars and 100 points, 12 is open but not won, and 13
    // and 14 stay shut.
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(points[i].opened, i < 12);
        EXPECT_EQ(points[i].stars, i < 3 ? 2 : i < 11 ? 3 : 0);
        EXPECT_EQ(points[i].best_score, i < 3 ? 5000 : i < 11 ? 100 : 0);
    }
    EXPECT_EQ(g->magic->match3_max_level, 12);
    // Counted from 0, so 10 is level 11, the last one won.
    EXPECT_EQ(g->stage->of_get_passed_index_max(), 10);
    // The change to the map takes some frames, so the scene is polled for up to five seconds; a
    // fixed step would depend on the length of the transition.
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
    // The pass save is written as text under its own file name, so the later comparison can be
    // made character for character.
    PF::save_string(g->golden_ticket->save_file_name, kPassSave);
    std::vector<AreaConfig>& areas = StoryManager::getInstance()->area_list;
    ASSERT_FALSE(areas.empty());
    ASSERT_GE(areas[0].parts.size(), 2u);
    for (int i = 0; i < 2; ++i) areas[0].parts[i].part_is_buyed = true;
    StoryManager::getInstance()->of_save_area_unlock_data();
    // The parts and levels are copied by value here, because the new process below replaces the
    // objects they come from.
    const std::set<std::string> built = built_parts();
    const std::vector<ReduzStagePoint> levels = g->stage->points;
    open_bar();
    open_settings();
    stepSeconds(3.1);  // logged in, then uploaded
    const std::string first_phone = desk.userId();
    ASSERT_FALSE(first_phone.empty());
    // The upload names the level to play next: 120 won gives 121.
    ASSERT_EQ(PF::key(desk.serverProgress(), "current_level"), "121");

    // A new phone: a fresh folder, an account of its own; the player binds the first one.
    testsupport::TempDir fresh;
    // Pending saves are written before the folder changes; otherwise the first phone's data could
    // land in the new one.
    plat::FileUtils::getInstance()->flushSaves();
    plat::FileUtils::getInstance()->setWritablePath(fresh.path());
    desk.setUserId("");
    new_process();
    // Nothing is won in the fresh folder, so whatever is found later came from the restore.
    EXPECT_EQ(g->stage->of_get_passed_index_max(), -1);
    DialogGameAccount* account = open_account();
    ASSERT_NE(account, nullptr);
    // The new phone has an account of its own first, so the bind really changes the id.
    EXPECT_NE(desk.userId(), first_phone);
    type(account, first_phone);
    ASSERT_TRUE(tap(account, "button_bind_new"));
    stepSeconds(15.1);
    EXPECT_EQ(hint(account), english("trans_language_success"));
    // The bind itself brings no progress. The next refresh fetches the bound account's copy, and
    // that enables restore.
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
    // Index 119 is level 120. These values are now read from the new folder, so the restore was
    // saved and not just applied in memory.
    EXPECT_EQ(g->stage->of_get_passed_index_max(), 119);
    EXPECT_EQ(g->magic->money1, 4321);
    EXPECT_EQ(built_parts(), built);
}

// Each pass spoils one record and keeps the others readable. A restore that wrote the good parts
// before it met the bad one would change one of the files compared here.
TEST_F(AccountTest, ACopyWithARecordThatDoesNotReadRestoresNothingAndTheDialogSaysSo) {
    const std::string junk = "this text holds nothing any reader of the game knows";
    g->magic->money1 = 55;
    g->magic->of_save();
    PF::save_string(g->golden_ticket->save_file_name, kPassSave);
    StoryManager::getInstance()->of_save_area_unlock_data();
    plat::FileUtils::getInstance()->flushSaves();
    // A second wallet object saved under another name gives a real wallet text without touching
    // the player's own.
    ReduzMagic server_wallet;
    server_wallet.money1 = 999;
    server_wallet.save_file_name = "server_wallet";
    server_wallet.of_save();
    const std::string wallet = PF::read_string("server_wallet");
    const std::string pass = "[ticket_count]7[ticket_count]\r\n[current_mode]0[current_mode]\r\n";
    const std::string home = "{\"area_data\": []}";
    // The first four are the keys whose record is replaced by junk. The last is no key but a label
    // for a wallet text that breaks off in its first key.
    const char* const damaged[] = {"magic_server_save", "golden_ticket_save", "home_progress", "activity_progress",
                                   "short wallet"};
    const std::vector<std::string> files = {"pub_data_stage_001", "pub_save_reduz_magic_100", "pub_data_golden_ticket",
                                            "area_part_data.json", "activity_part_data.json"};
    desk.setUserId("player_7");
    for (const char* d : damaged) {
        SCOPED_TRACE(d);
        // Each pass starts from the same saves with no level won, so a failure in one case does
        // not carry into the next.
        new_process();
        levels_won(0);
        const std::string key = d;
        desk.setServerProgress(record(20, key == "magic_server_save" ? junk : key == "short wallet" ? "[pub_m" : wallet,
                                      key == "golden_ticket_save" ? junk : pass, key == "home_progress" ? junk : home,
                                      key == "activity_progress" ? junk : "{\"activity_data\": []}"));
        DialogGameAccount* account = open_account();
        ASSERT_NE(account, nullptr);
        // Flushed here and again after the tap, so both readings see finished files and not writes
        // still under way.
        plat::FileUtils::getInstance()->flushSaves();
        std::vector<std::string> before;
        for (const std::string& f : files) before.push_back(PF::read_string(f));
        // A successful restore makes the bar send an action that leads to the map. The count must
        // stay the same, as the player is to remain in the dialog and read the hint.
        const size_t actions = heard.codes.size();
        ASSERT_TRUE(tap(account, "button_recovery"));
        plat::FileUtils::getInstance()->flushSaves();
        for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(PF::read_string(files[i]), before[i]) << files[i];
        // Index 19 is level 20, the level of the copy, which a restore would have opened.
        EXPECT_FALSE(g->stage->points[19].opened);
        EXPECT_EQ(g->magic->money1, 55);
        EXPECT_EQ(hint(account), english("trans_language_restore_unreadable"));
        EXPECT_EQ(heard.codes.size(), actions);
    }
}

// A restore sets the wallet to the copy's amounts, so repeating it after spending would hand the
// coins back. The game therefore remembers which copy it has taken, also across a restart.
TEST_F(AccountTest, ACopyIsRestoredOnceAndNeverGivesBackWhatWasSpentSince) {
    ReduzMagic server_wallet;
    server_wallet.money1 = 5000;
    server_wallet.save_file_name = "server_wallet";
    server_wallet.of_save();
    desk.setUserId("player_7");
    const std::string copy = record(20, PF::read_string("server_wallet"));
    desk.setServerProgress(copy);
    DialogGameAccount* account = open_account();
    ASSERT_NE(account, nullptr);
    ASSERT_TRUE(button(account, "button_recovery")->isEnabled());
    ASSERT_TRUE(tap(account, "button_recovery"));
    EXPECT_EQ(g->magic->money1, 5000);
    // Disabled at once, before another refresh, so a quick second tap finds nothing to restore.
    EXPECT_FALSE(button(account, "button_recovery")->isEnabled());
    // The copy's 20 is still greater than the 19 levels won, so comparing levels alone would
    // enable the button again. It has to be the remembered copy that keeps it off.
    ASSERT_EQ(g->stage->of_get_passed_index_max() + 1, 19) << "one below the copy's level";

    // Spent since, then the account again, also after a restart.
    g->magic->money1 = 1200;
    g->magic->of_save();
    for (bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "after a restart" : "same run");
        if (restart) new_process();
        account = open_account();
        ASSERT_NE(account, nullptr);
        EXPECT_FALSE(button(account, "button_recovery")->isEnabled());
        // Touches the disabled button directly, to show that the wallet stays at 1200 even when it
        // is pressed.
        testsupport::tapNode(button(account, "button_recovery"));
        EXPECT_EQ(g->magic->money1, 1200);
    }

    // The copy this game uploads itself (a won level) restores nothing either.
    levels_won(25);
    // The upload says 26 with 25 won, again one more than the local count. It must be known as
    // this game's own copy, or each win would offer a restore.
    g->of_server_save_level();
    ASSERT_EQ(PF::key(desk.serverProgress(), "current_level"), "26");
    stepSeconds(3);
    EXPECT_FALSE(button(account, "button_recovery")->isEnabled());

    // Another copy (another phone went further) restores, once.
    server_wallet.money1 = 7000;
    server_wallet.of_save();
    // A different text with a higher level counts as a new copy, so the button comes back and the
    // wallet is taken over once more.
    desk.setServerProgress(record(40, PF::read_string("server_wallet")));
    stepSeconds(3);
    ASSERT_TRUE(button(account, "button_recovery")->isEnabled());
    ASSERT_TRUE(tap(account, "button_recovery"));
    EXPECT_EQ(g->magic->money1, 7000);
    EXPECT_EQ(g->stage->of_get_passed_index_max() + 1, 39);
}

// A kill at each write of a restore: the next start has the whole copy, or
// nothing of it and the copy still to restore.
TEST_F(AccountTest, AKillAtAnyWriteOfARestoreLeavesTheWholeCopyOrNothing) {
    // The server's copy, uploaded by a phone further on.
    desk.setUserId("player_7");
    levels_won(30);
    g->magic->money1 = 4321;
    g->magic->money3 = 2950;
    g->magic->of_save();
    PF::save_string(g->golden_ticket->save_file_name, kPassSave);
    std::vector<AreaConfig>& areas = StoryManager::getInstance()->area_list;
    ASSERT_GE(areas.size(), 1u);
    ASSERT_GE(areas[0].parts.size(), 2u);
    for (int i = 0; i < 2; ++i) areas[0].parts[i].part_is_buyed = true;
    StoryManager::getInstance()->of_save_area_unlock_data();
    g->of_server_save_level();
    // Kept as text, because the runs below put it back on the server each time and so all restore
    // the same copy.
    const std::string copy = desk.serverProgress();
    ASSERT_EQ(PF::key(copy, "current_level"), "31");
    const std::set<std::string> built = built_parts();

    testsupport::WatchedDisk disk;
    // Prepares a phone with two levels and 55 coins in the given folder, restores the copy with
    // the disk stopping after `cut` calls, and returns how many calls were made; -1 lets all of
    // them through.
    auto restore = [&](testsupport::TempDir& folder, int cut) {
        plat::FileUtils::getInstance()->flushSaves();
        plat::FileUtils::getInstance()->setWritablePath(folder.path());
        new_process();
        levels_won(2);
        g->magic->money1 = 55;
        g->magic->of_save();
        desk.setServerProgress(copy);
        DialogGameAccount* account = open_account();
        if (!account) return size_t(0);
        // The preparation is flushed to the ordinary disk first, so the count and the cut apply to
        // the restore alone.
        plat::FileUtils::getInstance()->flushSaves();
        plat::FileUtils::getInstance()->setSaveDisk(&disk);
        disk.forget();
        disk.cut_after = cut;
        tap(account, "button_recovery");
        // The flush belongs inside the watched part, since it is what carries the restore's writes
        // to the disk.
        plat::FileUtils::getInstance()->flushSaves();
        const size_t calls = disk.calls().size();
        // The cut is lifted and the ordinary disk put back before anything else is saved. The
        // number of calls is read before that.
        disk.mend();
        plat::FileUtils::getInstance()->setSaveDisk(nullptr);
        return calls;
    };
    size_t calls = 0;
    {
        testsupport::TempDir clean;
        // An uncut run measures how many calls a restore takes, which gives the loop below its
        // range.
        calls = restore(clean, -1);
    }
    ASSERT_GT(calls, 12u) << "the levels, wallet, pass, home and the mark, as one group";
    bool saw_whole = false, saw_none = false;
    // Both ends are included: 0 stops before the first call, and the full count lets the whole
    // restore through.
    for (size_t k = 0; k <= calls; ++k) {
        SCOPED_TRACE("stopped after " + std::to_string(k) + " disk calls");
        testsupport::TempDir folder;
        restore(folder, static_cast<int>(k));
        // The new process reads what the stopped restore left on disk, as a start after a kill
        // would.
        new_process();
        // The copy's level 31 means 30 won, against the 2 set up before, so this number tells
        // which state survived. All other records must then belong to the same state.
        if (g->stage->of_get_passed_index_max() + 1 == 30) {
            saw_whole = true;
            EXPECT_EQ(g->magic->money1, 4321);
            EXPECT_EQ(g->magic->money3, 2950);
            EXPECT_EQ(PF::read_string(g->golden_ticket->save_file_name), kPassSave);
            EXPECT_EQ(built_parts(), built);
            DialogGameAccount* account = open_account();
            ASSERT_NE(account, nullptr);
            // The mark of the taken copy was saved with the data. Without it the player could
            // restore again after spending.
            EXPECT_FALSE(button(account, "button_recovery")->isEnabled());
        } else {
            saw_none = true;
            EXPECT_EQ(g->stage->of_get_passed_index_max() + 1, 2);
            EXPECT_EQ(g->magic->money1, 55);
            EXPECT_TRUE(built_parts().empty());
            DialogGameAccount* account = open_account();
            ASSERT_NE(account, nullptr);
            // The mark must be missing along with the data. A mark saved first would leave the
            // player with neither the progress nor a way to get it.
            ASSERT_TRUE(button(account, "button_recovery")->isEnabled()) << "still to restore";
            ASSERT_TRUE(tap(account, "button_recovery"));
            EXPECT_EQ(g->magic->money1, 4321);
            EXPECT_EQ(built_parts(), built);
        }
        // Writes still pending are finished while this pass's folder exists; it is removed at the
        // end of the pass.
        plat::FileUtils::getInstance()->flushSaves();
    }
    // Both outcomes have to occur. If every cut ended the same way, one branch above would never
    // have been tested.
    EXPECT_TRUE(saw_whole);
    EXPECT_TRUE(saw_none);
}

// Refusing must leave the server's copy alone. Confirming removes it at once, while the dialog
// stays locked for the rest of the time.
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
    // Looked up again, because the first confirmation was removed when it was answered.
    confirm = PUI::of_find_by_name(account, "csb_node_dialog_account_delete_confirm");
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(tap(confirm, "button_yes"));
    EXPECT_EQ(PUI::of_find_by_name(account, "csb_node_dialog_account_delete_confirm"), nullptr);
    EXPECT_EQ(desk.serverProgress(), "");
    EXPECT_TRUE(loading(account));
    // At 19.5 seconds Back is still ignored; at 20.1 the loading node is gone and the dialog can
    // be left.
    stepSeconds(19.5);
    testsupport::pressBack();
    EXPECT_EQ(child<DialogGameAccount>(settings), account);
    stepSeconds(0.6);
    EXPECT_FALSE(loading(account));
    EXPECT_EQ(hint(account), "");
    // With the copy deleted the refresh shows level 0.
    EXPECT_EQ(text_of(account, "label_server_level"), "0");
    testsupport::pressBack();
    stepSeconds(1);
    EXPECT_EQ(child<DialogGameAccount>(settings), nullptr);
}

}  // namespace
