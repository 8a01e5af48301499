#pragma once
// The files a session reads before it starts (scripts, the host config, the
// store seed, gallery entries), read whole and within a limit. A folder, a
// device or a socket is refused before anything is read, and so is a file
// larger than the limit: `--host /dev/zero` is a message, not a machine out of
// memory. A pipe (`--script <(...)`) is read up to the limit.
#include <cstddef>
#include <string>

#include "desktop/parsed.h"

namespace tarvex::desktop {

inline constexpr std::size_t kMaxInputFileBytes = std::size_t(16) << 20;  // 16 MiB

// The file's bytes, or "cannot read WHAT PATH: why" (what: "script", ...).
Parsed<std::string> readInputFile(const std::string& path, const std::string& what,
                                  std::size_t limit = kMaxInputFileBytes);

}  // namespace tarvex::desktop
