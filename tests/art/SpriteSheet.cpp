// Contact sheets of the game's sprites exactly as SDL2_image rasterises them, for an artist to look at:
//   velun_sprite_sheet [--sprites DIR] [--out DIR] [--cell PX]
// writes sheet.png (every sprite on a checkerboard, plain and multiplied by a tint) and avatars.png
// (the ten skins put together on tinted avatars, in the layout the game's avatar template uses).
#include <CLI/CLI.hpp>
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

const SDL_Color tints[] = {{255, 110, 90, 255}, {80, 180, 255, 255}, {120, 210, 90, 255},
                           {255, 190, 60, 255}, {190, 120, 255, 255}, {255, 120, 200, 255}};

SurfacePtr blank(int w, int h) {
    return {SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface};
}

// Fitted into a box of size x size, as the engine's sprite cache asks for it.
SurfacePtr rasterise(const fs::path& file, int size) {
    std::ifstream in(file, std::ios::binary);
    const std::string svg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SurfacePtr s{rw ? IMG_LoadSizedSVG_RW(rw, size, size) : nullptr, SDL_FreeSurface};
    if (rw) SDL_RWclose(rw);
    return s;
}

void checker(SDL_Surface* dst, SDL_Rect area) {
    const int step = 8;
    for (int y = area.y; y < area.y + area.h; y += step)
        for (int x = area.x; x < area.x + area.w; x += step) {
            const bool light = ((x - area.x) / step + (y - area.y) / step) % 2 == 0;
            SDL_Rect r{x, y, std::min(step, area.x + area.w - x), std::min(step, area.y + area.h - y)};
            SDL_FillRect(dst, &r, SDL_MapRGB(dst->format, light ? 200 : 170, light ? 205 : 176, 215));
        }
}

// Draws src stretched into the rectangle, multiplied by the colour, alpha blended.
void put(SDL_Surface* dst, SDL_Surface* src, SDL_Rect where, SDL_Color tint = {255, 255, 255, 255}) {
    if (!src) return;
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceColorMod(src, tint.r, tint.g, tint.b);
    SDL_BlitScaled(src, nullptr, dst, &where);
    SDL_SetSurfaceColorMod(src, 255, 255, 255);
}

void label(SDL_Surface* dst, TTF_Font* font, const std::string& text, int x, int y) {
    if (!font) return;
    SurfacePtr t{TTF_RenderUTF8_Blended(font, text.c_str(), {20, 20, 30, 255}), SDL_FreeSurface};
    if (!t) return;
    SDL_Rect r{x, y, t->w, t->h};
    SDL_BlitSurface(t.get(), nullptr, dst, &r);
}

std::vector<fs::path> sprites(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".svg") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

void sheet(const fs::path& dir, const fs::path& out, int cell, TTF_Font* font) {
    const auto files = sprites(dir);
    const int columns = std::clamp(static_cast<int>(files.size()), 1, 5), labelHeight = 18, pad = 6;
    const int w = 2 * cell + pad, h = cell + labelHeight + pad;
    const int rows = (static_cast<int>(files.size()) + columns - 1) / columns;
    SurfacePtr page = blank(columns * w + pad, rows * h + pad);
    SDL_FillRect(page.get(), nullptr, SDL_MapRGB(page->format, 250, 250, 250));
    for (size_t i = 0; i < files.size(); ++i) {
        const int x = pad + static_cast<int>(i % columns) * w, y = pad + static_cast<int>(i / columns) * h;
        SurfacePtr s = rasterise(files[i], cell);
        const std::string stem = fs::relative(files[i], dir).replace_extension().string();
        std::string size = s ? std::to_string(s->w) + "x" + std::to_string(s->h) : "FAILED";
        label(page.get(), font, stem + "  " + size, x, y + cell);
        for (int half = 0; half < 2; ++half) {
            const SDL_Rect box{x + half * cell, y, cell - 2, cell};
            checker(page.get(), box);
            if (!s) continue;
            put(page.get(), s.get(), {box.x + (box.w - s->w) / 2, box.y + (box.h - s->h) / 2, s->w, s->h},
                half ? tints[i % std::size(tints)] : SDL_Color{255, 255, 255, 255});
        }
    }
    IMG_SavePNG(page.get(), out.string().c_str());
}

