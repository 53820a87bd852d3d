#include "platform/fribidi/FribidiShaper.h"

#include <fribidi.h>

#include <vector>

#include "platform/Utf8.h"

namespace velun {
namespace {

// FriBidi's own UTF-8 reader trusts its input (it reads past a truncated sequence), so outside
// text is decoded by the engine's strict reader.
std::vector<FriBidiChar> decoded(std::string_view text) {
    std::vector<FriBidiChar> out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) out.push_back(nextCodePoint(text, pos));
    return out;
}

void appendEncoded(std::string& out, const std::vector<FriBidiChar>& text) {
    for (FriBidiChar c : text) appendUtf8(out, c);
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
        appendEncoded(out, shapeLine(decoded(logical.substr(start, end - start))));
        if (end == std::string_view::npos) {
            return out;
        }
        out.push_back('\n');
        start = end + 1;
    }
}

}  // namespace velun
