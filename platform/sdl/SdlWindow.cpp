#include "platform/sdl/SdlWindow.h"

#include <SDL2/SDL_image.h>

#include "platform/Log.h"

namespace velun {
namespace {

constexpr Uint32 subsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const SdlWindowOptions& options) {
    if (SDL_InitSubSystem(subsystems) != 0) {
        log::error(std::string("window: SDL video did not start: ") + SDL_GetError());
        return nullptr;
    }
    ScreenSize size = options.size;
    SDL_Rect usable{};
    if (options.fitToDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        size = fitToUsableArea(size, usable.w, usable.h);
        if (size.height != options.size.height)
            log::info("window: " + std::to_string(size.width) + "x" + std::to_string(size.height) + " to fit the screen");
    }
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, size.width, size.height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        log::error(std::string("window: cannot open a window: ") + SDL_GetError());
        SDL_QuitSubSystem(subsystems);
        return nullptr;
    }
    const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (!renderer) {
        log::warn(std::string("window: no accelerated renderer (") + SDL_GetError() +
                  "); drawing in software");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | vsync);
    }
    if (!renderer) {
        log::error(std::string("window: cannot make a renderer: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(subsystems);
        return nullptr;
    }
    return std::unique_ptr<SdlWindow>(new SdlWindow(window, renderer, options));
}

SdlWindow::SdlWindow(SDL_Window* window, SDL_Renderer* renderer, const SdlWindowOptions& options)
    : window_(window),
      renderer_(renderer),
      spritesDirectory_(options.spritesDirectory.empty() ? SdlRenderer::defaultSpritesDirectory()
                                                         : options.spritesDirectory),
      fonts_(std::make_shared<FontSet>(FontSet::defaultFiles(
          options.fontsDirectory.empty() ? FontSet::defaultDirectory() : options.fontsDirectory))) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    accelerated_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    log::info(std::string("window: renderer ") + (info.name ? info.name : "?") + (vsync_ ? ", vsync" : ""));
    SDL_SetWindowMinimumSize(window_, 90, 160);
    drawer_ = std::make_unique<SdlRenderer>(renderer_, spritesDirectory_, *fonts_,
                                            options.keepRasters ? SpriteCache::defaultCacheDirectory() : "");
    keepFrames_ = options.keepFrames && drawer_->canKeepFrames();
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) refreshRate_ = mode.refresh_rate;
    lastFrame_ = SDL_GetPerformanceCounter();
    keepAwake(true);
    // Letters come as the player's layout types them, not as key positions.
    SDL_StartTextInput();
}

void SdlWindow::screenKeepsPicture(bool on) {
    if (!keepFrames_) return;
    drawer_->screenKeepsPicture(on);
    if (on) log::info("window: the screen keeps its picture; the changes are drawn on it straight");
}

SdlWindow::~SdlWindow() {
    offscreen_.reset();
    drawer_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_EnableScreenSaver();
    SDL_QuitSubSystem(subsystems);
}

ScreenSize SdlWindow::size() const {
    ScreenSize s;
    SDL_GetRendererOutputSize(renderer_, &s.width, &s.height);
    return s;
}

void SdlWindow::keepAwake(bool on) {
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void SdlWindow::takeKeys(std::vector<KeyEvent>& keys) {
    for (auto& k : keys_) keys.push_back(std::move(k));
    keys_.clear();
}

void SdlWindow::pollEvents(std::vector<PointerEvent>& pointer, std::vector<AppEvent>& app) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, pointer, app);
}

PointerEvent SdlWindow::fromWindowPoint(PointerEvent::Type type, int x, int y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const ScreenSize pixels = size();
    const float sx = w > 0 ? static_cast<float>(pixels.width) / w : 1;
    const float sy = h > 0 ? static_cast<float>(pixels.height) / h : 1;
    return {type, x * sx, y * sy};
}

