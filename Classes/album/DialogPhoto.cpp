// The album's shell: opening, the photo list with its lazy fill, the show
// panel, the help page and closing.
#include "album/DialogPhoto.h"

#include <memory>

#include <algorithm>

#include "album/ReduzPhotoCollect.h"
#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PFJava.h"
#include "common/PUI.h"
#include "common/PubShader.h"
#include "common/SceneRouter.h"
#include "engine/ActionTimeline.h"
#include "engine/ClippingNode.h"
#include "engine/LayoutLoader.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"

using plat::Node;

namespace {

// Stands in for the picture of the id kComingSoon, which has no entry of its own in the album's
// data.
const char kComingSoonPicture[] = "photoes/normal/999_normal.png";
const char kDialogOut[] = "music/sound_dialog_out.mp3";

// Gives null while there is no manager or no album data; callers test the result before using it.
ReduzPhotoCollect* album() { return g ? g->photo_collect : nullptr; }

Node* find(Node* root, const std::string& name) { return PUI::of_find_by_name(root, name); }

void show(Node* root, const std::string& name, bool visible) { PUI::of_find_by_name_set_visible(root, name, visible); }

// Without a manager the id itself is returned, so a label shows its key instead of staying empty.
std::string localised(const std::string& id) { return g ? g->of_get_string_by_language(id) : id; }

// A title or info text, shrunk until it fits.
void set_fitted(Node* root, const std::string& name, const std::string& text) {
    if (auto* widget = dynamic_cast<plat::ui::Text*>(find(root, name))) g->of_set_text_font_size(widget, text);
}

void set_plain(Node* root, const std::string& name, const std::string& text) {
    if (auto* widget = dynamic_cast<plat::ui::Text*>(find(root, name))) widget->setString(text);
}

plat::Sprite* sprite(Node* root, const std::string& name) { return dynamic_cast<plat::Sprite*>(find(root, name)); }

void set_picture(Node* root, const std::string& name, const std::string& picture) {
    PUI::of_sprite_set_texture(sprite(root, name), picture);
}

// The level-end frame's piece centres: columns from the right, rows from the bottom.
constexpr float kEndColumns[4] = {637.5f, 464.0f, 289.0f, 115.0f};
// A piece's column is its number divided by 4 and its row the remainder, so numbering runs up a
// column before moving left. Piece 0 sits at (637.5, 230), piece 5 at (464, 407) and piece 15 at
// (115, 756).
constexpr float kEndRows[4] = {230.0f, 407.0f, 581.0f, 756.0f};

}  // namespace

