#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tarvex::desktop {

// Writes RGBA rows (top to bottom) as a PNG. False, with a line on stderr,
// when the file cannot be written.
bool writePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& rgba);

}  // namespace tarvex::desktop
