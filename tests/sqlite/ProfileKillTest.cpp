#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <thread>

#include "platform/sqlite/SqliteProfileStore.h"
#include "tests/sqlite/KillLedger.h"
#include "tests/sqlite/PlainDatabase.h"
#include "tests/sqlite/TempDir.h"

extern char** environ;

namespace velun {
namespace {

namespace fs = std::filesystem;
using namespace kill_ledger;

constexpr int workers = 4;
// A worker starts over on a new file now and then, so the profile stays small.
constexpr int trialsPerFile = 50;
// One trial in four kills the child while it starts and opens (and recovers) the profile; the others
// once it is open, in the middle of its actions.
constexpr int earlyKillOneIn = 4;
constexpr int longestEarlyUs = 5'000;
constexpr int longestRunUs = 10'000;
constexpr int readyTimeoutMs = 10'000;

unsigned fromEnvironment(const char* name, unsigned fallback) {
    const char* value = std::getenv(name);
    return value && *value ? static_cast<unsigned>(std::stoul(value)) : fallback;
}

struct Child {
    pid_t pid = -1;
    int output = -1;  // the read end of the child's standard output
};

Child spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    Child child;
    if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    child.output = fds[0];
    return child;
}

bool waitUntilReady(int output) {
    pollfd ready{output, POLLIN, 0};
    char byte = 0;
    return poll(&ready, 1, readyTimeoutMs) == 1 && read(output, &byte, 1) == 1;
}

void startProfile(const fs::path& file) {
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
    auto opened = SqliteProfileStore::open(file);
    opened.store->setInt(startKey, startCoins);
    opened.store->setInt(coinsKey, startCoins);
    opened.store->commit();
}

// Checks a copy, so that the next child finds the killed one's journal and recovers it itself.
std::string checkCopy(const fs::path& file, const fs::path& copy, Ledger& ledger) {
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(copy.string() + suffix);
    fs::copy_file(file, copy);
    if (fs::exists(file.string() + "-wal")) fs::copy_file(file.string() + "-wal", copy.string() + "-wal");

    const std::string integrity = test::integrityCheck(copy);
    if (integrity != "ok") return "integrity_check: " + integrity;
    ledger = {};
    for (const auto& row : test::query(copy, "SELECT key, kind, value FROM profile")) {
        if (row.at(1) == "int") ledger.add(row.at(0), std::stoll(row.at(2)));
    }
    return ledger.problem();
}

struct WorkerResult {
    std::string failure;
    int progressed = 0;
};

WorkerResult runWorker(int worker, int trials, unsigned seed) {
    WorkerResult result;
    test::TempDir dir;
    const fs::path file = dir.path() / "profile.sqlite3";
    const fs::path copy = dir.path() / "check.sqlite3";
    std::mt19937 random(seed + 7919u * static_cast<unsigned>(worker));
    long long actions = 0;
    for (int trial = 0; trial < trials; ++trial) {
        if (trial % trialsPerFile == 0) {
            startProfile(file);
            actions = 0;
        }
        const unsigned childSeed = random();
        const bool early = random() % earlyKillOneIn == 0;
        const int us = std::uniform_int_distribution<int>(0, early ? longestEarlyUs : longestRunUs)(random);
        const std::string where = "worker " + std::to_string(worker) + " trial " + std::to_string(trial) +
                                  " (child seed " + std::to_string(childSeed) + ", killed " +
                                  std::to_string(us) + " us after " + (early ? "its start" : "opening") +
                                  "): ";
        const Child child = spawn({VELUN_PROFILE_KILLER, file.string(), std::to_string(childSeed)});
        if (child.pid < 0) {
            close(child.output);
            result.failure = where + "cannot start " VELUN_PROFILE_KILLER;
            return result;
        }
        const bool ready = early || waitUntilReady(child.output);
        if (ready) std::this_thread::sleep_for(std::chrono::microseconds(us));
        kill(child.pid, SIGKILL);
        int status = 0;
        waitpid(child.pid, &status, 0);
        close(child.output);
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            result.failure = where + "the child ended by itself with status " + std::to_string(status);
            return result;
        }
        if (!ready) {
            result.failure = where + "the child did not open the profile in time";
            return result;
        }
        Ledger ledger;
        try {
            result.failure = checkCopy(file, copy, ledger);
        } catch (const std::exception& e) {
            result.failure = e.what();
        }
        if (!result.failure.empty()) {
            result.failure = where + result.failure;
            return result;
        }
        result.progressed += ledger.actions > actions;
        actions = ledger.actions;
    }
    return result;
}

TEST(ProfileKillTest, EveryActionIsWholeOrAbsentWhereverTheProcessIsKilled) {
    const unsigned seed = fromEnvironment("VELUN_KILL_SEED", 20251223);
    const int trials = static_cast<int>(fromEnvironment("VELUN_KILL_TRIALS", 1000));
    std::cout << "kill test: " << trials << " trials, seed " << seed << " (VELUN_KILL_SEED repeats it)\n";
    RecordProperty("seed", std::to_string(seed));

    std::vector<WorkerResult> results(workers);
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        const int share = trials / workers + (w < trials % workers ? 1 : 0);
        threads.emplace_back([&results, w, share, seed] { results[w] = runWorker(w, share, seed); });
    }
    for (std::thread& thread : threads) thread.join();

    int progressed = 0;
    for (const WorkerResult& result : results) {
        EXPECT_EQ(result.failure, "") << "seed " << seed;
        progressed += result.progressed;
    }
    std::cout << "kill test: " << progressed << " of " << trials << " trials committed at least one action\n";
    EXPECT_GE(progressed, trials / 10) << "the child hardly got to commit: the test proves little";
}

}  // namespace
}  // namespace velun
