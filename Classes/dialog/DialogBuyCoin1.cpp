/*
 * Runs a shop whose content depends on a mode string left in the shared dialog argument. Set-up
 * turns the mode into a layout file, then fills in one kind of content: the coin list, a single
 * offer, the pass, the forest park or a festival sale. Tables tie layout buttons to product keys
 * and sales to their products and skeletons. Closing goes through on_close, which reports to the
 * listener once and then removes the dialog.
 */
#include "dialog/DialogBuyCoin1.h"

#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PFJava.h"
#include "common/PUI.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

const char kFolder[] = "csb/csb_ui_1080/";
const char kPanelName[] = "csb_node_buy_coin_current_panel";

// A skeleton of a sale layout: its holder node, its files without extension,
// and its animation; a second animation follows the first, looped.
struct SaleSkeleton {
    const char* node;
    const char* path;
    const char* first;
    const char* then;  // "" when the first one loops
};

// One festival sale: the mode that selects it, its layout file, the products whose buttons are
// updated and the skeletons to play. A new row is enough for layout_file and of_init_ui to handle
// a further sale.
struct FestivalMode {
    const char* mode;
    const char* file;
    std::vector<const char*> products;
    std::vector<SaleSkeleton> skeletons;
};

// This skeleton and the four after it are each shared by the _a and _b rows of one sale, so a
// change here shows in both.
const SaleSkeleton kPumpkin = {"node_halloweensale_spine", "spine/sale/ui_halloween_pumpkin", "animation", ""};
const SaleSkeleton kChristmasMom = {"node_christmas_amelia_spine", "spine/sale/ui_christmas_mom", "act_idle",
                                    "act_idle_loop"};
const SaleSkeleton kSnowman = {"node_christmas_snoeman_spine", "spine/sale/ui_christmas_snowman", "act_idle", ""};
const SaleSkeleton kBlackFriday = {"node_black_friday_spine", "spine/sale/ui_black_friday", "act_idle01",
                                   "act_idle02"};
const SaleSkeleton kEasterMom = {"node_eastersale_spine", "spine/sale/ui_easter_mom", "act_idle", "act_idle_loop"};

const std::vector<FestivalMode>& festival_modes() {
    // Built once and not changed afterwards, so the row pointers given out by festival_mode stay
    // valid.
    static const std::vector<FestivalMode> modes = {
        {"buyhalloweensale_a", "dialog_buy_halloweensale_a.csb", {"buyhalloweensale1", "buyhalloweensale2"},
         {kPumpkin}},
        {"buyhalloweensale_b", "dialog_buy_halloweensale_b.csb", {"buyhalloweensale3"}, {kPumpkin}},
        {"buyautumnsale", "dialog_buy_autumnsale.csb", {"buyautumnsale1", "buyautumnsale2"},
         {{"node_dog_spine", "spine/dog", "idle_fallsale", ""}}},
        {"buyallsoulssale", "dialog_buy_allsoulssale.csb", {"buyallsoulssale1", "buyallsoulssale2"},
         {{"node_petal_spine", "spine/sale/ui_dead_petal", "animation", ""},
          {"node_allsoulssale_spine", "spine/sale/ui_dead_flower", "animation", ""}}},
        {"buychristmassale_a", "dialog_buy_christmassale_a.csb", {"buychristmassale3", "buychristmassale4"},
         {kChristmasMom, kSnowman}},
        {"buychristmassale_b", "dialog_buy_christmassale_b.csb", {"buychristmassale2"}, {kChristmasMom, kSnowman}},
        {"buythanksgivingsale", "dialog_buy_thanksgivingsale.csb", {"buythanksgivingsale1", "buythanksgivingsale3"},
         {{"node_halloweensale_spine", "spine/sale/ui_thanksgiving_smoke", "idle", ""}}},
        {"buyblackfridaysale_a", "dialog_buy_blackfridaysale_a.csb", {"buyblackfridaysale1", "buyblackfridaysale2"},
         {kBlackFriday}},
        {"buyblackfridaysale_b", "dialog_buy_blackfridaysale_b.csb", {"buyblackfridaysale3"}, {kBlackFriday}},
        {"buynewyearsale", "dialog_buy_newyearsale.csb", {"buynewyearsale1", "buynewyearsale3"},
         {{"node_newyear_spine", "spine/sale/ui_new_year_mom", "act_idle", "act_idle_loop"}}},
        {"buycircussale", "dialog_buy_circussale.csb", {"buycircussale1", "buycircussale2"},
         {{"node_circussale_spine", "spine/sale/ui_circus_troup_mom", "act_idle", "act_idle_loop"}}},
        {"buyvalentinesale", "dialog_buy_valentinesale.csb", {"buyvalentinesale3", "buyvalentinesale4"},
         {{"node_valentinesale_spine", "spine/sale/ui_valentines_day", "act_idle", "act_idle_loop"}}},
        {"buyeastersale_a", "dialog_buy_eastersale_a.csb", {"buyeastersale3", "buyeastersale4"}, {kEasterMom}},
        {"buyeastersale_b", "dialog_buy_eastersale_b.csb", {"buyeastersale2"}, {kEasterMom}},
        {"buyspringsale", "dialog_buy_springsale.csb", {"buyspringsale3", "buyspringsale4"}, {}},
    };
    return modes;
}

