/*
 * Shows the bag's goods in a grid of four columns, keeps one of them selected and sells it for
 * coins. Set-up refreshes the manager's list, builds the cells from it and selects the first good.
 * Each cell is named after its good's id, and selection and purchase find the cell again by that
 * name. A purchase passes its checks first, then changes coins and goods inside one save group,
 * and only then updates the cell.
 */
#include "dialog/DialogBackpack.h"

#include <cmath>

#include "common/AwardSaves.h"
#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "common/SceneRouter.h"
#include "dialog/DialogBuyCoin1.h"
#include "engine/Actions.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "manager/BackpackManager.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "track/ReduzZarvoTrack.h"

namespace {

const char kLayout[] = "csb/csb_ui_1080/backpack/dialog_backpack.csb";
const char kCellLayout[] = "csb/csb_ui_1080/backpack/node_backpack_prop.csb";

std::string icon_of(const std::string& id) { return "baby/task_icon/award/" + id + ".png"; }

// The result points into the manager's own list, so it shows later changes there and must not be
// kept once the list is filled anew. An unknown id gives null.
BackpackConfig* good_of(const std::string& id) {
    for (BackpackConfig& config : BackpackManager::getInstance()->backpack_configs) {
        if (config.props_id == id) return &config;
    }
    return nullptr;
}

}  // namespace

DialogBackpack* DialogBackpack::make(plat::Node* parent, int z_order, DialogListener* listener) {
    return make_dialog<DialogBackpack>(parent, z_order, listener);
}

void DialogBackpack::of_init_ui() {
    // This comes first because the grid and the first selection both read the list it resets.
    BackpackManager::getInstance()->of_reset_current_backpack_data();

    csb_path = kLayout;
    root = PUI::of_create_dialog(this, csb_path, 0, g->dialog_scale, 60);
    if (!root) {
        plat::logWarning("DialogBackpack: layout %s does not load", kLayout);
        return;
    }
    g->of_set_ui_by_country(root);

    dialog_kit::on_click(root, "button_close", [this] { on_close(); });
    dialog_kit::on_click(root, "button_props_buy", [this] { on_props_buy(); });

    // on_click_props ignores the id that is already selected, so a stale value here could leave
    // the detail panel unfilled.
    selected_props_id.clear();
    of_build_grid();
    const auto& goods = BackpackManager::getInstance()->backpack_configs;
    if (!goods.empty()) on_click_props(goods.front().props_id);
}

void DialogBackpack::of_build_grid() {
    auto* view = dynamic_cast<plat::ui::ScrollView*>(PUI::of_find_by_name(root, "scrollView_backpack_content"));
    if (!view) return;
    const auto& goods = BackpackManager::getInstance()->backpack_configs;
    // Rounds up to whole rows: 8 goods give 2 rows and 9 give 3.
    const size_t rows = (goods.size() + 3) / 4;
    // 740 is four rows of 185. Up to four rows keep the inner size of the layout; five rows make
    // it 925.
    float height = 740;
    if (rows >= 5) {
        height = static_cast<float>(rows) * 185;
        view->setInnerContainerSize(plat::Size(825, height));
    }
    for (size_t i = 0; i < goods.size(); ++i) {
        const BackpackConfig& good = goods[i];
        plat::Node* cell = plat::LayoutLoader::createNode(kCellLayout);
        if (!cell) continue;
        g->of_set_ui_by_country(cell);
        // Height counts from the bottom, so rows are placed downwards from the top. With height
        // 740, index 5 is in column 1 of row 1 and lands at x 250, y 458.
        cell->setPosition(85 + static_cast<float>(i % 4) * 165, (height - 97) - static_cast<float>(i / 4) * 185);
        view->addChild(cell, 1);
        // The name is the key by which on_click_props and of_refresh_bought_cell find this cell
        // later.
        cell->setName(good.props_id);
        PUI::of_sprite_set_texture(dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(cell, "sp_props_icon")),
                                   icon_of(good.props_id));
        PUI::of_find_by_name_textbmfont_set_text(cell, "label_props_number", PF::tostring(good.props_number));
        // The click handler outlives this loop, so it captures its own copy of the id.
        const std::string id = good.props_id;
        // The button lets touches through, so a drag that begins on a cell can still scroll the
        // view.
        if (auto* button = dialog_kit::on_click(cell, "button_props", [this, id] { on_click_props(id); }))
            button->setSwallowTouches(false);
    }
}

void DialogBackpack::on_close() {
    // With a listener, closing is left to it; the dialog does not close itself as well.
    if (listener) listener->doDialogAction(this, backpack_closed);
    else of_close_dialog();
}

