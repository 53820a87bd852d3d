#include "platform/web/WebPage.h"

#include <emscripten.h>

#include <string>

namespace velun {

namespace {

WebPage* page = nullptr;

// The page's listeners. A touch (or click) unlocks sound, keeps the screen on while the game is shown
// and asks for the notification permission if the game wants it: browsers allow these from a tap.
EM_JS(void, velun_page_install, (), {
    Module.velunUnlocked = false;
    const keepAwake = function() {
        if (navigator.wakeLock && document.visibilityState === "visible")
            navigator.wakeLock.request("screen").catch(function() {});
    };
    // One history entry of the game's own, so that the back gesture comes to the game first; the
    // browser keeps only entries added in answer to a touch.
    const holdBack = function() {
        if (!history.state || !history.state.velun) history.pushState({velun: true}, "");
    };
    window.addEventListener("popstate", function() { Module._velun_page_back(); });
    Module.velunBackAnswered = function(taken) {
        if (taken) holdBack();
        else history.back();
    };
    const unlock = function() {
        if (!Module.velunUnlocked) keepAwake();
        holdBack();
        Module.velunUnlocked = true;
        if (Module.velunAskNotify && typeof Notification !== "undefined") {
            Module.velunAskNotify = false;
            Notification.requestPermission().catch(function() {});
        }
    };
    for (const type of ["touchend", "mouseup", "keydown"]) window.addEventListener(type, unlock, true);
    document.addEventListener("visibilitychange", function() {
        const hidden = document.visibilityState === "hidden";
        if (!hidden && Module.velunUnlocked) keepAwake();
        Module._velun_page_visibility(hidden ? 1 : 0);
    });
    window.addEventListener("pagehide", function() { Module._velun_page_visibility(1); });
    window.addEventListener("pageshow", function(e) { if (e.persisted) Module._velun_page_visibility(0); });
    Module.velunInspect = function(request) {
        const size = lengthBytesUTF8(request) + 1;
        const text = _malloc(size);
        stringToUTF8(request, text, size);
        const answer = Module._velun_inspect(text);
        _free(text);
        return answer ? JSON.parse(UTF8ToString(answer)) : null;
    };
    Module.velunLocate = function(name) {
        const size = lengthBytesUTF8(name) + 1;
        const text = _malloc(size);
        stringToUTF8(name, text, size);
        const at = Module._velun_locate(text);
        _free(text);
        return at ? {x: HEAPF32[at >> 2], y: HEAPF32[(at >> 2) + 1]} : null;
    };
    Module.velunWholeShot = function() {
        if (!Module._velun_whole_shot()) return null;
        const png = FS.readFile("/tmp/velun-whole.bmp");
        FS.unlink("/tmp/velun-whole.bmp");
        let text = "";
        for (let i = 0; i < png.length; i += 0x8000) text += String.fromCharCode.apply(null, png.subarray(i, i + 0x8000));
        return btoa(text);
    };
    Module.velunHold = function(on) { Module._velun_page_hold(on ? 1 : 0); };
});

// Sound runs only once a touch has unlocked it and while the page is shown.
EM_JS(void, velun_page_audio_gate, (int hidden), {
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (!context) return;
    const wanted = Module.velunUnlocked && !hidden;
    if (wanted && context.state === "suspended") context.resume().catch(function() {});
    else if (!wanted && context.state === "running") context.suspend().catch(function() {});
});

EM_JS(int, velun_page_canvas_keeps, (), {
    const attributes = typeof GLctx !== "undefined" && GLctx ? GLctx.getContextAttributes() : null;
    return attributes && attributes.preserveDrawingBuffer ? 1 : 0;
});

EM_JS(void, velun_page_first_frame, (), { if (Module.velunFirstFrame) Module.velunFirstFrame(); });

// The time each frame took (update and draw), the last thousand, for the benchmark.
EM_JS(void, velun_page_frame_time, (double ms), {
    const times = Module.velunFrameTimes || (Module.velunFrameTimes = []);
    times.push(ms);
    if (times.length > 1000) times.shift();
});
EM_JS(void, velun_page_ended, (), { if (Module.velunEnded) Module.velunEnded(); });
EM_JS(void, velun_page_back_answered, (int taken), { Module.velunBackAnswered(taken !== 0); });

}  // namespace

struct WebPageCalls {
    static void tick(void*) {
        if (page) page->tick();
    }
    static void visibility(bool hidden) {
        if (page) page->visibility(hidden);
    }
    static void back() {
        if (page) page->back();
    }
    static const char* inspect(const char* request) {
        static std::string answer;
        if (!page || !page->inspector_) return nullptr;
        answer = page->inspector_(request);
        return answer.c_str();
    }
    static bool locate(const char* name, float& x, float& y) {
        return page && page->locator_ && page->locator_(name, x, y);
    }
    static bool wholeShot(const char* file) { return page && page->wholeShot_ && page->wholeShot_(file); }
    static void hold(bool on) {
        if (page) page->held_ = on;
    }
};

WebPage::WebPage() {
    page = this;
    velun_page_install();
}

bool WebPage::canvasKeepsPicture() { return velun_page_canvas_keeps() != 0; }

void WebPage::run(Frame frame, std::function<void()> ended) {
    frame_ = std::move(frame);
    ended_ = std::move(ended);
    running_ = true;
    emscripten_set_main_loop_arg(&WebPageCalls::tick, nullptr, 0, 0);
}

void WebPage::pollEvents(std::vector<AppEvent>& app, std::vector<KeyEvent>& keys) {
    app.insert(app.end(), events_.begin(), events_.end());
    events_.clear();
    for (; backs_ > 0; --backs_)
        keys.push_back({KeyEvent::Kind::Back, {}, [](bool taken) { velun_page_back_answered(taken ? 1 : 0); }});
    velun_page_audio_gate(hidden_ ? 1 : 0);
}

void WebPage::tick() {
    if (!running_ || held_) return;
    const double started = emscripten_get_now();
    const bool over = frame_();
    velun_page_frame_time(emscripten_get_now() - started);
    if (!firstFrameShown_) {
        firstFrameShown_ = true;
        velun_page_first_frame();
    }
    if (!over) return;
    running_ = false;
    emscripten_cancel_main_loop();
    if (ended_) ended_();
    velun_page_ended();
}

void WebPage::back() { ++backs_; }

void WebPage::visibility(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    events_.push_back(hidden ? AppEvent::Paused : AppEvent::Resumed);
    // A hidden page gets no more animation frames: the game hears of it now, while it can still save.
    if (hidden && running_) tick();
}

}  // namespace velun

extern "C" {

EMSCRIPTEN_KEEPALIVE void velun_page_visibility(int hidden) {
    velun::WebPageCalls::visibility(hidden != 0);
}

EMSCRIPTEN_KEEPALIVE void velun_page_back() { velun::WebPageCalls::back(); }

EMSCRIPTEN_KEEPALIVE const char* velun_inspect(const char* request) { return velun::WebPageCalls::inspect(request); }

EMSCRIPTEN_KEEPALIVE void velun_page_hold(int on) {
    velun::WebPageCalls::hold(on != 0);
}

EMSCRIPTEN_KEEPALIVE int velun_whole_shot() {
    return velun::WebPageCalls::wholeShot("/tmp/velun-whole.bmp") ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE float* velun_locate(const char* name) {
    static float at[2];
    return velun::WebPageCalls::locate(name, at[0], at[1]) ? at : nullptr;
}

}
