// The rate and privacy dialogs opened from the settings.
#include "SettingsTest.h"
#include "settings/DialogPolicyEu.h"
#include "settings/DialogRate.h"

namespace {

using testsupport::stepSeconds;

// A dialog under test is reached through the settings: open() opens them, taps the named button
// and looks for a child of the wanted type below them.
class AppDialogsTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        for (const char* m : {"of_rate", "of_policy_show", "of_term_and_serivce_show"}) host().answerVoid(m);
    }
    // Gives null when the settings don't open or the button can't be tapped, so callers assert on
    // the result before using it. The settings stay in the member, for later checks of which
    // children they still have.
    template <class T>
    T* open(const char* button_name) {
        settings = open_settings();
        if (!settings) return nullptr;
        stepSeconds(0.2);  // past the opening click
        if (!tap(settings, button_name)) return nullptr;
        return child<T>(settings);
    }
    DialogPub* settings = nullptr;
};

TEST_F(AppDialogsTest, TheRateDialogClosesWithItsAnimationAndOnlyLikeItRemembers) {
    struct Case {
        const char* how;  // "close", "back" or "like"
        const char* saved;
        size_t rate_calls;
    };
    // Only "like" leaves a trace: it saves "true" under rate_5star and asks the host once, while
    // close and back leave the save empty and the host unasked.
    const Case cases[] = {{"close", "", 0}, {"back", "", 0}, {"like", "true", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The save and the host's call list start empty for each case, so the checks don't depend
        // on the order of the table.
        writableDir().remove("rate_5star");
        host().clearCalls();
        open_bar();
        auto* rate = open<DialogRate>("button_rate");
        ASSERT_NE(rate, nullptr);
        stepSeconds(1.5);  // opened
        stepSeconds(0.2);
        // Cleared after the opening, so the single click counted below belongs to the closing.
        plat::AudioEngine::getInstance()->clearLog();
        const std::string how = c.how;
        if (how == "back") {
            testsupport::pressBack();
        } else {
            plat::Node* b = PUI::of_find_by_name(rate, how == "like" ? "button_like_it" : "button_close");
            testsupport::tapNode(b);
            testsupport::tapNode(b);  // a second tap while it closes
        }
        // A further back while the dialog is closing. Together with the second tap it must not add
        // a click, a save or a host call, so the expected counts stay at one closing.
        testsupport::pressBack();
        EXPECT_EQ(PF::read_string("rate_5star"), c.saved);
        EXPECT_EQ(host().countOf("of_rate"), c.rate_calls);
        EXPECT_EQ(played(kClick), 1);
        // The closing timeline plays, then the dialog goes.
        EXPECT_EQ(child<DialogRate>(settings), rate);
        // Up to here no time has passed since the closing began, which is why the dialog is still
        // a child; after 0.6 seconds it must be gone.
        stepSeconds(0.6);
        EXPECT_EQ(child<DialogRate>(settings), nullptr);
    }
}

TEST_F(AppDialogsTest, TheRateDialogReportsItsCloseOnceToAListener) {
    open_bar();
    for (const char* name : {"button_close", "button_like_it"}) {
        heard.codes.clear();
        DialogRate* rate = DialogRate::make(layer_, 999, &heard);
        ASSERT_NE(rate, nullptr);
        stepSeconds(1.5);
        testsupport::tapNode(PUI::of_find_by_name(rate, name));
        EXPECT_EQ(heard.codes, (std::vector<int>{rate_closed})) << name;
        // The listener gets a null sender with the code, so it can't reach the dialog through that
        // argument.
        EXPECT_EQ(heard.senders, (std::vector<DialogPub*>{nullptr}));
        heard.senders.clear();
        stepSeconds(1);
    }
}

TEST_F(AppDialogsTest, PrivacyLinksAskTheHostEachTimeAndBackAccepts) {
    open_bar();
    auto* policy = open<DialogPolicyEu>("button_help");
    ASSERT_NE(policy, nullptr);
    // Unlike the like button, a link has no once-only guard: three taps give three host calls, and
    // the dialog stays open.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(tap(policy, "button_privacy_policy"));
        stepSeconds(0.2);
    }
    ASSERT_TRUE(tap(policy, "button_terms_of_service"));
    EXPECT_EQ(host().countOf("of_policy_show"), 3u);
    EXPECT_EQ(host().countOf("of_term_and_serivce_show"), 1u);
    EXPECT_EQ(child<DialogPolicyEu>(settings), policy);

    // Listed before the back press, so a file added or removed by accepting makes the two lists
    // differ.
    const std::vector<std::string> files = plat::FileUtils::getInstance()->listWritableFiles();
    testsupport::pressBack();
    EXPECT_EQ(child<DialogPolicyEu>(settings), nullptr);
    // The settings below are still open; accepting stored nothing.
    EXPECT_NE(child<DialogPub>(bar_, "dialog_setting"), nullptr);
    EXPECT_EQ(plat::FileUtils::getInstance()->listWritableFiles(), files);

    heard.codes.clear();
    for (const char* name : {"button_accept", "button_close"}) {
        DialogPolicyEu* listened = DialogPolicyEu::make(layer_, 999, &heard);
        ASSERT_NE(listened, nullptr);
        testsupport::tapNode(PUI::of_find_by_name(listened, name));
        EXPECT_EQ(child<DialogPolicyEu>(layer_), nullptr) << name;
    }
    // The codes are cleared once before the loop, so both closings add up here: accept and close
    // report the same code.
    EXPECT_EQ(heard.codes, (std::vector<int>{policy_closed, policy_closed}));
}

}  // namespace
