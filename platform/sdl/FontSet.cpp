#include "platform/sdl/FontSet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Log.h"
#include "platform/Utf8.h"

namespace velun {
namespace {

constexpr const char* notoDirectory = "/usr/share/fonts/truetype/noto/";
// Fonts kept open at once; sizes change with the window, so old ones are closed.
constexpr size_t maxOpenFonts = 32;
// Glyph coverage does not depend on size; queries use one size per face.
constexpr int querySize = 32;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string firstExisting(std::initializer_list<std::string> paths) {
    for (const std::string& p : paths) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return *paths.begin();
}

// Characters that join whichever run they sit in, so a space between two fallback words
// does not split the run, nor a vowel mark its letter.
bool joinsCurrentRun(char32_t cp) {
    return cp == U' ' || cp == 0xA0 || cp == 0x200C || cp == 0x200D || (cp >= 0x064B && cp <= 0x065F) ||
           cp == 0x0670;
}

}  // namespace

std::string FontSet::defaultDirectory() {
    if (const std::string cache = environment("VELUN_CACHE"); !cache.empty()) return cache + "/fonts";
    if (const std::string xdg = environment("XDG_CACHE_HOME"); !xdg.empty()) return xdg + "/velun/fonts";
    if (const std::string home = environment("HOME"); !home.empty()) return home + "/.cache/velun/fonts";
    return "fonts";
}

FontSet::Files FontSet::defaultFiles(const std::string& directory) {
    const std::string d = directory + "/";
    return {firstExisting({d + "Vazirmatn-FD-Regular.ttf", d + "Vazirmatn-Regular.ttf"}),
            firstExisting({d + "Vazirmatn-FD-Bold.ttf", d + "Vazirmatn-Bold.ttf"}),
            // The package carries its own copy of the fallback; a build tree uses the system's.
            firstExisting({d + "NotoSansArabic-Regular.ttf", std::string(notoDirectory) + "NotoSansArabic-Regular.ttf"}),
            firstExisting({d + "NotoSansArabic-Bold.ttf", std::string(notoDirectory) + "NotoSansArabic-Bold.ttf"})};
}

FontSet::FontSet(Files files) {
    files_[PrimaryRegular].path = std::move(files.regular);
    files_[PrimaryBold].path = std::move(files.bold);
    files_[FallbackRegular].path = std::move(files.fallbackRegular);
    files_[FallbackBold].path = std::move(files.fallbackBold);
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) log::error(std::string("fonts: SDL_ttf did not start: ") + TTF_GetError());
}

FontSet::~FontSet() {
    for (auto& [key, open] : fonts_) TTF_CloseFont(open.font);
    if (ttfReady_) TTF_Quit();
}

bool FontSet::load(Slot slot) {
    FaceFile& f = files_[slot];
    if (!f.tried) {
        f.tried = true;
        std::ifstream in(f.path, std::ios::binary);
        if (in) f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return !f.bytes.empty();
}

TTF_Font* FontSet::open(Slot slot, bool syntheticBold, int pointSize) {
    const auto key = std::make_tuple(static_cast<int>(slot), syntheticBold, pointSize);
    ++uses_;
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        it->second.lastUse = uses_;
        return it->second.font;
    }
    const FaceFile& f = files_[slot];
    SDL_RWops* rw = SDL_RWFromConstMem(f.bytes.data(), static_cast<int>(f.bytes.size()));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pointSize) : nullptr;
    if (!font) {
        log::error("fonts: cannot open " + f.path + ": " + TTF_GetError());
        return nullptr;
    }
    if (syntheticBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    if (fonts_.size() >= maxOpenFonts) {
        auto oldest = std::min_element(fonts_.begin(), fonts_.end(),
                                       [](auto& a, auto& b) { return a.second.lastUse < b.second.lastUse; });
        TTF_CloseFont(oldest->second.font);
        fonts_.erase(oldest);
    }
    fonts_[key] = {font, uses_};
    return font;
}

TTF_Font* FontSet::font(Face face, bool bold, int pointSize) {
    if (!ttfReady_) return nullptr;
    const Slot regular = face == Face::Primary ? PrimaryRegular : FallbackRegular;
    const Slot boldSlot = face == Face::Primary ? PrimaryBold : FallbackBold;
    if (bold && load(boldSlot)) return open(boldSlot, false, pointSize);
    if (load(regular)) return open(regular, bold, pointSize);
    if (face == Face::Primary) {
        if (!warnedPrimary_) {
            warnedPrimary_ = true;
            log::warn("fonts: " + files_[PrimaryRegular].path +
                      " not found (run scripts/setup.sh); texts use the fallback face");
        }
        return font(Face::Fallback, bold, pointSize);
    }
    if (!warnedNone_) {
        warnedNone_ = true;
        log::warn("fonts: fallback face " + files_[FallbackRegular].path + " not found");
    }
    return nullptr;
}

