// Times one frame's profile writes and their commit, as the game does at the end of a frame that
// changed the profile, against the goal of 1 ms at the 99th percentile.
#include <CLI/CLI.hpp>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/sqlite/SqliteProfileStore.h"

namespace fs = std::filesystem;
using velun::ProfileStore;

namespace {

constexpr double goalMs = 1.0;

// The kinds of writes one game action makes: a balance, an owned skin, a date, a name, a counter.
const std::vector<std::function<void(ProfileStore&, int)>> writes = {
    [](ProfileStore& s, int frame) { s.setInt("velun-coins", 60 + frame % 500); },
    [](ProfileStore& s, int frame) {
        s.setInt("velun-skin" + std::to_string(frame % 40), 1 - frame / 40 % 2);
    },
    [](ProfileStore& s, int frame) {
        s.setString("velun-freeCoinsDateroulette", "2025-3-" + std::to_string(frame % 28 + 1));
    },
    [](ProfileStore& s, int frame) { s.setString("velun-playername", "بازیکن " + std::to_string(frame)); },
    [](ProfileStore& s, int frame) { s.setInt("velun-userPlayedRoom5ThreeTime", frame); },
    [](ProfileStore& s, int frame) {
        s.setInt("velun-question" + std::to_string(frame % 9), frame * 7 % 300);
    },
};

double percentile(const std::vector<double>& sorted, double p) {
    return sorted[std::min(sorted.size() - 1,
                           static_cast<size_t>(p / 100.0 * static_cast<double>(sorted.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Time of one frame's profile writes and commit"};
    int frames = 2000;
    int keys = 4;
    std::string folder;
    app.add_option("--frames", frames, "frames to time")->check(CLI::PositiveNumber);
    app.add_option("--keys", keys, "keys written in each frame")
        ->check(CLI::Range(1, static_cast<int>(writes.size())));
    app.add_option("--dir", folder,
                   "folder of the profile file (default: a new temporary folder, removed after)");
    CLI11_PARSE(app, argc, argv);

    bool temporary = folder.empty();
    if (temporary) {
        std::string pattern = (fs::temp_directory_path() / "velun-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "cannot make a temporary folder\n");
            return 1;
        }
        folder = pattern;
    }
    velun::log::setConsoleLevel("warn");
    const fs::path file = fs::path(folder) / "profile.sqlite3";
    auto opened = velun::SqliteProfileStore::open(file);
    ProfileStore& store = *opened.store;
    // A profile the size of a played one: defaults, skins, question slots and opponent names.
    for (int i = 0; i < 60; ++i)
        store.setString("velun-name" + std::to_string(i), "نام " + std::to_string(i));
    for (int i = 0; i < 51; ++i) store.setInt("velun-question" + std::to_string(i), i);
    if (!store.commit()) return 1;

    std::vector<double> times;
    times.reserve(static_cast<size_t>(frames));
    int failed = 0;
    for (int frame = 0; frame < frames; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < keys; ++k) writes[static_cast<size_t>(k)](store, frame);
        failed += !store.commit();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    opened.store.reset();
    if (temporary) fs::remove_all(folder);

    std::sort(times.begin(), times.end());
    const double p99 = percentile(times, 99);
    std::printf("profile write: %d frames of %d keys on %s\n", frames, keys, file.c_str());
    std::printf("  p50 %.3f ms  p90 %.3f ms  p99 %.3f ms  max %.3f ms  (%d failed commits)\n",
                percentile(times, 50), percentile(times, 90), p99, times.back(), failed);
    std::printf("  goal: p99 under %.1f ms: %s\n", goalMs, p99 < goalMs ? "met" : "MISSED");
    return failed == 0 ? 0 : 1;
}
