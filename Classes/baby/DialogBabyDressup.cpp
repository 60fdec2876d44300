/*
 * Runs the screen where the baby is dressed and cared for. It fills a list of clothes for the
 * chosen tab, and taps put clothes on or take them off through the shared wardrobe model and the
 * skeleton shown here. The price is worked out from the tried-on outfit, and the save button
 * either keeps that outfit or buys what is not owned. Opened with "BABY_CARE", it first offers
 * care items and brings the clothes in later. On leaving, the saved outfit is put back over the
 * tried-on one, so the shared model must not be left half changed.
 */
#include "baby/DialogBabyDressup.h"

#include <cmath>
#include <cstdlib>

#include "baby/BabyDressup.h"
#include "baby/BabyPub.h"
#include "baby/BabyTask.h"
#include "baby/PanelBabyTaskIcons.h"
#include "common/AwardSaves.h"
#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "common/SceneRouter.h"
#include "engine/Actions.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

const char kSaveButton[] = "button_panel_dressup_save";
const char kShowButton[] = "button_show_clothes";
const char kCarePanel[] = "panel_care_baby";

// Reads g without a check, so it may be called only while the manager exists;
// put_saved_outfit_back, which runs on leaving, tests for it first.
BabyDressup* wardrobe() { return g->baby_dressup; }

void click() { g->play_click(); }

// The same name may belong to a bitmap-font label or a plain text, depending on the layout;
// another kind of node is left alone.
void set_label(plat::Node* root, const std::string& name, const std::string& text) {
    plat::Node* n = PUI::of_find_by_name(root, name);
    if (auto* label = dynamic_cast<plat::ui::TextBMFont*>(n)) label->setString(text);
    else if (auto* t = dynamic_cast<plat::ui::Text*>(n)) t->setString(text);
}

// Changes both together, so that a button which is hidden is also switched off.
void show_and_enable(plat::Node* root, const std::string& name, bool on) {
    PUI::of_find_by_name_set_visible(root, name, on);
    PUI::of_find_by_name_set_enable(root, name, on);
}

// Counts from 0, and is 0 without a stage; the start button shows it plus one.
int64_t next_index() { return g->stage ? g->stage->of_get_next_index_max() : 0; }

// The point in the node's parent's coordinates; the point itself without a parent.
plat::Vec2 in_parent_of(const plat::Node* node, const plat::Vec2& world) {
    return node && node->getParent() ? node->getParent()->convertToNodeSpace(world) : world;
}

}  // namespace

DialogBabyDressup* DialogBabyDressup::create() {
    DialogBabyDressup* dialog = make_dialog<DialogBabyDressup>(nullptr, 0, nullptr);
    // of_init_ui leaves layout null when the file does not load. Such a dialog is closed here and
    // the caller gets null instead of an empty screen.
    if (dialog && !dialog->layout) {
        dialog->of_close_dialog();
        return nullptr;
    }
    return dialog;
}

// An unlisted type lands on the romper tab, so a new clothes type needs its own line here.
std::string DialogBabyDressup::of_get_tab_name(const std::string& type) {
    if (type == "baby_cap") return "node_dressup_cap";
    if (type == "baby_hair") return "node_dressup_hair";
    if (type == "baby_shirt") return "node_dressup_shirt";
    if (type == "baby_shorts") return "node_dressup_shorts";
    if (type == "baby_glasses") return "node_dressup_glasses";
    if (type == "baby_shoes") return "node_dressup_shoes";
    return "node_dressup_romper";
}

// Ownership is tested first, so an owned item is never locked. "task" clothes stay locked until
// owned, "christmas" ones open only on 25 December by the device's local date, and the rest are
// always open.
bool DialogBabyDressup::of_is_dressup_locked(const BabyClothes& item) {
    if (item.is_owned) return false;
    if (item.clothes_festival == "task") return true;
    if (item.clothes_festival == "christmas") {
        const std::tm today = plat::Clock::localNow();
        // tm_mon counts from 0, so 11 is December.
        return !(today.tm_mon == 11 && today.tm_mday == 25);
    }
    return false;
}

// --- set-up ------------------------------------------------------------------------------

