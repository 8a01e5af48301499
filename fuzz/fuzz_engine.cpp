/*
 * Holds the process-wide state of the fuzz targets: a scratch folder named after the process id
 * and one engine that reads its assets there. Both are made on first use, and making the engine
 * makes the folder first.
 */
#include "fuzz/fuzz_engine.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "engine/engine.h"
#include "engine/log.h"

namespace tarvex::fuzz {
namespace {

struct Scratch {
    Scratch() {
        path =
            std::filesystem::temp_directory_path() / ("tarvex-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~Scratch() {
        // With an error code, a failed removal is ignored instead of throwing out of a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

}  // namespace

const std::filesystem::path& scratchDir() {
    static Scratch scratch;
    return scratch.path;
}

eng::Engine& engine() {
    // Never destroyed: it stays reachable, so leak checks ignore it, and no
    // teardown races the sanitizers' exit-time reports.
    static eng::Engine* current = [] {
        eng::setLogToStderr(std::getenv("TARVEX_FUZZ_LOG") != nullptr);
        eng::EngineConfig config;
        config.assetRoot = (scratchDir() / "assets").string();
        std::filesystem::create_directories(config.assetRoot);
        // A constant, so that runs do not depend on the time of day.
        config.clock = 1700000000;
        return new eng::Engine(config);
    }();
    return *current;
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.good()) fail("cannot write the scratch file " + path.string());
}

void fail(std::string_view what) {
    // A string_view need not end in a zero byte, so the length is passed along.
    std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace tarvex::fuzz
