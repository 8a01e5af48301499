/*
 * Maps a design coordinate space onto a frame measured in pixels. Changing either size or the
 * policy reruns recompute(), which refreshes the scales, viewport and visible area together, and
 * the two point conversions read only those stored results.
 */
#include "engine/view.h"

#include <algorithm>

namespace eng {

View* View::create(const std::string& name, Size framePixels) {
    auto* view = new View();
    view->name_ = name;
    view->frame_ = framePixels;
    view->design_ = framePixels;
    view->recompute();
    view->autorelease();
    return view;
}

void View::setFrameSize(Size pixels) {
    frame_ = pixels;
    recompute();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    design_ = Size(width, height);
    policy_ = policy;
    recompute();
}

void View::recompute() {
    // Must run first: the NoBorder branch divides by the scales set here.
    fit();
    if (policy_ != ResolutionPolicy::NoBorder) {
        visibleSize_ = design_;
    } else {
        // The design area overflows the frame; only the frame's share of it shows.
        visibleSize_ = Size(std::min(design_.width, frame_.width / scaleX_),
                            std::min(design_.height, frame_.height / scaleY_));
    }
    visibleOrigin_ = Vec2((design_.width - visibleSize_.width) * 0.5f,
                          (design_.height - visibleSize_.height) * 0.5f);
}

void View::fit() {
    // An empty size would make a scale zero or infinite, so unit scales keep later divisions
    // finite.
    if (design_.width <= 0.f || design_.height <= 0.f || frame_.width <= 0.f ||
        frame_.height <= 0.f) {
        scaleX_ = scaleY_ = 1.f;
        viewport_ = Rect(0.f, 0.f, frame_.width, frame_.height);
        return;
    }
    const float sx = frame_.width / design_.width;
    const float sy = frame_.height / design_.height;
    switch (policy_) {
        case ResolutionPolicy::ShowAll:
            scaleX_ = scaleY_ = std::min(sx, sy);
            break;
        case ResolutionPolicy::NoBorder:
            scaleX_ = scaleY_ = std::max(sx, sy);
            break;
        case ResolutionPolicy::ExactFit:
            scaleX_ = sx;
            scaleY_ = sy;
            break;
    }
    const float w = design_.width * scaleX_;
    const float h = design_.height * scaleY_;
    // Centred, so the origin goes negative under NoBorder: design 800x600 in frame 1600x900 scales
    // by 2, giving height 1200, y -150 and a visible origin of (0, 75).
    viewport_ = Rect((frame_.width - w) * 0.5f, (frame_.height - h) * 0.5f, w, h);
}

Vec2 View::pixelsToDesign(Vec2 pixel) const {
    // Pixel y grows downward and design y upward, so y is measured from the viewport's bottom
    // edge.
    return Vec2((pixel.x - viewport_.origin.x) / scaleX_,
                (viewport_.origin.y + viewport_.size.height - pixel.y) / scaleY_);
}

Vec2 View::designToPixels(Vec2 design) const {
    return Vec2(viewport_.origin.x + design.x * scaleX_,
                viewport_.origin.y + viewport_.size.height - design.y * scaleY_);
}

}  // namespace eng