void DialogBabyDressup::of_init_ui() {
    // The argument is a one-time message: it is taken and cleared at once, so that the next dialog
    // does not read it as its own.
    const std::string page = g->dialog_argument;
    g->dialog_argument.clear();
    is_busy = false;
    layout = PUI::of_create_dialog(this, kLayout, 0, g->dialog_scale, 60);
    // Leaves layout null, which create() takes as failure; nothing below may run without it.
    if (!layout) {
        plat::logWarning("DialogBabyDressup: layout %s does not load", kLayout);
        return;
    }
    g->of_set_ui_by_country(layout);
    setName("dialog_baby_dressup");
    g->of_set_button_touch_effect(PUI::of_find_by_name(layout, "sp_coin_frame"), "button_add_coin_pub",
                                  "button_add_little_1", "");
    g->of_set_button_touch_effect(PUI::of_find_by_name(layout, "sp_cash_frame"), "button_add_cash_pub",
                                  "sp_cash_icon", "");
    // The left screen margin in this dialog's coordinates; the sliding panels use its x as their
    // resting place, so it is set before they are moved.
    left_anchor = convertToNodeSpace(plat::Vec2(g->wide_margin, 0));
    const plat::Vec2 top_right(g->visible_size.width, g->visible_size.height);

    if (plat::Node* close = dialog_kit::on_click(layout, "button_close_dressup", [this] { on_close(); })) {
        // Screen corners are converted into the parent's coordinates first, because setPosition
        // counts from the parent.
        const plat::Vec2 v = in_parent_of(close, top_right);
        close->setPosition(v.x - 80, v.y - 80);
    }
    // The key takes the same way out as the button, so the saved outfit is put back here too.
    of_add_key_listener("button_close_dressup", [this](plat::ui::Button*) { on_close(); });
    if (plat::Node* save = dialog_kit::on_click(layout, kSaveButton, [this] { on_dressup_save_click(); }))
        save->setPositionY(left_anchor.y + 65);
    if (plat::Node* start = dialog_kit::on_click(layout, "button_start_level", [this] { on_start_level(); })) {
        start->setPosition(in_parent_of(start, top_right).x - 130, left_anchor.y + 120);
        PUI::of_find_by_name_textbmfont_set_text(start, "label_level_current",
                                                 PF::tostring(static_cast<long long>(next_index() + 1)));
        // The effect is asked for only when the index is above 0, so it is off while the label
        // still shows level 1.
        g->of_play_button_alert_effect(start, next_index() > 0, "start_level_baby", 600);
    }
    dialog_kit::on_click(layout, "button_add_coin_pub", [this] { on_add_coin_pub(); });
    dialog_kit::on_click(layout, "button_add_cash_pub", [this] { on_add_cash_pub(); });
    // Stands in for the bar's height when the layout has no "node_top"; the care panel below is
    // placed by it.
    float top = top_right.y;
    if (plat::Node* bar = PUI::of_find_by_name(layout, "node_top")) {
        top = in_parent_of(bar, top_right).y;
        bar->setPosition(left_anchor.x, top);
    }

    PanelBabyTaskIcons::create_by_parent_node(PUI::of_find_by_name(layout, "node_baby_task_icons_position"), this,
                                              false);
    plat::Node* baby_spot = PUI::of_find_by_name(layout, "node_spine_baby_position");
    // Without a place for it no baby is made, and baby_skeleton stays null; the methods here that
    // animate it test for that.
    baby_skeleton = baby_spot ? BabyPub::getInstance()->createSpine() : nullptr;
    if (baby_skeleton) {
        baby_skeleton->setPosition(0, 0);
        baby_spot->addChild(baby_skeleton, 0);
    }
    if (plat::Node* care = PUI::of_find_by_name(layout, kCarePanel)) {
        const float bx = baby_spot ? baby_spot->getPositionX() : 0;
        // Halfway between the baby and the left margin: with the baby at 600 and the margin at 40,
        // x is 320. With top at 800 and a panel 300 high, y is 400 - 150 = 250.
        care->setPosition((bx + left_anchor.x) / 2, top / 2 - care->getContentSize().height / 2);
    }
    shown_price = 0;
    // -1 means that no row is selected; otherwise it is the row's index in the current list.
    selected_item_tag = -1;
    BabyPub::getInstance()->of_create_baby_task_collect(baby_skeleton);

    dialog_kit::on_click(layout, "button_heid_clothes", [this] { on_hide(); });
    dialog_kit::on_click(layout, kShowButton, [this] { on_show(); });
    if (plat::Node* n = PUI::of_find_by_name(layout, "node_show_clothes")) n->setPositionX(left_anchor.x);

    plat::Node* tabs = PUI::of_find_by_name(layout, "panel_dressup_tab");
    for (const std::string& type : wardrobe()->dressup_types) {
        plat::Node* tab = tabs ? tabs->getChildByName(of_get_tab_name(type)) : nullptr;
        dialog_kit::on_click(tab, "button_tab_click", [this, type] { on_dressup_tag_click(type); });
        PUI::of_sprite_set_texture(dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(tab, "sp_prop_icon1")),
                                   "baby/dressup_icon/icon_" + type + ".png");
        PUI::of_find_by_name_set_visible(tab, "node_tab_current", false);
        const std::string take_off = "button_" + type;
        // Hair can be changed but not taken off, so its button is hidden and gets no handler.
        // show_take_off and of_clear_dressup_place keep the same rule.
        if (type == "baby_hair") {
            PUI::of_find_by_name_set_visible(layout, take_off, false);
            continue;
        }
        dialog_kit::on_click(layout, take_off, [this, type] { on_cancel_dressup(type); });
        // A place that is empty in the saved outfit has nothing to take off, so its button starts
        // hidden.
        for (const BabyClothes& worn : wardrobe()->outfit)
            if (worn.clothes_type == type && worn.clothes_id.empty()) show_take_off(type, false);
    }
    PUI::of_find_by_name_set_visible(layout, "sp_help_page", false);
    clothes_scroll_view = dynamic_cast<plat::ui::ScrollView*>(PUI::of_find_by_name(layout, "scrollview_dressup"));

    // Has to follow the lookup of the scroll view, since the list is not built without one.
    if (!wardrobe()->dressup_types.empty()) of_baby_dressup(wardrobe()->dressup_types.front());
    of_dressup_ui_update();
    of_set_gold_ui();

    if (page == "BABY_CARE") {
        if (baby_skeleton) baby_skeleton->setAnimation(0, "fail", true);
        // If nothing is bought, the care panel goes away by itself after 6 seconds. The timer
        // passes on its elapsed time, which tells of_set_panel_care_ui that no purchase called it.
        scheduleOnce([this](float dt) { of_set_panel_care_ui(dt); }, 6.0f, "care_panel_timer");
        BabyDressup* model = wardrobe();
        const int64_t now = plat::Clock::now();
        // The offer is kept in the wardrobe model, so opening the screen again soon shows the same
        // items. One that is 300 seconds old stays; at 301 it is drawn anew.
        if (now - model->offer_time >= 301) {
            model->of_set_baby_choices_data();
            model->offer_time = now;
        }
        of_baby_choices_update();
        // Saving and showing the clothes wait until the care is over; on_hide then brings the show
        // button back.
        show_and_enable(layout, kSaveButton, false);
        show_and_enable(layout, kShowButton, false);
    } else {
        PUI::of_find_by_name_set_visible(layout, kCarePanel, false);
        if (baby_skeleton) baby_skeleton->setAnimation(0, "idle_normal", true);
        on_show();
    }
}

