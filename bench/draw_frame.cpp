// Start-up and frame cost of the real game against a bare SDL2 program of the same kind (a window, a
// dozen sprites, ten Persian labels), the floor of what SDL2 itself costs here, measured in one run:
// - cold start to the first presented frame of the game binary (menu scene, and game scene) and of the
//   bare program, started in alternation, each game run on a fresh copy of one profile; beside it the
//   menu's first frame with the cloud cover opening, when it takes touches; and a first launch, the menu
//   with an empty raster cache, of the build's game and of each installed package given (--deb);
// - the process CPU per frame (every thread of it) of a busy match (ten avatars seated) against the
//   bare program drawing as many sprites and texts, and of the still menu against the bare program,
//   both at the display's rate (vsync);
// - the peak resident memory of the still menu against the bare program's;
// - the menu's texture memory, and the largest sprite texture against the pixels it is drawn at;
// - with --before, an earlier game binary's still menu measured in the same rounds, side by side;
// - the renderer alone drawing a game-like frame, in wall time.
// The game runs exit after a fixed number of frames through the game's own quit path (--frames).
// Needs a display: with none set it starts Xvfb itself.
#include <CLI/CLI.hpp>
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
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

// ---- children: each prints "ready" after its first frame ----

// The renderer alone: a game-like frame drawn again and again, timed in wall time.
int runEngine(const std::string& display, const std::string& sprites, int frames) {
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
    std::printf("ready\n");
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

struct BareOptions {
    int sprites = 12, labels = 10;
    bool vsync = false;
    int frames = 10;
};

// What a bare SDL2 program does: rasterise its sprites and labels, then draw them all every frame.
// Prints "mark" half way and "done" after the last frame, before it tears down.
int runBare(const std::string& display, const std::string& sprites, const BareOptions& o) {
    const bool many = o.sprites > 12;
    const int columns = many ? 10 : 4, step = many ? 50 : 120, side = many ? 60 : 90;
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    const Uint32 vsync = o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (display == "window") {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
        window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screen.width,
                                  screen.height, SDL_WINDOW_RESIZABLE);
        if (!window) return 2;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | vsync);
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
    for (int i = 0; i < o.sprites; ++i) {
        const std::string path = sprites + "/avatar/" + avatarParts[i % avatarParts.size()].first + ".svg";
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, side, side) : nullptr;
        if (rw) SDL_RWclose(rw);
        textures.push_back(s ? SDL_CreateTextureFromSurface(renderer, s) : nullptr);
        if (s) SDL_FreeSurface(s);
    }
    std::vector<SDL_Texture*> labels;
    for (int k = 0; k < o.labels; ++k) {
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
            const SDL_Rect at{20 + column * step, 120 + row * (many ? 60 : 200), side, side};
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
    std::printf("ready\n");
    std::fflush(stdout);
    std::vector<double> ms;
    for (int n = 1; n < o.frames; ++n) {
        if (n == o.frames / 2) {
            std::printf("mark\n");
            std::fflush(stdout);
        }
        const auto t = Clock::now();
        draw(n);
        if (n > o.frames / 10) ms.push_back(msSince(t));
    }
    const FrameTimes times = summarise(ms);
    std::printf("frames %.4f %.4f\ndone\n", times.mean, times.p95);
    std::fflush(stdout);
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    for (SDL_Texture* t : labels) SDL_DestroyTexture(t);
    if (font) TTF_CloseFont(font);
    SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (surface) SDL_FreeSurface(surface);
    SDL_Quit();
    return 0;
}

// ---- the parent: spawns the children and reports ----

