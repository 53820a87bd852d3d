/*
 * Starts the services program as a real child process and checks it from outside, through its port
 * file, its HTTP answers and its exit status. A test passes options to the process wrapper, reads
 * the port the program wrote into a temporary directory, and then fetches pages or waits for the
 * exit. The wrapper owns the child and kills it if the test ends early.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/curl/CurlHttp.h"
#include "support/Wait.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace velun {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The velun-services program run as a child process.
class ServicesProcess {
public:
    // Taken by value because argv needs writable strings that live until the spawn call returns.
    // The pointers are collected only after the program path has been inserted, since the insert
    // moves the strings.
    explicit ServicesProcess(std::vector<std::string> args) {
        args.insert(args.begin(), VELUN_SERVICES_BIN);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // posix_spawn reports failure through its return value and may leave the pid unspecified,
        // so it is reset to -1 here.
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    }
    // SIGKILL cannot be ignored, so the blocking waitpid ends soon and leaves no zombie. The check
    // matters because kill() with -1 would address every process the user may signal.
    ~ServicesProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool started() const { return pid_ > 0; }
    // Call this only after a successful start and before waitForExit() has collected the child,
    // while pid_ still names it.
    void signal(int number) { kill(pid_, number); }
    // The exit status, or -1 if it has not exited within the deadline.
    int waitForExit(test::Seconds deadline) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            // With WNOHANG, waitpid returns 0 while the child is still running, and the loop goes
            // on.
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                // The child has been reaped and its number may be reused, so the destructor must
                // not signal it.
                pid_ = -1;
                // Death by a signal maps to 128 plus its number, as in a shell: SIGTERM, 15, gives
                // 143 and cannot be mistaken for a normal exit with 0.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(5ms);
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
};

class ServicesProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so it needs a mutable string, which
        // afterwards holds the real path.
        std::string pattern = (fs::temp_directory_path() / "velun-services-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // The port the program wrote, once the file exists.
    int readPort(test::Seconds deadline) {
        const fs::path file = dir / "port";
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (std::chrono::steady_clock::now() < end) {
            int port = 0;
            // Reading a number fails while the file is missing or still empty, and the loop tries
            // again. A return of 0 means the deadline passed.
            if (std::ifstream(file) >> port) return port;
            std::this_thread::sleep_for(5ms);
        }
        return 0;
    }

    fs::path dir;
};

TEST_F(ServicesProgramTest, ServesOnTheWrittenPortAndStopsOnSigterm) {
    const std::string portFile = (dir / "port").string();
    // Port 0 lets the system choose a free port, so parallel runs do not collide; the number comes
    // back through the file.
    ServicesProcess program({"--port", "0", "--port-file", portFile, "--remote-setting", "77"});
    ASSERT_TRUE(program.started());
    const int port = readPort(10s);
    ASSERT_GT(port, 0);

    CurlHttp http;
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    const auto setting = test::pollUntilDone(http, http.get(base + "/config/aiPossibility.txt"), 20s);
    ASSERT_TRUE(setting);
    EXPECT_TRUE(setting->ok) << setting->error;
    EXPECT_EQ(setting->body, "77\n");
    const auto time = test::pollUntilDone(http, http.get(base + "/api/timezone/Asia/Tehran"), 20s);
    ASSERT_TRUE(time);
    EXPECT_TRUE(time->ok) << time->error;

    program.signal(SIGTERM);
    // Status 0 requires the program to handle SIGTERM and return normally; the default action
    // would give 143.
    EXPECT_EQ(program.waitForExit(10s), 0);
}

TEST_F(ServicesProgramTest, RefusesBadOptions) {
    const std::vector<std::vector<std::string>> refused = {
        {"--host", "0.0.0.0"}, {"--host", "192.168.1.2"}, {"--port", "70000"}, {"--remote-setting", "x"}};
    for (const std::vector<std::string>& args : refused) {
        ServicesProcess program(args);
        ASSERT_TRUE(program.started());
        const int status = program.waitForExit(10s);
        EXPECT_NE(status, 0) << args[0] << " " << args[1];
        // A program that keeps serving gives -1, which the check against 0 alone would let pass.
        EXPECT_NE(status, -1) << args[0] << " " << args[1] << " must exit, not serve";
    }
}

}  // namespace
}  // namespace velun
