/*
 * A small application that leaves a visible or stored trace of what the desktop player does to it.
 * Launching builds one scene with a ProbeLayer, whose listeners turn touches and the Back key into
 * sprite moves, store counters and host calls, while a scheduled tick stores the clock and a
 * random draw. Going to the background and returning are recorded in the same store, so a test can
 * judge a session from its pictures, store and host calls.
 */
#include "probe_app.h"

#include <string>

#include "app/host_call.h"
#include "engine/all.h"

namespace tarvex::desktop::test {
namespace {

class ProbeLayer : public eng::Layer {
public:
    // init() runs before the layer is handed out, so the caller gets it with its children,
    // listeners and tick in place. autorelease() leaves the layer for a parent to keep, which is
    // why it is added to the scene at once.
    static ProbeLayer* create() {
        auto* l = new ProbeLayer();
        l->init();
        l->autorelease();
        return l;
    }
    std::string className() const override { return "ProbeLayer"; }

protected:
    bool init() override {
        eng::Layer::init();
        setName("ProbeLayer");
        auto* bg = eng::ColorLayer::create(eng::Color4B(0, 0, 80, 255), 640, 1136);
        bg->setName("background");
        addChild(bg, 0);

        // 4 x 4 pixels of four bytes, all 255. White lets the tint below show as pure red.
        std::vector<std::uint8_t> white(4 * 4 * 4, 255);
        eng::Texture* tex = eng::Texture::createFromPixels(4, 4, white, "white4");
        finger_ = eng::Sprite::createWithTexture(tex);
        finger_->setName("finger");
        finger_->setScale(20.f);  // 80 x 80 design units
        finger_->setColor(eng::Color3B(255, 0, 0));
        finger_->setPosition(320, 568);
        addChild(finger_, 2, 7);

        auto* corner = eng::ColorLayer::create(eng::Color4B(0, 255, 0, 255), 100, 100);
        corner->setName("corner");
        // 540 + 100 and 1036 + 100 give 640 and 1136, so the square ends flush with the design
        // size.
        corner->setPosition(540, 1036);
        addChild(corner, 1);

        auto* touch = eng::TouchListener::create();
        touch->setSwallowTouches(true);
        touch->onTouchBegan = [this](eng::Touch* t, eng::Event*) {
            finger_->setPosition(t->getLocation());
            auto& s = eng::Store::get();
            // Counted when the touch begins, so a drag adds one however often it moves.
            s.setIntegerForKey("touches", s.getIntegerForKey("touches", 0) + 1);
            return true;
        };
        touch->onTouchMoved = [this](eng::Touch* t, eng::Event*) {
            finger_->setPosition(t->getLocation());
        };
        touch->onTouchEnded = [](eng::Touch* t, eng::Event*) {
            eng::Store::get().setIntegerForKey("last_up_x", int(t->getLocation().x));
            tarvex::host::callVoid<"logEventCustom">("probe_up");
        };
        eng::Director::get().input().addListener(touch, this);

        auto* keys = eng::KeyListener::create();
        // Back acts on release, so holding the key down adds nothing; other keys are ignored.
        keys->onKeyReleased = [](eng::KeyCode k, eng::Event*) {
            if (k == eng::KeyCode::Back) {
                auto& s = eng::Store::get();
                s.setIntegerForKey("backs", s.getIntegerForKey("backs", 0) + 1);
                tarvex::host::callVoid<"showFooterAd">();
            }
        };
        eng::Director::get().input().addListener(keys, this);

        schedule(
            [](float) {
                // Each tick overwrites both values, so the store ends up with those of the last
                // one. They depend on the engine's clock and random state, which makes sessions
                // comparable.
                auto& s = eng::Store::get();
                s.setIntegerForKey("clock", std::int32_t(eng::nowSeconds()));
                // The mask clears the top bit, so the draw fits a signed 32-bit value and is not
                // negative.
                s.setIntegerForKey("draw", std::int32_t(eng::random32() & 0x7fffffff));
            },
            "probe_tick");
        return true;
    }

private:
    // Set in init() before the touch callbacks that use it are registered.
    eng::Sprite* finger_ = nullptr;
};

}  // namespace

bool ProbeApp::applicationDidFinishLaunching() {
    eng::Director& d = eng::Director::get();
    // The layer places its children in these 640 x 1136 units.
    d.getView()->setDesignResolutionSize(640, 1136, eng::ResolutionPolicy::ShowAll);
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(ProbeLayer::create());
    d.runWithScene(scene);
    tarvex::host::callVoid<"showFooterAd">();
    return true;
}

void ProbeApp::applicationDidEnterBackground() {
    eng::Director::get().stopAnimation();
    eng::Store::get().setBoolForKey("background", true);
}

// Undoes both steps of entering the background, then makes a host call that marks the return.
void ProbeApp::applicationWillEnterForeground() {
    eng::Director::get().startAnimation();
    eng::Store::get().setBoolForKey("background", false);
    tarvex::host::callVoid<"getRemoteConfig">();
}

std::unique_ptr<eng::Application> makeProbeApp() {
    return std::make_unique<ProbeApp>();
}

}  // namespace tarvex::desktop::test
