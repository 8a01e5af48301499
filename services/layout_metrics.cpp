#include <algorithm>
#include <array>
#include <limits>

#include "app/app_platform.h"
#include "engine/director.h"
#include "engine/input.h"
#include "engine/node.h"
#include "engine/view.h"
#include "services/helper.h"

namespace {

constexpr float kDesignWidth = 640.f;

constexpr float kHeaderHeight = 120.f;
constexpr float kFooterButtonAreaHeight = 160.f;
constexpr float kScrollKnobHeight = 200.f;
constexpr float kScrollbarUpSpan = 10.f;

// The screen buckets, tallest first. The shell picks the design height by
// r >= lower (compared in double); the bars compare r with the bucket's own
// design ratio (height / 640) in single precision: a taller screen gets bars
// above and below, a wider one bars at the sides.
struct Bucket {
    double lower;
    float designRatio;
    float designHeight;
};
constexpr std::array<Bucket, 5> kBuckets = {{
    {1.9, 1.95625f, 1252.f},
    {1.8, 1.865625f, 1194.f},
    {1.7, 1.775f, 1136.f},
    {1.6, 1.665625f, 1066.f},
    {-std::numeric_limits<double>::infinity(), 1.5f, 960.f},
}};

struct Metrics {
    float upDownBar;      // device pixels, each
    float rightLeftBar;   // device pixels, each
    float unitsPerPixel;  // design units per device pixel
};

Metrics screenMetrics() {
    const eng::Size frame = eng::Director::get().getView()->getFrameSize();
    const float w = frame.width;
    const float h = frame.height;
    const float r = h / w;
    for (const Bucket& b : kBuckets) {
        if (r > b.designRatio) return {(h - b.designRatio * w) / 2.f, 0.f, kDesignWidth / w};
        if (static_cast<double>(r) >= b.lower) {
            return {0.f, (w - h / b.designRatio) / 2.f, b.designHeight / h};
        }
    }
    return {0.f, 0.f, kDesignWidth / w};  // not reached: the last bucket takes every r
}

}  // namespace

float Helper::getUpDownBlackHeight() {
    return screenMetrics().upDownBar;
}
float Helper::getRightLeftBlackWidth() {
    return screenMetrics().rightLeftBar;
}
float Helper::getDesignSize(float pixels) {
    return screenMetrics().unitsPerPixel * pixels;
}

float Helper::getDownBlank() {
    // The bottom letterbox bar already lies under the design space.
    const float covered = AppPlatform::getFooterAdHeight() + AppPlatform::getSafeareaBottomY() -
                          getUpDownBlackHeight();
    return getDesignSize(std::max(covered, 0.f));
}

float Helper::getRealFooterH() {
    return getDownBlank() + kFooterButtonAreaHeight;
}
float Helper::getHeaderH() {
    return kHeaderHeight;
}
float Helper::getFooterButtonAreaH() {
    return kFooterButtonAreaHeight;
}
float Helper::getScrollKnobH() {
    return kScrollKnobHeight;
}
float Helper::getScrollbarUpSpan() {
    return kScrollbarUpSpan;
}

eng::Vec2 Helper::locationFromTouch(eng::Touch* touch) {
    // The engine delivers touches already in scene (design) coordinates.
    return touch->getLocation();
}

eng::Vec2 Helper::getAbsolutePos(eng::Node* layer, eng::Node* node) {
    eng::Vec2 p = node->getPosition();
    for (eng::Node* parent = node->getParent();
         parent != nullptr && parent != layer && parent->getParent() != nullptr;
         parent = parent->getParent()) {
        const eng::Size size = parent->getContentSize();
        const eng::Vec2 anchor = parent->getAnchorPoint();
        p.x = parent->getPositionX() + (p.x - size.width * anchor.x) * parent->getScaleX();
        p.y = parent->getPositionY() + (p.y - size.height * anchor.y) * parent->getScaleY();
    }
    return p;
}
