/*
 * Runs the curl HTTP client against a loopback server that lives in the test process. The fixture
 * registers its routes and starts the server; a test then creates a client, calls get() for an id
 * and keeps polling until take() yields a result or the deadline passes. Slow routes let the tests
 * tell the time limits apart by how long a transfer lasted. Two atomics, written by the server's
 * worker threads and read by the test, show when a stalled request arrived and when its client
 * disconnected.
 */
#include "platform/curl/CurlHttp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "support/FullBacklogPort.h"
#include "support/LoopbackServer.h"
#include "support/RefusingPort.h"
#include "support/Wait.h"

namespace velun {
namespace {

using namespace std::chrono_literals;
using test::pollUntil;
using test::pollUntilAllDone;
using test::pollUntilDone;
using test::Seconds;
using ::testing::HasSubstr;

// Short limits so that the slow-server cases end in about a second.
CurlHttp::Limits quickLimits() {
    // The limits lie far apart so that elapsed time shows which one fired. A transfer that ends
    // before 4 s was stopped by the 300 ms connect limit or the 1 s low-speed limit, since the
    // total limit is 8 s.
    CurlHttp::Limits limits;
    limits.connectTimeout = 300ms;
    limits.totalTimeout = 8000ms;
    limits.lowSpeedTime = 1s;
    return limits;
}

class CurlHttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = server.server();
        s.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("salam", "text/plain");
        });
        s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            // The regex admits digits only, so stoi gets a number: /status/404 answers 404 with a
            // short body.
            res.status = std::stoi(req.matches[1]);
            res.set_content("status body", "text/plain");
        });
        s.Get(R"(/echo/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.matches[1], "text/plain");
        });
        // /hop/N redirects N times before it answers.
        s.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            // /hop/3 goes to /hop/2, /hop/1 and /hop/0, which makes three redirects before the
            // answer.
            const int left = std::stoi(req.matches[1]);
            if (left == 0) res.set_content("arrived", "text/plain");
            else res.set_redirect("/hop/" + std::to_string(left - 1));
        });
        s.Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1/secret");
        });
        s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd");
        });
        s.Get(R"(/sized/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            // set_content announces the size in Content-Length, so a client can know of an
            // oversized body before reading it.
            res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
        });
        // Without a length up front, only the running count can catch an oversized body.
        s.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const std::size_t total = std::stoul(req.matches[1]);
            const auto provide = [total](std::size_t offset, httplib::DataSink& sink) {
                // A piece is at most 64 KiB and never exceeds what remains, so offset cannot pass
                // total and the unsigned subtraction cannot wrap. For a total of 100000 the pieces
                // are 65536 and 34464 bytes; the next call gets n == 0 and ends the body.
                const std::size_t n = std::min<std::size_t>(64 * 1024, total - offset);
                if (n == 0) {
                    sink.done();
                    return true;
                }
                return sink.write(std::string(n, 'y').data(), n);
            };
            res.set_chunked_content_provider("text/plain", provide);
        });
        // The headers of a 100-byte body, then silence until the client leaves.
        s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            // Tests wait for this count before they cancel or destroy the client, so that a
            // connection really exists by then.
            stallRequests++;
            const auto provide = [this](std::size_t, std::size_t, httplib::DataSink& sink) {
                // The provider returns true without writing, so the server keeps calling it. The
                // sleep stops that from becoming a busy loop, and is_writable() turns false once
                // the client has closed its side.
                std::this_thread::sleep_for(10ms);
                if (sink.is_writable()) return true;
                stallClientLeft = true;
                return false;
            };
            res.set_content_provider(100, "text/plain", provide);
        });
        // A byte every 100 ms: fast enough for the low-speed limit, never finished.
        s.Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
                // This is about 10 bytes a second without an end, which leaves the total timeout
                // as the limit that must stop the transfer.
                std::this_thread::sleep_for(100ms);
                return sink.write("z", 1);
            });
        });
        // Start comes last, so the routes are in place before a worker thread can look one up.
        server.start();
    }

    // Starts one GET and polls it for up to 20 s. An empty optional means no result came in that
    // time, which is why callers assert on it before they read it. When run is given it receives
    // the timing of the polling.
    std::optional<HttpResult> fetch(Http& http, const std::string& url, test::PollRun* run = nullptr) {
        return pollUntilDone(http, http.get(url), 20s, run);
    }

    // Before the server: its worker threads use these until it has stopped.
    std::atomic<int> stallRequests = 0;
    std::atomic<bool> stallClientLeft = false;
    test::LoopbackServer server;
};

TEST_F(CurlHttpTest, SuccessCarriesBodyAndIsHandedOutOnce) {
    CurlHttp http;
    const Http::Id id = http.get(server.url("/hello"));
    // No poll() has run since get(), so the id must be known but have no result yet.
    EXPECT_FALSE(http.take(id)) << "nothing while it runs";
    const auto result = pollUntilDone(http, id, 20s);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->ok) << result->error;
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, "salam");
    EXPECT_EQ(result->error, "");
    // The first take handed the result over, so a second one with the same id must find nothing.
    EXPECT_FALSE(http.take(id));
    EXPECT_EQ(http.active(), 0u);
}

