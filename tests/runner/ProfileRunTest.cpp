// Whole runs of the game binary on a profile file: killed in the middle of a room entry, or with
// the disk filling under it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "platform/Json.h"
#include "platform/sqlite/SqliteProfileStore.h"
#include "tests/sqlite/PlainDatabase.h"
#include "tests/sqlite/TempDir.h"

extern char** environ;

namespace velun {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A returning player with 100 coins and "room10" unlocked.
void returningPlayer(const fs::path& file) {
    auto opened = SqliteProfileStore::open(file);
    ProfileStore& s = *opened.store;
    s.setInt("itsFirsTimeUserInstallOurGame", 1);
    s.setInt("itsFirsTimeUserInstallOurGame2", 1);
    s.setInt("velun-tutorials", 1);
    s.setInt("velun-rateUs", 1);
    s.setInt("velun-coins", 100);
    s.setInt("velun-userPlayedRoom5ThreeTime", 3);
    ASSERT_TRUE(s.commit());
}

// A key's value as the file holds it now, read from outside while the game may be running.
std::string stored(const fs::path& file, const std::string& key) {
    try {
        const auto rows = test::query(file, "SELECT value FROM profile WHERE key = '" + key + "'");
        return rows.empty() ? "" : rows[0][0];
    } catch (const std::exception&) {
        return "";  // busy for a moment
    }
}

// A game running headless on the profile in dir; its trace (when asked for on standard output) and its
// errors come through a pipe, which no file size limit touches.
struct Game {
    pid_t pid = -1;
    int output = -1;
    std::string text;
    std::thread reader;
    int wait() {
        int status = 0;
        waitpid(pid, &status, 0);
        if (reader.joinable()) reader.join();
        return status;
    }
};

void start(Game& g, const fs::path& dir, const std::string& script, double maxTime, const std::string& trace) {
    std::ofstream(dir / "script.jsonl") << script;
    std::vector<std::string> args = {VELUN_BINARY, "--headless", "--profile", (dir / "profile.sqlite3").string(),
                                     "--set", "services=loopback", "--set", "logLevel=off",
                                     "--script", (dir / "script.jsonl").string(), "--trace", trace,
                                     "--max-time", std::to_string(maxTime)};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    if (posix_spawn(&g.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) g.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    g.output = fds[0];
    g.reader = std::thread([&g] {
        char buffer[4096];
        for (ssize_t n; (n = read(g.output, buffer, sizeof buffer)) > 0;) g.text.append(buffer, static_cast<size_t>(n));
        close(g.output);
    });
}

std::vector<Json> traceOf(const std::string& text) {
    std::vector<Json> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with("{")) out.push_back(Json::parse(line, nullptr, false));
    return out;
}

std::vector<std::string> toasts(const std::vector<Json>& trace) {
    std::vector<std::string> out;
    for (const Json& e : trace)
        if (e.value("ev", "") == "toast") out.push_back(e.value("text", ""));
    return out;
}

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(200us);
    }
    return false;
}

const std::string enterRoom10 = R"({"t": 8, "do": "tap", "target": "ui/rooms/room10/room10"})" "\n";

struct KillCase {
    const char* name;
    const char* checkAnswer;  // the script line that answers the internet check
    int coinsAfterRestart;
};

void PrintTo(const KillCase& c, std::ostream* out) { *out << c.name; }

class KilledEntry : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledEntry, TheFeeOfAMatchThatNeverBeganComesBackAtTheNextStart) {
    const KillCase c = GetParam();
    const int kills = 12;
    std::mt19937 random(7);
    int survived = 0;
    for (int trial = 0; trial < kills; ++trial) {
        SCOPED_TRACE("kill " + std::to_string(trial));
        test::TempDir dir;
        const fs::path file = dir.path() / "profile.sqlite3";
        returningPlayer(file);
        Game game;
        start(game, dir.path(), std::string(c.checkAnswer) + "\n" + enterRoom10, 2000, "-");
        ASSERT_GT(game.pid, 0);
        // The fee is taken (and the entry recorded) in one frame; the kill lands a little later.
        const bool charged = waitFor([&] { return stored(file, "velun-coins") == "70"; });
        const std::string settledAs = c.coinsAfterRestart == 70 ? "0" : "30";
        const bool reached = charged && waitFor([&] { return stored(file, "velun-pendingEntry") == settledAs; });
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
        ::kill(game.pid, SIGKILL);
        const int status = game.wait();
        ASSERT_TRUE(charged && reached) << "the entry never reached the state this case kills in";
        ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended by itself before the kill";

        Game again;
        start(again, dir.path(), "", 3, "-");
        const int restartStatus = again.wait();
        EXPECT_TRUE(WIFEXITED(restartStatus) && WEXITSTATUS(restartStatus) == 0);
        EXPECT_EQ(stored(file, "velun-coins"), std::to_string(c.coinsAfterRestart));
        EXPECT_EQ(stored(file, "velun-pendingEntry"), "0");
        const auto told = toasts(traceOf(again.text));
        EXPECT_EQ(std::count(told.begin(), told.end(), "30 سکه‌ی ورود به اتاق برگشت :)"),
                  c.coinsAfterRestart == 100 ? 1 : 0);
        survived += stored(file, "velun-coins") == std::to_string(c.coinsAfterRestart);
    }
    std::cout << c.name << ": " << survived << " of " << kills << " kills settled right\n";
}

