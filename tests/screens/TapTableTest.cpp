#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "platform/Button.h"
#include "platform/Object.h"
#include "platform/UiImage.h"
#include "platform/house/HouseAds.h"
#include "platform/sdl/OffscreenWindow.h"
#include "tests/menu/MenuSession.h"
#include "tests/screens/ScreenCheck.h"
#include "tests/screens/ScreenList.h"

namespace velun::test {
namespace {

// Screens a player meets: the phone-shaped window, a phone's browser (412 x 915 at 2.625 pixels to
// its points: the 4 px of the table are its points), a short window, a wide one.
struct Size {
    ScreenSize pixels;
    float ratio = 1;
};
const Size kSizes[] = {{{540, 960}}, {{1081, 2402}, 2.625f}, {{540, 700}}, {{1280, 720}}};

struct DrawnRect {
    int left = 0, top = 0, right = 0, bottom = 0;  // pixels, right and bottom inclusive
};

bool within(const Object* o, const Object& root) {
    for (; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

// The button as the renderer draws it: its own image, or what its children draw when it has none.
// Items in world-then-canvas order, as the backdrop index counts them.
std::vector<std::size_t> itemsOf(const DrawFrame& frame, const Object& button) {
    std::vector<std::size_t> own, inside;
    for (std::size_t i = 0; i < frame.canvas.size(); ++i) {
        const DrawItem& item = frame.canvas[i];
        if (item.kind != DrawKind::Sprite || item.color.a <= 0.05f) continue;
        if (item.source == &button) own.push_back(frame.world.size() + i);
        else if (within(item.source, button)) inside.push_back(frame.world.size() + i);
    }
    return own.empty() ? inside : own;
}

// The pixels the button's drawing changes on a plain background, at the window's size.
std::optional<DrawnRect> drawnRect(OffscreenWindow& window, const DrawFrame& frame, const std::vector<std::size_t>& items) {
    DrawFrame part;
    part.camera = frame.camera;
    part.camera.background = {1, 0, 1, 1};
    part.canvasReference = frame.canvasReference;
    part.reservedBottomShare = frame.reservedBottomShare;
    for (std::size_t k : items) part.canvas.push_back(frame.canvas[k - frame.world.size()]);
    window.present(part);
    SDL_Surface* s = window.surface();
    if (!s) return std::nullopt;
    DrawnRect r{s->w, s->h, -1, -1};
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            const std::uint32_t p = row[x];
            const int d = std::abs(int((p >> 16) & 0xff) - 255) + int((p >> 8) & 0xff) + std::abs(int(p & 0xff) - 255);
            if (d <= 24) continue;
            r.left = std::min(r.left, x), r.right = std::max(r.right, x);
            r.top = std::min(r.top, y), r.bottom = std::max(r.bottom, y);
        }
    }
    if (r.right < 0) return std::nullopt;
    return r;
}

// Past the last thing laid over the whole interface that takes touches (a sheet that blocks them, a
// catcher that folds a row): what lies under it cannot be pressed.
std::size_t catcherEnd(const DrawFrame& frame, const ViewMapping& v) {
    std::size_t end = 0;
    for (std::size_t i = 0; i < frame.canvas.size(); ++i) {
        const DrawItem& item = frame.canvas[i];
        if (item.kind != DrawKind::Sprite || !item.source) continue;
        const Button* b = item.source->get<Button>();
        const UiImage* img = item.source->get<UiImage>();
        if (!(b && b->enabled() && b->interactable) && !(img && img->enabled() && img->blocksInput)) continue;
        const Vec3 p = item.transform.transformPoint({-item.width / 2, item.height / 2, 0});
        const Vec3 q = item.transform.transformPoint({item.width / 2, -item.height / 2, 0});
        const Vec2 a = v.canvasToScreen({p.x, p.y}), c = v.canvasToScreen({q.x, q.y});
        const Vec2 lo = v.canvasToScreen({-frame.canvasReference.x / 2, frame.canvasReference.y / 2});
        const Vec2 hi = v.canvasToScreen({frame.canvasReference.x / 2, -frame.canvasReference.y / 2});
        if (std::min(a.x, c.x) <= lo.x + 0.5f && std::min(a.y, c.y) <= lo.y + 0.5f && std::max(a.x, c.x) >= hi.x - 0.5f &&
            std::max(a.y, c.y) >= hi.y - 0.5f)
            end = frame.world.size() + i;
    }
    return end;
}

class TapTable : public ::testing::TestWithParam<Screen> {};

// For every button a player can reach on the screen, at every size and with the banner's strip on and
// off: a tap at its drawn centre and 4 px inside each drawn edge presses it and counts as a tap; 4 px
// outside each edge does not press it.
TEST_P(TapTable, TapsLandWhereButtonsAreDrawn) {
    const Screen& screen = GetParam();
    if (screen.advert) GTEST_SKIP() << "the advert's overlay takes its own touches: HouseAdsClose taps its drawn edges";
    if (screen.name == "rouletteWon") GTEST_SKIP() << "a spun wheel is no button: nothing is left to tap until it closes";
    MemoryProfileStore store;
    returningUser(store, 500, 1);
    const bool match = screen.scene != "menu";
    MenuSession m(store, 2, skillFor(screen), match ? screen.scene : "", match ? "game" : "menu");
    screen.reach(m);
    if (HasFatalFailure()) return;
    Engine& engine = m.engine();

    // Taps here only test where they land: what the buttons would do is left out.
    std::vector<Button*> buttons;
    for (auto& r : engine.roots()) r->getAllInChildren(buttons, true);
    for (Button* b : buttons) b->onRelease.clear(), b->onTap.clear();

    HouseAds ads({.loadDelay = 0}, m.session.trace, &m.session.shaper);
    ads.load(AdPlacement::Banner, "house");
    ads.poll(0);
    ads.show(AdPlacement::Banner);

    std::ostringstream faults;
    int listed = 0, probed = 0;
    for (const Size& sized : kSizes) {
        const ScreenSize size = sized.pixels;
        // SDL 2.26's software renderer reads past the wheel's texture when it draws the spinning wheel
        // alone at this size (a crash this table found); left out here until the renderer is mended.
        if (screen.name == "roulette" && size.width > 1000 && size.height > 2000) continue;
        const float d = 4 * sized.ratio;
        OffscreenWindow window(size);
        for (const bool banner : {false, true}) {
            m.session.lifecycle.setScreenSize(size);
            engine.setReservedBottom(banner ? ads.bannerStrip(static_cast<float>(size.height)) : 0);
            engine.step(0);
            const std::string config = std::to_string(size.width) + "x" + std::to_string(size.height) +
                                       (banner ? " with the banner" : "");
            for (const TouchTarget& target : touchTargets(engine)) {
                ++listed;
                Object* object = engine.find(target.path);
                if (!object) continue;
                Button* button = object->get<Button>();
                const DrawFrame frame = engine.drawFrame();
                const std::vector<std::size_t> items = itemsOf(frame, *object);
                if (items.empty()) continue;  // nothing drawn: there is nothing to aim at
                const ViewMapping view = engine.view();
                // Under a panel's sheet the menu is a backdrop, not for touching.
                if (items.front() < std::max(backdropEnd(frame, view), catcherEnd(frame, view))) continue;
                const std::optional<DrawnRect> r = drawnRect(window, frame, items);
                // Folded away or still growing in: the size rule of the screen check judges those.
                if (!r || r->right - r->left < 3 * d || r->bottom - r->top < 3 * d) continue;
                const float cx = (r->left + r->right + 1) / 2.0f, cy = (r->top + r->bottom + 1) / 2.0f;
                const float l = r->left + 0.5f, t = r->top + 0.5f, rr = r->right + 0.5f, b = r->bottom + 0.5f;
                struct Point {
                    const char* where;
                    Vec2 at;
                    bool inside;
                };
                const Point points[] = {
                    {"centre", {cx, cy}, true},         {"top edge", {cx, t + d}, true},
                    {"bottom edge", {cx, b - d}, true}, {"left edge", {l + d, cy}, true},
                    {"right edge", {rr - d, cy}, true}, {"above", {cx, t - d}, false},
                    {"below", {cx, b + d}, false},      {"left of it", {l - d, cy}, false},
                    {"right of it", {rr + d, cy}, false}};
                for (const Point& p : points) {
                    if (p.at.x < 0 || p.at.y < 0 || p.at.x >= view.width || p.at.y >= view.canvasHeight()) continue;
                    ++probed;
                    Button* hit = engine.buttonAt(p.at);
                    bool tapped = false;
                    if (hit) {
                        Object& pressed = hit->object();
                        const Vec3 scale = pressed.localScale;
                        engine.queuePointer({PointerEvent::Type::Down, p.at.x, p.at.y});
                        engine.step(0);
                        const bool down = engine.pressedButton() == hit;
                        engine.queuePointer({PointerEvent::Type::Up, p.at.x, p.at.y});
                        engine.step(0);
                        tapped = down && hit->releaseIsTap();
                        pressed.localScale = scale;
                    }
                    const bool pressedIt = hit == button;
                    if (p.inside && !(pressedIt && tapped))
                        faults << config << ": " << target.path << " " << p.where << " (" << p.at.x << ", " << p.at.y
                               << "): " << (pressedIt ? "pressed but no tap" : hit ? "pressed " + hit->object().path() : std::string("nothing pressed")) << "\n";
                    if (!p.inside && pressedIt)
                        faults << config << ": " << target.path << " " << p.where << " (" << p.at.x << ", " << p.at.y
                               << "): pressed, though drawn " << r->left << ".." << r->right << " x " << r->top << ".."
                               << r->bottom << "\n";
                }
            }
        }
    }
    if (listed > 0) EXPECT_GT(probed, 0) << "buttons are listed, yet none shows where it could be tapped";
    EXPECT_TRUE(faults.str().empty()) << screen.name << ":\n" << faults.str();
}

INSTANTIATE_TEST_SUITE_P(Every, TapTable, ::testing::ValuesIn(screens()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace velun::test
