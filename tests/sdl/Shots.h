#pragma once
#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "platform/DrawList.h"
#include "platform/Lifecycle.h"

namespace velun::shots {

// Test sprites, not the game's.
std::string fixtureSprites();
bool vazirmatnInstalled();

struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(Rgb, Rgb) = default;
};
std::ostream& operator<<(std::ostream& out, Rgb c);
Rgb rgb(Color c);
bool near(Rgb a, Rgb b, int tolerance = 8);

// A PNG read back into memory.
class Picture {
public:
    explicit Picture(SDL_Surface* surface);
    bool valid() const { return surface_ != nullptr; }
    int width() const;
    int height() const;
    Rgb at(int x, int y) const;
    // Pixels in [x0, x1) x [y0, y1) that differ from the colour by more than the tolerance.
    int countDiffering(int x0, int y0, int x1, int y1, Rgb from, int tolerance = 24) const;
    // The smallest box holding them; empty (x0 >= x1) when there are none.
    SDL_Rect inkBox(int x0, int y0, int x1, int y1, Rgb background, int tolerance = 24) const;

private:
    std::shared_ptr<SDL_Surface> surface_;
};

// Draws the frame offscreen, writes build/sdl-shots/<name>.png and reads it back.
Picture shoot(const DrawFrame& frame, ScreenSize size, const std::string& name);
Picture load(const std::string& pngPath);

DrawItem sprite(const std::string& stem, Vec3 position, Vec2 size, Color color = {}, float z = 0);
DrawItem text(const std::string& text, Vec3 position, float fontSize, Color color, TextAlign align);
Mat4 placed(Vec3 position, float zDegrees = 0, Vec3 scale = {1, 1, 1});

}  // namespace velun::shots