// Besides finding the row, this serves as the test for a festival mode: null means the mode is
// something else.
const FestivalMode* festival_mode(const std::string& mode) {
    for (const FestivalMode& m : festival_modes()) {
        if (mode == m.mode) return &m;
    }
    return nullptr;
}

// Null means the mode is not a discount. Set-up and doDialogAction both use it as that test, so a
// new discount has to be added here as well as in layout_file.
const char* discount_product(const std::string& mode) {
    if (mode == "discount_1") return "buydiscount1";
    if (mode == "discount_2") return "buydiscount2";
    if (mode == "discount_3") return "buydiscount3";
    return nullptr;
}

// The layout file of a mode; null for a mode the shop does not know.
const char* layout_file(const std::string& mode) {
    if (mode == "buy_coins") return "dialog_buy_coins_new.csb";
    if (mode == "discount_1") return "dialog_buy_discount_1.csb";
    if (mode == "discount_2") return "dialog_buy_discount_2.csb";
    if (mode == "discount_3") return "dialog_buy_discount_3.csb";
    if (mode == "buypassvip") return "dialog_buy_golden_ticket.csb";
    if (mode == "buyforestpark") return "dialog_buy_forest_park.csb";
    if (const FestivalMode* festival = festival_mode(mode)) return festival->file;
    return nullptr;
}

// Each pair is a button name in the layout and the product key it buys. The key cannot be worked
// out from the name, so both are written out.
const char* const kCoinButtons[][2] = {
    {"button_buy0199", "buy0099"},      {"button_buy0499", "buy0499"},      {"button_buy0999", "buy0999"},
    {"button_buy1999", "buy1999"},      {"button_buy4999", "buy4999"},      {"button_buy9999", "buy9999"},
    {"button_bundle0", "buycoinpack0"}, {"button_bundle1", "buycoinpack1"}, {"button_bundle2", "buycoinpack2"},
    {"button_bundle3", "buycoinpack3"}, {"button_bundle4", "buycoinpack4"}, {"button_bundle5", "buycoinpack5"},
    {"button_bundle6", "buycoinpack6"},
};

std::string price_of(const std::string& buy_key) { return g->magic->of_get_price_string_with_currency_symbol(buy_key); }

}  // namespace

// The path has no extension: "spine/dog" loads spine/dog.skel and spine/dog.atlas. A missing
// holder or a failed load gives null. No animation is started here, so the caller must set one.
plat::spine::SkeletonAnimation* DialogBuyCoin1::of_add_skeleton(plat::Node* holder, const std::string& path,
                                                               const std::string& name, int z_order) {
    if (!holder) return nullptr;
    auto* skeleton = plat::spine::SkeletonAnimation::createWithFile(path + ".skel", path + ".atlas", 1.0f);
    if (!skeleton) return nullptr;
    skeleton->setPosition(0, 0);
    if (!name.empty()) skeleton->setName(name);
    holder->addChild(skeleton, z_order);
    return skeleton;
}

DialogBuyCoin1* DialogBuyCoin1::create() {
    // Made without a parent or listener, so whoever opens the shop attaches it afterwards. Set-up
    // has already run by the time this returns.
    DialogBuyCoin1* shop = make_dialog<DialogBuyCoin1>(nullptr, 0, nullptr);
    // A missing root is how a layout that failed to load shows itself here.
    if (shop && !shop->root) {
        // Counted as open by its set-up: counted out again, and gone at the end of the frame.
        shop->of_close_dialog();
        return nullptr;
    }
    return shop;
}

