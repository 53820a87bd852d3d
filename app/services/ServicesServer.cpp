#include "app/services/ServicesServer.h"

#include <arpa/inet.h>
#include <limits.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>
#include <httplib.h>
#include <thread>

#include "app/services/WorldTimeAnswer.h"
#include "platform/InputFile.h"
#include "platform/Log.h"

namespace velun {

namespace {

// A slow or idle client holds its worker until a read times out (a client sending a byte now and then,
// for good): the pool grows with the connections, so such clients never leave the game's own requests
// waiting behind them.
constexpr std::size_t kMostWorkers = 512;
constexpr int kReadTimeoutSeconds = 2;

class GrowingPool final : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> job) override {
        std::lock_guard<std::mutex> hold(lock_);
        jobs_.push_back(std::move(job));
        // Idle workers already woken for earlier jobs still count as idle: one each for the jobs waiting.
        if (idle_ < jobs_.size() && workers_.size() < kMostWorkers) workers_.emplace_back([this] { work(); });
        ready_.notify_one();
    }
    void shutdown() override {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stopping_ = true;
        }
        ready_.notify_all();
        for (std::thread& worker : workers_) worker.join();
    }

private:
    void work() {
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            ++idle_;
            ready_.wait(hold, [this] { return stopping_ || !jobs_.empty(); });
            --idle_;
            if (jobs_.empty()) return;  // stopping, with nothing left
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            hold.unlock();
            job();
            hold.lock();
        }
    }

    std::mutex lock_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> workers_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};
constexpr std::size_t kMaxPageFileBytes = std::size_t{256} << 20;

// The web build's checks may come from a page of another origin; nothing else allows that.
void allowCrossOrigin(httplib::Response& res) { res.set_header("Access-Control-Allow-Origin", "*"); }

const char* mimeType(const std::string& file) {
    static const std::pair<const char*, const char*> types[] = {
        {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},         {".data", "application/octet-stream"},
        {".json", "application/json"},         {".webmanifest", "application/manifest+json"},
        {".png", "image/png"},                 {".svg", "image/svg+xml"},
        {".css", "text/css; charset=utf-8"},   {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"}, {".ttf", "font/ttf"},
    };
    for (const auto& [ending, type] : types)
        if (file.size() >= std::strlen(ending) && file.compare(file.size() - std::strlen(ending), std::string::npos, ending) == 0)
            return type;
    return "application/octet-stream";
}

}  // namespace

ServicesServer::ServicesServer(int remoteSetting) : server_(std::make_unique<httplib::Server>()) {
    // One request a connection: an idle kept-alive client must not hold a worker thread.
    server_->set_keep_alive_max_count(1);
    server_->set_read_timeout(kReadTimeoutSeconds, 0);
    server_->set_write_timeout(kReadTimeoutSeconds, 0);
    server_->new_task_queue = [] { return new GrowingPool(); };
    // Small writes go out at once: with Nagle's wait each answer (and each part of a page's file) stalls.
    server_->set_tcp_nodelay(true);
    server_->Get(kTimePath, [](const httplib::Request& req, httplib::Response& res) {
        allowCrossOrigin(res);
        res.set_content(worldTimeAnswer(std::chrono::system_clock::now(), req.remote_addr),
                        "application/json; charset=utf-8");
    });
    server_->Get(R"(/config/aiPossibility\.txt)",
                 [remoteSetting](const httplib::Request&, httplib::Response& res) {
                     allowCrossOrigin(res);
                     res.set_content(std::to_string(remoteSetting) + "\n", "text/plain");
                 });
    server_->Get("/generate_204", [](const httplib::Request&, httplib::Response& res) {
        allowCrossOrigin(res);
        res.status = 204;
    });
    server_->Get("/", [](const httplib::Request&, httplib::Response& res) {
        allowCrossOrigin(res);
        res.set_content("velun-services\n", "text/plain");
    });
    // The page's files, when a folder is given; registered last, so the service answers come first.
    server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string file = page_.empty() ? std::string() : pageFile(page_, req.path);
        std::string body, error;
        if (file.empty() || !readInputFile(file, kMaxPageFileBytes, body, error)) {
            res.status = 404;
            return;
        }
        // A new build is picked up at once; the page's service worker keeps its own copy for offline starts.
        res.set_header("Cache-Control", "no-cache");
        const auto [encoding, extension] = precompressed(req.get_header_value("Accept-Encoding"), req.path);
        if (!encoding.empty()) res.set_header("Vary", "Accept-Encoding");
        std::string packed;
        if (!encoding.empty() && readInputFile(file + extension, kMaxPageFileBytes, packed, error)) {
            // Sent as built: httplib would compress a text type's body again, but not a sized provider's.
            res.set_header("Content-Encoding", encoding);
            auto shared = std::make_shared<std::string>(std::move(packed));
            res.set_content_provider(shared->size(), mimeType(file),
                                     [shared](size_t offset, size_t length, httplib::DataSink& sink) {
                                         return sink.write(shared->data() + offset, length);
                                     });
            return;
        }
        res.set_content(std::move(body), mimeType(file));
    });
    server_->set_logger([](const httplib::Request& req, const httplib::Response& res) {
        log::info("services: " + req.method + " " + req.path + " " + std::to_string(res.status));
    });
}

