#pragma once
// The saving half of the kill test, run in its own process: opens the store
// file, then makes the game's writes forever, each announced before it starts
// and reported once it has returned (see save_report.h).
#include <cstdint>
#include <string>

namespace tarvex::stress {

[[noreturn]] void runSaveLoop(const std::string& storePath, std::uint64_t seed);

}  // namespace tarvex::stress
