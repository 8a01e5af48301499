#pragma once
// Compares two pictures channel by channel, for sessions whose pictures come
// from software rasterisers that round differently on different processors.
#include <cstdint>
#include <string>
#include <vector>

namespace tarvex::tools {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows top to bottom
};

// False, with the reason in `error`, when the file is not a readable PNG.
bool readPicture(const std::string& path, Picture& out, std::string& error);

struct PictureDifference {
    bool sameSize = false;
    int largest = 0;            // the largest difference of one channel, 0..255
    std::int64_t differing = 0; // pixels with any channel different
    std::int64_t pixels = 0;
};

PictureDifference comparePictures(const Picture& a, const Picture& b);

// Within the limits: the same size, no channel further apart than `tolerance`,
// and at most `maxShare` (0..1) of the pixels different at all.
bool withinTolerance(const PictureDifference& d, int tolerance, double maxShare);

}  // namespace tarvex::tools
