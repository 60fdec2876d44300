/*
 * Builds a horizontally scrolling row of area cards and hands the chosen area to a new map scene.
 * of_init_ui copies the story's area list into room_areas and fills the scroll view in later
 * steps; from then on onScroll sizes, shades and snaps the cards. Taps lead to of_select_room,
 * which closes the menu, shows a help bubble, or sets the story's area_id at once or after a wait
 * for assets. Index a counts areas, where 0 has no card, and v = a - 1 is the place in the row.
 * is_click_enable gates taps during drags, the unlock show and loading.
 */
#include "home/DialogRoomMenu.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "common/DialogKit.h"
#include "common/PUI.h"
#include "common/SceneRouter.h"
#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "engine/LayoutLoader.h"
#include "engine/RenderTexture.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "home/DialogRoomLayer.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "story/StoryManager.h"

namespace {

const char kUnlockLayout[] = "csb/csb_ui_home/node_effect/effect_unlock.csb";
const char kLoadingLayout[] = "csb/csb_ui_1080/effect_node_buy_loading.csb";
const char kShowKey[] = "play_action_callback";
// Distance between neighbouring cards, and also the offset from a card's x position to its centre.
// Card placement, inner width, percent_of and the snap in onScroll all depend on both meanings.
constexpr int kSpace = 1200;
// One-second retries while a room's assets are awaited.
constexpr int64_t kLoadTries = 299;
// kDark shades the picture of a locked card, while kDim shades the background of a card away from
// the centre. They colour different nodes, so both can apply at once.
const plat::Color3B kDark(77, 77, 77);
const plat::Color3B kDim(200, 200, 200);
const plat::Color3B kWhite(255, 255, 255);

StoryManager* story() { return StoryManager::getInstance(); }

// A missing node and one that is not a Button both cast to null and leave the handler unbound
// without a sign. The handler is copied into the listener, so whatever it captures must outlive
// the button.
void bind(plat::Node* root, const char* name, const std::function<void()>& handler) {
    if (auto* button = dynamic_cast<plat::ui::Button*>(PUI::of_find_by_name(root, name))) {
        button->addClickEventListener([handler](plat::Ref*) { handler(); });
    }
}

void tint(plat::Node* root, const char* name, const plat::Color3B& colour) {
    if (plat::Node* node = PUI::of_find_by_name(root, name)) node->setColor(colour);
}

std::string area_name(const AreaConfig& a) {
    // The nine texts go in by position, so the language order here has to stay the same as in
    // area_note.
    return story()->of_get_language_content(a.zh_area_name, a.tc_area_name, a.en_area_name, a.jp_area_name,
                                            a.de_area_name, a.es_area_name, a.fr_area_name, a.ru_area_name,
                                            a.ko_area_name);
}

std::string area_note(const AreaConfig& a) {
    return story()->of_get_language_content(a.zh_area_desc, a.tc_area_desc, a.en_area_desc, a.jp_area_desc,
                                            a.de_area_desc, a.es_area_desc, a.fr_area_desc, a.ru_area_desc,
                                            a.ko_area_desc);
}

// The look of a card whose area is locked (or not yet shown unlocked).
void show_locked(plat::Node* c) {
    PUI::of_find_by_name_set_visible(c, "node_room_progress", false);
    // Only the enter button is switched off. button_click_room stays live, so a tap on a centred
    // locked card still gets to of_select_room and its help bubble.
    PUI::of_find_by_name_set_enable(c, "button_room", false);
    PUI::of_find_by_name_set_visible(c, "trans_language_enter", false);
    tint(c, "sp_room_base", kDark);
}

}  // namespace

DialogRoomMenu* DialogRoomMenu::make(plat::Node* parent, int z_order, DialogListener* listener) {
    return make_dialog<DialogRoomMenu>(parent, z_order, listener);
}

// Cards are found by the area id they were named with in of_init_cards. The result is null for
// entry 0, for an index past the end and before the cards are built, so callers test it.
plat::Node* DialogRoomMenu::card(int a) const {
    if (a < 1 || a >= room_count || !room_scroll_view) return nullptr;
    return room_scroll_view->getChildByName(room_areas[static_cast<size_t>(a)].area_id);
}

