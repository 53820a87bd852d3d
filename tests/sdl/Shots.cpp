#include "Shots.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "platform/sdl/FontSet.h"
#include "platform/sdl/OffscreenWindow.h"

namespace velun::shots {

std::string fixtureSprites() {
    return VELUN_SOURCE_DIR "/tests/sdl/fixtures/sprites";
}

bool vazirmatnInstalled() {
    return std::filesystem::exists(FontSet::defaultDirectory() + "/Vazirmatn-FD-Regular.ttf");
}

std::ostream& operator<<(std::ostream& out, Rgb c) {
    return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb rgb(Color c) {
    const auto byte = [](float v) { return static_cast<int>(clamp01(v) * 255 + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b)};
}

bool near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

Picture::Picture(SDL_Surface* surface) {
    if (!surface) return;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (rgba) surface_.reset(rgba, SDL_FreeSurface);
}

int Picture::width() const {
    return surface_ ? surface_->w : 0;
}
int Picture::height() const {
    return surface_ ? surface_->h : 0;
}

Rgb Picture::at(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {-1, -1, -1};
    const auto* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return {p[0], p[1], p[2]};
}

int Picture::countDiffering(int x0, int y0, int x1, int y1, Rgb from, int tolerance) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (!near(at(x, y), from, tolerance)) ++n;
    return n;
}

SDL_Rect Picture::inkBox(int x0, int y0, int x1, int y1, Rgb background, int tolerance) const {
    int left = x1, right = x0, top = y1, bottom = y0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (!near(at(x, y), background, tolerance)) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    return {left, top, right - left, bottom - top};
}

Picture load(const std::string& pngPath) {
    return Picture(IMG_Load(pngPath.c_str()));
}

Picture shoot(const DrawFrame& frame, ScreenSize size, const std::string& name) {
    const std::string dir = VELUN_BUILD_DIR "/sdl-shots";
    std::filesystem::create_directories(dir);
    std::string file = name;
    std::replace(file.begin(), file.end(), ' ', '-');
    const std::string path = dir + "/" + file + ".png";
    OffscreenWindow window(size, fixtureSprites());
    if (!window.screenshot(frame, path)) return Picture(nullptr);
    return load(path);
}

Mat4 placed(Vec3 position, float zDegrees, Vec3 scale) {
    return Mat4::trs(position, Quat::aboutZ(zDegrees), scale);
}

DrawItem sprite(const std::string& stem, Vec3 position, Vec2 size, Color color, float z) {
    DrawItem item;
    item.sprite = stem;
    item.transform = placed(position);
    item.width = size.x;
    item.height = size.y;
    item.color = color;
    item.z = z;
    return item;
}

DrawItem text(const std::string& text, Vec3 position, float fontSize, Color color, TextAlign align) {
    DrawItem item;
    item.kind = DrawKind::Text;
    item.text = text;
    item.transform = placed(position);
    item.fontSize = fontSize;
    item.color = color;
    item.align = align;
    return item;
}

}  // namespace velun::shots
