/*
 * Turns a frame's height-to-width ratio into a design height by a first-match search of a table.
 */
#include "app/design_size.h"

namespace tarvex {
namespace {

struct Bucket {
    double minRatio;
    float height;
};

// Keep the bounds descending, as the first match wins: 1080 by 1920 gives 1.78, hence 1136.
constexpr Bucket kBuckets[] = {
    {1.9, 1252.f},
    {1.8, 1194.f},
    {1.7, 1136.f},
    {1.6, 1066.f},
};
constexpr float kShortestHeight = 960.f;

}  // namespace

float designHeightForFrame(eng::Size framePixels) {
    const float ratio = framePixels.height / framePixels.width;
    for (const Bucket& b : kBuckets) {
        if (static_cast<double>(ratio) >= b.minRatio) return b.height;
    }
    return kShortestHeight;
}

}  // namespace tarvex
