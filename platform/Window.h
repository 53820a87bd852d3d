#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/DrawList.h"
#include "platform/Lifecycle.h"

namespace velun {

// Screen pixels, origin at the top left.
struct PointerEvent {
    enum class Type { Down, Up, Move } type = Type::Down;
    float x = 0, y = 0;
};

// A key of a physical keyboard, or the phone's back. Text arrives as the layout typed it (UTF-8).
struct KeyEvent {
    enum class Kind { Text, Backspace, Enter, Back } kind = Kind::Text;
    std::string text;
    // Told, after the frame that delivered it, whether anything took the key.
    std::function<void(bool taken)> answered;
};

enum class AppEvent { Paused, Resumed, FocusGained, FocusLost, Quit };

// A place to draw frames: a desktop window, or an offscreen surface for screenshots.
class Window {
public:
    virtual ~Window() = default;
    virtual ScreenSize size() const = 0;
    // Gathers what happened since the last call; never blocks.
    virtual void pollEvents(std::vector<PointerEvent>& pointer, std::vector<AppEvent>& app) = 0;
    // The keys gathered by the last pollEvents.
    virtual void takeKeys(std::vector<KeyEvent>& keys) {}
    virtual void present(const DrawFrame& frame) = 0;
    // Renders the frame offscreen at the window's size and writes a PNG.
    virtual bool screenshot(const DrawFrame& frame, const std::string& pngPath) = 0;
};

}  // namespace velun
