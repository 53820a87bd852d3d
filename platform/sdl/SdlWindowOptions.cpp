#include "platform/sdl/SdlWindowOptions.h"

#include <charconv>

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

}  // namespace velun
