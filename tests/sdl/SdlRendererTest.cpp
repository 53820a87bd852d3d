#include "platform/sdl/SdlRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Shots.h"

namespace velun {
namespace {

using shots::Rgb;
using shots::rgb;

// 100 x 200 pixels with an orthographic size of 5: 20 pixels a unit, x from -2.5 to 2.5.
constexpr ScreenSize screen{100, 200};
int px(float x) {
    return static_cast<int>(50 + 20 * x);
}
int py(float y) {
    return static_cast<int>(100 - 20 * y);
}

const Color background{0.5f, 0.8f, 1.0f, 1};
const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, yellow{255, 255, 0}, magenta{255, 0, 255};

class SdlRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

    DrawFrame frame() const {
        DrawFrame f;
        f.camera.background = background;
        f.camera.orthoSize = 5;
        f.canvasReference = {100, 200};  // one canvas unit a pixel
        return f;
    }
    shots::Picture shoot(const DrawFrame& f, const std::string& name, ScreenSize size = screen) {
        shots::Picture p = shots::shoot(f, size, name);
        EXPECT_TRUE(p.valid()) << name;
        return p;
    }
};

TEST_F(SdlRendererTest, SpritesHaveTheirTintWhereTheyAreAndNothingElse) {
    DrawFrame f = frame();
    f.world.push_back(shots::sprite("square", {-1, 3, 0}, {1, 1}, {1, 0, 0, 1}));
    f.world.push_back(shots::sprite("square", {1, -2, 0}, {2, 1}, {0.2f, 0.4f, 0.6f, 1}));
    f.world.push_back(shots::sprite("square", {0, 0, 0}, {1, 1}, {1, 1, 1, 0.5f}));
    const shots::Picture p = shoot(f, "tint");
    EXPECT_EQ(p.at(px(-1), py(3)), red);
    EXPECT_TRUE(shots::near(p.at(px(-1) - 8, py(3) + 8), red, 0));
    EXPECT_TRUE(shots::near(p.at(px(-1) - 12, py(3)), rgb(background), 2));
    EXPECT_TRUE(shots::near(p.at(px(-1), py(3) + 12), rgb(background), 2));
    EXPECT_TRUE(shots::near(p.at(px(1) + 18, py(-2)), rgb({0.2f, 0.4f, 0.6f}), 2));
    EXPECT_TRUE(shots::near(p.at(px(1) + 22, py(-2)), rgb(background), 2));
    // Half-transparent white over the background.
    EXPECT_TRUE(shots::near(p.at(px(0), py(0)), rgb({0.75f, 0.9f, 1.0f}), 3));
}

// The quadrants sprite: red top left, green top right, blue bottom left, yellow bottom right.
TEST_F(SdlRendererTest, RotationAndMirroringComeFromTheFullMatrix) {
    struct Case {
        const char* name;
        Mat4 transform;
        Rgb topLeft, topRight, bottomLeft, bottomRight;
    };
    const Vec3 at{0, 2, 0};
    const std::vector<Case> cases = {
        {"upright", shots::placed(at), red, green, blue, yellow},
        {"turned 90", shots::placed(at, 90), green, yellow, red, blue},
        {"turned 180", shots::placed(at, 180), yellow, blue, green, red},
        {"turned -90", shots::placed(at, -90), blue, red, yellow, green},
        {"mirrored in x", shots::placed(at, 0, {-1, 1, 1}), green, red, yellow, blue},
        {"mirrored in y", shots::placed(at, 0, {1, -1, 1}), blue, yellow, red, green},
        {"flipped about x", Mat4::trs(at, Quat::fromEulerDegrees({180, 0, 0}), {1, 1, 1}), blue, yellow, red,
         green},
        // A child one unit right of a parent turned 90 sits one unit above it.
        {"under a turned parent", shots::placed({0, 1, 0}, 90) * shots::placed({1, 0, 0}), green, yellow, red,
         blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawFrame f = frame();
        DrawItem item = shots::sprite("quadrants", {}, {2, 2});
        item.transform = c.transform;
        f.world.push_back(item);
        const shots::Picture p = shoot(f, std::string("orientation ") + c.name);
        const int x = px(at.x), y = py(at.y);
        EXPECT_EQ(p.at(x - 10, y - 10), c.topLeft);
        EXPECT_EQ(p.at(x + 10, y - 10), c.topRight);
        EXPECT_EQ(p.at(x - 10, y + 10), c.bottomLeft);
        EXPECT_EQ(p.at(x + 10, y + 10), c.bottomRight);
    }
}

TEST_F(SdlRendererTest, CameraPositionRollAndSizeMoveTheWorld) {
    struct Case {
        const char* name;
        Vec3 position;
        float roll, orthoSize;
        Vec3 sprite;
        int x, y;  // where the sprite's centre lands
    };
    const std::vector<Case> cases = {
        {"moved right", {1, 0, -10}, 0, 5, {1, 0, 0}, 50, 100},
        {"moved up", {0, 2, -10}, 0, 5, {0, 0, 0}, 50, 140},
        // Rolled a quarter turn anticlockwise, the world's up points to the screen's right.
        {"rolled", {0, 0, -10}, 90, 5, {0, 2, 0}, 90, 100},
        {"wider view", {0, 0, -10}, 0, 10, {2, 4, 0}, 70, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawFrame f = frame();
        f.camera.position = c.position;
        f.camera.rollDegrees = c.roll;
        f.camera.orthoSize = c.orthoSize;
        f.world.push_back(shots::sprite("square", c.sprite, {0.5f, 0.5f}, {1, 0, 0, 1}));
        const shots::Picture p = shoot(f, std::string("camera ") + c.name);
        EXPECT_EQ(p.at(c.x, c.y), red);
        const SDL_Rect box = p.inkBox(0, 0, screen.width, screen.height, rgb(background));
        EXPECT_NEAR(box.x + box.w / 2.0, c.x, 1);
        EXPECT_NEAR(box.y + box.h / 2.0, c.y, 1);
    }
}

TEST_F(SdlRendererTest, NearerSpritesCoverFartherOnesAndTheCanvasCoversTheWorld) {
    DrawFrame f = frame();
    // Listed near first: the renderer, not the list, decides the order.
    f.world.push_back(shots::sprite("square", {-1, 2, 0}, {1, 1}, {0, 1, 0, 1}, 1));
    f.world.push_back(shots::sprite("square", {-1, 2, 0}, {2, 2}, {0, 0, 1, 1}, 5));
    // Equal depths keep their list order: the later one is on top.
    f.world.push_back(shots::sprite("square", {1, 2, 0}, {1, 1}, {1, 0, 0, 1}, 2));
    f.world.push_back(shots::sprite("square", {1, 2, 0}, {1, 1}, {1, 1, 0, 1}, 2));
    // A world sprite at the very front still lies under the interface.
    f.world.push_back(shots::sprite("square", {0, -2, 0}, {1, 1}, {1, 0, 0, 1}, -100));
    f.canvas.push_back(shots::sprite("square", {0, -40, 0}, {30, 30}, {0, 0, 1, 1}));
    const shots::Picture p = shoot(f, "depth");
    EXPECT_EQ(p.at(px(-1), py(2)), green);
    EXPECT_EQ(p.at(px(-1) + 15, py(2)), blue);
    EXPECT_EQ(p.at(px(1), py(2)), yellow);
    EXPECT_EQ(p.at(px(0), py(-2)), blue);
}

// An 80 x 80 canvas image centred on the screen; samples in the middle of each quadrant.
TEST_F(SdlRendererTest, FillAmountsCutTheImage) {
    struct Case {
        const char* name;
        FillMode mode;
        float fill;
        bool topRight, bottomRight, bottomLeft, topLeft;
    };
    const std::vector<Case> cases = {
        {"radial quarter", FillMode::Radial, 0.25f, true, false, false, false},
        {"radial half", FillMode::Radial, 0.5f, true, true, false, false},
        {"radial three quarters", FillMode::Radial, 0.75f, true, true, true, false},
        {"radial full", FillMode::Radial, 1, true, true, true, true},
        {"radial empty", FillMode::Radial, 0, false, false, false, false},
        {"horizontal half", FillMode::Horizontal, 0.5f, false, false, true, true},
        {"vertical half", FillMode::Vertical, 0.5f, false, true, true, false},
        {"no fill mode", FillMode::None, 0.2f, true, true, true, true},
    };
    const int cx = 50, cy = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawFrame f = frame();
        DrawItem image = shots::sprite("square", {}, {80, 80}, {1, 0, 0, 1});
        image.fillMode = c.mode;
        image.fill = c.fill;
        f.canvas.push_back(image);
        const shots::Picture p = shoot(f, std::string("fill ") + c.name);
        const auto covered = [&](int x, int y) { return p.at(x, y) == red; };
        EXPECT_EQ(covered(cx + 20, cy - 20), c.topRight);
        EXPECT_EQ(covered(cx + 20, cy + 20), c.bottomRight);
        EXPECT_EQ(covered(cx - 20, cy + 20), c.bottomLeft);
        EXPECT_EQ(covered(cx - 20, cy - 20), c.topLeft);
    }
    // An eighth of a turn reaches the top right corner and no further.
    DrawFrame f = frame();
    DrawItem image = shots::sprite("square", {}, {80, 80}, {1, 0, 0, 1});
    image.fillMode = FillMode::Radial;
    image.fill = 0.125f;
    f.canvas.push_back(image);
    const shots::Picture p = shoot(f, "fill radial eighth");
    EXPECT_EQ(p.at(cx + 10, cy - 35), red);
    EXPECT_NE(p.at(cx + 35, cy - 25), red);
    EXPECT_NE(p.at(cx - 10, cy - 35), red);
}

TEST_F(SdlRendererTest, CanvasReferenceFitsInsideAnyScreenShape) {
    struct Case {
        const char* name;
        ScreenSize size;
        SDL_Rect expected;  // where a reference-sized image lands
    };
    // 1080 x 1920 keeps its shape: a narrow screen matches the width, a wide one the height.
    const std::vector<Case> cases = {
        {"narrow", {100, 200}, {0, 11, 100, 178}},
        {"wide", {200, 100}, {72, 0, 56, 100}},
        {"same shape", {90, 160}, {0, 0, 90, 160}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawFrame f = frame();
        f.canvasReference = {1080, 1920};
        f.canvas.push_back(shots::sprite("square", {}, {1080, 1920}, {1, 0, 0, 1}));
        const shots::Picture p = shoot(f, std::string("canvas ") + c.name, c.size);
        const SDL_Rect box = p.inkBox(0, 0, c.size.width, c.size.height, rgb(background));
        EXPECT_NEAR(box.x, c.expected.x, 1);
        EXPECT_NEAR(box.y, c.expected.y, 1);
        EXPECT_NEAR(box.w, c.expected.w, 1);
        EXPECT_NEAR(box.h, c.expected.h, 1);
    }
}

TEST_F(SdlRendererTest, MissingOrOutsideSpritesShowTheMagentaStandIn) {
    for (const std::string stem : {"no/such/sprite", "../sprites/square", "/etc/passwd", "a//b"}) {
        SCOPED_TRACE(stem);
        DrawFrame f = frame();
        f.world.push_back(shots::sprite(stem, {0, 0, 0}, {1, 1}, {0, 1, 0, 1}));
        const shots::Picture p = shoot(f, "missing");
        EXPECT_EQ(p.at(px(0), py(0)), magenta);
    }
}

// Text needs the fonts the set-up script installs.
class SdlRendererTextTest : public SdlRendererTest {
protected:
    void SetUp() override {
        if (!shots::vazirmatnInstalled()) GTEST_SKIP() << "Vazirmatn is not installed (scripts/setup.sh)";
    }
};

TEST_F(SdlRendererTextTest, WorldAndInterfaceTextsAreDrawnInTheirBoxesAndColours) {
    struct Case {
        const char* name;
        std::string text;
        bool world;
    };
    const std::vector<Case> cases = {
        {"latin in the world", "room 10", true},
        {"persian in the world", "ﻪﮑﺳ", true},
        {"persian digits on the canvas", "(۱۲)", false},
        {"persian on the canvas", "ﻪﮑﺳ 50", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawFrame f = frame();
        // One unit (20 pixels) of line height in the world; 20 canvas units on the canvas.
        DrawItem item = c.world ? shots::text(c.text, {0, -2, 0}, 1, {1, 0, 0, 1}, TextAlign::Center)
                                : shots::text(c.text, {0, 40, 0}, 20, {1, 0, 0, 1}, TextAlign::Center);
        (c.world ? f.world : f.canvas).push_back(item);
        const shots::Picture p = shoot(f, std::string("text ") + c.name);
        const int cy = c.world ? py(-2) : 60;
        const SDL_Rect box = p.inkBox(0, 0, screen.width, screen.height, rgb(background));
        ASSERT_GT(box.w, 0) << "nothing drawn";
        EXPECT_GE(box.y, cy - 10);
        EXPECT_LE(box.y + box.h, cy + 10);
        EXPECT_NEAR(box.x + box.w / 2.0, 50, 2) << "not centred";
        EXPECT_GT(p.countDiffering(box.x, box.y, box.x + box.w, box.y + box.h, rgb(background)), 20);
        // The most inked pixel has the text's colour: the white texture is tinted by modulation.
        Rgb strongest = rgb(background);
        const auto ink = [](Rgb c) {
            const Rgb bg = rgb(background);
            return std::abs(c.r - bg.r) + std::abs(c.g - bg.g) + std::abs(c.b - bg.b);
        };
        for (int y = box.y; y < box.y + box.h; ++y)
            for (int x = box.x; x < box.x + box.w; ++x)
                if (ink(p.at(x, y)) > ink(strongest)) strongest = p.at(x, y);
        EXPECT_TRUE(shots::near(strongest, red, 40)) << strongest;
    }
}

TEST_F(SdlRendererTextTest, LinesAlignWithinTheirBlock) {
    struct Case {
        TextAlign align;
        const char* name;
    };
    constexpr ScreenSize wide{300, 200};
    for (const Case& c : {Case{TextAlign::Left, "left"}, Case{TextAlign::Center, "centre"},
                          Case{TextAlign::Right, "right"}}) {
        SCOPED_TRACE(c.name);
        DrawFrame f = frame();
        f.canvasReference = {300, 200};
        // Two 30-pixel lines, the block centred on (0, 0): rows 70-100 and 100-130.
        f.canvas.push_back(shots::text("ﻪﮑﺳ\nroom 10 (۱۲)", {}, 30, {0, 0, 0, 1}, c.align));
        const shots::Picture p = shoot(f, std::string("align ") + c.name, wide);
        const SDL_Rect first = p.inkBox(0, 70, wide.width, 100, rgb(background));
        const SDL_Rect second = p.inkBox(0, 100, wide.width, 130, rgb(background));
        ASSERT_GT(first.w, 10);
        ASSERT_GT(second.w, first.w + 20) << "the second line should be the longer";
        const int blockLeft = second.x, blockRight = second.x + second.w;
        EXPECT_NEAR(blockLeft + blockRight, wide.width, 4) << "the block is not centred";
        const int expectedEdge = c.align == TextAlign::Left    ? 2 * blockLeft
                                 : c.align == TextAlign::Right ? 2 * blockRight - 2 * first.w
                                                               : wide.width - first.w;
        EXPECT_NEAR(2 * first.x, expectedEdge, 6) << "first line starts at " << first.x;
    }
}

// Texts are rasterised at the pixel size they are shown, so a bigger window gives a bigger
// texture, not a stretched one.
TEST_F(SdlRendererTextTest, TextScalesWithTheWindow) {
    DrawFrame f = frame();
    f.world.push_back(shots::text("room 10", {0, 0, 0}, 1, {0, 0, 0, 1}, TextAlign::Center));
    const shots::Picture small = shoot(f, "text small", {100, 200});
    const shots::Picture large = shoot(f, "text large", {300, 600});
    const SDL_Rect a = small.inkBox(0, 0, 100, 200, rgb(background));
    const SDL_Rect b = large.inkBox(0, 0, 300, 600, rgb(background));
    ASSERT_GT(a.w, 0);
    EXPECT_NEAR(b.w, 3 * a.w, 0.1 * 3 * a.w);
    EXPECT_NEAR(b.h, 3 * a.h, 0.15 * 3 * a.h);
    // Crisp: the large one has many fully inked pixels, not a blur.
    EXPECT_GT(large.countDiffering(b.x, b.y, b.x + b.w, b.y + b.h, rgb(background), 200), 9 * 10);
}

}  // namespace
}  // namespace velun

namespace velun {
namespace {

// Two software renderers on surfaces of the test screen's size: one keeps its picture and redraws
// only what changed, the other draws every frame whole.
class KeptFrameTest : public ::testing::Test {
protected:
    struct Target {
        std::shared_ptr<SDL_Surface> surface;
        std::shared_ptr<SDL_Renderer> renderer;
        std::unique_ptr<SdlRenderer> drawer;
    };
    Target make() {
        Target t;
        t.surface.reset(SDL_CreateRGBSurfaceWithFormat(0, screen.width, screen.height, 32, SDL_PIXELFORMAT_ARGB8888),
                        SDL_FreeSurface);
        t.renderer.reset(SDL_CreateSoftwareRenderer(t.surface.get()), SDL_DestroyRenderer);
        t.drawer = std::make_unique<SdlRenderer>(t.renderer.get(), shots::fixtureSprites(), *fonts);
        return t;
    }
    // Pixels of a and b whose colours differ by more than `tolerance` in some channel.
    static int differingPixels(SDL_Surface* a, SDL_Surface* b, int tolerance = 0) {
        int n = 0;
        for (int y = 0; y < a->h; ++y) {
            const auto* p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a->pixels) + y * a->pitch);
            const auto* q = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b->pixels) + y * b->pitch);
            for (int x = 0; x < a->w; ++x)
                for (int shift : {0, 8, 16})
                    if (std::abs(static_cast<int>((p[x] >> shift) & 0xFF) - static_cast<int>((q[x] >> shift) & 0xFF)) >
                        tolerance) {
                        ++n;
                        break;
                    }
        }
        return n;
    }
    static DrawFrame scene(int n) {
        DrawFrame f;
        f.camera.background = n == 5 ? Color{0.2f, 0.3f, 0.4f, 1} : background;
        f.camera.orthoSize = 5;
        f.canvasReference = {100, 200};
        f.world.push_back(shots::sprite("blob", {-1 + 0.13f * n, 2, 0}, {1.5f, 1.8f}, {1, 0.5f, 0.2f, 1}, 2));
        DrawItem turned = shots::sprite("quadrants", {}, {1.2f, 1.2f}, {1, 1, 1, n == 3 ? 0.5f : 1.0f}, 1);
        turned.transform = shots::placed({0.5f, -1, 0}, 7.0f * n);
        f.world.push_back(turned);
        if (n >= 2 && n != 4) f.world.push_back(shots::sprite("dot", {0, 0, 0}, {3, 3}, {0, 1, 0, 1}, 0));
        DrawItem timer = shots::sprite("square", {30, 70, 0}, {30, 30}, {1, 0.8f, 0.1f, 1});
        timer.fillMode = FillMode::Radial;
        timer.fill = 0.9f - 0.1f * (n / 2);
        f.canvas.push_back(timer);
        return f;
    }
    std::shared_ptr<FontSet> fonts = std::make_shared<FontSet>(FontSet::defaultFiles(FontSet::defaultDirectory()));
};