// One part of the avatar template, in body units: the body is 100 x 110, its top left at 0, 0.
struct Part {
    std::string stem;
    float x, y, w, h;
    bool tinted = false;
};

void avatars(const fs::path& dir, const fs::path& out, int cell, int only, TTF_Font* font) {
    const float unit = cell / 190.0f;
    const int columns = only < 0 ? 5 : 1;
    SurfacePtr page = blank(columns * cell, (only < 0 ? 2 : 1) * (cell + 20));
    SDL_FillRect(page.get(), nullptr, SDL_MapRGB(page->format, 170, 215, 245));
    for (int skin = 0; skin < 10; ++skin) {
        if (only >= 0 && skin != only) continue;
        const int slot = only < 0 ? skin : 0;
        const std::vector<Part> parts{
            {"avatar/shadow", 5, 105, 90, 30},
            {"avatar/body", 0, 0, 100, 110, true},
            {"skins/pants" + std::to_string(skin), 0, 70, 100, 50},
            {"avatar/cheek", 12, 51, 20, 12},
            {"avatar/cheek", 68, 51, 20, 12},
            {"avatar/eye", 25, 26, 22, 26.4f},
            {"avatar/eye", 53, 26, 22, 26.4f},
            {"avatar/pupil", 31, 35, 11, 11},
            {"avatar/pupil", 59, 35, 11, 11},
            {"avatar/brow", 26, 18, 20, 6.7f},
            {"avatar/brow", 54, 18, 20, 6.7f},
            {"skins/hat" + std::to_string(skin), 0, -60, 100, 80},
        };
        const int ox = (slot % columns) * cell + static_cast<int>(45 * unit);
        const int oy = (slot / columns) * (cell + 20) + static_cast<int>(64 * unit);
        for (const Part& p : parts) {
            const int pw = static_cast<int>(std::lround(p.w * unit)), ph = static_cast<int>(std::lround(p.h * unit));
            SurfacePtr s = rasterise(dir / (p.stem + ".svg"), std::max(pw, ph));
            put(page.get(), s.get(),
                {ox + static_cast<int>(std::lround(p.x * unit)), oy + static_cast<int>(std::lround(p.y * unit)),
                 pw, ph},
                p.tinted ? tints[skin % std::size(tints)] : SDL_Color{255, 255, 255, 255});
        }
        label(page.get(), font, "skin " + std::to_string(skin), (slot % columns) * cell + 4,
              (slot / columns) * (cell + 20) + cell);
    }
    IMG_SavePNG(page.get(), out.string().c_str());
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Contact sheets of the game's sprites"};
    std::string spritesDir = VELUN_SOURCE_DIR "/data/sprites", outDir = ".";
    std::string fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    int cell = 128, skin = -1;
    app.add_option("--sprites", spritesDir, "sprite folder");
    app.add_option("--out", outDir, "folder for sheet.png and avatars.png");
    app.add_option("--cell", cell, "pixels per sprite")->check(CLI::Range(16, 1024));
    app.add_option("--skin", skin, "put together only this skin, larger")->check(CLI::Range(0, 9));
    app.add_option("--font", fontFile, "label font (labels are left out without it)");
    CLI11_PARSE(app, argc, argv);

    if (SDL_Init(0) != 0 || TTF_Init() != 0) {
        std::cerr << "SDL: " << SDL_GetError() << "\n";
        return 1;
    }
    TTF_Font* font = TTF_OpenFont(fontFile.c_str(), 12);
    sheet(spritesDir, fs::path(outDir) / "sheet.png", cell, font);
    avatars(spritesDir, fs::path(outDir) / "avatars.png", skin < 0 ? 2 * cell : 4 * cell, skin, font);
    if (font) TTF_CloseFont(font);
    TTF_Quit();
    SDL_Quit();
    std::cout << "wrote " << (fs::path(outDir) / "sheet.png").string() << " and avatars.png\n";
    return 0;
}
