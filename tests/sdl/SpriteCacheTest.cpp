#include "platform/sdl/SpriteCache.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "Shots.h"

namespace velun {
namespace {

class SpriteCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        surface.reset(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888),
                      SDL_FreeSurface);
        renderer.reset(SDL_CreateSoftwareRenderer(surface.get()), SDL_DestroyRenderer);
        ASSERT_NE(renderer, nullptr);
        cache = std::make_unique<SpriteCache>(renderer.get(), shots::fixtureSprites());
    }
    void TearDown() override { cache.reset(); }
    SDL_Point sizeOf(SDL_Texture* t) {
        SDL_Point p{};
        SDL_QueryTexture(t, nullptr, nullptr, &p.x, &p.y);
        return p;
    }
    std::shared_ptr<SDL_Surface> surface;
    std::shared_ptr<SDL_Renderer> renderer;
    std::unique_ptr<SpriteCache> cache;
};

TEST_F(SpriteCacheTest, StepsAreNeverSmallerThanAskedAndAtMostAboutASquareRootOfTwoMore) {
    for (float pixels = 1; pixels <= 2048; pixels *= 1.07f) {
        const int step = SpriteCache::sizeStep(pixels);
        EXPECT_GE(step, pixels);
        EXPECT_LE(step, std::max(8.0f, pixels * 1.45f));
    }
    EXPECT_EQ(SpriteCache::sizeStep(100000), 2048);
}

TEST_F(SpriteCacheTest, NearbySizesShareOneTexture) {
    const SpriteCache::Image a = cache->get("square", 30, 30);
    ASSERT_NE(a.texture, nullptr);
    EXPECT_FALSE(a.placeholder);
    EXPECT_EQ(cache->get("square", 33.5f, 39).texture, a.texture);
    const SpriteCache::Image big = cache->get("square", 200, 200);
    EXPECT_NE(big.texture, a.texture);
    EXPECT_GE(sizeOf(big.texture).x, 200);
    EXPECT_EQ(cache->get("square", 30, 30).texture, a.texture);
}

// A sprite drawn a little smaller than a size held (a banner taking the bottom of the screen shrinks
// the whole view) is drawn from that raster while it has at most twice the pixels drawn; smaller than
// that, it is made anew. Larger is always made anew.
TEST_F(SpriteCacheTest, ASpriteShrunkALittleKeepsTheRasterItHas) {
    const SpriteCache::Image held = cache->get("square", 300, 300);  // a raster of 316
    ASSERT_NE(held.texture, nullptr);
    EXPECT_TRUE(cache->has("square", 224, 224));
    EXPECT_EQ(cache->get("square", 224, 224).texture, held.texture);
    EXPECT_EQ(cache->textureCount(), 1u);
    EXPECT_FALSE(cache->has("square", 200, 200));
    const SpriteCache::Image smaller = cache->get("square", 200, 200);
    EXPECT_NE(smaller.texture, held.texture);
    EXPECT_LT(smaller.width, held.width);
    EXPECT_EQ(cache->get("square", 224, 224).texture, smaller.texture);  // its own step, now held
    EXPECT_NE(cache->get("square", 330, 330).texture, held.texture);
    EXPECT_EQ(cache->textureCount(), 3u);
}

// The square fills its box: each axis is rasterised at its drawn size, a stretched sprite stretched,
// with at most twice the pixels drawn.
TEST_F(SpriteCacheTest, EachAxisIsRasterisedAtTheSizeItIsDrawn) {
    for (SDL_Point drawn : {SDL_Point{64, 80}, SDL_Point{448, 750}, SDL_Point{20, 300}, SDL_Point{300, 9}}) {
        SCOPED_TRACE(std::to_string(drawn.x) + "x" + std::to_string(drawn.y));
        const SpriteCache::Image image = cache->get("square", drawn.x, drawn.y);
        const SDL_Point size{image.width, image.height};
        EXPECT_GE(size.x, drawn.x);
        EXPECT_GE(size.y, drawn.y);
        EXPECT_LE(static_cast<double>(size.x) * size.y, 2.0 * drawn.x * drawn.y);
    }
}

