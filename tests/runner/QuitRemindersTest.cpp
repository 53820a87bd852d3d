#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/Json.h"

extern char** environ;

namespace velun {
namespace {

// The real game binary and data: however the application ends, the three come-back reminders
// are scheduled once, and the schedule carries over to the next launch.
class QuitReminders : public ::testing::Test {
protected:
    QuitReminders() {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("velun-quit-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
    }
    ~QuitReminders() override { std::filesystem::remove_all(dir); }

    std::vector<std::string> args(const std::string& scene, const std::string& script, const std::string& extra = "") {
        std::ofstream(dir / "script.jsonl") << script;
        std::vector<std::string> a = {VELUN_BINARY, "--headless", "--scene", scene, "--seed", "3", "--profile",
                                      (dir / "profile.db").string(), "--trace", (dir / "trace.jsonl").string(),
                                      "--script", (dir / "script.jsonl").string()};
        if (scene == "game") a.insert(a.end(), {"--room", "room5"});
        if (!extra.empty()) a.insert(a.end(), {"--set", extra});
        return a;
    }
    // Starts the binary; with `signalAfter`, sends it SIGTERM that long after its first scene is in the
    // trace; returns its exit status.
    int launch(const std::vector<std::string>& a, double signalAfter = -1) {
        std::vector<char*> argv;
        for (auto& s : a) argv.push_back(const_cast<char*>(s.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
        if (signalAfter >= 0) {
            for (int i = 0; i < 1000 && !sceneInTrace(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(signalAfter * 1000)));
            kill(pid, SIGTERM);
        }
        int st = 0;
        waitpid(pid, &st, 0);
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    std::vector<Json> notes(const std::string& op) {
        std::vector<Json> out;
        std::ifstream in(dir / "trace.jsonl");
        for (std::string line; std::getline(in, line);) {
            Json e = Json::parse(line);
            if (e["ev"] == "notify" && e["op"] == op) out.push_back(std::move(e));
        }
        return out;
    }
    bool sceneInTrace() {
        std::ifstream in(dir / "trace.jsonl");
        for (std::string line; std::getline(in, line);)
            if (line.find("\"ev\":\"scene\"") != std::string::npos) return true;
        return false;
    }
    bool quitInTrace() {
        std::ifstream in(dir / "trace.jsonl");
        for (std::string line; std::getline(in, line);)
            if (Json::parse(line)["ev"] == "quit") return true;
        return false;
    }
    std::vector<std::string> toasts() {
        std::vector<std::string> out;
        std::ifstream in(dir / "trace.jsonl");
        for (std::string line; std::getline(in, line);)
            if (Json e = Json::parse(line); e["ev"] == "toast") out.push_back(e["text"]);
        return out;
    }
    static std::vector<std::string> channels(const std::vector<Json>& scheduled) {
        std::vector<std::string> out;
        for (auto& e : scheduled) out.push_back(e["channel"]);
        return out;
    }
    std::filesystem::path dir;
};

struct EndCase {
    const char* name;
    const char* scene;
    const char* script;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class WaysToEnd : public QuitReminders, public ::testing::WithParamInterface<EndCase> {};

TEST_P(WaysToEnd, ScheduleTheThreeComeBackRemindersOnce) {
    const EndCase c = GetParam();
    ASSERT_EQ(launch(args(c.scene, c.script)), 0);
    EXPECT_TRUE(quitInTrace());
    EXPECT_EQ(channels(notes("schedule")),
              (std::vector<std::string>{"channel_idQuit1", "channel_idQuit2", "channel_idQuit3"}));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, WaysToEnd,
    ::testing::Values(
        // The window closed (or the menu's quit) in the menu, and in a match.
        EndCase{"closedInTheMenu", "menu", R"({"t": 12, "do": "quit"})"},
        EndCase{"closedInAMatch", "game", R"({"t": 20, "do": "quit"})"},
        // Leaving during a match: the watchdog ends the application.
        EndCase{"watchdogInAMatch", "game", R"({"t": 30, "do": "pause"})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuitReminders, ATerminateSignalEndsTheGameLikeClosingItsWindow) {
    // A run long enough in virtual time that only the signal can end it.
    auto a = args("menu", "", "logLevel=off");
    a.insert(a.end(), {"--max-time", "1000000"});
    EXPECT_EQ(launch(a, 0.3), 0);
    EXPECT_TRUE(quitInTrace());
    EXPECT_EQ(notes("schedule").size(), 3u);
}

// The next launch finds the schedule: its quit replaces exactly the pending three, with new ids.
TEST_F(QuitReminders, TheNextLaunchReplacesThePendingRemindersWithNewIds) {
    ASSERT_EQ(launch(args("menu", R"({"t": 12, "do": "quit"})")), 0);
    std::vector<int> first;
    for (auto& e : notes("schedule")) first.push_back(e["id"]);
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(launch(args("menu", R"({"t": 12, "do": "quit"})")), 0);
    std::vector<int> cancelled, second;
    for (auto& e : notes("cancel")) cancelled.push_back(e["id"]);
    for (auto& e : notes("schedule")) second.push_back(e["id"]);
    EXPECT_EQ(cancelled, first);
    ASSERT_EQ(second.size(), 3u);
    for (int id : second) EXPECT_GT(id, first.back());
}

// Leaving the game in the middle of a match ends it, as the rules say; the next start says why, once.
TEST_F(QuitReminders, AMatchLeftByHidingTheGameIsExplainedAtTheNextStart) {
    const std::string why = "مسابقهٔ قبلی تمام شد، چون وسط مسابقه از بازی بیرون رفتی.";
    const auto told = [&] {
        const auto t = toasts();
        return std::count(t.begin(), t.end(), why);
    };
    // Hidden in the menu: nothing ends, nothing to tell.
    ASSERT_EQ(launch(args("menu", R"({"t": 8, "do": "pause"}
{"t": 9, "do": "resume"}
{"t": 12, "do": "quit"})")), 0);
    ASSERT_EQ(launch(args("menu", R"({"t": 12, "do": "quit"})")), 0);
    EXPECT_EQ(told(), 0);

    ASSERT_EQ(launch(args("game", R"({"t": 30, "do": "pause"})")), 0);
    EXPECT_TRUE(quitInTrace());
    ASSERT_EQ(launch(args("menu", R"({"t": 12, "do": "quit"})")), 0);
    EXPECT_EQ(told(), 1);
    ASSERT_EQ(launch(args("menu", R"({"t": 12, "do": "quit"})")), 0);
    EXPECT_EQ(told(), 0);
}

}  // namespace
}  // namespace velun