// --- tabs and the list -------------------------------------------------------------------

void DialogBabyDressup::on_dressup_tag_click(const std::string& type) {
    click();
    of_baby_dressup(type);
}

void DialogBabyDressup::of_baby_dressup(const std::string& type) {
    // Must run before current_tab changes, because it reads the old value to know which tab to
    // unmark.
    of_tab_icon_current(type);
    current_tab = type;
    of_scroll_view_update(type);
}

void DialogBabyDressup::of_tab_icon_current(const std::string& type) {
    plat::Node* tabs = PUI::of_find_by_name(layout, "panel_dressup_tab");
    if (!tabs) return;
    plat::Node* tab = tabs->getChildByName(of_get_tab_name(type));
    PUI::of_find_by_name_set_visible(tab, "node_tab_current", true);
    // The current tab's button is off so that it cannot be tapped again: with the same type, the
    // second half of this method would undo the first.
    PUI::of_find_by_name_set_enable(tab, "button_tab_click", false);
    // At the first call no tab has been current yet, so there is nothing to unmark.
    if (current_tab.empty()) return;
    plat::Node* old = tabs->getChildByName(of_get_tab_name(current_tab));
    PUI::of_find_by_name_set_visible(old, "node_tab_current", false);
    PUI::of_find_by_name_set_enable(old, "button_tab_click", true);
}

