/*
 * Lets the player pick one of nine languages and applies the pick at once, with no confirm step.
 * Each choice button leads to on_language, which updates the manager, saves the code and
 * retranslates the running scene. of_init_ui sends the current language down the same path to mark
 * its button.
 */
#include "settings/DialogSettingLanguage.h"

#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/Director.h"
#include "manager/ReduzManager.h"

namespace {

const char kLayout[] = "csb/csb_ui_1080/dialog_setting_language.csb";
// In the order of the choice buttons.
const char* const kCodes[] = {"en", "de", "es", "fr", "ja", "ko", "ru", "zh_fq", "zh"};

bool is_code(const std::string& code) {
    for (const char* c : kCodes)
        if (code == c) return true;
    return false;
}

// "zh_fq" gives "button_language_zh_fq_content"; the names must match the nodes in the layout.
std::string choice_button(const std::string& code) { return "button_language_" + code + "_content"; }

}  // namespace

DialogSettingLanguage* DialogSettingLanguage::create() { return make_dialog<DialogSettingLanguage>(nullptr, 0, nullptr); }

void DialogSettingLanguage::of_init_ui() {
    cancel_answer = [] {};
    csb_path = kLayout;
    root = PUI::of_create_dialog(this, kLayout, 0, g->dialog_scale, 80);
    if (!root) return;
    close_mode = 0;  // no closing animation: removed at once
    // Of its own texts only the title, at first.
    g->of_set_ui_by_country(PUI::of_find_by_name(root, "node_title"));
    dialog_kit::on_click(this, "button_close", [this] { on_close(); });
    of_add_key_listener("button_close", [this](plat::ui::Button*) { on_close(); });
    for (const char* code : {"en", "de", "es", "fr", "ja", "ko", "ru", "zh", "zh_fq"})
        PUI::of_find_by_name_set_enable(this, std::string("button_tap_") + code + "_content", false);
    for (const char* code : kCodes) {
        // Captured by value, because the handler runs long after the loop has ended.
        const std::string c = code;
        dialog_kit::on_click(this, choice_button(c), [this, c] { on_language(c); });
    }
    // Besides marking the button this plays the click sound and saves the same code again. A
    // current language outside the nine marks nothing.
    on_language(g->language);
}

void DialogSettingLanguage::on_close() {
    g->play_click();
    of_close_dialog();
}

void DialogSettingLanguage::on_language(const std::string& code) {
    g->play_click();
    // Checked before anything is written, so an unknown code cannot reach the manager or the saved
    // choice.
    if (!is_code(code)) return;
    g->language = code;
    g->language_is_ja = code == "ja";
    PF::save_string("is_country", code);
    // All nine are enabled first to release the previous choice; the disabled one then shows the
    // present language and cannot be tapped again.
    for (const char* c : kCodes) PUI::of_find_by_name_set_enable(this, choice_button(c), true);
    PUI::of_find_by_name_set_enable(this, choice_button(code), false);
    // Comes after the manager's code is set, so that the scene is redrawn in the new language.
    g->of_set_ui_by_country(plat::Director::getInstance()->getRunningScene());
}
