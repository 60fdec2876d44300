#pragma once
#include "engine/Node.h"

namespace plat {

// Shows its children only where the stencil is drawn (or, inverted, where
// it is not). Headless: the stencil and the settings are recorded.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    bool init() override;
    bool init(Node* stencil);

    // The stencil is kept, not added as a child; it follows the clipping
    // node in and out of the running scene.
    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    // Stencil pixels with alpha above this count (1: the whole stencil box).
    void setAlphaThreshold(float t) { alpha_threshold_ = t; }
    float getAlphaThreshold() const { return alpha_threshold_; }
    void setInverted(bool i) { inverted_ = i; }
    bool isInverted() const { return inverted_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    ~ClippingNode() override;

private:
    void enterStencil();
    void exitStencil();
    RefPtr<Node> stencil_;
    bool stencil_entered_ = false;  // we ran its onEnter (it has no parent of its own)
    float alpha_threshold_ = 1;
    bool inverted_ = false;
};

}  // namespace plat
