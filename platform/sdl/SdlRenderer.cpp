#include "platform/sdl/SdlRenderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <optional>
#include <string_view>

#include "platform/sdl/TextLayout.h"

namespace velun {
namespace {

// A piece moving by less than a pixel is held until it has rested this many frames.
constexpr int restFrames = 15;
// Past this share of the screen, changes are drawn as one whole frame.
constexpr double wholeFrameShare = 0.6;
constexpr size_t mostRegions = 12;

SDL_Color toSdl(Color c) {
    const auto byte = [](float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

bool sameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }


uint64_t hashBytes(uint64_t h, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

long long area(const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; }

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}

// The parts of outer around hole (which lies inside it): the rows above and below, then the sides.
// Some may be empty.
std::array<SDL_Rect, 4> around(const SDL_Rect& outer, const SDL_Rect& hole) {
    const int right = outer.x + outer.w, bottom = outer.y + outer.h, hRight = hole.x + hole.w, hBottom = hole.y + hole.h;
    return {SDL_Rect{outer.x, outer.y, outer.w, hole.y - outer.y}, SDL_Rect{outer.x, hBottom, outer.w, bottom - hBottom},
            SDL_Rect{outer.x, hole.y, hole.x - outer.x, hole.h}, SDL_Rect{hRight, hole.y, right - hRight, hole.h}};
}

// Keeps a few rectangles: two become one where their union costs no more pixels than drawing both;
// past the most kept, the pair whose union adds the fewest pixels.
void addRegion(std::vector<SDL_Rect>& regions, SDL_Rect r) {
    if (r.w <= 0 || r.h <= 0) return;
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < regions.size(); ++i) {
            const SDL_Rect u = unite(regions[i], r);
            if (area(u) <= area(regions[i]) + area(r) + 1024) {
                r = u;
                regions.erase(regions.begin() + static_cast<long>(i));
                merged = true;
                break;
            }
        }
    }
    regions.push_back(r);
    while (regions.size() > mostRegions) {
        size_t a = 0, b = 1;
        long long best = -1;
        for (size_t i = 0; i < regions.size(); ++i)
            for (size_t j = i + 1; j < regions.size(); ++j) {
                const long long added = area(unite(regions[i], regions[j])) - area(regions[i]) - area(regions[j]);
                if (best < 0 || added < best) best = added, a = i, b = j;
            }
        const SDL_Rect u = unite(regions[a], regions[b]);
        regions.erase(regions.begin() + static_cast<long>(b));
        regions.erase(regions.begin() + static_cast<long>(a));
        addRegion(regions, u);
    }
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::string spritesDirectory, FontSet& fonts,
                         std::string spriteCacheDirectory)
    : renderer_(renderer),
      fonts_(fonts),
      sprites_(renderer, std::move(spritesDirectory), std::move(spriteCacheDirectory)),
      texts_(renderer, fonts) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) skipHidden_ = clipOnCpu_ = false;
}

SdlRenderer::~SdlRenderer() {
    if (kept_) SDL_DestroyTexture(kept_);
}

std::string SdlRenderer::defaultSpritesDirectory() {
    return VELUN_SOURCE_DIR "/data/sprites";
}

SdlRenderer::Affine SdlRenderer::Affine::then(const Mat4& local) const {
    const float* m = local.m;
    return {a * m[0] + c * m[1], b * m[0] + d * m[1],        a * m[4] + c * m[5],
            b * m[4] + d * m[5], a * m[12] + c * m[13] + tx, b * m[12] + d * m[13] + ty};
}

// Both views come from the one mapping that touch goes through too (ViewMapping): what is drawn at
// a pixel is what a touch there reaches.
SdlRenderer::Affine SdlRenderer::worldView(float width, float height, const CameraView& camera) {
    ViewMapping v;
    v.width = width;
    v.height = height;
    v.camera = camera;
    if (v.camera.orthoSize <= 0) v.camera.orthoSize = 5;
    const Vec2 o = v.worldToScreen({0, 0, 0}), x = v.worldToScreen({1, 0, 0}), y = v.worldToScreen({0, 1, 0});
    return {x.x - o.x, x.y - o.y, y.x - o.x, y.y - o.y, o.x, o.y};
}

SdlRenderer::Affine SdlRenderer::canvasView(float width, float height, Vec2 reference) {
    ViewMapping v;
    v.width = width;
    v.height = height;
    v.canvasReference = {reference.x > 0 ? reference.x : width, reference.y > 0 ? reference.y : height};
    const Vec2 o = v.canvasToScreen({0, 0}), x = v.canvasToScreen({1, 0}), y = v.canvasToScreen({0, 1});
    return {x.x - o.x, x.y - o.y, y.x - o.x, y.y - o.y, o.x, o.y};
}

