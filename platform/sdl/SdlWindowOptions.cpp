#include "platform/sdl/SdlWindowOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace velun {

bool parseWindowSize(std::string_view text, ScreenSize& out) {
    constexpr int largest = 16384;
    const size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    const auto number = [](std::string_view digits, int& value) {
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return ec == std::errc{} && end == digits.data() + digits.size() && value > 0 && value <= largest;
    };
    int w = 0, h = 0;
    if (!number(text.substr(0, x), w) || !number(text.substr(x + 1), h)) return false;
    out = {w, h};
    return true;
}

ScreenSize fitToUsableArea(ScreenSize wanted, int usableWidth, int usableHeight) {
    constexpr int frameWidth = 16, frameHeight = 48;  // borders, and a title bar above
    if (usableWidth <= 0 || usableHeight <= 0 || wanted.width <= 0 || wanted.height <= 0) return wanted;
    const double scale = std::min({1.0, double(usableWidth - frameWidth) / wanted.width,
                                   double(usableHeight - frameHeight) / wanted.height});
    if (scale >= 1) return wanted;
    const int height = std::max(160, static_cast<int>(std::floor(wanted.height * scale)));
    const int width = std::max(90, static_cast<int>(std::lround(double(height) * wanted.width / wanted.height)));
    return {width, height};
}

}  // namespace velun