void SdlWindow::handle(const SDL_Event& e, std::vector<PointerEvent>& pointer, std::vector<AppEvent>& app) {
    using Type = PointerEvent::Type;
    switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        app.push_back(AppEvent::Quit);
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        app.push_back(AppEvent::Paused);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        app.push_back(AppEvent::Resumed);
        break;
    case SDL_WINDOWEVENT:
        if (e.window.windowID != SDL_GetWindowID(window_)) break;
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimised_) {
            minimised_ = true;
            app.push_back(AppEvent::Paused);
        } else if (e.window.event == SDL_WINDOWEVENT_RESTORED && minimised_) {
            // Restoring from maximised also sends this; only a minimised window was paused.
            minimised_ = false;
            app.push_back(AppEvent::Resumed);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            app.push_back(AppEvent::FocusGained);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            app.push_back(AppEvent::FocusLost);
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            drawer_->forgetKeptFrame();
        }
        break;
    case SDL_TEXTINPUT:
        if (e.text.windowID == SDL_GetWindowID(window_)) keys_.push_back({KeyEvent::Kind::Text, e.text.text, {}});
        break;
    case SDL_KEYDOWN:
        switch (e.key.keysym.sym) {
        case SDLK_BACKSPACE: keys_.push_back({KeyEvent::Kind::Backspace, {}, {}}); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: keys_.push_back({KeyEvent::Kind::Enter, {}, {}}); break;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            if (!e.key.repeat) keys_.push_back({KeyEvent::Kind::Back, {}, {}});
            break;
        default: break;
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        drawer_->forgetKeptFrame();
        break;
    // Touches also arrive as made-up mouse events; the finger events carry them once.
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        pointer.push_back(
            fromWindowPoint(e.type == SDL_MOUSEBUTTONDOWN ? Type::Down : Type::Up, e.button.x, e.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        pointer.push_back(fromWindowPoint(Type::Move, e.motion.x, e.motion.y));
        break;
    // The first finger down is the primary pointer until it lifts; others are ignored.
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (e.type == SDL_FINGERDOWN && !fingerDown_) {
            fingerDown_ = true;
            finger_ = e.tfinger.fingerId;
        } else if (!fingerDown_ || e.tfinger.fingerId != finger_ || e.type == SDL_FINGERDOWN) {
            break;
        }
        const ScreenSize pixels = size();
        const Type type = e.type == SDL_FINGERDOWN ? Type::Down
                          : e.type == SDL_FINGERUP ? Type::Up
                                                   : Type::Move;
        pointer.push_back({type, e.tfinger.x * pixels.width, e.tfinger.y * pixels.height});
        if (e.type == SDL_FINGERUP) fingerDown_ = false;
        break;
    }
    default:
        break;
    }
}

// Only what changed is drawn again, on the kept picture; a frame that looks as the last one is not
// presented at all, and the loop is held to the display's rate instead.
void SdlWindow::present(const DrawFrame& frame) {
    ++frames_;
    const Uint64 now = SDL_GetPerformanceCounter();
    bool drawn = true;
    if (keepFrames_)
        drawn = drawer_->drawChanges(frame);
    else
        drawer_->draw(frame);
    if (drawn) {
        SDL_RenderPresent(renderer_);
        ++presented_;
    } else {
        const Uint64 interval = SDL_GetPerformanceFrequency() / static_cast<Uint64>(refreshRate_);
        const Uint64 elapsed = now - lastFrame_;
        if (elapsed < interval) SDL_Delay(static_cast<Uint32>((interval - elapsed) * 1000 / SDL_GetPerformanceFrequency()));
    }
    lastFrame_ = SDL_GetPerformanceCounter();
    // Off the first frame: what a cover hides now is made ready for when it opens.
    if (frames_ > 1) drawer_->prepareHidden(4);
}

SdlWindow::DrawStats SdlWindow::drawStats() const {
    const SdlRenderer::Stats& s = drawer_->stats();
    return {frames_,       presented_,    s.sprites, s.texts, s.screensBlended, drawer_->spriteBytes(),
            drawer_->textBytes(), s.largestOversize, s.screensRedrawn};
}

// With a kept picture, the picture itself: what the window shows.
bool SdlWindow::screenshot(const DrawFrame& frame, const std::string& pngPath) {
    if (keepFrames_) {
        const ScreenSize s = size();
        SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, s.width, s.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (drawer_->drawChanges(frame)) {
            SDL_RenderPresent(renderer_);
            ++presented_;
        }
        const bool read = shot && drawer_->readKeptPicture(shot);
        const bool saved = read && IMG_SavePNG(shot, pngPath.c_str()) == 0;
        if (shot) SDL_FreeSurface(shot);
        if (read) {
            if (!saved) log::error("screenshot: cannot write " + pngPath + ": " + IMG_GetError());
            return saved;
        }
    }
    return wholeScreenshot(frame, pngPath);
}

bool SdlWindow::wholeScreenshot(const DrawFrame& frame, const std::string& pngPath) {
    const ScreenSize s = size();
    if (keepFrames_) {
        SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, s.width, s.height);
        SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, s.width, s.height, 32, SDL_PIXELFORMAT_ARGB8888);
        bool read = false;
        if (target && shot) {
            SDL_Texture* was = SDL_GetRenderTarget(renderer_);
            SDL_SetRenderTarget(renderer_, target);
            drawer_->draw(frame);
            read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
            SDL_SetRenderTarget(renderer_, was);
            // Sent now only with something to draw (the picture the screen shows): SDL's GL ES
            // renderer sends a batch with no vertices as an empty buffer update, which WebGL takes
            // for a copy of the whole heap ("bufferSubData: buffer overflow"). A screen that keeps
            // its picture needs nothing.
            if (drawer_->copyKeptFrame()) SDL_RenderFlush(renderer_);
        }
        const bool saved = read && OffscreenWindow::save(shot, pngPath);
        if (shot) SDL_FreeSurface(shot);
        if (target) SDL_DestroyTexture(target);
        if (read) return saved;
    }
    if (!offscreen_ || offscreen_->size().width != s.width || offscreen_->size().height != s.height)
        offscreen_ = std::make_unique<OffscreenWindow>(s, spritesDirectory_, fonts_);
    return offscreen_->screenshot(frame, pngPath);
}

}  // namespace velun
