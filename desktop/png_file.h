#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tarvex::desktop {

// Writes RGBA rows (top to bottom) as a PNG. False, with a line on stderr,
// when the file cannot be written.
bool writePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& rgba);

// The same picture, bytes and all, from rows that arrive while it is being
// compressed: rowAt(y) gives row y (and may wait for it), or null to give the
// picture up, which removes the file and returns false quietly.
bool writePngRows(const std::string& path, int width, int height,
                  const std::function<const std::uint8_t*(int y)>& rowAt);

}  // namespace tarvex::desktop