TEST_F(CurlHttpTest, OkOnlyBelowStatus400) {
    struct Case {
        int status;
        bool ok;
    };
    CurlHttp http;
    // 399 and 400 sit on both sides of the limit. The 399 answer carries no Location header, so
    // there is no redirect to follow.
    const Case cases[] = {{200, true}, {204, true}, {399, true}, {400, false}, {404, false}, {503, false}};
    for (const Case c : cases) {
        const auto result = fetch(http, server.url("/status/" + std::to_string(c.status)));
        ASSERT_TRUE(result) << c.status;
        EXPECT_EQ(result->ok, c.ok) << c.status;
        EXPECT_EQ(result->status, c.status);
        // The error text is empty exactly when ok is true, so a caller may rely on either one.
        EXPECT_EQ(result->error.empty(), c.ok) << c.status << ": " << result->error;
    }
    // No route matches this path, so the 404 comes from the server itself and not from a handler.
    const auto missing = fetch(http, server.url("/no/such/page"));
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->ok);
    EXPECT_EQ(missing->status, 404);
    EXPECT_THAT(missing->error, HasSubstr("404"));
}

TEST_F(CurlHttpTest, ConnectionRefusedFails) {
    test::RefusingPort refusing;
    CurlHttp http;
    const auto result = fetch(http, "http://127.0.0.1:" + std::to_string(refusing.port()) + "/");
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->ok);
    // Status 0 means that no HTTP answer arrived, unlike an error status sent by a server.
    EXPECT_EQ(result->status, 0);
    EXPECT_FALSE(result->error.empty());
}

TEST_F(CurlHttpTest, UnansweredConnectEndsAtConnectTimeout) {
    test::FullBacklogPort silent;
    CurlHttp http(quickLimits());
    test::PollRun run;
    const auto result = fetch(http, "http://127.0.0.1:" + std::to_string(silent.port()) + "/", &run);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->ok);
    EXPECT_LT(run.elapsed, Seconds(4)) << "the connect limit, not the total one, must end it";
    // The bound is below the 300 ms connect limit, so a single poll that sat through the whole
    // connect wait would fail here.
    EXPECT_LT(run.slowestPoll, Seconds(0.2));
}

TEST_F(CurlHttpTest, SilentBodyEndsAtLowSpeedLimitWithoutBlockingPoll) {
    CurlHttp http(quickLimits());
    test::PollRun run;
    const auto result = fetch(http, server.url("/stall"), &run);
    ASSERT_TRUE(result) << "a stalled transfer must end";
    EXPECT_FALSE(result->ok);
    // The status comes from headers that were received before the stall, so a failed result can
    // still carry 200. Callers must test ok and not the status alone.
    EXPECT_EQ(result->status, 200) << "the headers did arrive";
    EXPECT_FALSE(result->error.empty());
    EXPECT_LT(run.elapsed, Seconds(4)) << "the low-speed limit, not the total one, must end it";
    EXPECT_LT(run.slowestPoll, Seconds(0.2)) << "poll() must not wait on the network";
}

TEST_F(CurlHttpTest, SlowButSteadyBodyEndsAtTotalTimeout) {
    // Here the order of the limits is reversed: the total of 1.5 s comes before the 3 s low-speed
    // window.
    CurlHttp::Limits limits = quickLimits();
    limits.totalTimeout = 1500ms;
    limits.lowSpeedTime = 3s;  // curl samples speed once a second; keep that check well out of the way
    CurlHttp http(limits);
    test::PollRun run;
    const auto result = fetch(http, server.url("/trickle"), &run);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->ok);
    EXPECT_FALSE(result->error.empty());
    // The lower bound proves that the transfer was not ended early for some other reason. It is
    // 0.1 s under the limit to leave room for timer rounding.
    EXPECT_GE(run.elapsed, Seconds(1.4));
    EXPECT_LT(run.elapsed, Seconds(6));
}

TEST_F(CurlHttpTest, BodyIsCappedWithAndWithoutContentLength) {
    CurlHttp http;
    // The two routes reach the cap in different ways: /sized/ declares its length up front, while
    // /chunked/ reveals it only as data arrives. Both must accept exactly kMaxBody bytes and
    // reject one more.
    for (const std::string route : {"/sized/", "/chunked/"}) {
        const auto atCap = fetch(http, server.url(route + std::to_string(Http::kMaxBody)));
        ASSERT_TRUE(atCap);
        EXPECT_TRUE(atCap->ok) << route << ": " << atCap->error;
        EXPECT_EQ(atCap->body.size(), Http::kMaxBody) << route;

        const auto over = fetch(http, server.url(route + std::to_string(Http::kMaxBody + 1)));
        ASSERT_TRUE(over);
        EXPECT_FALSE(over->ok) << route;
        EXPECT_THAT(over->error, HasSubstr("larger than")) << route;
        // The part received before the cap was hit must not be handed out as if it were a body.
        EXPECT_TRUE(over->body.empty()) << route;
    }
}