// Whatever the screen holds after a present (its picture, nothing, a stale buffer), every frame that
// changes shows the whole picture; a frame that changes nothing draws nothing and need not be
// presented. A browser lets the picture be read back after presenting, then clears its canvas once
// it has composited it: a renderer that trusted the read-back drew only the changes on black.
TEST_F(KeptFrameTest, RedrawingWhatChangedGivesTheWholeFramesPicture) {
    enum class Screen { Keeps, ClearedAfterComposite, Stale };
    for (const Screen screenKind : {Screen::Keeps, Screen::ClearedAfterComposite, Screen::Stale})
        for (const bool cut : {false, true}) {
            SCOPED_TRACE(static_cast<int>(screenKind));
            SCOPED_TRACE(cut ? "cut here" : "clipped");
            Target kept = make(), whole = make();
            kept.drawer->clipOnCpu(cut);
            ASSERT_TRUE(kept.drawer->canKeepFrames());
            const auto present = [&] {
                SDL_RenderPresent(kept.renderer.get());
                if (screenKind == Screen::ClearedAfterComposite) SDL_FillRect(kept.surface.get(), nullptr, 0);
                if (screenKind == Screen::Stale) SDL_FillRect(kept.surface.get(), nullptr, 0x123456);
            };
            for (int n = 0; n < 10; ++n) {
                SCOPED_TRACE("frame " + std::to_string(n));
                const DrawFrame f = scene(n);
                EXPECT_TRUE(kept.drawer->drawChanges(f));
                whole.drawer->draw(f);
                SDL_RenderFlush(kept.renderer.get());
                SDL_RenderFlush(whole.renderer.get());
                EXPECT_EQ(differingPixels(kept.surface.get(), whole.surface.get()), 0);
                present();
                // The same frame again draws nothing, but after the first, which is drawn straight on
                // the screen and kept from the next.
                const bool again = kept.drawer->drawChanges(f);
                EXPECT_EQ(again, n == 0);
                if (!again) continue;
                SDL_RenderFlush(kept.renderer.get());
                EXPECT_EQ(differingPixels(kept.surface.get(), whole.surface.get()), 0);
                present();
            }
        }
}

