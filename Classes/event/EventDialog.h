#pragma once
#include "common/DialogPub.h"
#include "engine/Log.h"

// Loads the layout as the dialog's root, localised, its frames 0 to
// end_frame played; the dialog goes at once when it closes. False when the
// layout does not load.
inline bool load_layout_closing_at_once(DialogPub& dialog, const char* path, int end_frame) {
    if (!dialog.of_init_layout(path, end_frame, 0)) return false;
    dialog.close_mode = 0;
    return true;
}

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
