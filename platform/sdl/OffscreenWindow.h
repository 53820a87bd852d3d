#pragma once
#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Window.h"
#include "platform/sdl/FontSet.h"
#include "platform/sdl/SdlRenderer.h"

namespace velun {

// A window with no display: frames are drawn by SDL's software renderer into a surface, for
// screenshots in tests and tools. Needs no video driver and no SDL_Init.
class OffscreenWindow final : public Window {
public:
    // Empty directories mean the defaults (data/sprites of the source tree, the set-up fonts).
    explicit OffscreenWindow(ScreenSize size, const std::string& spritesDirectory = {},
                             const std::string& fontsDirectory = {});
    OffscreenWindow(ScreenSize size, const std::string& spritesDirectory, std::shared_ptr<FontSet> fonts);
    ~OffscreenWindow() override;
    OffscreenWindow(const OffscreenWindow&) = delete;
    OffscreenWindow& operator=(const OffscreenWindow&) = delete;

    ScreenSize size() const override { return size_; }
    void pollEvents(std::vector<PointerEvent>& pointer, std::vector<AppEvent>& app) override {}
    void present(const DrawFrame& frame) override;
    bool screenshot(const DrawFrame& frame, const std::string& pngPath) override;

    // The last frame drawn; null when the surface could not be made.
    SDL_Surface* surface() const { return surface_; }
    bool savePng(const std::string& pngPath) const { return surface_ && save(surface_, pngPath); }
    // A PNG, or a BMP where the name ends in .bmp; false, with a log line, when it cannot be written.
    static bool save(SDL_Surface* picture, const std::string& path);

private:
    ScreenSize size_;
    std::shared_ptr<FontSet> fonts_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderer> drawer_;
};

}  // namespace velun
