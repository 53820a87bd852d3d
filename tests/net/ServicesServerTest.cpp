/*
 * Runs a real ServicesServer on a free loopback port and talks to it over sockets, through
 * CurlHttp, httplib clients or raw connections. Both fixtures bind first, so the port is known,
 * then let run() block on a thread of its own until stop() is called and the thread joined. The
 * tests cover the service answers and their match with the configuration files, stopping at an
 * awkward moment, the hosts it agrees to bind, the files it serves from a page folder and its
 * behaviour under many unfinished requests.
 */
#include "app/services/ServicesServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <ctime>
#include <future>
#include <memory>
#include <thread>

#include "platform/Json.h"
#include "platform/Settings.h"
#include "platform/curl/CurlHttp.h"
#include "support/Wait.h"

namespace velun {
namespace {

using namespace std::chrono_literals;

class ServicesServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // Port 0 asks the system for a free port and bind() returns the one it got, or 0 on
        // failure, so test runs don't compete for a fixed number.
        port = services.bind("127.0.0.1", 0, error);
        ASSERT_GT(port, 0) << error;
        serving = std::thread([this] { services.run(); });
    }
    void TearDown() override {
        // stop() has to come before the join, because run() returns only once stopped. If SetUp
        // failed at the bind, TearDown still runs but no thread was started, hence the joinable
        // check.
        services.stop();
        if (serving.joinable()) serving.join();
    }

    // Always hands back a result: a request still pending after 20 seconds becomes a failed one
    // with status 0, so the tests can read its fields without checking for absence.
    HttpResult fetch(const std::string& path) {
        const std::string url = "http://127.0.0.1:" + std::to_string(port) + path;
        const auto result = test::pollUntilDone(http, http.get(url), 20s);
        return result.value_or(HttpResult{false, 0, "", "never finished"});
    }

    // The number given here is what the remote setting path answers, as "42" and a newline.
    ServicesServer services{42};
    int port = 0;
    std::thread serving;
    CurlHttp http;
};

TEST_F(ServicesServerTest, TimeAnswerCarriesTheCurrentTehranTimeWhereTheReaderLooks) {
    const HttpResult result = fetch(ServicesServer::kTimePath);
    ASSERT_TRUE(result.ok) << result.error;
    const std::string& body = result.body;
    // Position of the second comma. The piece between it and the third comma is the one that holds
    // the date and time.
    const auto second = body.find(',', body.find(',') + 1);
    const auto third = body.substr(second + 1, body.find(',', second + 1) - second - 1);
    // The last field read below starts at 29 and is two characters long, so the piece must reach
    // index 30.
    ASSERT_GE(third.size(), 31u) << body;

    // Read the piece the way the game does, then turn it back into a UTC instant.
    std::tm local{};
    // tm counts years from 1900 and months from 0, so 2024 is stored as 124 and March as 2.
    local.tm_year = std::stoi(third.substr(12, 4)) - 1900;
    local.tm_mon = std::stoi(third.substr(17, 2)) - 1;
    local.tm_mday = std::stoi(third.substr(20, 2));
    local.tm_hour = std::stoi(third.substr(23, 2));
    local.tm_min = std::stoi(third.substr(26, 2));
    local.tm_sec = std::stoi(third.substr(29, 2));
    // timegm takes the fields as UTC, so the result is ahead by Tehran's offset of 3 h 30 min, or
    // 12600 seconds. Subtracting it turns 15:30 there into 12:00 UTC.
    const long long served = static_cast<long long>(timegm(&local)) - (3 * 3600 + 30 * 60);
    const long long now = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch()).count();
    // Allows for the time the request took and for the seconds being cut to whole numbers.
    EXPECT_LE(std::llabs(served - now), 5) << third;
    EXPECT_EQ(Json::parse(body)["client_ip"], "127.0.0.1");
}

TEST_F(ServicesServerTest, AnswersEachServicePathAndNothingElse) {
    const HttpResult setting = fetch(ServicesServer::kRemoteSettingPath);
    EXPECT_TRUE(setting.ok) << setting.error;
    EXPECT_EQ(setting.body, "42\n");

    for (const char* check : {"/", "/generate_204"}) {
        const HttpResult result = fetch(check);
        EXPECT_TRUE(result.ok) << check << ": " << result.error;
    }
    // Near misses of served paths: another zone, an extra segment, a trailing slash. The X matters
    // because httplib reads route patterns as regular expressions, where an unescaped dot would
    // match it.
    for (const char* other : {"/api/timezone/Europe/London", "/api/timezone/Asia/Tehran/x",
                              "/config/aiPossibilityXtxt", "/generate_204/", "/../etc/passwd"}) {
        const HttpResult result = fetch(other);
        EXPECT_FALSE(result.ok) << other;
        EXPECT_EQ(result.status, 404) << other;
    }
}