// A screen that keeps its picture between presents (a page's canvas that preserves its drawing
// buffer) is drawn on straight: every frame that changes shows the whole frame's picture there and
// reads back as it; the same frame again draws nothing from the very first; a picture forgotten (a
// resized canvas is cleared) is drawn whole again.
TEST_F(KeptFrameTest, OnAScreenThatKeepsItsPictureOnlyTheChangesAreDrawnAndTheWholeFrameShows) {
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut here" : "clipped");
        Target kept = make(), whole = make();
        kept.drawer->clipOnCpu(cut);
        kept.drawer->screenKeepsPicture(true);
        std::shared_ptr<SDL_Surface> read(
            SDL_CreateRGBSurfaceWithFormat(0, screen.width, screen.height, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
        for (int n = 0; n < 10; ++n) {
            SCOPED_TRACE("frame " + std::to_string(n));
            const DrawFrame f = scene(n);
            if (n == 6) {
                kept.drawer->forgetKeptFrame();
                SDL_FillRect(kept.surface.get(), nullptr, 0);
            }
            const double redrawn = kept.drawer->stats().screensRedrawn;
            EXPECT_TRUE(kept.drawer->drawChanges(f));
            // Where the same pieces only move and turn (no dot coming or going, no new background, no
            // forgotten picture), a part of the screen.
            if (n == 1 || n == 3 || n >= 7) EXPECT_LT(kept.drawer->stats().screensRedrawn - redrawn, 0.6);
            whole.drawer->draw(f);
            SDL_RenderFlush(kept.renderer.get());
            SDL_RenderFlush(whole.renderer.get());
            EXPECT_EQ(differingPixels(kept.surface.get(), whole.surface.get()), 0);
            SDL_RenderPresent(kept.renderer.get());
            EXPECT_FALSE(kept.drawer->drawChanges(f));
            ASSERT_TRUE(kept.drawer->readKeptPicture(read.get()));
            EXPECT_EQ(differingPixels(read.get(), whole.surface.get()), 0);
        }
    }
}

// Where a changed place lies partly under an opaque sprite, that part is drawn from the sprite on
// and the rest as before: things moving under its edges, turning on it, fading beside it. (The
// software renderer copies an upright quad cut by a clip with rounding of its own, so what crosses
// the cuts here is turned.)
TEST_F(KeptFrameTest, APlaceHalfHiddenByAnOpaqueSpriteGivesTheWholeFramesPicture) {
    Target kept = make(), whole = make();
    kept.drawer->skipWhatOpaquePiecesHide(true);
    const auto turned = [](const char* stem, Vec3 at, float size, Color tint, float z, float degrees) {
        DrawItem item = shots::sprite(stem, {}, {size, size}, tint, z);
        item.transform = shots::placed(at, degrees);
        return item;
    };
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE("frame " + std::to_string(n));
        DrawFrame f;
        f.camera.background = background;
        f.camera.orthoSize = 5;
        f.world.push_back(turned("blob", {-1.2f + 0.3f * n, 0.4f, 0}, 2.4f, {1, 0.5f, 0.2f, 1}, 3, 5));
        f.world.push_back(turned("quadrants", {0.2f * n - 0.5f, -1.1f, 0}, 1.6f, {1, 1, 1, 1}, 2, 3));
        f.world.push_back(shots::sprite("square", {0, 0, 0}, {3.2f, 3.6f}, {0.3f, 0.3f, 0.9f, 1}, 1));
        f.world.push_back(turned("quadrants", {0.3f, 0.2f, 0}, 1.2f, {1, 1, 1, 1}, 0, 9.0f * n));
        f.world.push_back(shots::sprite("dot", {1.6f, 2.4f, 0}, {2, 2}, {0, 1, 0, 0.2f + 0.1f * n}, 0));
        EXPECT_TRUE(kept.drawer->drawChanges(f));
        whole.drawer->draw(f);
        SDL_RenderFlush(kept.renderer.get());
        SDL_RenderFlush(whole.renderer.get());
        EXPECT_EQ(differingPixels(kept.surface.get(), whole.surface.get()), 0);
    }
}