// dot.svg is a circle of radius 10 at (70, 30) in a box of 100: the texture holds the circle and a
// clear pixel around it, and says where in the box that is.
TEST_F(SpriteCacheTest, TexturesHoldOnlyWhatShows) {
    const SpriteCache::Image dot = cache->get("dot", 100, 100);  // 113 x 113 pixels rasterised
    ASSERT_NE(dot.texture, nullptr);
    EXPECT_NEAR(dot.u0, 0.6f, 0.02f);
    EXPECT_NEAR(dot.u1, 0.8f, 0.02f);
    EXPECT_NEAR(dot.v0, 0.2f, 0.02f);
    EXPECT_NEAR(dot.v1, 0.4f, 0.02f);
    EXPECT_NEAR(dot.width, 113 * 0.2 + 3, 2);  // the circle, its soft edge and the clear pixels
    EXPECT_EQ(cache->bytes(), 1024u * 1024 * 4);  // the atlas page it sits on, counted whole
    // Opaque rows: none at the clear edge, the middle one nearly the circle's width.
    ASSERT_NE(dot.opaque, nullptr);
    const auto [a, b] = (*dot.opaque)[dot.height / 2];
    EXPECT_GE(b - a, dot.width - 6);
    EXPECT_GT((*dot.opaque)[0].first, (*dot.opaque)[0].second);
    EXPECT_EQ(cache->get("square", 64, 64).opaque->front(), (std::pair{0, cache->get("square", 64, 64).width - 1}));
}

// Rasters kept on disk: read back by the next run, made anew when the file is damaged or the sprite
// was edited.
TEST_F(SpriteCacheTest, RastersAreKeptOnDiskByContent) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("velun-rasters-" + std::to_string(::getpid()));
    const fs::path sprites = dir / "sprites", kept = dir / "kept";
    fs::create_directories(sprites);
    fs::copy_file(fs::path(shots::fixtureSprites()) / "blob.svg", sprites / "blob.svg");
    const auto files = [&] {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(kept)) out.push_back(e.path());
        return out;
    };
    SpriteCache::Image first;
    {
        SpriteCache c(renderer.get(), sprites.string(), kept.string());
        first = c.get("blob", 100, 120);
        c.get("blob", 20, 20);  // too small to be worth keeping
    }
    ASSERT_EQ(files().size(), 1u);
    const auto size = fs::file_size(files()[0]);
    for (const char* damage : {"", "garbage that is no raster"}) {
        SCOPED_TRACE(damage);
        if (*damage) std::ofstream(files()[0], std::ios::binary | std::ios::trunc) << damage;
        {
            SpriteCache c(renderer.get(), sprites.string(), kept.string());
            const SpriteCache::Image again = c.get("blob", 100, 120);
            EXPECT_FALSE(again.placeholder);
            EXPECT_EQ(again.width, first.width);
            EXPECT_EQ(again.height, first.height);
            EXPECT_FLOAT_EQ(again.v0, first.v0);
        }
        EXPECT_EQ(fs::file_size(files()[0]), size);  // the damaged file made anew
    }
    std::ofstream(sprites / "blob.svg", std::ios::app) << "<!-- edited -->";
    SpriteCache(renderer.get(), sprites.string(), kept.string()).get("blob", 100, 120);
    EXPECT_EQ(files().size(), 2u);
    fs::remove_all(dir);
}

// A launch's first frames do not wait for the disk: what they draw is written to the cache a few frames later
// (or when the cache closes first).
TEST_F(SpriteCacheTest, RastersDrawnAtFirstAreWrittenAfterTheFirstFrames) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("velun-later-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path kept = dir / "kept";
    SpriteCache c(renderer.get(), shots::fixtureSprites(), kept.string());
    const auto keptFiles = [&] {
        std::error_code error;
        return fs::is_directory(kept, error) ? std::distance(fs::directory_iterator(kept), fs::directory_iterator()) : 0;
    };
    c.get("blob", 100, 120);
    c.get("square", 200, 200);
    for (int frame = 0; frame < 30; ++frame) {
        c.endFrame();
        EXPECT_EQ(keptFiles(), 0) << "after frame " << frame;
    }
    c.endFrame();
    c.endFrame();
    EXPECT_EQ(keptFiles(), 2);
    fs::remove_all(dir);
}

