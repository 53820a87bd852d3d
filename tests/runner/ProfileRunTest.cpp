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
#include <set>
#include <map>
#include <sys/stat.h>
#include <sqlite3.h>
#include <sstream>
#include <mutex>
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
    std::mutex textLock;
    std::thread reader;
    // What the game wrote so far, while it runs.
    std::string sofar() {
        std::lock_guard<std::mutex> hold(textLock);
        return text;
    }
    int wait() {
        int status = 0;
        waitpid(pid, &status, 0);
        if (reader.joinable()) reader.join();
        return status;
    }
};

void launch(Game& g, std::vector<std::string> args);

// `prefix` runs the game under another program (setpriv); `name` names the script, so that two games
// in one folder each have their own.
void start(Game& g, const fs::path& dir, const std::string& script, double maxTime, const std::string& trace,
           std::vector<std::string> prefix = {}, const std::string& name = "script", const std::string& set = "") {
    const fs::path file = dir / (name + ".jsonl");
    std::ofstream(file) << script;
    std::vector<std::string> args = {VELUN_BINARY, "--headless", "--profile", (dir / "profile.sqlite3").string(),
                                     "--set", "services=loopback", "--set", "logLevel=off",
                                     "--script", file.string(), "--trace", trace,
                                     "--max-time", std::to_string(maxTime)};
    if (!set.empty()) args.insert(args.end(), {"--set", set});
    prefix.insert(prefix.end(), args.begin(), args.end());
    launch(g, std::move(prefix));
}

