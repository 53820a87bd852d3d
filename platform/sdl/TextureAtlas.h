#pragma once
#include <SDL2/SDL.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace velun {

// Small pictures packed side by side on a few large textures, so that consecutive draws share a
// texture and the renderer sends them as one batch: a draw call costs about as much as shading
// thousands of pixels on a software GL, and a phone's browser pays for each one too.
// Each picture has a copy of its edge pixels around it, so that filtering at its edges reads what
// clamping a texture of its own would.
class TextureAtlas {
public:
    struct Slot {
        SDL_Texture* texture = nullptr;  // null: no room, the caller keeps a texture of its own
        SDL_FRect uv{0, 0, 1, 1};        // where the picture lies on the texture, 0..1
        int page = -1, shelf = -1, x = 0, width = 0;
    };

    explicit TextureAtlas(SDL_Renderer* renderer, int pageSize = 1024, int mostPages = 4);
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    // Places an ARGB picture of w x h pixels (rows of w); a slot without a texture when it is too
    // large for a page or every page is full.
    Slot add(const Uint32* pixels, int w, int h);
    void remove(const Slot& slot);
    // The pictures larger than this on either side are better kept alone.
    int largestSide() const { return pageSize_ / 2 - 2; }
    size_t bytes() const;
    size_t pageCount() const;

private:
    struct Span {
        int x, width;
    };
    struct Shelf {
        int y, height;
        std::vector<Span> free;  // sorted by x
    };
    struct Page {
        SDL_Texture* texture = nullptr;
        std::vector<Shelf> shelves;
        int top = 0;  // the first row no shelf holds
        int live = 0;
    };
    bool place(Page& page, int w, int h, int& shelf, int& x);

    SDL_Renderer* renderer_;
    int pageSize_, mostPages_;
    std::vector<Page> pages_;
    std::vector<Uint32> scratch_;
};

}  // namespace velun
