#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace velun {

struct HttpResult {
    // A response without a connection or protocol error: the transfer completed and the
    // final status is below 400.
    bool ok = false;
    int status = 0;
    std::string body;
    std::string error;  // empty when ok
};

// Asynchronous HTTP GET. poll() is called once per frame and never blocks.
class Http {
public:
    using Id = std::uint64_t;
    static constexpr std::size_t kMaxBody = 1 << 20;

    virtual ~Http() = default;
    virtual Id get(const std::string& url) = 0;
    virtual void cancel(Id id) = 0;
    virtual void poll() = 0;
    // The finished result of a request, handed out once; nothing while it runs.
    virtual std::optional<HttpResult> take(Id id) = 0;
};

}  // namespace velun
