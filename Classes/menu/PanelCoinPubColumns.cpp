// The home bar's two button columns: the offers and festival sales on the
// right, the events and races on the left.
#include <string>
#include <vector>

#include "common/AwardSaves.h"
#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "dialog/DialogBuyCoin1.h"
#include "dialog/DialogGiftShow.h"
#include "engine/FileUtils.h"
#include "event/ForestParkManager.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "menu/PanelCoinPub.h"
#include "skeleton/SkeletonAnimation.h"

using plat::Node;

namespace {

using SaleQuery = std::string (ReduzMagic::*)();

// One sale button: its offer argument, the wallet's query for the sale of
// the day, and its looping icon.
struct SaleButton {
    const char* button;
    // What the press hands to of_buy_button(). A value listed in kPressQueries, such as
    // "halloween", is swapped for the sale of the day; others, such as "buyautumnsale", go to the
    // shop dialog unchanged.
    const char* offer;
    // An empty answer means there is no such sale now and hides the button.
    SaleQuery query;
    const char* icon_node;
    const char* skeleton;  // without extension; the atlas has the same name
};

// The order here does not set the place on screen; kRightColumn does. A new sale needs a row here
// and its button name there, or the button is never moved to a slot.
const SaleButton kSaleButtons[] = {
    {"button_buy_halloween", "halloween", &ReduzMagic::of_get_dialog_msg_halloween, "node_halloween_spine",
     "spine/sale/ui_activity_icon_halloween"},
    {"button_buy_autumn", "buyautumnsale", &ReduzMagic::of_get_dialog_msg_autumn, "node_autumn_spine",
     "spine/sale/ui_activity_icon_autumn"},
    {"button_buy_allsoulssale", "buyallsoulssale", &ReduzMagic::of_get_dialog_msg_allsoulssale,
     "node_allsoulssale_spine", "spine/sale/ui_activity_icon_dead"},
    {"button_buy_thanksgiving", "buythanksgivingsale", &ReduzMagic::of_get_dialog_msg_thanksday,
     "node_thanksgiving_spine", "spine/sale/ui_activity_icon_thanksgiving"},
    {"button_buy_christmas", "christmas", &ReduzMagic::of_get_dialog_msg_christmas, "node_christmassale_spine",
     "spine/sale/ui_activity_icon_christmas"},
    {"button_buy_blackfriday", "blackfriday", &ReduzMagic::of_get_dialog_msg_blackfriday, "node_blackfriday_spine",
     "spine/sale/ui_activity_icon_black_friday"},
    {"button_buy_newyear", "buynewyearsale", &ReduzMagic::of_get_dialog_msg_newyear, "node_newyear_spine",
     "spine/sale/ui_activity_icon_new_year"},
    {"button_buy_circus", "buycircussale", &ReduzMagic::of_get_dialog_msg_circus, "node_circus_spine",
     "spine/sale/ui_activity_icon_convention"},
    {"button_buy_valentine", "buyvalentinesale", &ReduzMagic::of_get_dialog_msg_valentine, "node_valentine_spine",
     "spine/sale/ui_activity_icon_valentines_day"},
    {"button_buy_easter", "buyeaster", &ReduzMagic::of_get_dialog_msg_easter, "node_easter_spine",
     "spine/sale/ui_activity_icon_easter"},
    {"button_buy_spring", "buyspringsale", &ReduzMagic::of_get_dialog_msg_spring, "node_spring_spine",
     "spine/sale/ui_activity_icon_spring"},
};

// The short offer arguments that become the sale of the day at the press,
// with the offer taken when the wallet has none.
struct PressQuery {
    // Must match the offer text in kSaleButtons exactly, or the press skips the query.
    const char* offer;
    SaleQuery query;
    // Covers a sale that ends between the drawing of the button and the press, so the shop still
    // gets a full offer name.
    const char* fallback;
};
const PressQuery kPressQueries[] = {
    {"halloween", &ReduzMagic::of_get_dialog_msg_halloween, "buyhalloweensale_a"},
    {"christmas", &ReduzMagic::of_get_dialog_msg_christmas, "buychristmassale_a"},
    {"blackfriday", &ReduzMagic::of_get_dialog_msg_blackfriday, "buyblackfridaysale_a"},
    {"buyeaster", &ReduzMagic::of_get_dialog_msg_easter, "buyeastersale_a"},
};

// Listed in slot order, first slot first. Hidden buttons are passed over and leave no gap, so a
// button's place depends on which ones before it are visible.
const char* const kRightColumn[] = {
    "button_discount_show",    "button_golden_ticket",   "button_buy_halloween", "button_buy_autumn",
    "button_buy_allsoulssale", "button_buy_thanksgiving", "button_buy_christmas", "button_buy_blackfriday",
    "button_buy_newyear",      "button_buy_circus",      "button_buy_valentine", "button_buy_easter",
    "button_buy_spring",       "button_buy_forestpark",  "button_ios_pre_order_gift", "button_test_dis1",
    "button_test_dis2",        "button_test_dis3",
};
const char* const kLeftColumn[] = {
    "button_spin",     "button_photoes",     "button_key_box",   "button_rank_board",
    "button_rank_cup", "button_competition", "button_christmas",
};

// After five visible buttons the right side starts another column, 160 units further left.
constexpr int kRightColumnSlots = 5;
constexpr float kRightColumnStep = 160;
// Items are separated by semicolons, each a name and an amount. The same text is granted and then
// shown in the gift dialog, so the two cannot differ.
const char kPreOrderAward[] =
    "coin_big,1000;hammer,1;bomb,1;beforebombbomb,3;beforelineline,3;beforesame,3;life_unlimited,3";

// A looping "idle" skeleton in the icon node of the button, at the scale.
void add_icon(Node* button, const char* icon_node, const std::string& skeleton, float scale,
              const std::string& skin = "", const std::string& animation = "idle") {
    // A missing button or icon node, or a skeleton that fails to load, leaves the button without
    // an icon but otherwise usable.
    Node* holder = button ? PUI::of_find_by_name(button, icon_node) : nullptr;
    if (!holder) return;
    auto* icon = plat::spine::SkeletonAnimation::createWithFile(skeleton + ".skel", skeleton + ".atlas", 1.0f);
    if (!icon) return;
    icon->setPosition(0, 0);
    icon->setScale(scale);
    if (!skin.empty()) icon->setSkin(skin);
    icon->setAnimation(0, animation, true);
    holder->addChild(icon);
}

// The column's first slot and the step from one slot to the next.
bool column_markers(Node* column, plat::Vec2& first, float& step) {
    Node* m0 = column ? PUI::of_find_by_name(column, "node_pos_button_index0") : nullptr;
    Node* m1 = column ? PUI::of_find_by_name(column, "node_pos_button_index1") : nullptr;
    if (!m0 || !m1) return false;
    first = m0->getPosition();
    // The step keeps its sign: markers at y 0 and -150 give -150, so adding it moves down the
    // column. When a marker is missing the outputs are left untouched and the caller must not use
    // them.
    step = m1->getPositionY() - first.y;
    return true;
}

}  // namespace

