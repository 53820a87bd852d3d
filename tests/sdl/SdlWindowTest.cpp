#include "platform/sdl/SdlWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Shots.h"

namespace velun {
namespace {

// SDL's dummy video driver: a real window object with no display behind it.
class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SdlWindowOptions options;
        options.spritesDirectory = shots::fixtureSprites();
        window = SdlWindow::open(options);
        ASSERT_NE(window, nullptr);
        drain();
    }
    void drain() {
        std::vector<PointerEvent> pointer;
        std::vector<AppEvent> app;
        window->pollEvents(pointer, app);
    }
    void pushWindowEvent(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = SDL_GetWindowID(window->sdlWindow());
        SDL_PushEvent(&e);
    }
    std::unique_ptr<SdlWindow> window;
};

TEST_F(SdlWindowTest, OpensPortraitAndScreenshotsAtItsSize) {
    EXPECT_EQ(window->size().width, 540);
    EXPECT_EQ(window->size().height, 960);
    DrawFrame frame;
    frame.world.push_back(shots::sprite("square", {}, {1, 1}, {1, 0, 0, 1}));
    window->present(frame);
    const std::string path = VELUN_BUILD_DIR "/sdl-shots/window.png";
    std::filesystem::create_directories(VELUN_BUILD_DIR "/sdl-shots");
    ASSERT_TRUE(window->screenshot(frame, path));
    const shots::Picture p = shots::load(path);
    EXPECT_EQ(p.width(), 540);
    EXPECT_EQ(p.height(), 960);
    EXPECT_EQ(p.at(270, 480), (shots::Rgb{255, 0, 0}));
    EXPECT_EQ(p.at(5, 5), shots::rgb(frame.camera.background));
}

TEST_F(SdlWindowTest, WindowEventsBecomeLifecycleEvents) {
    struct Case {
        const char* name;
        std::vector<Uint8> events;
        std::vector<AppEvent> expected;
    };
    const std::vector<Case> cases = {
        {"minimise and restore",
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
         {AppEvent::Paused, AppEvent::Resumed}},
        {"restore from maximised", {SDL_WINDOWEVENT_MAXIMIZED, SDL_WINDOWEVENT_RESTORED}, {}},
        {"minimised twice",
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
         {AppEvent::Paused, AppEvent::Resumed}},
        {"focus",
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
         {AppEvent::FocusLost, AppEvent::FocusGained}},
        {"resized", {SDL_WINDOWEVENT_SIZE_CHANGED}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Uint8 e : c.events) pushWindowEvent(e);
        std::vector<PointerEvent> pointer;
        std::vector<AppEvent> app;
        window->pollEvents(pointer, app);
        EXPECT_EQ(app, c.expected);
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    std::vector<PointerEvent> pointer;
    std::vector<AppEvent> app;
    window->pollEvents(pointer, app);
    EXPECT_EQ(app, std::vector<AppEvent>{AppEvent::Quit});
}

TEST_F(SdlWindowTest, TypedTextAndEditingKeysBecomeKeys) {
    const auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = SDL_GetWindowID(window->sdlWindow());
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "سل");
    push(text);
    const auto keyDown = [&](SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        push(e);
    };
    keyDown(SDLK_BACKSPACE);
    keyDown(SDLK_BACKSPACE, 1);  // held down: each repeat takes one more back
    keyDown(SDLK_RETURN);
    keyDown(SDLK_KP_ENTER);
    keyDown(SDLK_ESCAPE);
    keyDown(SDLK_ESCAPE, 1);  // a held Escape goes back once
    keyDown(SDLK_AC_BACK);
    keyDown(SDLK_a);  // a letter's key press: its text comes as text input
    drain();
    std::vector<KeyEvent> keys;
    window->takeKeys(keys);
    using K = KeyEvent::Kind;
    const std::vector<K> kinds = {K::Text, K::Backspace, K::Backspace, K::Enter, K::Enter, K::Back, K::Back};
    ASSERT_EQ(keys.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(keys[i].kind, kinds[i]) << i;
    EXPECT_EQ(keys[0].text, "سل");
    keys.clear();
    window->takeKeys(keys);
    EXPECT_TRUE(keys.empty());
}

TEST_F(SdlWindowTest, MouseAndFirstFingerAreThePointerInScreenPixels) {
    const auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 10;
    down.button.y = 20;
    push(down);
    SDL_Event right = down;
    right.button.button = SDL_BUTTON_RIGHT;
    push(right);
    SDL_Event fromTouch = down;
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    push(fromTouch);
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    up.button.x = 12;
    push(up);

    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    push(finger);
    SDL_Event second = finger;
    second.tfinger.fingerId = 8;
    push(second);
    SDL_Event move = finger;
    move.type = SDL_FINGERMOTION;
    move.tfinger.x = 0.75f;
    push(move);
    SDL_Event secondUp = second;
    secondUp.type = SDL_FINGERUP;
    push(secondUp);
    SDL_Event lift = move;
    lift.type = SDL_FINGERUP;
    push(lift);

    std::vector<PointerEvent> pointer;
    std::vector<AppEvent> app;
    window->pollEvents(pointer, app);
    using T = PointerEvent::Type;
    const std::vector<std::tuple<T, float, float>> expected = {
        {T::Down, 10, 20}, {T::Up, 12, 20}, {T::Down, 270, 240}, {T::Move, 405, 240}, {T::Up, 405, 240}};
    ASSERT_EQ(pointer.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pointer[i].type, std::get<0>(expected[i]));
        EXPECT_FLOAT_EQ(pointer[i].x, std::get<1>(expected[i]));
        EXPECT_FLOAT_EQ(pointer[i].y, std::get<2>(expected[i]));
    }
}

}  // namespace
}  // namespace velun