// The loopback settings must name exactly what this server answers, on its default port.
TEST_F(ServicesServerTest, LoopbackSettingsNameServedAddresses) {
    Settings loopback;
    Settings published;
    std::string error;
    ASSERT_TRUE(loopback.loadFile(VELUN_SOURCE_DIR "/data/config/loopback.json", error)) << error;
    ASSERT_TRUE(published.loadFile(VELUN_SOURCE_DIR "/data/config/public.json", error)) << error;
    // Every published key must exist in the loopback file, and the equal sizes below then rule out
    // extra ones, so the two files have the same set of keys.
    for (const auto& item : published.all().items()) EXPECT_TRUE(loopback.has(item.key())) << item.key();
    EXPECT_EQ(loopback.all().size(), published.all().size());

    std::vector<std::string> urls = {loopback.getString("worldTimeUrl"),
                                     loopback.getString("remoteSettingUrl")};
    for (const char* list : {"internetCheckUrls", "watchdogUrls"}) {
        const auto entries = loopback.getList(list);
        EXPECT_GE(entries.size(), 2u) << list << ": the internet check wants two to alternate";
        urls.insert(urls.end(), entries.begin(), entries.end());
    }
    const std::string configured = "http://127.0.0.1:8787/";
    for (const std::string& url : urls) {
        // rfind from position 0 is a prefix test. It is fatal because the substr below relies on
        // the address being at least that long.
        ASSERT_EQ(url.rfind(configured, 0), 0u) << url;
        const HttpResult result = fetch("/" + url.substr(configured.size()));
        EXPECT_TRUE(result.ok) << url << ": " << result.error;
    }
    // One less than the prefix length keeps its final slash, so the remainder begins with a slash
    // as kTimePath does.
    EXPECT_EQ(loopback.getString("worldTimeUrl").substr(configured.size() - 1), ServicesServer::kTimePath);
    const std::string publishedTime = published.getString("worldTimeUrl");
    // Compares the tail of the published address with the path, so the host in front of it may be
    // anything.
    EXPECT_EQ(publishedTime.substr(publishedTime.size() - std::string(ServicesServer::kTimePath).size()),
              ServicesServer::kTimePath);
}

// A stop that comes before the accept loop has started must still end run().
TEST(ServicesServerStopTest, StopRightAfterStartEndsTheServer) {
    // Whether stop() lands before or after the accept loop starts depends on thread timing, so the
    // race is run twenty times.
    for (int i = 0; i < 20; ++i) {
        auto services = std::make_shared<ServicesServer>(1);
        std::string error;
        ASSERT_GT(services->bind("127.0.0.1", 0, error), 0) << error;
        auto ended = std::make_shared<std::promise<void>>();
        std::future<void> done = ended->get_future();
        // The thread holds shared pointers by value. If run() hangs and the thread is detached,
        // the server and the promise stay alive for it after the test has returned.
        std::thread serving([services, ended] {
            services->run();
            ended->set_value();
        });
        services->stop();
        if (done.wait_for(5s) != std::future_status::ready) {
            // FAIL returns from the test, and destroying a thread that is still joinable would
            // terminate the whole program.
            serving.detach();
            FAIL() << "run() did not end after stop(), round " << i;
        }
        serving.join();
    }
}

TEST(ServicesServerHostTest, ServesOnLoopbackOnly) {
    for (const char* host : {"127.0.0.1", "127.8.9.10", "::1", "localhost"}) {
        EXPECT_TRUE(ServicesServer::isLoopback(host)) << host;
    }
    for (const char* host :
         {"0.0.0.0", "::", "10.0.0.1", "192.168.1.2", "128.0.0.1", "example.com", "", "127.0.0.1 "}) {
        EXPECT_FALSE(ServicesServer::isLoopback(host)) << host;
    }
    ServicesServer services(1);
    std::string error;
    EXPECT_EQ(services.bind("0.0.0.0", 0, error), 0);
    EXPECT_NE(error.find("loopback"), std::string::npos) << error;
}