// On failure release() drops the only reference and destroys the dialog. On success autorelease()
// hands that reference to the pool, so the caller must add the dialog to a parent or retain it
// before the pool is drained.
DialogPhoto* DialogPhoto::create() {
    auto* dialog = new DialogPhoto();
    if (!dialog->init()) {
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

// These members hold string ids, not texts; localised() turns them into the player's language when
// a card is built.
DialogPhoto::DialogPhoto()
    : text_coming_soon("trans_language_coming_soon"), text_photo_level_msg("trans_language_photo_level_msg") {}

DialogPhoto::~DialogPhoto() = default;

// Loads the shell at once and leaves the rest to later steps. Each step needs the one before it:
// the rows need the measured card size, and the show panel needs the id that the list picked.
void DialogPhoto::of_init_ui() {
    setName(kName);
    // "show_all" is the only argument the openers give.
    if (g) g->dialog_argument.clear();
    const float scale = g ? g->dialog_scale : 1.0f;
    csb_root = PUI::of_create_dialog(this, kLayout, 0, scale, open_end_frame);
    if (!csb_root) {
        // The base hides it and gives the cancel answer a frame later.
        csb_path = kLayout;
        return;
    }
    // The card's places, then the list, then the photo on show, each in a
    // frame of its own, from the frame after the tap: the card's layout is
    // parsed on a worker meanwhile.
    plat::LayoutLoader::readAhead(kCardLayout);
    // The steps run after this method has returned, so they pass results on through shared heap
    // values instead of locals. The start values mean no photo chosen and template not read.
    auto shown = std::make_shared<int>(kNoPhoto);
    auto opened = std::make_shared<bool>(false);
    // The empty first step uses up one turn, so the card template is not needed until the step
    // after it.
    SceneRouter::build_in_steps(this, {[] {},
                                       [this, opened] { *opened = of_read_card_places(); },
                                       [this, shown, opened] {
                                           // A false value means the step before has already
                                           // cancelled the opening, so this step and the last one
                                           // must build nothing.
                                           if (!*opened) return;
                                           *shown = of_init_listview();
                                           // With kNoPhoto no row has a matching tag, and the list
                                           // stays where it is.
                                           of_scroll_to_item(*shown);
                                       },
                                       [this, shown, opened] {
                                           if (!*opened) return;
                                           // The board is built before touch is bound, so a drag
                                           // cannot start while the show panel is still empty.
                                           const int id = *shown;
                                           of_create_show_item(id);
                                           of_init_super_piece();
                                           of_check_super_piece(id);
                                           of_bind_touch_and_list();
                                       }});
}

// Loads one card only to measure it: it gets no parent and is not shown. The places and sizes
// stored here are the same for each photo, because the list and the show panel build their cards
// from this template too.
bool DialogPhoto::of_read_card_places() {
    // Without the template the board has no places: the album does not open.
    Node* card = plat::LayoutLoader::createNode(kCardLayout);
    if (!card) {
        csb_path = kCardLayout;
        of_cancel_unopened();
        return false;
    }
    g->of_set_ui_by_country(csb_root);

    dialog_kit::on_click(csb_root, "button_close", [this] { on_close(); });
    dialog_kit::on_click(csb_root, "button_help", [this] { on_guide(); });
    dialog_kit::on_click(csb_root, "button_super_piece_introduce", [this] { on_super_piece_introduce(); });
    // The key listener takes the same path as the close button, so it also closes an open help
    // page first.
    of_add_key_listener("button_close", [this](plat::ui::Button*) { on_close(); });

    g->of_set_ui_by_country(card);
    if (Node* panel = find(card, "panel_white_bg")) panel_size = panel->getContentSize();
    Node* pieces = find(card, "node_pieces");
    Node* slots = find(card, "node_pos_for_piece_ok_ani");
    // A piece or slot missing from the template leaves its array entry at the default position
    // instead of stopping the loop.
    for (int n = 0; n < ReduzPhotoCollect::kPieceCount; ++n) {
        if (Node* piece = find(pieces, "sp_piece_" + std::to_string(n))) piece_home_positions[n] = piece->getPosition();
        if (Node* slot = find(slots, "panel_" + std::to_string(n))) slot_positions[n] = slot->getPosition();
    }

    if (Node* list = find(csb_root, "listview_photos")) {
        const float width = list->getContentSize().width;
        // Rows are 6 narrower than the list, and the card is scaled to fit. A list 406 wide and a
        // panel of 800 by 1000 give a row width of 400, a scale of 0.5 and a row height of 500. A
        // panel without width falls back to scale 1, which avoids a division by zero.
        list_item_width = width - 6;
        list_item_scale = panel_size.width > 0 ? list_item_width / panel_size.width : 1.0f;
        list_item_height = list_item_scale * panel_size.height;
    }
    return true;
}

// Runs as the last opening step and starts the timed filling of the rows that of_init_listview
// left empty.
void DialogPhoto::of_bind_touch_and_list() {
    if (auto* touch = dynamic_cast<plat::ui::Layout*>(find(csb_root, "panel_for_touch"))) {
        // Takes away the panel's background colour, leaving it as a touch area over the board.
        touch->setBackGroundColorType(plat::ui::Layout::BackGroundColorType::NONE);
        touch->addTouchEventListener([this](plat::Ref* sender, plat::ui::Widget::TouchEventType phase) {
            on_touch_piece(sender, static_cast<int>(phase));
        });
    }
    dialog_kit::after(this, 0.5f, [this] { of_delay_init_listview(); });
}

// Creates a row for each photo but builds the card only for the one to be shown, for the coming
// photos and for the coming-soon entry. Returns the id to show, or kNoPhoto when the list or the
// album data is absent or when the last piece's photo is not among the unlocked ones. Row sizes
// must have been measured before.
int DialogPhoto::of_init_listview() {
    auto* list = dynamic_cast<plat::ui::ListView*>(find(csb_root, "listview_photos"));
    ReduzPhotoCollect* model = album();
    if (!list || !model) return kNoPhoto;
    list->setScrollBarEnabled(false);
    // Rows and waiting ids are cleared together, since an id left from an earlier run would ask
    // for a row that is gone.
    list->removeAllItems();
    pending_photos_above.clear();
    pending_photos_below.clear();

    // An empty row already has its final size, so scrolling to the chosen photo lands correctly
    // before its neighbours are filled. The tag carries the photo id, by which later code finds
    // the row and reads what was tapped.
    auto new_item = [this, list](int id) {
        plat::ui::Layout* item = plat::ui::Layout::create();
        item->setContentSize(plat::Size(list_item_width, list_item_height));
        item->setTag(id);
        list->pushBackCustomItem(item);
        return item;
    };
    const std::vector<int> unlocked = model->of_get_unlocked_photos_order_by_photo_id();
    const int last = model->of_get_last_piece_belong_to_which_photo();
    int result = kNoPhoto;
    for (int id : unlocked) {
        plat::ui::Layout* item = new_item(id);
        // Splits the waiting photos around the one that got the last piece. With 1, 3, 5 and 8
        // unlocked and 5 as the last, 1 and 3 wait above, 8 waits below, and only 5 gets its card
        // now.
        if (id < last) {
            pending_photos_above.push_back(id);
        } else if (id > last) {
            pending_photos_below.push_back(id);
        } else {
            bind_list_card(item, of_create_list_item(id, true));
            result = id;
        }
    }
    const int64_t today = PFJava::of_get_today_number();
    // Without magic the level counts as 0. From the day number only the last four digits are
    // passed on below, so 12345678 becomes 5678.
    const int max_level = g->magic ? static_cast<int>(g->magic->match3_max_level) : 0;
    const std::vector<int> coming = model->of_get_will_unlock_photos_id(static_cast<int>(today % 10000), max_level);
    for (size_t i = 0; i < coming.size(); ++i) {
        // A coming photo is chosen only when nothing is unlocked, and then only the first of them,
        // so at most one row is marked.
        const bool selected = unlocked.empty() && i == 0;
        if (selected) result = coming[i];
        plat::ui::Layout* item = new_item(coming[i]);
        bind_list_card(item, of_create_list_item(coming[i], selected));
    }
    const bool soon_selected = unlocked.empty() && coming.empty();
    if (soon_selected) result = kComingSoon;
    // The card is made before its row here, so a template that fails to load adds no blank row at
    // the end.
    if (Node* card = of_create_list_item(kComingSoon, soon_selected)) bind_list_card(new_item(kComingSoon), card);
    return result;
}

// Puts a card into its row and makes the row tappable. A null card leaves the row empty and
// without a listener, so callers may pass the result of of_create_list_item unchecked.
void DialogPhoto::bind_list_card(Node* item, Node* card) {
    auto* panel = dynamic_cast<plat::ui::Layout*>(item);
    if (!panel || !card) return;
    card->setScale(list_item_scale);
    panel->addChild(card);
    panel->setTouchEnabled(true);
    panel->addClickEventListener([this](plat::Ref* sender) {
        on_click_switch_photo(dynamic_cast<plat::ui::Widget*>(sender));
    });
}

// Centres the first row whose tag is the id: both anchors are 0.5, so the row's middle meets the
// middle of the view. An unknown id changes nothing.
void DialogPhoto::of_scroll_to_item(int id) {
    auto* list = dynamic_cast<plat::ui::ListView*>(find(csb_root, "listview_photos"));
    if (!list) return;
    const std::vector<plat::ui::Widget*> items = list->getItems();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i]->getTag() != id) continue;
        list->jumpToItem(static_cast<ssize_t>(i), plat::Vec2(0.5f, 0.5f), plat::Vec2(0.5f, 0.5f));
        return;
    }
}

