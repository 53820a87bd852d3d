#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/Window.h"

namespace velun {

// The page around the game: the browser drives the frames (requestAnimationFrame), and the page's
// own events become the application's: hidden or left (visibilitychange, pagehide) pauses, shown
// again resumes. The phone's back gesture (popstate) first closes what the game has open; with
// nothing open it leaves the page as it would. Sound stays off until the first touch, as phones' browsers want, and while the page
// is hidden; from that touch on the screen is kept on (Wake Lock) while the game is shown. One page
// runs one game; it lives as long as the page.
class WebPage {
public:
    // One frame of the game; true when the game has ended.
    using Frame = std::function<bool()>;
    // Where a shown interface object named so is, in canvas pixels; false if none is shown.
    using Locator = std::function<bool(const std::string& name, float& x, float& y)>;

    WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    // Whether the canvas keeps its picture between frames (the page makes its WebGL context
    // preserve the drawing buffer); asked once the context is made.
    static bool canvasKeepsPicture();
    // Hands the frames to the browser and returns at once; ended runs after the last one.
    void run(Frame frame, std::function<void()> ended);
    // The page's events since the last call; the phone's back gesture comes as a Back key.
    void pollEvents(std::vector<AppEvent>& app, std::vector<KeyEvent>& keys);
    // For the page's tests: Module.velunLocate(name) answers through this.
    void setLocator(Locator locator) { locator_ = std::move(locator); }
    // For the page's tests: Module.velunInspect(request) gives this one's answer (JSON text).
    using Inspector = std::function<std::string(const std::string& request)>;
    void setInspector(Inspector inspector) { inspector_ = std::move(inspector); }
    // For the page's tests: Module.velunWholeShot() gives the current frame drawn whole off the
    // screen, as a BMP in base64, written through this.
    // Module.velunHold(true) stops the frames (the page keeps showing the last one) until
    // Module.velunHold(false), so that a test can look at one frame at leisure.
    using Shot = std::function<bool(const std::string& path)>;
    void setWholeShot(Shot shot) { wholeShot_ = std::move(shot); }

private:
    friend struct WebPageCalls;
    void tick();
    void visibility(bool hidden);
    void back();

    Frame frame_;
    std::function<void()> ended_;
    Locator locator_;
    Inspector inspector_;
    Shot wholeShot_;
    std::vector<AppEvent> events_;
    int backs_ = 0;
    bool running_ = false, firstFrameShown_ = false, hidden_ = false, held_ = false;
};

}  // namespace velun
