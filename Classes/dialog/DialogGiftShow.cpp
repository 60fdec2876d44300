/*
 * Builds the gift dialog from an award string and takes it through opening the box and sending the
 * goods off. of_init_ui reads the string from g->dialog_argument, strips its marks, grants the
 * goods unless they are marked as granted, and lays out the icons. A box that waits is opened by
 * the first press of the close button; the next press plays the farewell, after which
 * on_button_close_do reports or closes. The flags box_opened and closing decide what a press does.
 */
#include "dialog/DialogGiftShow.h"

#include <vector>

#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/ActionTimeline.h"
#include "engine/Actions.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

const char kLayout[] = "csb/csb_ui_1080/dialog_award_pub.csb";
const char kNeedBoxTouch[] = "NEED_BOX_TOUCH:";
const char kHaveAward[] = "HAVE_AWARD";
const char kBoxSkeletonName[] = "spine_award_gift";
constexpr int kGiftSlots = 7;

bool wood_box() { return g->gift_box_skin.find("wood_box") != std::string::npos; }

// Removes the mark when the text starts with it and tells whether it did; a mark further inside
// the text stays.
bool take_mark(std::string& text, const std::string& mark) {
    if (text.size() < mark.size() || text.compare(0, mark.size(), mark) != 0) return false;
    text.erase(0, mark.size());
    return true;
}

}  // namespace

DialogGiftShow* DialogGiftShow::make(plat::Node* parent, int z_order, DialogListener* listener) {
    return make_dialog<DialogGiftShow>(parent, z_order, listener);
}

// The coins are added and saved before the dialog is built, so a layout that fails to load costs
// the player nothing. The HAVE_AWARD mark then keeps of_init_ui from granting them a second time:
// 50 coins give "HAVE_AWARDcoin_big,50".
DialogGiftShow* DialogGiftShow::of_grant_coins(plat::Node* parent, int64_t coins) {
    {
        // The coins are the award's one save.
        plat::SaveGroup award;
        g->magic->money1 = award_add_count(g->magic->money1, coins);
        g->magic->of_save();
    }
    g->dialog_argument = "HAVE_AWARDcoin_big," + PF::tostring(coins);
    return make(parent, 999, nullptr);
}

DialogGiftShow* DialogGiftShow::create() { return make_dialog<DialogGiftShow>(nullptr, 0, nullptr); }

void DialogGiftShow::of_init_ui() {
    award_text = g->dialog_argument;
    // The argument is shared by the dialogs, so it is emptied once read and cannot reach the next
    // one.
    g->dialog_argument.clear();
    box_opened = true;
    // The touch mark has to be taken first, because take_mark looks at the start of the text
    // alone. "NEED_BOX_TOUCH:HAVE_AWARDcoin_big,50" leaves "coin_big,50" with the box closed and
    // nothing granted here.
    if (take_mark(award_text, kNeedBoxTouch)) box_opened = false;
    if (!take_mark(award_text, kHaveAward)) g->magic->of_award_by_string(award_text, "dialog_gift_show", "");
    closing = false;
    // This answer goes straight to the report, without the box step or the farewell animation.
    cancel_answer = [this]() { on_button_close_do(); };

    csb_path = kLayout;
    root = PUI::of_create_dialog(this, csb_path, 0, g->dialog_scale, 50);
    g->of_set_ui_by_country(root);

    // A title key serves one dialog: it is cleared here, and an empty translation leaves the
    // layout's own title.
    if (!g->gift_title_key.empty()) {
        const std::string title = g->of_get_string_by_language(g->gift_title_key);
        g->gift_title_key.clear();
        if (!title.empty()) PUI::of_find_by_name_text_set_text(root, "trans_language_you_get_it", title);
    }

    close_frame = 125;
    close_mode = -1;

    dialog_kit::on_click(root, "button_close", [this] { on_button_close(); });
    // The slots start hidden, so those without an award stay out of sight.
    for (int i = 0; i < kGiftSlots; ++i) PUI::of_find_by_name_set_visible(root, "node_gift" + std::to_string(i), false);

    const std::vector<struct_award_info> awards = g->magic->of_parse_award_string(award_text);
    std::vector<plat::Node*> shown;
    bool shrink_labels = false;
    bool all_x1 = true;
    float first_x = 0;
    float last_x = 0;
    for (size_t i = 0; i < awards.size(); ++i) {
        const struct_award_info& award = awards[i];
        plat::Node* slot = PUI::of_find_by_name(root, "node_gift" + std::to_string(i));
        // An award without a slot in the layout is not drawn; the grant above does not depend on
        // it.
        if (!slot) continue;
        plat::Sprite* icon = PUI::of_create_sprite_by_position(
            PUI::of_find_by_name(slot, "node_icon"), 0, 0, "baby/task_icon/award/" + award.name + ".png", 1);
        if (icon) icon->setScale(award.name == "golden_ticket" ? 0.4f : 0.7f);
        const std::string label = award.of_get_count_string_with_x();
        PUI::of_find_by_name_textbmfont_set_text(slot, "label_count", label);
        slot->setVisible(true);
        shown.push_back(slot);
        last_x = slot->getPositionX();
        if (i == 0) first_x = last_x;
        // One long label, a timed award or a count above 999, shrinks the labels of the whole row
        // so that they keep one size.
        if (award.is_minute == 1 || award.count > 999) shrink_labels = true;
        if (label != "x1") all_x1 = false;
    }
    for (plat::Node* slot : shown) {
        plat::Node* label = PUI::of_find_by_name(slot, "label_count");
        if (!label) continue;
        if (shrink_labels) label->setScale(0.7f * label->getScaleX());
        // Counts are dropped when each label reads "x1"; a single other count keeps them all.
        if (all_x1) label->setVisible(false);
    }
    if (plat::Node* row = PUI::of_find_by_name(root, "node_gifts")) {
        if (shown.size() >= 5) row->setScale(2.0f);
        // Moves the row left by half the distance between its first and last icon, which centres
        // it. The distance is in the row's own units, so the scale must be set before: icons at 0
        // and 400 with scale 2 give a shift of -400.
        row->setPositionX(row->getPositionX() + (last_x - first_x) * -0.5f * row->getScaleX());
    }

    if (plat::Node* light = PUI::of_find_by_name(root, "sp_sunlight_back")) {
        light->runAction(plat::RepeatForever::create(plat::RotateBy::create(10.0f, 360.0f)));
    }

    std::string skeleton_path = "spine/box/spine_box_award";
    plat::Node* box_parent = PUI::of_find_by_name(root, "node_spine_gift_box");
    if (wood_box()) {
        skeleton_path = "spine/box/wood_box";
        if (box_parent) box_parent->setPositionY(-50);
    }
    plat::spine::SkeletonAnimation* box =
        plat::spine::SkeletonAnimation::createWithFile(skeleton_path + ".skel", skeleton_path + ".atlas", 1.0f);
    if (box) {
        box->setSkin(g->gift_box_skin);
        box->setPosition(0, 0);
        box->setAnimation(0, "act_enter", false);
        // Queued on the same track, the jump starts after the entrance and loops until
        // of_do_open_box replaces it.
        box->addAnimation(0, "act_jump", true);
        // of_do_open_box finds the skeleton again by this name.
        box->setName(kBoxSkeletonName);
        if (box_parent) box_parent->addChild(box);
    }

    // With no touch to wait for, the box is hidden and the opening runs at once, so the goods
    // appear directly.
    if (box_opened) {
        if (box) box->setVisible(false);
        of_do_open_box();
    } else {
        g->play_sound("music/sound_award_enter.mp3");
    }
}

