#pragma once
// A running scene on a fresh director, for platform tests that drive
// touches, keys and frames by hand.
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Node.h"

namespace plat_test {

class SceneTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        plat::Director* d = plat::Director::getInstance();
        d->reset();
        if (!d->getOpenGLView()) d->setOpenGLView(plat::GLView::create("test"));
        view = d->getOpenGLView();
        scene = plat::Scene::create();
        d->runWithScene(scene);
        d->applyPendingScene();
    }
    void TearDown() override { plat::Director::getInstance()->reset(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) plat::Director::getInstance()->mainLoop(kFrame);
    }

    plat::GLView* view = nullptr;
    plat::Scene* scene = nullptr;
};

}  // namespace plat_test
