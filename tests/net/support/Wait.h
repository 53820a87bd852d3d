#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "platform/Http.h"

namespace velun::test {

using Seconds = std::chrono::duration<double>;

// How a run of polls went: the wall time it took and its slowest single poll() call.
struct PollRun {
    Seconds elapsed{};
    Seconds slowestPoll{};
};

// Polls like a frame loop (every millisecond) until the request has a result or the
// deadline passes; nothing means the request never ended.
std::optional<HttpResult> pollUntilDone(Http& http, Http::Id id, Seconds deadline, PollRun* run = nullptr);

// The same for several requests at once; the results are in the order of ids.
std::vector<std::optional<HttpResult>> pollUntilAllDone(Http& http, const std::vector<Http::Id>& ids,
                                                       Seconds deadline);

// Polls `http` while waiting for `condition`, for at most `deadline`.
bool pollUntil(Http& http, const std::function<bool()>& condition, Seconds deadline);

}  // namespace velun::test
