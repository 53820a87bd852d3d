// The game's sprites as SDL2_image (nanosvg) reads them: every file must draw, keep to what nanosvg
// renders, fill its box, and the sprites the game tints must be neutral and light.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace velun {
namespace {

namespace fs = std::filesystem;

const fs::path spritesDir = VELUN_SOURCE_DIR "/data/sprites";

// Multiplied by a colour in the game, so drawn in white and greys.
const std::vector<std::string> tinted = {"avatar/body", "board/answer", "board/spot", "ui/panel",    "ui/pill",
                                         "ui/circle",   "ui/ring",      "ui/disc",    "ui/light",    "ui/toast",
                                         "ui/key",      "fx/dot",       "fx/confetti", "fx/bubble"};

std::vector<std::string> stems() {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(spritesDir))
        if (e.is_regular_file() && e.path().extension() == ".svg")
            out.push_back(fs::relative(e.path(), spritesDir).replace_extension().generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string readText(const std::string& stem) {
    std::ifstream in(spritesDir / (stem + ".svg"), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Rasterised as the sprite cache does it: fitted into a square, as RGBA bytes.
SurfacePtr rasterise(const std::string& svg, int size) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* raw = rw ? IMG_LoadSizedSVG_RW(rw, size, size) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!raw) return {nullptr, SDL_FreeSurface};
    SurfacePtr rgba{SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface};
    SDL_FreeSurface(raw);
    return rgba;
}

struct Pixel {
    int r, g, b, a;
};

Pixel at(const SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// The box of pixels more than faintly visible.
SDL_Rect inkBox(const SDL_Surface* s) {
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (at(s, x, y).a > 24) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

double attribute(const std::string& svg, const std::string& name) {
    std::smatch m;
    const std::regex re("<svg[^>]*\\s" + name + "=\"([0-9.]+)\"");
    return std::regex_search(svg, m, re) ? std::stod(m[1]) : -1;
}

class Sprite : public ::testing::TestWithParam<std::string> {};

TEST_P(Sprite, DrawsAt64PixelsKeepingItsShape) {
    const std::string svg = readText(GetParam());
    const SurfacePtr s = rasterise(svg, 64);
    ASSERT_TRUE(s) << IMG_GetError();
    EXPECT_EQ(std::max(s->w, s->h), 64);
    int visible = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) visible += at(s.get(), x, y).a > 24;
    EXPECT_GT(visible, s->w * s->h / 10) << "hardly anything drawn: nanosvg may not read this file";

    // The cache learns the shape from width and height, the drawing follows the viewBox: they must agree.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(svg, m, std::regex("viewBox=\"0 0 ([0-9.]+) ([0-9.]+)\"")));
    const double w = attribute(svg, "width"), h = attribute(svg, "height");
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    EXPECT_DOUBLE_EQ(w, std::stod(m[1]));
    EXPECT_DOUBLE_EQ(h, std::stod(m[2]));
}

TEST_P(Sprite, UsesOnlyWhatNanosvgDraws) {
    const std::string svg = readText(GetParam());
    for (const char* banned : {"<text", "<filter", "<mask", "<clipPath", "<pattern", "<image", "<use", "<style",
                               "<symbol", "class=", "href=", "rgba(", "filter=", "mask=", "clip-path="})
        EXPECT_EQ(svg.find(banned), std::string::npos) << banned;
    // nanosvg reads bounding-box gradient coordinates only as percentages: "0.5" would be half a unit.
    const std::regex bare("<(linear|radial)Gradient(?![^>]*userSpaceOnUse)[^>]*\\s(x1|y1|x2|y2|cx|cy|r|fx|fy)=\"[-0-9.]+\"");
    EXPECT_FALSE(std::regex_search(svg, bare)) << "a gradient coordinate without %";
}

// Stretched to its drawn rectangle: the artwork should fill the box and sit in its middle.
TEST_P(Sprite, FillsItsBoxAndIsCentred) {
    const SurfacePtr s = rasterise(readText(GetParam()), 128);
    ASSERT_TRUE(s);
    const SDL_Rect ink = inkBox(s.get());
    const int left = ink.x, right = s->w - ink.x - ink.w, top = ink.y, bottom = s->h - ink.y - ink.h;
    EXPECT_LE(std::max(left, right), s->w * 0.12) << "left " << left << ", right " << right;
    EXPECT_LE(std::max(top, bottom), s->h * 0.12) << "top " << top << ", bottom " << bottom;
    EXPECT_LE(std::abs(left - right), s->w * 0.05 + 1) << "left " << left << ", right " << right;
}

class TintedSprite : public ::testing::TestWithParam<std::string> {};

TEST_P(TintedSprite, IsNeutralAndLight) {
    const SurfacePtr s = rasterise(readText(GetParam()), 128);
    ASSERT_TRUE(s);
    int opaque = 0, light = 0, worstChroma = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const Pixel p = at(s.get(), x, y);
            if (p.a < 128) continue;
            ++opaque;
            light += std::min({p.r, p.g, p.b}) >= 190;
            worstChroma = std::max(worstChroma, std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}));
        }
    ASSERT_GT(opaque, 0);
    EXPECT_LE(worstChroma, 6) << "a coloured pixel would change the tint";
    EXPECT_GE(light, opaque * 0.6) << "too dark for the tint to show";
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
                    '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(All, Sprite, ::testing::ValuesIn(stems()), testName);
INSTANTIATE_TEST_SUITE_P(All, TintedSprite, ::testing::ValuesIn(tinted), testName);

// The skin list indexes hats and trousers together.
TEST(Sprites, EverySkinHasAHatAndTrousers) {
    const std::vector<std::string> all = stems();
    const auto has = [&](const std::string& stem) { return std::binary_search(all.begin(), all.end(), stem); };
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(has("skins/hat" + std::to_string(i))) << i;
        EXPECT_TRUE(has("skins/pants" + std::to_string(i))) << i;
    }
}

}  // namespace
}  // namespace velun