// Rasters a package ships (PNGs drawn at build time, in "rasters" beside the sprite folder) stand in for drawing
// on a first launch, pixel for pixel what drawing gives; a sprite edited since has none.
TEST_F(SpriteCacheTest, ShippedRastersStandInForDrawingUntilTheSpriteIsEdited) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("velun-shipped-" + std::to_string(::getpid()));
    const fs::path sprites = dir / "sprites", shipped = dir / "rasters";
    fs::remove_all(dir);
    fs::create_directories(sprites);
    fs::copy_file(fs::path(shots::fixtureSprites()) / "blob.svg", sprites / "blob.svg");
    // What a launch leaves in its raster cache: the header and the pixels of the one raster.
    int launches = 0;
    const auto launch = [&] {
        const fs::path kept = dir / ("kept" + std::to_string(++launches));
        SpriteCache(renderer.get(), sprites.string(), kept.string()).get("blob", 100, 120);
        std::vector<char> bytes;
        for (auto& e : fs::directory_iterator(kept)) {
            std::ifstream in(e.path(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return bytes;
    };
    ::setenv("VELUN_EXPORT_RASTERS", shipped.string().c_str(), 1);
    const std::vector<char> drawn = launch();
    ::unsetenv("VELUN_EXPORT_RASTERS");
    ASSERT_FALSE(drawn.empty());
    std::vector<fs::path> pngs;
    for (auto& e : fs::directory_iterator(shipped)) pngs.push_back(e.path());
    ASSERT_EQ(pngs.size(), 1u);
    EXPECT_EQ(launch(), drawn);  // the shipped picture, read back, is the drawn one

    // A shipped picture of another colour shows that it is the one read, while the sprite is as it was.
    SDL_Surface* png = IMG_Load(pngs[0].string().c_str());
    ASSERT_NE(png, nullptr);
    SDL_FillRect(png, nullptr, SDL_MapRGBA(png->format, 255, 0, 255, 255));
    ASSERT_EQ(IMG_SavePNG(png, pngs[0].string().c_str()), 0);
    SDL_FreeSurface(png);
    const auto firstPixel = [](const std::vector<char>& raster) {
        uint32_t p = 0;
        std::memcpy(&p, raster.data() + 7 * sizeof(int32_t), sizeof p);
        return p;
    };
    EXPECT_EQ(firstPixel(launch()), 0xFFFF00FFu);
    std::ofstream(sprites / "blob.svg", std::ios::app) << "<!-- edited -->";
    const std::vector<char> edited = launch();
    ASSERT_FALSE(edited.empty());
    EXPECT_NE(firstPixel(edited), 0xFFFF00FFu);
    EXPECT_EQ(edited, drawn);  // drawn anew: a comment changes no pixel
    fs::remove_all(dir);
}

TEST(SpriteCacheStretch, TheRootTakesTheSizeAndKeepsItsViewBox) {
    struct Case {
        const char* svg;
        const char* expected;
    };
    const Case cases[] = {
        {R"(<svg xmlns="a" width="64" height="80" viewBox="0 0 64 80"><rect/></svg>)",
         R"(<svg xmlns="a"   viewBox="0 0 64 80" width="30" height="90" preserveAspectRatio="none"><rect/></svg>)"},
        {R"(<?xml version="1.0"?><svg width='64px' height="80"><g/></svg>)",
         R"(<?xml version="1.0"?><svg   viewBox="0 0 64.000000 80.000000" width="30" height="90" preserveAspectRatio="none"><g/></svg>)"},
        {R"(<svg viewBox="0 0 10 10" preserveAspectRatio="xMidYMid"><g/></svg>)",
         R"(<svg viewBox="0 0 10 10"  width="30" height="90" preserveAspectRatio="none"><g/></svg>)"},
        {R"(<svg width="50%" height="80"><g/></svg>)", R"(<svg width="50%" height="80"><g/></svg>)"},
        {R"(<svgx/>)", R"(<svgx/>)"},
    };
    for (const Case& c : cases) EXPECT_EQ(SpriteCache::stretched(c.svg, 30, 90), c.expected) << c.svg;
}

// A cut of a picture, rasterised, has the pixels the whole picture has there; a picture that cannot
// be cut as it stands (lengths in percent, no size) is not.
TEST(SpriteCacheCut, APartHasTheWholePicturesPixels) {
    std::ifstream in(shots::fixtureSprites() + "/blob.svg");
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto rasterise = [](const std::string& text, int w, int h) {
        SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
        SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, w, h);
        SDL_RWclose(rw);
        std::shared_ptr<SDL_Surface> s(raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr,
                                       SDL_FreeSurface);
        if (raw) SDL_FreeSurface(raw);
        return s;
    };
    const int width = 1258, height = 1779;
    const auto whole = rasterise(SpriteCache::stretched(svg, width, height), width, height);
    ASSERT_TRUE(whole);
    for (const SDL_Rect crop : {SDL_Rect{0, 0, 157, 222}, SDL_Rect{471, 667, 315, 444}, SDL_Rect{1100, 1556, 158, 223},
                                SDL_Rect{0, 889, 1258, 222}}) {
        SCOPED_TRACE(std::to_string(crop.x) + "," + std::to_string(crop.y));
        const auto part = rasterise(SpriteCache::cut(svg, width, height, crop), crop.w, crop.h);
        ASSERT_TRUE(part);
        ASSERT_EQ(part->w, crop.w);
        ASSERT_EQ(part->h, crop.h);
        int worst = 0;
        for (int y = 0; y < crop.h; ++y)
            for (int x = 0; x < crop.w; ++x) {
                const Uint32 p = static_cast<const Uint32*>(part->pixels)[y * part->pitch / 4 + x];
                const Uint32 q = static_cast<const Uint32*>(whole->pixels)[(crop.y + y) * whole->pitch / 4 + crop.x + x];
                for (int shift : {0, 8, 16, 24})
                    worst = std::max(worst, std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)));
            }
        EXPECT_LE(worst, 4);  // anti-aliasing rounds a few steps apart at the edges
    }
    EXPECT_EQ(SpriteCache::cut(R"(<svg width="64" height="64"><rect width="50%" height="10"/></svg>)", 128, 128, {0, 0, 64, 64}), "");
    EXPECT_EQ(SpriteCache::cut(R"(<svg><rect width="5" height="10"/></svg>)", 128, 128, {0, 0, 64, 64}), "");
    EXPECT_NE(SpriteCache::cut(R"(<svg width="64" height="64"><rect width="5" height="10"/></svg>)", 128, 128, {0, 0, 64, 64}), "");
}

