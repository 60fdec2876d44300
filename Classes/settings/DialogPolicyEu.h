#pragma once
#include "common/DialogPub.h"

// The privacy policy and terms of service links (the host shows the
// documents) and an accept button that only closes the dialog; nothing is
// stored. Back accepts.
class DialogPolicyEu : public DialogPub {
public:
    static DialogPolicyEu* make(plat::Node* parent_layer, int z_order, DialogListener* listener);
    void of_init_ui() override;
    void on_close();
    void on_privacy_policy();
    void on_terms_of_service();
    void on_accept();
};
