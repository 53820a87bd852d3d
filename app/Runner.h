#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velun {

// How one run of the game is set up: the command line's options.
struct RunOptions {
    bool headless = false;
    // Unset: a fresh draw in a window or a page (logged, so the match can be replayed); 1 headless,
    // so that a run without --seed stays repeatable.
    std::optional<std::uint64_t> seed;
    std::string profile;  // empty: the default file (a window) or memory (headless)
    std::string config;
    std::vector<std::string> sets;
    std::string scene = "menu";
    std::string room;
    std::string script;
    std::string trace;  // empty: standard output when headless, none in a window
    double maxTime = 0;  // virtual seconds; 0: none in a window, 3600 headless
    int frames = 0;      // quits, as closing the window does, after this many frames; 0: no limit
    double autoplay = -1;
    std::string screenshot;
    double screenshotAt = 0;
    std::string http;  // "sim" or "real"; empty: sim headless, real in a window
    std::string window;  // WxH; empty: 540x960, made smaller in a window to fit the screen it opens on
    std::string dataDir;  // empty: the data/ folder of the source tree
};

// The seed a run plays with: the one given, 1 headless, otherwise a fresh one.
std::uint64_t runSeed(const RunOptions& options);

// Runs the game until it quits or the time is up; returns the exit status.
int runGame(const RunOptions& options);

}  // namespace velun