bool FontSet::provides(Face face, bool bold, char32_t cp) {
    TTF_Font* f = font(face, bold, querySize);
    return f && TTF_GlyphIsProvided32(f, cp) != 0;
}

std::vector<FontSet::Run> FontSet::splitRuns(std::string_view text, bool bold) {
    std::vector<Run> runs;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = pos;
        const char32_t cp = nextCodePoint(text, pos);
        Face face = Face::Primary;
        if (!runs.empty() && joinsCurrentRun(cp) && provides(runs.back().face, bold, cp))
            face = runs.back().face;
        else if (!provides(Face::Primary, bold, cp) && provides(Face::Fallback, bold, cp))
            face = Face::Fallback;
        if (!runs.empty() && runs.back().face == face)
            runs.back().end = pos;
        else
            runs.push_back({start, pos, face});
    }
    return runs;
}

std::vector<char32_t> FontSet::missingGlyphs(std::string_view text) {
    std::vector<char32_t> missing;
    size_t pos = 0;
    while (pos < text.size()) {
        const char32_t cp = nextCodePoint(text, pos);
        if (cp < 0x20 || std::find(missing.begin(), missing.end(), cp) != missing.end()) continue;
        if (!provides(Face::Primary, false, cp) && !provides(Face::Fallback, false, cp))
            missing.push_back(cp);
    }
    return missing;
}

FontSet::LineMetrics FontSet::metrics(int pointSize, bool bold) {
    TTF_Font* f = font(Face::Primary, bold, pointSize);
    if (!f) return {};
    return {TTF_FontHeight(f), TTF_FontAscent(f)};
}

int FontSet::pointSizeFor(float lineHeightPixels, bool bold) {
    constexpr int reference = 100;
    float& ratio = heightPerPoint_[bold ? 1 : 0];
    if (ratio <= 0) {
        const LineMetrics m = metrics(reference, bold);
        ratio = m.height > 0 ? static_cast<float>(m.height) / reference : 1.0f;
    }
    return std::max(1, static_cast<int>(std::lround(lineHeightPixels / ratio)));
}

SDL_Surface* FontSet::renderLine(std::string_view text, int pointSize, bool bold, int& baseline) {
    struct Piece {
        SDL_Surface* surface;
        int ascent;
    };
    std::vector<Piece> pieces;
    int ascent = metrics(pointSize, bold).ascent, descent = 0, width = 0;
    if (TTF_Font* primary = font(Face::Primary, bold, pointSize)) descent = -TTF_FontDescent(primary);
    const SDL_Color white{255, 255, 255, 255};
    for (const Run& run : splitRuns(text, bold)) {
        TTF_Font* f = font(run.face, bold, pointSize);
        if (!f) continue;
        const std::string piece(text.substr(run.begin, run.end - run.begin));
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, piece.c_str(), white);
        if (!s) continue;
        pieces.push_back({s, TTF_FontAscent(f)});
        ascent = std::max(ascent, TTF_FontAscent(f));
        descent = std::max(descent, s->h - TTF_FontAscent(f));
        width += s->w;
    }
    baseline = ascent;
    if (pieces.size() == 1 && pieces[0].ascent == ascent && pieces[0].surface->h == ascent + descent)
        return pieces[0].surface;
    SDL_Surface* line = nullptr;
    if (width > 0 && ascent + descent > 0)
        line = SDL_CreateRGBSurfaceWithFormat(0, width, ascent + descent, 32, SDL_PIXELFORMAT_ARGB8888);
    if (line) SDL_FillRect(line, nullptr, SDL_MapRGBA(line->format, 255, 255, 255, 0));
    int x = 0;
    for (const Piece& p : pieces) {
        if (line) {
            SDL_Rect at{x, ascent - p.ascent, p.surface->w, p.surface->h};
            SDL_SetSurfaceBlendMode(p.surface, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(p.surface, nullptr, line, &at);
        }
        x += p.surface->w;
        SDL_FreeSurface(p.surface);
    }
    return line;
}

int FontSet::lineWidth(std::string_view text, int pointSize, bool bold) {
    int width = 0;
    for (const Run& run : splitRuns(text, bold)) {
        TTF_Font* f = font(run.face, bold, pointSize);
        const std::string piece(text.substr(run.begin, run.end - run.begin));
        int w = 0, h = 0;
        if (f && TTF_SizeUTF8(f, piece.c_str(), &w, &h) == 0) width += w;
    }
    return width;
}

bool FontSet::hasPrimary(bool bold) {
    return load(PrimaryRegular) || (bold && load(PrimaryBold));
}

const std::string& FontSet::primaryPath(bool bold) const {
    return files_[bold ? PrimaryBold : PrimaryRegular].path;
}

}  // namespace velun
