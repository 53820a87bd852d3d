/*
 * Runs the services server inside the test process and queries it over HTTP with the curl client.
 * The fixture binds a free loopback port, serves from a second thread, and stops and joins that
 * thread afterwards. The tests cover the time answer, the set of served paths, the agreement
 * between the settings files and those paths, a stop that races with the start, and the refusal of
 * addresses that are not loopback.
 */
#include "app/services/ServicesServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
        // Binding happens on the test thread, before run(), so the port is known and the error can
        // be checked before any request is made.
        port = services.bind("127.0.0.1", 0, error);
        ASSERT_GT(port, 0) << error;
        serving = std::thread([this] { services.run(); });
    }
    void TearDown() override {
        services.stop();
        // TearDown also runs when SetUp failed at its assertion. No thread was started then, and
        // joining one would throw.
        if (serving.joinable()) serving.join();
    }

    HttpResult fetch(const std::string& path) {
        const std::string url = "http://127.0.0.1:" + std::to_string(port) + path;
        const auto result = test::pollUntilDone(http, http.get(url), 20s);
        // A request that never finished becomes an ordinary failed result, so callers need only
        // look at ok.
        return result.value_or(HttpResult{false, 0, "", "never finished"});
    }

    // The constructor value is what the remote setting path serves, as "42" and a newline.
    ServicesServer services{42};
    int port = 0;
    std::thread serving;
    CurlHttp http;
};

TEST_F(ServicesServerTest, TimeAnswerCarriesTheCurrentTehranTimeWhereTheReaderLooks) {
    const HttpResult result = fetch(ServicesServer::kTimePath);
    ASSERT_TRUE(result.ok) << result.error;
    const std::string& body = result.body;
    // Cuts out the third piece between commas. In "a,b,c,d" the second comma is at 3 and the next
    // at 5, so the piece starts at 4 and has 5 - 3 - 1 = 1 character.
    const auto second = body.find(',', body.find(',') + 1);
    const auto third = body.substr(second + 1, body.find(',', second + 1) - second - 1);
    // The seconds occupy positions 29 and 30, so the substr calls below need at least 31
    // characters.
    ASSERT_GE(third.size(), 31u) << body;

    // Read the piece the way the game does, then turn it back into a UTC instant.
    std::tm local{};
    // The piece opens with the 12 characters of the quoted key, colon and quote, so the year
    // starts at 12. tm counts years from 1900 and months from 0.
    local.tm_year = std::stoi(third.substr(12, 4)) - 1900;
    local.tm_mon = std::stoi(third.substr(17, 2)) - 1;
    local.tm_mday = std::stoi(third.substr(20, 2));
    local.tm_hour = std::stoi(third.substr(23, 2));
    local.tm_min = std::stoi(third.substr(26, 2));
    local.tm_sec = std::stoi(third.substr(29, 2));
    // timegm treats the fields as UTC, although they are Tehran time. The result is therefore 3 h
    // 30 min, or 12600 s, too large, and that is subtracted.
    const long long served = static_cast<long long>(timegm(&local)) - (3 * 3600 + 30 * 60);
    const long long now = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch()).count();
    // The 5 s allow for the time between the server reading its clock and this comparison.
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
    // These are near misses of served paths. "aiPossibilityXtxt" would match if the dot in the
    // file name were taken as a regex wildcard, and the others add a suffix, a slash or another
    // city.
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
    // Each published key exists in the loopback file and the counts are equal, so both files have
    // the same set of keys.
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
        // rfind limited to position 0 is a prefix test: it yields 0 only if the URL starts with
        // the configured address.
        ASSERT_EQ(url.rfind(configured, 0), 0u) << url;
        const HttpResult result = fetch("/" + url.substr(configured.size()));
        EXPECT_TRUE(result.ok) << url << ": " << result.error;
    }
    // Starting one character before the end of the prefix keeps the leading slash of the path.
    EXPECT_EQ(loopback.getString("worldTimeUrl").substr(configured.size() - 1), ServicesServer::kTimePath);
    const std::string publishedTime = published.getString("worldTimeUrl");
    // Compares only the tail, because the published URL has a different host in front of the same
    // path.
    EXPECT_EQ(publishedTime.substr(publishedTime.size() - std::string(ServicesServer::kTimePath).size()),
              ServicesServer::kTimePath);
}

// A stop that comes before the accept loop has started must still end run().
TEST(ServicesServerStopTest, StopRightAfterStartEndsTheServer) {
    // Whether stop() or run() comes first depends on thread scheduling, so the race is repeated to
    // give both orders a chance.
    for (int i = 0; i < 20; ++i) {
        // Server and promise are shared with the thread because a thread that hangs is detached
        // and may outlive this test.
        auto services = std::make_shared<ServicesServer>(1);
        std::string error;
        ASSERT_GT(services->bind("127.0.0.1", 0, error), 0) << error;
        auto ended = std::make_shared<std::promise<void>>();
        std::future<void> done = ended->get_future();
        std::thread serving([services, ended] {
            services->run();
            ended->set_value();
        });
        services->stop();
        // Waiting on the future comes before join(), which would block forever if run() did not
        // end. On a timeout the thread is detached, because destroying a joinable one terminates
        // the program.
        if (done.wait_for(5s) != std::future_status::ready) {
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
    // Port 0 in the return value signals failure, and the reason is put into error.
    EXPECT_EQ(services.bind("0.0.0.0", 0, error), 0);
    EXPECT_NE(error.find("loopback"), std::string::npos) << error;
}

}  // namespace
}  // namespace velun
