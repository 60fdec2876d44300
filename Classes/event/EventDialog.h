#pragma once
#include "common/DialogPub.h"
#include "engine/Log.h"

// The event dialogs' factory: the dialog made, set up and added as every
// dialog is; null, with a warning naming the layout, when its layout did not
// load (it was counted open by its set-up and is gone again at once).
template <class T>
T* make_event_dialog(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    T* dialog = DialogPub::make_dialog<T>(parent_layer, z_order, listener);
    if (dialog && !dialog->root) {
        plat::logWarning("%s does not open: layout %s does not load", T::kName, dialog->csb_path.c_str());
        dialog->listener = nullptr;
        dialog->of_close_dialog();
        return nullptr;
    }
    return dialog;
}