void DialogBabyDressup::of_scroll_view_update(const std::string& type) {
    if (!clothes_scroll_view) return;
    std::vector<const BabyClothes*> items;
    // These pointers lead into clothes_list and are used only within this call.
    for (const BabyClothes& item : wardrobe()->clothes_list)
        if (item.clothes_type == type) items.push_back(&item);
    const int n = static_cast<int>(items.size());
    // What the baby tries on in this type, which may differ from the saved outfit; it decides
    // which row is marked.
    std::string current;
    for (const BabyClothes& worn : wardrobe()->try_on_outfit)
        if (worn.clothes_type == type) {
            current = worn.clothes_id;
            break;
        }
    // Each row takes 270, with 10 to spare. Three rows give a height of 820, and their y values
    // are 710, 440 and 170, so the first item has the highest place.
    clothes_scroll_view->setInnerContainerSize(plat::Size(290, static_cast<float>(n * 270 + 10)));
    clothes_scroll_view->removeAllChildren();
    for (int i = 0; i < n; ++i) {
        const BabyClothes& item = *items[static_cast<size_t>(i)];
        plat::Node* row = plat::LayoutLoader::createNode(kRowLayout);
        if (!row) {
            plat::logWarning("DialogBabyDressup: row layout %s does not load", kRowLayout);
            break;
        }
        g->of_set_ui_by_country(row);
        row->setPosition(185, static_cast<float>(n * 270 - 100 - i * 270));
        // The tag is the index in this list; item_row finds the row by it, and selected_item_tag
        // holds the same number.
        row->setTag(i);
        clothes_scroll_view->addChild(row, 2);
        // Copied for the click handler, which outlives this loop and its references.
        const std::string id = item.clothes_id;
        if (plat::ui::Button* button =
                dialog_kit::on_click(row, "button_baby_clothes", [this, i, id] { on_baby_clothes_click(i, id); }))
            button->setSwallowTouches(false);
        const bool marked = item.clothes_id == current;
        PUI::of_find_by_name_set_visible(row, "sp_baby_clothes_current", marked);
        if (marked) selected_item_tag = i;
        PUI::of_sprite_set_texture(dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(row, "sp_baby_clothes")),
                                   item.clothes_icon_name);
        set_label(row, "text_dress_name", g->of_get_language_text(item.clothes_names));
        set_label(row, "label_baby_clothes_price", PF::tostring(item.clothes_price));
        const bool locked = of_is_dressup_locked(item);
        PUI::of_find_by_name_set_visible(row, "node_baby_clothes_possess", item.is_owned);
        PUI::of_find_by_name_set_visible(row, "node_baby_clothes_lock", locked);
        // Exactly one of the three nodes shows, since an owned item never counts as locked.
        PUI::of_find_by_name_set_visible(row, "node_baby_clothes_buy", !item.is_owned && !locked);
    }
    // Nothing of this type is worn, so an index left from another tab must not count as a selected
    // row here.
    if (current.empty()) selected_item_tag = -1;
}

plat::Node* DialogBabyDressup::item_row(int tag) const {
    // With tag -1 or no list there is no row, so callers can pass selected_item_tag as it is.
    return clothes_scroll_view && tag >= 0 ? clothes_scroll_view->getChildByTag(tag) : nullptr;
}

// --- trying on and taking off ------------------------------------------------------------

void DialogBabyDressup::show_take_off(const std::string& type, bool show) {
    if (type == "baby_hair") return;
    show_and_enable(layout, "button_" + type, show);
}

void DialogBabyDressup::of_dressup_place(const std::string& id) {
    const BabyClothes* item = wardrobe()->of_find_clothes(id);
    if (!item) return;
    // The take-off button appears together with the item; of_clear_dressup_place hides it again.
    show_take_off(item->clothes_type, true);
    wardrobe()->of_dressup_place(baby_skeleton, id);
}

void DialogBabyDressup::of_clear_dressup_place(const std::string& type) {
    if (type == "baby_hair") return;
    show_take_off(type, false);
    wardrobe()->of_clear_dressup_place(baby_skeleton, type);
}

void DialogBabyDressup::of_baby_dressup_sp(const std::string& id) {
    const BabyClothes* item = wardrobe()->of_find_clothes(id);
    if (!item) return;
    // Copied, so the loop does not depend on the item's own list while the wardrobe changes.
    const std::vector<std::string> displaced = item->displaced_types;
    for (const std::string& type : displaced)
        for (const BabyClothes& worn : wardrobe()->try_on_outfit)
            if (worn.clothes_type == type && !worn.clothes_id.empty()) {
                of_clear_dressup_place(type);
                // Stops walking try_on_outfit at once, because the call above may have changed it.
                break;
            }
    // The new item goes on last, after the places it displaces are free.
    of_dressup_place(id);
}