// The opaque part of an upright sprite: for each screen row y in [top, bottom), the whole pixels
// first..last whose colour is the sprite's alone, passed to row(y, first, last).
template <class RowFn>
void SdlRenderer::forOpaqueRows(const DrawItem& item, const Affine& s, const SpriteCache::Image& image, int top,
                                int bottom, RowFn row) {
    const float w = item.width, h = item.height;
    for (int y = top; y < bottom; ++y) {
        const float v = (h / 2 - (y + 0.5f - s.ty) / s.d) / h;  // the row's pixel centres in the unit square
        if (v < image.v0 || v >= image.v1) continue;
        const float t = (v - image.v0) / (image.v1 - image.v0) * image.height;  // in texels
        const int j = static_cast<int>(std::floor(t - 0.5f));
        if (j < 0 || j + 1 >= image.height) continue;
        const auto [a, b] = (*image.opaque)[j];
        if (b <= a) continue;
        // Filtering at texel position p reads texels floor(p - 0.5) and the next: both within a..b.
        const auto screenX = [&](float texel) {
            const float u = image.u0 + texel / image.width * (image.u1 - image.u0);
            return s.a * (-w / 2 + u * w) + s.tx;
        };
        float lo = screenX(a + 0.5f), hi = screenX(b + 0.5f);
        if (lo > hi) std::swap(lo, hi);
        const int first = static_cast<int>(std::ceil(lo + 1e-3f - 0.5f));
        const int last = static_cast<int>(std::ceil(hi - 1e-3f - 0.5f)) - 1;
        if (last >= first) row(y, first, last);
    }
}

bool SdlRenderer::upright(const DrawItem& item, const Affine& s) {
    if (item.kind != DrawKind::Sprite || item.sprite.empty() || toSdl(item.color).a != 255) return false;
    if (item.fillMode != FillMode::None && item.fill < 1) return false;
    return std::fabs(s.b) <= 1e-5f && std::fabs(s.c) <= 1e-5f && s.a != 0 && s.d != 0;
}

SpriteCache::Part SdlRenderer::shownPart(const DrawItem& item, const Affine& s) const {
    if (std::fabs(s.b) > 1e-5f || std::fabs(s.c) > 1e-5f || s.a == 0 || s.d == 0 || item.width == 0 || item.height == 0)
        return {};
    // Screen x = a (-w/2 + u w) + tx, y = d (h/2 - v h) + ty.
    const float w = item.width, h = item.height;
    const auto u = [&](float x) { return ((x - s.tx) / s.a + w / 2) / w; };
    const auto v = [&](float y) { return (h / 2 - (y - s.ty) / s.d) / h; };
    return {std::min(u(0), u(screenWidth_)), std::min(v(0), v(screenHeight_)), std::max(u(0), u(screenWidth_)),
            std::max(v(0), v(screenHeight_))};
}

// The opaque part of a large upright sprite, added to the screen rows' coverage. False when it adds
// nothing.
bool SdlRenderer::addCoverage(const DrawItem& item, const Affine& s, std::vector<std::vector<std::pair<int, int>>>& rows,
                              const std::vector<int>* at) {
    if (!upright(item, s)) return false;
    const float pw = std::fabs(item.width * s.a), ph = std::fabs(item.height * s.d);
    if (pw * ph < 0.1f * screenWidth_ * screenHeight_) return false;
    const SpriteCache::Image image = sprites_.get(item.sprite, pw, ph, shownPart(item, s));
    if (image.placeholder || !image.opaque) return false;
    const int width = static_cast<int>(screenWidth_);
    if (!at) {
        forOpaqueRows(item, s, image, 0, static_cast<int>(rows.size()), [&](int y, int first, int last) {
            if (last >= 0 && first < width) rows[y].push_back({first, last});
        });
        return true;
    }
    for (size_t i = 0; i < at->size(); ++i)
        forOpaqueRows(item, s, image, (*at)[i], (*at)[i] + 1, [&](int, int first, int last) {
            if (last >= 0 && first < width) rows[i].push_back({first, last});
        });
    return true;
}

// A rectangle of whole pixels inside the opaque part of an upright sprite, as large as a few tries
// find; empty when there is none worth keeping.
SDL_Rect SdlRenderer::opaqueRect(const DrawItem& item, const Affine& s, const SpriteCache::Image& image,
                                 const SDL_Rect& bounds) {
    SDL_Rect best{0, 0, 0, 0};
    if (image.placeholder || !image.opaque || !image.texture || area(bounds) < 2048) return best;
    const int top = std::max(bounds.y, 0), bottom = std::min(bounds.y + bounds.h, static_cast<int>(screenHeight_));
    if (bottom - top < 8) return best;
    spans_.assign(static_cast<size_t>(bottom - top), {1, 0});
    forOpaqueRows(item, s, image, top, bottom, [&](int y, int first, int last) {
        spans_[static_cast<size_t>(y - top)] = {std::max(first, 0), std::min(last, static_cast<int>(screenWidth_) - 1)};
    });
    const int middle = (bottom - top) / 2;
    const auto [a, b] = spans_[static_cast<size_t>(middle)];
    if (b - a < 8) return best;
    for (const int shrink : {0, 32, 16, 8, 4}) {  // each side gives up width / shrink
        const int x0 = a + (shrink ? (b - a) / shrink : 0), x1 = b - (shrink ? (b - a) / shrink : 0);
        const auto holds = [&](int row) {
            const auto [f, l] = spans_[static_cast<size_t>(row)];
            return f <= x0 && l >= x1;
        };
        int y0 = middle, y1 = middle;
        while (y0 > 0 && holds(y0 - 1)) --y0;
        while (y1 + 1 < bottom - top && holds(y1 + 1)) ++y1;
        const SDL_Rect r{x0, top + y0, x1 - x0 + 1, y1 - y0 + 1};
        if (area(r) > area(best)) best = r;
    }
    return best;
}

bool SdlRenderer::covered(std::vector<std::vector<std::pair<int, int>>>& rows) const {
    const int width = static_cast<int>(screenWidth_);
    for (auto& row : rows) {
        std::sort(row.begin(), row.end());
        int next = 0;  // the first pixel not yet covered
        for (const auto& [first, last] : row) {
            if (first > next) return false;
            next = std::max(next, last + 1);
        }
        if (next < width) return false;
    }
    return true;
}