// Fills at most one row above and one below the chosen photo per call, then calls itself again
// after half a second until both queues are empty. With 1, 3, 5 above and 8, 9 below, the rounds
// build 5 and 8, then 3 and 9, then 1, so the rows nearest to the chosen one appear first.
void DialogPhoto::of_delay_init_listview() {
    if (pending_photos_above.empty() && pending_photos_below.empty()) return;
    auto* list = dynamic_cast<plat::ui::ListView*>(find(csb_root, "listview_photos"));
    if (!list) return;
    auto fill = [this, list](std::vector<int>& pending, bool nearest_last) {
        if (pending.empty()) return;
        const int id = nearest_last ? pending.back() : pending.front();
        // The id leaves the queue before its card is built, so a card that fails to load is not
        // tried again and the rounds still come to an end.
        pending.erase(std::remove(pending.begin(), pending.end(), id), pending.end());
        for (plat::ui::Widget* item : list->getItems()) {
            if (item->getTag() != id || !dynamic_cast<plat::ui::Layout*>(item)) continue;
            bind_list_card(item, of_create_list_item(id, false));
            break;
        }
    };
    fill(pending_photos_above, true);
    fill(pending_photos_below, false);
    if (!pending_photos_above.empty() || !pending_photos_below.empty())
        dialog_kit::after(this, 0.5f, [this] { of_delay_init_listview(); });
}

