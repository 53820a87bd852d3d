#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace velun {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// One step of reading UTF-8 text: a code point and the bytes it takes.
struct Utf8Char {
    char32_t value = 0;
    std::size_t size = 0;  // at least 1 inside the text, 0 at its end
    bool valid = false;    // false: value is U+FFFD standing for ill-formed bytes
};

// Every reader of text goes through utf8CharAt, so bad input reads one way everywhere: an
// ill-formed sequence (a stray or invalid byte, an overlong form, a surrogate, a value past
// U+10FFFF, a cut sequence) becomes one U+FFFD for each of its maximal subparts, as Unicode
// recommends and browsers do: "\xE2\x82" then "A" reads as U+FFFD, "A"; "\xC0\xAF" as two.
Utf8Char utf8CharAt(std::string_view text, std::size_t pos);

// The code point at pos, moving pos past it.
char32_t nextCodePoint(std::string_view text, std::size_t& pos);
std::u32string decodeUtf8(std::string_view text);

// A surrogate or a value past U+10FFFF is written as U+FFFD.
void appendUtf8(std::string& out, char32_t c);
std::string encodeUtf8(std::u32string_view text);

bool isValidUtf8(std::string_view text);
std::size_t codePointCount(std::string_view text);
// The length in UTF-16 units, the measure of text limits shared with Java and JavaScript.
std::size_t utf16Length(std::string_view text);

// The longest start of text with at most `count` code points, or `units` UTF-16 units; never cuts
// a character.
std::string_view leadingCodePoints(std::string_view text, std::size_t count);
std::string_view leadingUtf16Units(std::string_view text, std::size_t units);
// Removes the last code point (or the last ill-formed part) of text; nothing when it is empty.
void dropLastCodePoint(std::string& text);

}  // namespace velun
