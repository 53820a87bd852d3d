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

}  // namespace
}  // namespace velun
