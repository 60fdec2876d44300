#pragma once
#include <functional>
#include <string>

#include "common/DialogPub.h"

// The player's server account: the current user id and the level the server
// holds, binding the game to another user id, restoring the server's
// progress into the local saves and deleting the server data. The host
// answers nothing later: the dialog polls it every 3 s.
class DialogGameAccount : public DialogPub {
public:
    // The caller gives it its listener and parent and adds it.
    static DialogGameAccount* create();
    static DialogGameAccount* make(plat::Node* parent_layer, int z_order, DialogListener* listener);
    void of_init_ui() override;

    void on_close();
    void on_bindnew();
    void on_recovery();
    void on_delete();
    void on_delete_yes();
    void on_delete_no();
    void of_refresh_text();
    // 15 s after a bind: did the host bind the id that was sent?
    void of_refresh_account();
    void of_show_hint_content(const std::string& id);

private:
    // The looping overlay that refuses closing for the seconds, then runs `done`.
    void of_show_loading(float seconds, const std::function<void()>& done);

    std::string bind_sent_;  // the user id the last bind request sent
};
