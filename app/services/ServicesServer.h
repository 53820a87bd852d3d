#pragma once
#include <atomic>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace velun {

// The loopback stand-in for the game's online services:
//   GET /api/timezone/Asia/Tehran  the current Tehran time in the world-time service's JSON
//   GET /config/aiPossibility.txt  the remote setting, one decimal integer and a line break
//   GET / and GET /generate_204    success, for the internet check and the watchdog
// Anything else is 404, or a file of the web build when servePage() names its folder. Only these
// service answers allow cross-origin reads (the web build's checks); the page's files do not, so a site
// the player visits meanwhile cannot read them.
class ServicesServer {
public:
    static constexpr const char* kTimePath = "/api/timezone/Asia/Tehran";
    static constexpr const char* kRemoteSettingPath = "/config/aiPossibility.txt";

    explicit ServicesServer(int remoteSetting);
    ~ServicesServer();
    ServicesServer(const ServicesServer&) = delete;
    ServicesServer& operator=(const ServicesServer&) = delete;

    // Also serves the files of this folder (the web build's page) from /; false if it is no folder.
    // Only regular files inside it are served: no link is followed, no hidden name is served.
    bool servePage(const std::string& directory);

    // The file of the folder a decoded request path names, or empty when it names none that may be
    // served (a link, a hidden name, a NUL, a way out of the folder, something not a regular file).
    static std::string pageFile(const std::string& root, const std::string& path);
    // The coding and file extension of a copy of the page's file at path, compressed at build time, that the
    // browser accepts (br before gzip); empty when there is none.
    std::pair<std::string, std::string> precompressed(const std::string& acceptEncoding, const std::string& path) const;

    // Only loopback addresses are served: these answers are for this machine alone.
    static bool isLoopback(const std::string& host);

    // Binds host:port (port 0 takes a free one) and returns the port, or 0 with error set.
    int bind(const std::string& host, int port, std::string& error);
    // Serves on the calling thread until stop(); false if it could not serve.
    bool run();
    // From any thread.
    void stop();

private:
    std::unique_ptr<httplib::Server> server_;
    std::string page_;
    // httplib ignores stop() until its accept loop runs; these close that gap.
    std::atomic<bool> entered_ = false;
    std::atomic<bool> stopping_ = false;
};

}  // namespace velun
