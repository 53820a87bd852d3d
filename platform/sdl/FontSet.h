#pragma once
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace velun {

// The faces texts are drawn in: Vazirmatn (its Farsi-digits cut, so digits read as Persian
// digits) first, Noto Sans Arabic for any character it lacks, chosen run by run. Font files are
// read when the first text needs them, so start-up does not pay for them.
class FontSet {
public:
    struct Files {
        std::string regular, bold;                  // the primary face
        std::string fallbackRegular, fallbackBold;  // for characters the primary lacks
    };
    // ${VELUN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velun}/fonts, where the set-up script puts them.
    static std::string defaultDirectory();
    // Vazirmatn-FD (else plain Vazirmatn) from directory, Noto Sans Arabic from there too, else the system's.
    static Files defaultFiles(const std::string& directory);

    explicit FontSet(Files files);
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    enum class Face { Primary, Fallback };
    struct Run {
        size_t begin = 0, end = 0;  // bytes of the text
        Face face = Face::Primary;
        friend bool operator==(const Run&, const Run&) = default;
    };
    std::vector<Run> splitRuns(std::string_view text, bool bold);
    // Characters neither face provides, each once, in order of first appearance.
    std::vector<char32_t> missingGlyphs(std::string_view text);

    struct LineMetrics {
        int height = 0, ascent = 0;
    };
    // The point size whose line (the primary face's ascent plus descent) is nearest to pixels.
    int pointSizeFor(float lineHeightPixels, bool bold);
    LineMetrics metrics(int pointSize, bool bold);
    // One line, white on transparent, its runs side by side on a common baseline, which lies
    // baseline pixels below the top. Null for an empty line or when no face can be loaded.
    SDL_Surface* renderLine(std::string_view text, int pointSize, bool bold, int& baseline);
    // The width renderLine gives the same line, found without drawing it.
    int lineWidth(std::string_view text, int pointSize, bool bold);
    // Whether the primary face's file could be read; if not, texts fall back to the other face.
    bool hasPrimary(bool bold);
    const std::string& primaryPath(bool bold) const;

private:
    struct FaceFile {
        std::string path;
        std::vector<unsigned char> bytes;
        bool tried = false;
    };
    struct OpenFont {
        TTF_Font* font = nullptr;
        uint64_t lastUse = 0;
    };
    enum Slot { PrimaryRegular, PrimaryBold, FallbackRegular, FallbackBold, SlotCount };

    bool load(Slot slot);
    // The font for a face at a size; a missing bold file gives the regular one made bold, a
    // missing primary gives the fallback.
    TTF_Font* font(Face face, bool bold, int pointSize);
    TTF_Font* open(Slot slot, bool syntheticBold, int pointSize);
    bool provides(Face face, bool bold, char32_t cp);

    std::array<FaceFile, SlotCount> files_;
    std::map<std::tuple<int, bool, int>, OpenFont> fonts_;
    std::array<float, 2> heightPerPoint_{0, 0};
    uint64_t uses_ = 0;
    bool ttfReady_ = false;
    bool warnedPrimary_ = false, warnedNone_ = false;
};

}  // namespace velun
