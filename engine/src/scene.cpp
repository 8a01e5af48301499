/*
 * Builds a scene with its camera, and layers that are either plain or filled with one colour. Each
 * create() ends in finish(), so callers get an autoreleased node, or null when its init step
 * fails. Scenes and plain layers copy the director's visible size once, during init().
 */
#include "engine/scene.h"

#include <limits>

#include "engine/director.h"
#include "engine/draw_list.h"

namespace eng {
namespace {

// A failed node has not reached the release pool yet, so it can be deleted directly. A successful
// one is released when the pool drains, so a caller keeping it longer must retain it.
template <class T>
T* finish(T* node, bool ok) {
    if (!ok) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

}  // namespace

Camera* Camera::create() {
    auto* camera = new Camera();
    return finish(camera, camera->init());
}

Scene* Scene::create() {
    auto* scene = new Scene();
    return finish(scene, scene->init());
}

bool Scene::init() {
    setAnchorPoint(Vec2(0.f, 0.f));
    setContentSize(Director::get().getVisibleSize());
    // The lowest possible z keeps the camera at index 0 even when layers are
    // added below zero.
    addChild(Camera::create(), std::numeric_limits<int>::min(), "default_camera");
    return true;
}

Layer* Layer::create() {
    auto* layer = new Layer();
    return finish(layer, layer->init());
}

bool Layer::init() {
    setAnchorPoint(Vec2(0.f, 0.f));
    setContentSize(Director::get().getVisibleSize());
    return true;
}

ColorLayer* ColorLayer::create(Color4B color) {
    const Size visible = Director::get().getVisibleSize();
    return create(color, visible.width, visible.height);
}

ColorLayer* ColorLayer::create(Color4B color, float width, float height) {
    auto* layer = new ColorLayer();
    return finish(layer, layer->initWithColor(color, width, height));
}

bool ColorLayer::initWithColor(Color4B color, float width, float height) {
    // Layer::init() has to come first, because it sets the visible size that the given width and
    // height then replace.
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void ColorLayer::draw(DrawList& list, const Affine& world, std::uint8_t opacity,
                      Color3B color) const {
    const Size& size = getContentSize();
    list.addRect(nullptr, world, 0.f, 0.f, size.width, size.height, kSolidUv,
                 Color4B(color, opacity), this);
}

}  // namespace eng
