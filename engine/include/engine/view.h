#pragma once
// The drawing surface: the device frame in pixels and the design resolution
// fitted into it. Under the show-all policy the design area is scaled
// uniformly to fit whole, centred, with black borders where shapes differ.
#include <string>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace eng {

enum class ResolutionPolicy { ShowAll, ExactFit, NoBorder };

class View : public Ref {
public:
    static View* create(const std::string& name, Size framePixels);
    const std::string& getName() const { return name_; }

    void setFrameSize(Size pixels);
    Size getFrameSize() const { return frame_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // Under show-all: the design size. Worked out by the setters: every
    // frame's draw list reads them.
    Size getVisibleSize() const { return visibleSize_; }
    Vec2 getVisibleOrigin() const { return visibleOrigin_; }
    // Pixels per design unit on each axis.
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Where the design area lies in the frame, pixels, origin top-left.
    Rect getViewportPixels() const { return viewport_; }
    // Frame pixel (origin top-left, y down) -> design units (origin bottom
    // left, y up). Points outside the viewport convert linearly.
    Vec2 pixelsToDesign(Vec2 pixel) const;
    Vec2 designToPixels(Vec2 design) const;

private:
    View() = default;
    // The scales, viewport and visible area, after any change.
    void recompute();
    void fit();  // the scales and viewport
    std::string name_;
    Size frame_;
    Size design_;
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    Rect viewport_;
    Size visibleSize_;
    Vec2 visibleOrigin_;
};

}  // namespace eng
