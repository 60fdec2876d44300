/*
 * Shows the account id and server level and lets the player bind another id, restore the server's
 * copy or delete the server data. of_refresh_text repeats on a timer, so the buttons follow what
 * the host reports. Binding and deleting return no result here: each puts up a timed overlay, and
 * on_close refuses to close while that overlay is found by name. Restoring is left to
 * account_restore, whose outcome picks the hint.
 */
#include "settings/DialogGameAccount.h"

#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PFJava.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "manager/ReduzManager.h"
#include "settings/AccountRestore.h"

namespace {

const char kLayout[] = "csb/csb_ui_1080/dialog_account_reset.csb";
const char kConfirmLayout[] = "csb/csb_ui_1080/dialog_account_delete_confirm.csb";
const char kLoadingLayout[] = "csb/csb_ui_1080/effect_node_buy_loading.csb";
const char kConfirm[] = "csb_node_dialog_account_delete_confirm";
const char kLoading[] = "csbnode_node_buying_loading";
const char kServerCopy[] = "temp_info_from_server";
constexpr float kRefresh = 3.0f;
constexpr float kBindWait = 15.0f;
constexpr float kDeleteWait = 20.0f;

// What the player typed, as it may be sent: no blanks, no delimiter of the
// save and request texts.
std::string typed_id(std::string text) {
    PF::format_string(text);
    // Unwanted characters are dropped rather than refused: "ab:1,2" becomes "ab12". The length
    // test in on_bindnew therefore counts what is left.
    std::string out;
    for (char c : text)
        if (std::string("[],:=*\r\n").find(c) == std::string::npos) out += c;
    return out;
}

}  // namespace

DialogGameAccount* DialogGameAccount::create() { return make_dialog<DialogGameAccount>(nullptr, 0, nullptr); }

DialogGameAccount* DialogGameAccount::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    return make_dialog<DialogGameAccount>(parent_layer, z_order, listener);
}

void DialogGameAccount::of_init_ui() {
    cancel_answer = [] {};
    if (!of_init_layout(kLayout, 60, 100)) return;
    dialog_kit::on_click(root, "button_close", [this] { on_close(); });
    dialog_kit::on_click(root, "button_bind_new", [this] { on_bindnew(); });
    dialog_kit::on_click(root, "button_recovery", [this] { on_recovery(); });
    dialog_kit::on_click(root, "button_delete", [this] { on_delete(); });
    if (auto* field = dynamic_cast<plat::ui::TextField*>(PUI::of_find_by_name(root, "textfield_new_account")))
        field->setPlaceHolder("");
    // Asked for before the first refresh, because the recovery button is enabled only while
    // g->model is "001".
    g->of_init_model("001");
    of_refresh_text();
    of_add_key_listener("button_close", [this](plat::ui::Button*) { on_close(); });
}

// Each call schedules the next one, so it is called once, from of_init_ui. Another direct call
// would start a second timer chain beside the first.
void DialogGameAccount::of_refresh_text() {
    const std::string id = PFJava::of_server_get_userid();
    const int64_t shown_level = g->of_server_get_level();
    if (auto* field = dynamic_cast<plat::ui::TextField*>(PUI::of_find_by_name(this, "textfiled_current_account")))
        field->setString(id);
    PUI::of_find_by_name_textbmfont_set_text(this, "label_server_level", PF::tostring(static_cast<long long>(shown_level)));

    const std::string record = PFJava::of_server_get_mainlevel_progress();
    PF::save_string(kServerCopy, record);
    const bool restorable = g->model == "001" && account_restore::restorable(record);
    PUI::of_find_by_name_set_enable(this, "button_recovery", restorable);
    // An id of one character or none counts as no account, so there is nothing to delete.
    PUI::of_find_by_name_set_enable(this, "button_delete", id.size() > 1);
    dialog_kit::after(this, kRefresh, [this] { of_refresh_text(); });
}

void DialogGameAccount::on_bindnew() {
    auto* field = dynamic_cast<plat::ui::TextField*>(PUI::of_find_by_name(this, "textfield_new_account"));
    const std::string id = typed_id(field ? field->getString() : std::string());
    if (id.empty()) {
        of_show_hint_content("trans_language_account");
        return;
    }
    if (id.size() < 4) {
        of_show_hint_content("trans_language_error");
        return;
    }
    PFJava::of_server_bind_new_userid(id);
    // Kept because the bind call returns nothing: after the wait, of_refresh_account compares it
    // with the id the host then reports.
    bind_sent_ = id;
    of_show_loading(kBindWait, [this] { of_refresh_account(); });
}