// A sprite drawn far larger than the screen (a hill) is rasterised only around the part that shows,
// in eighths of it, so a little motion keeps its raster; one the screen shows most of is whole.
TEST_F(SpriteCacheTest, AHugeSpriteIsRasterisedOnlyAroundThePartShown) {
    const SpriteCache::Image whole = cache->get("blob", 1200, 1700);  // 1258 x 1779
    struct Case {
        const char* what;
        SpriteCache::Part shown;
        bool cut;
    };
    for (const Case c : {Case{"its left edge", {-0.5f, 0.45f, 0.05f, 0.5f}, true}, Case{"its middle", {0.45f, 0.4f, 0.55f, 0.5f}, true},
                         Case{"a strip across", {0, 0.6f, 1, 0.7f}, true}, Case{"most of it", {0.05f, 0.1f, 0.95f, 0.9f}, false}}) {
        SCOPED_TRACE(c.what);
        const SpriteCache::Image part = cache->get("blob", 1200, 1700, c.shown);
        ASSERT_NE(part.texture, nullptr);
        if (!c.cut) {
            EXPECT_EQ(part.texture, whole.texture);
            continue;
        }
        EXPECT_LT(part.width * part.height * 3, whole.width * whole.height);
        // It holds all of the part shown that the whole holds.
        EXPECT_LE(part.u0, std::max(c.shown.u0, whole.u0) + 1e-4f);
        EXPECT_LE(part.v0, std::max(c.shown.v0, whole.v0) + 1e-4f);
        EXPECT_GE(part.u1, std::min(c.shown.u1, whole.u1) - 1e-4f);
        EXPECT_GE(part.v1, std::min(c.shown.v1, whole.v1) - 1e-4f);
        // Moved a little, it is the same raster.
        const SpriteCache::Part moved{c.shown.u0 + 0.002f, c.shown.v0 - 0.002f, c.shown.u1 + 0.002f, c.shown.v1 - 0.002f};
        EXPECT_EQ(cache->get("blob", 1200, 1700, moved).texture, part.texture);
    }
}

