#pragma once
#include <initializer_list>
#include <string>

#include "common/SceneRouter.h"
#include "event/GoldenTicketManager.h"
#include "event/ReduzBuildingLittle.h"
#include "event/ReduzTreasure.h"
#include "game/entry/EntryTest.h"
#include "menu/PanelCoinPub.h"

// The event screens reached as a player reaches them: the app started on a
// fresh folder, the map scene and its home bar, levels of pack "001" played
// and won by touches, host answers and callbacks. What an earlier session
// left (a season, tickets, keys) is made by that session's own calls and
// read back by a fresh start.
class EventScreenTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        fresh_start();
    }

    // A new process on the same folder; the little building's next window
    // as a fresh install has it, or as its save holds it (the level fixture
    // puts it off).
    void fresh_start() {
        new_process();
        g->building_little->time_next_task_begin = 0;
        g->building_little->of_load_data();
    }

    // A new process on the folder, and the texts of these saves as it has them.
    std::string saves_after_restart(std::initializer_list<std::string> files) {
        plat::Director::getInstance()->reset();
        fresh_start();
        plat::FileUtils::getInstance()->flushSaves();
        std::string texts;
        for (const std::string& file : files) texts += file + ": " + PF::read_string(file) + "\n";
        return texts;
    }
    // A new process on the folder, at the map scene.
    void restart_on_map() {
        plat::Director::getInstance()->reset();
        fresh_start();
        ASSERT_NE(on_map(), nullptr);
    }

    GoldenTicketManager& pass() { return *g->golden_ticket; }
    ReduzTreasure& treasure() { return *g->treasure; }
    ReduzBuildingLittle& building() { return *g->building_little; }

    // Levels 1 .. n won in an earlier session, level n + 1 open.
    void won_before(int n) { ship(winnable(n + 1)); }
    // The map scene with its home bar.
    PanelCoinPub* map_bar() {
        plat::Node* map = open_map();
        if (!map) return nullptr;
        return dynamic_cast<PanelCoinPub*>(testsupport::findNode("node_panel_coin_pub_ui"));
    }
    // The map scene after its arrival: a sale offer it makes is closed.
    PanelCoinPub* on_map() {
        PanelCoinPub* bar = map_bar();
        testsupport::stepSeconds(1.5);
        if (child_of<DialogBuyCoin1>(map_layer())) {
            testsupport::pressBack();
            testsupport::stepSeconds(0.2);
        }
        return bar;
    }
    // Closes the pass notice and the treasure dialog when they are up: at
    // these levels their events start on their own.
    static void close_other_events() {
        for (const char* name : {"csbnode_golden_ticket_start_and_end", "dialog_treasure_show"}) {
            if (plat::Node* dialog = testsupport::findNode(name)) {
                tap_shown("button_close", dialog);
                testsupport::stepSeconds(0.2);
            }
        }
    }
    // The level-start dialog of the level from the map, past the map's
    // arrival and the events that open with it.
    void select_from_map(const testsupport::PlayLevel& level) {
        ship(level);
        ASSERT_NE(on_map(), nullptr);
        testsupport::stepSeconds(1.5);
        close_other_events();
        ASSERT_TRUE(testsupport::tapNode("button_start_level"));
        testsupport::stepSeconds(0.5);
        close_other_events();
    }
    // Presses the gift dialog's button until it closes (opening its box first).
    static void take_gift(plat::Node* parent) { close_gift(parent); }
    // The named node under the root when it is on show.
    static plat::Node* on_show(plat::Node* root, const std::string& name) { return shown(name, root); }
};
