// Memory across many headless five-seat matches in one process: the heap in use and the resident size after
// the first match and then at each checkpoint. A player's session runs match after match, so both stay flat.
#include <malloc.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <string>

#include "app/HeadlessSession.h"
#include "match/controller.h"
#include "platform/Log.h"

namespace {

double residentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024.0 / 1024.0);
}

// Small blocks in use and the large ones malloc maps on their own.
double heapMiB() {
    const struct mallinfo2 m = mallinfo2();
    return (m.uordblks + m.hblkhd) / 1024.0 / 1024.0;
}

bool podiumShown() {
    auto* c = velun::controller::instance;
    return c && c->uiGetCoinsAndGoBackToMenuText && c->uiGetCoinsAndGoBackToMenuText->activeSelf();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Velun memory over many matches in one process"};
    int matches = 300;
    std::string room = "room5";
    app.add_option("--matches", matches, "Matches to play")->check(CLI::PositiveNumber);
    app.add_option("--room", room, "Room");
    bool oneEngine = false;
    app.add_flag("--one-engine", oneEngine, "Play every match on one engine, loading the game scene again each time");
    CLI11_PARSE(app, argc, argv);
    velun::log::setConsoleLevel("off");
    double heapFirst = 0, rssFirst = 0, played = 0;
    int unfinished = 0;
    velun::MemoryProfileStore kept;
    kept.setInt("itsFirsTimeUserInstallOurGame", 1);
    kept.setInt("itsFirsTimeUserInstallOurGame2", 1);
    std::unique_ptr<velun::HeadlessSession> session;
    for (int i = 1; i <= matches; ++i) {
        if (oneEngine) {
            kept.setInt("velun-coins", 1000);
            if (!session) {
                session = std::make_unique<velun::HeadlessSession>(kept, 1, room, 0.7);
                session->audio.keepPlays(false);  // as the game's own headless run has it
            }
            else session->engine->loadScene("game");
            // The session keeps its trace for tests; a player's run writes it out as it goes.
            session->traceOut.str("");
            session->step();
            if (!session->stepUntil([&] { return podiumShown(); }, 900)) ++unfinished;
            played += session->engine->time();
        } else {
            velun::MemoryProfileStore store;
            store.setInt("itsFirsTimeUserInstallOurGame", 1);
            store.setInt("itsFirsTimeUserInstallOurGame2", 1);
            store.setInt("velun-coins", 1000);
            velun::HeadlessSession s(store, static_cast<std::uint64_t>(i), room, 0.7);
            if (!s.stepUntil([&] { return s.finished() || podiumShown(); }, 900) || !podiumShown()) ++unfinished;
            played += s.engine->time();
        }
        malloc_trim(0);
        if (i == 1) heapFirst = heapMiB(), rssFirst = residentMiB();
        if (i == 1 || i == 10 || i % 100 == 0 || i == matches)
            std::printf("after %4d matches: heap %.2f MiB (+%.2f), resident %.2f MiB (+%.2f)\n", i, heapMiB(),
                        heapMiB() - heapFirst, residentMiB(), residentMiB() - rssFirst);
    }
    std::printf("%d matches ended away from the podium; %.0f s of virtual time played\n", unfinished, played);
    const double growth = heapMiB() - heapFirst;
    std::printf("heap growth after the first match: %.2f MiB over %d matches (target: flat, under 0.5 MiB): %s\n",
                growth, matches - 1, growth < 0.5 ? "within target" : "OVER target");
    return 0;
}
