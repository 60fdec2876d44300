#include "boardview/SpriteReduz.h"

#include <cmath>

#include "boardview/EffectGame.h"
#include "boardview/PanelGame.h"
#include "engine/Actions.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

using plat::Vec2;

// --- board pictures -----------------------------------------------------------

SpriteBoard* SpriteBoard::createWithSpriteFrameName(const std::string& name) {
    auto* s = new SpriteBoard();
    if (!s->initWithSpriteFrameName(name)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

SpriteBoard* SpriteBoard::createWithFile(const std::string& file) {
    auto* s = new SpriteBoard();
    if (!s->initWithFile(file)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

SpriteBoard* SpriteBoard::of_create_child(plat::Node* parent, const std::string& name, const Vec2& at, int z) {
    if (!parent) return nullptr;
    SpriteBoard* s = createWithSpriteFrameName(name);
    if (!s) return nullptr;
    s->setPosition(at);
    parent->addChild(s, z);
    return s;
}

bool SpriteBoard::initWithSpriteFrameName(const std::string& name) {
    if (name.empty()) return false;
    if (plat::SpriteFrameCache::getInstance()->getSpriteFrameByName(name) &&
        plat::Sprite::initWithSpriteFrameName(name)) {
        has_picture_ = true;
        return true;
    }
    return initEmptyNamed(name, true);
}

bool SpriteBoard::initWithFile(const std::string& file) {
    if (file.empty()) return false;
    if (plat::loadTextureIfPresent(file) && plat::Sprite::initWithFile(file)) {
        has_picture_ = true;
        return true;
    }
    return initEmptyNamed(file, false);
}

bool SpriteBoard::initEmptyNamed(const std::string& name, bool is_frame) {
    if (!plat::Sprite::init()) return false;
    setContentSize(plat::Size(kPictureSize, kPictureSize));
    setResourceName(name, is_frame);
    has_picture_ = false;
    return true;
}

// --- the piece sprite ---------------------------------------------------------

SpriteReduz* SpriteReduz::createWithSpriteFrameName(const std::string& name, PanelGame* owner) {
    auto* s = new SpriteReduz();
    s->panel = owner;
    if (!s->initWithSpriteFrameName(name)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

SpriteReduz::SpriteReduz() {
    act_tags.clear();
    of_clear_down_info();
}

SpriteReduz::~SpriteReduz() = default;

float SpriteReduz::piece_scale() const { return panel ? panel->symbol_scale_x : 1.0f; }

void SpriteReduz::of_clear_down_info() {
    is_down = false;
    is_down_2 = false;
    is_jump = false;
}

void SpriteReduz::down_end() { is_down = false; }
void SpriteReduz::down_end_2() { is_down_2 = false; }
void SpriteReduz::jump_end() { is_jump = false; }

void SpriteReduz::of_stop_tagged_actions() {
    for (int32_t tag : act_tags) stopAllActionsByTag(tag);
    setScale(piece_scale());
    setRotation(0);
    act_tags.clear();
}

void SpriteReduz::run_tagged(plat::Action* action, int tag) {
    action->setTag(tag);
    act_tags.push_back(tag);
    runAction(action);
}

namespace {
plat::FiniteTimeAction* scale_pulse(float seconds, float s) {
    return plat::Sequence::create(plat::ScaleTo::create(seconds, 1.2f * s), plat::ScaleTo::create(seconds, s));
}
}  // namespace

float SpriteReduz::do_move(PanelGame*, float seconds, const Vec2& target) {
    const float s = piece_scale();
    plat::Action* move = plat::Sequence::create(
        plat::MoveTo::create(seconds, target), plat::CallFunc::create([this, s] { setScale(s); }),
        plat::CallFunc::create([this] { down_end(); }), plat::CallFunc::create([this] { down_end_2(); }));
    of_stop_tagged_actions();
    is_down = true;
    is_down_2 = true;
    is_jump = false;
    run_tagged(move, kTagMove);
    run_tagged(scale_pulse(seconds, s), kTagMovePulse);
    return 1.0f;
}

float SpriteReduz::do_move_without_exchange(float seconds, const Vec2& first, const Vec2& second) {
    const float s = piece_scale();
    plat::Action* action = plat::Spawn::create(
        plat::Sequence::create(plat::MoveTo::create(seconds, first), plat::MoveTo::create(seconds, second),
                               plat::CallFunc::create([this] { down_end(); }),
                               plat::CallFunc::create([this] { down_end_2(); })),
        scale_pulse(seconds, s));
    of_stop_tagged_actions();
    is_down = true;
    is_down_2 = true;
    is_jump = false;
    run_tagged(action, kTagMoveBack);
    return 1.0f;
}

float SpriteReduz::do_jump(const Vec2& target, float) {
    plat::Action* jump =
        plat::Sequence::create(plat::MoveTo::create(0.5f, target), plat::CallFunc::create([this] { jump_end(); }));
    of_stop_tagged_actions();
    is_jump = true;
    is_down = false;
    is_down_2 = false;
    run_tagged(jump, kTagJump);
    return 1.0f;
}

void SpriteReduz::of_play_shake(float seconds) {
    int n = static_cast<int>(seconds * 0.5f / 0.05f);
    if (n < 1) n = 1;
    plat::FiniteTimeAction* swing =
        plat::Sequence::create(plat::RotateTo::create(0.05f, 10), plat::RotateTo::create(0.05f, -10));
    run_tagged(plat::Sequence::create(plat::Repeat::create(swing, static_cast<unsigned>(n)),
                                      plat::RotateTo::create(0.05f, 0)),
               kTagShake);
}

void SpriteReduz::of_play_cant_swap() {
    if (plat::ActionInterval* shake = EffectGame::create_shake(0.2f, 1.0f, 1)) run_tagged(shake, kTagCantSwap);
}

void SpriteReduz::set_leg(const Vec2& target) {
    dd_to = target;
    dd_dir = Vec2(target.x - dd_from.x >= 0 ? 1.0f : -1.0f, target.y - dd_from.y >= 0 ? 1.0f : -1.0f);
    dd_dist = Vec2(std::fabs(target.x - dd_from.x), std::fabs(target.y - dd_from.y));
    dd_ratio = dd_dist.y == 0 ? 1.0f : dd_dist.x / dd_dist.y;
}

void SpriteReduz::dd_init_downing_state(const Vec2& target) {
    of_stop_tagged_actions();
    of_clear_down_info();
    dd_from = getPosition();
    set_leg(target);
    dd_downing = true;
    dd_time = 0;
}

void SpriteReduz::dd_reset_downing_to(const Vec2& target) { set_leg(target); }

bool SpriteReduz::dd_update_downing_pos(float dt) {
    if (!dd_waiting_) dd_time += dt;
    const float t = static_cast<float>(dd_time);
    const float k = dd_dist.x == 0 ? 300.0f : 0.0f;
    const float s = 300.0f * t + k * t * t;
    float x = dd_from.x + dd_dir.x * dd_ratio * s;
    if ((dd_dir.x < 0 && x < dd_to.x) || (dd_dir.x > 0 && x > dd_to.x)) x = dd_to.x;
    const float y = dd_from.y + dd_dir.y * s;
    setPosition(x, y);
    return (x - dd_to.x) * dd_dir.x >= 0 && (y - dd_to.y) * dd_dir.y >= 0;
}

void SpriteReduz::set_dd_waiting(bool waiting) {
    if (waiting && panel) panel->sprites_may_wait = true;
    dd_waiting_ = waiting;
}

void SpriteReduz::dd_end_downing() {
    dd_downing = false;
    setPosition(dd_to);
    plat::FiniteTimeAction* land = get_land_action(dd_to);
    of_stop_tagged_actions();
    of_clear_down_info();
    run_tagged(land, kTagLand);
}

plat::FiniteTimeAction* SpriteReduz::get_land_action(const Vec2& target) {
    const float s = piece_scale();
    const float x = target.x, y = target.y;
    auto step = [](float seconds, float sx, float sy, const Vec2& to) -> plat::ActionInterval* {
        return plat::Spawn::create(plat::ScaleTo::create(seconds, sx, sy), plat::MoveTo::create(seconds, to));
    };
    return plat::Sequence::create(plat::EaseSineOut::create(step(0.08f, 1.2f * s, 0.8f * s, Vec2(x, y - 12 * s))),
                                  plat::EaseSineInOut::create(step(0.12f, 0.9f * s, 1.1f * s, Vec2(x, y + 5 * s))),
                                  step(0.12f, 1.06f * s, 0.94f * s, Vec2(x, y - 6 * s)),
                                  step(0.12f, 0.97f * s, 1.03f * s, Vec2(x, y + 2 * s)),
                                  step(0.12f, s, s, Vec2(x, y)));
}
