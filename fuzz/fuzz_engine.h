#pragma once
// What the fuzz targets share: one engine for the whole process over a
// scratch folder of its own, and a check that stops the run (so libFuzzer
// keeps the input) with a line saying what broke.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace eng {
class Engine;
}

namespace tarvex::fuzz {

// Made on first use: store in memory, assets in scratchDir(). Bad input is
// expected to log, so log lines are printed only when TARVEX_FUZZ_LOG is set.
eng::Engine& engine();

// A folder only this process uses, removed at exit.
const std::filesystem::path& scratchDir();

void writeFile(const std::filesystem::path& path, std::string_view bytes);

// Prints what broke and aborts.
[[noreturn]] void fail(std::string_view what);
inline void check(bool ok, std::string_view what) {
    if (!ok) fail(what);
}

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace tarvex::fuzz