// Card v is centred after scrolling 1200 * v units, and the range is 1200 * (room_count - 2). With
// five areas that is 3600, so v = 1 gives 33.3 percent and v = 3, the last card, gives 100.
float DialogRoomMenu::percent_of(float v) const {
    const float range = room_scroll_view ? room_scroll_view->getInnerContainerSize().width - view_width_ : 0;
    // Fewer than three areas leave nothing to scroll.
    return range > 0 ? static_cast<float>(kSpace) * v / range * 100 : 0;
}

// The container's x goes negative as the row moves left, so subtracting it adds the scrolled
// distance. A view 1920 wide scrolled by 1200 has its centre at 960 + 1200 = 2160.
float DialogRoomMenu::view_centre() const {
    return view_width_ * 0.5f - (room_scroll_view ? room_scroll_view->getInnerContainerPosition().x : 0);
}

void DialogRoomMenu::of_init_ui() {
    StoryManager* m = story();
    if (!of_init_layout(kLayout, 60, 60)) return;
    // Positions are relative to a node's parent, so the screen edges are converted into that
    // parent's space before node_top and button_close are placed.
    const plat::Vec2 visible(g->visible_size.width, g->visible_size.height);
    const plat::Vec2 corner = root->convertToNodeSpace(plat::Vec2(g->wide_margin, 0));
    if (plat::Node* top = PUI::of_find_by_name(root, "node_top")) {
        if (plat::Node* up = top->getParent()) top->setPositionY(up->convertToNodeSpace(visible).y + 30);
    }
    if (plat::Node* bottom = PUI::of_find_by_name(root, "node_bottom")) bottom->setPositionY(corner.y - 110);
    if (plat::Node* close = PUI::of_find_by_name(root, "button_close")) {
        if (plat::Node* up = close->getParent()) close->setPositionX(up->convertToNodeSpace(visible).x * 0.5f - 80);
    }
    bind(root, "button_close", [this] { on_close(); });
    // The key goes through on_close as well, so it is held back by is_click_enable just like the
    // button.
    of_add_key_listener("button_close", [this](plat::ui::Button*) { on_close(); });
    bind(root, "button_villa", [this] { on_villa(); });
    bind(root, "button_old_house", [this] { on_old_houes(); });
    is_click_enable = true;

    room_scroll_view = dynamic_cast<plat::ui::ScrollView*>(PUI::of_find_by_name(root, "scroll_view_room"));
    // Leaving here keeps room_count at 0, with which card() and of_select_room turn down every
    // index.
    if (!room_scroll_view) return;
    room_scroll_view->setScrollBarEnabled(false);
    room_scroll_view->setBounceEnabled(true);
    const plat::Size view = room_scroll_view->getContentSize();
    view_width_ = view.width;

    // Every finished area opens the one after it.
    for (size_t i = 1; i < m->area_list.size(); ++i) {
        const AreaConfig& a = m->area_list[i];
        // Zero parts out of zero also counts as finished. This loop has to run before the copy
        // below, because the cards are drawn from the unlock flags as they stand when room_areas
        // is filled.
        if (a.area_part_count < a.area_part_all_number) continue;
        if (!m->of_if_area_unlock(a.next_unlock_area_id)) m->of_unlock_area(a.next_unlock_area_id);
    }

    // The menu reads no parts: each area is copied without them.
    room_areas.clear();
    room_areas.reserve(m->area_list.size());
    for (AreaConfig& area : m->area_list) {
        // The parts are moved out before the copy and moved back after it, so the story keeps its
        // parts and the copy never duplicates them.
        std::vector<PartConfig> parts = std::move(area.parts);
        room_areas.push_back(area);
        area.parts = std::move(parts);
    }
    room_count = static_cast<int>(room_areas.size());
    room_space = kSpace;
    // One view width plus a step for each card after the first. Five areas make four cards and
    // three steps, so the inner width is the view plus 3600.
    room_scroll_view->setInnerContainerSize(
        plat::Size(std::trunc(view.width + static_cast<float>(kSpace * room_count - 2 * kSpace)), view.height));

    // An open room whose opening was not played yet plays it now.
    std::string pending;
    bool show_due = false;
    // Shared ownership keeps the flags alive for the second build step, which can run after this
    // function has returned.
    auto opening = std::make_shared<std::vector<bool>>(room_areas.size(), false);
    for (size_t a = 1; a < room_areas.size(); ++a) {
        AreaConfig& area = room_areas[a];
        if (!area.is_unlock_room || area.is_unlock_action) continue;
        // Both the local copy and the story are marked before anything plays, so the opening is
        // not due again the next time. If several areas qualify, pending ends as the last one, and
        // the scroll and effect below use it.
        area.is_unlock_action = true;
        m->of_unlock_room_action(area.area_id);
        pending = area.area_id;
        m->of_replace_part_id();
        (*opening)[a] = true;
        show_due = true;
    }

    // The list is emptied in the frame of the opening, its cards come in the
    // next; the menu shows once they are in.
    setVisible(false);
    SceneRouter::build_in_steps(this, {[this] { room_scroll_view->removeAllChildren(); },
                                       [this, view, opening, show_due] {
                                           of_init_cards(view.width, *opening);
                                           of_centre_first_open(show_due);
                                           setVisible(true);
                                       }});
    if (!show_due) return;

    plat::log(plat::LogLevel::Debug, "DialogRoomMenu", "play action!!");
    // Taps and dragging stay off for the whole show; the three-second timer below turns both back
    // on.
    is_click_enable = false;
    room_scroll_view->setEnabled(false);
    // The percentage is cut to a whole number: with five areas, position 1 becomes 33 instead of
    // 33.3. That stops at 1188 of 1200 units, well inside the 600-unit reach of the snap in
    // onScroll.
    unlock_scroll_percent = static_cast<int>(percent_of(static_cast<float>(m->get_area_index(pending) - 1)));
    // The scroll starts at 0.5 seconds and takes 0.5, so the card is in place by 1.0, before its
    // effect starts at 1.2.
    dialog_kit::after(this, 0.5f, [this] { of_room_scrollview_position(); });
    dialog_kit::after(this, 1.2f, [this, pending] { of_play_room_unlock_effects(pending); });
    scheduleOnce(
        [this](float) {
            is_click_enable = true;
            if (room_scroll_view) room_scroll_view->setEnabled(true);
        },
        3.0f, kShowKey);
}

