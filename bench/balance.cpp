// The match's balance: many seeded matches of the real game, headless, with a user who always
// chooses a right answer some reaction time after the answering window opens. Per room: how often
// the user finishes first, on the podium or eliminated, and the coins won per match against the
// room's entry cost.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/HeadlessSession.h"
#include "match/aController.h"
#include "match/controller.h"
#include "match/playersParent.h"
#include "players/player.h"
#include "match/qController.h"
#include "platform/Log.h"

namespace {

struct Reaction {
    std::string name;
    double low = 1, high = 1;  // uniform in [low, high]; equal ends give a fixed time
    double draw(std::mt19937_64& rng) const {
        return low == high ? low : std::uniform_real_distribution<double>(low, high)(rng);
    }
};

// "uniform:0.6:2.0" or "fixed:1.5".
bool parseReaction(const std::string& text, Reaction& out) {
    out.name = text;
    if (std::sscanf(text.c_str(), "uniform:%lf:%lf", &out.low, &out.high) == 2) return out.low <= out.high;
    if (std::sscanf(text.c_str(), "fixed:%lf", &out.low) == 1) return out.high = out.low, true;
    return false;
}

struct Tally {
    int matches = 0, first = 0, podium = 0, eliminated = 0, unfinished = 0;
    long coins = 0;
};

bool podiumShown() {
    auto* c = velun::controller::instance;
    return c && c->uiGetCoinsAndGoBackToMenuText && c->uiGetCoinsAndGoBackToMenuText->activeSelf();
}

// One match: the user taps a right answer `reaction` seconds after each window opens.
void play(const std::string& room, std::uint64_t seed, const Reaction& reaction, Tally& t) {
    velun::MemoryProfileStore store;
    store.setInt("itsFirsTimeUserInstallOurGame", 1);
    store.setInt("itsFirsTimeUserInstallOurGame2", 1);
    const int coinsBefore = 1000;
    store.setInt("velun-coins", coinsBefore);
    velun::HeadlessSession s(store, seed, room, -1);
    std::mt19937_64 rng(seed * 7919 + 17);
    bool wasOpen = false;
    double tapAt = -1;
    const bool done = s.stepUntil([&] {
        if (s.finished()) return true;
        const bool open = velun::qController::instance && velun::qController::instance->canPlayersAnswerTheQuestion;
        const double now = s.engine->time();
        if (open && !wasOpen) tapAt = now + reaction.draw(rng);
        wasOpen = open;
        if (open && tapAt >= 0 && now >= tapAt) {
            tapAt = -1;
            std::vector<velun::Object*> right;
            for (auto& a : velun::aController::instance->answers)
                if (a && a->tag == "true") right.push_back(a.get());
            if (!right.empty()) {
                velun::Object* choice = right[std::uniform_int_distribution<std::size_t>(0, right.size() - 1)(rng)];
                const velun::Vec2 at = s.engine->view().worldToScreen(choice->position());
                s.engine->queuePointer({velun::PointerEvent::Type::Down, at.x, at.y});
                s.engine->queuePointer({velun::PointerEvent::Type::Up, at.x, at.y});
            }
        }
        return podiumShown();
    }, 900);
    ++t.matches;
    if (!done) {
        ++t.unfinished;
        return;
    }
    // An eliminated user reads its result over the way back; the match is over without it.
    if (s.finished() || !velun::player::instance) {
        ++t.eliminated;
        return;
    }
    velun::Object& ranks = velun::playersParent::instance->object();
    int place = 0;
    for (std::size_t k = 0; k < ranks.childCount(); ++k)
        if (ranks.child(k)->tag == "player") place = static_cast<int>(k) + 1;
    if (place == 1) ++t.first;
    if (place >= 1 && place <= 3) ++t.podium;
    t.coins += store.getInt("velun-coins") - coinsBefore;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Velun match balance: seeded matches with an always-right user"};
    int matches = 200;
    std::uint64_t firstSeed = 1;
    std::vector<std::string> reactions{"uniform:0.6:2.0", "fixed:0.5", "fixed:1.0", "fixed:1.5", "fixed:2.5"};
    std::vector<std::string> rooms{"room5", "room10"};
    app.add_option("--matches", matches, "Matches per room and reaction")->check(CLI::PositiveNumber);
    app.add_option("--first-seed", firstSeed, "Seed of the first match; the others follow");
    app.add_option("--reaction", reactions, "uniform:LOW:HIGH or fixed:SECONDS (seconds after the window opens)");
    app.add_option("--room", rooms, "room5, room10");
    CLI11_PARSE(app, argc, argv);
    velun::log::setConsoleLevel("off");

    std::printf("| reaction | room | matches | first | podium | eliminated | coins won per match | entry cost |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (const auto& text : reactions) {
        Reaction r;
        if (!parseReaction(text, r)) {
            std::fprintf(stderr, "bad reaction '%s': expected uniform:LOW:HIGH or fixed:SECONDS\n", text.c_str());
            return 2;
        }
        for (const auto& room : rooms) {
            Tally t;
            for (int i = 0; i < matches; ++i) play(room, firstSeed + static_cast<std::uint64_t>(i), r, t);
            const double n = t.matches;
            // The menu charges 30 coins for the ten-seat room; the five-seat room is free.
            std::printf("| %s | %s | %d | %.1f %% | %.1f %% | %.1f %% | %.1f | %d |", r.name.c_str(), room.c_str(), t.matches,
                        100.0 * t.first / n, 100.0 * t.podium / n, 100.0 * t.eliminated / n, t.coins / n,
                        room == "room10" ? 30 : 0);
            if (t.unfinished) std::printf(" (%d did not finish)", t.unfinished);
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    return 0;
}