// A page folder as a build leaves it, with what must never be served beside it.
class PageServingTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        // The random suffix keeps runs that overlap from sharing, and deleting, the same folder.
        root = std::filesystem::temp_directory_path() / ("velun-page-" + std::to_string(seed()));
        page = root / "page";
        std::filesystem::create_directories(page / "icons");
        std::filesystem::create_directories(page / "empty");
        std::filesystem::create_directories(page / ".git");
        write(page / "velun.html", "<html>page</html>");
        write(page / "velun.js", "js");
        write(page / "icons" / "icon.png", "png");
        write(page / ".env", "secret");
        write(page / ".git" / "config", "secret");
        write(page / "icons" / ".hidden", "secret");
        write(root / "outside.txt", "outside");
        std::filesystem::create_symlink(root / "outside.txt", page / "out.txt");
        std::filesystem::create_symlink("/etc/passwd", page / "passwd");
        std::filesystem::create_symlink(page / "velun.js", page / "alias.js");
        std::filesystem::create_directory_symlink(root, page / "up");
        // Opening a pipe for reading blocks until something writes to it, so a server that tried
        // to serve this one would hang instead of answering 404.
        mkfifo((page / "pipe").c_str(), 0600);
        // The page folder is set before the server starts running, so the first request already
        // finds it.
        ASSERT_TRUE(services.servePage(page.string()));
        std::string error;
        port = services.bind("127.0.0.1", 0, error);
        ASSERT_GT(port, 0) << error;
        serving = std::thread([this] { services.run(); });
    }
    void TearDown() override {
        services.stop();
        if (serving.joinable()) serving.join();
        // remove_all deletes links without following them, so neither the linked system file nor
        // the link back to root is entered.
        std::filesystem::remove_all(root);
    }
    // The temporary stream closes at the end of the statement, so the text is on file before any
    // request can ask for it.
    static void write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

    // Makes a new client for each call. The result converts to false when no answer came within
    // the 10 seconds, so tests check it before using it.
    httplib::Result get(const std::string& path, const httplib::Headers& headers = {}) {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(10, 0);
        client.set_decompress(false);  // the bytes as they come over the wire
        return client.Get(path.c_str(), headers);
    }

    std::filesystem::path root, page;
    ServicesServer services{42};
    int port = 0;
    std::thread serving;
};

TEST_F(PageServingTest, OnlyRegularFilesInsideTheFolderAreServedAndOnlyTheChecksAllowOtherOrigins) {
    const struct {
        const char* path;
        int status;
        const char* body;  // when served
    } cases[] = {
        {"/velun.html", 200, "<html>page</html>"},
        {"/velun.js", 200, "js"},
        {"/icons/icon.png", 200, "png"},
        {"/.env", 404, ""},
        {"/.git/config", 404, ""},
        {"/icons/.hidden", 404, ""},
        {"/out.txt", 404, ""},           // a link to a file outside
        {"/passwd", 404, ""},            // a link to a file of the machine
        {"/alias.js", 404, ""},          // a link, even to a file inside
        {"/up/outside.txt", 404, ""},    // through a linked folder
        {"/icons/../../outside.txt", 404, ""},
        {"/%2e%2e/outside.txt", 404, ""},
        {"/velun.js%00.png", 404, ""},   // a name cut at a decoded NUL
        {"/velun.html%00", 404, ""},
        {"/pipe", 404, ""},
        {"/empty/", 404, ""},
        {"/icons//icon.png", 404, ""},
        {"/missing.js", 404, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto res = get(c.path);
        ASSERT_TRUE(res) << "no answer";
        EXPECT_EQ(res->status, c.status);
        if (c.status == 200) EXPECT_EQ(res->body, c.body);
        // Without this header a browser won't let scripts from another origin read the answer. It
        // is checked on the 404 answers as well.
        EXPECT_FALSE(res->has_header("Access-Control-Allow-Origin")) << "any site could read it";
    }
    for (const char* check : {"/", "/generate_204", ServicesServer::kTimePath, ServicesServer::kRemoteSettingPath}) {
        SCOPED_TRACE(check);
        const auto res = get(check);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), "*");
    }
    // The explicit length keeps the NUL inside the string: 9 characters, the NUL and 4 more make
    // 14. Built without it, the string would end at /velun.js, which is a served file. An empty
    // result means nothing is served.
    EXPECT_EQ(ServicesServer::pageFile(page.string(), std::string("/velun.js\0.png", 14)), "");
}