// Builds one card in the look its pieces call for: coming soon, locked, complete or partly filled.
// Returns null when the template or its panel is missing or the piece data is not usable, which
// leaves the row empty.
Node* DialogPhoto::of_create_list_item(int id, bool selected) {
    Node* card = plat::LayoutLoader::createNode(kCardLayout);
    if (!card) return nullptr;
    g->of_set_ui_by_country(card);
    Node* panel = find(card, "panel_white_bg");
    if (!panel) return nullptr;
    // The show panel uses the same template, so the parts that only it needs are hidden here
    // first.
    for (const char* name : {"node_boxes", "node_pieces_pos_right", "node_piece_left_0", "node_piece_finish"})
        show(card, name, false);
    show(card, "img_list_item_choose", selected);
    show(card, "sp_gray_line", false);
    show(card, "txt_introduction", false);
    show(card, "txt_title", true);
    if (id == kComingSoon) {
        show(card, "sp_bg_gray", false);
        show(card, "sp_bg_normal", true);
        set_picture(card, "sp_bg_normal", kComingSoonPicture);
        set_plain(card, "txt_title", localised(text_coming_soon));
        for (const char* name : {"node_pieces", "node_pos_for_piece_ok_ani", "img_dot"}) show(card, name, false);
        return card;
    }
    ReduzPhotoCollect* model = album();
    const std::vector<int> pieces = model ? model->of_get_pieces(id) : std::vector<int>();
    // A valid photo has exactly 16 piece states. Missing album data gives an empty vector and
    // leaves here too, so the model can be used below without another test.
    if (pieces.size() != ReduzPhotoCollect::kPieceCount) return nullptr;
    // PIECE_OK counts pieces already on the board, PIECE_GOT those owned but not yet placed.
    const int placed = static_cast<int>(std::count(pieces.begin(), pieces.end(), PIECE_OK));
    const int owned = static_cast<int>(std::count(pieces.begin(), pieces.end(), PIECE_GOT));
    const std::string picture = of_get_photo_path_by_id(id);
    set_fitted(card, "txt_title", localised(model->of_get_multi_language_photo_name(id)));
    show(card, "node_pos_for_piece_ok_ani", false);
    // No piece at all and a full board both show one whole picture without a grid: darkened when
    // locked, in colour when complete. With 3 placed and 2 owned the code goes on below, showing 3
    // pieces over a grey picture and a dot with the number 2.
    if (placed + owned == 0 || placed >= ReduzPhotoCollect::kPieceCount) {
        const bool locked = placed + owned == 0;
        show(card, "sp_bg_gray", locked);
        show(card, "sp_bg_normal", !locked);
        set_picture(card, locked ? "sp_bg_gray" : "sp_bg_normal", picture);
        if (locked) PUI::of_node_set_gray_black(find(card, "sp_bg_gray"));
        show(card, "node_pieces", false);
        show(card, "img_dot", false);
        return card;
    }
    show(card, "sp_bg_gray", true);
    show(card, "sp_bg_normal", false);
    set_picture(card, "sp_bg_gray", picture);
    if (Node* grey = find(card, "sp_bg_gray")) grey->setGLProgramState(PubShader::createGrayGLProgramState());
    Node* sprites = PUI::of_find_by_name_set_visible(card, "node_pieces", true);
    for (int n = 0; n < ReduzPhotoCollect::kPieceCount; ++n) {
        plat::Sprite* piece = sprite(sprites, "sp_piece_" + std::to_string(n));
        if (!piece) continue;
        // Only placed pieces are drawn on a list card; owned ones show up only in the dot's
        // number.
        const bool is_placed = pieces[static_cast<size_t>(n)] == PIECE_OK;
        piece->setVisible(is_placed);
        if (is_placed) of_create_clipping_node_then_add_to_piece(piece, id, n, 1);
    }
    show(card, "img_dot", owned > 0);
    PUI::of_find_by_name_textbmfont_set_text(card, "fnt_status_1_piece_num", std::to_string(owned));
    return card;
}

