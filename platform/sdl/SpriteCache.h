#pragma once
#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/sdl/TextureAtlas.h"

namespace velun {

// Sprite textures rasterised from directory/<stem>.svg at the size they are drawn, each axis on its
// own (a stretched sprite is rasterised stretched), rounded up to steps of a factor of about 1.41 so
// that an easing scale does not re-rasterise every frame: a texture has at most twice the pixels
// drawn. A size held already of the same part that is as large on each axis and has at most twice
// the pixels serves too, so that a sprite shrunk a little is not made again. Each texture keeps only
// the part of the picture that is not transparent (with a clear pixel around it), so empty margins
// cost neither memory nor blending. A large sprite of which the screen shows a small part (a hill far
// wider than the screen) is rasterised only around that part, in steps of an eighth of it, so that a
// little motion does not rasterise it again.
class SpriteCache {
public:
    // With a cache directory, rasters of larger sprites are kept there between runs, under names
    // made of the sprite, the size and a hash of the SVG text, so that an edited sprite is made anew.
    // Rasters the package ships (PNGs of the same names in the folder "rasters" beside the sprite folder,
    // those of the first frame, drawn at build time) stand in for drawing on a first launch. With
    // $VELUN_EXPORT_RASTERS set, every larger raster drawn is also written there as such a PNG.
    SpriteCache(SDL_Renderer* renderer, std::string directory, std::string cacheDirectory = "");
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    struct Image {
        SDL_Texture* texture = nullptr;  // null with !placeholder: nothing to draw
        bool placeholder = false;        // the sprite is missing or broken: a magenta stand-in
        int width = 1, height = 1;       // the picture's pixels
        SDL_FRect uv{0, 0, 1, 1};        // where the picture lies on its texture (an atlas page or its own)
        // The part of the sprite the texture holds, in its unit square (u right, v down).
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        // For each texture row r, the columns a..b (inclusive) opaque in rows r and r + 1 alike,
        // so that filtering anywhere between them gives an opaque pixel; a > b where none is.
        const std::vector<std::pair<int, int>>* opaque = nullptr;
    };
    // The part of a sprite's unit square (u right, v down) that shows on the screen.
    struct Part {
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    };
    // A texture with at least this many pixels across and down (capped at the largest step), holding
    // at least the part shown.
    Image get(const std::string& stem, float pixelWidth, float pixelHeight, Part shown);
    Image get(const std::string& stem, float pixelWidth, float pixelHeight);
    // Whether get() would rasterise: the size is not held yet.
    bool has(const std::string& stem, float pixelWidth, float pixelHeight, Part shown) const;
    bool has(const std::string& stem, float pixelWidth, float pixelHeight) const;
    // Marks the size held for this draw as used in this frame, rasterising nothing: a frame's sizes
    // marked before it draws, a large raster not among them goes before a new size of its sprite is
    // made, so that the two are not held at once (the whole view shrinking as a banner comes).
    void want(const std::string& stem, float pixelWidth, float pixelHeight, Part shown);
    // Lets go of sizes not drawn for a while.
    void endFrame();
    size_t textureCount() const;
    // Memory of the textures held, at four bytes a pixel.
    size_t bytes() const;

    // The rasterising size of an axis drawn at this many pixels.
    static int sizeStep(float pixels);
    // The SVG text with its root stretched to width x height, keeping the picture's view box; the
    // text as it stands when it has no size to stretch.
    static std::string stretched(const std::string& svg, int width, int height);
    // The part of that picture at pixels crop (of width x height), on its own; empty when the
    // picture cannot be cut (no view box or size, or lengths in percent, which a cut would change).
    static std::string cut(const std::string& svg, int width, int height, SDL_Rect crop);
    // Whether no two neighbouring pixels differ by more than a few steps in any channel, colour
    // weighted by alpha: a picture without edges (a soft glow).
    static bool smooth(const std::vector<Uint32>& pixels, int w, int h);
    // Where rasters are kept between runs: beside the fonts, in $VELUN_CACHE/sprites or the user's cache;
    // none in a browser.
    static std::string defaultCacheDirectory();

private:
    struct Texture {
        Image image;
        TextureAtlas::Slot slot;  // on a page of the atlas, or a texture of its own without
        uint64_t lastFrame = 0;
        std::vector<std::pair<int, int>> opaque;
    };
    struct Sprite {
        bool missing = false;
        bool uncut = false;  // its lengths in percent would change with a cut
        std::string svg;
        std::map<std::array<int, 3>, Texture> sizes;  // width, height and the part held (crop())
    };
    template <class Sizes>
    static auto heldFor(Sizes& sizes, const std::array<int, 3>& wanted, float pixelWidth, float pixelHeight);
    // The key of a size and the part of it to rasterise: its pixels, or all of it (0).
    std::array<int, 3> key(const Sprite& sprite, int width, int height, Part shown) const;
    static SDL_Rect cropOf(int width, int height, int part);
    bool read(const std::string& stem, Sprite& sprite);
    bool rasterise(const std::string& stem, Sprite& sprite, int width, int height, int part, Texture& out);
    // A kept raster's pixels (ARGB, the shown part only) and where they sit in the whole.
    struct Raster {
        int fullWidth = 0, fullHeight = 0, x0 = 0, y0 = 0, width = 0, height = 0;
        std::vector<Uint32> pixels;
    };
    static std::string rasterName(const std::string& stem, const Sprite& sprite, int width, int height, int part);
    std::string cachePath(const std::string& stem, const Sprite& sprite, int width, int height, int part) const;
    SDL_Surface* shipped(const std::string& stem, const Sprite& sprite, int width, int height, int part);
    void dropShipped();
    bool load(const std::string& path, Raster& raster) const;
    void store(const std::string& path, const Raster& raster) const;
    Image placeholder();
    void release(Texture& t);

    SDL_Renderer* renderer_;
    TextureAtlas atlas_;
    std::string directory_, cacheDirectory_, shippedDirectory_, exportDirectory_;
    std::vector<std::pair<std::string, Raster>> unstored_;  // drawn, not yet written to the cache
    std::thread shippedLoader_;  // decodes the shipped rasters into shipped_, by name
    std::map<std::string, SDL_Surface*> shipped_;
    std::unordered_map<std::string, Sprite> sprites_;
    SDL_Texture* placeholder_ = nullptr;
    uint64_t frame_ = 0;
    uint64_t wantedFrame_ = ~uint64_t{0};  // the frame whose sizes want() has marked
};

}  // namespace velun