void DialogBuyCoin1::of_init_ui() {
    shop_mode = g->dialog_argument;
    // The argument is used up by one opening, so the next dialog does not inherit this mode.
    g->dialog_argument.clear();
    buying_index = -1;

    PFJava::of_static_call_pubfun_void("of_purchase_get_id_infos");

    const char* file = layout_file(shop_mode);
    // An unknown mode opens the coin shop, so the dialog has a layout to try whatever the caller
    // left in the argument.
    if (!file) {
        shop_mode = "buy_coins";
        file = layout_file(shop_mode);
        g->of_track_function("n_buycoins_dialog");
    }
    // Worked out after the fallback above, so an unknown mode is treated as the coin shop from
    // here on.
    const bool coin_shop = shop_mode == "buy_coins";
    csb_path = std::string(kFolder) + file;
    root = PUI::of_create_dialog(this, csb_path, 0, g->dialog_scale, coin_shop ? 100 : 80);
    if (!root) {
        plat::logWarning("DialogBuyCoin1: layout %s does not load", csb_path.c_str());
        return;
    }
    g->of_set_ui_by_country(root);
    root->setName(kPanelName);
    close_mode = 1;  // the shop goes at once, without a closing animation

    if (coin_shop) {
        const plat::Size& visible = g->visible_size;
        if (plat::Node* list = PUI::of_find_by_name(root, "scrollview_coins"); list && list->getParent()) {
            // Window edges are converted into the space of the list's parent, so the list spans
            // the window whatever the dialog's scale. With the parent at x 540 and scale 0.5, a
            // window 1080 wide runs from -1080 to 1080, a width of 2160.
            const float left = list->getParent()->convertToNodeSpace(plat::Vec2(0, 0)).x;
            const float right = list->getParent()->convertToNodeSpace(plat::Vec2(visible.width, 0)).x;
            list->setPositionX(left);
            list->setContentSize(plat::Size(right - left, list->getContentSize().height));
        }
        if (plat::Node* top = PUI::of_find_by_name(root, "node_top"); top && top->getParent()) {
            const float edge = top->getParent()->convertToNodeSpace(plat::Vec2(0, visible.height)).y;
            // Moves the node up by 60 percent of the gap to the window's top: with the edge at
            // 1000 and the node at 800 it goes to 920. A node already at or above the edge stays
            // put.
            if (edge > top->getPositionY()) top->setPositionY(top->getPositionY() + (edge - top->getPositionY()) * 0.6f);
        }
    }

    dialog_kit::on_click(root, "button_close", [this] { on_close(); });
    // The key and the button share one handler; closed_ makes a second call harmless when both
    // come.
    of_add_key_listener("button_close", [this](plat::ui::Button*) { on_close(); });

    // The mode is known to layout_file by now, so whatever the earlier branches do not match must
    // be a festival row.
    if (coin_shop) of_init_coin_content();
    else if (const char* product = discount_product(shop_mode)) of_init_offer_content("button_buy_discount", product);
    else if (shop_mode == "buypassvip") of_init_pass_content();
    else if (shop_mode == "buyforestpark") of_update_forest_park_content();
    else of_init_festival_content();

    // Runs once the content is in place, for the forest park and the festival sales other than the
    // circus one. The coin shop, the discounts and the pass do without it.
    if (shop_mode == "buyforestpark" || (festival_mode(shop_mode) && shop_mode != "buycircussale")) of_times();
}

void DialogBuyCoin1::of_init_coin_content() {
    for (const auto& entry : kCoinButtons) {
        const std::string buy_key = entry[1];
        plat::ui::Button* button = dialog_kit::on_click(root, entry[0], [this, buy_key] { on_buy(buy_key); });
        // A button that the layout lacks is skipped, and the remaining pairs are still set up.
        if (!button) continue;
        // The label is searched for under its own button because each row uses the same label
        // name; a search from the root could not tell the rows apart.
        PUI::of_find_by_name_text_set_text(button, "text_currency_symbol_price", price_of(buy_key));
    }
    PUI::of_find_by_name_textbmfont_set_text(root, "label_coin_count_pub", PF::tostring(g->magic->money1));
    of_show_bundle_state();
}