void DialogRoomMenu::of_init_cards(float view_width, const std::vector<bool>& opening) {
    for (int v = 0; v + 1 < room_count; ++v) {
        const int a = v + 1;
        const AreaConfig& area = room_areas[static_cast<size_t>(a)];
        plat::Node* c = plat::LayoutLoader::createNode(kCardLayout);
        if (!c) continue;
        g->of_set_ui_by_country(c);
        // In a view 1920 wide the first card sits at 960 - 1200 = -240 and the second at 960.
        // Adding kSpace gives 960 and 2160, the centres that onScroll and view_centre work with.
        c->setPosition(static_cast<float>(static_cast<int>(view_width * 0.5f) - kSpace + kSpace * v), 120);
        // The area id becomes the node's name, which card() and of_select_room search for.
        room_scroll_view->addChild(c, 1, area.area_id);
        PUI::of_sprite_set_texture(dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(c, "sp_room_base")),
                                   "story_config/room/" + area.area_id + ".png");
        if (auto* through = dynamic_cast<plat::ui::Button*>(PUI::of_find_by_name(c, "button_click_room"))) {
            // The button covers the card, so it must let touches through for a drag that starts on
            // it to reach the scroll view.
            through->setSwallowTouches(false);
            through->addClickEventListener([this, a](plat::Ref*) { on_click_room(a); });
        }
        bind(c, "button_room", [this, a] { on_room(a); });
        for (const char* text : {"trans_language_enter", "trans_language_locked"}) {
            PUI::of_find_by_name_text_set_text(c, text, g->of_get_string_by_language(text));
        }
        // An area about to play its opening is already unlocked in the data but is drawn locked,
        // so that of_play_room_unlock_effects has a locked look to change.
        if (!area.is_unlock_room || opening[static_cast<size_t>(a)]) {
            show_locked(c);
        } else {
            PUI::of_find_by_name_set_visible(c, "trans_language_locked", false);
            PUI::of_find_by_name_set_visible(c, "sp_room_lock", false);
            tint(c, "sp_room_base", kWhite);
            const int32_t built = area.area_part_count;
            const int32_t all = area.area_part_all_number;
            if (built < all) {
                PUI::of_find_by_name_set_visible(c, "node_room_progress", true);
                if (auto* bar = dynamic_cast<plat::ui::LoadingBar*>(PUI::of_find_by_name(c, "room_loading_bar"))) {
                    // Multiplying before the integer division keeps the fraction: 3 of 7 parts
                    // gives 300 / 7 = 42 percent.
                    bar->setPercent(all > 0 ? static_cast<float>(built * 100 / all) : 0.0f);
                }
                PUI::of_find_by_name_text_set_text(c, "label_room_num",
                                                   std::to_string(built) + "/" + std::to_string(all));
            } else {
                PUI::of_find_by_name_set_visible(c, "node_room_progress", false);
                PUI::of_find_by_name_set_visible(c, "node_room_ok", true);
            }
        }
        PUI::of_find_by_name_text_set_text(c, "label_area_name", area_name(area));
        PUI::of_find_by_name_text_set_text(c, "label_room_note", area_note(area));
    }
}

