/*
 * Holds a stencil node outside the child list and passes enter, exit and cleanup on to it by hand.
 * stencil_entered_ pairs each enter with one exit.
 */
#include "engine/ClippingNode.h"

namespace plat {

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* c = new ClippingNode();
    c->init(stencil);
    c->autorelease();
    return c;
}

bool ClippingNode::init() { return init(nullptr); }

bool ClippingNode::init(Node* stencil) {
    setStencil(stencil);
    alpha_threshold_ = 1;
    inverted_ = false;
    return true;
}

ClippingNode::~ClippingNode() { exitStencil(); }

void ClippingNode::enterStencil() {
    // A stencil that has a parent or already runs gets these calls from elsewhere; entering it
    // here would do so twice.
    if (!stencil_ || stencil_entered_ || stencil_->getParent() || stencil_->isRunning()) return;
    stencil_entered_ = true;
    stencil_->onEnter();
    stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::exitStencil() {
    if (!stencil_ || !stencil_entered_) return;
    stencil_entered_ = false;
    if (stencil_->isRunning()) {
        stencil_->onExitTransitionDidStart();
        stencil_->onExit();
    }
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_.get()) return;
    // The old stencil must exit while stencil_ still points to it, before the assignment drops the
    // reference.
    exitStencil();
    stencil_ = stencil;
    if (running_) enterStencil();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    enterStencil();
}

void ClippingNode::onExit() {
    exitStencil();
    Node::onExit();
}

void ClippingNode::cleanup() {
    // A stencil with a parent is left to that parent's cleanup.
    if (stencil_ && !stencil_->getParent()) stencil_->cleanup();
    Node::cleanup();
}

}  // namespace plat
