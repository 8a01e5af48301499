#pragma once
// Texts that live until the end of the current frame: the lifetime the bridge
// promises for host answers, so callers may use them without copying while
// they build the frame's nodes.
#include <string>

namespace tarvex {

// Keeps a copy of `text` in an autoreleased holder that the director's release
// pool frees at the end of the frame, and returns the copy's characters.
const char* keepUntilFrameEnd(std::string text);

}  // namespace tarvex
