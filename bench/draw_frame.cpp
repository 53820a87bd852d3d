// Cold start to the first frame, and the cost of drawing a frame of the game scene (ten avatars of
// eight sprites, about 25 texts), each against a bare SDL2 program drawing a similar scene (a
// window, a dozen sprites, ten Persian labels), the floor of what SDL2 itself costs here, and
// against a 60 Hz frame. Runs under Xvfb (xvfb-run -a) and with no display (--display offscreen).
//
// Each measurement runs in a child process of its own, so every cold start really is cold.
// The bare program speaks to SDL directly, as a bare program does.
#include <CLI/CLI.hpp>
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/DrawList.h"
#include "platform/sdl/FontSet.h"
#include "platform/sdl/OffscreenWindow.h"
#include "platform/sdl/SdlWindow.h"

extern char** environ;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace velun;

namespace {

constexpr double frameBudgetMs = 1000.0 / 60;
constexpr ScreenSize screen{540, 960};

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Avatar parts with the kind of shapes the game's sprites have: curves, gradients, strokes.
const std::vector<std::pair<std::string, std::string>> avatarParts = {
    {"body",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="120"><defs><radialGradient id="g"
      cx="40%" cy="35%" r="70%"><stop offset="0" stop-color="#fff"/><stop offset="1" stop-color="#ddd"/>
      </radialGradient></defs><ellipse cx="50" cy="62" rx="48" ry="56" fill="url(#g)"/></svg>)svg"},
    {"eyes",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="40"><circle cx="20" cy="20" r="18"
      fill="#fff" stroke="#333" stroke-width="2"/><circle cx="60" cy="20" r="18" fill="#fff" stroke="#333"
      stroke-width="2"/></svg>)svg"},
    {"pupil",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"><circle cx="10" cy="10" r="9"
      fill="#222"/><circle cx="7" cy="7" r="3" fill="#fff"/></svg>)svg"},
    {"brows", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="20"><path d="M4 14 Q20 2 34 12
      M46 12 Q60 2 76 14" stroke="#333" stroke-width="5" fill="none" stroke-linecap="round"/></svg>)svg"},
    {"hat",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="60"><path d="M10 50 Q50 -20 90 50 Z"
      fill="#e33"/><rect x="0" y="46" width="100" height="12" rx="6" fill="#b22"/></svg>)svg"},
    {"trousers", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50"><path d="M4 0 H96 V30
      Q75 50 52 30 Q25 50 4 30 Z" fill="#36c"/></svg>)svg"},
    {"shadow", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="30"><ellipse cx="50" cy="15"
      rx="48" ry="13" fill="#000" fill-opacity="0.3"/></svg>)svg"},
};

// Already shaped, as the game hands texts over.
const std::vector<std::string> persianLabels = {
    "ﻪﮑﺳ",         "ﻝﺍﻮﺳ", "ﻪﮑﺳ 50", "ﺪﻌﺑ ﻪﺑ ۶ ﻝﺍﻮﺳ ﺯﺍ", "! ﻪﺸﯿﻣ ﻑﺬﺣ ﺮﺧﺍ ﺮﻔﻧ",
    "ﯽﻟﻮﻤﻌﻣ ﻝﺍﻮﺳ", "(۱۲)", "ﺯﺍ",     "ﻪﮑﺳ 30",           "ﻪﮑﺳ 40",
};

void writeSprites(const fs::path& dir) {
    fs::create_directories(dir / "avatar");
    for (const auto& [name, svg] : avatarParts) std::ofstream(dir / "avatar" / (name + ".svg")) << svg;
    std::ofstream(dir / "panel.svg")
        << R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100">
      <rect x="2" y="2" width="196" height="96" rx="24" fill="#fff" stroke="#888" stroke-width="4"/></svg>)svg";
}

DrawItem sprite(const std::string& stem, Vec3 at, Vec2 size, Color tint, float z, float turn = 0) {
    DrawItem item;
    item.sprite = stem;
    item.transform = Mat4::trs(at, Quat::aboutZ(turn), {1, 1, 1});
    item.width = size.x;
    item.height = size.y;
    item.color = tint;
    item.z = z;
    return item;
}

DrawItem label(const std::string& text, Vec3 at, float size, Color color,
               TextAlign align = TextAlign::Center) {
    DrawItem item;
    item.kind = DrawKind::Text;
    item.text = text;
    item.transform = Mat4::trs(at, {}, {1, 1, 1});
    item.fontSize = size;
    item.color = color;
    item.align = align;
    return item;
}

// The game scene at frame n: ten breathing, waddling avatars with nickname and score, the
// answer panels and their texts, the question, the timer.
DrawFrame gameScene(int n) {
    DrawFrame f;
    f.camera.orthoSize = 8;
    const float t = n / 60.0f;
    for (int i = 0; i < 10; ++i) {
        const float x = -3.6f + (i % 5) * 1.8f, y = i < 5 ? -1.5f : -4.5f;
        const float breathe = 1 + 0.03f * std::sin(t * 3 + i);
        const float sway = 6 * std::sin(t * 2 + i);
        const Color tint = hsvToRgb(i / 10.0f, 0.5f, 1);
        const float z = -y;
        f.world.push_back(sprite("avatar/shadow", {x, y - 0.75f, 0}, {1.2f, 0.35f}, {1, 1, 1, 1}, z + 0.5f));
        f.world.push_back(
            sprite("avatar/trousers", {x, y - 0.45f, 0}, {1.1f, 0.5f}, {1, 1, 1, 1}, z + 0.1f, sway));
        f.world.push_back(
            sprite("avatar/body", {x, y, 0}, {1.2f * breathe, 1.45f * breathe}, tint, z + 0.2f, sway));
        f.world.push_back(sprite("avatar/eyes", {x, y + 0.2f, 0}, {0.8f, 0.4f}, {1, 1, 1, 1}, z, sway));
        for (float side : {-0.2f, 0.2f})
            f.world.push_back(sprite("avatar/pupil", {x + side + 0.05f * std::sin(t + i), y + 0.2f, 0},
                                     {0.18f, 0.18f}, {1, 1, 1, 1}, z - 0.1f));
        f.world.push_back(
            sprite("avatar/brows", {x, y + 0.5f, 0}, {0.8f, 0.2f}, {1, 1, 1, 1}, z - 0.1f, sway));
        f.world.push_back(sprite("avatar/hat", {x, y + 0.9f, 0}, {1.0f, 0.6f}, {1, 1, 1, 1}, z - 0.2f, sway));
        f.world.push_back(label(persianLabels[i], {x, y + 1.5f, 0}, 0.35f, {0.1f, 0.1f, 0.2f, 1}));
        f.world.push_back(
            label(std::to_string((i * 37 + n / 60) % 100), {x, y + 1.85f, 0}, 0.3f, {1, 1, 1, 1}));
    }
    for (int k = 0; k < 4; ++k) {
        const Vec3 at{k % 2 == 0 ? -1.5f : 1.5f, k < 2 ? 3.2f : 1.8f, 0};
        f.world.push_back(sprite("panel", at, {2.8f, 1.2f}, {0.9f, 1, 0.9f, 1}, 9));
        f.world.push_back(label(persianLabels[3 + k], at, 0.4f, {0.1f, 0.1f, 0.1f, 1}));
    }
    f.canvas.push_back(
        label("ﺪﻌﺑ ﻪﺑ ۶ ﻝﺍﻮﺳ ﺯﺍ\n! ﻪﺸﯿﻣ ﻑﺬﺣ ﺮﺧﺍ ﺮﻔﻧ", {0, 760, 0}, 70, {1, 1, 1, 1}, TextAlign::Right));
    DrawItem timer = sprite("avatar/pupil", {400, 860, 0}, {120, 120}, {1, 0.8f, 0.2f, 1}, 0);
    timer.fillMode = FillMode::Radial;
    timer.fill = 1 - std::fmod(t, 10.0f) / 10;
    f.canvas.push_back(timer);
    f.canvas.push_back(label(std::to_string(10 - n / 60 % 10), {400, 860, 0}, 60, {0.2f, 0.2f, 0.2f, 1}));
    return f;
}

struct FrameTimes {
    double mean = 0, p95 = 0;
};

FrameTimes summarise(std::vector<double> ms) {
    if (ms.empty()) return {};
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms) sum += v;
    return {sum / ms.size(), ms[std::min(ms.size() - 1, ms.size() * 95 / 100)]};
}

// ---- children: each prints "ready <ms>" after its first frame, then "frames <mean> <p95>" ----

int runEngine(Clock::time_point start, const std::string& display, const std::string& sprites, int frames) {
    std::unique_ptr<Window> window;
    if (display == "window") {
        SdlWindowOptions options;
        options.size = screen;
        options.vsync = false;  // the drawing is measured, not the display's rate
        options.spritesDirectory = sprites;
        window = SdlWindow::open(options);
        if (!window) return 2;
    } else {
        window = std::make_unique<OffscreenWindow>(screen, sprites);
    }
    std::vector<PointerEvent> pointer;
    std::vector<AppEvent> app;
    window->pollEvents(pointer, app);
    window->present(gameScene(0));
    std::printf("ready %.3f\n", msSince(start));
    std::fflush(stdout);
    std::vector<double> ms;
    for (int n = 1; n <= frames; ++n) {
        const DrawFrame frame = gameScene(n);
        window->pollEvents(pointer, app);
        const auto t = Clock::now();
        window->present(frame);
        if (n > frames / 10) ms.push_back(msSince(t));  // after the caches have settled
    }
    const FrameTimes times = summarise(ms);
    std::printf("frames %.4f %.4f\n", times.mean, times.p95);
    return 0;
}

// A dozen sprites and ten labels, as the floor; or as many as the game scene has, to compare like with like.
int runBare(Clock::time_point start, const std::string& display, const std::string& sprites, int frames,
            bool full) {
    const int spriteCount = full ? 84 : 12, labelCount = full ? 28 : 10;
    const int columns = full ? 10 : 4, step = full ? 50 : 120, side = full ? 60 : 90;
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (display == "window") {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
        window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screen.width,
                                  screen.height, SDL_WINDOW_RESIZABLE);
        if (!window) return 2;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    } else {
        surface =
            SDL_CreateRGBSurfaceWithFormat(0, screen.width, screen.height, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    if (!renderer) return 2;
    TTF_Init();
    const FontSet::Files files = FontSet::defaultFiles(FontSet::defaultDirectory());
    TTF_Font* font = TTF_OpenFont(files.regular.c_str(), 22);
    if (!font) font = TTF_OpenFont(files.fallbackRegular.c_str(), 22);
    std::vector<SDL_Texture*> textures;
    for (int i = 0; i < spriteCount; ++i) {
        const std::string path = sprites + "/avatar/" + avatarParts[i % avatarParts.size()].first + ".svg";
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, side, side) : nullptr;
        if (rw) SDL_RWclose(rw);
        textures.push_back(s ? SDL_CreateTextureFromSurface(renderer, s) : nullptr);
        if (s) SDL_FreeSurface(s);
    }
    std::vector<SDL_Texture*> labels;
    for (int k = 0; k < labelCount; ++k) {
        const std::string& text = persianLabels[k % persianLabels.size()];
        SDL_Surface* s = font ? TTF_RenderUTF8_Blended(font, text.c_str(), {30, 30, 40, 255}) : nullptr;
        labels.push_back(s ? SDL_CreateTextureFromSurface(renderer, s) : nullptr);
        if (s) SDL_FreeSurface(s);
    }
    const auto draw = [&](int n) {
        SDL_Event e;
        while (window && SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(renderer, 128, 204, 255, 255);
        SDL_RenderClear(renderer);
        for (size_t i = 0; i < textures.size(); ++i) {
            const int column = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
            const SDL_Rect at{20 + column * step, 120 + row * (full ? 60 : 200), side, side};
            SDL_RenderCopyEx(renderer, textures[i], nullptr, &at, 5 * std::sin(n / 30.0 + i), nullptr,
                             SDL_FLIP_NONE);
        }
        for (size_t i = 0; i < labels.size(); ++i) {
            int w = 0, h = 0;
            SDL_QueryTexture(labels[i], nullptr, nullptr, &w, &h);
            const SDL_Rect at{10 + static_cast<int>(i % 4) * 130, 640 + static_cast<int>(i / 4) * 40, w, h};
            SDL_RenderCopy(renderer, labels[i], nullptr, &at);
        }
        if (window)
            SDL_RenderPresent(renderer);
        else
            SDL_RenderFlush(renderer);
    };
    draw(0);
    std::printf("ready %.3f\n", msSince(start));
    std::fflush(stdout);
    std::vector<double> ms;
    for (int n = 1; n <= frames; ++n) {
        const auto t = Clock::now();
        draw(n);
        if (n > frames / 10) ms.push_back(msSince(t));
    }
    const FrameTimes times = summarise(ms);
    std::printf("frames %.4f %.4f\n", times.mean, times.p95);
    return 0;
}

// ---- the parent: spawns the children and reports ----

struct ChildResult {
    bool ok = false;
    double readyMs = 0;  // from spawning to the first frame drawn
    FrameTimes frames;
};

ChildResult spawnChild(const std::string& self, const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv{const_cast<char*>(self.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const auto start = Clock::now();
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    ChildResult result;
    if (spawned != 0) {
        close(out[0]);
        return result;
    }
    FILE* in = fdopen(out[0], "r");
    char line[256];
    while (std::fgets(line, sizeof line, in)) {
        std::istringstream words(line);
        std::string what;
        words >> what;
        if (what == "ready") {
            result.readyMs = msSince(start);
            result.ok = true;
        } else if (what == "frames") {
            words >> result.frames.mean >> result.frames.p95;
        }
    }
    std::fclose(in);
    int status = 0;
    waitpid(pid, &status, 0);
    result.ok = result.ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const auto start = Clock::now();
    CLI::App app{"Cold start and frame cost of drawing the game scene, against a bare SDL2 program"};
    std::string display = "window", child, sprites;
    int frames = 600, coldRuns = 7;
    app.add_option("--display", display, "window (needs a display, e.g. xvfb-run -a) or offscreen")
        ->check(CLI::IsMember({"window", "offscreen"}));
    app.add_option("--frames", frames, "frames to time")->check(CLI::Range(10, 100000));
    app.add_option("--cold-runs", coldRuns, "cold starts to take the median of")->check(CLI::Range(1, 100));
    app.add_option("--child", child, "internal: run one measurement (engine, bare or bare-full)")
        ->check(CLI::IsMember({"engine", "bare", "bare-full"}));
    app.add_option("--sprites", sprites, "internal: the sprite folder");
    CLI11_PARSE(app, argc, argv);

    if (!child.empty())
        return child == "engine" ? runEngine(start, display, sprites, frames)
                                 : runBare(start, display, sprites, frames, child == "bare-full");

    const fs::path dir = fs::temp_directory_path() / ("velun-draw-frame-" + std::to_string(getpid()));
    writeSprites(dir);
    const std::string self = fs::canonical("/proc/self/exe").string();
    const auto measure = [&](const std::string& which, int n) {
        return spawnChild(self, {"--child", which, "--display", display, "--sprites", dir.string(),
                                 "--frames", std::to_string(n)});
    };

    std::vector<double> engineCold, bareCold;
    bool ok = true;
    for (int i = 0; i < coldRuns && ok; ++i) {
        const ChildResult e = measure("engine", 10), b = measure("bare", 10);
        ok = e.ok && b.ok;
        engineCold.push_back(e.readyMs);
        bareCold.push_back(b.readyMs);
    }
    const ChildResult engine = measure("engine", frames), bare = measure("bare", frames),
                      bareFull = measure("bare-full", frames);
    fs::remove_all(dir);
    if (!ok || !engine.ok || !bare.ok || !bareFull.ok) {
        std::fprintf(stderr,
                     "draw_frame: a measurement failed (with --display window, is there a display?)\n");
        return 1;
    }

    const char* driver = std::getenv("SDL_VIDEODRIVER");
    std::printf("draw_frame: %s, %dx%d%s%s\n", display.c_str(), screen.width, screen.height,
                driver ? ", SDL_VIDEODRIVER=" : "", driver ? driver : "");
    const double ec = median(engineCold), bc = median(bareCold);
    std::printf("cold start to the first frame (median of %d):\n", coldRuns);
    std::printf("  engine   %8.1f ms\n  bare     %8.1f ms   ratio %.2f (target 1.3 or less)\n", ec, bc,
                ec / bc);
    std::printf("one frame (%d timed, after the caches settle):\n", frames - frames / 10);
    std::printf("  engine   mean %7.3f ms  p95 %7.3f ms   (10 avatars: 80 sprites, 4 panels, 28 texts)\n",
                engine.frames.mean, engine.frames.p95);
    std::printf("  bare     mean %7.3f ms  p95 %7.3f ms   (12 sprites, 10 Persian labels)\n",
                bare.frames.mean, bare.frames.p95);
    std::printf("  ratio %.2f (target 1.5 or less); the engine's frame is %.1f%% of the 16.7 ms budget\n",
                engine.frames.mean / bare.frames.mean, 100 * engine.frames.mean / frameBudgetMs);
    std::printf("  bare, game-sized: mean %7.3f ms  p95 %7.3f ms   (84 sprites, 28 labels; engine ratio %.2f)\n",
                bareFull.frames.mean, bareFull.frames.p95, engine.frames.mean / bareFull.frames.mean);
    return 0;
}
