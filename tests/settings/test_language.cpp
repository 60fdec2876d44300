// The language dialog: a choice re-texts the open screens at once and is
// kept for the next start.
#include "SettingsTest.h"
#include "settings/DialogSetting.h"
#include "settings/DialogSettingLanguage.h"

namespace {

// The order counts: enabled() reports in this order, and the lists it is compared with are written
// or built in the same one.
const char* const kCodes[] = {"en", "de", "es", "fr", "ja", "ko", "ru", "zh_fq", "zh"};

// The tests reach the language dialog through the settings and keep both, because a choice has to
// change the texts of both. The state of the choice buttons shows which code the dialog takes to
// be in use: its button is the disabled one.
class LanguageTest : public SettingsTest {
protected:
    DialogSettingLanguage* open_language() {
        settings = open_settings();
        if (!settings || !tap(settings, "button_language")) return nullptr;
        return child<DialogSettingLanguage>(settings);
    }
    // The codes whose choice button is enabled.
    std::vector<std::string> enabled(DialogPub* dialog) {
        // The button's name is built around the code, so "zh_fq" gives
        // button_language_zh_fq_content. With a known code in use the result has eight codes, with
        // an unknown one all nine.
        std::vector<std::string> out;
        for (const char* c : kCodes)
            if (button(dialog, std::string("button_language_") + c + "_content")->isEnabled()) out.push_back(c);
        return out;
    }
    DialogPub* settings = nullptr;
};

TEST_F(LanguageTest, AChoiceReTextsTheOpenScreensAtOnceAndIsKeptForTheNextStart) {
    DialogSettingLanguage* language = open_language();
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(text_of(settings, "trans_language_setting_title"), "Settings");
    EXPECT_EQ(text_of(language, "trans_language_language_title"), "Language");
    for (const char* c : {"de", "es", "fr", "ja", "ko", "ru", "zh_fq", "zh"})
        EXPECT_FALSE(button(language, std::string("button_tap_") + c + "_content")->isEnabled()) << c;

    ASSERT_TRUE(tap(language, "button_language_de_content"));
    // No step stands between the tap and these checks: the code, its save and the texts of both
    // dialogs have to change within the tap itself.
    EXPECT_EQ(g->language, "de");
    EXPECT_EQ(PF::read_string("is_country"), "de");
    EXPECT_EQ(text_of(settings, "trans_language_setting_title"), "Einstellungen");
    EXPECT_EQ(text_of(language, "trans_language_language_title"), "Sprache");
    EXPECT_EQ(text_of(settings, "trans_language_music_on"), "Musik an");
    // "en" is back and "de" is missing, since the button of the code in use is disabled.
    EXPECT_EQ(enabled(language), (std::vector<std::string>{"en", "es", "fr", "ja", "ko", "ru", "zh_fq", "zh"}));
    EXPECT_EQ(g->of_get_string_by_language("trans_language_accept"), "Akzeptieren");

    // Closing undoes nothing; the next start speaks German.
    testsupport::pressBack();
    EXPECT_EQ(child<DialogSettingLanguage>(settings), nullptr);
    // The language now has to come from the save. The old settings pointer isn't used again; a new
    // one is fetched below.
    new_process();
    EXPECT_EQ(g->language, "de");
    settings = open_settings();
    EXPECT_EQ(text_of(settings, "trans_language_setting_title"), "Einstellungen");
}

TEST_F(LanguageTest, EachCodeIsItsOwnAndOnlyJapaneseSetsTheJapaneseFlag) {
    DialogSettingLanguage* language = open_language();
    ASSERT_NE(language, nullptr);
    for (const char* code : kCodes) {
        // "zh" never matches inside "zh_fq": each button gives its own code.
        ASSERT_TRUE(tap(language, std::string("button_language_") + code + "_content")) << code;
        EXPECT_EQ(g->language, code);
        // The flag must also fall again: "ko" comes right after "ja" in the list, so a flag that
        // was only ever set would fail there.
        EXPECT_EQ(g->language_is_ja, std::string(code) == "ja") << code;
        EXPECT_EQ(PF::read_string("is_country"), code);
        // All codes but the chosen one, in list order, so that the result can be compared directly
        // with enabled().
        std::vector<std::string> others;
        for (const char* c : kCodes)
            if (std::string(c) != code) others.push_back(c);
        EXPECT_EQ(enabled(language), others) << code;
    }
    // The code in use given again: saved again, the same marks.
    plat::FileUtils::getInstance()->removeSave(writablePath() + "is_country");
    // Called directly, because the button of the code in use is disabled. The save was removed
    // just before, so the "zh" read next can only come from this call.
    language->on_language("zh");
    EXPECT_EQ(PF::read_string("is_country"), "zh");
    EXPECT_EQ(enabled(language).size(), 8u);
}

TEST_F(LanguageTest, OpeningMarksAndSavesTheCodeInUseAndAnUnknownCodeChangesNothing) {
    // Set in memory only, so the save read after the opening must have been written by the dialog.
    g->language = "fr";
    DialogSettingLanguage* language = open_language();
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(PF::read_string("is_country"), "fr");
    EXPECT_FALSE(button(language, "button_language_fr_content")->isEnabled());
    testsupport::pressBack();

    // Each would slip through a looser match: "en,de" contains two known codes, "zh_f" is the
    // start of "zh_fq" and "EN" differs only in case.
    for (const char* code : {"", "en,de", "zh_f", "EN"}) {
        SCOPED_TRACE(code);
        // With the old save gone, an unknown code stored by the opening would show up in the check
        // below.
        plat::FileUtils::getInstance()->removeSave(writablePath() + "is_country");
        g->language = code;
        open_bar();
        language = open_language();
        ASSERT_NE(language, nullptr);
        EXPECT_EQ(PF::read_string("is_country"), "");
        // All nine stay enabled, since no button belongs to the code in use.
        EXPECT_EQ(enabled(language).size(), 9u);
        EXPECT_EQ(g->language, code);
        language->on_language("en,de");
        EXPECT_EQ(g->language, code);
        testsupport::pressBack();
    }
}

}  // namespace