// Asks for the sales, then binds, shows or hides the buttons and gives them icons. Icons are added
// without removing earlier ones, so a second call on the same bar would stack them. Positions are
// left to of_reset_other_buttons_pos().
void PanelCoinPub::of_init_ui_festival_button() {
    ReduzMagic& wallet = *g->magic;
    std::vector<std::string> offers;
    // One answer per row, in the same order, so offers[i] below belongs to kSaleButtons[i].
    for (const SaleButton& sale : kSaleButtons) offers.push_back((wallet.*sale.query)());
    const int forest_steps = g->forest_park->of_get_forest_park_award_count();

    for (size_t i = 0; i < offers.size(); ++i) {
        const SaleButton& sale = kSaleButtons[i];
        Node* button = find(sale.button);
        if (!button) continue;
        const std::string offer = sale.offer;
        // The press carries the row's own offer text, not today's answer, so of_buy_button() can
        // ask again for the offers it has a query for.
        dialog_kit::on_click(this, sale.button, [this, offer]() { of_buy_button(offer); });
        button->setVisible(!offers[i].empty());
        // Hidden buttons get their icon as well, so showing one later takes no more than making it
        // visible.
        add_icon(button, sale.icon_node, sale.skeleton, 0.6f);
    }
    if (Node* forest = find("button_buy_forestpark")) {
        dialog_kit::on_click(this, "button_buy_forestpark", [this]() { of_buy_button("buyforestpark"); });
        // Tester mode shows the button even when the park has no awards to count.
        forest->setVisible(forest_steps > 0 || g->tester_mode);
        add_icon(forest, "node_forestpark_spine", "spine/sale/ui_activity_icon_forest", 0.49f);
    }

    // The pre-order gift belongs to another store's launch: its button is
    // prepared but never shown.
    const bool awarded = PF::read_string(kPreOrderKey) == "true";
    Node* gift = find("button_ios_pre_order_gift");
    if (!gift) return;
    gift->setVisible(false);
    if (awarded) return;
    dialog_kit::on_click(this, "button_ios_pre_order_gift", [this]() { on_ios_pre_gift(); });
    gift->setVisible(true);
    add_icon(gift, "node_ios_pre_order_gift_spine", "spine/box/spine_box_award", 0.3f, "skin_red", "act_idle");
    gift->setVisible(false);
}

