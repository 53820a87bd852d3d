#include "platform/Trace.h"

#include <cmath>

namespace velun {

void Trace::emit(std::string_view ev, const Json& fields) {
    if (!out_) return;
    Json line = Json::object();
    // Milliseconds are enough and keep the text identical across runs.
    const double now = clock_ ? clock_() : 0.0;
    line["t"] = std::round(now * 1000.0) / 1000.0;
    line["ev"] = ev;
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    *out_ << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace velun
