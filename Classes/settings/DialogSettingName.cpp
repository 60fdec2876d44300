/*
 * Lets the player edit a name and pick a head picture from a scrolling grid. of_init_ui builds the
 * edit box and the grid and marks the current picture through on_head_icon, the same method a tap
 * uses. Edits stay in the edit box and in chosen_picture until on_ok copies them to the manager,
 * saves them and tells the others; closing any other way drops them. The edit box callbacks keep
 * the last accepted text in last_text and put it back when an edit is refused.
 */
#include "settings/DialogSettingName.h"

#include <algorithm>
#include <cstdio>

#include "common/DialogKit.h"
#include "common/OutsideText.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "manager/ReduzManager.h"
#include "story/StoryManager.h"
#include "track/ReduzZarvoTrack.h"

namespace {

const char kLayout[] = "csb/csb_ui_home/layer_name/layer_name.csb";
const char kHeadLayout[] = "csb/csb_ui_home/layer_name/node_head_coutent.csb";
const char kDefaultName[] = "your_name";
// Five cells of 200 take 1000 of this width.
constexpr int kListWidth = 1010;
constexpr int kCell = 200;

std::string picture_of(const std::string& name) { return "baby/user_icon/" + name + ".png"; }

}  // namespace

DialogSettingName* DialogSettingName::make(plat::Node* parent, int z_order, DialogListener* listener) {
    return make_dialog<DialogSettingName>(parent, z_order, listener);
}

// The name is both the value saved for the player and the picture's file name. Index 5 gives
// "user_icon_05"; 71 and 72 have names of their own, and an index out of range gives an empty
// text.
std::string DialogSettingName::of_head_name(int index) {
    if (index < 0 || index >= kHeadCount) return "";
    if (index == 71) return "user_icon_man";
    if (index == 72) return "user_icon_woman";
    char text[32];
    std::snprintf(text, sizeof text, "user_icon_%02d", index);
    return text;
}

// Refuses spaces (32) and every character outside ASCII, whose UTF-8 bytes all lie above 122. The
// range also takes in some punctuation, from which strip_delimiters weeds out the delimiters. An
// empty text passes, so the field can be cleared.
bool DialogSettingName::of_is_name_text(const std::string& text) {
    const bool in_range = std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 48 && u <= 122;
    });
    return in_range && strip_delimiters(text) == text;
}

void DialogSettingName::of_init_ui() {
    if (!of_init_layout(kLayout, 80, 45)) return;
    close_mode = 0;  // removed at once
    root->setName("csb_node_dialog_setting_name");
    dialog_kit::on_click(root, "button_close", [this] { on_close(); });
    of_add_key_listener("button_close", [this](plat::ui::Button*) { on_close(); });
    dialog_kit::on_click(root, "button_ok", [this] { on_ok(); });

    edit_box = plat::ui::EditBox::create(plat::Size(638, 66), "");
    edit_box->setName("edit_box_player_name");
    edit_box->setInputMode(plat::ui::EditBox::InputMode::SINGLE_LINE);
    edit_box->setMaxLength(15);
    edit_box->setFontSize(40);
    edit_box->setFontColor(plat::Color3B(223, 85, 45));
    edit_box->setPosition(plat::Vec2(320, 51));
    // The box's position counts from whichever parent it gets: the name background or, without
    // that node, the dialog itself.
    if (plat::Node* holder = PUI::of_find_by_name(root, "sp_name_bg")) holder->addChild(edit_box, 0);
    else addChild(edit_box, 0);
    edit_box->setDelegate(this);
    // The default name is a marker for "not named yet": it is shown as a translated placeholder
    // instead of as text, and the keyboard opens at once.
    if (g->player_name == kDefaultName) {
        edit_box->setPlaceHolder(g->of_get_string_by_language("trans_language_your_name").c_str());
        edit_box->openKeyboard();
    } else {
        edit_box->setText(g->player_name);
    }
    // Gives editBoxTextChanged a text to return to even before editing begins.
    last_text = edit_box->getText();

    StoryManager* story = StoryManager::getInstance();
    if (story->censorship_words.empty()) story->of_load_censorship();

    auto* view = dynamic_cast<plat::ui::ScrollView*>(PUI::of_find_by_name(root, "view_head_icon"));
    // Room for 15 rows of 200, so 75 heads at five a row.
    list_height = 3000;
    if (view) view->setInnerContainerSize(plat::Size(kListWidth, static_cast<float>(list_height)));
    chosen_picture = g->player_icon;
    for (int index = 0; index < kHeadCount && view; ++index) {
        const std::string name = of_head_name(index);
        plat::Node* cell = plat::LayoutLoader::createNode(kHeadLayout);
        if (!cell) {
            plat::logWarning("DialogSettingName: head layout %s does not load", kHeadLayout);
            break;
        }
        g->of_set_ui_by_country(cell);
        cell->setName("node_head_" + name);
        // Rows are counted from the top but y grows upwards. Index 7 is row 1, column 2: x = 10 +
        // 400 = 410, y = 3000 - 200 - 200 = 2600.
        cell->setPosition(static_cast<float>(10 + (index % 5) * kCell),
                          static_cast<float>(list_height - kCell - (index / 5) * kCell));
        view->addChild(cell);
        PUI::of_sprite_set_texture(dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(cell, "sp_head_icon")),
                                   picture_of(name));
        if (plat::ui::Button* head =
                dialog_kit::on_click(cell, "button_head", [this, name, index] { on_head_icon(name, index, false); })) {
            g->of_set_button_touch_effect(cell, "button_head", "sp_head_icon", "");
            // Lets the touch through to the scroll view, so the list can also be dragged by a
            // picture.
            head->setSwallowTouches(false);
        }
        // Only this first marking scrolls; a tapped picture is already in view. If no name
        // matches, chosen_picture keeps the saved value and no cell is marked.
        if (name == chosen_picture) on_head_icon(name, index, true);
    }
}