// Taps are ignored while an effect, the energy count or a drag is running, because switching
// removes the card that holds the pieces those are working on.
void DialogPhoto::on_click_switch_photo(plat::ui::Widget* tapped) {
    if (!tapped || is_playing_ani || is_energy_playing || dragged_piece) return;
    if (auto* list = dynamic_cast<plat::ui::ListView*>(find(csb_root, "listview_photos"))) {
        for (plat::ui::Widget* item : list->getItems()) show(item, "img_list_item_choose", item == tapped);
    }
    of_create_show_item(tapped->getTag());
    g->play_sound(kDialogOut);
}

// The container is emptied before a new card goes in, so its first child is the card on show. Null
// means the dialog's container is absent or no card could be built.
Node* DialogPhoto::show_card() const {
    Node* container = find(csb_root, "node_left_container");
    if (!container || container->getChildren().empty()) return nullptr;
    return container->getChildren().front();
}

Node* DialogPhoto::show_card_node(const std::string& name) const {
    Node* card = show_card();
    return card ? find(card, name) : nullptr;
}

// Rebuilds the show panel from scratch for the id. A coming-soon or locked photo returns early, so
// current_photo_id keeps the last photo that had at least one piece.
void DialogPhoto::of_create_show_item(int id) {
    // The tray holds plain pointers into the old card, so it is cleared before that card is
    // removed below.
    tray_pieces.clear();
    Node* container = find(csb_root, "node_left_container");
    if (!container) return;
    container->removeAllChildren();
    Node* card = plat::LayoutLoader::createNode(kCardLayout);
    if (!card) return;
    g->of_set_ui_by_country(card);
    plat::ActionTimeline* timeline = plat::LayoutLoader::createTimeline(kCardLayout);
    container->addChild(card);
    Node* panel = find(card, "panel_white_bg");
    if (!panel) return;

    auto hide_all = [card](std::initializer_list<const char*> names) {
        for (const char* name : names) show(card, name, false);
    };
    if (id == kComingSoon) {
        hide_all({"node_piece_left_0", "node_piece_finish", "sp_bg_gray", "sp_gray_line", "node_pieces_pos_right",
                  "txt_introduction", "node_pieces", "node_pos_for_piece_ok_ani", "img_list_item_choose", "img_dot",
                  "node_boxes"});
        show(card, "sp_bg_normal", true);
        set_picture(card, "sp_bg_normal", kComingSoonPicture);
        show(card, "txt_title", true);
        set_plain(card, "txt_title", localised(text_coming_soon));
        return;
    }
    ReduzPhotoCollect* model = album();
    const std::vector<int> pieces = model ? model->of_get_pieces(id) : std::vector<int>();
    // The same test as for list cards: without 16 states there is no board to build, and it also
    // covers missing album data.
    if (pieces.size() != ReduzPhotoCollect::kPieceCount) return;
    const int placed = static_cast<int>(std::count(pieces.begin(), pieces.end(), PIECE_OK));
    const int owned = static_cast<int>(std::count(pieces.begin(), pieces.end(), PIECE_GOT));
    const std::string picture = of_get_photo_path_by_id(id);

    if (placed + owned == 0) {
        hide_all({"node_piece_left_0", "node_piece_finish", "sp_gray_line", "node_pieces_pos_right", "sp_bg_normal",
                  "txt_introduction", "node_pieces", "node_pos_for_piece_ok_ani", "img_list_item_choose", "img_dot",
                  "node_boxes"});
        show(card, "sp_bg_gray", true);
        set_picture(card, "sp_bg_gray", picture);
        PUI::of_node_set_gray_black(find(card, "sp_bg_gray"));
        show(card, "txt_title", true);
        int level = 0;
        std::string title = localised(model->of_get_multi_language_photo_name(id));
        // For a photo of type 2 the name gives way to a message with the level: with level 40,
        // each "%d" in the text becomes 40.
        if (model->of_get_photo_type_by_photo_id(id, &level, nullptr) == 2) {
            title = localised(text_photo_level_msg);
            PF::replaceall(title, "%d", std::to_string(level));
        }
        set_fitted(card, "txt_title", title);
        return;
    }

    current_photo_id = id;
    const bool open = placed < ReduzPhotoCollect::kPieceCount;
    // The tray side shows one of three things. With 5 placed and none owned it is the left_0 node,
    // with 5 placed and 2 owned neither node, and with all 16 placed the finish node.
    show(card, "node_piece_left_0", open && owned < 1);
    show(card, "node_piece_finish", !open);
    show(card, "sp_bg_gray", open);
    if (open) {
        set_picture(card, "sp_bg_gray", picture);
        if (Node* grey = find(card, "sp_bg_gray")) grey->setGLProgramState(PubShader::createGrayGLProgramState());
    }
    show(card, "sp_gray_line", false);
    show(card, "node_pieces_pos_right", true);
    show(card, "sp_bg_normal", !open);
    if (!open) set_picture(card, "sp_bg_normal", picture);
    // A complete photo shows its information text in place of the title, so exactly one of the two
    // is visible.
    show(card, "txt_introduction", !open);
    show(card, "txt_title", open);
    if (open) set_fitted(card, "txt_title", localised(model->of_get_multi_language_photo_name(id)));
    else set_fitted(card, "txt_introduction", localised(model->of_get_multi_language_photo_info(id)));
    show(card, "node_pieces", open);
    // The board is set up for a complete photo as well, although its piece node is hidden.
    of_init_piece_board(card, id, pieces);
    show(card, "img_list_item_choose", false);
    show(card, "img_dot", false);
    show(card, "node_boxes", open);
    // The opening animation and the award box belong to unfinished photos only; the timeline made
    // above goes unused for a complete one.
    if (!open) return;
    if (timeline) {
        // The timeline is attached to the card before it is told to play, then runs once from
        // frame 0 without looping.
        card->runAction(timeline);
        timeline->gotoFrameAndPlay(0, false);
    }
    of_init_award_box(card, id, placed);
}

