#include "tests/screens/ScreenCheck.h"

#include <SDL2/SDL.h>
#include <fnmatch.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/Object.h"
#include "platform/sdl/FontSet.h"
#include "platform/sdl/OffscreenWindow.h"
#include "platform/Utf8.h"

namespace velun::test {
namespace {

std::string fixed(double v, int digits = 1) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

double channel(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double luminance(Color c) { return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b); }

Color pixelColor(std::uint32_t p) {
    return {((p >> 16) & 0xff) / 255.0f, ((p >> 8) & 0xff) / 255.0f, (p & 0xff) / 255.0f, 1};
}

int difference(std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8) d += std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff));
    return d;
}

// The length on screen of a local step along y, for the line height of a text.
float pixelsAlong(const Mat4& m, Vec3 step, float scale) {
    const Vec3 a = m.transformPoint({0, 0, 0}), b = m.transformPoint(step);
    return std::hypot(b.x - a.x, b.y - a.y) * scale;
}

// "*" stands for any run of characters, slashes included.
bool matches(const std::string& pattern, const std::string& value) { return fnmatch(pattern.c_str(), value.c_str(), 0) == 0; }

bool exempt(const std::vector<ScreenExemption>& list, const std::string& screen, const ScreenFault& f) {
    for (const auto& e : list)
        if (matches(e.screen, screen) && matches(e.rule, f.rule) && matches(e.path, f.path)) return true;
    return false;
}

}  // namespace

bool holdsUnshapedLetters(const std::string& text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = nextCodePoint(text, pos);
        const bool arabic = c >= 0x0622 && c <= 0x064A && c != 0x0640;
        const bool persian = c == 0x067E || c == 0x0686 || c == 0x0698 || c == 0x06A9 || c == 0x06AF || c == 0x06CC;
        if (arabic || persian) return true;
    }
    return false;
}

double contrastRatio(Color a, Color b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<ScreenExemption> loadExemptions(const std::string& file, std::string& error) {
    std::ifstream in(file);
    if (!in) return error = file + ": cannot be read", std::vector<ScreenExemption>{};
    std::stringstream text;
    text << in.rdbuf();
    std::vector<ScreenExemption> out;
    try {
        const Json doc = Json::parse(text.str(), nullptr, true, true);
        for (const auto& e : doc.at("exemptions")) {
            ScreenExemption x{e.value("screen", "*"), e.at("path").get<std::string>(), e.value("rule", "*"),
                              e.at("reason").get<std::string>()};
            if (x.reason.empty()) return error = file + ": an exemption without a reason: " + x.path, out;
            out.push_back(x);
        }
    } catch (const std::exception& ex) {
        error = file + ": " + ex.what();
    }
    return out;
}

// What lies under a dim or a sheet over the whole interface is the backdrop of a panel, not for reading
// nor for touching: the index of the first item past the last such sheet, in world-then-canvas order.
std::size_t backdropEnd(const DrawFrame& frame, const ViewMapping& v) {
    const std::size_t worlds = frame.world.size(), all = worlds + frame.canvas.size();
    std::size_t firstInScope = 0;
    for (std::size_t k = 0; k < all; ++k) {
        const DrawItem& item = k < worlds ? frame.world[k] : frame.canvas[k - worlds];
        if (item.kind != DrawKind::Sprite || item.color.a < 0.3f) continue;
        const auto corner = [&](float x, float y) {
            const Vec3 p = item.transform.transformPoint({x * item.width / 2, y * item.height / 2, 0});
            return k < worlds ? v.worldToScreen(p) : v.canvasToScreen({p.x, p.y});
        };
        const Vec2 a = corner(-1, 1), b = corner(1, -1);
        // Over the whole of the interface's area: the screen, less any letterbox.
        const Vec2 lo = v.canvasToScreen({-frame.canvasReference.x / 2, frame.canvasReference.y / 2});
        const Vec2 hi = v.canvasToScreen({frame.canvasReference.x / 2, -frame.canvasReference.y / 2});
        if (std::min(a.x, b.x) <= std::max(lo.x, 0.0f) + 0.5f && std::min(a.y, b.y) <= std::max(lo.y, 0.0f) + 0.5f &&
            std::max(a.x, b.x) >= std::min(hi.x, v.width) - 0.5f &&
            std::max(a.y, b.y) >= std::min(hi.y, v.canvasHeight()) - 0.5f)
            firstInScope = k + 1;
    }
    return firstInScope;
}

std::vector<TouchTarget> touchTargets(const Engine& engine) {
    std::vector<TouchTarget> out;
    const ViewMapping v = engine.view();
    const float scale = v.canvasScale();
    engine.forEachInterfaceObject([&](const Object& o, const Mat4& m) {
        auto* b = o.get<Button>();
        if (!b || !b->enabled() || !b->interactable) return;
        const Vec2 size = b->hitSize();
        const float w = pixelsAlong(m, {size.x, 0, 0}, scale), h = pixelsAlong(m, {0, size.y, 0}, scale);
        if (w < 1 || h < 1) return;  // scaled away: it cannot be touched
        const Vec3 c = m.translation();
        const Vec2 at = v.canvasToScreen({c.x, c.y});
        if (at.x + w / 2 < 0 || at.x - w / 2 > v.width || at.y + h / 2 < 0 || at.y - h / 2 > v.height) return;
        out.push_back({o.path(), w, h});
    });
    return out;
}

ScreenCheck::ScreenCheck(ScreenSize size, ScreenRules rules)
    : size_(size), rules_(rules), window_(new OffscreenWindow(size)),
      fonts_(new FontSet(FontSet::defaultFiles(FontSet::defaultDirectory()))) {}

ScreenCheck::~ScreenCheck() {
    delete window_;
    delete fonts_;
}

std::vector<std::uint32_t> ScreenCheck::render(const DrawFrame& frame, std::size_t end, std::size_t skip) {
    DrawFrame part;
    part.camera = frame.camera;
    part.canvasReference = frame.canvasReference;
    const std::size_t worlds = frame.world.size();
    for (std::size_t i = 0; i < end && i < worlds + frame.canvas.size(); ++i) {
        if (i == skip) continue;
        if (i < worlds) part.world.push_back(frame.world[i]);
        else part.canvas.push_back(frame.canvas[i - worlds]);
    }
    window_->present(part);
    SDL_Surface* s = window_->surface();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size_.width) * size_.height);
    for (int y = 0; y < size_.height; ++y)
        std::copy_n(reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch),
                    size_.width, pixels.begin() + static_cast<std::ptrdiff_t>(y) * size_.width);
    return pixels;
}

