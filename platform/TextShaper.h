#pragma once
#include <string>
#include <string_view>

namespace velun {

// Persian text in logical order in, joined presentation forms in visual order out,
// line by line, so a left-to-right renderer shows it right. Latin and digits pass through.
class TextShaper {
public:
    virtual ~TextShaper() = default;
    virtual std::string shape(std::string_view logical) const = 0;
};

// Shapes with the given shaper, or leaves the text as it is when there is none.
inline std::string shapeWith(const TextShaper* shaper, std::string_view text) {
    return shaper ? shaper->shape(text) : std::string(text);
}

// ASCII digits written as Persian ones (U+06F0 to U+06F9), whatever face draws them.
inline std::string persianDigits(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            out += '\xDB';
            out += static_cast<char>('\xB0' + (c - '0'));
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace velun
