#include "platform/sdl/SdlWindowOptions.h"

#include <gtest/gtest.h>

namespace velun {
namespace {

TEST(SdlWindowOptions, WindowSizeTakesWidthTimesHeight) {
    struct Case {
        const char* text;
        bool ok;
        int width, height;
    };
    const Case cases[] = {
        {"540x960", true, 540, 960}, {"1080X1920", true, 1080, 1920}, {"90x160", true, 90, 160},
        {"540x", false, 0, 0},       {"x960", false, 0, 0},           {"0x960", false, 0, 0},
        {"-540x960", false, 0, 0},   {"540x960x2", false, 0, 0},      {"540 x 960", false, 0, 0},
        {"99999x960", false, 0, 0},  {"wide", false, 0, 0},           {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScreenSize size{1, 2};
        EXPECT_EQ(parseWindowSize(c.text, size), c.ok);
        EXPECT_EQ(size.width, c.ok ? c.width : 1);
        EXPECT_EQ(size.height, c.ok ? c.height : 2);
    }
}

TEST(SdlWindowOptions, TheDefaultWindowFitsTheScreenInItsShape) {
    struct Case {
        const char* screen;
        int usableWidth, usableHeight;
        int width, height;
    };
    const Case cases[] = {
        {"full HD", 1920, 1050, 540, 960},   {"a 768 px laptop", 1366, 741, 390, 693},
        {"768 without a panel", 1366, 768, 405, 720}, {"portrait tablet", 800, 1250, 540, 960},
        {"narrow", 300, 1200, 284, 504},     {"unknown", 0, 0, 540, 960},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        const ScreenSize s = fitToUsableArea({540, 960}, c.usableWidth, c.usableHeight);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
        if (c.usableHeight > 0) EXPECT_LE(s.height + 48, c.usableHeight);
        EXPECT_NEAR(double(s.width) / s.height, 540.0 / 960, 0.003);
    }
}

}  // namespace
}  // namespace velun