// On a GL renderer the changed places are cut out of the pieces, which then go out in batches; the
// picture is the whole frame's all the same (to a step of rounding), with things turning, moving
// under an opaque sprite's edges and fading beside it. Run under an X server (xvfb-run).
TEST_F(KeptFrameTest, CutPlacesOnGlGiveTheWholeFramesPicture) {
    // ctest runs it under an X server of its own; by hand, without a display, there is nothing to test.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    struct Window {
        std::shared_ptr<SDL_Window> window;
        std::shared_ptr<SDL_Renderer> renderer;
        std::unique_ptr<SdlRenderer> drawer;
        std::shared_ptr<SDL_Surface> shown;
    };
    const auto open = [&] {
        Window w;
        w.window.reset(SDL_CreateWindow("kept", 0, 0, screen.width, screen.height, SDL_WINDOW_HIDDEN), SDL_DestroyWindow);
        if (w.window) w.renderer.reset(SDL_CreateRenderer(w.window.get(), -1, SDL_RENDERER_ACCELERATED), SDL_DestroyRenderer);
        if (w.renderer) w.drawer = std::make_unique<SdlRenderer>(w.renderer.get(), shots::fixtureSprites(), *fonts);
        w.shown.reset(SDL_CreateRGBSurfaceWithFormat(0, screen.width, screen.height, 32, SDL_PIXELFORMAT_ARGB8888),
                      SDL_FreeSurface);
        return w;
    };
    Window kept = open(), whole = open();
    ASSERT_TRUE(kept.drawer && whole.drawer) << "no accelerated renderer on this display: " << SDL_GetError();
    const auto read = [](Window& w) {
        SDL_RenderReadPixels(w.renderer.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, w.shown->pixels, w.shown->pitch);
    };
    for (int n = 0; n < 10; ++n) {
        SCOPED_TRACE("frame " + std::to_string(n));
        DrawFrame f = scene(n);
        f.world.push_back(shots::sprite("square", {0.4f, -0.2f, 0}, {3.2f, 3.6f}, {0.3f, 0.3f, 0.9f, 1}, 1.5f));
        f.world.push_back(shots::sprite("dot", {1.6f, 2.4f, 0}, {2, 2}, {0, 1, 0, 0.2f + 0.05f * n}, -1));
        // Two bars that cross, changing places that overlap without either holding the other.
        f.world.push_back(shots::sprite("square", {-1 + 0.1f * n, -3, 0}, {4.5f, 0.3f}, {1, 0, 0, 0.5f}, -2));
        f.world.push_back(shots::sprite("square", {-1, -3 + 0.1f * n, 0}, {0.3f, 4.5f}, {0, 0, 1, 0.5f}, -2));
        ASSERT_TRUE(kept.drawer->drawChanges(f));
        whole.drawer->draw(f);
        read(kept);
        read(whole);
        EXPECT_EQ(differingPixels(kept.shown.get(), whole.shown.get(), 2), 0);
        SDL_RenderPresent(kept.renderer.get());
        SDL_RenderPresent(whole.renderer.get());
    }
}

