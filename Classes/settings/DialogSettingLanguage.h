#pragma once
#include <string>

#include "common/DialogPub.h"

// The language of the game's texts, among nine codes. A choice takes effect
// at once: the manager's code, the saved choice ("is_country") and every
// localised text and picture of the running scene.
class DialogSettingLanguage : public DialogPub {
public:
    // The caller gives it its listener and parent and adds it.
    static DialogSettingLanguage* create();
    void of_init_ui() override;

    void on_close();
    // A code outside the nine changes nothing.
    void on_language(const std::string& code);
};