// A large raster not drawn for a few frames goes when another of the same sprite is made (a camera
// easing to a new size does not hold both); two drawn on the same frames both stay.
TEST_F(SpriteCacheTest, ALargeRasterGivesWayToItsSuccessor) {
    const SpriteCache::Part left{0, 0.3f, 1, 0.45f}, right{0, 0.55f, 1, 0.7f};  // strips across, a quarter of it
    cache->get("blob", 1200, 1700, left);
    cache->get("blob", 1200, 1700, right);
    cache->endFrame();
    cache->get("blob", 1200, 1700, left);
    cache->get("blob", 1200, 1700, right);
    EXPECT_EQ(cache->textureCount(), 2u);
    for (int frame = 0; frame < 3; ++frame) {
        cache->get("blob", 1200, 1700, right);
        cache->endFrame();
    }
    cache->get("blob", 800, 1100, right);  // the one drawn lately stays, the other goes
    EXPECT_EQ(cache->textureCount(), 2u);
    cache->get("blob", 100, 100);  // small ones take nothing away
    EXPECT_EQ(cache->textureCount(), 3u);
}

// With the frame's sizes marked before it draws, a large raster drawn on the last frame but not
// wanted in this one goes before its successor is made (the whole view shrinking as a banner comes:
// both at once would be the menu's peak of memory); one still wanted stays, and marking makes nothing.
TEST_F(SpriteCacheTest, ALargeRasterNotWantedGoesBeforeItsSuccessorIsMade) {
    const SpriteCache::Part left{0, 0.3f, 1, 0.45f}, right{0, 0.55f, 1, 0.7f};
    cache->get("blob", 1200, 1700, left);
    cache->get("blob", 1200, 1700, right);
    cache->endFrame();
    cache->want("blob", 1100, 1600, left);  // held: the size drawn stands for it
    cache->want("blob", 800, 1100, right);  // not held: nothing made yet
    cache->want("square", 30, 30, {});      // never drawn
    EXPECT_EQ(cache->textureCount(), 2u);
    cache->get("blob", 800, 1100, right);
    EXPECT_EQ(cache->textureCount(), 2u);  // the old right strip went, the left one is wanted
    EXPECT_TRUE(cache->has("blob", 1100, 1600, left));
    EXPECT_FALSE(cache->has("blob", 1200, 1700, right));
}

TEST_F(SpriteCacheTest, UnusedSizesAreLetGoAndMadeAgainWhenNeeded) {
    cache->get("square", 30, 30);
    cache->get("blob", 30, 30);
    for (int frame = 0; frame < 2000; ++frame) {
        cache->get("square", 200, 200);
        cache->endFrame();
    }
    EXPECT_EQ(cache->textureCount(), 1u);
    const SpriteCache::Image again = cache->get("square", 30, 30);
    ASSERT_NE(again.texture, nullptr);
    EXPECT_FALSE(again.placeholder);
    EXPECT_EQ(cache->textureCount(), 2u);
}

// A sprite easing from one size to another leaves the sizes it passed soon; a sprite not drawn for a
// while keeps its size for longer, for when it shows again.
TEST_F(SpriteCacheTest, SizesPassedThroughGoSoonerThanSpritesNotDrawn) {
    cache->get("blob", 30, 30);
    for (float size : {30.0f, 45.0f, 70.0f}) cache->get("square", size, size);
    for (int frame = 0; frame < 130; ++frame) {
        cache->get("square", 200, 200);
        cache->endFrame();
    }
    EXPECT_EQ(cache->textureCount(), 2u);  // square at 200 and blob at 30
    EXPECT_TRUE(cache->has("blob", 30, 30));
    EXPECT_FALSE(cache->has("square", 45, 45));
}

}  // namespace
}  // namespace velun
