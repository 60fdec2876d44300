// The player name and picture dialog, opened from a race's own head.
#include "engine/Log.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ScrollView.h"
#include "race/DialogRaceContinuePass.h"
#include "race/DialogWeekRank.h"
#include "race/RaceDialogTest.h"
#include "settings/DialogSettingName.h"
#include "story/StoryManager.h"

using testsupport::stepFrames;
using testsupport::stepSeconds;

namespace {

// The dialog is reached as a player reaches it, from the own head in the week-rank list. SetUp
// enters the races beforehand, so that each has an own entry in which a new name and picture can
// be checked.
class PlayerNameTest : public RaceDialogTest {
protected:
    void SetUp() override {
        RaceDialogTest::SetUp();
        for (UserRaceInfo* r : races()) enter(*r);
    }
    // The week-rank list opened and the player's own head tapped.
    DialogSettingName* open_from_own_head() {
        open("race_type_week_rank");
        stepSeconds(0.5);
        auto* week = child_of<DialogWeekRank>(layer);
        if (!week) return nullptr;
        // own_row counts from 0 but the row nodes from 1, so own_row 2 is node_rank_3.
        plat::Node* own = find("node_rank_" + std::to_string(week->own_row + 1), week);
        if (!tap_shown("button_user_head", own)) return nullptr;
        // Looked up below the week-rank list, which is its parent, and not below the layer.
        return child_of<DialogSettingName>(week);
    }
    // OK stores the name in the manager and its save.
    static void expect_ok_stores(DialogSettingName* d, const std::string& name) {
        ASSERT_TRUE(tap_shown("button_ok", d));
        EXPECT_EQ(g->player_name, name);
        EXPECT_EQ(PF::read_string("pub_key_palyer_name"), name);
    }
    static plat::ui::EditBox* box(plat::Node* d) {
        return dynamic_cast<plat::ui::EditBox*>(find("edit_box_player_name", d));
    }
};

TEST_F(PlayerNameTest, TheBoxTakesZeroToSmallZButTheDelimitersUpToFifteen) {
    DialogSettingName* d = open_from_own_head();
    ASSERT_NE(d, nullptr);
    plat::ui::EditBox* name = box(d);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->getText(), "Ann");
    // The rows build on each other: a refused entry leaves the text before it, so "Ann!" still
    // gives "Ann_2" from the first row. One bad character refuses the whole entry, but a long one
    // is cut: of 17 letters the first 15 stay. The space and ! * , - come before "0" in ASCII and
    // "{" comes after "z"; the colon, "=" and the square brackets lie inside that range and are
    // refused as delimiters. The two bytes after "Zo" are a single non-ASCII letter in UTF-8.
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"Ann_2", "Ann_2"},     {"Ann_2 ", "Ann_2"},  {"Ann!", "Ann_2"},   {"An,n", "Ann_2"},
        {"An*n", "Ann_2"},      {"An-n", "Ann_2"},    {"An:n", "Ann_2"},   {"An=n", "Ann_2"},
        {"An[n", "Ann_2"},      {"An]n", "Ann_2"},    {"An{n", "Ann_2"},   {"Zo\xc3\xab", "Ann_2"},
        {"An;<>?@", "An;<>?@"}, {"A\\^`b", "A\\^`b"}, {"", ""},            {"Bob7", "Bob7"},
        {"abcdefghijklmnopq", "abcdefghijklmno"},
    };
    for (const auto& c : cases) {
        name->enterText(c.typed);
        EXPECT_STREQ(name->getText(), c.kept) << "typed " << c.typed;
    }
    // What the box took is what OK stores.
    name->enterText("Jo;<>?@\\^`");
    expect_ok_stores(d, "Jo;<>?@\\^`");
}

