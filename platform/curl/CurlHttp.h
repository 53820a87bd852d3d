#pragma once
#include <chrono>
#include <memory>

#include "platform/Http.h"

namespace velun {

// Http over the libcurl multi interface. poll() only advances transfers that are ready,
// so a frame never waits on the network.
class CurlHttp final : public Http {
public:
    // Every request ends: these bound how long a slow or silent server can hold one.
    struct Limits {
        std::chrono::milliseconds connectTimeout{5000};
        std::chrono::milliseconds totalTimeout{10000};
        long lowSpeedBytesPerSecond = 1;
        std::chrono::seconds lowSpeedTime{5};
        long maxRedirects = 3;
    };

    CurlHttp();
    explicit CurlHttp(const Limits& limits);
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    Id get(const std::string& url) override;
    void cancel(Id id) override;
    void poll() override;
    std::optional<HttpResult> take(Id id) override;

    // Requests still on the wire.
    std::size_t active() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace velun