// Something drifting by less than a pixel a frame is held where it was drawn until it has gone a
// whole pixel: the frames between change nothing and are not presented, a frame that steps shows it
// exactly where that frame has it, a frame drawn again whole shows what the screen shows, and once
// it stops it comes to rest exactly where it is. Motion of a pixel or more a frame, and changes of
// colour, are drawn on every frame.
TEST_F(KeptFrameTest, SlowMotionStepsWholePixelsAndRestsWhereItIs) {
    const auto at = [](float x, float turn, float alpha) {
        DrawFrame f;
        f.camera.background = background;
        f.camera.orthoSize = 5;
        DrawItem blob = shots::sprite("blob", {}, {1.5f, 1.8f}, {1, 0.5f, 0.2f, alpha}, 1);
        blob.transform = shots::placed({x, 0.5f, 0}, turn);
        f.world.push_back(blob);
        f.world.push_back(shots::sprite("square", {0, -1.5f, 0}, {1, 1}, {0.3f, 0.3f, 0.9f, 1}, 0));
        return f;
    };
    const auto picture = [](Target& t) {
        SDL_RenderFlush(t.renderer.get());
        return std::shared_ptr<SDL_Surface>(SDL_DuplicateSurface(t.surface.get()), SDL_FreeSurface);
    };
    struct Case {
        const char* what;
        float step, turn, fade;  // a frame's move in units (20 pixels a unit), turn in degrees, fading
        int drawnOf10;           // frames drawn of the ten that move
    };
    for (const Case c : {Case{"drifting 0.3 px a frame", 0.015f, 0, 0, 2}, Case{"turning slowly", 0, 1, 0, 3},
                         Case{"moving 1.2 px a frame", 0.06f, 0, 0, 10}, Case{"fading", 0, 0, 0.03f, 10}}) {
        SCOPED_TRACE(c.what);
        Target kept = make(), whole = make(), shown = make();
        // The first frame goes straight to the screen; the kept picture starts with the second.
        ASSERT_TRUE(kept.drawer->drawChanges(at(0, 0, 1)));
        ASSERT_TRUE(kept.drawer->drawChanges(at(0, 0, 1)));
        std::shared_ptr<SDL_Surface> lastDrawn = picture(kept);
        int drawn = 0;
        for (int n = 1; n <= 10; ++n) {
            SCOPED_TRACE("frame " + std::to_string(n));
            const DrawFrame f = at(c.step * n, c.turn * n, 1 - c.fade * n);
            if (kept.drawer->drawChanges(f)) {
                ++drawn;
                whole.drawer->draw(f);
                // Where it steps, it is exactly where this frame has it.
                EXPECT_EQ(differingPixels(picture(kept).get(), picture(whole).get()), 0);
                lastDrawn = picture(kept);
            } else {
                EXPECT_EQ(differingPixels(picture(kept).get(), lastDrawn.get()), 0);
            }
            // Drawn again whole (a screenshot of the screen), the frame looks as the screen does.
            kept.drawer->draw(f);
            EXPECT_EQ(differingPixels(picture(kept).get(), lastDrawn.get()), 0);
        }
        EXPECT_EQ(drawn, c.drawnOf10);
        // At rest it is drawn exactly where it is, within a quarter of a second.
        const DrawFrame last = at(c.step * 10, c.turn * 10, 1 - c.fade * 10);
        for (int n = 0; n < 15; ++n) kept.drawer->drawChanges(last);
        shown.drawer->draw(last);
        EXPECT_EQ(differingPixels(picture(kept).get(), picture(shown).get()), 0);
    }
}

