#include "platform/sdl/SpriteCache.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(cache->get("square", 31.5f, 29).texture, a.texture);
    const SpriteCache::Image big = cache->get("square", 200, 200);
    EXPECT_NE(big.texture, a.texture);
    EXPECT_GE(sizeOf(big.texture).x, 200);
    EXPECT_EQ(cache->get("square", 30, 30).texture, a.texture);
}

// blob.svg is 64 x 80: the texture keeps its shape and is big enough both ways.
TEST_F(SpriteCacheTest, TexturesCoverTheDrawnSizeWhateverTheShape) {
    for (SDL_Point drawn : {SDL_Point{64, 80}, SDL_Point{100, 40}, SDL_Point{20, 300}}) {
        SCOPED_TRACE(std::to_string(drawn.x) + "x" + std::to_string(drawn.y));
        cache->get("blob", 10, 10);  // learns the shape
        const SDL_Point size = sizeOf(cache->get("blob", drawn.x, drawn.y).texture);
        EXPECT_GE(size.x, drawn.x);
        EXPECT_GE(size.y, drawn.y);
        EXPECT_NEAR(static_cast<float>(size.x) / size.y, 0.8f, 0.05f);
    }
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

}  // namespace
}  // namespace velun