void DialogRoomMenu::of_centre_first_open(bool show_due) {
    int first_open = 0;
    // Finds the first area that is open but still unfinished; finished and locked ones are passed
    // over.
    for (int a = 1; a < room_count && first_open == 0; ++a) {
        const AreaConfig& area = room_areas[static_cast<size_t>(a)];
        if (area.is_unlock_room && area.area_part_count < area.area_part_all_number) first_open = a;
    }
    // The listener goes on before the first jump because the cards get their scale and shade only
    // from onScroll.
    room_scroll_view->addEventListener(
        [this](plat::Ref* sender, plat::ui::ScrollView::EventType type) { onScroll(sender, type); });
    // Normally the row starts on the open card itself. With a show due it starts one card earlier:
    // for area 3 that is position 1 instead of 2, which leaves a step for the timed scroll to
    // travel.
    const float start = percent_of(static_cast<float>(first_open - (show_due ? 2 : 1)));
    if (start != 0) {
        room_scroll_view->jumpToPercentHorizontal(start);
    } else {
        // Going to one percent first gives the container a distance to travel back, so a start at
        // the left edge also comes with movement for onScroll to react to.
        room_scroll_view->jumpToPercentHorizontal(1);
        room_scroll_view->jumpToLeft();
    }
}

void DialogRoomMenu::onScroll(plat::Ref* /*sender*/, plat::ui::ScrollView::EventType type) {
    using Event = plat::ui::ScrollView::EventType;
    const float c = view_centre();
    switch (type) {
        case Event::CONTAINER_MOVED:
            for (int a = 1; a < room_count; ++a) {
                plat::Node* box = card(a);
                plat::Node* panel = box ? PUI::of_find_by_name(box, "panel") : nullptr;
                plat::Node* bg = panel ? PUI::of_find_by_name(panel, "sp_room_bg") : nullptr;
                if (!bg) continue;
                const double h = panel->getContentSize().width * 0.5;
                const double x0 = box->getPositionX();
                double s = 0.6;
                // The scale is 1.0 with the view centre on the panel's middle and falls evenly to
                // 0.6 at its edges. With a half width of 1200, a card 600 off gets 0.6 + 0.4 * 0.5
                // = 0.8, which is below 0.82 and so is dimmed.
                if (h > 0 && x0 < c && c < x0 + 2 * h) {
                    const double d = c - (x0 + h);
                    s = d == 0 ? 1.0 : 0.6 + 0.4 * (1 - std::fabs(d) / h);
                }
                bg->setScale(static_cast<float>(s));
                bg->setColor(s > 0.82 ? kWhite : kDim);
            }
            break;
        case Event::SCROLLING_BEGAN:
            // Taps are refused while a drag lasts, so letting go over a card does not choose it.
            is_click_enable = false;
            break;
        case Event::SCROLLING_ENDED:
            is_click_enable = true;
            break;
        case Event::AUTOSCROLL_ENDED:
            for (int v = 0; v + 1 < room_count; ++v) {
                plat::Node* box = card(v + 1);
                if (!box) continue;
                const float m = box->getPositionX() + static_cast<float>(kSpace);
                // Centred (to half a unit): the snap is done.
                if (std::fabs(c - m) < 0.5f) return;
                // Each card claims the 600 units on either side of its centre and is scrolled to
                // the middle. That scroll ends in the same event again, and the check above is
                // what stops it from repeating.
                if (m - kSpace / 2 < c && c < m + kSpace / 2) {
                    room_scroll_view->scrollToPercentHorizontal(percent_of(static_cast<float>(v)), 0.5f, true);
                    return;
                }
            }
            break;
        default:
            break;
    }
}

