#include "platform/sdl/TextureAtlas.h"

#include <algorithm>
#include <cstdlib>

namespace velun {

TextureAtlas::TextureAtlas(SDL_Renderer* renderer, int pageSize, int mostPages)
    : renderer_(renderer), pageSize_(pageSize), mostPages_(mostPages) {}

TextureAtlas::~TextureAtlas() {
    for (Page& p : pages_)
        if (p.texture) SDL_DestroyTexture(p.texture);
}

size_t TextureAtlas::bytes() const { return pageCount() * static_cast<size_t>(pageSize_) * pageSize_ * 4; }

size_t TextureAtlas::pageCount() const {
    return static_cast<size_t>(std::count_if(pages_.begin(), pages_.end(), [](const Page& p) { return p.texture; }));
}

// Shelves of rows: a picture goes on the lowest shelf tall enough that wastes little height, at
// the first free place wide enough; otherwise on a new shelf above the others, or, with no rows left
// for one, on the lowest shelf tall enough at all: some height wasted costs less than a new page.
bool TextureAtlas::place(Page& page, int w, int h, int& shelf, int& x) {
    int best = -1;
    size_t bestSpan = 0;
    const auto lowest = [&](int tallest) {
        for (size_t s = 0; s < page.shelves.size(); ++s) {
            const Shelf& sh = page.shelves[s];
            if (sh.height < h || sh.height > tallest) continue;
            if (best >= 0 && sh.height >= page.shelves[static_cast<size_t>(best)].height) continue;
            for (size_t k = 0; k < sh.free.size(); ++k)
                if (sh.free[k].width >= w) {
                    best = static_cast<int>(s);
                    bestSpan = k;
                    break;
                }
        }
    };
    lowest(h + h / 4 + 4);
    const int height = std::min(pageSize_, (h + 3) / 4 * 4);
    if (best < 0 && page.top + height > pageSize_) {
        lowest(pageSize_);
        if (best < 0) return false;
    }
    if (best < 0) {
        page.shelves.push_back({page.top, height, {{0, pageSize_}}});
        page.top += height;
        best = static_cast<int>(page.shelves.size()) - 1;
        bestSpan = 0;
    }
    Shelf& sh = page.shelves[static_cast<size_t>(best)];
    Span& span = sh.free[bestSpan];
    x = span.x;
    span.x += w;
    span.width -= w;
    if (span.width == 0) sh.free.erase(sh.free.begin() + static_cast<long>(bestSpan));
    shelf = best;
    return true;
}

TextureAtlas::Slot TextureAtlas::add(const Uint32* pixels, int w, int h) {
    Slot slot;
    if (w <= 0 || h <= 0 || w > largestSide() || h > largestSide() || getenv("NOATLAS")) return slot;
    const int gw = w + 2, gh = h + 2;
    int page = -1, shelf = -1, x = 0;
    for (size_t p = 0; p < pages_.size() && page < 0; ++p)
        if (pages_[p].texture && place(pages_[p], gw, gh, shelf, x)) page = static_cast<int>(p);
    if (page < 0) {
        size_t p = 0;
        while (p < pages_.size() && pages_[p].texture) ++p;  // a page given back, or a new one
        if (p == pages_.size() && static_cast<int>(pages_.size()) >= mostPages_) return slot;
        Page fresh;
        fresh.texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, pageSize_, pageSize_);
        if (!fresh.texture) return slot;
        SDL_SetTextureBlendMode(fresh.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(fresh.texture, SDL_ScaleModeLinear);
        if (p == pages_.size()) pages_.emplace_back();
        pages_[p] = std::move(fresh);
        page = static_cast<int>(p);
        if (!place(pages_[p], gw, gh, shelf, x)) return slot;
    }
    Page& pg = pages_[static_cast<size_t>(page)];
    const int y = pg.shelves[static_cast<size_t>(shelf)].y;
    // The picture with its edge pixels copied once around it.
    scratch_.resize(static_cast<size_t>(gw) * gh);
    for (int r = 0; r < gh; ++r) {
        const Uint32* src = pixels + static_cast<size_t>(std::clamp(r - 1, 0, h - 1)) * w;
        Uint32* dst = scratch_.data() + static_cast<size_t>(r) * gw;
        dst[0] = src[0];
        std::copy(src, src + w, dst + 1);
        dst[gw - 1] = src[w - 1];
    }
    const SDL_Rect at{x, y, gw, gh};
    if (SDL_UpdateTexture(pg.texture, &at, scratch_.data(), gw * 4) != 0) {
        Slot undo;
        undo.page = page, undo.shelf = shelf, undo.x = x, undo.width = gw;
        remove(undo);
        return slot;
    }
    ++pg.live;
    const float size = static_cast<float>(pageSize_);
    slot.texture = pg.texture;
    slot.uv = {(x + 1) / size, (y + 1) / size, w / size, h / size};
    slot.page = page, slot.shelf = shelf, slot.x = x, slot.width = gw;
    return slot;
}

void TextureAtlas::remove(const Slot& slot) {
    if (slot.page < 0 || slot.page >= static_cast<int>(pages_.size())) return;
    Page& pg = pages_[static_cast<size_t>(slot.page)];
    if (slot.shelf < 0 || slot.shelf >= static_cast<int>(pg.shelves.size())) return;
    if (slot.texture) --pg.live;
    if (pg.live <= 0) {  // nothing left on the page: its memory goes, and it starts afresh when needed
        if (pg.texture) SDL_DestroyTexture(pg.texture);
        pg = Page{};
        return;
    }
    std::vector<Span>& free = pg.shelves[static_cast<size_t>(slot.shelf)].free;
    auto at = std::lower_bound(free.begin(), free.end(), slot.x, [](const Span& s, int x) { return s.x < x; });
    at = free.insert(at, {slot.x, slot.width});
    if (at + 1 != free.end() && at->x + at->width == (at + 1)->x) {
        at->width += (at + 1)->width;
        free.erase(at + 1);
    }
    if (at != free.begin() && (at - 1)->x + (at - 1)->width == at->x) {
        (at - 1)->width += at->width;
        free.erase(at);
    }
    // Shelves emptied at the top give their rows back.
    while (!pg.shelves.empty() && pg.shelves.back().free.size() == 1 && pg.shelves.back().free[0].width == pageSize_) {
        pg.top = pg.shelves.back().y;
        pg.shelves.pop_back();
    }
}

}  // namespace velun