void DialogBuyCoin1::of_show_bundle_state() {
    // Only the saved text "true" counts as bought; a missing entry or other text does not. Exactly
    // one of the two bundle pictures is meant to show, the second replacing the first after the
    // purchase.
    const bool bought = PF::read_string("pub_saved_buyed_package0") == "true";
    PUI::of_find_by_name_set_visible(this, "sp_bundle0", !bought);
    PUI::of_find_by_name_set_visible(this, "sp_bundle1", bought);
}

// Serves both the discounts and the pass. Such a layout sells one product, so its price label can
// be searched for from the root.
void DialogBuyCoin1::of_init_offer_content(const std::string& button_name, const std::string& buy_key) {
    dialog_kit::on_click(root, button_name, [this, buy_key] { on_buy(buy_key); });
    PUI::of_find_by_name_text_set_text(root, "text_currency_symbol_price", price_of(buy_key));
}

void DialogBuyCoin1::of_init_pass_content() {
    of_init_offer_content("button_buy_passvip", "buypassvip");

    std::string description = g->of_get_string_by_language("trans_language_home_pass_activate_desc2");
    // The pass's translated name is put in place of the marker, so each language can have it
    // anywhere in the sentence.
    PF::replaceall(description, "%s", g->of_get_string_by_language("trans_language_home_pass"));
    PUI::of_find_by_name_text_set_text(root, "label_home_pass_activate_desc2", description);

    plat::Node* icon_node = PUI::of_find_by_name(root, "node_user_icon");
    // The price and the description are already set here; without this node only the player's
    // picture is left out.
    if (!icon_node) return;
    if (auto* head = dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(icon_node, "sp_head_icon"))) {
        PUI::of_sprite_set_texture(head, "baby/user_icon/" + g->player_icon + ".png");
        if (auto* outline = of_add_skeleton(head, "spine/ui/ui_the_charts_light_effect2", "spine_user_vip_outline", 1)) {
            const plat::Size& size = head->getContentSize();
            // The outline is a child of the head picture, whose coordinates start at its lower
            // left corner. of_add_skeleton puts it at that corner, so it is moved to the centre: a
            // 200 by 200 picture gives (100, 100).
            outline->setPosition(size.width / 2, size.height / 2);
            outline->setAnimation(1, "animation", true);
        }
    }
    PUI::of_find_by_name_set_visible(icon_node, "sp_green_head_frame", false);
}

void DialogBuyCoin1::of_init_festival_content() {
    const FestivalMode* festival = festival_mode(shop_mode);
    if (!festival) return;
    for (const char* product : festival->products) of_update_button_state(product);
    for (const SaleSkeleton& s : festival->skeletons) {
        auto* skeleton = of_add_skeleton(PUI::of_find_by_name(root, s.node), s.path, "", 1);
        // A missing holder or file costs only this skeleton; the sale's buttons and the other
        // skeletons still work.
        if (!skeleton) continue;
        const bool then = s.then[0] != '\0';
        // The first animation loops only when nothing follows it. kPumpkin loops "animation",
        // while kEasterMom plays "act_idle" once and then loops "act_idle_loop", queued on the
        // same track without a delay.
        skeleton->setAnimation(1, s.first, !then);
        if (then) skeleton->addAnimation(1, s.then, true, 0);
    }
}

void DialogBuyCoin1::on_close() {
    // The button, the key and a closed gift display can all lead here; the flag keeps the listener
    // from being told twice.
    if (closed_) return;
    closed_ = true;
    // The sender is null because the shop closes itself on the next line. A listener that closes
    // its sender, such as the bag, then has nothing to close a second time.
    if (listener) listener->doDialogAction(nullptr, shop_closed);
    of_close_dialog();
    g->play_click();
}

void DialogBuyCoin1::doDialogAction(DialogPub* sender, DialogAction code) {
    if (sender) sender->of_close_dialog();
    // A discount or the pass is a single offer, so the shop goes once the gift display has closed.
    // The coin shop, the forest park and the festival sales stay open for further purchases.
    if (code == gift_show_closed && (discount_product(shop_mode) || shop_mode == "buypassvip")) on_close();
}
