#include "platform/sdl/OffscreenWindow.h"

#include <SDL2/SDL_image.h>

#include "platform/Log.h"

namespace velun {

OffscreenWindow::OffscreenWindow(ScreenSize size, const std::string& spritesDirectory,
                                 const std::string& fontsDirectory)
    : OffscreenWindow(size, spritesDirectory,
                      std::make_shared<FontSet>(FontSet::defaultFiles(
                          fontsDirectory.empty() ? FontSet::defaultDirectory() : fontsDirectory))) {}

OffscreenWindow::OffscreenWindow(ScreenSize size, const std::string& spritesDirectory,
                                 std::shared_ptr<FontSet> fonts)
    : size_(size), fonts_(std::move(fonts)) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!renderer_) {
        log::error(std::string("offscreen window: cannot make a surface renderer: ") + SDL_GetError());
        return;
    }
    drawer_ = std::make_unique<SdlRenderer>(
        renderer_, spritesDirectory.empty() ? SdlRenderer::defaultSpritesDirectory() : spritesDirectory,
        *fonts_);
}

OffscreenWindow::~OffscreenWindow() {
    drawer_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenWindow::present(const DrawFrame& frame) {
    if (!drawer_) return;
    drawer_->draw(frame);
    SDL_RenderFlush(renderer_);
}

bool OffscreenWindow::screenshot(const DrawFrame& frame, const std::string& pngPath) {
    if (!drawer_) return false;
    present(frame);
    return savePng(pngPath);
}

bool OffscreenWindow::save(SDL_Surface* picture, const std::string& pngPath) {
    // The web build's image library writes no PNG: a .bmp name gets SDL's own format.
    if (pngPath.size() > 4 && pngPath.compare(pngPath.size() - 4, 4, ".bmp") == 0) {
        if (SDL_SaveBMP(picture, pngPath.c_str()) == 0) return true;
        log::error("screenshot: cannot write " + pngPath + ": " + SDL_GetError());
        return false;
    }
    if (IMG_SavePNG(picture, pngPath.c_str()) != 0) {
        log::error("screenshot: cannot write " + pngPath + ": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace velun
