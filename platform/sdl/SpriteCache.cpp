#include "platform/sdl/SpriteCache.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Log.h"

namespace velun {
namespace {

constexpr int smallestStep = 8;
constexpr int largestStep = 2048;
constexpr uint64_t keepFrames = 600;
constexpr uint64_t sweepEvery = 60;
constexpr int32_t rasterMagic = 0x56525331;  // "VRS1"
// Smaller rasters are quicker made than read.
constexpr int smallestKept = 64 * 64;
// Rasters drawn during a launch's first frames are written to the cache after them.
constexpr uint64_t storeAfterFrames = 30;
// Neighbouring texels of a picture without edges differ by at most this, in any channel.
constexpr int smoothStep = 3;
// A raster of more pixels than this is cut to the part shown, in eighths, where that saves a quarter.
constexpr int smallestCut = 512 * 512;
constexpr int cutSteps = 8;

// Stems come from scene data: keep them inside the sprite folder.
bool safeStem(const std::string& stem) {
    if (stem.empty() || stem.front() == '/' || stem.find('\\') != std::string::npos ||
        stem.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= stem.size()) {
        const size_t end = std::min(stem.find('/', start), stem.size());
        const std::string_view part(stem.data() + start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// The attribute's value in a tag, and where the attribute starts and ends; npos when absent.
struct Attribute {
    size_t begin = std::string::npos, end = std::string::npos;
    std::string value;
};

Attribute findAttribute(const std::string& tag, const std::string& name) {
    for (size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
        if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
        size_t k = at + name.size();
        while (k < tag.size() && std::isspace(static_cast<unsigned char>(tag[k]))) ++k;
        if (k >= tag.size() || tag[k] != '=') continue;
        ++k;
        while (k < tag.size() && std::isspace(static_cast<unsigned char>(tag[k]))) ++k;
        if (k >= tag.size() || (tag[k] != '"' && tag[k] != '\'')) continue;
        const size_t close = tag.find(tag[k], k + 1);
        if (close == std::string::npos) return {};
        return {at, close + 1, tag.substr(k + 1, close - k - 1)};
    }
    return {};
}

// A plain or "px" length; 0 for anything else (percentages, other units).
float pixelLength(const std::string& value) {
    char* end = nullptr;
    const float v = std::strtof(value.c_str(), &end);
    const std::string rest(end ? end : "");
    return (rest.empty() || rest == "px") && v > 0 ? v : 0;
}

}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer, std::string directory, std::string cacheDirectory)
    : renderer_(renderer), atlas_(renderer), directory_(std::move(directory)), cacheDirectory_(std::move(cacheDirectory)) {
    std::error_code error;
    const std::filesystem::path shipped = std::filesystem::path(directory_).parent_path() / "rasters";
    if (const char* e = std::getenv("VELUN_EXPORT_RASTERS"); e && *e) exportDirectory_ = e;
    if (directory_.empty() || !std::filesystem::is_directory(shipped, error)) return;
    // The shipped rasters are the first frame's: decoded while the rest of the start goes on.
    const auto decode = [this, shipped] {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(shipped, error))
            if (entry.path().extension() == ".png")
                if (SDL_Surface* png = IMG_Load(entry.path().c_str())) shipped_[entry.path().stem().string()] = png;
    };
#ifdef __EMSCRIPTEN__
    decode();  // a page without threads
#else
    shippedLoader_ = std::thread(decode);
#endif
}

std::string SpriteCache::defaultCacheDirectory() {
#ifdef __EMSCRIPTEN__
    // A page's files live in its memory and go with it: rasters kept there would only cost the
    // writing and hold their pixels twice.
    return "";
#endif
    if (const char* c = std::getenv("VELUN_CACHE"); c && *c) return std::string(c) + "/sprites";
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::string(xdg) + "/velun/sprites";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.cache/velun/sprites";
    return "";
}

std::string SpriteCache::rasterName(const std::string& stem, const Sprite& sprite, int width, int height, int part) {
    uint64_t h = 1469598103934665603ull;
    for (char c : sprite.svg) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    std::string name = stem;
    std::replace(name.begin(), name.end(), '/', '-');
    char tail[64];
    const SDL_Rect c = cropOf(width, height, part);
    if (part)
        std::snprintf(tail, sizeof tail, "-%dx%d-%d,%d,%dx%d-%016llx", width, height, c.x, c.y, c.w, c.h,
                      static_cast<unsigned long long>(h));
    else
        std::snprintf(tail, sizeof tail, "-%dx%d-%016llx", width, height, static_cast<unsigned long long>(h));
    return name + tail;
}

std::string SpriteCache::cachePath(const std::string& stem, const Sprite& sprite, int width, int height, int part) const {
    return cacheDirectory_ + "/" + rasterName(stem, sprite, width, height, part) + ".raster";
}

// The picture as the package's build drew it, when it drew this sprite's text at this size and part.
SDL_Surface* SpriteCache::shipped(const std::string& stem, const Sprite& sprite, int width, int height, int part) {
    if (shippedLoader_.joinable()) shippedLoader_.join();
    const auto it = shipped_.find(rasterName(stem, sprite, width, height, part));
    if (it == shipped_.end()) return nullptr;
    SDL_Surface* png = it->second;
    shipped_.erase(it);
    const SDL_Rect crop = cropOf(width, height, part);
    if (png->w == crop.w && png->h == crop.h) return png;
    SDL_FreeSurface(png);
    return nullptr;
}

void SpriteCache::dropShipped() {
    if (shippedLoader_.joinable()) shippedLoader_.join();
    for (auto& [name, png] : shipped_) SDL_FreeSurface(png);
    shipped_.clear();
}

// A small header of sizes, then the pixels; anything that does not add up is ignored and made anew.
bool SpriteCache::load(const std::string& path, Raster& r) const {
    std::ifstream in(path, std::ios::binary);
    int32_t header[7] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header) || header[0] != rasterMagic) return false;
    r = {header[1], header[2], header[3], header[4], header[5], header[6], {}};
    if (r.width <= 0 || r.height <= 0 || r.width > largestStep || r.height > largestStep || r.x0 < 0 || r.y0 < 0 ||
        r.x0 + r.width > r.fullWidth || r.y0 + r.height > r.fullHeight)
        return false;
    r.pixels.resize(static_cast<size_t>(r.width) * r.height);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(r.pixels.data()), static_cast<std::streamsize>(r.pixels.size() * 4)));
}