// Swaps the tray's nodes on the card already on show, without rebuilding it. Both nodes must be
// found, so the panel is not left with neither of them.
void DialogPhoto::of_update_finish_photo() {
    Node* panel = show_card_node("panel_white_bg");
    Node* left = panel ? find(panel, "node_piece_left_0") : nullptr;
    Node* finish = panel ? find(panel, "node_piece_finish") : nullptr;
    if (!left || !finish) return;
    left->setVisible(false);
    finish->setVisible(true);
}

// The skin is read from the stored settings on each call, so a changed skin takes effect the next
// time a card is built. An empty path for the black-baby picture falls through to the white-baby
// one, and without album data the result is an empty string.
std::string DialogPhoto::of_get_photo_path_by_id(int id) {
    if (id == kComingSoon) return kComingSoonPicture;
    ReduzPhotoCollect* model = album();
    if (!model) return "";
    const std::string skin = plat::UserDefault::getInstance()->getStringForKey("spine_baby_skin_name");
    if (skin == "role_girl_black") {
        const std::string black = model->of_get_black_baby_texture_path(id);
        if (!black.empty()) return black;
    }
    return model->of_get_white_baby_texture_path(id);
}

Node* DialogPhoto::of_create_clipping_piece(int photo, int piece) {
    ReduzPhotoCollect* model = album();
    // Validates both numbers first, because the piece number indexes the two four-entry tables
    // below.
    if (!model || !model->of_is_valid_photo_id(photo) || !ReduzPhotoCollect::of_is_valid_piece_id(piece))
        return nullptr;
    // Without its frame the piece would show nothing: the caller keeps its placeholder.
    plat::Sprite* stencil = plat::Sprite::create("photoes/panel_finish/middle.png");
    if (!stencil) return nullptr;
    const float x = kEndColumns[piece / 4];
    const float y = kEndRows[piece % 4];
    plat::ClippingNode* clip = plat::ClippingNode::create(stencil);
    clip->setAlphaThreshold(0);
    clip->setInverted(false);
    if (plat::Sprite* picture = plat::Sprite::create(of_get_photo_path_by_id(photo))) {
        picture->setAnchorPoint(plat::Vec2(0, 0));
        // Shifts the whole picture so that the wanted piece lies under the frame at the origin.
        // Piece 6 is in column 1 and row 2, centre (464, 581), so the picture moves to (-439,
        // -440).
        picture->setPosition(plat::Vec2(25 - x, 141 - y));
        clip->addChild(picture);
    }
    // Children added with equal z order are drawn in the order they are added, so the picture lies
    // over the bottom and under the top frame. A missing bottom or top picture is skipped and the
    // piece is still returned.
    Node* node = Node::create();
    if (plat::Sprite* bottom = plat::Sprite::create("photoes/panel_finish/bottom.png")) node->addChild(bottom);
    node->addChild(clip);
    if (plat::Sprite* top = plat::Sprite::create("photoes/panel_finish/top.png")) node->addChild(top);
    return node;
}

