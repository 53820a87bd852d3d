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

}  // namespace velun