void SpriteCache::store(const std::string& path, const Raster& r) const {
    std::error_code error;
    std::filesystem::create_directories(cacheDirectory_, error);
    const std::string partial = path + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        const int32_t header[7] = {rasterMagic, r.fullWidth, r.fullHeight, r.x0, r.y0, r.width, r.height};
        out.write(reinterpret_cast<const char*>(header), sizeof header);
        out.write(reinterpret_cast<const char*>(r.pixels.data()), static_cast<std::streamsize>(r.pixels.size() * 4));
        if (!out) {
            std::filesystem::remove(partial, error);
            return;
        }
    }
    std::filesystem::rename(partial, path, error);  // whole or not at all, for a run alongside
}

SpriteCache::~SpriteCache() {
    dropShipped();
    for (const auto& [path, raster] : unstored_) store(path, raster);
    for (auto& [stem, sprite] : sprites_)
        for (auto& [size, t] : sprite.sizes) release(t);
    if (placeholder_) SDL_DestroyTexture(placeholder_);
}

int SpriteCache::sizeStep(float pixels) {
    // 8, 11, 15, 21, 29, 41, 57 ...: each step at most 1.41 times the one before, so an axis is
    // at most that much larger than drawn, and a texture at most twice the pixels.
    int step = smallestStep;
    while (step < pixels && step < largestStep) step = std::min(static_cast<int>(step * 1.41421356), largestStep);
    return step;
}

std::string SpriteCache::stretched(const std::string& svg, int width, int height) {
    size_t open = svg.find("<svg");
    while (open != std::string::npos && open + 4 < svg.size() &&
           !std::isspace(static_cast<unsigned char>(svg[open + 4])) && svg[open + 4] != '>')
        open = svg.find("<svg", open + 4);
    if (open == std::string::npos) return svg;
    const size_t close = svg.find('>', open);
    if (close == std::string::npos) return svg;
    std::string tag = svg.substr(open, close - open);
    const Attribute w = findAttribute(tag, "width"), h = findAttribute(tag, "height");
    std::string viewBox;
    if (findAttribute(tag, "viewBox").begin == std::string::npos) {
        const float vw = pixelLength(w.value), vh = pixelLength(h.value);
        if (vw <= 0 || vh <= 0) return svg;
        viewBox = " viewBox=\"0 0 " + std::to_string(vw) + " " + std::to_string(vh) + "\"";
    }
    // Drop what is replaced, the last attribute first so that earlier positions hold.
    std::vector<Attribute> drop{w, h, findAttribute(tag, "preserveAspectRatio")};
    std::sort(drop.begin(), drop.end(), [](const Attribute& a, const Attribute& b) { return a.begin > b.begin; });
    for (const Attribute& a : drop)
        if (a.begin != std::string::npos) tag.erase(a.begin, a.end - a.begin);
    tag += viewBox + " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\" preserveAspectRatio=\"none\"";
    return svg.substr(0, open) + tag + svg.substr(close);
}