INSTANTIATE_TEST_SUITE_P(
    Windows, KilledEntry,
    ::testing::Values(
        KillCase{"DuringTheInternetCheck", R"({"t": 0, "do": "http", "url": "127.0.0.1:8787/", "delay": 1000})", 100},
        KillCase{"AfterTheMatchBegan", R"({"t": 0, "do": "http", "url": "127.0.0.1:8787/", "status": 200})", 70}),
    [](const auto& info) { return std::string(info.param.name); });

// The wheel is stopped or a card turned by the game ending: killed while the wheel spins (its prize
// drawn, not yet paid), or quit in the moment a chosen card turns. The source stays used (no second
// spin by quitting) and the prize is paid, with a toast, at the next start, and only then.
struct PrizeCase {
    const char* name;
    const char* script;
    bool kill;  // else the script quits
};

void PrintTo(const PrizeCase& c, std::ostream* out) { *out << c.name; }

class EndedPrize : public ::testing::TestWithParam<PrizeCase> {};

TEST_P(EndedPrize, IsPaidWithAToastAtTheNextStart) {
    const PrizeCase c = GetParam();
    const std::string prefix = std::string(c.name).starts_with("Wheel") ? "fcRoulettex" : "fcDailyx";
    const std::string source = prefix == "fcDailyx" ? "daily" : "roulette";
    // The wheel spins some milliseconds of a run that goes as fast as it can: a kill may land after
    // the pay. Every kill must leave the prize paid once; enough of them must land in the spin.
    const int trials = c.kill ? 8 : 1;
    int inTheSpin = 0;
    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        test::TempDir dir;
        const fs::path file = dir.path() / "profile.sqlite3";
        returningPlayer(file);
        Game game;
        start(game, dir.path(), c.script, 2000, "-");
        ASSERT_GT(game.pid, 0);
        std::string pending;
        int status = 0;
        if (c.kill) {
            const bool decided = waitFor([&] {
                pending = stored(file, "velun-pendingPrize");
                return !pending.empty() || stored(file, "velun-coins") != "100";
            });
            ::kill(game.pid, SIGKILL);
            status = game.wait();
            ASSERT_TRUE(decided) << "the prize was never drawn";
            ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended by itself before the kill";
        } else {
            status = game.wait();
            ASSERT_TRUE(WIFEXITED(status)) << status;
        }
        pending = stored(file, "velun-pendingPrize");
        EXPECT_EQ(stored(file, "velun-freeCoinsDate" + source), "2026-12-23") << "the source stays used";
        const int coinsAtTheEnd = std::stoi(stored(file, "velun-coins"));
        int prize = coinsAtTheEnd - 100;
        if (!pending.empty()) {
            ++inTheSpin;
            ASSERT_EQ(coinsAtTheEnd, 100) << "decided and not yet paid";
            ASSERT_TRUE(pending.starts_with(prefix)) << pending;
            prize = std::stoi(pending.substr(prefix.size()));
        }
        ASSERT_GT(prize, 0);

        Game again;
        start(again, dir.path(), "", 3, "-");
        const int restartStatus = again.wait();
        EXPECT_TRUE(WIFEXITED(restartStatus) && WEXITSTATUS(restartStatus) == 0);
        EXPECT_EQ(stored(file, "velun-coins"), std::to_string(100 + prize)) << "paid once";
        EXPECT_EQ(stored(file, "velun-pendingPrize"), "");
        std::string digits;
        for (char d : std::to_string(prize)) digits += std::string("۰۱۲۳۴۵۶۷۸۹").substr((d - '0') * 2, 2);
        const auto told = toasts(traceOf(again.text));
        EXPECT_EQ(std::count(told.begin(), told.end(), digits + " سکه‌ی جایزه‌ات رسید :)"), pending.empty() ? 0 : 1);
    }
    std::cout << c.name << ": " << inTheSpin << " of " << trials << " ends came between the draw and the pay\n";
    EXPECT_GE(inTheSpin, c.kill ? 2 : 1);
}

