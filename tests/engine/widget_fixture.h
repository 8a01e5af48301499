#pragma once
// A running scene with a few images for the touch widgets, and a catcher
// behind everything that claims whatever touch the widgets let through.
#include <gtest/gtest.h>

#include <memory>

#include "engine/all.h"
#include "harness/harness.h"
#include "harness/temp_dir.h"
#include "png_writer.h"

namespace tvx::test {

class TouchCatcher : public eng::Node {
public:
    static TouchCatcher* create() {
        auto* n = new TouchCatcher();
        n->autorelease();
        return n;
    }
    void onEnter() override {
        eng::Node::onEnter();
        if (added_) return;
        added_ = true;
        eng::TouchListener* l = eng::TouchListener::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [this](eng::Touch*, eng::Event*) {
            ++began;
            return true;
        };
        eng::Director::get().input().addListener(l, this);
    }
    int began = 0;

private:
    bool added_ = false;
};

class WidgetTest : public ::testing::Test {
protected:
    WidgetTest() {
        dir_.write("btn.png", solidPng(100, 50, 255, 255, 255));
        dir_.write("btn_on.png", solidPng(100, 50, 100, 100, 100));
        dir_.write("blank_40x40_16.png", solidPng(40, 40, 255, 255, 255));
        HarnessOptions o;
        o.assetRoot = dir_.path();
        h_ = std::make_unique<Harness>(o);
        scene_ = eng::Scene::create();
        catcher_ = TouchCatcher::create();
        scene_->addChild(catcher_, -100);
    }
    // Adds the node to the scene and runs it (one frame).
    void start(eng::Node* content = nullptr) {
        if (content) scene_->addChild(content);
        h_->run(scene_);
    }
    TempDir dir_;
    std::unique_ptr<Harness> h_;
    eng::Scene* scene_ = nullptr;
    TouchCatcher* catcher_ = nullptr;
};

}  // namespace tvx::test
