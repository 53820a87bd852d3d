#include "platform/fribidi/FribidiShaper.h"

#include <fribidi.h>

#include <vector>

namespace velun {
namespace {

constexpr char32_t replacement = 0xFFFD;

// FriBidi's own UTF-8 reader trusts its input (it reads past a truncated sequence), so outside
// text is decoded here, strictly, the ill-formed parts replaced as Unicode recommends.
std::vector<FriBidiChar> decodeUtf8(std::string_view text) {
    std::vector<FriBidiChar> out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i++]);
        if (lead < 0x80) {
            out.push_back(lead);
            continue;
        }
        int length = 0;
        char32_t code = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
            low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
            high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
        }
        int taken = 1;
        while (taken < length && i < text.size()) {
            const auto next = static_cast<unsigned char>(text[i]);
            if (next < low || next > high) {
                break;
            }
            code = (code << 6) | (next & 0x3F);
            low = 0x80;
            high = 0xBF;
            ++i;
            ++taken;
        }
        out.push_back(length != 0 && taken == length ? code : replacement);
    }
    return out;
}

void appendUtf8(std::string& out, const std::vector<FriBidiChar>& text) {
    if (text.empty()) {
        return;
    }
    std::string bytes(text.size() * 4 + 1, '\0');
    const FriBidiStrIndex written = fribidi_unicode_to_charset(
        FRIBIDI_CHAR_SET_UTF8, text.data(), static_cast<FriBidiStrIndex>(text.size()), bytes.data());
    out.append(bytes.data(), static_cast<std::size_t>(written));
}

// One line, logical order in, visual order out. Persian lines read right to left even when they
// start with a Latin word or a number, so the paragraph is always right-to-left; Latin runs and
// digit runs inside it keep their own left-to-right order.
std::vector<FriBidiChar> shapeLine(std::vector<FriBidiChar> text) {
    const auto length = static_cast<FriBidiStrIndex>(text.size());
    if (length == 0) {
        return text;
    }
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> levels(text.size());
    std::vector<FriBidiArabicProp> joining(text.size());
    fribidi_get_bidi_types(text.data(), length, types.data());
    fribidi_get_bracket_types(text.data(), length, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_RTL;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction,
                                            levels.data()) == 0) {
        return text;  // out of memory inside FriBidi: the line stays as it came
    }
    fribidi_get_joining_types(text.data(), length, joining.data());
    fribidi_join_arabic(types.data(), length, levels.data(), joining.data());
    const FriBidiFlags flags = FRIBIDI_FLAG_SHAPE_MIRRORING | FRIBIDI_FLAG_REORDER_NSM | FRIBIDI_FLAGS_ARABIC;
    fribidi_shape(flags, levels.data(), length, joining.data(), text.data());
    if (fribidi_reorder_line(flags, types.data(), length, 0, direction, levels.data(), text.data(),
                             nullptr) == 0) {
        return text;
    }
    // A lam-alef ligature leaves U+FEFF where one of its two letters was; the renderer would
    // draw it as a gap or a missing glyph.
    std::erase(text, FriBidiChar{0xFEFF});
    return text;
}

}  // namespace

std::string FribidiShaper::shape(std::string_view logical) const {
    std::string out;
    out.reserve(logical.size() * 2);
    std::size_t start = 0;
    while (true) {
        const std::size_t end = logical.find('\n', start);
        appendUtf8(out, shapeLine(decodeUtf8(logical.substr(start, end - start))));
        if (end == std::string_view::npos) {
            return out;
        }
        out.push_back('\n');
        start = end + 1;
    }
}

}  // namespace velun