const char* const kSpin = R"({"t": 12, "do": "tap", "target": "ui/freeCoins/roulette"}
{"t": 14, "do": "tap", "target": "ui/roulette/wheel"}
)";
const char* const kTurnAndQuit = R"({"t": 12, "do": "tap", "target": "ui/freeCoins/daily"}
{"t": 14, "do": "tap", "target": "ui/dailyCards/cart2"}
{"t": 14.2, "do": "quit"}
)";

INSTANTIATE_TEST_SUITE_P(Ends, EndedPrize,
                         ::testing::Values(PrizeCase{"WheelKilledWhileItSpins", kSpin, true},
                                           PrizeCase{"CardQuitWhileItTurns", kTurnAndQuit, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The disk stops taking writes while the game runs (a file size limit of 0 set on the running game,
// so that no write of any file gets through, journal or checkpoint alike).
TEST(FullDisk, ARunWhoseWritesFailTellsThePlayerOnceLogsOnceAndEndsNonZero) {
    test::TempDir dir;
    const fs::path file = dir.path() / "profile.sqlite3";
    returningPlayer(file);
    // The entry waits long for its check, then fails and gives the fee back: a write that cannot land.
    const std::string script =
        R"({"t": 0, "do": "http", "url": "127.0.0.1:8787/", "fail": true, "delay": 300})" "\n" + enterRoom10;
    Game game;
    start(game, dir.path(), script, 1000, "-");
    ASSERT_TRUE(waitFor([&] { return stored(file, "velun-pendingEntry") == "30"; }));
    const rlimit limit{0, RLIM_INFINITY};
    ASSERT_EQ(prlimit(game.pid, RLIMIT_FSIZE, &limit, nullptr), 0);
    const int status = game.wait();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_NE(WEXITSTATUS(status), 0) << "a run that ends with progress not on disk has failed";
    EXPECT_NE(game.text.find("changed keys are lost"), std::string::npos);

    const auto trace = traceOf(game.text);
    const auto told = toasts(trace);
    EXPECT_EQ(std::count(told.begin(), told.end(), "جا برای ذخیره نیست؛ پیشرفتت ذخیره نمی‌شود :/"), 1);
    int logged = 0;
    for (const Json& e : trace)
        if (e.value("ev", "") == "log" && e.value("line", "").find("profile") != std::string::npos) ++logged;
    // Opened, failed, not being saved, not saved at the end, closed with unsaved keys: some 5000
    // failing frames say it no more often than that.
    EXPECT_LE(logged, 6) << "the log hears of changes, not of every frame";
    EXPECT_EQ(stored(file, "velun-coins"), "70") << "the file keeps its last saved state";
    EXPECT_EQ(stored(file, "velun-pendingEntry"), "30") << "so the next start gives the fee back";
}

// No file may grow from the start (as on a full disk): the healthy profile stays where it is, the
// session runs on a copy of it, the player is told once, and the run ends non-zero with its changes.
TEST(StartTrouble, AFullDiskAtStartLeavesTheProfileInPlaceAndRunsOnACopy) {
    test::TempDir dir;
    const fs::path file = dir.path() / "profile.sqlite3";
    returningPlayer(file);
    std::ifstream before(file, std::ios::binary);
    const std::string original{std::istreambuf_iterator<char>(before), {}};
    const std::string command = "ulimit -f 0; exec " + std::string(VELUN_BINARY) + " --headless --profile " +
                                file.string() + " --set services=loopback --set logLevel=off --trace - --max-time 20";
    FILE* p = popen(("sh -c '" + command + "' 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
    const int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "the session's changes never reached the file";
    const auto told = toasts(traceOf(out));
    EXPECT_EQ(std::count(told.begin(), told.end(), "پروفایلت باز نشد؛ فعلا پیشرفتت ذخیره نمی‌شود :/"), 1);
    std::ifstream after(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), original);
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string().find(".broken-"), std::string::npos) << entry.path();
    // The copy held the player's profile: no first-run block wrote the coins back to 60.
    int firstRunCoins = 0;
    for (const Json& e : traceOf(out))
        firstRunCoins += e.value("ev", "") == "pref" && e.value("key", "") == "velun-coins" && e.value("value", 0) == 60;
    EXPECT_EQ(firstRunCoins, 0);
    EXPECT_EQ(stored(file, "velun-coins"), "100");
}

}  // namespace
}  // namespace velun
