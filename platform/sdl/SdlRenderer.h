#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/DrawList.h"
#include "platform/sdl/FontSet.h"
#include "platform/sdl/SpriteCache.h"
#include "platform/sdl/TextCache.h"

namespace velun {

// Draws a frame on an SDL renderer (a window's, or a software one on a surface). Every item is
// textured geometry mapped by its full matrix, so rotation, mirroring and tint come out exact.
// What an opaque item covering the whole screen hides is not drawn (nor rasterised until later).
class SdlRenderer {
public:
    SdlRenderer(SDL_Renderer* renderer, std::string spritesDirectory, FontSet& fonts,
                std::string spriteCacheDirectory = "");
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears to the camera's background, draws the world far to near, then the canvas in order.
    // Does not present.
    void draw(const DrawFrame& frame);
    // The same picture, kept between calls: only the places that differ from the last frame are
    // drawn again, on a texture of the renderer's size that is then copied out whole. False, with
    // nothing drawn, when the frame looks as the last one did (it need not be presented). Needs
    // render targets (canKeepFrames).
    bool drawChanges(const DrawFrame& frame);
    bool canKeepFrames() const;
    // Whether the screen itself keeps its picture from one present to the next (a page's canvas
    // made to preserve its drawing buffer): the changes are then drawn on it straight, with no kept
    // picture to copy out whole every frame. Off by default: a swapped buffer comes back undefined.
    void screenKeepsPicture(bool on);
    // Whether a changed place is drawn, where an opaque piece hides part of it, from that piece on
    // there. Off by default on the software renderer, which copies a quad cut by a clip with rounding
    // of its own.
    void skipWhatOpaquePiecesHide(bool on) { skipHidden_ = on; }
    // Whether changed places are cut out of the pieces here rather than by the renderer's clip, so
    // that pieces sharing a texture go out as one batch. Off by default on the software renderer,
    // which batches nothing and rasterises a cut quad with rounding of its own.
    void clipOnCpu(bool on) { clipOnCpu_ = on; }
    // The kept picture is lost (the window was resized or uncovered, the driver dropped its textures).
    void forgetKeptFrame() { keptValid_ = false; }
    // Copies the kept picture out again; false when there is nothing to copy (none kept, or the
    // screen holds it itself).
    bool copyKeptFrame();
    // The kept picture into a surface of its size; false when there is none.
    bool readKeptPicture(SDL_Surface* into);
    // Rasterises sprites and texts that a cover hid this frame, for up to this many milliseconds,
    // so that they are ready when it opens.
    void prepareHidden(double budgetMs);

    // data/sprites of the source tree.
    static std::string defaultSpritesDirectory();

    // What drawing has cost so far, for the benchmarks.
    struct Stats {
        long frames = 0;
        double sprites = 0, texts = 0;  // items drawn, summed over the frames
        double screensBlended = 0;      // pixels drawn over the screen's, summed over the frames
        double largestOversize = 0;     // a sprite texture's pixels over the pixels it is drawn at
        double screensRedrawn = 0;      // changed regions over the screen, summed over the frames
    };
    const Stats& stats() const { return stats_; }
    size_t spriteBytes() const { return sprites_.bytes(); }
    size_t textBytes() const { return texts_.bytes(); }

private:
    // Screen pixels of a point: (a x + c y + tx, b x + d y + ty).
    struct Affine {
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
        SDL_FPoint apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
        Affine then(const Mat4& local) const;
    };
    // A point of a sprite's unit square: u right, v down from the top left.
    struct UvPoint {
        float u, v;
    };
    // One textured mesh of the frame, drawn with one call.
    struct Piece {
        SDL_Texture* texture = nullptr;
        int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        SDL_Rect bounds{};  // the screen pixels it may touch
        SDL_Rect opaque{};  // screen pixels it covers with its own colour alone
        uint64_t signature = 0;
    };
    struct Request {
        bool text = false;
        std::string name;  // a sprite stem, or a line of text
        float width = 0, height = 0;  // a sprite's pixels; a text's size in its units and its line in pixels
        int points = 0;
        bool bold = false;
        SpriteCache::Part shown;
    };
    static Affine worldView(float width, float height, const CameraView& camera);
    static Affine canvasView(float width, float height, Vec2 reference);

