#pragma once
#include <string>

#include "common/DialogPub.h"
#include "story/StoryPub.h"
#include "story/StoryRecords.h"

// The bar of skin cards over the home scene for one part: a card previews
// its look on the scene, OK pays the part's price (nothing for a part that
// is built already) and NO puts the saved look back. It changes no progress
// itself: every decision goes to its story listener as a StoryEvent, with
// the dialog as sender when the listener is to close it.
class DialogStoryPart : public DialogPub, public StoryPub {
public:
    static constexpr const char* kLayout = "csb/csb_ui_home/layer_part/part_layer.csb";
    static constexpr const char* kCardLayout = "csb/csb_ui_home/layer_part/node_part_icon.csb";

    static DialogStoryPart* create();
    void of_init_ui() override;
    // Loads the part of that node name and lays out its cards; the open
    // dialog may be handed another part.
    void of_part_id(const std::string& part_node_name);
    void on_OK();
    void on_NO();
    void on_click(const std::string& skin_id);
    void of_update_click(const std::string& skin_id);
    void of_close();

    PartConfig part_config;
    std::string now_skin_id;
    bool is_click_enable = true;
    std::string now_part_name;

private:
    bool is_festival() const { return part_config.activity_id == "activity_Xmas"; }
    bool is_linked(const char* type) const {
        return !part_config.part_link_id.empty() && part_config.part_link_type == type;
    }
    size_t first_card_index() const;
    PartConfig linked_part() const;
    // The look the part is saved in; null for none (or an index past its looks).
    const SkinConfig* saved_look() const;
    plat::Node* make_card(size_t look, float x);
    void of_show_selected(const SkinConfig& look, plat::Node* card);
    void report(bool as_sender, const StoryEvent& event);
    StoryEvent part_event(PartEventType type, const std::string& node, const std::string& skin) const;
};
