#pragma once
#include <httplib.h>

#include <string>
#include <thread>

namespace velun::test {

// An HTTP server on 127.0.0.1 and a free port, serving on its own thread for one test.
// Add routes to server() before start().
class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& server() { return server_; }
    // Binds and starts serving; connections queue from the moment this returns.
    void start();
    std::string url(const std::string& path) const;

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace velun::test
