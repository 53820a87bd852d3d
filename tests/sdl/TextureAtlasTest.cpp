#include "platform/sdl/TextureAtlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace velun {
namespace {

// A page drawn one to one on a surface shows what was put where each slot says, with the edge
// pixels repeated around it; slots never overlap.
class TextureAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        surface.reset(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
        renderer.reset(SDL_CreateSoftwareRenderer(surface.get()), SDL_DestroyRenderer);
        ASSERT_NE(renderer, nullptr);
    }
    Uint32 shown(SDL_Texture* page, int x, int y) {
        SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 0);
        SDL_RenderClear(renderer.get());
        SDL_SetTextureBlendMode(page, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer.get(), page, nullptr, nullptr);
        SDL_SetTextureBlendMode(page, SDL_BLENDMODE_BLEND);
        SDL_RenderFlush(renderer.get());
        return static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
    }
    // A picture whose every pixel says where it is and which picture it belongs to.
    static std::vector<Uint32> picture(int w, int h, Uint32 id) {
        std::vector<Uint32> p(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) p[static_cast<size_t>(y) * w + x] = 0xFF000000u | id << 16 | y << 8 | x;
        return p;
    }
    std::shared_ptr<SDL_Surface> surface;
    std::shared_ptr<SDL_Renderer> renderer;
};

TEST_F(TextureAtlasTest, PicturesLieWhereTheirSlotsSayWithTheirEdgesRepeated) {
    TextureAtlas atlas(renderer.get(), 64, 1);
    struct Placed {
        TextureAtlas::Slot slot;
        int w, h;
        Uint32 id;
    };
    std::vector<Placed> placed;
    const int sizes[][2] = {{10, 6}, {5, 5}, {20, 7}, {8, 12}, {3, 3}, {14, 6}};
    for (Uint32 id = 1; id <= 6; ++id) {
        const auto [w, h] = sizes[id - 1];
        const auto pixels = picture(w, h, id);
        const TextureAtlas::Slot slot = atlas.add(pixels.data(), w, h);
        ASSERT_NE(slot.texture, nullptr) << id;
        placed.push_back({slot, w, h, id});
    }
    ASSERT_EQ(atlas.pageCount(), 1u);
    SDL_Texture* page = placed[0].slot.texture;
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.id);
        EXPECT_EQ(p.slot.texture, page);
        const int x0 = static_cast<int>(p.slot.uv.x * 64 + 0.5f), y0 = static_cast<int>(p.slot.uv.y * 64 + 0.5f);
        EXPECT_EQ(static_cast<int>(p.slot.uv.w * 64 + 0.5f), p.w);
        for (int y = -1; y <= p.h; ++y)
            for (int x = -1; x <= p.w; ++x) {
                const int ex = std::clamp(x, 0, p.w - 1), ey = std::clamp(y, 0, p.h - 1);
                ASSERT_EQ(shown(page, x0 + x, y0 + y) & 0xFFFFFF, p.id << 16 | ey << 8 | ex) << x << "," << y;
            }
    }
}

TEST_F(TextureAtlasTest, RoomIsLimitedAndGivenBack) {
    TextureAtlas atlas(renderer.get(), 64, 1);
    const auto big = picture(40, 40, 1), strip = picture(28, 20, 2);
    EXPECT_EQ(atlas.add(big.data(), 40, 40).texture, nullptr);  // past half a page: kept alone
    std::vector<TextureAtlas::Slot> slots;
    for (int i = 0; i < 4; ++i) slots.push_back(atlas.add(strip.data(), 28, 20));  // two shelves of two
    for (const auto& s : slots) ASSERT_NE(s.texture, nullptr);
    EXPECT_EQ(atlas.add(strip.data(), 28, 20).texture, nullptr);  // the only page is full
    atlas.remove(slots[1]);
    const TextureAtlas::Slot again = atlas.add(strip.data(), 28, 20);
    ASSERT_NE(again.texture, nullptr);
    EXPECT_EQ(again.uv.x, slots[1].uv.x);
    EXPECT_EQ(again.uv.y, slots[1].uv.y);
    for (size_t i = 0; i < slots.size(); ++i)
        if (i != 1) atlas.remove(slots[i]);
    atlas.remove(again);
    EXPECT_EQ(atlas.bytes(), 0u);  // an emptied page gives its memory back
    EXPECT_NE(atlas.add(picture(30, 30, 3).data(), 30, 30).texture, nullptr);  // and starts afresh
    EXPECT_EQ(atlas.bytes(), 64u * 64 * 4);
}

// Shelves of many heights can take every row of a page with room left on them: a picture then
// goes on a taller shelf rather than on a new page (a whole page's memory).
TEST_F(TextureAtlasTest, WithNoRowsLeftAPictureTakesATallerShelf) {
    TextureAtlas atlas(renderer.get(), 128, 2);
    for (const int h : {60, 40, 14}) {  // shelves 64, 44 and 16 high: 124 rows taken
        const auto strip = picture(10, h, static_cast<Uint32>(h));
        ASSERT_NE(atlas.add(strip.data(), 10, h).texture, nullptr) << h;
    }
    const auto tiny = picture(4, 4, 3);
    const TextureAtlas::Slot slot = atlas.add(tiny.data(), 4, 4);
    ASSERT_NE(slot.texture, nullptr);
    EXPECT_EQ(atlas.pageCount(), 1u);
    EXPECT_LT(slot.uv.y * 128, 124);
}

}  // namespace
}  // namespace velun