// Marks a head and shows it in the preview, without saving it. For index 7 cell_y is 3000 - 2 *
// 200 = 2600, the same y as the cell's, which puts the frame at (501, 2691) and the check mark at
// (550, 2637).
void DialogSettingName::on_head_icon(const std::string& name, long index, bool scroll) {
    const long row = index / 5;
    const long column = index % 5;
    chosen_picture = name;
    g->play_sound("music/sound_ui_avatar_click.mp3");
    // The search starts at the preview node because each cell has an sp_head_icon of its own.
    if (plat::Node* preview = PUI::of_find_by_name(this, "node_user_icon"))
        PUI::of_sprite_set_texture(dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(preview, "sp_head_icon")),
                                   picture_of(name));
    const float cell_y = static_cast<float>(list_height - (row + 1) * kCell);
    if (plat::Node* frame = PUI::of_find_by_name(this, "sp_gerr_head_frame")) {
        frame->setVisible(true);
        // One frame and one check mark serve the whole grid, so they are moved and lifted above
        // the cells, the mark above the frame.
        frame->setLocalZOrder(999);
        frame->setPosition(static_cast<float>(column * kCell + 101), cell_y + 91);
    }
    if (plat::Node* check = PUI::of_find_by_name(this, "sp_icon_right")) {
        check->setVisible(true);
        check->setLocalZOrder(1999);
        check->setPosition(static_cast<float>(column * kCell + 150), cell_y + 37);
    }
    if (!scroll) return;
    auto* view = dynamic_cast<plat::ui::ScrollView*>(PUI::of_find_by_name(this, "view_head_icon"));
    if (!view) return;
    // From index 30 on the list scrolls one row further. Index 7 gives 1 * 200 / 3000 = 6.7
    // percent, index 40 gives 9 * 200 / 3000 = 60 percent.
    const long k = index < 30 ? row : row + 1;
    const float percent = static_cast<float>(k) * kCell / list_height * 100;
    // Only the first row, index 0 to 4, gives 0 and takes the other branch.
    if (percent > 0) {
        view->jumpToPercentVertical(std::min(percent, 100.0f));
    } else {
        view->jumpToPercentVertical(1);
        view->jumpToLeft();
    }
}

void DialogSettingName::editBoxEditingDidBegin(plat::ui::EditBox* box) { last_text = box->getText(); }

// A refused edit is undone as a whole: "Anna" followed by a space goes back to "Anna", and a paste
// with one bad character adds nothing.
void DialogSettingName::editBoxTextChanged(plat::ui::EditBox* box, const std::string& text) {
    // The bytes 48 to 122 but the delimiters of the save and request texts.
    if (of_is_name_text(text)) last_text = text;
    else box->setText(last_text);
}

void DialogSettingName::editBoxReturn(plat::ui::EditBox*) { plat::log(plat::LogLevel::Debug, "DialogSettingName", "return"); }

void DialogSettingName::on_ok() {
    // Stripped once more because the starting text came from the manager and not through the edit
    // check. An empty result becomes the default name, so the next opening shows the placeholder
    // again.
    std::string name = edit_box ? strip_delimiters(edit_box->getText()) : std::string();
    if (name.empty()) name = kDefaultName;
    g->player_name = name;
    g->player_icon = chosen_picture;
    PF::save_string("pub_key_palyer_name", g->player_name);
    PF::save_string("pub_key_palyer_picture", g->player_icon);
    // This call and the next are given no name or picture, so the manager's fields have to be set
    // before them.
    if (g->tracker) g->tracker->of_track_set_user_name();
    g->of_sync_race_current_user();
    if (listener) listener->doDialogAction(nullptr, player_name_changed);
    on_close();
}

// An empty name gets the "name empty" prompt, any other the "not available" one.
void DialogSettingName::of_help_page(const std::string& name) {
    plat::Node* page = PUI::of_find_by_name(this, "sp_help_page");
    if (!page) return;
    if (auto* prompt = dynamic_cast<plat::ui::Text*>(PUI::of_find_by_name(page, "label_baby_prompt")))
        prompt->setString(
            g->of_get_string_by_language(name.empty() ? "trans_language_name_empty" : "trans_language_name_not_available"));
    page->setVisible(true);
    page->setScale(0);
    // Ends a run still going from an earlier call, or two sequences would pull at the same scale.
    // One run takes 0.6 + 0.3 + 2.0 + 0.3 = 3.2 s and leaves the page visible but at scale 0.
    page->stopAllActions();
    page->runAction(plat::Sequence::create(plat::ScaleTo::create(0.6f, 1.2f), plat::ScaleTo::create(0.3f, 1.0f),
                                           plat::DelayTime::create(2.0f), plat::ScaleTo::create(0.3f, 0)));
}

// Saves nothing. on_ok calls it last, so its click sound serves both buttons.
void DialogSettingName::on_close() {
    g->play_click();
    of_close_dialog();
}