TEST_F(PlayerNameTest, TheHelpPageSaysTheNameIsEmptyOrNotAvailableThenGoes) {
    DialogSettingName* d = open_from_own_head();
    ASSERT_NE(d, nullptr);
    plat::Node* page = find("sp_help_page", d);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->isVisible());
    for (const char* name : {"", "Ann"}) {
        SCOPED_TRACE(name);
        d->of_help_page(name);
        EXPECT_TRUE(page->isVisible());
        // The first character picks the message: for "" it is the terminating zero, so the name
        // counts as empty; any other text is reported as not available.
        EXPECT_EQ(text_of("label_baby_prompt", page),
                  g->of_get_string_by_language(*name ? "trans_language_name_not_available" : "trans_language_name_empty"));
        // The page's life in three looks: full size at 0.9 seconds, still full at 2.9 and shrunk
        // to nothing at 3.3. The second name runs on the same page, so a call must also bring it
        // back from scale 0.
        stepSeconds(0.9);
        EXPECT_NEAR(page->getScale(), 1.0f, 0.01f);
        stepSeconds(2.0);
        EXPECT_NEAR(page->getScale(), 1.0f, 0.01f);
        stepSeconds(0.4);
        EXPECT_NEAR(page->getScale(), 0.0f, 0.01f);
    }
}

TEST_F(PlayerNameTest, OkSavesTheNameAndPictureIntoEveryRaceAndTheOwnRow) {
    DialogSettingName* d = open_from_own_head();
    ASSERT_NE(d, nullptr);
    auto* week = child_of<DialogWeekRank>(layer);
    // Picks a row that isn't the player's: node_rank_2 when the own row is the first, otherwise
    // node_rank_1. Its name is read before OK and must be the same afterwards.
    const std::string other_row = "node_rank_" + std::to_string(week->own_row == 0 ? 2 : 1);
    const std::string other = text_of("label_rank_name", find(other_row, week));
    box(d)->enterText("Zed_9");
    // The heads share the name button_head, so the search starts from the node of the wanted
    // picture.
    ASSERT_TRUE(tap_shown("button_head", find("node_head_user_icon_07", d)));
    EXPECT_EQ(d->chosen_picture, "user_icon_07");
    EXPECT_EQ(g->player_name, "Ann") << "nothing before OK";
    ASSERT_TRUE(tap_shown("button_ok", d));
    stepFrames(1);
    EXPECT_EQ(child_of<DialogSettingName>(week), nullptr);
    EXPECT_EQ(g->player_name, "Zed_9");
    EXPECT_EQ(g->player_icon, "user_icon_07");
    EXPECT_EQ(PF::read_string("pub_key_palyer_name"), "Zed_9");
    EXPECT_EQ(PF::read_string("pub_key_palyer_picture"), "user_icon_07");
    // The name and picture are copied into each race's own entry, so changing the manager alone
    // would leave the old ones in the rankings.
    for (UserRaceInfo* r : races()) {
        SCOPED_TRACE(r->race_type);
        ASSERT_NE(self(*r), nullptr);
        EXPECT_EQ(self(*r)->user_name, "Zed_9");
        EXPECT_EQ(self(*r)->user_icon, "user_icon_07");
    }
    EXPECT_EQ(text_of("label_rank_name", find("node_rank_" + std::to_string(week->own_row + 1), week)), "Zed_9");
    EXPECT_EQ(text_of("label_rank_name", find(other_row, week)), other);
    ASSERT_TRUE(tap_shown("button_close", week));
    stepFrames(1);

    // From here on the name can only come from what was saved, and a different race dialog has to
    // show it in its own row.
    restart();
    EXPECT_EQ(g->player_name, "Zed_9");
    open("race_type_continue_pass");
    auto* ride = child_of<DialogRaceContinuePass>(layer);
    ASSERT_NE(ride, nullptr);
    EXPECT_EQ(text_of("label_user_name", find("node_user_info_" + std::to_string(ride->own_row + 1), ride)), "Zed_9");
}

TEST_F(PlayerNameTest, ANewPlayerStartsEmptyAndAnEmptyOkKeepsTheDefaultName) {
    // An empty saved name makes the player new: after the restart the manager holds the default
    // "your_name".
    PF::save_string("pub_key_palyer_name", "");
    restart();
    ASSERT_EQ(g->player_name, "your_name");
    DialogSettingName* d = open_from_own_head();
    ASSERT_NE(d, nullptr);
    // The default isn't offered as text to edit; the box is empty and shows its placeholder.
    EXPECT_STREQ(box(d)->getText(), "");
    EXPECT_STREQ(box(d)->getPlaceHolder(), "Enter your name");
    EXPECT_TRUE(box(d)->isEditing()) << "the keyboard opens at once";
    // OK on the empty box writes the default to the save too, which held an empty string until
    // now.
    expect_ok_stores(d, "your_name");
}

