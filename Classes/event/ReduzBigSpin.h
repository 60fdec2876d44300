#pragma once
#include <cstdint>

namespace plat {
class Node;
}

// The big spin wheel event. Default state; loads nothing by itself.
class ReduzBigSpin {
public:
    ReduzBigSpin() = default;

    // Loads the event save; a shell until the event is built.
    void of_load() {}

    // Shells until the event is built: no run starts or lasts, so no level
    // earns a spin and its icon stays hidden.
    bool of_need_start_bigspin() const { return false; }
    void of_start_bigspin() {}
    bool of_is_doing() const { return false; }
    bool of_pass_level(int64_t /*level_number*/) { return false; }
    void of_refresh_icon_ui(plat::Node* node, bool flag);
    void of_refresh_icon_ui_label(plat::Node* /*node*/, bool /*flag*/) {}
};
