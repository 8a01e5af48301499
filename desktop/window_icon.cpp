/*
 * Decodes a PNG into an SDL surface and gives it to a window as its icon. A failure at any step
 * yields null, and the window then keeps the icon it had.
 */
#include "desktop/window_icon.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "desktop/sdl_library.h"
#include "engine/resources.h"

namespace tarvex::desktop {

SDL_Surface* loadPngSurface(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const std::optional<eng::DecodedImage> image = eng::decodePngPixels(bytes);
    if (!image) return nullptr;
    constexpr int kBitsPerPixel = 32;
    // RGBA32 means the bytes lie in memory as R, G, B, A on either endianness, so the decoded rows
    // can be copied unconverted.
    SDL_Surface* surface = sdl().CreateRGBSurfaceWithFormat(0, image->width, image->height,
                                                            kBitsPerPixel, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    // The surface's rows may be padded; the decoded ones are not.
    const std::size_t row = std::size_t(image->width) * 4;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = 0; y < image->height; ++y) {
        std::memcpy(pixels + std::size_t(y) * std::size_t(surface->pitch),
                    image->rgba.data() + std::size_t(y) * row, row);
    }
    return surface;
}

void setWindowIcon(SDL_Window* window, const std::string& pngPath) {
    SDL_Surface* icon = loadPngSurface(pngPath);
    if (!icon) return;
    sdl().SetWindowIcon(window, icon);
    // SDL makes its own copy of the picture, so the surface can go at once.
    sdl().FreeSurface(icon);
}

}  // namespace tarvex::desktop