// Shared by the button and the key listener. Without a parent the album is already closed, so a
// repeated call does nothing. An open help page takes the first call, and its own handler plays
// the click, hence the early return.
void DialogPhoto::on_close() {
    if (!getParent()) return;
    if (getChildByName(kHelpName)) {
        on_close_guide();
        return;
    }
    // The album may be gone after this call, so what follows uses only the global manager and no
    // member.
    of_close_dialog();
    g->play_click();
}

// Opens the help page as a child of the album at z 999. Its name is what on_close looks for to
// decide whether the page or the album should close, so it must be set.
void DialogPhoto::on_guide() {
    Node* help = PUI::of_create_dialog(this, kHelpLayout, 999, g->dialog_scale, 100);
    if (!help) return;
    help->setName(kHelpName);
    g->of_set_ui_by_country(help);
    if (auto* back = dynamic_cast<plat::ui::Widget*>(find(help, "panel_dialog_back"))) {
        back->setTouchEnabled(true);
        // A tap on the page's back panel closes it, in the same way as the close path does.
        back->addClickEventListener([this](plat::Ref*) { on_close_guide(); });
    }
    g->play_sound(kDialogOut);
}

// Looks the page up again instead of keeping a pointer, so calling it with no page open removes
// nothing and only plays the click.
void DialogPhoto::on_close_guide() {
    if (Node* help = getChildByName(kHelpName)) help->removeFromParent();
    g->play_click();
}
