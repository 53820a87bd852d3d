#pragma once
#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Window.h"
#include "platform/sdl/FontSet.h"
#include "platform/sdl/OffscreenWindow.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindowOptions.h"

namespace velun {

// The desktop window: resizable, vsync (SDL paces a software renderer the same way), the screen
// kept awake while it is open. Minimising pauses the game and restoring resumes it; closing quits.
class SdlWindow final : public Window {
public:
    // Null, with a log line, when no window can be made (no display, say).
    static std::unique_ptr<SdlWindow> open(const SdlWindowOptions& options);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Drawable pixels, which a high-density display makes more than the window's size.
    ScreenSize size() const override;
    // Pointer positions are in the same pixels as size().
    void pollEvents(std::vector<PointerEvent>& pointer, std::vector<AppEvent>& app) override;
    // Typed text through the keyboard layout, Backspace, Enter, and Escape or the back key as the phone's back.
    void takeKeys(std::vector<KeyEvent>& keys) override;
    void present(const DrawFrame& frame) override;
    bool screenshot(const DrawFrame& frame, const std::string& pngPath) override;
    // The frame drawn whole off the screen, apart from the kept picture (on a texture of its own, or
    // by the software renderer where there are no render targets): what the window should show, for
    // comparing with what it does. A PNG, or a BMP where the name ends in .bmp.
    bool wholeScreenshot(const DrawFrame& frame, const std::string& pngPath);

    struct DrawStats {
        long frames = 0, presented = 0;
        double sprites = 0, texts = 0, screensBlended = 0;  // summed over the frames
        size_t spriteBytes = 0, textBytes = 0;             // texture memory now
        double largestOversize = 0;
        double screensRedrawn = 0;  // summed over the frames
    };
    DrawStats drawStats() const;

    // The screen keeps what is drawn on it from one present to the next (a page's canvas that
    // preserves its drawing buffer): the changes are drawn on it straight.
    void screenKeepsPicture(bool on);
    void keepAwake(bool on);
    bool hasVsync() const { return vsync_; }
    bool accelerated() const { return accelerated_; }
    SDL_Window* sdlWindow() const { return window_; }

private:
    SdlWindow(SDL_Window* window, SDL_Renderer* renderer, const SdlWindowOptions& options);
    void handle(const SDL_Event& e, std::vector<PointerEvent>& pointer, std::vector<AppEvent>& app);
    PointerEvent fromWindowPoint(PointerEvent::Type type, int x, int y) const;

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    std::string spritesDirectory_;
    std::shared_ptr<FontSet> fonts_;
    std::unique_ptr<SdlRenderer> drawer_;
    std::unique_ptr<OffscreenWindow> offscreen_;
    bool vsync_ = false, accelerated_ = false;
    bool minimised_ = false;
    long frames_ = 0, presented_ = 0;
    bool keepFrames_ = false;
    int refreshRate_ = 60;
    Uint64 lastFrame_ = 0;
    SDL_FingerID finger_ = 0;
    bool fingerDown_ = false;
    std::vector<KeyEvent> keys_;
};

}  // namespace velun