void SdlRenderer::prepare(const DrawFrame& frame, bool again) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    screenWidth_ = static_cast<float>(width);
    screenHeight_ = static_cast<float>(height);
    ++stats_.frames;
    background_ = toSdl(frame.camera.background);
    background_.a = 255;
    vertices_.clear();
    indices_.clear();
    pieces_.clear();
    hidden_.clear();
    std::swap(opaqueSeen_, opaqueNow_);
    opaqueNow_.clear();
    pieceVertex_ = pieceIndex_ = 0;

    order_.resize(frame.world.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    std::stable_sort(order_.begin(), order_.end(),
                     [&](size_t p, size_t q) { return frame.world[p].z > frame.world[q].z; });
    const float gameHeight = std::max(1.0f, screenHeight_ * (1 - frame.reservedBottomShare));
    const Affine world = worldView(screenWidth_, gameHeight, frame.camera);
    const Affine canvas = canvasView(screenWidth_, gameHeight, frame.canvasReference);
    // Everything drawn before opaque sprites that together cover the screen is hidden by them.
    size_t first = 0;
    const size_t count = order_.size() + frame.canvas.size();
    const auto itemAt = [&](size_t k) -> const DrawItem& {
        return k < order_.size() ? frame.world[order_[k]] : frame.canvas[k - order_.size()];
    };
    // Every size this frame draws is marked first, so that one no longer drawn goes before a new one is made.
    for (size_t k = 0; k < count; ++k) {
        const DrawItem& item = itemAt(k);
        if (item.kind != DrawKind::Sprite || item.sprite.empty() || item.width == 0 || item.height == 0) continue;
        const Affine s = (k < order_.size() ? world : canvas).then(item.transform);
        sprites_.want(item.sprite, std::fabs(item.width) * std::hypot(s.a, s.b), std::fabs(item.height) * std::hypot(s.c, s.d),
                      shownPart(item, s));
    }
    // The top, middle and bottom rows first: on most frames one of them is not covered, and the
    // rest need not be looked at.
    const std::vector<int> probes{0, height / 2, height - 1};
    coverage_.assign(probes.size(), {});
    size_t probed = count;  // the item from which on the probe rows are covered
    for (size_t k = count; k-- > 0 && height > 0;) {
        const DrawItem& item = itemAt(k);
        if (addCoverage(item, (k < order_.size() ? world : canvas).then(item.transform), coverage_, &probes) &&
            covered(coverage_)) {
            probed = k;
            break;
        }
    }
    if (probed < count) coverage_.assign(static_cast<size_t>(height), {});
    for (size_t k = probed < count ? count : 0; k-- > 0;) {
        const DrawItem& item = itemAt(k);
        if (addCoverage(item, (k < order_.size() ? world : canvas).then(item.transform), coverage_, nullptr) &&
            k <= probed && covered(coverage_)) {
            first = k;
            break;
        }
    }
    for (size_t k = 0; k < count; ++k) {
        const DrawItem& item = itemAt(k);
        if (item.color.a <= 0) continue;
        const Affine toScreen = (k < order_.size() ? world : canvas).then(item.transform);
        if (k < first)
            noteHidden(item, toScreen);
        else
            drawItem(item, toScreen);
    }
    truthNow_ = vertices_;
    holdSubPixelMoves(again);
    sprites_.endFrame();
    texts_.endFrame();
}

// A piece that has moved, turned or grown by less than a pixel (at its farthest corner) since it was
// drawn on the kept picture stays as drawn: slow motion steps when it has gone a whole pixel, and the
// frames between change nothing. Once it has rested a while it is drawn exactly where it is. A
// frame drawn again whole holds what the kept picture holds, so it looks as the screen does.
void SdlRenderer::holdSubPixelMoves(bool again) {
    held_.assign(pieces_.size(), false);
    if (!keptValid_ || pieces_.size() != keptPieces_.size()) return;
    for (size_t i = 0; i < pieces_.size(); ++i) {
        Piece& p = pieces_[i];
        const Piece& k = keptPieces_[i];
        if (p.signature == k.signature || p.texture != k.texture || p.vertexCount != k.vertexCount ||
            p.indexCount != k.indexCount ||
            !std::equal(indices_.begin() + p.firstIndex, indices_.begin() + p.firstIndex + p.indexCount,
                        keptIndices_.begin() + k.firstIndex))
            continue;
        SDL_Vertex* now = vertices_.data() + p.firstVertex;
        const SDL_Vertex* was = keptVertices_.data() + k.firstVertex;
        const SDL_Vertex* before = truth_.data() + k.firstVertex;  // as the last frame had it, unheld
        bool near = true, same = true;
        for (int v = 0; v < p.vertexCount && near; ++v) {
            near = sameColor(now[v].color, was[v].color) && now[v].tex_coord.x == was[v].tex_coord.x &&
                   now[v].tex_coord.y == was[v].tex_coord.y && std::fabs(now[v].position.x - was[v].position.x) < 1 &&
                   std::fabs(now[v].position.y - was[v].position.y) < 1;
            same = same && now[v].position.x == before[v].position.x && now[v].position.y == before[v].position.y;
        }
        if (!near) continue;
        if (again ? !keptHeld_[i] : same && still_[i] + 1 >= restFrames) continue;
        std::copy(was, was + p.vertexCount, now);
        p.bounds = k.bounds;
        p.opaque = k.opaque;
        p.signature = k.signature;
        held_[i] = true;
    }
}