// Packs the visible buttons of both columns into slots, starting from the markers in the layout.
// It has to run again after a button is shown or hidden, and it does nothing while the whole group
// is hidden.
void PanelCoinPub::of_reset_other_buttons_pos() {
    Node* other = find("node_other");
    if (!other || !other->isVisible()) return;

    plat::Vec2 first;
    float step = 0;
    Node* right = find("node_other_right");
    if (column_markers(right, first, step)) {
        plat::Vec2 at = first;
        int placed = 0;
        for (const char* name : kRightColumn) {
            Node* button = PUI::of_find_by_name(right, name);
            if (!button || !button->isVisible()) continue;
            button->setPosition(at);
            ++placed;
            // Counts visible buttons only. With the first slot at (0, 0) and a step of -150, five
            // buttons stand at y 0 to -600 and the sixth at (-160, 0).
            if (placed % kRightColumnSlots == 0) {
                at.x -= kRightColumnStep;
                at.y = first.y;
            } else {
                at.y += step;
            }
        }
    }
    Node* left = find("node_other_left");
    if (column_markers(left, first, step)) {
        plat::Vec2 at = first;
        // The left side has no wrap: its seven buttons at most run on in a single column.
        for (const char* name : kLeftColumn) {
            Node* button = PUI::of_find_by_name(left, name);
            if (!button || !button->isVisible()) continue;
            button->setPosition(at);
            at.y += step;
        }
    }
}

void PanelCoinPub::of_buy_button(const std::string& offer) {
    // Tracks the offer as pressed, before it is swapped, so the event name does not vary with the
    // sale of the day.
    g->of_track_function("click_buy_" + offer);
    g->play_click();
    std::string mode = offer;
    for (const PressQuery& q : kPressQueries) {
        // For example, "christmas" becomes the wallet's answer, or "buychristmassale_a" when that
        // is empty. An offer with no row here keeps its own text as the mode.
        if (offer != q.offer) continue;
        mode = (g->magic->*q.query)();
        if (mode.empty()) mode = q.fallback;
    }
    g->dialog_argument = mode;
    of_add_dialog(DialogBuyCoin1::create(), this, true);
}

void PanelCoinPub::on_ios_pre_gift() {
    // A refusal ends the press with neither the gift nor its mark written, so the gift can still
    // be claimed later.
    if (!award_saves::can_land("the pre-order gift")) return;
    {
        // The gift and its mark land together.
        plat::SaveGroup claim;
        // of_init_ui_festival_button() reads this mark and then leaves the gift's button unbound,
        // so the gift is not offered again on a new bar.
        PF::save_string(kPreOrderKey, "true");
        g->magic->of_award_by_string(kPreOrderAward, "ios_pre_gift", "ios_pre_gift");
    }
    // Hides the button on this bar at once, since the saved mark is not read again until the
    // buttons are next set up.
    PUI::of_find_by_name_set_visible(this, "button_ios_pre_order_gift", false);
    // Title, box skin and argument are shared fields of the manager, so they are set before the
    // gift dialog is made.
    g->gift_title_key = "trans_language_pre_order_reward";
    g->gift_box_skin = "skin_red";
    g->dialog_argument = std::string("NEED_BOX_TOUCH:HAVE_AWARD") + kPreOrderAward;
    DialogGiftShow::make(this, 999, nullptr);
    g->of_track_function("on_ios_pre_gift");
}