// The size held for these drawn pixels: the step's own, or else the smallest held one of the same part
// that holds at least the pixels drawn on each axis and at most twice their number, as a step of its
// own would. A sprite shrunk a little (the whole view, when a banner takes the bottom of the screen) is
// drawn from the raster it has rather than made again, which for a large one takes longer than a frame.
template <class Sizes>
auto SpriteCache::heldFor(Sizes& sizes, const std::array<int, 3>& wanted, float pixelWidth, float pixelHeight) {
    const float w = std::max(pixelWidth, 1.0f), h = std::max(pixelHeight, 1.0f);
    auto best = sizes.find(wanted);
    if (best != sizes.end()) return best;
    for (auto it = sizes.begin(); it != sizes.end(); ++it) {
        const auto [sw, sh, part] = it->first;
        if (part != wanted[2] || sw < w || sh < h || static_cast<double>(sw) * sh > 2.0 * w * h) continue;
        if (best == sizes.end() || static_cast<long>(sw) * sh < static_cast<long>(best->first[0]) * best->first[1])
            best = it;
    }
    return best;
}

std::string SpriteCache::cut(const std::string& svg, int width, int height, SDL_Rect crop) {
    if (svg.find('%') != std::string::npos) return "";
    const std::string whole = stretched(svg, width, height);
    size_t open = whole.find("<svg");
    while (open != std::string::npos && open + 4 < whole.size() &&
           !std::isspace(static_cast<unsigned char>(whole[open + 4])) && whole[open + 4] != '>')
        open = whole.find("<svg", open + 4);
    if (open == std::string::npos) return "";
    const size_t close = whole.find('>', open);
    if (close == std::string::npos) return "";
    std::string tag = whole.substr(open, close - open);
    const Attribute box = findAttribute(tag, "viewBox");
    float x = 0, y = 0, w = 0, h = 0;
    if (box.begin == std::string::npos || std::sscanf(box.value.c_str(), "%f%*[ ,]%f%*[ ,]%f%*[ ,]%f", &x, &y, &w, &h) != 4 ||
        w <= 0 || h <= 0)
        return "";
    // At the whole's scale, so that the pixels kept are the whole's.
    const float sx = w / static_cast<float>(width), sy = h / static_cast<float>(height);
    std::vector<Attribute> drop{box, findAttribute(tag, "width"), findAttribute(tag, "height")};
    std::sort(drop.begin(), drop.end(), [](const Attribute& a, const Attribute& b) { return a.begin > b.begin; });
    for (const Attribute& a : drop)
        if (a.begin != std::string::npos) tag.erase(a.begin, a.end - a.begin);
    char added[256];
    std::snprintf(added, sizeof added, " viewBox=\"%.6g %.6g %.6g %.6g\" width=\"%d\" height=\"%d\"", x + crop.x * sx,
                  y + crop.y * sy, crop.w * sx, crop.h * sy, crop.w, crop.h);
    return whole.substr(0, open) + tag + added + whole.substr(close);
}

SDL_Rect SpriteCache::cropOf(int width, int height, int part) {
    if (!part) return {0, 0, width, height};
    const int p = part - 1, x0 = p & 15, y0 = (p >> 4) & 15, x1 = (p >> 8) & 15, y1 = (p >> 12) & 15;
    const int left = x0 * width / cutSteps, top = y0 * height / cutSteps;
    return {left, top, x1 * width / cutSteps - left, y1 * height / cutSteps - top};
}