void SdlRenderer::draw(const DrawFrame& frame) {
    // With a kept picture, a frame drawn whole is the one just kept, drawn again.
    prepare(frame, keptValid_);
    drawWholeFrame();
}

void SdlRenderer::drawWholeFrame() {
    SDL_SetRenderDrawColor(renderer_, background_.r, background_.g, background_.b, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    drawPieces(nullptr);
}

bool SdlRenderer::canKeepFrames() const { return SDL_RenderTargetSupported(renderer_) == SDL_TRUE; }

// Where the screen differs from the last frame: a few rectangles, or the whole screen.
std::vector<SDL_Rect> SdlRenderer::changedRegions() {
    const SDL_Rect screen{0, 0, static_cast<int>(screenWidth_), static_cast<int>(screenHeight_)};
    std::vector<SDL_Rect> regions;
    if (!keptValid_ || !sameColor(background_, keptBackground_) || pieces_.size() != keptPieces_.size() ||
        keptWidth_ != screen.w || keptHeight_ != screen.h) {
        regions.push_back(screen);
    } else {
        for (size_t i = 0; i < pieces_.size(); ++i) {
            if (pieces_[i].signature == keptPieces_[i].signature) continue;
            for (const SDL_Rect& changed : {keptPieces_[i].bounds, pieces_[i].bounds}) {
                // What an opaque piece above, the same in both frames, hides there looks the same.
                SDL_Rect hidden{};
                for (size_t j = i + 1; j < pieces_.size(); ++j) {
                    SDL_Rect inside;
                    if (pieces_[j].opaque.w > 0 && pieces_[j].signature == keptPieces_[j].signature &&
                        SDL_IntersectRect(&changed, &pieces_[j].opaque, &inside) && area(inside) > area(hidden))
                        hidden = inside;
                }
                if (area(hidden) < 1024) {
                    addRegion(regions, changed);
                    continue;
                }
                for (const SDL_Rect& part : around(changed, hidden)) addRegion(regions, part);
            }
        }
        long long changed = 0;
        for (SDL_Rect& r : regions) {
            SDL_IntersectRect(&r, &screen, &r);
            changed += area(r);
        }
        if (changed > area(screen) * wholeFrameShare) regions.assign(1, screen);
    }
    // How long each piece has rested, against the last frame as it was before holding.
    std::vector<int> still(pieces_.size(), 0);
    if (pieces_.size() == keptPieces_.size() && still_.size() == pieces_.size())
        for (size_t i = 0; i < pieces_.size(); ++i) {
            const Piece& p = pieces_[i];
            const Piece& k = keptPieces_[i];
            const bool same = p.vertexCount == k.vertexCount &&
                              std::equal(truthNow_.begin() + p.firstVertex, truthNow_.begin() + p.firstVertex + p.vertexCount,
                                         truth_.begin() + k.firstVertex, [](const SDL_Vertex& a, const SDL_Vertex& b) {
                                             return a.position.x == b.position.x && a.position.y == b.position.y;
                                         });
            still[i] = same ? still_[i] + 1 : 0;
        }
    still_ = std::move(still);
    keptPieces_ = pieces_;
    keptVertices_ = vertices_;
    keptIndices_ = indices_;
    keptHeld_ = held_;
    truth_ = truthNow_;
    keptBackground_ = background_;
    keptWidth_ = screen.w;
    keptHeight_ = screen.h;
    keptValid_ = true;
    regions.erase(std::remove_if(regions.begin(), regions.end(), [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }),
                  regions.end());
    for (const SDL_Rect& r : regions) stats_.screensRedrawn += static_cast<double>(area(r)) / std::max(1ll, area(screen));
    return regions;
}

// The background colour over these rectangles, as it is, without blending.
void SdlRenderer::fillBackground(const SDL_Rect* rects, int count) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, background_.r, background_.g, background_.b, 255);
    SDL_RenderFillRects(renderer_, rects, count);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// Rectangles covering the same pixels as these, none overlapping another.
std::vector<SDL_Rect> SdlRenderer::disjoint(const std::vector<SDL_Rect>& regions) {
    std::vector<SDL_Rect> out;
    for (const SDL_Rect& r : regions) {
        std::vector<SDL_Rect> parts{r};
        for (const SDL_Rect& taken : out) {
            std::vector<SDL_Rect> left;
            for (const SDL_Rect& p : parts) {
                SDL_Rect both;
                if (!SDL_IntersectRect(&p, &taken, &both)) {
                    left.push_back(p);
                    continue;
                }
                for (const SDL_Rect& q : around(p, both))
                    if (q.w > 0 && q.h > 0) left.push_back(q);
            }
            parts = std::move(left);
        }
        out.insert(out.end(), parts.begin(), parts.end());
    }
    return out;
}

