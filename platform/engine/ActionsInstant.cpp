/*
 * One-shot actions that change the target node or call a function. Each does its work in update()
 * and ignores the time passed in, so whoever drives the action decides when it happens and how
 * often. The create() functions return autoreleased objects, and clone() builds a new action from
 * the stored parameters.
 */
#include "engine/ActionsInstant.h"

#include <utility>

#include "engine/Node.h"

namespace plat {

namespace {
template <class T>
T* autoreleased(T* a) {
    a->autorelease();
    return a;
}
}  // namespace

Show* Show::create() { return autoreleased(new Show()); }
void Show::update(float) {
    if (target_) target_->setVisible(true);
}
Show* Show::clone() const { return create(); }

Hide* Hide::create() { return autoreleased(new Hide()); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}
Hide* Hide::clone() const { return create(); }

ToggleVisibility* ToggleVisibility::create() { return autoreleased(new ToggleVisibility()); }
// Reads the visibility when it runs, not when it is created, so two runs in a row leave the node
// as it was.
void ToggleVisibility::update(float) {
    if (target_) target_->setVisible(!target_->isVisible());
}
ToggleVisibility* ToggleVisibility::clone() const { return create(); }

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->init(cleanup);
    return autoreleased(a);
}
bool RemoveSelf::init(bool cleanup) {
    cleanup_ = cleanup;
    return true;
}
void RemoveSelf::update(float) {
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}
RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }

Place* Place::create(const Vec2& pos) {
    auto* a = new Place();
    a->initWithPosition(pos);
    return autoreleased(a);
}
bool Place::initWithPosition(const Vec2& pos) {
    position_ = pos;
    return true;
}
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}
Place* Place::clone() const { return create(position_); }

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc();
    a->initWithFunction(std::move(fn));
    return autoreleased(a);
}
bool CallFunc::initWithFunction(std::function<void()> fn) {
    function_ = std::move(fn);
    return true;
}
void CallFunc::execute() {
    // Calling an empty std::function throws, so an action made without a function does nothing
    // instead.
    if (function_) function_();
}
// Goes through the virtual execute(), which is how CallFuncN gets its own call without overriding
// update().
void CallFunc::update(float) { execute(); }
CallFunc* CallFunc::clone() const { return create(function_); }

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    auto* a = new CallFuncN();
    a->initWithFunction(std::move(fn));
    return autoreleased(a);
}
bool CallFuncN::initWithFunction(std::function<void(Node*)> fn) {
    // Kept apart from the inherited function_, which create() leaves empty here; execute() and
    // clone() must therefore both be overridden to use this one.
    function_n_ = std::move(fn);
    return true;
}
void CallFuncN::execute() {
    if (function_n_) function_n_(target_);
}
CallFuncN* CallFuncN::clone() const { return create(function_n_); }

}  // namespace plat
