// The start's floor: the least a start to a drawn, saved title frame needs.
// Opens the headless player's renderer (the GLES renderer on EGL, into a
// frame target of the device's size), decodes one PNG (the title picture),
// draws it over the whole design area (a frame as full as the title's, so
// that the written picture costs what the title's does to compress), reads
// the frame back and writes it as a PNG, then exits.
// scripts/start-time.sh times its launches beside the player's.
//   start_floor OUT.png [ASSET_DIR]
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "desktop/png_file.h"
#include "engine/draw_list.h"
#include "engine/resources.h"
#include "engine/texture.h"
#include "engine/view.h"
#include "gles/egl_context.h"
#include "gles/frame_target.h"
#include "gles/gles_renderer.h"

namespace {

// As the headless player: a 1080 × 1920 device showing 640 × 1136 design
// units, its EGL surface a token pbuffer (frames go to a frame target).
constexpr int kFrameWidth = 1080, kFrameHeight = 1920;
constexpr float kDesignWidth = 640.f, kDesignHeight = 1136.f;
constexpr int kSurfacePixels = 16;
constexpr const char* kPicture = "title_back3.png";

}  // namespace

int main(int argc, char** argv) {
    // An option is never taken for the picture's name.
    if (argc < 2 || argv[1][0] == '-') {
        const bool help = argc >= 2 && std::string(argv[1]) == "--help";
        std::fprintf(help ? stdout : stderr, "usage: start_floor OUT.png [ASSET_DIR]\n");
        return help ? 0 : 2;
    }
    const std::string assets = argc > 2 ? argv[2] : TARVEX_ASSET_DIR;
    std::string why;
    auto egl = tarvex::gles::EglContext::open(kSurfacePixels, kSurfacePixels, &why);
    if (!egl) {
        std::fprintf(stderr, "start_floor: no EGL: %s\n", why.c_str());
        return 1;
    }
    tarvex::gles::GlesRenderer renderer;
    tarvex::gles::FrameTarget target(kFrameWidth, kFrameHeight);
    if (!renderer.ok() || !target.ok()) return 1;

    std::ifstream in(assets + "/" + kPicture, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::optional<eng::DecodedImage> image = eng::decodePngPixels(bytes);
    if (!image) {
        std::fprintf(stderr, "start_floor: cannot decode %s/%s\n", assets.c_str(), kPicture);
        return 1;
    }
    eng::Texture* texture = eng::Texture::createFromPixels(image->width, image->height,
                                                           std::move(image->rgba), kPicture);

    eng::View* view = eng::View::create("floor", eng::Size(kFrameWidth, kFrameHeight));
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::ShowAll);
    eng::DrawList list;
    const float w = kDesignWidth, h = kDesignHeight;
    const eng::Vec2 corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    const eng::Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    list.addQuad(texture, corners, uv, eng::Color4B(255, 255, 255, 255), nullptr);
    renderer.draw(list, *view, target);

    std::vector<std::uint8_t> rgba;
    renderer.readPixels(target, rgba);
    return tarvex::desktop::writePng(argv[1], kFrameWidth, kFrameHeight, rgba) ? 0 : 1;
}