void SdlRenderer::drawRegions(const std::vector<SDL_Rect>& regions) {
    leaves_.clear();
    for (const SDL_Rect& r : clipOnCpu_ ? disjoint(regions) : regions) addLeaves(r, 0, 0);
    if (!clipOnCpu_) {
        for (const Leaf& leaf : leaves_) {
            SDL_RenderSetClipRect(renderer_, &leaf.rect);
            if (leaf.from == 0) fillBackground(&leaf.rect, 1);
            for (size_t k = leaf.from; k < pieces_.size(); ++k) {
                const Piece& p = pieces_[k];
                if (!SDL_HasIntersection(&leaf.rect, &p.bounds)) continue;
                SDL_RenderGeometry(renderer_, p.texture, vertices_.data() + p.firstVertex, p.vertexCount,
                                   indices_.data() + p.firstIndex, p.indexCount);
            }
        }
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // The places do not overlap, so each piece can be drawn in all of them at once, cut to them
    // here: with no clip to change between them, pieces sharing a texture go out as one batch.
    std::vector<SDL_Rect> fills;
    for (const Leaf& leaf : leaves_)
        if (leaf.from == 0) fills.push_back(leaf.rect);
    if (!fills.empty()) fillBackground(fills.data(), static_cast<int>(fills.size()));
    for (size_t k = 0; k < pieces_.size(); ++k) {
        const Piece& p = pieces_[k];
        clipped_.clear();
        for (const Leaf& leaf : leaves_) {
            SDL_Rect inside;
            if (leaf.from > k || !SDL_IntersectRect(&leaf.rect, &p.bounds, &inside)) continue;
            const bool whole = SDL_RectEquals(&inside, &p.bounds);
            for (int i = 0; i + 2 < p.indexCount; i += 3) {
                const int* t = indices_.data() + p.firstIndex + i;
                const SDL_Vertex* v = vertices_.data() + p.firstVertex;
                if (whole) {
                    clipped_.insert(clipped_.end(), {v[t[0]], v[t[1]], v[t[2]]});
                    continue;
                }
                clipTriangle(v[t[0]], v[t[1]], v[t[2]], leaf.rect);
            }
        }
        if (!clipped_.empty())
            SDL_RenderGeometry(renderer_, p.texture, clipped_.data(), static_cast<int>(clipped_.size()), nullptr, 0);
    }
}

// The triangle's part inside r, as a fan, onto clipped_. Colour and texture place vary linearly
// along each edge, as the rasteriser interpolates them, so the cut pieces draw as the whole would.
void SdlRenderer::clipTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const SDL_Rect& r) {
    const auto lerp = [](const SDL_Vertex& p, const SDL_Vertex& q, float t) {
        const auto mix = [t](Uint8 x, Uint8 y) { return static_cast<Uint8>(std::lround(x + (y - x) * t)); };
        return SDL_Vertex{{p.position.x + (q.position.x - p.position.x) * t, p.position.y + (q.position.y - p.position.y) * t},
                          {mix(p.color.r, q.color.r), mix(p.color.g, q.color.g), mix(p.color.b, q.color.b),
                           mix(p.color.a, q.color.a)},
                          {p.tex_coord.x + (q.tex_coord.x - p.tex_coord.x) * t,
                           p.tex_coord.y + (q.tex_coord.y - p.tex_coord.y) * t}};
    };
    SDL_Vertex bufferA[9] = {a, b, c}, bufferB[9];
    SDL_Vertex *in = bufferA, *out = bufferB;
    int n = 3;
    const float edges[4] = {static_cast<float>(r.x), static_cast<float>(r.x + r.w), static_cast<float>(r.y),
                            static_cast<float>(r.y + r.h)};
    for (int e = 0; e < 4 && n > 0; ++e) {
        // Signed distance inside the edge: x - left, right - x, y - top, bottom - y.
        const auto inside = [&](const SDL_Vertex& v) {
            const float at = e < 2 ? v.position.x : v.position.y;
            return e % 2 == 0 ? at - edges[e] : edges[e] - at;
        };
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const SDL_Vertex& p = in[i];
            const SDL_Vertex& q = in[(i + 1) % n];
            const float dp = inside(p), dq = inside(q);
            if (dp >= 0) out[m++] = p;
            if ((dp >= 0) != (dq >= 0)) out[m++] = lerp(p, q, dp / (dp - dq));
        }
        std::swap(in, out);
        n = m;
    }
    for (int i = 1; i + 1 < n; ++i) clipped_.insert(clipped_.end(), {in[0], in[i], in[i + 1]});
}

// The pieces from `from` on within r; the background first when from is 0. Where an opaque piece
// hides a good part of r, what lies under it there is skipped: that part is drawn from the piece on,
// the rest of r as before.
void SdlRenderer::addLeaves(const SDL_Rect& r, size_t from, int depth) {
    if (r.w <= 0 || r.h <= 0) return;
    size_t best = 0;
    SDL_Rect hidden{};
    long long saved = 0;
    if (skipHidden_ && depth < 3) {
        for (size_t k = pieces_.size(); k-- > from + 1;) {
            SDL_Rect inside;
            if (pieces_[k].opaque.w <= 0 || !SDL_IntersectRect(&r, &pieces_[k].opaque, &inside) || area(inside) < 1024)
                continue;
            long long layers = from == 0 ? 1 : 0;  // the background
            for (size_t j = from; j < k; ++j) layers += SDL_HasIntersection(&inside, &pieces_[j].bounds) ? 1 : 0;
            if (layers * area(inside) > saved) saved = layers * area(inside), best = k, hidden = inside;
        }
    }
    if (saved == 0) {
        leaves_.push_back({r, from});
        return;
    }
    addLeaves(hidden, best, depth + 1);
    for (const SDL_Rect& part : around(r, hidden)) addLeaves(part, from, depth + 1);
}

