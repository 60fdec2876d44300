// A level dialog whose layout does not load does not open: what opened it
// goes on as if the player had closed it at once.
#include <functional>

#include "EntryTest.h"
#include "engine/Log.h"
#include "game/DialogBuyLife.h"
#include "game/DialogBuyMagic.h"

using testsupport::findNode;

namespace {

// Searches the warnings logged so far for the path as a substring. Old entries would count as
// well, so the log has to be cleared before the step under test.
bool warned_about(const std::string& layout) {
    for (const std::string& w : plat::loggedWarnings())
        if (w.find(layout) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST_F(EntryTest, ADialogWhoseLayoutDoesNotLoadIsAnsweredAsClosed) {
    // Each case names a layout to break, a step that would open its dialog, and the state expected
    // when the dialog does not come. The path has no extension, because the test needs it with two
    // different ones.
    struct Case {
        const char* layout;
        std::function<void()> open;
        std::function<void()> then;
    };
    const Case cases[] = {
        {"csb/csb_ui_1080/dialog_continue",
         [this] {
             play_from_map(losable(12));
             drag({0, 2}, {1, 2});
         },
         [] { EXPECT_TRUE(wait_for("dialog_fail", 10)) << "declined: the level ends on its fail panel"; }},
        {"csb/csb_ui_1080/dialog_pause",
         [this] {
             play_from_map(winnable(12));
             ASSERT_TRUE(tap_shown("button_pause"));
         },
         [this] {
             EXPECT_EQ(findNode("dialog_pause_current_gaming"), nullptr);
             EXPECT_TRUE(layer->running) << "play resumes";
         }},
        {"csb/csb_ui_1080/dialog_selectmagic", [this] { start_from_map(winnable(12)); },
         [] {
             EXPECT_EQ(findNode("dialog_select_magic_doing"), nullptr);
             EXPECT_EQ(findNode("layer_game_current"), nullptr) << "the level is not entered";
             EXPECT_NE(shown("button_start_level"), nullptr) << "the map is back to start it again";
         }},
        {"csb/csb_ui_1080/dialog_buy_magic",
         [this] {
             start_from_map(winnable(12));
             // With none left, a tap on the booster asks to buy some, which is what requests the
             // broken layout.
             item("beforesame").count = 0;
             testsupport::tapNode(findNode("button_magic_for_touch", findNode("node_magic_beforesame")));
         },
         [this] {
             plat::Node* start = findNode("dialog_select_magic_doing");
             ASSERT_NE(start, nullptr) << "the level-start dialog stays";
             EXPECT_EQ(child_of<DialogBuyMagic>(start), nullptr);
             // Either play button will do; the second is tried only if the first could not be
             // tapped.
             ASSERT_TRUE(tap_shown("button_play") || tap_shown("button_play_two"));
             EXPECT_TRUE(enter_level());
         }},
        {"csb/csb_ui_1080/dialog_buy_life",
         [this] {
             ship(winnable(12));
             ASSERT_NE(open_map(), nullptr);
             ASSERT_TRUE(tap_shown("button_add_life_pub"));
         },
         [] { EXPECT_EQ(child_of<DialogBuyLife>(map_layer()), nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        const std::string file = std::string(c.layout) + ".json";
        // The file exists but its JSON breaks off after the first key, so it is found and then
        // fails to parse.
        asset(file, "{\"root\":");
        // Clearing comes before the opening step, so a warning found later belongs to this case.
        plat::clearLoggedWarnings();
        c.open();
        testsupport::stepFrames(3);
        c.then();
        // The warning carries the .csb path that the dialog asked for, although the broken file
        // itself ends in .json.
        EXPECT_TRUE(warned_about(std::string(c.layout) + ".csb"));
        // The broken file goes away before the next case, which may need this layout intact: the
        // buy_magic case, for example, works inside the selectmagic dialog broken just before it.
        // The new process then drops the state held in memory.
        drop_asset(file);
        plat::Director::getInstance()->reset();
        new_process();
    }
}