// CPU seconds of a running process, all its threads.
double processCpu(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int k = 3; k <= 15 && fields >> field; ++k) {
        if (k == 14) utime = std::stoull(field);
        if (k == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A child's output lines as they come, each with the wall time since the spawn and the child's CPU.
struct Line {
    std::string text;
    double ms = 0, cpu = 0;
};

struct Run {
    bool ok = false;
    double peakMiB = 0;  // the child's peak resident size
    std::vector<Line> lines;
    const Line* find(const std::string& part) const {
        for (const Line& l : lines)
            if (l.text.find(part) != std::string::npos) return &l;
        return nullptr;
    }
};

// extraEnvironment: NAME=value entries set for the child on top of this process's environment.
Run spawnChild(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& extraEnvironment = {}) {
    Run run;
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('=') + 1);
        if (std::none_of(extraEnvironment.begin(), extraEnvironment.end(),
                         [&](const std::string& x) { return x.rfind(name, 0) == 0; }))
            environment.push_back(entry);
    }
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const auto start = Clock::now();
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return run;
    }
    FILE* in = fdopen(out[0], "r");
    char buffer[1 << 16];
    while (std::fgets(buffer, sizeof buffer, in)) {
        const double ms = msSince(start);
        run.lines.push_back({buffer, ms, processCpu(pid)});
    }
    std::fclose(in);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.peakMiB = usage.ru_maxrss / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// The engine seconds of a trace line ({"t": 1.234, ...}).
double traceTime(const Line& l) {
    const size_t at = l.text.find("\"t\":");
    return at == std::string::npos ? 0 : std::atof(l.text.c_str() + at + 4);
}

// A number that follows a word in a log line ("..., 3.51 screens blended").
double numberBefore(const std::string& text, const std::string& word) {
    const size_t at = text.find(word);
    if (at == std::string::npos) return 0;
    size_t begin = text.rfind(' ', at - 2);
    begin = begin == std::string::npos ? 0 : begin + 1;
    return std::atof(text.c_str() + begin);
}

double numberAfter(const std::string& text, const std::string& word) {
    const size_t at = text.find(word);
    return at == std::string::npos ? 0 : std::atof(text.c_str() + at + word.size());
}

struct Spread {
    double min = 0, median = 0, max = 0;
};