void DialogBackpack::on_click_props(std::string id) {
    if (id == selected_props_id) return;
    plat::Node* view = PUI::of_find_by_name(root, "scrollView_backpack_content");
    // The two ids differ because of the early return above, so hiding the old frame afterwards
    // cannot hide the new one.
    if (!id.empty()) {
        if (plat::Node* cell = PUI::of_find_by_name(view, id)) PUI::of_find_by_name_set_visible(cell, "sp_props_frame_2", true);
    }
    if (!selected_props_id.empty()) {
        if (plat::Node* cell = PUI::of_find_by_name(view, selected_props_id)) {
            PUI::of_find_by_name_set_visible(cell, "sp_props_frame_2", false);
        }
    }
    if (const BackpackConfig* good = good_of(id)) {
        PUI::of_find_by_name_set_visible(root, "sp_buy_frame", true);
        PUI::of_find_by_name_text_set_text(root, "label_props_icon_name",
                                           g->of_get_string_by_language(good->props_name_id));
        PUI::of_find_by_name_text_set_text(root, "label_props_explain",
                                           g->of_get_string_by_language(good->props_explain_id));
        PUI::of_sprite_set_texture(dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(root, "sp_backpack_props_icon")),
                                   icon_of(good->props_id));
        // A bundle of 3 reads "X3"; a count below 1 leaves the label blank.
        PUI::of_find_by_name_textbmfont_set_text(
            root, "label_props_buy_number", good->props_buy_number >= 1 ? "X" + PF::tostring(good->props_buy_number) : "");
        // A price below 1 means the good is not for sale, so the button goes. It must be shown
        // again for other goods because the panel is reused.
        if (good->props_price < 1) {
            PUI::of_find_by_name_set_visible(root, "button_props_buy", false);
        } else {
            PUI::of_find_by_name_set_visible(root, "button_props_buy", true);
            if (auto* price = dynamic_cast<plat::ui::Text*>(PUI::of_find_by_name(root, "label_buy_price"))) {
                price->setString(PF::tostring(good->props_price));
                // Prices of four digits or more take the smaller font: 999 is drawn at 35, 1000 at
                // 28.
                price->setFontSize(good->props_price <= 999 ? 35 : 28);
            }
        }
    }
    selected_props_id = id;
}

void DialogBackpack::on_props_buy() {
    const BackpackConfig* found = good_of(selected_props_id);
    if (!found) return;
    // A copy keeps the price and bundle size the same for the checks, the payment and the
    // tracking, whatever the save does to the list.
    const BackpackConfig good = *found;
    // A good whose purchase would grant nothing costs nothing.
    if (!BackpackManager::of_is_sellable(good)) {
        plat::logWarning("BackpackManager: %s is not a good that can be bought; no coins taken",
                         good.props_id.c_str());
        return;
    }
    ReduzMagic& wallet = *g->magic;
    if (wallet.money1 < good.props_price) {
        // Checked before the argument is set, so that no mode is left behind for a shop that is
        // not opened.
        if (!parent) return;
        // The shop reads its mode from here while it is being created, so this has to come before
        // create.
        g->dialog_argument = "buy_coins";
        DialogPub::of_attach(DialogBuyCoin1::create(), parent, 999, this);
        return;
    }
    // Asked before anything changes: a refusal here leaves both the coins and the goods as they
    // were.
    if (!award_saves::can_land("the bag's good")) return;
    {
        // The coins and the goods land together.
        plat::SaveGroup purchase;
        award_saves::expect_group("the bag good's price");
        wallet.money1 -= good.props_price;
        wallet.of_save();
        BackpackManager::getInstance()->of_save_props_buy(good);
    }
    // The local copy still has the count from before the purchase, so the cell is given only the
    // id and the amount and looks the good up again.
    of_refresh_bought_cell(good.props_id, good.props_buy_number);
    if (g->tracker) g->tracker->of_track_money1_use("bagbuy_" + good.props_id, good.props_buy_number, good.props_price);
}

void DialogBackpack::of_refresh_bought_cell(const std::string& id, int bought) {
    plat::Node* cell = PUI::of_find_by_name(PUI::of_find_by_name(root, "scrollView_backpack_content"), id);
    const BackpackConfig* good = good_of(id);
    if (!cell || !good) return;
    if (plat::Node* added = PUI::of_find_by_name(cell, "label_add_props_number")) {
        // MoveBy is relative, so the label is put back to its start first; otherwise quick
        // purchases would push it higher each time. It rises from y -20 to 30 in 0.8 s.
        added->setPosition(0, -20);
        PUI::of_find_by_name_textbmfont_set_text(added, "label_add_props_number", "+" + PF::tostring(bought));
        added->stopAllActions();
        added->runAction(plat::Sequence::create(plat::Show::create(), plat::MoveBy::create(0.8f, plat::Vec2(0, 50)),
                                                plat::Hide::create()));
    }
    PUI::of_find_by_name_textbmfont_set_text(cell, "label_props_number", PF::tostring(good->props_number));
}

void DialogBackpack::doDialogAction(DialogPub* sender, DialogAction code) {
    // Nothing in the bag opens the level-start dialog yet, so only its close
    // is answered; the shop closes itself.
    if (code == select_close && sender) sender->of_close_dialog();
}

void DialogBackpack::of_start_match3_do() {
    // Set before the switch because the new scene is made inside replace_scene and may read it
    // there.
    g->dialog_argument = "DialogBabyDressup_open_LayerGame";
    SceneRouter::replace_scene("LayerGame");
}
