// The game binary and its bank checker given hostile files and flags: each is refused with where
// and why, quickly, and nothing crashes, blocks or floods.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>

#include "tests/sqlite/PlainDatabase.h"
#include "tests/sqlite/TempDir.h"

namespace velun {
namespace {

namespace fs = std::filesystem;

struct Result {
    int status = -1;  // the exit status; 128 + n when killed by signal n
    std::string out;
    double seconds = 0;
};

// Runs a command under a time limit, so that a read that blocks shows as a failure rather than a hang.
Result runCommand(const std::string& command) {
    Result r;
    const auto start = std::chrono::steady_clock::now();
    FILE* p = popen(("timeout -s KILL 20 " + command + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), p)) r.out.append(buffer.data(), n);
    const int status = pclose(p);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

std::string game(const std::string& args) {
    return std::string(VELUN_BINARY) + " --headless --max-time 1 --data " VELUN_SOURCE_DIR "/tests/fixtures/data --scene demo " +
           args;
}

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

struct InputCase {
    const char* name;
    std::function<std::string(const fs::path& dir)> command;  // given a folder for its files
    std::vector<std::string> said;                            // each in the output
    int status = 2;
};

void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

class HostileInput : public ::testing::TestWithParam<InputCase> {};

// Each name in a folder with its kind: what a refused input leaves there must not change.
std::map<std::string, fs::file_type> listing(const fs::path& dir) {
    std::map<std::string, fs::file_type> out;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) out[entry.path()] = entry.symlink_status().type();
    return out;
}

TEST_P(HostileInput, IsRefusedWithWhereAndWhyQuicklyAndWithoutACrash) {
    const InputCase c = GetParam();
    test::TempDir dir;
    const std::string command = c.command(dir.path());
    const auto before = listing(dir.path());
    const Result r = runCommand(command);
    EXPECT_EQ(r.status, c.status) << r.out.substr(0, 2000);
    EXPECT_EQ(listing(dir.path()), before) << "a refused input changes nothing where it points";
    EXPECT_LT(r.seconds, 10) << "it blocked or read on and on";
    for (const std::string& text : c.said) EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out.substr(0, 2000);
    EXPECT_LT(r.out.size(), 4000u);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, HostileInput,
    ::testing::Values(
        InputCase{"DeepScriptLine",
                  [](const fs::path& d) {
                      write(d / "s.jsonl", "{\"t\": 0, \"do\": \"dump\"}\n{\"t\": 1, \"do\": \"dump\", \"label\": " +
                                               nested(70'000) + "}\n");
                      return game("--script " + (d / "s.jsonl").string());
                  },
                  {"s.jsonl:2:", "nested deeper than 100 levels"}},
        InputCase{"DeepConfig",
                  [](const fs::path& d) {
                      write(d / "c.json", "{\n  \"a\": 1,\n  \"b\": " + nested(70'000) + "\n}\n");
                      // The object is one level, so the 100th bracket, in column 107, is one too many.
                      return game("--config " + (d / "c.json").string());
                  },
                  {"c.json", "line 3, column 107", "nested deeper than 100 levels"}},
        InputCase{"DeepSetting",
                  // One argument of a command line holds at most 128 KiB.
                  [](const fs::path&) { return game("--set 'x=" + nested(30'000) + "'"); },
                  {"--set x:", "nested deeper than 100 levels"}},
        InputCase{"ConfigWithASyntaxError",
                  [](const fs::path& d) {
                      write(d / "c.json", "{\n  \"a\": 1,\n  \"b\": tru\n}\n");
                      return game("--config " + (d / "c.json").string());
                  },
                  {"c.json: parse error at line 3, column"}},
        // A table of the game's own data with a misspelt field: the start stops, naming file, row and field.
        InputCase{"RoomRowWithAMisspeltField",
                  [](const fs::path& d) {
                      fs::copy(VELUN_SOURCE_DIR "/tests/fixtures/data", d / "data", fs::copy_options::recursive);
                      std::ifstream in(d / "data/content/rooms.json");
                      std::string rooms((std::istreambuf_iterator<char>(in)), {});
                      rooms.replace(rooms.find("\"seats\""), 7, "\"seat\"");
                      write(d / "data/content/rooms.json", rooms);
                      return std::string(VELUN_BINARY) + " --headless --max-time 1 --scene demo --data " +
                             (d / "data").string();
                  },
                  {"rooms.json", "/rooms/0", "seat"}},
        InputCase{"ConfigIsADirectory", [](const fs::path& d) { return game("--config " + d.string()); },
                  {"--config", "cannot be read"}},
        InputCase{"ScriptIsADirectory", [](const fs::path& d) { return game("--script " + d.string()); },
                  {"--script", "cannot be read"}},
        InputCase{"ScriptIsAPipe",
                  [](const fs::path& d) {
                      mkfifo((d / "pipe").c_str(), 0600);
                      return game("--script " + (d / "pipe").string());
                  },
                  {"not a regular file"}},
        InputCase{"ConfigIsAPipe",
                  [](const fs::path& d) {
                      mkfifo((d / "pipe").c_str(), 0600);
                      return game("--config " + (d / "pipe").string());
                  },
                  {"not a regular file"}},
        InputCase{"ScriptIsEndless", [](const fs::path&) { return game("--script /dev/zero"); },
                  {"/dev/zero", "not a regular file"}},
        InputCase{"ScriptBeyondItsLimit",
                  [](const fs::path& d) {
                      write(d / "s.jsonl", std::string(4096, ' '));
                      return game("--set maxScriptBytes=1000 --script " + (d / "s.jsonl").string());
                  },
                  {"4096 bytes, more than the 1000 allowed"}},
        // NaN passes a non-negative check, and no time is greater than it: the run would never end.
        InputCase{"MaxTimeNotANumber", [](const fs::path&) { return game("--max-time nan"); },
                  {"--max-time", "must be a finite number"}, 105},
        InputCase{"MaxTimeInfinite", [](const fs::path&) { return game("--max-time inf"); },
                  {"--max-time", "must be a finite number"}, 105},
        // A path that is no profile file is refused, never moved aside for a fresh file.
        InputCase{"ProfileIsAPipe",
                  [](const fs::path& d) {
                      mkfifo((d / "pipe").c_str(), 0600);
                      return game("--profile " + (d / "pipe").string());
                  },
                  {"--profile", "pipe", "it is a pipe, not a regular file"}},
        InputCase{"ProfileIsAFolder",
                  [](const fs::path& d) {
                      fs::create_directory(d / "Documents");
                      std::ofstream(d / "Documents" / "letter.txt") << "mine";
                      return game("--profile " + (d / "Documents").string());
                  },
                  {"--profile", "it is a folder, not a regular file"}},
        // Made in the scratch folder: the game is never pointed at a device of the machine.
        InputCase{"ProfileIsADevice",
                  [](const fs::path& d) {
                      if (mknod((d / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) mkfifo((d / "null").c_str(), 0600);
                      return game("--profile " + (d / "null").string());
                  },
                  {"--profile", "not a regular file"}},
        // A regular file the game never made is no profile to set aside for a fresh one.
        InputCase{"ProfileIsSomeonesDocument",
                  [](const fs::path& d) {
                      write(d / "letter.txt", "Dear friend,\n");
                      return game("--profile " + (d / "letter.txt").string());
                  },
                  {"--profile", "letter.txt: it is no profile of this game"}},
        InputCase{"ProfileIsAnotherProgramsDatabase",
                  [](const fs::path& d) {
                      test::execute(d / "notes.db", "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine')");
                      return game("--profile " + (d / "notes.db").string());
                  },
                  {"--profile", "notes.db: it is no profile of this game"}},
        InputCase{"ProfileIsALinkToAFolder",
                  [](const fs::path& d) {
                      fs::create_directory(d / "synced");
                      fs::create_directory_symlink(d / "synced", d / "link");
                      return game("--profile " + (d / "link").string());
                  },
                  {"--profile", "it is a link to a folder"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BankCheckerInput, ABankThatIsNoFileOrTooBigIsOneReportAndAFloodOfFaultsIsCapped) {
    test::TempDir dir;
    mkfifo((dir.path() / "pipe").c_str(), 0600);
    write(dir.path() / "big.txt", "heading\n" + std::string(300 << 10, '-'));
    write(dir.path() / "dashes.txt", "heading\n" + std::string(100'000, '-'));
    struct Case {
        std::string file;
        std::string said;
        std::size_t mostLines;
    };
    const Case cases[] = {
        {(dir.path() / "pipe").string(), "not a regular file", 1},
        {"/dev/zero", "not a regular file", 1},
        {(dir.path() / "big.txt").string(), "bytes, more than the 262144 allowed", 1},
        {(dir.path() / "dashes.txt").string(), "... and ", 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Result r = runCommand(std::string(VELUN_BINARY) + " check-banks --max-faults 100 " + c.file);
        EXPECT_EQ(r.status, 1);
        EXPECT_LT(r.seconds, 10);
        EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out.substr(0, 1000);
        // The lines of faults, then the bank's summary and the totals.
        EXPECT_LE(static_cast<std::size_t>(std::count(r.out.begin(), r.out.end(), '\n')), c.mostLines + 2);
    }
}

TEST(LogInput, NamesFromAScriptCannotForgeLogLines) {
    test::TempDir dir;
    // A target name that carries a line break and a made-up log line after it.
    write(dir.path() / "s.jsonl", "{\"t\": 0.1, \"do\": \"tap\", \"target\": \"nobody\\n[00:00:00.000] [error] forged\\u001b[0m\"}\n");
    const Result r = runCommand(game("--set logLevel=warn --trace " + (dir.path() / "t.jsonl").string() + " --script " +
                                     (dir.path() / "s.jsonl").string()));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("no shown object 'nobody\\n[00:00:00.000] [error] forged\\x1b[0m'"), std::string::npos) << r.out;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) EXPECT_FALSE(line.starts_with("[00:00:00.000]")) << line;
}

}  // namespace
}  // namespace velun
