#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/wait.h>

#include "platform/Json.h"
#include "platform/sdl/FontSet.h"

namespace velun {
namespace {

// Runs the game binary headless on the runner's own small scene and reads what it leaves.
class RunnerTest : public ::testing::Test {
protected:
    RunnerTest() {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("velun-runner-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
    }
    ~RunnerTest() override { std::filesystem::remove_all(dir); }

    struct Run {
        int status = -1;
        std::string out;  // standard output and error together
        std::vector<Json> trace;
    };
    Run run(const std::string& args, const std::string& script = "") {
        std::string cmd = std::string(VELUN_BINARY) + " --headless --data " VELUN_SOURCE_DIR "/tests/fixtures/data --scene demo";
        if (!script.empty()) {
            std::ofstream(dir / "script.jsonl") << script;
            cmd += " --script " + (dir / "script.jsonl").string();
        }
        cmd += " --trace " + (dir / "trace.jsonl").string() + " " + args + " 2>&1";
        Run r;
        FILE* p = popen(cmd.c_str(), "r");
        std::array<char, 4096> buf;
        while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
        const int st = pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        std::ifstream in(dir / "trace.jsonl");
        std::string line;
        while (std::getline(in, line)) r.trace.push_back(Json::parse(line));
        return r;
    }
    std::string traceText() {
        std::ifstream in(dir / "trace.jsonl", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::vector<double> timesOf(const Run& r, const std::string& logLine) {
        std::vector<double> out;
        for (auto& e : r.trace)
            if (e["ev"] == "log" && e["line"] == logLine) out.push_back(e["t"].get<double>());
        return out;
    }
    std::filesystem::path dir;
};

TEST_F(RunnerTest, TheSceneRunsItsSequenceAnimatorEventsAndButtonsOnTheVirtualClock) {
    const Run r = run("--max-time 6 --set logLevel=off",
                      "{\"t\": 0.2, \"do\": \"tap\", \"target\": \"go\"}\n"
                      "{\"t\": 3.0, \"do\": \"dump\"}\n"
                      "{\"t\": 4.0, \"do\": \"quit\"}\n");
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_FALSE(r.trace.empty());
    EXPECT_EQ(r.trace.front()["ev"], "scene");
    EXPECT_EQ(r.trace.front()["name"], "demo");
    EXPECT_EQ(timesOf(r, "go tapped"), (std::vector<double>{0.2}));  // the frame at 0.2 takes it
    ASSERT_EQ(timesOf(r, "board ready").size(), 1u);
    EXPECT_NEAR(timesOf(r, "board ready")[0], 0.5 + 1.0 / 60, 0.02);
    // The GET is answered a frame later; then the flash clip runs its 0.25 s and calls back.
    bool fetched = false;
    for (auto& e : r.trace)
        if (e["ev"] == "http") fetched = e["url"] == "http://check.test/a" && e["ok"] == true;
    EXPECT_TRUE(fetched);
    ASSERT_EQ(timesOf(r, "flash over").size(), 1u);
    EXPECT_NEAR(timesOf(r, "flash over")[0], 1.78, 0.05);
    ASSERT_EQ(timesOf(r, "sequence done").size(), 1u);
    EXPECT_NEAR(timesOf(r, "sequence done")[0], 2.05, 0.05);
    bool dumped = false;
    for (auto& e : r.trace)
        if (e["ev"] == "dump") dumped = e.contains("profile");
    EXPECT_TRUE(dumped);
    EXPECT_EQ(r.trace.back()["ev"], "quit");
    EXPECT_NEAR(r.trace.back()["t"].get<double>(), 4.0, 0.02);
}

TEST_F(RunnerTest, TheSameSeedAndInputsGiveTheSameTraceByteForByte) {
    const std::string script = "{\"t\": 0.3, \"do\": \"tap\", \"target\": \"go\"}\n{\"t\": 1, \"do\": \"dump\"}\n";
    ASSERT_EQ(run("--seed 9 --max-time 3", script).status, 0);
    const std::string first = traceText();
    ASSERT_EQ(run("--seed 9 --max-time 3", script).status, 0);
    EXPECT_EQ(traceText(), first);
    EXPECT_GT(first.size(), 100u);
}

TEST_F(RunnerTest, ABadScriptLineOrOptionIsRefusedWithWhereAndWhy) {
    Run r = run("--max-time 1", "{\"t\": 0, \"do\": \"dump\"}\n{\"t\": 1, \"do\": \"jump\"}\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("script.jsonl:2: unknown action 'jump'"), std::string::npos) << r.out;
    r = run("--max-time 1 --http maybe");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("--http"), std::string::npos) << r.out;
    r = run("--max-time 1 --set worldClockStart=soon");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("worldClockStart"), std::string::npos) << r.out;
}

TEST_F(RunnerTest, AMissingSceneStopsTheRunWithTheFileNamed) {
    const Run r = run("--max-time 1 --scene nowhere");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("scenes/nowhere.json"), std::string::npos) << r.out;
}

TEST_F(RunnerTest, TheRoomOptionIsWrittenBeforeTheSceneAndTheProfilePersists) {
    const std::string profile = (dir / "p.sqlite3").string();
    ASSERT_EQ(run("--max-time 0.1 --room room10 --profile " + profile).status, 0);
    const Run r = run("--max-time 0.1 --profile " + profile, "{\"t\": 0, \"do\": \"dump\"}\n");
    ASSERT_EQ(r.status, 0) << r.out;
    bool found = false;
    for (auto& e : r.trace)
        if (e["ev"] == "dump") found = e["profile"]["velun-room"] == "room10";
    EXPECT_TRUE(found);
}

// Headless, a run without --seed is the run with seed 1, so scripted tests stay repeatable.
TEST_F(RunnerTest, AHeadlessRunWithoutASeedPlaysSeedOne) {
    const std::string script = "{\"t\": 0.3, \"do\": \"tap\", \"target\": \"go\"}\n{\"t\": 1, \"do\": \"dump\"}\n";
    ASSERT_EQ(run("--max-time 3", script).status, 0);
    const std::string unseeded = traceText();
    ASSERT_EQ(run("--seed 1 --max-time 3", script).status, 0);
    EXPECT_EQ(traceText(), unseeded);
    EXPECT_EQ(unseeded.find("seed "), std::string::npos) << "a seed headless runs always play is not news";
}

TEST_F(RunnerTest, ShapeAndScreenshotCommandsWork) {
    FILE* p = popen(VELUN_BINARY " shape 'سوال 1 از 9'", "r");
    std::array<char, 256> buf{};
    const std::size_t n = std::fread(buf.data(), 1, buf.size(), p);
    pclose(p);
    EXPECT_EQ(std::string(buf.data(), n), "9 ﺯﺍ 1 ﻝﺍﻮﺳ\n");
    const auto png = dir / "shot.png";
    const Run r = run("--max-time 1 --screenshot " + png.string() + " --at 0.5");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(std::filesystem::exists(png));
    EXPECT_GT(std::filesystem::file_size(png), 100u);
}

// A match measures its texts (plates, names) in the game's own face, as the menu draws them: a build tree has no
// installed fonts, and finds them where the set-up script put them.
TEST_F(RunnerTest, AMatchMeasuresItsTextsInTheGamesFace) {
    if (!std::filesystem::exists(FontSet::defaultDirectory() + "/Vazirmatn-FD-Regular.ttf"))
        GTEST_SKIP() << "Vazirmatn is not installed (scripts/setup.sh)";
    const std::string trace = (dir / "match.jsonl").string();
    const std::string cmd = std::string(VELUN_BINARY) + " --headless --scene game --room room5 --max-time 5 --trace " +
                            trace + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(trace);
    std::string line;
    int lines = 0;
    for (; std::getline(in, line); ++lines) {
        const Json e = Json::parse(line);
        if (e["ev"] == "log") EXPECT_NE(e["line"].get<std::string>().rfind("fonts:", 0), 0u) << line;
    }
    EXPECT_GT(lines, 10);
}

}  // namespace
}  // namespace velun
