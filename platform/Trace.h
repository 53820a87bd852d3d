#pragma once
#include <functional>
#include <ostream>
#include <string_view>

#include "platform/Json.h"

namespace velun {

// Everything the user could observe, one JSON line an event with its virtual time.
// A trace without a stream records nothing.
class Trace {
public:
    explicit Trace(std::ostream* out = nullptr) : out_(out) {}
    void setOutput(std::ostream* out) { out_ = out; }
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }
    bool enabled() const { return out_ != nullptr; }
    // Writes {"t": now, "ev": ev, ...fields}.
    void emit(std::string_view ev, const Json& fields = Json::object());

private:
    std::ostream* out_;
    std::function<double()> clock_;
};

}  // namespace velun