TEST_F(PlayerNameTest, CloseKeepsEverythingAsItWas) {
    DialogSettingName* d = open_from_own_head();
    ASSERT_NE(d, nullptr);
    box(d)->enterText("Zed");
    ASSERT_TRUE(tap_shown("button_head", find("node_head_user_icon_08", d)));
    // Both the name and the picture were changed in the dialog, but without OK neither may reach
    // the manager, the race entry or the save.
    testsupport::pressBack();
    stepFrames(1);
    EXPECT_EQ(child_of<DialogSettingName>(child_of<DialogWeekRank>(layer)), nullptr);
    EXPECT_EQ(g->player_name, "Ann");
    EXPECT_EQ(g->player_icon, "user_icon_03");
    EXPECT_EQ(self(race("race_type_cup_rank"))->user_name, "Ann");
    EXPECT_EQ(PF::read_string("pub_key_palyer_name"), "Ann");
}

TEST_F(PlayerNameTest, TheChosenHeadIsMarkedAndScrolledIntoView) {
    // Rows and columns count from 0 with five heads to a row: 29 is 5 * 5 + 4 and 30 starts row 6.
    // From row 5 to row 6 the scroll grows by 40/3 percent. At that step row 0 would come out at
    // about -33 and row 14 at about 153, so the ends are held at 1 and 100.
    const struct {
        const char* picture;
        int row, column;
        float percent;  // of the list's vertical scroll
    } cases[] = {
        {"user_icon_03", 0, 3, 1},  {"user_icon_29", 5, 4, 100.0f / 3},
        {"user_icon_30", 6, 0, 140.0f / 3}, {"user_icon_woman", 14, 2, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        PF::save_string("pub_key_palyer_picture", c.picture);
        // The picture in use is read from the save at a start, so the new one needs a restart; the
        // races are then entered again as in SetUp.
        restart();
        for (UserRaceInfo* r : races()) enter(*r);
        // Cleared before the opening, so the one avatar click counted below comes from opening the
        // dialog; no head in its list is tapped here.
        plat::AudioEngine::getInstance()->clearLog();
        DialogSettingName* d = open_from_own_head();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(audio(plat::AudioRecord::Op::PlayEffect, "music/sound_ui_avatar_click.mp3"), 1);
        plat::Node* frame = shown("sp_gerr_head_frame", d);
        ASSERT_NE(frame, nullptr);
        // Heads sit 200 apart, and y grows upwards, so row 0 is the highest. For row 5, column 4
        // this gives x = 4 * 200 + 101 = 901 and y = 3000 - 1200 + 91 = 1891.
        EXPECT_EQ(frame->getPosition(), plat::Vec2(c.column * 200 + 101, 3000 - (c.row + 1) * 200 + 91));
        ASSERT_NE(shown("sp_icon_right", d), nullptr);
        auto* list = dynamic_cast<plat::ui::ScrollView*>(find("view_head_icon", d));
        ASSERT_NE(list, nullptr);
        EXPECT_NEAR(list->getScrolledPercentVertical(), c.percent, 0.01);
    }
}

}  // namespace

namespace {

// The banned words are read at the first opening; a table that gives none
// is said, naming the file.
TEST_F(PlayerNameTest, ACensorshipTableWithoutWordsIsWarnedAboutByName) {
    // The manager is shared, so words read by an earlier opening have to go, or the table wouldn't
    // be read again.
    StoryManager::getInstance()->censorship_words.clear();
    writableDir().write("config/censorship.txt", "[censorship_content] no end");
    // Makes the table just written the one that is found. It opens its section but never ends it,
    // so it yields no words.
    plat::FileUtils::getInstance()->addSearchPath(writablePath(), true);
    plat::clearLoggedWarnings();
    ASSERT_NE(open_from_own_head(), nullptr);
    EXPECT_TRUE(StoryManager::getInstance()->censorship_words.empty());
    bool named = false;
    // One warning that contains the path is enough, whatever its wording and whatever else was
    // logged.
    for (const std::string& w : plat::loggedWarnings())
        named = named || w.find("config/censorship.txt") != std::string::npos;
    EXPECT_TRUE(named);
}

}  // namespace
