// The album's super pieces: the counter and energy bar, the count-up of new
// energy, the ask bubble on an empty place, the flight and the one-time guide.
#include "album/DialogPhoto.h"
#include "album/ReduzPhotoCollect.h"
#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/ActionEase.h"
#include "engine/ActionTimeline.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "manager/ReduzManager.h"

using plat::Node;
using plat::Vec2;

namespace {

const char kEnergyTimer[] = "photo_energy_count_up";
const char kAskLayout[] = "csb/csb_ui_1080/photo_collect/node_ask_use_super_piece.csb";
const char kAskUpLayout[] = "csb/csb_ui_1080/photo_collect/node_ask_use_super_piece_up.csb";
const char kGuideLayout[] = "csb/csb_ui_1080/photo_collect/node_photo_guide.csb";

Node* find(Node* root, const std::string& name) { return PUI::of_find_by_name(root, name); }

Vec2 world_of(const Node* node) {
    const Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// The counter's parts; false when one is missing.
struct Counter {
    plat::ui::TextBMFont* count = nullptr;
    plat::ui::TextBMFont* energy = nullptr;
    plat::ui::LoadingBar* bar = nullptr;

    explicit Counter(Node* root) {
        Node* right = find(root, "node_right");
        Node* progress = find(right, "node_progress");
        bar = dynamic_cast<plat::ui::LoadingBar*>(find(right, "loadingbar_1"));
        count = dynamic_cast<plat::ui::TextBMFont*>(find(progress, "fnt_progress_num"));
        energy = dynamic_cast<plat::ui::TextBMFont*>(find(progress, "fnt_progress_total"));
    }
    bool whole() const { return count && energy && bar; }
    void draw(int pieces, int shown, int div) const {
        energy->setString(std::to_string(shown) + "/" + std::to_string(div));
        count->setString(std::to_string(pieces));
        bar->setPercent(static_cast<float>(shown * 100 / div));
    }
};

// The guide's marker file is there (its text does not matter).
bool guide_used() {
    auto* files = plat::FileUtils::getInstance();
    std::string text;
    return files->readFile(files->getWritablePath() + DialogPhoto::kGuideFile, text);
}

}  // namespace

void DialogPhoto::of_init_super_piece() {
    const Counter counter(csb_root);
    ReduzPhotoCollect* model = g->photo_collect;
    if (!counter.whole() || !model) return;
    const int div = model->of_get_piece_energy_div();
    if (div <= 0) return;
    counter.draw(model->of_get_super_piece_count(), model->of_get_piece_energy_old(), div);
}

void DialogPhoto::of_check_super_piece(int photo) {
    ReduzPhotoCollect* model = g->photo_collect;
    if (!model) return;
    anim_super_piece_count = model->of_get_super_piece_count();
    anim_energy = model->of_get_piece_energy_old();
    anim_energy_left = model->of_get_piece_energy_new();
    anim_energy_div = model->of_get_piece_energy_div();
    if (anim_energy_left > 0) {
        is_energy_playing = true;
        // Folded and saved at once: closing during the count-up loses nothing.
        model->of_add_super_piece();
        schedule([this](float dt) { of_play_energy_animation(dt); }, 0.02f, kEnergyTimer);
        return;
    }
    const std::vector<int> pieces = model->of_get_pieces(photo);
    int free_piece = -1;
    for (size_t i = 0; i < pieces.size() && free_piece < 0; ++i)
        if (pieces[i] == PIECE_FREE) free_piece = static_cast<int>(i);
    if (anim_super_piece_count >= 1 && free_piece >= 0 && !guide_used())
        guide_use_super_piece(photo, free_piece);
}

void DialogPhoto::of_play_energy_animation(float /*dt*/) {
    const Counter counter(csb_root);
    if (!csb_root || !counter.whole() || anim_energy_div <= 0) {
        of_stop_energy_animation();
        return;
    }
    const int left = anim_energy_left;
    if (left >= 1) {
        anim_energy_left = left - 1;
        anim_energy += 1;
    } else {
        anim_energy_left = 0;
    }
    counter.draw(anim_super_piece_count + anim_energy / anim_energy_div, anim_energy % anim_energy_div, anim_energy_div);
    if (left <= 0) of_stop_energy_animation();
}

void DialogPhoto::of_stop_energy_animation() {
    is_energy_playing = false;
    unschedule(kEnergyTimer);
}

void DialogPhoto::on_super_piece_introduce() {
    Node* progress = find(find(csb_root, "node_right"), "node_progress");
    if (!progress) return;
    progress->runAction(plat::Sequence::create(plat::ScaleTo::create(0.1f, 0.9f), plat::ScaleTo::create(0.05f, 1.0f)));
    Node* bubble = find(csb_root, "node_super_piece_introduce_container");
    if (!bubble || bubble->isVisible() || bubble->getNumberOfRunningActions() > 0) return;
    bubble->runAction(plat::Sequence::create(plat::DelayTime::create(0.15f), plat::Show::create(),
                                             plat::DelayTime::create(2.0f), plat::Hide::create()));
    g->play_click();
    if (auto* close = dynamic_cast<plat::ui::Widget*>(find(bubble, "panel_close_super_piece_dialog"))) {
        close->setTouchEnabled(true);
        close->addClickEventListener([this](plat::Ref* sender) { on_close_super_piece_introduce(sender); });
    }
}

void DialogPhoto::on_close_super_piece_introduce(plat::Ref* /*sender*/) {
    if (Node* bubble = find(csb_root, "node_super_piece_introduce_container")) {
        bubble->stopAllActions();
        bubble->setVisible(false);
    }
}

void DialogPhoto::on_click_lyt_use_super_piece(plat::Ref* sender) {
    auto* slot = dynamic_cast<plat::ui::Layout*>(sender);
    ReduzPhotoCollect* model = g->photo_collect;
    if (!slot || !model) return;
    const Vec2 point = world_of(slot);
    int photo = 0, piece = 0;
    ReduzPhotoCollect::of_unpack_photo_id_and_piece_id(slot->getTag(), photo, piece);
    const std::vector<int> pieces = model->of_get_pieces(photo);
    if (piece < 0 || piece >= static_cast<int>(pieces.size()) || pieces[static_cast<size_t>(piece)] != PIECE_FREE)
        return;
    if (model->of_get_super_piece_count() < 1) {
        play_super_piece_ani();
        return;
    }
    on_click_close_super_piece();
    const bool upward = piece % 4 == 0;
    Node* bubble = plat::LayoutLoader::createNode(upward ? kAskUpLayout : kAskLayout);
    if (!bubble) return;
    g->of_set_ui_by_country(bubble);
    bubble->setScale(g->dialog_scale);
    const plat::Size s = slot->getContentSize();
    bubble->setPosition(Vec2(s.width / 2, s.height / 2));
    slot->addChild(bubble);
    g->of_set_ui_by_country(bubble);
    on_select_piece(piece);
    PUI::of_find_by_name_set_visible(bubble, "trans_language_photo_items_exp_01", true);
    PUI::of_find_by_name_set_visible(bubble, "trans_language_owned", false);
    dialog_kit::on_click(bubble, "button_close", [this] { on_click_close_super_piece(); });
    if (auto* use = dynamic_cast<plat::ui::Button*>(find(bubble, "button_use"))) {
        use->addClickEventListener(
            [this, photo, piece, point](plat::Ref* tapped) { on_click_btn_use_super_piece(tapped, photo, piece, point); });
    }
    g->play_click();
}

void DialogPhoto::play_super_piece_ani() {
    Node* icon = find(find(find(csb_root, "node_right"), "node_progress"), "spr_progress_r");
    if (!icon || icon->getNumberOfRunningActions() > 0) return;
    const float s = icon->getScale();
    icon->runAction(plat::Spawn::create(
        plat::Sequence::create(plat::RotateTo::create(0.2f, -30), plat::RotateTo::create(0.4f, 30),
                               plat::RotateTo::create(0.2f, 0)),
        plat::Sequence::create(plat::ScaleTo::create(0.4f, s + 0.3f), plat::ScaleTo::create(0.4f, s))));
}

void DialogPhoto::on_click_close_super_piece() {
    on_select_piece(-1);
    Node* slots = find(find(find(csb_root, "node_left_container"), "panel_white_bg"), "node_pos_for_piece_ok_ani");
    if (!slots) return;
    for (int n = 0; n < ReduzPhotoCollect::kPieceCount; ++n)
        if (Node* slot = find(slots, "panel_" + std::to_string(n))) slot->removeAllChildren();
    g->play_click();
}

void DialogPhoto::on_click_btn_use_super_piece(plat::Ref* /*sender*/, int photo, int piece, const Vec2& point) {
    on_select_piece(-1);
    on_click_close_super_piece();
    ReduzPhotoCollect* model = g->photo_collect;
    // Spent and placed before the flight: a second tap finds the place
    // taken, or no super piece left.
    if (!of_place_piece(photo, piece, [model, photo, piece] { return model->of_place_super_piece(photo, piece); })) return;
    of_init_super_piece();
    of_start_placing_chain();

    plat::Sprite* flyer = plat::Sprite::create("photoes/panel_finish/ani.png");
    if (!flyer) flyer = plat::Sprite::create();
    flyer->setTag(ReduzPhotoCollect::of_pack_photo_id_and_piece_id(photo, piece));
    Node* icon = find(find(csb_root, "node_right"), "spr_progress_r");
    if (!icon) {
        // Nowhere to fly from: the piece goes in at once.
        super_piece_ani_finish_callback(flyer, point);
        return;
    }
    const plat::Size visible = plat::Director::getInstance()->getVisibleSize();
    flyer->setPosition(csb_root->convertToNodeSpace(world_of(icon)));
    flyer->setScale(0.2f);
    csb_root->addChild(flyer);
    const Vec2 middle = csb_root->convertToNodeSpace(Vec2(visible.width / 2, visible.height / 2));
    const Vec2 end = csb_root->convertToNodeSpace(point);
    flyer->runAction(plat::Sequence::create(
        plat::Spawn::create(plat::MoveTo::create(0.3f, middle), plat::ScaleTo::create(0.3f, 1.0f)),
        plat::EaseBackOut::create(plat::RotateBy::create(1.2f, plat::Vec3(0, 360, 0))),
        plat::Spawn::create(plat::MoveTo::create(0.2f, end), plat::ScaleTo::create(0.2f, 0.4f)),
        plat::CallFunc::create([this, flyer, point] { super_piece_ani_finish_callback(flyer, point); }),
        plat::RemoveSelf::create()));
}

void DialogPhoto::super_piece_ani_finish_callback(Node* node, const Vec2& point) {
    auto* flyer = dynamic_cast<plat::Sprite*>(node);
    if (!flyer) return;
    int photo = 0, piece = 0;
    ReduzPhotoCollect::of_unpack_photo_id_and_piece_id(flyer->getTag(), photo, piece);
    Node* pieces = find(find(find(csb_root, "node_left_container"), "panel_white_bg"), "node_pieces");
    auto* sprite = dynamic_cast<plat::Sprite*>(find(pieces, "sp_piece_" + std::to_string(piece)));
    if (!sprite) {
        of_reset_is_playing_ani();
        return;
    }
    sprite->setVisible(true);
    of_create_clipping_node_then_add_to_piece(sprite, photo, piece, 1);
    // The chain the flight stood for goes on as the placing chain.
    of_reset_is_playing_ani();
    of_work_after_piece_status_turn_to_ok(photo, piece, point);
    of_init_super_piece();
}

void DialogPhoto::guide_use_super_piece(int photo, int piece) {
    Node* container = find(csb_root, "node_guide_container");
    Node* slots = find(find(find(csb_root, "node_left_container"), "panel_white_bg"), "node_pos_for_piece_ok_ani");
    Node* slot = find(slots, "panel_" + std::to_string(piece));
    if (!container || !slot) return;
    container->removeAllChildren();
    const plat::Size s = slot->getContentSize();
    const Vec2 position = container->convertToNodeSpace(slot->convertToWorldSpace(Vec2(s.width / 2, s.height / 2)));
    const Vec2 point = world_of(slot);
    Node* guide = plat::LayoutLoader::createNode(kGuideLayout);
    if (!guide) return;
    g->of_set_ui_by_country(guide);
    guide->setScale(g->dialog_scale);
    guide->setPosition(position);
    if (plat::ActionTimeline* timeline = plat::LayoutLoader::createTimeline(kGuideLayout)) {
        guide->runAction(timeline);
        timeline->gotoFrameAndPlay(0, true);
    }
    container->addChild(guide);
    if (auto* click = dynamic_cast<plat::ui::Widget*>(find(guide, "panel_photo_guide_click"))) {
        click->setTouchEnabled(true);
        click->addClickEventListener(
            [this, photo, piece, point](plat::Ref*) { do_use_super_piece_after_guide(photo, piece, point); });
    }
}

void DialogPhoto::do_use_super_piece_after_guide(int photo, int piece, const Vec2& point) {
    Node* container = find(csb_root, "node_guide_container");
    if (!container) return;
    container->removeAllChildren();
    PF::save_string(kGuideFile, "use");
    on_click_btn_use_super_piece(nullptr, photo, piece, point);
}
