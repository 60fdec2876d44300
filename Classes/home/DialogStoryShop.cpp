/*
 * Fills a horizontal list once, when the dialog is set up, from the story manager's part list, and
 * turns a press on a card into a StoryEvent for the story listener. Locked parts get a card too,
 * but no click handler. Scrolling and pressing meet in is_click_enable: onScroll drops it while
 * the list moves and on_click reads it, so letting go after a drag opens nothing.
 */
#include "home/DialogStoryShop.h"

#include <vector>

#include "common/DialogKit.h"
#include "common/PUI.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "manager/ReduzManager.h"
#include "story/StoryManager.h"

void DialogStoryShop::of_init_ui() {
    if (!of_init_layout(kLayout, 60, 60)) return;
    dialog_kit::on_click(root, "button_help", [this] { on_help(); });
    dialog_kit::on_click(root, "button_close", [this] { on_close(); });
    StoryManager* m = StoryManager::getInstance();
    const std::vector<PartConfig> parts = m->area_part_list;
    if (parts.empty()) return;
    auto* view = dynamic_cast<plat::ui::ScrollView*>(PUI::of_find_by_name(root, "view_goods"));
    if (!view) return;
    view->addEventListener([this](plat::Ref* sender, plat::ui::ScrollView::EventType type) { onScroll(sender, type); });
    int cards = 0;
    for (const PartConfig& part : parts) {
        // A part with fewer than two looks has nothing to offer here; the test also makes skins[1]
        // below a valid index.
        if (part.skins.size() < 2) continue;
        const SkinConfig& look = part.skins[1];
        plat::Node* card = plat::LayoutLoader::createNode(kCardLayout);
        if (!card) continue;
        g->of_set_ui_by_country(card);
        // The position counts placed cards, not parts, so a skipped part leaves no gap: the third
        // card stands at 120 + 230 * 2 = 580.
        card->setPosition(120 + 230 * static_cast<float>(cards), 150);
        view->addChild(card, 0, "goods_" + part.part_id);
        ++cards;
        auto* press = dynamic_cast<plat::ui::Button*>(PUI::of_find_by_name(card, "button_click"));
        // The button lets touches through to the scroll view, so a drag that begins on a card
        // still moves the list.
        if (press) press->setSwallowTouches(false);
        if (m->of_unlock_part(part.part_id)) {
            PUI::of_find_by_name_set_visible(card, "panel_lock", false);
            // The card names its part: the home scene opens parts by their id.
            const std::string id = part.part_id;
            if (press) press->addClickEventListener([this, id](plat::Ref*) { on_click(id); });
        }
        PUI::of_find_by_name_textbmfont_set_text(
            card, "label_goods_name",
            m->of_get_language_content(look.zh_skin_name, look.tc_skin_name, look.en_skin_name, look.jp_skin_name,
                                       look.de_skin_name, look.es_skin_name, look.fr_skin_name, look.ru_skin_name,
                                       look.ko_skin_name));
        if (!look.skin_icon.empty()) {
            PUI::of_sprite_set_texture(dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(card, "sp_goods_icon")),
                                       "story_config/icon/" + look.skin_icon);
        }
        // An index of -1 (no look) or 0 (the first look) still shows the price; from 1 on the
        // price node gives way to node_unlock.
        if (part.part_skin_index < 1) {
            PUI::of_find_by_name_set_visible(card, "node_unlock", false);
            PUI::of_find_by_name_textbmfont_set_text(card, "label_goods_price", std::to_string(part.part_price));
        } else {
            PUI::of_find_by_name_set_visible(card, "node_buy", false);
        }
    }
    view->setInnerContainerSize(plat::Size(230 * static_cast<float>(cards), 310));
}

void DialogStoryShop::on_close() {
    g->play_click();
    // Its listener closes it; with none it closes itself rather than stay.
    if (listener) listener->doDialogAction(this, room_ui_show);
    else of_close_dialog();
}

void DialogStoryShop::onScroll(plat::Ref* /*sender*/, plat::ui::ScrollView::EventType type) {
    if (type == plat::ui::ScrollView::EventType::SCROLLING_BEGAN) is_click_enable = false;
    if (type == plat::ui::ScrollView::EventType::SCROLLING_ENDED) is_click_enable = true;
}

void DialogStoryShop::on_click(const std::string& part_id) {
    plat::log(plat::LogLevel::Debug, "DialogStoryShop", "index:%s", part_id.c_str());
    // Without a story listener nobody could open the part, so the press is dropped.
    if (!is_click_enable || !story_listener) return;
    StoryEvent open;
    open.part_event_type = PART_EVENT_OPEN;
    open.event_part_id = part_id;
    story_listener->do_story_listener(this, open);
}
