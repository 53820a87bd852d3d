#pragma once
#include <string>
#include <string_view>

#include "platform/Lifecycle.h"

namespace velun {

struct SdlWindowOptions {
    std::string title = "Velun";
    ScreenSize size;  // a portrait phone shape by default
    bool fitToDisplay = false;  // made smaller, in the same shape, where the display's free area is smaller
    bool vsync = true;
    bool keepRasters = true;  // larger sprite rasters kept on disk between runs
    bool keepFrames = true;  // redraw only what changed, on a kept picture, where the renderer can
    std::string spritesDirectory;  // empty: data/sprites of the source tree
    std::string fontsDirectory;    // empty: where the set-up script puts the fonts
};

// "WxH" as --window takes it, e.g. "540x960"; false (out unchanged) on anything else.
bool parseWindowSize(std::string_view text, ScreenSize& out);

// The largest size of wanted's shape, no larger than wanted, that fits a display's usable area with
// room for the window's frame and title bar.
ScreenSize fitToUsableArea(ScreenSize wanted, int usableWidth, int usableHeight);

}  // namespace velun