ServicesServer::~ServicesServer() { stop(); }

bool ServicesServer::servePage(const std::string& directory) {
    std::error_code ec;
    const std::filesystem::path root = std::filesystem::canonical(directory, ec);
    if (ec || !std::filesystem::is_directory(root, ec)) return false;
    page_ = root.string();
    return true;
}

std::pair<std::string, std::string> ServicesServer::precompressed(const std::string& acceptEncoding,
                                                                  const std::string& path) const {
    if (page_.empty() || path.empty() || path.back() == '/') return {};
    // The codings the browser takes: "br;q=0" refuses one, as does its absence.
    auto accepts = [&](std::string_view coding) {
        std::size_t from = 0;
        while (from < acceptEncoding.size()) {
            const std::size_t to = std::min(acceptEncoding.find(',', from), acceptEncoding.size());
            std::string_view item = std::string_view(acceptEncoding).substr(from, to - from);
            while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
            const std::size_t semicolon = item.find(';');
            std::string_view name = item.substr(0, semicolon);
            while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
            if (name == coding) {
                if (semicolon == std::string_view::npos) return true;
                std::string_view q = item.substr(semicolon + 1);
                while (!q.empty() && q.front() == ' ') q.remove_prefix(1);
                return !(q.starts_with("q=0") && q.find_first_not_of("0.", 2) == std::string_view::npos);
            }
            from = to + 1;
        }
        return false;
    };
    for (const auto& [coding, extension] : {std::pair<const char*, const char*>{"br", ".br"}, {"gzip", ".gz"}})
        if (accepts(coding) && !pageFile(page_, path + extension).empty()) return {coding, extension};
    return {};
}

std::string ServicesServer::pageFile(const std::string& root, const std::string& path) {
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) return {};
    std::string relative;
    std::size_t from = 1;
    while (from <= path.size()) {
        const std::size_t to = std::min(path.find('/', from), path.size());
        const std::string part = path.substr(from, to - from);
        // Hidden names (".git", "..", ".env") are never served; an empty part is a doubled slash.
        if (part.empty() ? to != path.size() : part[0] == '.' || part.find('\\') != std::string::npos) return {};
        if (!part.empty()) relative += (relative.empty() ? "" : "/") + part;
        from = to + 1;
    }
    if (relative.empty() || path.back() == '/') relative += relative.empty() ? "index.html" : "/index.html";
    const std::string file = root + "/" + relative;
    // Through no link at all: the real path is the one asked for, inside the folder.
    char real[PATH_MAX];
    if (!::realpath(file.c_str(), real) || file != real) return {};
    struct stat info {};
    if (::lstat(real, &info) != 0 || !S_ISREG(info.st_mode)) return {};
    return file;
}

bool ServicesServer::isLoopback(const std::string& host) {
    if (host == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

int ServicesServer::bind(const std::string& host, int port, std::string& error) {
    if (!isLoopback(host)) {
        error = "refusing to serve on " + host + ": only loopback addresses are allowed";
        return 0;
    }
    if (port < 0 || port > 65535) {
        error = "port out of range: " + std::to_string(port);
        return 0;
    }
    const int bound = port == 0 ? server_->bind_to_any_port(host)
                                : (server_->bind_to_port(host, port) ? port : -1);
    if (bound <= 0) {
        error = "cannot listen on " + host + ":" + std::to_string(port);
        return 0;
    }
    return bound;
}

bool ServicesServer::run() {
    entered_ = true;
    const bool served = stopping_ || server_->listen_after_bind();
    entered_ = false;
    return served;
}

void ServicesServer::stop() {
    // Either run() sees stopping_ and never serves, or this sees entered_ and waits for the loop.
    stopping_ = true;
    while (entered_ && !server_->is_running()) std::this_thread::yield();
    server_->stop();
}

}  // namespace velun
