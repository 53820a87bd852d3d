#include "platform/sdl/OffscreenWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Shots.h"

namespace velun {
namespace {

// Tools and tests take screenshots on machines with no display and no video driver at all.
TEST(OffscreenWindow, TakesScreenshotsWithNoDisplay) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    OffscreenWindow window({120, 90}, shots::fixtureSprites());
    EXPECT_EQ(window.size().width, 120);
    EXPECT_EQ(window.size().height, 90);
    std::vector<PointerEvent> pointer;
    std::vector<AppEvent> app;
    window.pollEvents(pointer, app);
    EXPECT_TRUE(pointer.empty() && app.empty());

    DrawFrame frame;
    frame.camera.background = {0.2f, 0.4f, 0.6f, 1};
    frame.world.push_back(shots::sprite("square", {}, {1, 1}, {1, 1, 0, 1}));
    const std::string path = VELUN_BUILD_DIR "/sdl-shots/no-display.png";
    std::filesystem::create_directories(VELUN_BUILD_DIR "/sdl-shots");
    std::filesystem::remove(path);
    ASSERT_TRUE(window.screenshot(frame, path));
    const shots::Picture p = shots::load(path);
    ASSERT_TRUE(p.valid());
    EXPECT_EQ(p.width(), 120);
    EXPECT_EQ(p.height(), 90);
    EXPECT_EQ(p.at(2, 2), shots::rgb(frame.camera.background));
    EXPECT_EQ(p.at(60, 45), (shots::Rgb{255, 255, 0}));
}

TEST(OffscreenWindow, AScreenshotToAnUnwritablePlaceFails) {
    OffscreenWindow window({20, 20}, shots::fixtureSprites());
    EXPECT_FALSE(window.screenshot(DrawFrame{}, "/nonexistent/dir/shot.png"));
}

}  // namespace
}  // namespace velun