// A file's copy compressed at build time goes out in its place when the browser takes that coding, as it
// was built: never compressed again on the way.
TEST_F(PageServingTest, APrecompressedCopyIsSentWhereTheBrowserAcceptsIt) {
    write(page / "velun.wasm", "raw wasm");
    write(page / "velun.wasm.br", "BR");
    write(page / "velun.wasm.gz", "GZ");
    write(page / "velun.js.gz", "GZJS");
    std::filesystem::create_symlink(page / "velun.wasm.gz", page / "velun.data.gz");
    write(page / "velun.data", "raw data");
    // With both codings accepted br wins over gzip, and a coding with q=0 counts as refused. The
    // copies hold plain markers such as BR instead of compressed data, so the body shows exactly
    // which file was sent.
    const struct {
        const char* path;
        const char* accept;
        const char* body;
        const char* coding;  // "" for none
    } cases[] = {
        {"/velun.wasm", "gzip, deflate, br", "BR", "br"},
        {"/velun.wasm", "gzip", "GZ", "gzip"},
        {"/velun.wasm", "br;q=0, gzip", "GZ", "gzip"},
        {"/velun.wasm", "br; q=0.0, gzip;q=0", "raw wasm", ""},
        {"/velun.wasm", "", "raw wasm", ""},
        {"/velun.js", "gzip, deflate, br", "GZJS", "gzip"},  // a text type, sent as built
        {"/velun.data", "gzip", "raw data", ""},             // its copy is a link: not served
        {"/velun.html", "identity", "<html>page</html>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " with " + c.accept);
        const auto res = get(c.path, {{"Accept-Encoding", c.accept}});
        ASSERT_TRUE(res) << "no answer";
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->body, c.body);
        // An absent header reads as an empty string, so this also checks that raw files go out
        // without a coding.
        EXPECT_EQ(res->get_header_value("Content-Encoding"), c.coding);
    }
    const auto js = get("/velun.js", {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(js);
    // Tells caches that the body depends on the request's accepted codings; otherwise a stored
    // gzip copy could reach a client that didn't ask for one.
    EXPECT_EQ(js->get_header_value("Vary"), "Accept-Encoding");
    // The type has to be that of the script, not of the .gz file, or the browser would not run it
    // as one.
    EXPECT_NE(js->get_header_value("Content-Type").find("javascript"), std::string::npos);
}

// Clients that send a request a byte at a time and never finish hold a worker each; however many
// there are, the game's clock is still answered while they hang on.
TEST_F(PageServingTest, SlowClientsNeverStarveTheGamesRequests) {
    // More connections than the machine has hardware threads: 22 on one with 8.
    // hardware_concurrency() may return 0 when unknown, which leaves 14.
    const unsigned slow = std::max(14u, std::thread::hardware_concurrency() + 14);
    std::vector<int> sockets;
    for (unsigned i = 0; i < slow; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // There is no blank line to end the headers, so the server keeps waiting for the rest. The
        // length sent leaves out the string's closing NUL.
        const char start[] = "GET /velun.js HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        ASSERT_GT(::send(fd, start, sizeof start - 1, MSG_NOSIGNAL), 0);
        sockets.push_back(fd);
    }
    std::atomic<bool> done = false;
    // Each sends one more byte of a header well within the server's read timeout, for good.
    std::thread dribble([&] {
        while (!done) {
            // MSG_NOSIGNAL keeps a connection the server has closed from ending the test program
            // with SIGPIPE. The vector is filled before this thread starts and its sockets are
            // closed after it ends, so it needs no lock.
            for (int fd : sockets) ::send(fd, "X", 1, MSG_NOSIGNAL);
            // Ten naps of 50 ms put half a second between bytes, while done is still noticed
            // within about one nap.
            for (int i = 0; i < 10 && !done; ++i) std::this_thread::sleep_for(50ms);
        }
    });
    std::this_thread::sleep_for(200ms);  // every slow client has its worker by now
    const auto res = get(ServicesServer::kTimePath);
    // The thread is ended and the sockets closed before the result is asserted: a fatal failure
    // returns at once, and leaving with the thread still joinable would terminate the program.
    done = true;
    dribble.join();
    for (int fd : sockets) ::close(fd);
    ASSERT_TRUE(res) << "the clock's request was never answered";
    EXPECT_EQ(res->status, 200);
}

}  // namespace
}  // namespace velun
