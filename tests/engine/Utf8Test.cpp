/*
 * Checks reading, writing, measuring and cutting UTF-8, including bytes that are not valid text.
 * One table of byte strings is run through the decoder, the validator, the counter and the
 * single-step reader, which must all agree on where each character or broken part ends. The later
 * tests hold the cutting functions to the same boundaries, so that a limit never splits a
 * character.
 */
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace velun {
namespace {

constexpr char32_t R = kReplacementCharacter;

// Each ill-formed part reads as one U+FFFD, cut as the maximal subparts of Unicode's chapter 3
// (the browsers' TextDecoder reads these bytes the same way).
TEST(Utf8, ReadsEachIllFormedPartAsOneReplacement) {
    struct Case {
        const char* name;
        // Built from a plain literal, which would end at a zero byte, so a case containing one
        // needs an explicit length.
        std::string bytes;
        std::u32string read;
    };
    const Case cases[] = {
        {"empty", "", U""},
        {"ascii", "a/z", U"a/z"},
        {"persian", "سلام ۶", U"\u0633\u0644\u0627\u0645 \u06F6"},
        {"edges of each length", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
         U"\u007F\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF"},
        {"around the surrogates", "\xED\x9F\xBF\xEE\x80\x80", U"\uD7FF\uE000"},
        {"a replacement character itself", "\xEF\xBF\xBD", U"\uFFFD"},
        {"stray continuation bytes", "\x80\xBF" "a", {R, R, 'a'}},
        {"bytes never used", "\xC0\xC1\xF5\xFF", {R, R, R, R}},
        {"overlong slash", "\xC0\xAF", {R, R}},
        {"overlong three bytes", "\xE0\x80\xAF", {R, R, R}},
        {"overlong four bytes", "\xF0\x80\x80\xAF", {R, R, R, R}},
        {"surrogate", "\xED\xA0\x80", {R, R, R}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"cut at the end", "a\xD8", {'a', R}},
        {"cut three bytes", "\xE2\x82", {R}},
        {"cut four bytes", "\xF0\x9F\x98", {R}},
        {"cut before a letter", "\xE2\x82" "A", {R, 'A'}},
        {"cut before a lead", "\xF0\x9F\xD8\xB3", {R, U'\u0633'}},
        {"Unicode's example", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
         {'a', R, R, R, 'b', R, 'c', R, R, 'd'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeUtf8(c.bytes), c.read);
        // A replacement in the expected text means the input was broken, except where the input
        // spells U+FFFD itself in its three proper bytes.
        const bool wellFormed = c.read.find(R) == std::u32string::npos || c.bytes == "\xEF\xBF\xBD";
        EXPECT_EQ(isValidUtf8(c.bytes), wellFormed);
        EXPECT_EQ(codePointCount(c.bytes), c.read.size());
        // Each step moves on; together the steps cover every byte once.
        std::size_t pos = 0, steps = 0;
        while (pos < c.bytes.size()) {
            const Utf8Char step = utf8CharAt(c.bytes, pos);
            // Stops the test here, because a step of size 0 would keep this loop running for ever.
            ASSERT_GE(step.size, 1u);
            // The value alone cannot tell a broken part from a genuine U+FFFD, so the bytes at
            // this position decide. For E2 82 41 the first step takes two bytes and is invalid,
            // the second takes the letter.
            EXPECT_EQ(step.valid, step.value != R || c.bytes.compare(pos, 3, "\xEF\xBF\xBD") == 0);
            pos += step.size;
            ++steps;
        }
        EXPECT_EQ(pos, c.bytes.size());
        EXPECT_EQ(steps, c.read.size());
    }
    // Reading at the very end gives size 0, which lets a caller notice the end without looking
    // past it.
    EXPECT_EQ(utf8CharAt("ab", 2).size, 0u);
}

TEST(Utf8, WritesWhatItReadsAndReplacesWhatNoTextHolds) {
    // Covers characters of one, two, three and four bytes, up to the last code point there is.
    const std::u32string text = U"a\u00E9\u0633\u06F6\uFFFF\U0001F600\U0010FFFF";
    EXPECT_EQ(encodeUtf8(text), "a\xC3\xA9\xD8\xB3\xDB\xB6\xEF\xBF\xBF\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF");
    EXPECT_EQ(decodeUtf8(encodeUtf8(text)), text);
    std::string out;
    // Both ends of the surrogate range and the first number past U+10FFFF have no UTF-8 form, so
    // each is written as a replacement.
    for (char32_t c : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) appendUtf8(out, c);
    EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

// Limits of names are set in UTF-16 units, as Java and JavaScript count them.
TEST(Utf8, CountsUtf16UnitsAndCutsOnlyBetweenCharacters) {
    const std::string smile = "\xF0\x9F\x98\x80";  // outside the basic plane: a surrogate pair
    EXPECT_EQ(utf16Length(""), 0u);
    EXPECT_EQ(utf16Length("ab"), 2u);
    EXPECT_EQ(utf16Length("سارا"), 4u);
    EXPECT_EQ(utf16Length("a" + smile), 3u);
    EXPECT_EQ(utf16Length("\xE2\x82" "A"), 2u);  // a replacement is one unit

    EXPECT_EQ(leadingUtf16Units("سارا", 2), "سا");
    // The second unit would be half of the surrogate pair, so the cut falls before it and the
    // result is one unit short of the limit; a limit of 3 takes the pair whole.
    EXPECT_EQ(leadingUtf16Units("a" + smile + "b", 2), "a");
    EXPECT_EQ(leadingUtf16Units("a" + smile + "b", 3), "a" + smile);
    EXPECT_EQ(leadingUtf16Units("ab", 9), "ab");

    // Eight letters, the underscore and one caret make ten; the other two carets go.
    EXPECT_EQ(leadingCodePoints("امیرمحمد_^^^", 10), "امیرمحمد_^");
    EXPECT_EQ(leadingCodePoints("abc", 10), "abc");
    // By code points the smile counts as one, where in UTF-16 units it took two.
    EXPECT_EQ(leadingCodePoints("a" + smile + "b", 2), "a" + smile);
    // The broken part counts as one character and is kept as the bytes it was, not rewritten as a
    // replacement.
    EXPECT_EQ(leadingCodePoints("\xE2\x82" "AB", 2), "\xE2\x82" "A");
    EXPECT_EQ(leadingCodePoints("ab", 0), "");
}

TEST(Utf8, DroppingTheLastCharacterTakesAllOfItsBytes) {
    const struct {
        std::string before, after;
    } cases[] = {
        {"", ""},
        {"a", ""},
        {"مهسا", "مهس"},
        {"a\xF0\x9F\x98\x80", "a"},
        {"a\xE2\x82", "a"},                   // a cut sequence goes as one
        {"\xE2\x82\xAC\x80", "\xE2\x82\xAC"},  // a stray byte goes alone
        {"\xC0\xAF", "\xC0"},
    };
    for (const auto& c : cases) {
        // Works on a copy, since the function shortens its argument in place, and the original is
        // still needed for the message.
        std::string text = c.before;
        dropLastCodePoint(text);
        EXPECT_EQ(text, c.after) << c.before;
    }
}

}  // namespace
}  // namespace velun