// Plays the opening: the layout's "ani_show" timeline, the burst effect, the box's exit and the
// sound. It relies on root and csb_path from of_init_ui; a missing node just drops its part.
void DialogGiftShow::of_do_open_box() {
    if (root) {
        root->stopAllActions();
        if (plat::ActionTimeline* timeline = plat::LayoutLoader::createTimeline(csb_path)) {
            root->runAction(timeline);
            timeline->play("ani_show", false);
        }
    }
    if (plat::Node* effect = PUI::of_find_by_name(this, "node_spine_gift_box_effect")) {
        PUI::of_create_movie_by_csb_once(effect, "csb/csb_effect1/effect_lihe.csb", 0, 0, 0, 2.0f);
    }
    if (auto* box = dynamic_cast<plat::spine::SkeletonAnimation*>(PUI::of_find_by_name(this, kBoxSkeletonName))) {
        box->setAnimation(0, wood_box() ? "act_exit2" : "act_exit", false);
    }
    g->play_sound("music/sound_award_open.mp3");
}

// One button serves both steps. While the box is closed a press opens it and returns; a later
// press starts the farewell, and closing makes further presses do nothing.
void DialogGiftShow::on_button_close() {
    if (!box_opened) {
        box_opened = true;
        of_do_open_box();
        if (plat::Node* button = PUI::of_find_by_name(this, "button_close")) {
            // The button is away for half a second, so a quick double tap cannot open the box and
            // dismiss the goods in one go.
            button->setVisible(false);
            button->runAction(plat::Sequence::create(plat::DelayTime::create(0.5f), plat::Show::create()));
        }
        return;
    }
    if (closing) return;
    closing = true;
    PUI::of_find_by_name_set_visible(this, "trans_language_click_continue", false);
    PUI::of_find_by_name_set_visible(this, "trans_language_you_get_it", false);
    if (plat::Node* row = PUI::of_find_by_name(this, "node_gifts")) {
        const plat::Vec2 at = row->getPosition();
        // BezierTo takes absolute points, so they are built from the row's present position.
        plat::BezierConfig curve;
        curve.controlPoint_1 = plat::Vec2(at.x - 130, at.y - 200);
        curve.controlPoint_2 = plat::Vec2(at.x - 50, at.y + 900);
        curve.endPosition = plat::Vec2(at.x + 800, at.y + 1000);
        row->runAction(plat::BezierTo::create(0.5f, curve));
        row->runAction(plat::ScaleTo::create(0.6f, 0.4f));
    }
    PUI::of_find_by_name_set_visible(this, "sp_sunlight_back", false);
    PUI::of_find_by_name_set_visible(this, "sprite_dialog_back", false);
    // The wait of 0.8 s outlasts the flight (0.5 s) and the shrinking (0.6 s), so the goods are
    // gone before the dialog reports.
    runAction(plat::Sequence::create(plat::DelayTime::create(0.8f),
                                     plat::CallFunc::create([this]() { on_button_close_do(); })));
}

// With a listener the dialog stays until the listener closes it, as
// DialogBigSpinPlay::doDialogAction does.
void DialogGiftShow::on_button_close_do() {
    if (listener) listener->doDialogAction(this, gift_show_closed);
    else of_close_dialog();
}
