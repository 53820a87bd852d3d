#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/Json.h"

namespace velun {
namespace {

// Mean absolute difference per channel, 0..255, of two PNGs of one size; -1 if they differ in size.
double meanDifference(const std::string& a, const std::string& b) {
    SDL_Surface* sa = IMG_Load(a.c_str());
    SDL_Surface* sb = IMG_Load(b.c_str());
    double result = -1;
    if (sa && sb && sa->w == sb->w && sa->h == sb->h) {
        SDL_Surface* ca = SDL_ConvertSurfaceFormat(sa, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_Surface* cb = SDL_ConvertSurfaceFormat(sb, SDL_PIXELFORMAT_RGBA32, 0);
        double sum = 0;
        for (int y = 0; y < ca->h; ++y) {
            const auto* ra = static_cast<const Uint8*>(ca->pixels) + y * ca->pitch;
            const auto* rb = static_cast<const Uint8*>(cb->pixels) + y * cb->pitch;
            for (int x = 0; x < ca->w * 4; ++x) sum += std::abs(int(ra[x]) - int(rb[x]));
        }
        result = sum / (double(ca->w) * ca->h * 4);
        SDL_FreeSurface(ca);
        SDL_FreeSurface(cb);
    }
    if (sa) SDL_FreeSurface(sa);
    if (sb) SDL_FreeSurface(sb);
    return result;
}

// Under a real X server the window opens, draws and quits, and its frame matches the headless one.
TEST(WindowShot, TheWindowsFrameLooksLikeTheHeadlessScreenshot) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run here";
    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() / ("velun-window-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    const std::string common = std::string(" --scene game --room room10 --seed 2 --max-time 3 --at 2 --set logLevel=error"
                                           " --trace ") + (dir / "trace").string();
    const std::string window = (dir / "window.png").string(), headless = (dir / "headless.png").string();
    // The display stack (dbus, GL drivers) keeps memory to the end; that is not ours to find.
    const int w = std::system(("ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy timeout 60 xvfb-run -a -s '-screen 0 600x1000x24' " VELUN_BINARY +
                               common + " --screenshot " + window + " >/dev/null 2>&1").c_str());
    const int h = std::system((VELUN_BINARY + common + " --headless --screenshot " + headless + " >/dev/null 2>&1").c_str());
    ASSERT_EQ(w, 0) << "the window run failed";
    ASSERT_EQ(h, 0);
    const double diff = meanDifference(window, headless);
    EXPECT_GE(diff, 0) << "the two pictures differ in size";
    EXPECT_LT(diff, 3.0);
    std::filesystem::remove_all(dir);
}

// A player's launch draws its own match: two windows opened without --seed name their seeds in the
// log and seat different opponents.
TEST(WindowSeed, TwoLaunchesWithoutASeedSeatDifferentOpponentsAndLogTheirSeeds) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run here";
    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() / ("velun-seed-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "script.jsonl") << "{\"t\": 12, \"do\": \"dump\"}\n";
    struct Launch {
        std::string seed;
        std::vector<std::string> opponents;
    };
    std::vector<Launch> launches;
    for (int i = 0; i < 2; ++i) {
        const auto trace = dir / ("trace" + std::to_string(i));
        const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy timeout 60 xvfb-run -a -s '-screen 0 600x1000x24' " VELUN_BINARY
                                " --scene game --room room10 --max-time 13 --set logLevel=error --script " + (dir / "script.jsonl").string() +
                                " --profile " + (dir / ("profile" + std::to_string(i))).string() + " --trace " + trace.string() + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << "the window run failed";
        Launch l;
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) {
            const Json e = Json::parse(line);
            if (e["ev"] == "log" && e["line"].get<std::string>().rfind("seed ", 0) == 0) l.seed = e["line"];
            if (e["ev"] == "dump")
                for (const Json& p : e["players"])
                    if (p["tag"] == "aiPlayer") l.opponents.push_back(p["name"]);
        }
        EXPECT_FALSE(l.seed.empty()) << "launch " << i << " does not log its seed";
        EXPECT_FALSE(l.opponents.empty()) << "launch " << i << " seated nobody by 12 s (the first opponent after the user comes by 10.1 s)";
        launches.push_back(l);
    }
    EXPECT_NE(launches[0].seed, launches[1].seed);
    EXPECT_NE(launches[0].opponents, launches[1].opponents);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace velun
