// The CPU cost of a whole ten-seat match headless, and of one frame's update with ten avatars.
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

#include "app/HeadlessSession.h"
#include "match/controller.h"
#include "match/qController.h"
#include "platform/Log.h"

namespace {

double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

bool matchOver() {
    auto* c = velun::controller::instance;
    return c && c->uiGetCoinsAndGoBackToMenuText && c->uiGetCoinsAndGoBackToMenuText->activeSelf();
}

}  // namespace

int main() {
    velun::log::setConsoleLevel("off");
    std::printf("whole ten-seat match, headless (target: under 0.2 s of CPU)\n");
    double worst = 0;
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        velun::MemoryProfileStore store;
        const double t0 = cpuSeconds();
        velun::HeadlessSession s(store, seed, "room10", 1.0);
        std::size_t seated = 0;
        // The match ends on the podium, or in the menu when the user is eliminated.
        s.stepUntil([&] {
            if (s.finished()) return true;
            seated = std::max(seated, velun::controller::instance->gAllPlayers.size());
            return matchOver();
        }, 600);
        const double cpu = cpuSeconds() - t0;
        worst = std::max(worst, cpu);
        std::printf("  seed %llu: %zu avatars, %.0f virtual s, %s, %.3f s CPU\n", static_cast<unsigned long long>(seed),
                    seated, s.engine->time(), s.finished() ? "user eliminated" : "podium", cpu);
    }
    std::printf("  worst %.3f s: %s\n\n", worst, worst < 0.2 ? "within target" : "OVER target");

    std::printf("scene change (target: under 50 ms)\n");
    {
        velun::MemoryProfileStore store;
        velun::HeadlessSession s(store, 1, "room10");
        for (const char* name : {"menu", "game", "menu"}) {
            timespec a{}, b{};
            clock_gettime(CLOCK_MONOTONIC, &a);
            std::string error;
            s.engine->loadSceneNow(name, error);
            s.step();
            clock_gettime(CLOCK_MONOTONIC, &b);
            const double ms = (b.tv_sec - a.tv_sec) * 1e3 + (b.tv_nsec - a.tv_nsec) * 1e-6;
            std::printf("  to %s: %.2f ms (load and first frame): %s\n", name, ms, ms < 50 ? "within target" : "OVER target");
        }
    }
    std::printf("\n");

    // A seed that seats all ten, measured while a question is open and everyone walks.
    std::printf("one frame's update with ten avatars (target: under 0.1 ms of CPU)\n");
    for (std::uint64_t seed = 1; seed < 200; ++seed) {
        velun::MemoryProfileStore store;
        velun::HeadlessSession s(store, seed, "room10");
        s.stepUntil([] { return velun::qController::instance->canPlayersAnswerTheQuestion; }, 120);
        if (velun::controller::instance->gAllPlayers.size() != 10) continue;
        const int frames = 300;
        std::vector<double> each;
        for (int i = 0; i < frames; ++i) {
            const double a = cpuSeconds();
            s.step();
            each.push_back(cpuSeconds() - a);
        }
        std::sort(each.begin(), each.end());
        double sum = 0;
        for (double e : each) sum += e;
        const double mean = sum / frames * 1e3, p99 = each[frames * 99 / 100] * 1e3;
        std::printf("  seed %llu: mean %.4f ms, p99 %.4f ms over %d frames (%.1f%% of a 16.7 ms frame): %s\n",
                    static_cast<unsigned long long>(seed), mean, p99, frames, mean / 16.7 * 100,
                    mean < 0.1 ? "within target" : "OVER target");
        break;
    }
    return 0;
}
