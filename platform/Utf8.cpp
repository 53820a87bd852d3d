#include "platform/Utf8.h"

namespace velun {

Utf8Char utf8CharAt(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return {};
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) return {lead, 1, true};
    // The well-formed sequences: the second byte's range depends on the lead, which rules out
    // overlong forms (E0, F0), surrogates (ED) and values past U+10FFFF (F4) on that byte.
    std::size_t length = 0;
    char32_t value = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {kReplacementCharacter, 1, false};  // a continuation byte, C0, C1 or F5..FF
    }
    std::size_t taken = 1;
    while (taken < length && pos + taken < text.size()) {
        const unsigned char next = byte(pos + taken);
        if (next < low || next > high) break;
        value = (value << 6) | (next & 0x3F);
        low = 0x80, high = 0xBF;
        ++taken;
    }
    if (taken < length) return {kReplacementCharacter, taken, false};
    return {value, length, true};
}

char32_t nextCodePoint(std::string_view text, std::size_t& pos) {
    const Utf8Char c = utf8CharAt(text, pos);
    pos += c.size;
    return c.value;
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) out += nextCodePoint(text, pos);
    return out;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementCharacter;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string encodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char32_t c : text) appendUtf8(out, c);
    return out;
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Char c = utf8CharAt(text, pos);
        if (!c.valid) return false;
        pos += c.size;
    }
    return true;
}

std::size_t codePointCount(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < text.size(); ++n) pos += utf8CharAt(text, pos).size;
    return n;
}

std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = nextCodePoint(text, pos);
        units += c >= 0x10000 ? 2 : 1;
    }
    return units;
}

std::string_view leadingCodePoints(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < count && pos < text.size(); ++n) pos += utf8CharAt(text, pos).size;
    return text.substr(0, pos);
}

std::string_view leadingUtf16Units(std::string_view text, std::size_t units) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const Utf8Char c = utf8CharAt(text, pos);
        const std::size_t width = c.value >= 0x10000 ? 2 : 1;
        if (width > units) break;
        units -= width;
        pos += c.size;
    }
    return text.substr(0, pos);
}

void dropLastCodePoint(std::string& text) {
    // Read from the start: only a forward reading knows where a broken sequence's parts begin.
    std::size_t last = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += utf8CharAt(text, pos).size) last = pos;
    text.resize(last);
}

}  // namespace velun