bool SdlRenderer::drawChanges(const DrawFrame& frame) {
    prepare(frame, false);
    std::vector<SDL_Rect> regions = changedRegions();
    if (regions.empty()) return false;
    const int width = static_cast<int>(screenWidth_), height = static_cast<int>(screenHeight_);
    if (screenKeeps_) {
        // The screen holds the last frame: the changed places are drawn on it, and it is the kept picture.
        firstFrame_ = false;
        if (regions.size() == 1 && regions[0].w >= width && regions[0].h >= height)
            drawWholeFrame();
        else
            drawRegions(regions);
        return true;
    }
    if (firstFrame_) {
        // Straight on the screen, as a bare program draws: the kept picture starts with the next frame.
        firstFrame_ = false;
        drawWholeFrame();
        keptValid_ = false;
        return true;
    }
    int kw = 0, kh = 0;
    if (kept_) SDL_QueryTexture(kept_, nullptr, nullptr, &kw, &kh);
    if (!kept_ || kw != width || kh != height) {
        if (kept_) SDL_DestroyTexture(kept_);
        kept_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!kept_) {  // no room for a kept picture: the whole frame, every time
            drawWholeFrame();
            keptValid_ = false;
            return true;
        }
        SDL_SetTextureBlendMode(kept_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(kept_, SDL_ScaleModeNearest);
        regions.assign(1, SDL_Rect{0, 0, width, height});  // a new picture is drawn whole
    }
    // The screen itself is never trusted to keep a picture: a browser clears its canvas after each
    // composite and a swapped buffer comes back undefined, however a read-back looks before that.
    SDL_SetRenderTarget(renderer_, kept_);
    drawRegions(regions);
    SDL_SetRenderTarget(renderer_, nullptr);
    copyKeptFrame();
    return true;
}

void SdlRenderer::screenKeepsPicture(bool on) {
    if (on == screenKeeps_) return;
    screenKeeps_ = on;
    keptValid_ = false;
    if (kept_) SDL_DestroyTexture(kept_);
    kept_ = nullptr;
}

bool SdlRenderer::readKeptPicture(SDL_Surface* into) {
    if (!keptValid_ || into->w != keptWidth_ || into->h != keptHeight_) return false;
    if (screenKeeps_)
        return SDL_RenderReadPixels(renderer_, nullptr, into->format->format, into->pixels, into->pitch) == 0;
    if (!kept_) return false;
    SDL_SetRenderTarget(renderer_, kept_);
    const bool ok = SDL_RenderReadPixels(renderer_, nullptr, into->format->format, into->pixels, into->pitch) == 0;
    SDL_SetRenderTarget(renderer_, nullptr);
    return ok;
}

bool SdlRenderer::copyKeptFrame() {
    return kept_ && SDL_RenderCopy(renderer_, kept_, nullptr, nullptr) == 0;
}

void SdlRenderer::drawPieces(const SDL_Rect* clip) {
    for (const Piece& p : pieces_) {
        if (clip && !SDL_HasIntersection(clip, &p.bounds)) continue;
        SDL_RenderGeometry(renderer_, p.texture, vertices_.data() + p.firstVertex, p.vertexCount,
                           indices_.data() + p.firstIndex, p.indexCount);
    }
}

void SdlRenderer::noteHidden(const DrawItem& item, const Affine& s) {
    if (item.kind == DrawKind::Sprite) {
        if (item.sprite.empty() || item.width == 0 || item.height == 0) return;
        const float pw = std::fabs(item.width) * std::hypot(s.a, s.b);
        const float ph = std::fabs(item.height) * std::hypot(s.c, s.d);
        const SpriteCache::Part shown = shownPart(item, s);
        // One made ready is kept as one drawn is, for when the cover opens.
        if (sprites_.has(item.sprite, pw, ph, shown))
            sprites_.get(item.sprite, pw, ph, shown);
        else
            hidden_.push_back({false, item.sprite, pw, ph, 0, false, shown});
        return;
    }
    // The font is asked for its size later: opening it is no work for the first frame.
    const float linePixels = item.fontSize * std::hypot(s.c, s.d);
    if (!item.text.empty() && linePixels >= 1) hidden_.push_back({true, item.text, item.fontSize, linePixels, 0, item.bold});
}

void SdlRenderer::prepareHidden(double budgetMs) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (const Request& r : hidden_) {
        if (std::chrono::duration<double, std::milli>(Clock::now() - start).count() >= budgetMs) break;
        if (r.text) {
            if (const std::optional<TextLayout> layout = layoutText(fonts_, r.name, r.width, r.height, r.bold))
                for (std::string_view line : layout->lines)
                    if (!line.empty() && !texts_.has(line, layout->points, r.bold)) texts_.line(line, layout->points, r.bold);
        } else
            sprites_.get(r.name, r.width, r.height, r.shown);
    }
    hidden_.clear();
}

void SdlRenderer::drawItem(const DrawItem& item, const Affine& toScreen) {
    if (item.kind == DrawKind::Text)
        drawText(item, toScreen);
    else
        drawSprite(item, toScreen);
}