// Two opaque halves that meet in the middle hide all that is drawn before them, which is neither
// drawn nor rasterised until asked for; what comes after them is drawn.
TEST_F(KeptFrameTest, WhatOpaqueSpritesCoveringTheScreenHideIsNotDrawn) {
    for (const float alpha : {1.0f, 0.9f}) {
        SCOPED_TRACE(alpha);
        Target t = make();
        DrawFrame f = scene(2);
        f.canvas.clear();
        for (float x : {-26.0f, 26.0f})
            f.canvas.push_back(shots::sprite("square", {x, 0, 0}, {54, 220}, {0.3f, 0.3f, 0.9f, alpha}));
        f.canvas.push_back(shots::sprite("square", {0, 0, 0}, {10, 10}, {1, 0, 0, 1}));
        t.drawer->draw(f);
        const size_t drawnBytes = t.drawer->spriteBytes();
        if (alpha == 1) {
            EXPECT_EQ(t.drawer->stats().sprites, 3);
            t.drawer->prepareHidden(1000);
            EXPECT_GT(t.drawer->spriteBytes(), drawnBytes);  // the hidden ones, made ready
        } else {
            EXPECT_EQ(t.drawer->stats().sprites, 6);
        }
        SDL_RenderFlush(t.renderer.get());
        const shots::Picture p(SDL_DuplicateSurface(t.surface.get()));
        EXPECT_EQ(p.at(50, 100), red);
        if (alpha == 1) {
            EXPECT_EQ(p.at(px(-1), py(2)), rgb({0.3f, 0.3f, 0.9f}));
        }
    }
}

}  // namespace
}  // namespace velun
