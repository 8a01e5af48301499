#pragma once
#include "engine/node.h"

namespace eng {

// The scene's default camera: a placeholder child that draws nothing, kept
// first in drawing order.
class Camera : public Node {
public:
    static Camera* create();
    const char* kind() const override { return "Camera"; }
};

// Root of a running scene graph. Its first child (index 0) is the default
// camera node, so a scene's first added layer is its child at index 1.
class Scene : public Node {
public:
    static Scene* create();
    const char* kind() const override { return "Scene"; }

protected:
    bool init() override;
};

// A plain container sized to the visible area, anchor (0, 0).
class Layer : public Node {
public:
    static Layer* create();
    const char* kind() const override { return "Layer"; }

protected:
    bool init() override;
};

// A solid rectangle of one colour (its content size), drawn with the node's
// colour and opacity.
class ColorLayer : public Layer {
public:
    static ColorLayer* create(Color4B color);
    static ColorLayer* create(Color4B color, float width, float height);
    const char* kind() const override { return "ColorLayer"; }
    void draw(DrawList& list, const Affine& world, std::uint8_t opacity,
              Color3B color) const override;

protected:
    bool initWithColor(Color4B color, float width, float height);
};

}  // namespace eng
