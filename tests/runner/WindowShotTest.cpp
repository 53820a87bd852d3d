/*
 * Tests of the game in a real window, opened on a virtual X display by xvfb-run; without that tool
 * they are skipped. They start the binary through the shell, let it save a screenshot or a trace,
 * and judge the result from its pixels or JSON lines. One test also keeps a headless process
 * running beside the window to hold a profile open. Each test works in a temporary directory with
 * a random name and removes it as its last step, so a failed ASSERT leaves the files there to look
 * at.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/Json.h"

extern char** environ;

namespace velun {
namespace {

// Mean absolute difference per channel, 0..255, of two PNGs of one size; -1 if they differ in size.
double meanDifference(const std::string& a, const std::string& b) {
    // A picture that can't be loaded also gives -1, since both surfaces are needed before their
    // sizes can be compared.
    SDL_Surface* sa = IMG_Load(a.c_str());
    SDL_Surface* sb = IMG_Load(b.c_str());
    double result = -1;
    if (sa && sb && sa->w == sb->w && sa->h == sb->h) {
        // Both go to one byte layout first, because the files may load in different pixel formats
        // and the loop below compares byte with byte.
        SDL_Surface* ca = SDL_ConvertSurfaceFormat(sa, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_Surface* cb = SDL_ConvertSurfaceFormat(sb, SDL_PIXELFORMAT_RGBA32, 0);
        double sum = 0;
        for (int y = 0; y < ca->h; ++y) {
            // Rows are found by pitch, not by width times 4, because a surface may pad its rows.
            const auto* ra = static_cast<const Uint8*>(ca->pixels) + y * ca->pitch;
            const auto* rb = static_cast<const Uint8*>(cb->pixels) + y * cb->pitch;
            for (int x = 0; x < ca->w * 4; ++x) sum += std::abs(int(ra[x]) - int(rb[x]));
        }
        // Alpha counts as a channel too, hence the 4. A single pixel that differs by 8 in red and
        // by nothing else gives 8 / 4 = 2.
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
    // Both runs share scene, seed, size and moment, so what is left to differ is the way the frame
    // is drawn. They also share the trace path, which works because one run ends before the other
    // starts.
    const std::string common = std::string(" --scene game --room room10 --seed 2 --max-time 3 --at 2 --set logLevel=error --window 540x960"
                                           " --trace ") + (dir / "trace").string();
    const std::string window = (dir / "window.png").string(), headless = (dir / "headless.png").string();
    // The display stack (dbus, GL drivers) keeps memory to the end; that is not ours to find.
    const int w = std::system(("ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy timeout 60 xvfb-run -a -s '-screen 0 600x1000x24' " VELUN_BINARY +
                               common + " --screenshot " + window + " >/dev/null 2>&1").c_str());
    const int h = std::system((VELUN_BINARY + common + " --headless --screenshot " + headless + " >/dev/null 2>&1").c_str());
    ASSERT_EQ(w, 0) << "the window run failed";
    ASSERT_EQ(h, 0);
    const double diff = meanDifference(window, headless);
    // This check is needed beside the next one: the -1 for unequal sizes would pass as less than
    // 3.
    EXPECT_GE(diff, 0) << "the two pictures differ in size";
    EXPECT_LT(diff, 3.0);
    std::filesystem::remove_all(dir);
}

// Rows of the picture holding text: runs of rows with pixels far lighter than the background.
std::vector<std::pair<int, int>> textRows(SDL_Surface* rgba, Uint8 background) {
    // Each pair holds the first and last row of a run, both inclusive: light rows 10 to 12 and 20
    // give {10, 12} and {20, 20}. Red and green must both exceed the background by more than 150,
    // so a background of 30 asks for at least 181. With a background of 105 or more nothing can
    // qualify and the result is empty.
    std::vector<std::pair<int, int>> runs;
    bool inRun = false;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        bool light = false;
        for (int x = 0; x < rgba->w && !light; ++x) light = row[x * 4] > background + 150 && row[x * 4 + 1] > background + 150;
        // The new run has to be pushed before the next line reads runs.back(), which needs an
        // element.
        if (light && !inRun) runs.push_back({y, y});
        if (light) runs.back().second = y;
        inRun = light;
    }
    return runs;
}

// A second launch on a profile the first one holds says so in the window, in Persian, and ends
// with its own status, leaving the profile to the first.
TEST(WindowShot, ASecondLaunchOnAnOpenProfileSaysSoInTheWindow) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run here";
    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() / ("velun-second-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    const std::string profile = (dir / "profile.sqlite3").string();
    // argv below points into these strings, so the vector must stay unchanged until the process is
    // spawned. The large --max-time keeps the first launch alive while the second one comes and
    // goes.
    std::vector<std::string> args = {VELUN_BINARY, "--headless", "--profile", profile, "--max-time", "100000",
                                     "--set", "logLevel=off", "--trace", (dir / "first.jsonl").string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t first = -1;
    // Spawned without a shell in between, so the pid is the game's own: the /proc lookup and the
    // signal below both depend on that.
    ASSERT_EQ(posix_spawn(&first, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    // The first launch holds the profile once its lock file is open.
    bool holding = false;
    // Waits up to 2000 x 5 ms, about 10 s. Starting the second launch earlier could let it take
    // the profile first. The error codes cover a process that has no fd directory and a descriptor
    // that closes before its link is read.
    for (int i = 0; i < 2000 && !holding; ++i) {
        std::error_code ec;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(first) + "/fd", ec))
            holding = holding || std::filesystem::read_symlink(fd.path(), ec) == profile + "-lock";
        if (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const std::string shot = (dir / "second.png").string();
    // Without a holder the second launch is pointless; -1 stands in, and the check of holding
    // below fails first.
    const int second = holding ? std::system(("ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy timeout 60 xvfb-run -a -s "
                                              "'-screen 0 600x1000x24' " VELUN_BINARY " --profile " + profile +
                                              " --screenshot " + shot + " --at 0.5 --max-time 1 >" +
                                              (dir / "second.log").string() + " 2>&1").c_str())
                                 : -1;
    // Stopped and reaped before the first ASSERT after the spawn, because a failing ASSERT returns
    // at once and would leave the process running.
    kill(first, SIGTERM);
    int firstStatus = 0;
    waitpid(first, &firstStatus, 0);
    ASSERT_TRUE(holding) << "the first launch never opened the profile";
    ASSERT_TRUE(WIFEXITED(second));
    // The exact number matters: timeout ends with 124 when it has to stop the game, which must not
    // pass for a refusal.
    EXPECT_EQ(WEXITSTATUS(second), 4);
    EXPECT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0) << "the first went on undisturbed";

    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_NE(loaded, nullptr) << "no picture of the second launch";
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    // The top left pixel serves as the background colour, and its first byte is red. The pointer
    // leads into rgba, so that surface may be freed only after the last call of width.
    const auto* corner = static_cast<const Uint8*>(rgba->pixels);
    EXPECT_LT(corner[0], 60) << "a dark background";
    // Two lines of light text across the middle, each at least 14 px high, the first the longer.
    const auto rows = textRows(rgba, corner[0]);
    // An ASSERT, because rows[0] and rows[1] are read further down.
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& [top, bottom] : rows) {
        EXPECT_GE(bottom - top + 1, 14);
        // Both lines lie in the middle third: in a picture 900 px high, below row 300 and above
        // row 600.
        EXPECT_GT(top, rgba->h / 3);
        EXPECT_LT(bottom, rgba->h * 2 / 3);
    }
    // Distance between the outermost light columns of a run. The start values lie outside the
    // picture, so the first light pixel sets both ends.
    auto width = [&](std::pair<int, int> run) {
        int left = rgba->w, right = -1;
        for (int y = run.first; y <= run.second; ++y) {
            const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x)
                if (row[x * 4] > corner[0] + 150) left = std::min(left, x), right = std::max(right, x);
        }
        return right - left;
    };
    EXPECT_GT(width(rows[0]), width(rows[1]));
    SDL_FreeSurface(rgba);
    std::filesystem::remove_all(dir);
}

// On a laptop's 1366 x 768 screen the default window fits, title bar and all, in the portrait shape.
TEST(WindowShot, TheDefaultWindowFitsASmallScreen) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run here";
    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() / ("velun-fit-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    const std::string shot = (dir / "window.png").string();
    const int rc = std::system(("ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy timeout 60 xvfb-run -a -s '-screen 0 1366x768x24' " VELUN_BINARY
                                " --frames 10 --at 0 --set logLevel=error --profile " + (dir / "p.db").string() +
                                " --screenshot " + shot + " >/dev/null 2>&1").c_str());
    ASSERT_EQ(rc, 0);
    SDL_Surface* s = IMG_Load(shot.c_str());
    ASSERT_NE(s, nullptr);
    // Leaves 48 px of the screen's height for the title bar and the like, so the picture may be at
    // most 720 px high.
    EXPECT_LE(s->h + 48, 768);
    EXPECT_GE(s->h, 600);
    // At a height of 720 the ideal width is 405, and the tolerance allows 402 to 408.
    EXPECT_NEAR(double(s->w) / s->h, 9.0 / 16, 0.005);
    SDL_FreeSurface(s);
    std::filesystem::remove_all(dir);
}

// A player's launch draws its own match: two windows opened without --seed name their seeds in the
// log and seat different opponents.
TEST(WindowSeed, TwoLaunchesWithoutASeedSeatDifferentOpponentsAndLogTheirSeeds) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run here";
    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() / ("velun-seed-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    // The dump at 12 s comes before the 13 s limit of the runs, so it is in the trace when they
    // end.
    std::ofstream(dir / "script.jsonl") << "{\"t\": 12, \"do\": \"dump\"}\n";
    // What one launch shows of its randomness: the whole log line with the seed, and the
    // opponents' names in the order of the dump.
    struct Launch {
        std::string seed;
        std::vector<std::string> opponents;
    };
    std::vector<Launch> launches;
    for (int i = 0; i < 2; ++i) {
        // Trace and profile are separate for each launch, so nothing the first one saved can
        // influence the second.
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
    // Both entries exist here, because a failed run would have left the test at the ASSERT in the
    // loop.
    EXPECT_NE(launches[0].seed, launches[1].seed);
    EXPECT_NE(launches[0].opponents, launches[1].opponents);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace velun