void launch(Game& g, std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    if (posix_spawnp(&g.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) g.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    g.output = fds[0];
    g.reader = std::thread([&g] {
        char buffer[4096];
        for (ssize_t n; (n = read(g.output, buffer, sizeof buffer)) > 0;) {
            std::lock_guard<std::mutex> hold(g.textLock);
            g.text.append(buffer, static_cast<size_t>(n));
        }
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

// A returning player with `coins` and everything else a first start writes, in a fresh profile.
void playerWith(const fs::path& file, int coins) {
    auto opened = SqliteProfileStore::open(file);
    ProfileStore& s = *opened.store;
    s.setInt("itsFirsTimeUserInstallOurGame", 1);
    s.setInt("itsFirsTimeUserInstallOurGame2", 1);
    s.setInt("velun-tutorials", 1);
    s.setInt("velun-rateUs", 1);
    s.setInt("velun-skin0", 1);
    s.setInt("velun-coins", coins);
    s.setString("velun-playername", "مهسا");
    for (const char* source : {"ad", "roulette", "daily", "rate", "invite"}) {
        s.setString(std::string("velun-freeCoinsDate") + source, "0000-00-00");
        s.setString(std::string("velun-freeCoinsTime") + source, "00:00:01");
    }
    ASSERT_TRUE(s.commit());
}

int exitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

// Two launches at once on one profile (two clicks on the launcher): one buys a skin for its 60 coins,
// the other takes a 5-coin video reward. However the two meet, the profile ends as one of them alone
// or both one after the other would leave it, and a launch that finds the other open says so.
TEST(TwoLaunches, OneProfileNeverEndsInAStateNoOrderOfTheTwoCouldReach) {
    const std::string buySkin = R"({"t": 8, "do": "tap", "target": "ui/skinShop/right"})" "\n"
                                R"({"t": 8.5, "do": "tap", "target": "ui/skinShop/buy"})" "\n";
    const std::string takeReward = R"({"t": 8, "do": "tap", "target": "ui/freeCoins/ad"})" "\n";
    const std::set<std::string> reachable = {
        "0 coins, skin 1",   // the purchase alone
        "65 coins, no skin",  // the reward alone
        "5 coins, skin 1",   // both, in either order
    };
    const int tries = 12;
    int toldAlreadyOpen = 0;
    std::map<std::string, int> ends;
    for (int trial = 0; trial < tries; ++trial) {
        SCOPED_TRACE("try " + std::to_string(trial));
        test::TempDir dir;
        const fs::path file = dir.path() / "profile.sqlite3";
        playerWith(file, 60);
        Game skin, reward;
        // Half the tries the later launch waits for the earlier to close, half it gives up at once.
        const std::string wait = trial % 2 ? "" : "profileLockWait=0";
        start(skin, dir.path(), buySkin, 10, "-", {}, "skin", wait);
        start(reward, dir.path(), takeReward, 10, "-", {}, "reward", wait);
        for (Game* g : {&skin, &reward}) {
            const int code = exitCode(g->wait());
            EXPECT_TRUE(code == 0 || code == 4) << "status " << code << "\n" << g->text.substr(0, 2000);
            if (code == 4) {
                ++toldAlreadyOpen;
                EXPECT_NE(g->text.find("velun: the game is already open on the profile"), std::string::npos) << g->text;
            }
        }
        const std::string state =
            stored(file, "velun-coins") + " coins, " + (stored(file, "velun-skin1") == "1" ? "skin 1" : "no skin");
        EXPECT_TRUE(reachable.count(state)) << state;
        ++ends[state];
    }
    std::cout << "two launches: " << toldAlreadyOpen << " of " << tries << " second launches told the game was open;";
    for (const auto& [state, count] : ends) std::cout << " " << count << " ended with " << state << ";";
    std::cout << "\n";
}

// A profile that was read-only for a run (SQLite then makes its journal's files with that mode) saves
// again once it is writable, and the read-only run tells the player the real cause. As root the runs
// are made as nobody, for whom file modes count.
TEST(ReadOnlyProfile, SavesAgainOnceWritableAndTheReadOnlyRunSaysWhy) {
    const bool root = geteuid() == 0;
    if (root && std::system("command -v setpriv >/dev/null 2>&1") != 0) GTEST_SKIP() << "no setpriv here";
    const std::vector<std::string> asNobody =
        root ? std::vector<std::string>{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"}
             : std::vector<std::string>{};
    // A checkout in a folder only root may enter cannot be run as nobody.
    if (root && std::system("setpriv --reuid=65534 --regid=65534 --clear-groups " VELUN_BINARY
                            " --headless --max-time 0.1 --set logLevel=off >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "nobody cannot run the game from this checkout";
    test::TempDir dir;
    const fs::path file = dir.path() / "profile.sqlite3";
    playerWith(file, 100);
    if (root)
        for (const auto& entry : fs::directory_iterator(dir.path())) ASSERT_EQ(chown(entry.path().c_str(), 65534, 65534), 0);
    if (root) ASSERT_EQ(chown(dir.path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);

    Game readOnly;
    start(readOnly, dir.path(), "", 3, "-", asNobody);
    EXPECT_EQ(exitCode(readOnly.wait()), 3) << readOnly.text.substr(0, 2000);
    const auto told = toasts(traceOf(readOnly.text));
    EXPECT_EQ(std::count(told.begin(), told.end(), "پروفایلت فقط خواندنی است؛ پیشرفتت ذخیره نمی‌شود :/"), 1)
        << readOnly.text.substr(0, 3000);
    EXPECT_EQ(std::count(told.begin(), told.end(), "جا برای ذخیره نیست؛ پیشرفتت ذخیره نمی‌شود :/"), 0)
        << "the disk has room: that would send the player to the wrong cause";

    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("writable run " + std::to_string(run));
        Game writable;
        start(writable, dir.path(), "", 3, "-", asNobody);
        EXPECT_EQ(exitCode(writable.wait()), 0) << writable.text.substr(0, 2000);
        EXPECT_EQ(stored(file, "velun-aiPossibility"), "88") << "the menu's write reached the file";
    }
}

struct HostileValue {
    const char* name;
    const char* key;
    const char* sql;       // puts the hostile row in place
    const char* restored;  // what the file holds for the key after one run
};

void PrintTo(const HostileValue& c, std::ostream* out) { *out << c.name; }

class HostileValueRun : public ::testing::TestWithParam<HostileValue> {};

// One row out of its range or of the wrong kind is set back to its first-run value alone, the player
// is told, and every other row is kept; no sum made from it overflows and no name outgrows the screen.
TEST_P(HostileValueRun, IsSetBackAloneAndTheRestOfTheProfileIsKept) {
    const HostileValue c = GetParam();
    test::TempDir dir;
    const fs::path file = dir.path() / "profile.sqlite3";
    playerWith(file, 1500);
    {
        auto opened = SqliteProfileStore::open(file);
        opened.store->setInt("velun-skin3", 1);
        opened.store->setInt("velun-userPlayedRoom5ThreeTime", 3);
        ASSERT_TRUE(opened.store->commit());
    }
    test::execute(file, c.sql);
    const std::map<std::string, std::string> kept = {{"velun-coins", "1500"},
                                                     {"velun-playername", "مهسا"},
                                                     {"velun-skin3", "1"},
                                                     {"velun-userPlayedRoom5ThreeTime", "3"},
                                                     {"velun-freeCoinsTimead", "00:00:01"}};
    Game game;
    start(game, dir.path(), "", 4, "-");
    EXPECT_EQ(exitCode(game.wait()), 0) << game.text.substr(0, 2000);
    const std::string now = stored(file, c.key);
    EXPECT_TRUE(now == c.restored) << now.size() << " bytes: " << now.substr(0, 60);
    for (const auto& [key, value] : kept)
        if (key != c.key) EXPECT_EQ(stored(file, key), value) << key << " is kept";
    const auto told = toasts(traceOf(game.text));
    EXPECT_EQ(std::count(told.begin(), told.end(), "چیزی نادرست در پروفایلت بود؛ فقط همان را به حالت اول برگرداندیم"), 1);
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string().find(".broken-"), std::string::npos) << "nothing was set aside";
}

#define SET(key, value) "INSERT OR REPLACE INTO profile VALUES ('" key "', 'int', " value ")"
#define SET_TEXT(key, value) "INSERT OR REPLACE INTO profile VALUES ('" key "', 'string', " value ")"

INSTANTIATE_TEST_SUITE_P(
    Rows, HostileValueRun,
    ::testing::Values(
        HostileValue{"CoinsBeyond32Bits", "velun-coins", SET("velun-coins", "1099511627776"), "60"},
        HostileValue{"CoinsAsText", "velun-coins", SET_TEXT("velun-coins", "'many'"), "60"},
        HostileValue{"CoinsAsAReal", "velun-coins", SET("velun-coins", "1.5"), "60"},
        HostileValue{"CoinsAsABlob", "velun-coins", SET("velun-coins", "x'00ff'"), "60"},
        HostileValue{"CoinsBelowZero", "velun-coins", SET("velun-coins", "-5"), "60"},
        HostileValue{"RoomCountAtIntMax", "velun-userPlayedRoom5ThreeTime",
                     SET("velun-userPlayedRoom5ThreeTime", "2147483647"), "0"},
        HostileValue{"StreakAtIntMax", "velun-superboss", SET("velun-superboss", "2147483647"), "0"},
        HostileValue{"CooldownTimeBeyondADay", "velun-freeCoinsTimead",
                     SET_TEXT("velun-freeCoinsTimead", "'2147483647:2147483647:2147483647'"), "00:00:01"},
        HostileValue{"CooldownDateOfNoDay", "velun-freeCoinsDatead", SET_TEXT("velun-freeCoinsDatead", "'2026-13-99'"),
                     "0000-00-00"},
        HostileValue{"NotificationIdAtIntMax", "notifications.nextId", SET("notifications.nextId", "2147483647"), "0"},
        HostileValue{"NicknameOf20000Characters", "velun-playername",
                     "INSERT OR REPLACE INTO profile SELECT 'velun-playername', 'string', "
                     "replace(hex(zeroblob(20000)), '00', 'ب')",
                     "بببببببببب"},
        HostileValue{"OpponentNameOf20000Characters", "velun-name3",
                     "INSERT OR REPLACE INTO profile SELECT 'velun-name3', 'string', replace(hex(zeroblob(20000)), '00', 'x')",
                     "xxxxxxxxxx"},
        HostileValue{"NicknameOfOnePersianLetter", "velun-playername", SET_TEXT("velun-playername", "'ب'"), "player"},
        HostileValue{"NicknameWithAnOverlongSlash", "velun-playername",
                     SET_TEXT("velun-playername", "CAST(x'd985c0afd8b3' AS TEXT)"), "player"}),
    [](const auto& info) { return std::string(info.param.name); });

#undef SET
#undef SET_TEXT

// A nickname of 20,000 characters once ended the game at the next match picture.
TEST(HostileNickname, TheMatchPictureDrawsWithTheNameCapped) {
    test::TempDir dir;
    const fs::path file = dir.path() / "profile.sqlite3";
    playerWith(file, 100);
    test::execute(file, "UPDATE profile SET value = replace(hex(zeroblob(20000)), '00', 'ب') WHERE key = 'velun-playername'");
    Game game;
    launch(game, {VELUN_BINARY, "--headless", "--profile", file.string(), "--set", "logLevel=off", "--scene", "game",
                  "--room", "room5", "--screenshot", (dir.path() / "match.png").string(), "--at", "6", "--max-time", "7"});
    EXPECT_EQ(exitCode(game.wait()), 0) << game.text.substr(0, 2000);
    EXPECT_TRUE(fs::exists(dir.path() / "match.png"));
    const std::string name = stored(file, "velun-playername");
    EXPECT_TRUE(name == "بببببببببب") << name.size() << " bytes: " << name.substr(0, 60);
}

// SIGTERM while the game is still setting up (here while it waits for a profile another program
// holds) ends it as closing the window does, not by the signal's default action.
TEST(StopSignal, DuringTheSetUpEndsTheGameAsAClose) {
    test::TempDir dir;
    const fs::path file = dir.path() / "profile.sqlite3";
    playerWith(file, 100);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> holder(raw, sqlite3_close);
    ASSERT_EQ(sqlite3_exec(raw, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE profile SET value = value",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    Game game;
    start(game, dir.path(), "", 3, "-");
    ASSERT_GT(game.pid, 0);
    // The profile is opened in the set-up, after the handlers are in place; it waits there for the lock.
    const fs::path fds = "/proc/" + std::to_string(game.pid) + "/fd";
    const bool opening = waitFor([&] {
        std::error_code ec;
        for (const auto& fd : fs::directory_iterator(fds, ec))
            if (fs::read_symlink(fd.path(), ec) == file) return true;
        return false;
    });
    ASSERT_TRUE(opening);
    ::kill(game.pid, SIGTERM);
    const int status = game.wait();
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    const auto trace = traceOf(game.text);
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(), [](const Json& e) { return e.value("ev", "") == "quit"; }))
        << "it quit as a close does";
}

// The file handle limit drops to 3 while the game waits for the internet check of a room entry: the
// scene change that follows cannot read its scene, so the menu stays, the player is told, and the
// change goes through once handles are there again.
TEST(TooFewFileHandles, MidSessionKeepTheGameInItsSceneRetryingAndTellThePlayer) {
#ifdef VELUN_SANITIZED
    // The undefined-behaviour checker opens a pipe to look at memory; with no handle free it reports
    // a fault that is not there, and every report ends the run.
    GTEST_SKIP() << "the sanitizer needs file handles";
#endif
    test::TempDir dir;
    const fs::path file = dir.path() / "profile.sqlite3";
    returningPlayer(file);
    const std::string script =
        R"({"t": 0, "do": "http", "url": "127.0.0.1:8787/", "status": 200, "delay": 300})" "\n" + enterRoom10;
    Game game;
    start(game, dir.path(), script, 420, "-");
    ASSERT_GT(game.pid, 0);
    ASSERT_TRUE(waitFor([&] { return stored(file, "velun-pendingEntry") == "30"; }));
    rlimit saved{};
    ASSERT_EQ(prlimit(game.pid, RLIMIT_NOFILE, nullptr, &saved), 0);
    const rlimit few{3, saved.rlim_max};
    ASSERT_EQ(prlimit(game.pid, RLIMIT_NOFILE, &few, nullptr), 0);
    const std::string waiting = "صفحه‌ی بعد هنوز باز نشد؛ دوباره امتحان می‌کنیم...";
    bool told = false;
    waitFor([&] {
        const std::string out = game.sofar();
        told = out.find(waiting) != std::string::npos;
        return told || out.find("was not loaded") != std::string::npos;
    }, 60s);
    ASSERT_EQ(prlimit(game.pid, RLIMIT_NOFILE, &saved, nullptr), 0);
    const int status = game.wait();
    ASSERT_TRUE(told) << game.text.substr(0, 3000);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << game.text.substr(0, 3000);
    const auto trace = traceOf(game.text);
    std::vector<std::string> scenes;
    for (const Json& e : trace)
        if (e.value("ev", "") == "scene") scenes.push_back(e.value("name", ""));
    EXPECT_EQ(scenes, (std::vector<std::string>{"menu", "game"})) << "the menu stayed until the match could load";
    const auto all = toasts(trace);
    EXPECT_EQ(std::count(all.begin(), all.end(), waiting), 1);
}

}  // namespace
}  // namespace velun