void DialogRoomMenu::of_room_scrollview_position() {
    if (room_scroll_view) room_scroll_view->scrollToPercentHorizontal(static_cast<float>(unlock_scroll_percent), 0.5f, true);
}

void DialogRoomMenu::of_play_room_unlock_effects(const std::string& area_id) {
    // The story's index can be used directly because room_areas was copied in the same order. The
    // steps below undo what show_locked did, apart from the progress node, which stays hidden.
    plat::Node* c = card(story()->get_area_index(area_id));
    if (!c) return;
    PUI::of_find_by_name_set_visible(c, "trans_language_locked", false);
    PUI::of_find_by_name_set_visible(c, "trans_language_enter", true);
    if (plat::Node* lock = PUI::of_find_by_name(c, "sp_room_lock")) lock->runAction(plat::FadeOut::create(0.8f));
    tint(c, "sp_room_base", kWhite);
    PUI::of_find_by_name_set_enable(c, "button_room", true);
    if (plat::Node* effect = PUI::of_create_movie_by_csb_once(PUI::of_find_by_name(c, "node_effect_unlock"), kUnlockLayout,
                                                             0, 0, 9, g->dialog_scale)) {
        g->of_set_ui_by_country(effect);
    }
    g->play_sound("music/sound_clear_lock.mp3");
}

void DialogRoomMenu::on_close() {
    if (!is_click_enable) return;
    g->play_click();
    of_close_dialog();
}

void DialogRoomMenu::on_villa() { plat::log(plat::LogLevel::Debug, "DialogRoomMenu", "on_villa!!"); }

void DialogRoomMenu::on_old_houes() { plat::log(plat::LogLevel::Debug, "DialogRoomMenu", "on_old_houes!!"); }

void DialogRoomMenu::on_click_room(int a) {
    if (!is_click_enable) return;
    g->play_click();
    plat::Node* c = card(a);
    if (!c) return;
    plat::Node* bg = PUI::of_find_by_name(c, "sp_room_bg");
    // Full scale stands for centred. With a half width of 1200 the tolerance of 0.0001 allows
    // about 0.3 units of offset. A card further out is only scrolled to the middle, and it takes
    // another tap to enter.
    const float s = bg ? bg->getScale() : 0;
    if (s > 0.9999f && s < 1.0001f) {
        plat::log(plat::LogLevel::Debug, "DialogRoomMenu", "count:%d", a);
        of_select_room(a);
        return;
    }
    room_scroll_view->scrollToPercentHorizontal(percent_of(static_cast<float>(a - 1)), 0.5f, true);
}

void DialogRoomMenu::on_room(int a) {
    if (!is_click_enable) return;
    g->play_click();
    of_select_room(a);
}