void SdlRenderer::drawSprite(const DrawItem& item, const Affine& s) {
    const float fill = item.fillMode == FillMode::None ? 1 : clamp01(item.fill);
    if (fill <= 0 || item.width == 0 || item.height == 0) return;
    SpriteCache::Image image;  // no sprite: a plain tinted rectangle, as an interface panel without an image
    SDL_Color color = toSdl(item.color);
    if (!item.sprite.empty()) {
        const float pw = std::fabs(item.width) * std::hypot(s.a, s.b);
        const float ph = std::fabs(item.height) * std::hypot(s.c, s.d);
        image = sprites_.get(item.sprite, pw, ph, shownPart(item, s));
        if (!image.texture) return;  // nothing of it shows
        if (image.placeholder) {
            color = {255, 255, 255, color.a};
            image.u0 = image.v0 = 0;
            image.u1 = image.v1 = 1;
            image.uv = {0, 0, 1, 1};
        } else {
            const float smallest = 8;  // the smallest raster: tiny sprites are not oversized
            stats_.largestOversize = std::max(
                stats_.largestOversize, static_cast<double>(image.width) / std::max(pw * (image.u1 - image.u0), smallest) *
                                            image.height / std::max(ph * (image.v1 - image.v0), smallest));
        }
    }
    ++stats_.sprites;
    const float w = item.width, h = item.height;
    if (item.fillMode == FillMode::Radial && fill < 1) {
        // A fan from the centre, sweeping clockwise from the top through fill of a turn.
        const auto edgePoint = [&](float turn) {
            const float angle = turn * 2 * kPi;
            const float dx = std::sin(angle), dy = std::cos(angle);
            const float reach = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
            return UvPoint{dx * reach + 0.5f, 0.5f - dy * reach};
        };
        std::vector<UvPoint> rim{edgePoint(0)};
        for (float corner : {0.125f, 0.375f, 0.625f, 0.875f})
            if (corner < fill) rim.push_back(edgePoint(corner));
        rim.push_back(edgePoint(fill));
        for (size_t k = 0; k + 1 < rim.size(); ++k) addPolygon(s, {{0.5f, 0.5f}, rim[k], rim[k + 1]}, w, h, image, color);
    } else if (item.fillMode == FillMode::Horizontal) {
        addPolygon(s, {{0, 0}, {fill, 0}, {fill, 1}, {0, 1}}, w, h, image, color);
    } else if (item.fillMode == FillMode::Vertical) {
        addPolygon(s, {{0, 1 - fill}, {1, 1 - fill}, {1, 1}, {0, 1}}, w, h, image, color);
    } else {
        addPolygon(s, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, w, h, image, color);
    }
    const size_t before = pieces_.size();
    endPiece(image.texture);
    if (pieces_.size() > before && upright(item, s)) {
        // A piece drawn as in the last frame has the opaque part it had then.
        Piece& p = pieces_.back();
        const uint64_t key = p.signature ^ (static_cast<uint64_t>(screenWidth_) << 32 | static_cast<uint64_t>(screenHeight_));
        const auto seen = opaqueSeen_.find(key);
        p.opaque = seen != opaqueSeen_.end() ? seen->second : opaqueRect(item, s, image, p.bounds);
        opaqueNow_[key] = p.opaque;
    }
}

void SdlRenderer::drawText(const DrawItem& item, const Affine& s) {
    const std::optional<TextLayout> layout =
        layoutText(fonts_, item.text, item.fontSize, item.fontSize * std::hypot(s.c, s.d), item.bold);
    if (!layout) return;
    const FontSet::LineMetrics m = layout->metrics;
    const float unit = layout->unit;

    std::vector<TextCache::Line> lines;
    float blockWidth = 0;
    for (std::string_view text : layout->lines) {
        lines.push_back(text.empty() ? TextCache::Line{} : texts_.line(text, layout->points, item.bold));
        blockWidth = std::max(blockWidth, lines.back().width * unit);
    }
    ++stats_.texts;
    const SDL_Color color = toSdl(item.color);
    const bool upright = std::fabs(s.b) < 1e-4f && std::fabs(s.c) < 1e-4f && s.a > 0 && s.d < 0;
    const float blockTop = lines.size() * item.fontSize / 2;
    for (size_t i = 0; i < lines.size(); ++i) {
        const TextCache::Line& line = lines[i];
        if (!line.texture) continue;
        const float baseline = blockTop - i * item.fontSize - m.ascent * unit;
        const float top = baseline + line.baseline * unit;
        const float w = line.width * unit, h = line.height * unit;
        const float left = item.align == TextAlign::Left     ? -blockWidth / 2
                           : item.align == TextAlign::Center ? -w / 2
                                                             : blockWidth / 2 - w;
        addQuad(s, {left, top - h, w, h}, {0, 0, 1, 1}, color);
        if (upright) snapToPixels(pieceVertex_);
        endPiece(line.texture);
    }
}

// An upright text drawn texel for pixel stays sharp only on whole pixels.
void SdlRenderer::snapToPixels(size_t firstVertex) {
    if (vertices_.size() <= firstVertex) return;
    const SDL_FPoint first = vertices_[firstVertex].position;
    const float dx = std::round(first.x) - first.x, dy = std::round(first.y) - first.y;
    for (size_t k = firstVertex; k < vertices_.size(); ++k) {
        vertices_[k].position.x += dx;
        vertices_[k].position.y += dy;
    }
}

void SdlRenderer::addVertex(const Affine& s, float x, float y, float u, float v, SDL_Color color) {
    vertices_.push_back({s.apply(x, y), color, {u, v}});
}