    // again: the frame just kept is drawn once more, whole.
    void prepare(const DrawFrame& frame, bool again = false);
    template <class RowFn>
    void forOpaqueRows(const DrawItem& item, const Affine& s, const SpriteCache::Image& image, int top, int bottom,
                       RowFn row);
    static bool upright(const DrawItem& item, const Affine& s);
    // The part of a sprite's unit square on the screen; all of it unless upright.
    SpriteCache::Part shownPart(const DrawItem& item, const Affine& s) const;
    SDL_Rect opaqueRect(const DrawItem& item, const Affine& s, const SpriteCache::Image& image, const SDL_Rect& bounds);
    // Into rows[i] the screen row at[i] (every row, in order, without at).
    bool addCoverage(const DrawItem& item, const Affine& toScreen, std::vector<std::vector<std::pair<int, int>>>& rows,
                     const std::vector<int>* at);
    bool covered(std::vector<std::vector<std::pair<int, int>>>& rows) const;
    void drawItem(const DrawItem& item, const Affine& toScreen);
    void drawSprite(const DrawItem& item, const Affine& toScreen);
    void drawText(const DrawItem& item, const Affine& toScreen);
    void addVertex(const Affine& toScreen, float x, float y, float u, float v, SDL_Color color);
    void addQuad(const Affine& toScreen, SDL_FRect local, SDL_FRect uv, SDL_Color color);
    void addPolygon(const Affine& toScreen, std::vector<UvPoint> polygon, float width, float height,
                    const SpriteCache::Image& image, SDL_Color color);
    void snapToPixels(size_t firstVertex);
    void endPiece(SDL_Texture* texture);
    void drawPieces(const SDL_Rect* clip);
    // Clears to the background and draws every piece: the frame as a whole.
    void drawWholeFrame();
    void noteHidden(const DrawItem& item, const Affine& toScreen);
    void holdSubPixelMoves(bool again);
    std::vector<SDL_Rect> changedRegions();
    void drawRegions(const std::vector<SDL_Rect>& regions);
    void fillBackground(const SDL_Rect* rects, int count);
    static std::vector<SDL_Rect> disjoint(const std::vector<SDL_Rect>& regions);
    void addLeaves(const SDL_Rect& r, size_t from, int depth);
    void clipTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const SDL_Rect& r);

    SDL_Renderer* renderer_;
    FontSet& fonts_;
    SpriteCache sprites_;
    TextCache texts_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Piece> pieces_, keptPieces_;
    // The kept picture's pieces as drawn, as the frame had them before holding (truth_), and how
    // many frames each has rested; the same for the frame being prepared.
    std::vector<SDL_Vertex> keptVertices_, truth_, truthNow_;
    std::vector<int> keptIndices_, still_;
    std::vector<bool> held_, keptHeld_;
    std::vector<size_t> order_;
    std::vector<Request> hidden_;
    std::vector<std::vector<std::pair<int, int>>> coverage_;
    std::vector<std::pair<int, int>> spans_;
    // A changed place, drawn from this piece on (0: from the background).
    struct Leaf {
        SDL_Rect rect;
        size_t from;
    };
    std::vector<Leaf> leaves_;
    std::vector<SDL_Vertex> clipped_;
    std::unordered_map<uint64_t, SDL_Rect> opaqueSeen_, opaqueNow_;  // by piece and screen size
    size_t pieceVertex_ = 0, pieceIndex_ = 0;
    float screenWidth_ = 0, screenHeight_ = 0;
    SDL_Color background_{};
    SDL_Texture* kept_ = nullptr;
    int keptWidth_ = 0, keptHeight_ = 0;
    bool keptValid_ = false;
    SDL_Color keptBackground_{};
    bool firstFrame_ = true, skipHidden_ = true, clipOnCpu_ = true, screenKeeps_ = false;
    Stats stats_;
};

}  // namespace velun
