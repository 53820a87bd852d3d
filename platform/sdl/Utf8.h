#pragma once
#include <string_view>

namespace velun {

// Reads the code point at pos and moves pos past it; a malformed sequence gives U+FFFD and
// skips one byte, so a broken text still draws and never stalls.
char32_t nextCodePoint(std::string_view text, size_t& pos);

}  // namespace velun