TEST_F(CurlHttpTest, FollowsAtMostThreeRedirects) {
    CurlHttp http;
    const auto three = fetch(http, server.url("/hop/3"));
    ASSERT_TRUE(three);
    EXPECT_TRUE(three->ok) << three->error;
    EXPECT_EQ(three->body, "arrived");

    // /hop/4 needs a fourth redirect, one more than allowed, so the final page must not be
    // reached.
    const auto four = fetch(http, server.url("/hop/4"));
    ASSERT_TRUE(four);
    EXPECT_FALSE(four->ok);
    EXPECT_THAT(four->error, HasSubstr("redirects"));
    EXPECT_NE(four->body, "arrived");
}

TEST_F(CurlHttpTest, OnlyHttpAndHttpsAreFetchedAndBadUrlsFailAsResults) {
    struct Case {
        std::string url;
        const char* why;
    };
    // The first two URLs start as plain HTTP and leave it through a redirect, so the protocol
    // limit has to hold for redirect targets as well as for the URL passed to get(). The malformed
    // ones, including the empty string, must still give an id whose result reports the failure.
    const Case cases[] = {
        {server.url("/to-ftp"), "not supported"},  {server.url("/to-file"), "not supported"},
        {"file:///etc/passwd", "not supported"},   {"ftp://127.0.0.1/", "not supported"},
        {"gopher://127.0.0.1/", "not supported"},  {"not a url", "bad/illegal format"},
        {"", "bad/illegal format"},                {"http://", "bad/illegal format"},
    };
    CurlHttp http;
    for (const Case& c : cases) {
        const auto result = fetch(http, c.url);
        ASSERT_TRUE(result) << c.url;
        EXPECT_FALSE(result->ok) << c.url;
        EXPECT_THAT(result->error, HasSubstr(c.why)) << c.url;
        // A Unix password file normally contains "root:", so finding it would show that the local
        // file had been read.
        EXPECT_THAT(result->body, ::testing::Not(HasSubstr("root:"))) << c.url;
    }
}

TEST_F(CurlHttpTest, CancelDropsTheTransferAndItsConnection) {
    CurlHttp http;
    const Http::Id id = http.get(server.url("/stall"));
    // Without this wait the cancel could come before the request reached the server, and
    // stallClientLeft would then never be set.
    ASSERT_TRUE(pollUntil(http, [this] { return stallRequests > 0; }, 10s));
    http.cancel(id);
    // The count must drop as soon as cancel() returns, with no poll in between.
    EXPECT_EQ(http.active(), 0u);
    EXPECT_TRUE(pollUntil(http, [this] { return stallClientLeft.load(); }, 10s))
        << "the server must see the connection closed";
    EXPECT_FALSE(http.take(id)) << "a cancelled request has no result";

    // A finished result that was never taken goes too.
    const Http::Id done = http.get(server.url("/hello"));
    // Waiting on active() instead of calling take() leaves the finished result inside the client,
    // where cancel() has to find and drop it.
    ASSERT_TRUE(pollUntil(http, [&] { return http.active() == 0; }, 20s));
    http.cancel(done);
    EXPECT_FALSE(http.take(done));
}

TEST_F(CurlHttpTest, ManyConcurrentRequestsEachGetTheirOwnAnswer) {
    CurlHttp http;
    std::vector<Http::Id> ids;
    for (int i = 0; i < 20; ++i) ids.push_back(http.get(server.url("/echo/" + std::to_string(i))));
    // Requests count as active from get() on, before any polling.
    EXPECT_EQ(http.active(), ids.size());
    // results[i] belongs to ids[i], and request i asked for /echo/i, so answers swapped between
    // transfers would show up as a wrong number.
    const auto results = pollUntilAllDone(http, ids, 30s);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ASSERT_TRUE(results[i]) << i;
        EXPECT_TRUE(results[i]->ok) << i << ": " << results[i]->error;
        EXPECT_EQ(results[i]->body, std::to_string(i));
    }
}

TEST_F(CurlHttpTest, DestroyingWithTransfersInFlightIsClean) {
    // Held by pointer so that the test can destroy the client while the server is still running to
    // observe it.
    auto http = std::make_unique<CurlHttp>();
    http->get(server.url("/stall"));
    http->get(server.url("/hello"));
    ASSERT_TRUE(pollUntil(*http, [this] { return stallRequests > 0; }, 10s));
    http.reset();
    // Initialised to zero because the loop condition reads it before the first assignment.
    test::Seconds waited{};
    const auto start = std::chrono::steady_clock::now();
    // There is no client left to poll, so this loop only watches the flag set by the server
    // thread, for at most 10 s.
    while (!stallClientLeft && waited < Seconds(10)) {
        std::this_thread::sleep_for(5ms);
        waited = std::chrono::steady_clock::now() - start;
    }
    EXPECT_TRUE(stallClientLeft) << "destruction must close open connections";
}

}  // namespace
}  // namespace velun
