// The help pages, one for each subject its opener names.
#include "race/RaceDialogTest.h"
#include "settings/DialogHelpSingle.h"

using testsupport::stepFrames;
using testsupport::stepSeconds;

namespace {

// open_page leaves the subject in the shared dialog_argument and lets the router build the page,
// which takes the argument and empties it. close_page then goes back and checks that no page is
// left under the layer, so that the next open_page can't find an old one.
class HelpPagesTest : public RaceDialogTest {
protected:
    // The page as its openers open it: the subject in dialog_argument.
    DialogHelpSingle* open_page(const std::string& subject) {
        g->dialog_argument = subject;
        SceneRouter::open_screen("DialogHelpSingle", layer, 999, nullptr);
        return child_of<DialogHelpSingle>(layer);
    }
    void close_page(DialogHelpSingle* page) {
        testsupport::pressBack();
        stepFrames(1);
        // help_type is read only when the check fails, that is, while a page is still under the
        // layer.
        EXPECT_EQ(child_of<DialogHelpSingle>(layer), nullptr) << page->help_type;
    }
};

TEST_F(HelpPagesTest, EachSubjectOpensItsPageAndAnythingElseTheCashPage) {
    // The layout names follow no single pattern, so each is written out: race_type_pass15 gives
    // race_pass15_help, but race_type_cup_rank gives cup_rank_help. The last two rows show the
    // fallback: an empty subject and one that differs only in case both give the cash page.
    const struct {
        const char* subject;
        const char* page;
    } cases[] = {
        {"key_box", "dialog_help_key_box"},
        {"box_task", "dialog_help_box_task"},
        {"golden_ticket", "dialog_help_golden_ticket"},
        {"race_type_cup_rank", "cup_rank_help"},
        {"race_type_week_rank", "week_rank_help"},
        {"race_type_same_light", "same_light_help"},
        {"race_type_pass15", "race_pass15_help"},
        {"race_type_continue_pass", "continue_pass_help"},
        {"race_type_through_ice_river", "through_ice_river_help"},
        {"cash", "dialog_help_cash"},
        {"", "dialog_help_cash"},
        {"Key_Box", "dialog_help_cash"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subject);
        DialogHelpSingle* page = open_page(c.subject);
        ASSERT_NE(page, nullptr);
        EXPECT_NE(find(c.page, page), nullptr);
        EXPECT_EQ(g->dialog_argument, "") << "taken by the page";
        // Among these subjects, the countdown node must exist for the cup rank and be absent for
        // the others.
        EXPECT_EQ(find("node_count_down", page) != nullptr, std::string(c.subject) == "race_type_cup_rank");
        close_page(page);
    }
    // Without a new subject the argument is gone: the cash page.
    DialogHelpSingle* page = open_page(g->dialog_argument);
    // The argument handed over was the empty string left by the last page of the loop, so this is
    // the fallback again.
    EXPECT_NE(find("dialog_help_cash", page), nullptr);
}

TEST_F(HelpPagesTest, ThePassPageNamesThePass) {
    DialogHelpSingle* page = open_page("golden_ticket");
    ASSERT_NE(page, nullptr);
    // The pass's name is looked up in the language table, so the expected sentence follows that
    // entry while the words around it are fixed.
    const std::string pass = g->of_get_string_by_language("trans_language_home_pass");
    EXPECT_EQ(text_of("label_home_pass_rule", page),
              "Win levels to collect tickets; every row of the " + pass + " opens a prize.");
}

TEST_F(HelpPagesTest, TheCupRankPageCountsDownAndItsContinueCloses) {
    UserRaceInfo& cup = race("race_type_cup_rank");
    // The race is entered first, because the page's countdown is compared with this race's time
    // left and its end time is used below.
    ASSERT_TRUE(enter(cup));
    DialogHelpSingle* page = open_page("race_type_cup_rank");
    ASSERT_NE(page, nullptr);
    const std::string first = text_of("label_time", page);
    // No step lies between the opening and this check, so the label has to be filled while the
    // page opens and not at a later tick.
    EXPECT_EQ(first, cup.of_get_time_left_string()) << "at once";
    // One past the end of the race. The label then has 1.05 seconds to notice, so a refresh slower
    // than about once a second would fail here.
    plat::Clock::set(cup.race_time_end + 1);
    stepSeconds(1.05);
    EXPECT_EQ(text_of("label_time", page), "Finished");
    ASSERT_TRUE(tap_shown("button_continue", page));
    stepFrames(1);
    EXPECT_EQ(child_of<DialogHelpSingle>(layer), nullptr);
}

TEST_F(HelpPagesTest, TheRaceDialogsHelpButtonsOpenTheirRacesPage) {
    const struct {
        const char* race;
        const char* button;
        const char* page;
    } cases[] = {
        {"race_type_continue_pass", "button_help_continue_pass", "continue_pass_help"},
        {"race_type_through_ice_river", "button_help", "through_ice_river_help"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.race);
        ASSERT_TRUE(enter(race(c.race)));
        open(c.race);
        ASSERT_FALSE(layer->getChildren().empty());
        // The race dialog was added last, so it is the last child. The check before this line
        // matters, since back() on an empty list is undefined.
        plat::Node* dialog = layer->getChildren().back();
        ASSERT_TRUE(tap_shown(c.button, dialog));
        // The page is looked for below the race dialog and not directly under the layer, where
        // open_page finds its pages.
        EXPECT_NE(find(c.page, dialog), nullptr);
        testsupport::pressBack();
        stepFrames(1);
        EXPECT_EQ(find(c.page, dialog), nullptr);
        // The first back took away the help page; this one is for the race dialog, with a second
        // to leave before the next race opens.
        testsupport::pressBack();
        stepSeconds(1);
    }
}

}  // namespace