void DialogBabyDressup::on_baby_clothes_click(int index, const std::string& id) {
    click();
    const BabyClothes* item = wardrobe()->of_find_clothes(id);
    // A second tap on the marked row takes the item off. This comes before the lock test, so it
    // needs no further check.
    if (index == selected_item_tag) {
        if (item) of_clear_dressup_place(item->clothes_type);
        of_dressup_ui_update();
        of_dressup_current_update();
        return;
    }
    plat::log(plat::LogLevel::Debug, "DialogBabyDressup", "name:%s,index:%d", id.c_str(), index);
    // A locked item is not tried on; the baby keeps its clothes and a prompt tells how many pieces
    // the item's task needs, put in place of "%s".
    if (item && of_is_dressup_locked(*item)) {
        std::string text = g->of_get_string_by_language("trans_language_baby_clothes_click_dec");
        const int64_t need = g->baby_task ? g->baby_task->of_get_collect_need_count(id) : 0;
        PF::replaceall(text, "%s", PF::tostring(static_cast<long long>(need)));
        of_show_prompt_ui(text);
        return;
    }
    PUI::of_find_by_name_set_visible(item_row(index), "sp_baby_clothes_current", true);
    of_baby_dressup_sp(id);
    of_dressup_ui_update();
    // The tag still holds the old row here; it is moved to the new one only at the end, or the
    // wrong mark would go out. With no old row, item_row gives null.
    PUI::of_find_by_name_set_visible(item_row(selected_item_tag), "sp_baby_clothes_current", false);
    of_baby_spine_update(2);
    selected_item_tag = index;
}

void DialogBabyDressup::on_cancel_dressup(const std::string& type) {
    click();
    of_clear_dressup_place(type);
    of_dressup_ui_update();
    of_dressup_current_update();
}

void DialogBabyDressup::of_dressup_current_update() {
    // Unmarks the row and forgets it, so the next tap on it puts the item on again instead of
    // counting as a second tap.
    PUI::of_find_by_name_set_visible(item_row(selected_item_tag), "sp_baby_clothes_current", false);
    selected_item_tag = -1;
}

// --- price, save and buy -------------------------------------------------------------------

int DialogBabyDressup::of_dressup_price() const {
    // Owned items and empty places cost nothing: an owned shirt with a cap at 30 and shoes at 20,
    // both not owned, makes 50. The sum is kept in 64 bits so that it can be cut to the int range
    // at the end without overflowing first.
    int64_t price = 0;
    for (const BabyClothes& worn : wardrobe()->try_on_outfit) {
        if (worn.clothes_id.empty()) continue;
        for (const BabyClothes& item : wardrobe()->clothes_list)
            if (item.clothes_id == worn.clothes_id && !item.is_owned) price += item.clothes_price;
    }
    return price > INT32_MAX ? INT32_MAX : static_cast<int>(price);
}

void DialogBabyDressup::of_dressup_ui_update() {
    shown_price = of_dressup_price();
    // One button serves both uses: at price 0 it reads as save, from 1 upward as buy. The price
    // label is not touched at 0.
    const bool buy = shown_price >= 1;
    PUI::of_find_by_name_set_visible(layout, "trans_language_buy", buy);
    PUI::of_find_by_name_set_visible(layout, "trans_language_save", !buy);
    if (buy) PUI::of_find_by_name_textbmfont_set_text(layout, "label_panel_dressup_price", PF::tostring(shown_price));
}

void DialogBabyDressup::play_once(const char* act) {
    if (!baby_skeleton) return;
    // The act runs once and the idle loop is queued behind it, so the baby does not stop on the
    // last frame.
    baby_skeleton->setAnimation(0, act, false);
    baby_skeleton->addAnimation(0, "idle_normal", true);
}

void DialogBabyDressup::open_level_start(bool less_money) {
    if (less_money) g->dialog_argument = "need_show_less_money_help";
    // The argument is meant for the screen opened here. If of_start does not give 1, no screen
    // opens, and it is cleared so that a later dialog does not take it.
    if (g->of_start(next_index()) == 1) SceneRouter::open_screen("DialogSelect", this, 999, this);
    else g->dialog_argument.clear();
}