Spread spread(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

// An X server of our own when there is no display; stopped at the end.
struct OwnDisplay {
    pid_t pid = 0;
    ~OwnDisplay() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    bool start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args{"Xvfb", "-displayfd", fd, "-screen", "0", "600x1000x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            pid = 0;
            close(fds[0]);
            return false;
        }
        char number[32] = {};
        const ssize_t n = read(fds[0], number, sizeof number - 1);
        close(fds[0]);
        if (n <= 0) return false;
        setenv("DISPLAY", (":" + std::string(number, std::strcspn(number, "\n"))).c_str(), 1);
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Start-up and frame cost of the real game, against a bare SDL2 program"};
    std::string display = "window", child, sprites, game = VELUN_GAME_BINARY, before;
    bool menuOnly = false;
    std::vector<std::string> settings;
    int frames = 600, rounds = 9, cpuRounds = 3;
    BareOptions bare;
    std::vector<std::string> debs;
    app.add_option("--deb", debs, "a package whose installed game's first launch is measured too (repeatable)")
        ->check(CLI::ExistingFile);
    app.add_option("--display", display, "window (a display, or Xvfb started here) or offscreen (the renderer alone)")
        ->check(CLI::IsMember({"window", "offscreen"}));
    app.add_option("--game", game, "the game binary");
    app.add_option("--frames", frames, "frames of the renderer-alone timing")->check(CLI::Range(10, 100000));
    app.add_option("--rounds", rounds, "cold starts of each program (0: none)")->check(CLI::Range(0, 100));
    app.add_option("--before", before, "an earlier game binary whose still menu is measured beside, in the same rounds");
    app.add_option("--set", settings, "a setting (KEY=VALUE) for every run of the game binary");
    app.add_flag("--menu-only", menuOnly, "of the CPU and memory measurements, the still menu alone");
    app.add_option("--cpu-rounds", cpuRounds, "runs of each CPU measurement")->check(CLI::Range(0, 20));
    app.add_option("--child", child, "internal: run one measurement (engine or bare)")
        ->check(CLI::IsMember({"engine", "bare"}));
    app.add_option("--sprites", sprites, "internal: the sprite folder");
    app.add_option("--sprite-count", bare.sprites, "internal: the bare program's sprites");
    app.add_option("--label-count", bare.labels, "internal: the bare program's labels");
    app.add_flag("--vsync", bare.vsync, "internal: the bare program waits for the display");
    app.add_option("--child-frames", bare.frames, "internal: the bare program's frames");
    CLI11_PARSE(app, argc, argv);

    if (child == "engine") return runEngine(display, sprites, frames);
    if (child == "bare") return runBare(display, sprites, bare);

    OwnDisplay ownDisplay;
    if (display == "window" && !std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER") && !ownDisplay.start()) {
        std::fprintf(stderr, "draw_frame: no display and Xvfb did not start\n");
        return 1;
    }
    const fs::path dir = fs::temp_directory_path() / ("velun-draw-frame-" + std::to_string(getpid()));
    writeSprites(dir);
    const std::string self = fs::canonical("/proc/self/exe").string();
    const auto runBareChild = [&](int sprites, int labels, int n) {
        return spawnChild(self, {"--child", "bare", "--display", display, "--sprites", dir.string(), "--vsync",
                                 "--sprite-count", std::to_string(sprites), "--label-count",
                                 std::to_string(labels), "--child-frames", std::to_string(n)});
    };
    bool ok = true;
    const auto fail = [&](const char* what) {
        std::fprintf(stderr, "draw_frame: %s failed\n", what);
        ok = false;
    };

    const char* driver = std::getenv("SDL_VIDEODRIVER");
    std::printf("draw_frame: %s, %dx%d%s%s\n", display.c_str(), screen.width, screen.height,
                driver ? ", SDL_VIDEODRIVER=" : "", driver ? driver : "");

    if (display == "window") {
        // One profile, made by a short headless menu visit (its first-run tutorial is behind it) with
        // room10 chosen, so that the game scene starts on it as from the menu, copied fresh for every run.
        const fs::path profile = dir / "profile.sqlite", fresh = dir / "run.sqlite";
        const std::string make = "'" + game + "' --headless --profile '" + profile.string() +
                                 "' --room room10 --max-time 12 --trace /dev/null --set logLevel=off";
        if (std::system(make.c_str()) != 0) {
            std::fprintf(stderr, "draw_frame: the game binary %s did not run\n", game.c_str());
            return 1;
        }
        const fs::path idleScript = dir / "idle.jsonl", busyScript = dir / "busy.jsonl";
        std::ofstream(idleScript) << R"({"t": 8, "do": "dump", "label": "mark"})" "\n";
        std::ofstream(busyScript) << R"({"t": 14, "do": "dump", "label": "mark"})" "\n";
        const auto runBinary = [&](const std::string& binary, std::vector<std::string> args,
                                   const std::vector<std::string>& environment = {}) {
            // The profile with its side files, as the store left it: a copy without its seal, or
            // beside the last run's, is taken for a damaged profile and set aside at start.
            for (const char* side : {"", "-wal", "-shm", "-seal"}) {
                const fs::path from = profile.string() + side, to = fresh.string() + side;
                std::error_code ignored;
                fs::remove(to, ignored);
                if (fs::exists(from)) fs::copy_file(from, to);
            }
            // The bare program's size, whatever the (virtual) screen would fit.
            args.insert(args.end(), {"--profile", fresh.string(), "--trace", "-", "--http", "sim", "--window", "540x960"});
            if (binary == game)
                for (const std::string& s : settings) args.insert(args.end(), {"--set", s});
            return spawnChild(binary, args, environment);
        };
        const auto runGame = [&](std::vector<std::string> args, const std::string& binary = "",
                                 const std::vector<std::string>& environment = {}) {
            return runBinary(binary.empty() ? game : binary, std::move(args), environment);
        };
        const std::vector<std::string> match{"--scene", "game", "--seed", "2"};
        // A first launch: the menu with a raster cache of its own, empty (the build's game finds the set-up
        // script's fonts through it), of the build's game or of a package unpacked here.
        struct Launcher {
            std::string name, binary;
            bool needsFonts = false;
        };
        std::vector<Launcher> launchers{{"the build's game", game, true}};
        for (size_t k = 0; k < debs.size(); ++k) {
            const fs::path root = dir / ("deb" + std::to_string(k));
            fs::create_directories(root);
            if (std::system(("dpkg-deb -x '" + debs[k] + "' '" + root.string() + "'").c_str()) != 0) {
                std::fprintf(stderr, "draw_frame: %s could not be unpacked\n", debs[k].c_str());
                return 1;
            }
            launchers.push_back({debs[k] + ", installed", (root / "usr/bin/velun").string()});
        }
        int launches = 0;
        const auto firstLaunch = [&](const Launcher& l) {
            const fs::path cache = dir / ("empty-cache-" + std::to_string(++launches));
            fs::create_directories(cache);
            if (l.needsFonts) fs::create_directory_symlink(FontSet::defaultDirectory(), cache / "fonts");
            Run run = runGame({"--frames", "240"}, l.binary, {"VELUN_CACHE=" + cache.string()});
            std::error_code ignored;
            fs::remove_all(cache, ignored);
            return run;
        };
        std::vector<std::vector<double>> launchRatio(launchers.size()), launchMs(launchers.size());

        std::vector<double> menuRatio, matchRatio, openRatio, bareMs, menuMs, matchMs, openMs;
        double oversize = 0;
        for (int i = 0; i < rounds && ok; ++i) {
            const Run b = runBareChild(12, 10, 30);
            const Run m = runGame({"--frames", "240"});
            const Run b2 = runBareChild(12, 10, 30);
            const Run g = runGame({"--scene", "game", "--frames", "30"});
            const Line *bReady = b.find("ready"), *b2Ready = b2.find("ready");
            const Line *mReady = m.find("first frame presented"), *gReady = g.find("first frame presented");
            const Line* open = m.find("\"animClouds off\"");
            if (!b.ok || !b2.ok || !bReady || !b2Ready) fail("the bare program");
            if (!m.ok || !g.ok || !mReady || !gReady || !open) fail("the game");
            if (!ok) break;
            bareMs.push_back(bReady->ms);
            bareMs.push_back(b2Ready->ms);
            menuMs.push_back(mReady->ms);
            matchMs.push_back(gReady->ms);
            openMs.push_back(open->ms);
            menuRatio.push_back(mReady->ms / bReady->ms);
            openRatio.push_back(open->ms / bReady->ms);
            matchRatio.push_back(gReady->ms / b2Ready->ms);
            for (const Run* r : {&m, &g})
                if (const Line* stats = r->find("frames, "))
                    oversize = std::max(oversize, numberBefore(stats->text, "times the pixels drawn"));
            for (size_t k = 0; k < launchers.size() && ok; ++k) {
                const Run bk = runBareChild(12, 10, 30);
                const Run c = firstLaunch(launchers[k]);
                const Line *bkReady = bk.find("ready"), *cReady = c.find("first frame presented");
                if (!bk.ok || !bkReady) fail("the bare program");
                if (!c.ok || !cReady) fail(("the first launch of " + launchers[k].name).c_str());
                if (!ok) break;
                bareMs.push_back(bkReady->ms);
                launchMs[k].push_back(cReady->ms);
                launchRatio[k].push_back(cReady->ms / bkReady->ms);
            }
        }
        if (ok && rounds > 0) {
            const auto show = [](const char* what, const std::vector<double>& ms, const std::vector<double>& ratio,
                                 const char* target) {
                const Spread t = spread(ms), r = spread(ratio);
                std::printf("  %-26s median %7.1f ms   ratio min %.2f median %.2f max %.2f%s\n", what, t.median,
                            r.min, r.median, r.max, target);
            };
            std::printf("cold start to the first presented frame (%d rounds, in alternation with the bare program):\n",
                        rounds);
            std::printf("  %-26s median %7.1f ms\n", "bare SDL2 program", spread(bareMs).median);
            show("game, menu scene", menuMs, menuRatio, "   (target 1.3 or less)");
            show("game, game scene", matchMs, matchRatio, "   (target 1.3 or less)");
            show("menu taking touches", openMs, openRatio,
                 "   (the cloud cover opening; the menu waits 1.5 to 3 s by design)");
            for (size_t k = 0; k < launchers.size(); ++k) {
                std::printf("  first launch (an empty raster cache) of %s:\n", launchers[k].name.c_str());
                show("  menu scene", launchMs[k], launchRatio[k], "   (target 1.3 or less)");
            }
            std::printf("  largest sprite texture: %.2f times the pixels it is drawn at (target 2 or less)\n",
                        oversize);
        }

        // CPU per frame between the mark and the end, every thread of the process counted. The game's
        // frames there come from its rate over the whole run (its clock is the wall clock in a window).
        const auto gameCpu = [&](const Run& r, double& perFrame, std::string& stats) {
            const Line* mark = r.find("\"dump\"");
            const Line* end = r.find("frames, ");
            if (!r.ok || !mark || !end) return false;
            const double frames = numberAfter(end->text, "window: ");
            const double endT = traceTime(*end), markT = traceTime(*mark);
            if (frames <= 0 || endT <= markT) return false;
            perFrame = (end->cpu - mark->cpu) / (frames * (endT - markT) / endT);
            stats = end->text;
            return true;
        };
        const auto bareCpu = [&](const Run& r, int frames, double& perFrame) {
            const Line *mark = r.find("mark"), *done = r.find("done");
            if (!r.ok || !mark || !done) return false;
            perFrame = (done->cpu - mark->cpu) / (frames - 1 - frames / 2);
            return true;
        };
        // The still menu of the game (and of the earlier binary, when given) beside the bare program,
        // in CPU per frame and in peak resident memory; then the busy match.
        struct Still {
            std::vector<double> cpu, cpuRatio, peak, peakRatio;
            std::string stats;
        };
        Still now, earlier;
        std::vector<double> idleBare, bareBusy, busyRatio, busyGame, barePeak;
        std::string busyStats;
        const std::vector<std::string> idleArgs{"--frames", "840", "--script", idleScript.string()};
        for (int i = 0; i < cpuRounds && ok; ++i) {
            double g = 0, b = 0, e = 0;
            const Run idle = runGame(idleArgs);
            const Run was = before.empty() ? Run{} : runBinary(before, idleArgs);
            const Run still = runBareChild(12, 10, 720);
            if (!gameCpu(idle, g, now.stats) || !bareCpu(still, 720, b) ||
                (!before.empty() && !gameCpu(was, e, earlier.stats))) {
                fail("the still-menu measurement");
                break;
            }
            idleBare.push_back(b * 1e3);
            barePeak.push_back(still.peakMiB);
            const auto note = [&](Still& into, const Run& r, double perFrame) {
                into.cpu.push_back(perFrame * 1e3);
                into.cpuRatio.push_back(perFrame / b);
                into.peak.push_back(r.peakMiB);
                into.peakRatio.push_back(r.peakMiB / still.peakMiB);
            };
            note(now, idle, g);
            if (!before.empty()) note(earlier, was, e);
            if (menuOnly) continue;
            std::vector<std::string> args = match;
            args.insert(args.end(), {"--frames", "1560", "--script", busyScript.string()});
            const Run busy = runGame(args);
            if (!gameCpu(busy, g, busyStats)) {
                fail("the busy-match measurement");
                break;
            }
            // The bare program draws as many sprites and texts as the match did.
            const int sprites = static_cast<int>(std::lround(numberBefore(busyStats, "sprites,")));
            const int texts = static_cast<int>(std::lround(numberBefore(busyStats, "texts,")));
            const Run full = runBareChild(std::max(sprites, 1), std::max(texts, 1), 720);
            if (!bareCpu(full, 720, b)) {
                fail("the bare program with the match's items");
                break;
            }
            busyGame.push_back(g * 1e3);
            bareBusy.push_back(b * 1e3);
            busyRatio.push_back(g / b);
        }
        if (ok && cpuRounds > 0) {
            const auto show = [](const char* what, const std::vector<double>& game, const std::vector<double>& bare,
                                 const std::vector<double>& ratio, const char* target) {
                const Spread r = spread(ratio);
                std::printf("  %-26s game %6.2f ms  bare %6.2f ms   ratio min %.2f median %.2f max %.2f   (target %s)\n",
                            what, spread(game).median, spread(bare).median, r.min, r.median, r.max, target);
            };
            const auto tail = [](const std::string& s) {
                const size_t at = s.find("\"line\":\"window: ");
                std::string t = at == std::string::npos ? s : s.substr(at + 8);
                return t.substr(0, t.find('"'));
            };
            std::printf("process CPU per frame at the display's rate (%d runs each):\n", cpuRounds);
            if (!menuOnly) show("busy match (ten avatars)", busyGame, bareBusy, busyRatio, "1.5 or less");
            show("still menu", now.cpu, idleBare, now.cpuRatio, "0.5 or less");
            if (!before.empty()) show("still menu, --before", earlier.cpu, idleBare, earlier.cpuRatio, "0.5 or less");
            std::printf("peak resident memory (MiB, the same runs):\n");
            const auto showPeak = [&](const char* what, const Still& s) {
                const Spread r = spread(s.peakRatio);
                std::printf("  %-26s game %6.1f MiB  bare %6.1f MiB   ratio min %.2f median %.2f max %.2f   (target 1.3 or less)\n",
                            what, spread(s.peak).median, spread(barePeak).median, r.min, r.median, r.max);
            };
            showPeak("still menu", now);
            if (!before.empty()) showPeak("still menu, --before", earlier);
            if (!menuOnly) std::printf("  match run: %s\n", tail(busyStats).c_str());
            std::printf("  menu run:  %s\n", tail(now.stats).c_str());
            if (!before.empty()) std::printf("  --before:  %s\n", tail(earlier.stats).c_str());
            std::printf("  menu texture memory: %.2f MiB\n", numberAfter(now.stats, "textures "));
        }
    }

    const Run engine = spawnChild(self, {"--child", "engine", "--display", display, "--sprites", dir.string(),
                                         "--frames", std::to_string(frames)});
    const Run bareFrames = spawnChild(self, {"--child", "bare", "--display", display, "--sprites", dir.string(),
                                             "--child-frames", std::to_string(frames)});
    fs::remove_all(dir);
    const Line *e = engine.find("frames "), *b = bareFrames.find("frames ");
    if (!engine.ok || !bareFrames.ok || !e || !b) fail("the renderer-alone timing");
    if (!ok) return 1;
    const double eMean = numberAfter(e->text, "frames "), bMean = numberAfter(b->text, "frames ");
    std::printf("the renderer alone, one frame in wall time (%d timed, no vsync):\n", frames - frames / 10);
    std::printf("  engine %7.3f ms (80 sprites, 4 panels, 28 texts), bare %7.3f ms (12 sprites, 10 labels):"
                " ratio %.2f; %.1f%% of the 16.7 ms budget\n",
                eMean, bMean, eMean / bMean, 100 * eMean / frameBudgetMs);
    return 0;
}
