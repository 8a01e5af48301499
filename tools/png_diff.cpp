// png_diff [--tolerance N] [--max-share PERCENT] A B
// A and B are two PNG files, or two folders whose *.png files are compared by
// name (every picture in A must be in B). Prints each picture beyond the
// limits and a summary line; exits 0 when all are within them, 1 when not,
// 2 on bad usage or an unreadable file.
#include "tools/png_compare.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace tarvex::tools;

namespace {

// Returns the exit status, so that main can leave with it directly.
int usage() {
    std::fprintf(stderr, "usage: png_diff [--tolerance N] [--max-share PERCENT] A B\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // With neither option only identical pictures pass: tolerance 0 refuses a channel that is one
    // step off, even though the share limit of 1.0 lets every pixel differ.
    int tolerance = 0;
    double maxShare = 1.0;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last, without its value, fails this test and ends in the usage message
        // through the "--" branch.
        if ((arg == "--tolerance" || arg == "--max-share") && i + 1 < argc) {
            char* end = nullptr;
            const double value = std::strtod(argv[++i], &end);
            // The number must use up the whole argument: "3px" stops at the "p" and is refused.
            if (*end != '\0' || value < 0) return usage();
            // The tolerance loses its fraction, so 2.7 becomes 2; the share arrives as a
            // percentage, so 2 becomes 0.02.
            if (arg == "--tolerance") tolerance = static_cast<int>(value);
            else maxShare = value / 100.0;
        } else if (arg.starts_with("--")) {
            return usage();
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.size() != 2) return usage();

    std::vector<std::pair<fs::path, fs::path>> pairs;
    std::error_code ec;
    // The error-code overloads answer false for a path that does not exist instead of throwing.
    // Such a path goes on as a plain file and is reported as unreadable by the loop below.
    if (fs::is_directory(paths[0], ec) && fs::is_directory(paths[1], ec)) {
        for (const auto& entry : fs::directory_iterator(paths[0])) {
            if (entry.path().extension() == ".png") {
                // The partner's name is built without looking for it; if B lacks it, reading fails
                // and the run ends with status 2.
                pairs.emplace_back(entry.path(), fs::path(paths[1]) / entry.path().filename());
            }
        }
        // A directory iterator has no fixed order; sorting makes the output the same from run to
        // run.
        std::sort(pairs.begin(), pairs.end());
    } else {
        pairs.emplace_back(paths[0], paths[1]);
    }

    int beyond = 0;
    int largest = 0;
    double largestShare = 0;
    std::int64_t differingPictures = 0;
    for (const auto& [a, b] : pairs) {
        Picture pa, pb;
        std::string error;
        // Pointers let one loop fill both pictures in place. The first unreadable file ends the
        // run, without a summary and without comparing the remaining pairs.
        for (const auto& [path, picture] : {std::pair{&a, &pa}, std::pair{&b, &pb}}) {
            if (!readPicture(path->string(), *picture, error)) {
                std::printf("%s: unreadable: %s\n", path->c_str(), error.c_str());
                return 2;
            }
        }
        const PictureDifference d = comparePictures(pa, pb);
        // Pictures of different sizes report 0 pixels, so the division is skipped; in the summary
        // they count only among those beyond the limits.
        const double share = d.pixels ? double(d.differing) / double(d.pixels) : 0;
        if (d.differing > 0) ++differingPictures;
        largest = std::max(largest, d.largest);
        largestShare = std::max(largestShare, share);
        if (!withinTolerance(d, tolerance, maxShare)) {
            ++beyond;
            if (!d.sameSize) {
                std::printf("%s: %dx%d against %dx%d\n", b.filename().c_str(), pa.width, pa.height,
                            pb.width, pb.height);
            } else {
                std::printf("%s: largest difference %d, %.2f%% of the pixels differ\n",
                            b.filename().c_str(), d.largest, 100 * share);
            }
        }
    }
    std::printf("%zu pictures, %lld differ; largest difference %d per channel, at most %.2f%% of "
                "a picture's pixels; %d beyond %d per channel or %.2f%%\n",
                pairs.size(), static_cast<long long>(differingPictures), largest, 100 * largestShare,
                beyond, tolerance, 100 * maxShare);
    return beyond == 0 ? 0 : 1;
}