void DialogBabyDressup::on_dressup_save_click() {
    // Guards against a second tap while a save is under way. Each way out has to clear the flag
    // again, either itself or through of_show_prompt_ui; a new return that forgets it would leave
    // the button dead.
    if (is_busy) return;
    is_busy = true;
    // Worked out afresh rather than taken from shown_price, so the charge fits what is tried on at
    // this moment.
    const int price = of_dressup_price();
    shown_price = price;
    ReduzMagic* wallet = g->magic;
    // All that is worn is already owned, so the outfit is kept without touching the wallet.
    if (price < 1) {
        wardrobe()->of_baby_clothes_vec_update(false);
        const std::string text = g->of_get_string_by_language("trans_language_save_success");
        of_show_prompt_ui(text.empty() ? "Save successfully!" : text);
        play_once("happy2");
        g->play_sound("music/sound_baby_happy2.mp3");
        return;
    }
    // Too little cash: nothing is saved or charged, and the player is led to a level instead.
    if (wallet->money3 < price) {
        open_level_start(true);
        is_busy = false;
        return;
    }
    // Asked before the first change, so a refusal leaves both the clothes and the cash as they
    // were.
    if (!award_saves::can_land("the baby's clothes")) {
        is_busy = false;
        return;
    }
    {
        // The clothes and the cash they cost land together.
        plat::SaveGroup purchase;
        // The group lasts to the closing brace, so the counters and buttons below are refreshed
        // after it has ended.
        wardrobe()->of_baby_clothes_vec_update(true);
        award_saves::expect_group("the baby's clothes");
        wallet->money3 -= price;
        wallet->of_save();
    }
    of_set_gold_ui();
    of_dressup_ui_update();
    // Only the selected row is changed by hand. Clothes bought in other tabs get their new look
    // when of_scroll_view_update builds those lists again.
    if (plat::Node* row = item_row(selected_item_tag)) {
        PUI::of_find_by_name_set_visible(row, "node_baby_clothes_possess", true);
        PUI::of_find_by_name_set_visible(row, "node_baby_clothes_lock", false);
        PUI::of_find_by_name_set_visible(row, "node_baby_clothes_buy", false);
    }
    const std::string text = g->of_get_string_by_language("trans_language_buy_success");
    of_show_prompt_ui(text.empty() ? "purchase succeeded!" : text);
    play_once("happyC");
    g->play_sound("music/sound_baby_happyc.mp3");
}

void DialogBabyDressup::of_show_prompt_ui(const std::string& text) {
    plat::Node* page = PUI::of_find_by_name(layout, "sp_help_page");
    if (page) {
        g->of_set_text_font_size(dynamic_cast<plat::ui::Text*>(PUI::of_find_by_name(page, "label_baby_prompt")), text);
        page->setVisible(true);
        page->setScale(0);
        // Ends a prompt that is still running, so the new one starts from scale 0. It grows to
        // 1.2, settles at 1.0, stays 2 seconds and shrinks away, 2.9 seconds in all.
        page->stopAllActions();
        page->runAction(plat::Sequence::create(plat::ScaleTo::create(0.5f, 1.2f), plat::ScaleTo::create(0.2f, 1.0f),
                                               plat::DelayTime::create(2.0f), plat::ScaleTo::create(0.2f, 0)));
    }
    // Cleared at once and not when the prompt has gone, and also when the layout has no prompt
    // page, so saving is possible again right away.
    is_busy = false;
}

// --- care ------------------------------------------------------------------------------------

void DialogBabyDressup::of_baby_choices_update() {
    plat::Node* panel = PUI::of_find_by_name(layout, kCarePanel);
    const std::vector<BabyChoices>& offer = wardrobe()->offered_choices;
    for (size_t i = 0; i < offer.size(); ++i) {
        // The slots are named from 1 while the offer counts from 0: offered_choices[0] goes to
        // "node_baby_choices_1". An offer without a slot is passed over.
        plat::Node* slot = PUI::of_find_by_name(panel, "node_baby_choices_" + PF::tostring(static_cast<int>(i + 1)));
        if (!slot) continue;
        const int index = static_cast<int>(i);
        dialog_kit::on_click(slot, "button_baby_choices_buy", [this, index] { on_baby_choices_buy_click(index); });
        PUI::of_sprite_set_texture(dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(slot, "sp_baby_choices_icon")),
                                   offer[i].choices_icon);
        PUI::of_find_by_name_textbmfont_set_text(slot, "label_baby_choices_price", PF::tostring(offer[i].choices_price));
    }
}