// local is in item units with y up; uv has v down, as textures do, and its y is the top.
void SdlRenderer::addQuad(const Affine& s, SDL_FRect local, SDL_FRect uv, SDL_Color color) {
    const int first = static_cast<int>(vertices_.size() - pieceVertex_);
    const float x0 = local.x, x1 = local.x + local.w, y0 = local.y, y1 = local.y + local.h;
    const float u0 = uv.x, u1 = uv.x + uv.w, vTop = uv.y, vBottom = uv.y + uv.h;
    addVertex(s, x0, y1, u0, vTop, color);
    addVertex(s, x1, y1, u1, vTop, color);
    addVertex(s, x1, y0, u1, vBottom, color);
    addVertex(s, x0, y0, u0, vBottom, color);
    for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(first + k);
}

// A convex polygon of the sprite's unit square, cut to the part its texture holds, as a fan.
void SdlRenderer::addPolygon(const Affine& s, std::vector<UvPoint> polygon, float width, float height,
                             const SpriteCache::Image& image, SDL_Color color) {
    const auto cut = [&](auto inside, auto cross) {
        std::vector<UvPoint> out;
        for (size_t k = 0; k < polygon.size(); ++k) {
            const UvPoint a = polygon[k], b = polygon[(k + 1) % polygon.size()];
            if (inside(a)) out.push_back(a);
            if (inside(a) != inside(b)) out.push_back(cross(a, b));
        }
        polygon = std::move(out);
    };
    const auto atU = [](float u) {
        return [u](UvPoint a, UvPoint b) { return UvPoint{u, a.v + (b.v - a.v) * (u - a.u) / (b.u - a.u)}; };
    };
    const auto atV = [](float v) {
        return [v](UvPoint a, UvPoint b) { return UvPoint{a.u + (b.u - a.u) * (v - a.v) / (b.v - a.v), v}; };
    };
    if (image.u0 > 0) cut([&](UvPoint p) { return p.u >= image.u0; }, atU(image.u0));
    if (image.u1 < 1) cut([&](UvPoint p) { return p.u <= image.u1; }, atU(image.u1));
    if (image.v0 > 0) cut([&](UvPoint p) { return p.v >= image.v0; }, atV(image.v0));
    if (image.v1 < 1) cut([&](UvPoint p) { return p.v <= image.v1; }, atV(image.v1));
    if (polygon.size() < 3) return;
    const int first = static_cast<int>(vertices_.size() - pieceVertex_);
    const float du = image.u1 - image.u0, dv = image.v1 - image.v0;
    for (const UvPoint& p : polygon)
        addVertex(s, -width / 2 + p.u * width, height / 2 - p.v * height,
                  image.uv.x + std::clamp((p.u - image.u0) / du, 0.0f, 1.0f) * image.uv.w,
                  image.uv.y + std::clamp((p.v - image.v0) / dv, 0.0f, 1.0f) * image.uv.h, color);
    for (int k = 1; k + 1 < static_cast<int>(polygon.size()); ++k)
        for (int v : {0, k, k + 1}) indices_.push_back(first + v);
}

void SdlRenderer::endPiece(SDL_Texture* texture) {
    if (indices_.size() == pieceIndex_) {
        vertices_.resize(pieceVertex_);
        return;
    }
    Piece p;
    p.texture = texture;
    p.firstVertex = static_cast<int>(pieceVertex_);
    p.vertexCount = static_cast<int>(vertices_.size() - pieceVertex_);
    p.firstIndex = static_cast<int>(pieceIndex_);
    p.indexCount = static_cast<int>(indices_.size() - pieceIndex_);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (size_t k = pieceVertex_; k < vertices_.size(); ++k) {
        const SDL_FPoint q = vertices_[k].position;
        x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    }
    // A pixel to spare on each side for filtering and rounding.
    const float left = std::clamp(std::floor(x0) - 1, -1e6f, 1e6f), top = std::clamp(std::floor(y0) - 1, -1e6f, 1e6f);
    const float right = std::clamp(std::ceil(x1) + 1, -1e6f, 1e6f), bottom = std::clamp(std::ceil(y1) + 1, -1e6f, 1e6f);
    p.bounds = {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                static_cast<int>(bottom - top)};
    uint64_t h = 1469598103934665603ull;
    h = hashBytes(h, &texture, sizeof texture);
    h = hashBytes(h, vertices_.data() + pieceVertex_, (vertices_.size() - pieceVertex_) * sizeof(SDL_Vertex));
    h = hashBytes(h, indices_.data() + pieceIndex_, (indices_.size() - pieceIndex_) * sizeof(int));
    p.signature = h;

    if (screenWidth_ > 0 && screenHeight_ > 0) {
        // The pixels blended: the triangles' area, cut by the share of their bounds on the screen.
        float sum = 0;
        for (int k = 0; k + 2 < p.indexCount; k += 3) {
            const SDL_Vertex* v = vertices_.data() + p.firstVertex;
            const int* i = indices_.data() + p.firstIndex + k;
            const SDL_FPoint a = v[i[0]].position, b = v[i[1]].position, c = v[i[2]].position;
            sum += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        }
        const float bounds = (x1 - x0) * (y1 - y0);
        const float shown = std::max(0.0f, std::min(x1, screenWidth_) - std::max(x0, 0.0f)) *
                            std::max(0.0f, std::min(y1, screenHeight_) - std::max(y0, 0.0f));
        if (bounds > 0) stats_.screensBlended += sum * (shown / bounds) / (screenWidth_ * screenHeight_);
    }
    pieces_.push_back(p);
    pieceVertex_ = vertices_.size();
    pieceIndex_ = indices_.size();
}

}  // namespace velun
