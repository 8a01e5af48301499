#pragma once
// The window's icon, decoded by the engine's own PNG reader: an image
// library loaded for one small picture would cost every start its load.
#include <string>

struct SDL_Surface;
struct SDL_Window;

namespace tarvex::desktop {

// An RGBA surface of the PNG at `path` (the caller frees it), or null when
// the file cannot be read or decoded.
SDL_Surface* loadPngSurface(const std::string& path);
// Shows that picture in the window's title bar and task switcher; nothing
// when it cannot be read.
void setWindowIcon(SDL_Window* window, const std::string& pngPath);

}  // namespace tarvex::desktop
