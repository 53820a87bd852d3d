#include "support/Wait.h"

#include <thread>

namespace velun::test {

namespace {
using Clock = std::chrono::steady_clock;
}

std::vector<std::optional<HttpResult>> pollUntilAllDone(Http& http, const std::vector<Http::Id>& ids,
                                                       Seconds deadline) {
    std::vector<std::optional<HttpResult>> results(ids.size());
    std::size_t done = 0;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(deadline);
    while (done < ids.size() && Clock::now() < end) {
        http.poll();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (!results[i] && (results[i] = http.take(ids[i]))) ++done;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return results;
}

std::optional<HttpResult> pollUntilDone(Http& http, Http::Id id, Seconds deadline, PollRun* run) {
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(deadline);
    Seconds slowest{};
    std::optional<HttpResult> result;
    while (!(result = http.take(id)) && Clock::now() < end) {
        const auto before = Clock::now();
        http.poll();
        slowest = std::max<Seconds>(slowest, Clock::now() - before);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (run) *run = {Clock::now() - start, slowest};
    return result;
}

bool pollUntil(Http& http, const std::function<bool()>& condition, Seconds deadline) {
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(deadline);
    while (!condition()) {
        if (Clock::now() >= end) return false;
        http.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace velun::test