void DialogGameAccount::of_refresh_account() {
    // The empty test keeps two empty ids from passing as a successful bind. A bind that completes
    // after the 15 seconds still gets the error hint, though the id on screen follows at a later
    // refresh.
    const bool bound = !bind_sent_.empty() && PFJava::of_server_get_userid() == bind_sent_;
    of_show_hint_content(bound ? "trans_language_success" : "trans_language_error");
}

void DialogGameAccount::on_recovery() {
    if (g->model != "001") return;
    // The record is fetched again, since the button's state may be up to three seconds old.
    // restore judges this fresh copy itself, whatever the button showed.
    const std::string record = PFJava::of_server_get_mainlevel_progress();
    PF::save_string(kServerCopy, record);
    const account_restore::Outcome done = account_restore::restore(record);
    // Only an unreadable record has a hint of its own; not_restorable and not_saved leave the
    // dialog as it was.
    if (done == account_restore::Outcome::unreadable) of_show_hint_content("trans_language_restore_unreadable");
    if (done != account_restore::Outcome::restored) return;
    // The copy is restored once: the button waits for another copy.
    PUI::of_find_by_name_set_enable(this, "button_recovery", false);
    of_show_hint_content("trans_language_success");
    if (listener) listener->doDialogAction(this, account_recovered);
}

void DialogGameAccount::on_delete() {
    // One question at a time.
    if (PUI::of_find_by_name(this, kConfirm)) return;
    plat::Node* confirm = PUI::of_create_dialog(this, kConfirmLayout, 0, g->dialog_scale, 99);
    if (!confirm) return;
    g->of_set_ui_by_country(confirm);
    // The name is how on_delete finds an open question and how both answers find the node to
    // remove.
    confirm->setName(kConfirm);
    dialog_kit::on_click(confirm, "button_yes", [this] { on_delete_yes(); });
    dialog_kit::on_click(confirm, "button_no", [this] { on_delete_no(); });
}

void DialogGameAccount::on_delete_yes() {
    if (plat::Node* confirm = PUI::of_find_by_name(this, kConfirm)) confirm->removeFromParent();
    PFJava::of_static_call_pubfun_void("of_server_delete_data");
    // Nothing runs at the end of this wait; the overlay just holds the close button back for 20
    // seconds.
    of_show_loading(kDeleteWait, [] {});
}

void DialogGameAccount::on_delete_no() {
    if (plat::Node* confirm = PUI::of_find_by_name(this, kConfirm)) confirm->removeFromParent();
}

void DialogGameAccount::on_close() {
    if (PUI::of_find_by_name(this, kLoading)) return;
    g->play_click();
    of_close_dialog();
}

// Runs done once after the given seconds. With the overlay, done comes before RemoveSelf, so the
// overlay is still in place while it runs.
void DialogGameAccount::of_show_loading(float seconds, const std::function<void()>& done) {
    plat::Node* overlay = PUI::of_create_movie_by_csb_repeatforever(
        this, kLoadingLayout, g->visible_size.width / 2, g->visible_size.height / 2, 1999, g->dialog_scale);
    if (!overlay) {
        // Without the overlay the wait still ends in its answer.
        dialog_kit::after(this, seconds, done);
        return;
    }
    // on_close looks for this name; without it the dialog could be closed during the wait.
    overlay->setName(kLoading);
    overlay->runAction(plat::Sequence::create(plat::DelayTime::create(seconds), plat::CallFunc::create(done),
                                              plat::RemoveSelf::create()));
}

void DialogGameAccount::of_show_hint_content(const std::string& id) {
    auto* hint = dynamic_cast<plat::ui::Text*>(PUI::of_find_by_name(this, "text_hint_content"));
    if (!hint || id.empty()) return;
    const std::string text = g->of_get_string_by_language(id);
    if (!text.empty()) hint->setString(text);
    // Every hint drifts up by 300, from 535 to 835, so it has to be put back first. Stopping the
    // old actions keeps an earlier hint's drift and fade from running on into this one.
    hint->setPosition(plat::Vec2(463, 535));
    hint->stopAllActions();
    // The fade-in and the scaling to 1.0 also undo the end of the previous hint, which leaves the
    // text faded out and shrunk to 0.01.
    hint->runAction(plat::Spawn::create(
        plat::Sequence::create(plat::FadeIn::create(0.01f), plat::ScaleTo::create(0.1f, 1.2f),
                               plat::ScaleTo::create(0.1f, 1.0f), plat::DelayTime::create(1.7f),
                               plat::FadeOut::create(0.2f), plat::ScaleTo::create(0.1f, 0.01f)),
        plat::MoveBy::create(2.0f, plat::Vec2(0, 300))));
}