void DialogBabyDressup::on_baby_choices_buy_click(int index) {
    plat::log(plat::LogLevel::Debug, "DialogBabyDressup", "DialogBabyDressup=>index:%d", index);
    BabyDressup* model = wardrobe();
    // The offer belongs to the shared model, so the index is tested against it as it is at the
    // tap.
    if (index < 0 || static_cast<size_t>(index) >= model->offered_choices.size()) return;
    // A copy, because the price and the prompt texts are still needed after the model has used the
    // choice.
    const BabyChoices choice = model->offered_choices[static_cast<size_t>(index)];
    plat::Node* panel = PUI::of_find_by_name(layout, kCarePanel);
    // Only the care the baby wants can be bought; a wrong choice shakes its slot and costs
    // nothing.
    if (choice.choices_type != model->wanted_care_type) {
        if (plat::Node* slot = PUI::of_find_by_name(panel, "node_baby_choices_" + PF::tostring(index + 1))) {
            const plat::Vec2 home = slot->getPosition();
            slot->stopAllActions();
            slot->setPosition(home);
            // The moves are 20, -40, 40 and -20, which add up to 0, so the slot ends where the
            // shake began, after 0.4 seconds.
            slot->runAction(plat::Sequence::create(
                plat::MoveBy::create(0.1f, plat::Vec2(20, 0)), plat::MoveBy::create(0.1f, plat::Vec2(-40, 0)),
                plat::MoveBy::create(0.1f, plat::Vec2(40, 0)), plat::MoveBy::create(0.1f, plat::Vec2(-20, 0))));
        }
        return;
    }
    ReduzMagic* wallet = g->magic;
    if (wallet->money3 < choice.choices_price) {
        open_level_start(true);
        return;
    }
    // Stands before the buttons are disabled, so a refusal leaves the panel usable for another
    // try.
    if (!award_saves::can_land("the baby's care")) return;
    // One purchase per panel: its buttons take no second tap.
    PUI::of_set_buttons_disabled(panel);
    {
        // The care and its cash land together.
        plat::SaveGroup purchase;
        model->of_use_baby_choices(choice.choices_type);
        award_saves::expect_group("the baby's care");
        wallet->money3 -= choice.choices_price;
        wallet->of_save();
    }
    of_set_gold_ui();
    // The 0 marks a purchase: the panel fades, but the baby is not sent to idle, since its happy
    // act starts below.
    of_set_panel_care_ui(0);
    if (!choice.prompt_texts.empty())
        of_show_prompt_ui(choice.prompt_texts[static_cast<size_t>(std::rand()) % choice.prompt_texts.size()]);
    of_baby_spine_update(1);
}

void DialogBabyDressup::of_set_panel_care_ui(float dt) {
    if (plat::Node* panel = PUI::of_find_by_name(layout, kCarePanel))
        panel->runAction(plat::Sequence::create(plat::FadeOut::create(0.5f), plat::Hide::create()));
    // A dt above zero comes from the timer, where the baby still loops "fail" and has to be
    // calmed; after a purchase dt is 0 and this is skipped.
    if (std::fabs(dt) > 0.000001f && baby_skeleton) baby_skeleton->setAnimation(0, "idle_normal", true);
    // Waits 1 second, longer than the half-second fade, before the clothes panel is put away and
    // the show button offered.
    scheduleOnce([this](float) { on_hide(); }, 1.0f, "scheduleOnce_callback");
}

// --- the clothes panel, the baby, the counters ---------------------------------------------

void DialogBabyDressup::on_hide() {
    click();
    scheduleOnce(
        [this](float) {
            // The show button comes back only after 0.3 seconds, the time the clothes panel takes
            // to slide out, so the two do not cross.
            show_and_enable(layout, kShowButton, true);
            if (plat::Node* n = PUI::of_find_by_name(layout, "node_show_clothes"))
                n->runAction(plat::MoveTo::create(0.3f, plat::Vec2(left_anchor.x, 0)));
        },
        0.3f, "scheduleOnce_callback1");
    if (plat::Node* n = PUI::of_find_by_name(layout, "node_select_clothes"))
        n->runAction(plat::MoveTo::create(0.3f, plat::Vec2(-1500, 0)));
    // Off while the panel is away; on_show switches it on again.
    PUI::of_find_by_name_set_enable(layout, "button_heid_clothes", false);
    show_and_enable(layout, kSaveButton, false);
}