std::array<int, 3> SpriteCache::key(const Sprite& sprite, int width, int height, Part shown) const {
    if (width * height <= smallestCut || sprite.uncut) return {width, height, 0};
    // The eighths that hold the part shown and two texels around it, for filtering at its edges.
    const auto steps = [](float a, float b, int n) {
        const float lo = std::clamp((std::min(a, b) * n - 2) / n, 0.0f, 1.0f);
        const float hi = std::clamp((std::max(a, b) * n + 2) / n, 0.0f, 1.0f);
        const int first = std::min(static_cast<int>(std::floor(lo * cutSteps)), cutSteps - 1);
        return std::pair{first, std::max(first + 1, static_cast<int>(std::ceil(hi * cutSteps)))};
    };
    const auto [x0, x1] = steps(shown.u0, shown.u1, width);
    const auto [y0, y1] = steps(shown.v0, shown.v1, height);
    if ((x1 - x0) * (y1 - y0) * 4 > cutSteps * cutSteps * 3) return {width, height, 0};
    return {width, height, 1 + (x0 | y0 << 4 | x1 << 8 | y1 << 12)};
}

bool SpriteCache::has(const std::string& stem, float pixelWidth, float pixelHeight) const {
    return has(stem, pixelWidth, pixelHeight, Part{});
}

SpriteCache::Image SpriteCache::get(const std::string& stem, float pixelWidth, float pixelHeight) {
    return get(stem, pixelWidth, pixelHeight, Part{});
}

bool SpriteCache::has(const std::string& stem, float pixelWidth, float pixelHeight, Part shown) const {
    auto it = sprites_.find(stem);
    if (it == sprites_.end()) return false;
    if (it->second.missing) return true;
    const std::array<int, 3> wanted =
        key(it->second, sizeStep(std::max(pixelWidth, 1.0f)), sizeStep(std::max(pixelHeight, 1.0f)), shown);
    return heldFor(it->second.sizes, wanted, pixelWidth, pixelHeight) != it->second.sizes.end();
}

void SpriteCache::want(const std::string& stem, float pixelWidth, float pixelHeight, Part shown) {
    wantedFrame_ = frame_;
    auto it = sprites_.find(stem);
    if (it == sprites_.end() || it->second.missing) return;
    const std::array<int, 3> wanted =
        key(it->second, sizeStep(std::max(pixelWidth, 1.0f)), sizeStep(std::max(pixelHeight, 1.0f)), shown);
    const auto held = heldFor(it->second.sizes, wanted, pixelWidth, pixelHeight);
    if (held != it->second.sizes.end()) held->second.lastFrame = frame_;
}

SpriteCache::Image SpriteCache::get(const std::string& stem, float pixelWidth, float pixelHeight, Part shown) {
    Sprite& sprite = sprites_[stem];
    if (sprite.missing) return placeholder();
    if (sprite.svg.empty() && !read(stem, sprite)) return placeholder();
    const std::array<int, 3> size =
        key(sprite, sizeStep(std::max(pixelWidth, 1.0f)), sizeStep(std::max(pixelHeight, 1.0f)), shown);
    auto it = heldFor(sprite.sizes, size, pixelWidth, pixelHeight);
    if (it == sprite.sizes.end()) {
        // Large rasters of it not drawn in the last frames, nor wanted in this one, go first: a sprite
        // whose size or part shown has changed (a camera easing to another size) does not hold both at once.
        for (auto old = sprite.sizes.begin(); old != sprite.sizes.end();) {
            const Image& i = old->second.image;
            const bool stale = old->second.lastFrame + 2 < frame_ || (wantedFrame_ == frame_ && old->second.lastFrame < frame_);
            if (!old->second.slot.texture && i.texture && i.width * i.height >= smallestCut && stale) {
                release(old->second);
                old = sprite.sizes.erase(old);
            } else {
                ++old;
            }
        }
        Texture made;
        if (!rasterise(stem, sprite, size[0], size[1], size[2], made)) return placeholder();
        it = sprite.sizes.emplace(size, std::move(made)).first;
        if (!it->second.opaque.empty()) it->second.image.opaque = &it->second.opaque;
    }
    it->second.lastFrame = frame_;
    return it->second.image;
}

bool SpriteCache::read(const std::string& stem, Sprite& sprite) {
    if (!safeStem(stem)) {
        sprite.missing = true;
        log::warn("sprites: refusing the name \"" + stem + "\"");
        return false;
    }
    const std::string path = directory_ + "/" + stem + ".svg";
    std::ifstream in(path, std::ios::binary);
    if (in) sprite.svg.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (sprite.svg.empty()) {
        sprite.missing = true;
        log::warn("sprites: missing " + path);
        return false;
    }
    sprite.uncut = cut(sprite.svg, 64, 64, {0, 0, 32, 32}).empty();
    return true;
}

