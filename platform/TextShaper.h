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

}  // namespace velun