// The reverse of on_hide: the clothes slide in to the left margin, saving becomes possible, and
// the show button leaves to the left.
void DialogBabyDressup::on_show() {
    click();
    if (plat::Node* n = PUI::of_find_by_name(layout, "node_select_clothes"))
        n->runAction(plat::MoveTo::create(0.3f, plat::Vec2(left_anchor.x, 0)));
    PUI::of_find_by_name_set_enable(layout, "button_heid_clothes", true);
    show_and_enable(layout, kSaveButton, true);
    show_and_enable(layout, kShowButton, false);
    if (plat::Node* n = PUI::of_find_by_name(layout, "node_show_clothes"))
        n->runAction(plat::MoveTo::create(0.3f, plat::Vec2(-350, 0)));
}

// 1 is the joy after care, 2 the short pose after trying something on; another value goes straight
// to the idle loop.
void DialogBabyDressup::of_baby_spine_update(int kind) {
    if (!baby_skeleton) return;
    if (kind == 1) play_once("happy1");
    else if (kind == 2) play_once("idle_stay");
    else baby_skeleton->setAnimation(0, "idle_normal", true);
}

// Has to be called after each change of money1 or money3 here, because the labels do not follow
// the wallet by themselves.
void DialogBabyDressup::of_set_gold_ui() {
    PUI::of_find_by_name_textbmfont_set_text(layout, "label_coin_count_pub",
                                             PF::tostring(static_cast<long long>(g->magic->money1)));
    PUI::of_find_by_name_textbmfont_set_text(layout, "label_cash_count_pub",
                                             PF::tostring(static_cast<long long>(g->magic->money3)));
}

void DialogBabyDressup::on_start_level() { open_level_start(false); }

void DialogBabyDressup::on_add_coin_pub() {
    dialog_kit::open_shop(getParent(), 999, this);
    g->of_adjust_event_time("n_open_shop");
}

void DialogBabyDressup::on_add_cash_pub() {
    g->dialog_argument = "cash";
    SceneRouter::open_screen("DialogHelpSingle", this, 999, nullptr);
}

// --- leaving -------------------------------------------------------------------------------

void DialogBabyDressup::clear_clothes() {
    BabyDressup* model = wardrobe();
    // The two outfits are compared place by place; the smaller size keeps the index inside both.
    const size_t n = std::min(model->outfit.size(), model->try_on_outfit.size());
    for (size_t i = 0; i < n; ++i) {
        const std::string tried = model->try_on_outfit[i].clothes_id;
        // Only a place that is empty in the saved outfit but filled by a try-on has to be cleared,
        // as no saved item will take it over. The others are left to of_dressup_current_clothes,
        // which put_saved_outfit_back calls next.
        if (!model->outfit[i].clothes_id.empty() || tried.empty()) continue;
        for (const BabyClothes& item : model->clothes_list)
            if (item.clothes_id == tried) model->of_clear_dressup_place(baby_skeleton, item.clothes_type);
    }
    // Comes after the loop, which needs the tried-on ids to know what to take off.
    model->try_on_outfit = model->outfit;
    // Last, when the tried-on clothes are off, so that pictures no longer in use can be released.
    plat::TextureCache::getInstance()->removeUnusedTextures();
}

void DialogBabyDressup::put_saved_outfit_back() {
    // The screen may go while the manager or the wardrobe is already gone; then there is nothing
    // to restore.
    if (!g || !g->baby_dressup) return;
    clear_clothes();
    BabyPub::getInstance()->of_dressup_current_clothes(baby_skeleton);
}

void DialogBabyDressup::onExit() {
    // However the screen goes (closed, or a level started from it or from a
    // dialog over it), nothing tried on and unsaved stays on the babies.
    put_saved_outfit_back();
    DialogPub::onExit();
}

void DialogBabyDressup::on_close() {
    click();
    // onExit may do this again. That does no harm: by then both outfits are equal, so
    // clear_clothes finds nothing to take off.
    put_saved_outfit_back();
    of_close_dialog();
}

// Answers from dialogs opened over this one: closing ends only the sender, while playing also
// leaves this screen for the level.
void DialogBabyDressup::doDialogAction(DialogPub* sender, DialogAction code) {
    if (code == select_close) {
        if (sender) sender->of_close_dialog();
    } else if (code == select_play) {
        if (sender) sender->of_close_dialog();
        // The outfit is restored before the scene is replaced, and the argument is set before it
        // too, so that the level scene can find it.
        put_saved_outfit_back();
        g->dialog_argument = "DialogBabyDressup_open_LayerGame";
        SceneRouter::replace_scene("LayerGame");
    }
}