bool SpriteCache::smooth(const std::vector<Uint32>& pixels, int w, int h) {
    const auto premultiplied = [](Uint32 p, int shift) {
        const Uint32 a = p >> 24;
        return shift == 24 ? static_cast<int>(a) : static_cast<int>(((p >> shift) & 0xFF) * a / 255);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Uint32 p = pixels[static_cast<size_t>(y) * w + x];
            for (const Uint32 q : {x + 1 < w ? pixels[static_cast<size_t>(y) * w + x + 1] : p,
                                   y + 1 < h ? pixels[static_cast<size_t>(y + 1) * w + x] : p})
                for (int shift : {0, 8, 16, 24})
                    if (std::abs(premultiplied(p, shift) - premultiplied(q, shift)) > smoothStep) return false;
        }
    return true;
}

bool SpriteCache::rasterise(const std::string& stem, Sprite& sprite, int width, int height, int part, Texture& made) {
    made.lastFrame = frame_;
    Image& out = made.image;
    out = {};
    Raster r;
    const SDL_Rect crop = cropOf(width, height, part);
    const bool keep = !cacheDirectory_.empty() && crop.w * crop.h >= smallestKept;
    const std::string path = keep ? cachePath(stem, sprite, width, height, part) : "";
    if (!keep || !load(path, r)) {
        // The package's copy where it has one (its name holds the SVG text's hash, so an edited sprite has
        // none), else drawn from the SVG: the whole, or only the part kept.
        SDL_Surface* raw = keep ? shipped(stem, sprite, width, height, part) : nullptr;
        const bool drawn = !raw;
        if (drawn) {
            const std::string svg = part ? cut(sprite.svg, width, height, crop) : stretched(sprite.svg, width, height);
            SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
            raw = rw && !svg.empty() ? IMG_LoadSizedSVG_RW(rw, crop.w, crop.h) : nullptr;
            if (rw) SDL_RWclose(rw);
        }
        // The rasteriser's RGBA bytes have alpha where ARGB has it: red and blue trade places as the
        // shown part is copied out, with no converted copy of the whole.
        const bool rgba = raw && raw->format->format == SDL_PIXELFORMAT_ABGR8888;
        SDL_Surface* surface = raw && (rgba || raw->format->format == SDL_PIXELFORMAT_ARGB8888)
                                   ? raw
                                   : raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        if (raw && surface != raw) SDL_FreeSurface(raw);
        if (!surface) {
            sprite.missing = true;
            log::warn("sprites: cannot draw " + stem + ": " + SDL_GetError());
            return false;
        }
        if (drawn && keep && !exportDirectory_.empty()) {
            std::error_code error;
            std::filesystem::create_directories(exportDirectory_, error);
            const std::string png = exportDirectory_ + "/" + rasterName(stem, sprite, width, height, part) + ".png";
            if (IMG_SavePNG(surface, png.c_str()) != 0) log::warn("sprites: cannot write " + png + ": " + SDL_GetError());
        }
        // The box of the pixels that show, with one clear pixel around it so that filtering at its
        // edges blends towards transparent as the whole picture would.
        const auto pixel = [&](int x, int y) {
            return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch)[x];
        };
        int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
        for (int y = 0; y < surface->h; ++y)
            for (int x = 0; x < surface->w; ++x)
                if (pixel(x, y) >> 24) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        r.fullWidth = surface->w;
        r.fullHeight = surface->h;
        if (x1 >= 0) {
            r.x0 = std::max(0, x0 - 1), r.y0 = std::max(0, y0 - 1);
            r.width = std::min(surface->w - 1, x1 + 1) - r.x0 + 1;
            r.height = std::min(surface->h - 1, y1 + 1) - r.y0 + 1;
            r.pixels.resize(static_cast<size_t>(r.width) * r.height);
            for (int y = 0; y < r.height; ++y)
                for (int x = 0; x < r.width; ++x) {
                    const Uint32 p = pixel(r.x0 + x, r.y0 + y);
                    r.pixels[static_cast<size_t>(y) * r.width + x] =
                        rgba ? (p & 0xFF00FF00u) | (p & 0xFFu) << 16 | (p >> 16 & 0xFFu) : p;
                }
        }
        SDL_FreeSurface(surface);
        // Written a little later: the first frames, which a launch waits for, do not wait for the disk.
        if (keep && r.width > 0) unstored_.emplace_back(path, r);
    }
    if (r.width <= 0) {  // nothing shows
        out.u1 = out.v1 = 0;
        return true;
    }
    const int w = r.width, h = r.height;
    const bool soft = smooth(r.pixels, w, h);
    if (!soft) made.slot = atlas_.add(r.pixels.data(), w, h);
    SDL_Texture* texture = made.slot.texture;
    if (texture) {
        out.uv = made.slot.uv;
    } else {
        texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!texture) {
            sprite.missing = true;
            log::warn("sprites: cannot draw " + stem + ": " + SDL_GetError());
            return false;
        }
        SDL_UpdateTexture(texture, nullptr, r.pixels.data(), w * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        // Filtering a picture without edges changes no pixel by more than a step: the nearest
        // texel is as good and much cheaper to read on a software renderer.
        SDL_SetTextureScaleMode(texture, soft ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
    // The longest opaque run of each row, then of each pair of rows.
    std::vector<std::pair<int, int>> runs(h);
    bool anyOpaque = false;
    for (int y = 0; y < h; ++y) {
        const Uint32* row = r.pixels.data() + static_cast<size_t>(y) * w;
        std::pair<int, int> best{1, 0};
        for (int x = 0; x < w;) {
            if ((row[x] >> 24) != 255) {
                ++x;
                continue;
            }
            int end = x;
            while (end + 1 < w && (row[end + 1] >> 24) == 255) ++end;
            if (end - x > best.second - best.first) best = {x, end};
            x = end + 1;
        }
        runs[y] = best;
        anyOpaque = anyOpaque || best.first <= best.second;
    }
    if (anyOpaque) {
        made.opaque.resize(h, {1, 0});
        for (int y = 0; y + 1 < h; ++y)
            made.opaque[y] = {std::max(runs[y].first, runs[y + 1].first), std::min(runs[y].second, runs[y + 1].second)};
    }
    // Where the pixels lie in the whole picture (which a cut raster is a part of).
    const float fw = static_cast<float>(r.fullWidth) * width / crop.w, fh = static_cast<float>(r.fullHeight) * height / crop.h;
    const float left = static_cast<float>(crop.x + r.x0), top = static_cast<float>(crop.y + r.y0);
    out.texture = texture;
    out.width = w;
    out.height = h;
    out.u0 = left / fw, out.v0 = top / fh, out.u1 = (left + w) / fw, out.v1 = (top + h) / fh;
    return true;
}

SpriteCache::Image SpriteCache::placeholder() {
    if (!placeholder_) {
        placeholder_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
        const Uint32 magenta = 0xFFFF00FF;
        if (placeholder_) SDL_UpdateTexture(placeholder_, nullptr, &magenta, sizeof magenta);
    }
    Image image;
    image.texture = placeholder_;
    image.placeholder = true;
    return image;
}

size_t SpriteCache::textureCount() const {
    size_t n = 0;
    for (const auto& [stem, sprite] : sprites_) n += sprite.sizes.size();
    return n;
}

// The atlas counts whole, empty room included.
size_t SpriteCache::bytes() const {
    size_t n = atlas_.bytes();
    for (const auto& [stem, sprite] : sprites_)
        for (const auto& [size, t] : sprite.sizes)
            if (t.image.texture && !t.slot.texture) n += static_cast<size_t>(t.image.width) * t.image.height * 4;
    return n;
}

void SpriteCache::release(Texture& t) {
    if (t.slot.texture)
        atlas_.remove(t.slot);
    else if (t.image.texture)
        SDL_DestroyTexture(t.image.texture);
    t.slot = {};
    t.image.texture = nullptr;
}

void SpriteCache::endFrame() {
    // The decoding is over by the first frame's end, before anything else of SDL_image runs (a screenshot).
    if (shippedLoader_.joinable()) shippedLoader_.join();
    if (frame_ == storeAfterFrames) dropShipped();  // those of other window sizes
    if (frame_ >= storeAfterFrames && !unstored_.empty()) {  // one a frame
        store(unstored_.front().first, unstored_.front().second);
        unstored_.erase(unstored_.begin());
    }
    if (++frame_ % sweepEvery != 0) return;
    for (auto& [stem, sprite] : sprites_) {
        // A size passed through while the sprite eased to another goes sooner than one not drawn at all.
        uint64_t latest = 0;
        for (const auto& [size, t] : sprite.sizes) latest = std::max(latest, t.lastFrame);
        for (auto it = sprite.sizes.begin(); it != sprite.sizes.end();) {
            const uint64_t last = it->second.lastFrame;
            if (last + keepFrames < frame_ || (last < latest && last + sweepEvery < frame_)) {
                release(it->second);
                it = sprite.sizes.erase(it);
            } else {
                ++it;
            }
        }
    }
}

}  // namespace velun