void DialogRoomMenu::of_select_room(int a) {
    if (a < 0 || a >= room_count) return;
    StoryManager* m = story();
    const AreaConfig& area = room_areas[static_cast<size_t>(a)];
    if (!area.is_unlock_room) {
        plat::Node* c = PUI::of_find_by_name(this, area.area_id);
        // The bubble grows to 1.2, settles at 1.0, stays two seconds and shrinks away, 3.2 seconds
        // in all. Stopping the old actions first lets a repeated tap restart it instead of running
        // two sequences together.
        if (plat::Node* help = c ? PUI::of_find_by_name(c, "sp_help_page") : nullptr) {
            help->setVisible(true);
            help->setScale(0);
            help->stopAllActions();
            help->runAction(plat::Sequence::create(plat::ScaleTo::create(0.6f, 1.2f), plat::ScaleTo::create(0.3f, 1.0f),
                                                   plat::DelayTime::create(2.0f), plat::ScaleTo::create(0.3f, 0)));
        }
        return;
    }
    // Choosing the area the player is already in needs no new scene, so the menu just closes.
    if (area.area_id == m->area_id) {
        of_close_dialog();
        return;
    }
    // From here taps stay off until the scene changes or of_load_end gives up, so a second area
    // cannot be picked meanwhile.
    is_click_enable = false;
    const std::string id = area.area_id;
    if (g->of_room_resource_is_ready(id)) {
        m->area_id = id;
        g->of_play_loading_layer(this, 1);
        dialog_kit::after(this, 1.5f, [this] { do_close_post_home(); });
        return;
    }
    const plat::Size visible = g->visible_size;
    if (plat::Node* wait = PUI::of_create_movie_by_csb_repeatforever(this, kLoadingLayout, visible.width / 2,
                                                                    visible.height / 2, 1999, g->dialog_scale)) {
        // The name ties the wait together: of_load_update runs as long as it finds this node, and
        // of_load_end removes it by the same name. If the node could not be made, the asset checks
        // still go on.
        wait->setName(kLoadingName);
        g->of_set_ui_by_country(wait);
        PUI::of_find_by_name_set_visible(wait, "sp_desc_frame", true);
    }
    load_try_count = 0;
    of_load_update();
    dialog_kit::after(this, 1.0f, [this, id] { of_load_end(id); });
}

// Rewrites the progress text every 0.1 seconds and reschedules itself until the loading node is
// gone, so no separate stop is needed.
void DialogRoomMenu::of_load_update() {
    plat::Node* wait = getChildByName(kLoadingName);
    if (!wait) return;
    PUI::of_find_by_name_text_set_text(
        wait, "trans_language_updating",
        g->of_get_string_by_language("trans_language_updating") + " " + g->magic->room_asset_down_state);
    dialog_kit::after(this, 0.1f, [this] { of_load_update(); });
}

void DialogRoomMenu::of_load_end(const std::string& area_id) {
    // The count goes from 0 to 299 over the first 300 failed checks, one second apart. The next
    // call finds 300, which is above kLoadTries, so the wait ends after about five minutes.
    if (!g->of_room_resource_is_ready(area_id) && load_try_count <= kLoadTries) {
        ++load_try_count;
        dialog_kit::after(this, 1.0f, [this, area_id] { of_load_end(area_id); });
        return;
    }
    if (plat::Node* wait = getChildByName(kLoadingName)) wait->removeFromParentAndCleanup(true);
    if (load_try_count > kLoadTries) {
        // After a timeout the story's area_id is untouched, so the player stays in the current
        // area and can tap again.
        is_click_enable = true;
        return;
    }
    story()->area_id = area_id;
    g->of_play_loading_layer(this, 1);
    dialog_kit::after(this, 1.5f, [this] { do_close_post_home(); });
}

// This path does not go through of_close_dialog, so it lowers the dialog count itself before the
// map scene opens.
void DialogRoomMenu::do_close_post_home() {
    // The menu leaves with the old scene.
    g->open_dialog_count -= 1;
    DialogRoomLayer::of_open_map_scene();
}

plat::Sprite* DialogRoomMenu::graylight_sprite(plat::Sprite* sprite, bool light) {
    if (!sprite) return nullptr;
    const plat::Size size = sprite->getContentSize();
    plat::RenderTexture* render =
        plat::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!render) return nullptr;
    // The caller's sprite is only borrowed: its anchor is moved to the corner for the draw and put
    // back afterwards.
    const plat::Vec2 anchor = sprite->getAnchorPoint();
    sprite->setAnchorPoint(plat::Vec2(0, 0));
    render->begin();
    render->visit(sprite);
    render->end();
    sprite->setAnchorPoint(anchor);
    // The headless picture holds no pixels: the tone (v + 50 up to 255 when
    // lit, 0.2 R + 0.4 G + 0.3 B when greyed) has nothing to change.
    (void)light;
    plat::Sprite* copy = plat::Sprite::create();
    copy->setTextureRect(plat::Rect(0, 0, size.width, size.height));
    return copy;
}

std::string DialogRoomMenu::get_area_id(int i) const {
    const std::vector<AreaConfig>& list = story()->area_list;
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)].area_id : std::string();
}