std::vector<ScreenFault> ScreenCheck::check(const std::string& screen, const DrawFrame& frame,
                                            const std::vector<TouchTarget>& targets,
                                            const std::vector<ScreenExemption>& exemptions) {
    std::vector<ScreenFault> faults;
    auto report = [&](ScreenFault f) {
        if (!exempt(exemptions, screen, f)) faults.push_back(std::move(f));
    };
    ViewMapping v;
    v.width = static_cast<float>(size_.width);
    v.height = static_cast<float>(size_.height);
    v.camera = frame.camera;
    v.canvasReference = frame.canvasReference;

    const std::size_t worlds = frame.world.size(), all = worlds + frame.canvas.size();
    const std::size_t none = all;
    const std::size_t firstInScope = backdropEnd(frame, v);
    const std::vector<std::uint32_t> full = render(frame, all, none);
    for (std::size_t k = 0; k < all; ++k) {
        const DrawItem& item = k < worlds ? frame.world[k] : frame.canvas[k - worlds];
        if (item.kind != DrawKind::Text || item.color.a < 0.1f) continue;  // fading in or out: not yet to be read
        if (k < firstInScope) continue;
        const std::string path = item.source ? item.source->path() : "?";
        if (holdsUnshapedLetters(item.text)) report({"unshaped", path, "plain letters on screen", item.text});

        const std::vector<std::uint32_t> before = render(frame, k, none), with = render(frame, k + 1, none);
        std::vector<std::size_t> mask;
        long drawn = 0;
        for (std::size_t i = 0; i < with.size(); ++i)
            if (int d = difference(with[i], before[i]); d > 24) mask.push_back(i), drawn += d;
        if (mask.empty()) continue;  // off the screen, or nothing of it shows

        const float scale = k < worlds ? v.pixelsPerUnit() : v.canvasScale();
        // The renderer fits the face's line to the item's line height; the em is what a reader calls its size.
        const float line = pixelsAlong(item.transform, {0, item.fontSize, 0}, scale);
        const int em = fonts_->pointSizeFor(line, item.bold);
        if (em < rules_.minTextPixels) report({"text-size", path, std::to_string(em) + " px", item.text});

        std::vector<double> ratios;
        ratios.reserve(mask.size());
        const Color ink = item.color;
        for (std::size_t i : mask) {
            const Color bg = pixelColor(before[i]);
            const Color shown = lerp(bg, Color{ink.r, ink.g, ink.b, 1}, ink.a);
            ratios.push_back(contrastRatio(shown, bg));
        }
        std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
        const double contrast = ratios[ratios.size() / 2];
        if (contrast + 1e-6 < rules_.minContrast) report({"contrast", path, fixed(contrast, 2) + ":1", item.text});

        const std::vector<std::uint32_t> without = render(frame, all, k);
        long shown = 0;
        for (std::size_t i : mask) shown += difference(full[i], without[i]);
        const double share = drawn > 0 ? static_cast<double>(shown) / static_cast<double>(drawn) : 1;
        if (share < rules_.minShownShare)
            report({"covered", path, fixed(share * 100, 0) + " % of it shows", item.text});
    }
    for (const auto& t : targets)
        if (t.width + 1e-3f < rules_.minTargetPixels || t.height + 1e-3f < rules_.minTargetPixels)
            report({"target-size", t.path, fixed(t.width) + " x " + fixed(t.height) + " px", ""});
    return faults;
}

std::string describe(const std::string& screen, const std::vector<ScreenFault>& faults) {
    std::string out;
    for (const auto& f : faults)
        out += screen + ": " + f.rule + " at " + f.path + ": " + f.figure + (f.text.empty() ? "" : " \"" + f.text + "\"") + "\n";
    return out;
}

}  // namespace velun::test
