#include "support/LoopbackServer.h"

#include <chrono>
#include <stdexcept>

namespace velun::test {

LoopbackServer::LoopbackServer() {
    // One request a connection, so idle kept-alive clients never hold every worker.
    server_.set_keep_alive_max_count(1);
}

LoopbackServer::~LoopbackServer() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

void LoopbackServer::start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("loopback server: cannot bind");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // httplib ignores stop() until its accept loop runs, so a quick test could never end.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_.is_running()) {
        if (std::chrono::steady_clock::now() > end) throw std::runtime_error("loopback server: not serving");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace velun::test
