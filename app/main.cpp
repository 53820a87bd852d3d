#include <CLI/CLI.hpp>

#include <cmath>
#include <csignal>
#include <iostream>
#include <optional>

#include "app/Runner.h"
#include "bankcheck/bankFit.h"
#include "bankcheck/bankReview.h"
#include "platform/fribidi/FribidiShaper.h"
#include "platform/sdl/FontSet.h"
#include "platform/sdl/SdlTextMeasure.h"

namespace {

// Fits texts to the panels of the data the game draws from, measured in the font it draws with.
int checkBanks(const std::vector<std::string>& banks, const std::string& dataDir, size_t maxFaults, size_t maxBytes) {
    const std::string data = dataDir.empty() ? std::string(VELUN_SOURCE_DIR) + "/data" : dataDir;
    std::string error;
    std::optional<velun::GuessLimitTable> limits = velun::readGuessLimits(data + "/checks/banks.json", error);
    if (!limits) {
        std::cerr << "velun check-banks: cannot read the limits: " << error << "\n";
        return 2;
    }
    std::optional<velun::BankPanels> panels = velun::readBankPanels(data, error);
    if (!panels) {
        std::cerr << "velun check-banks: cannot read the panels: " << error << "\n";
        return 2;
    }
    velun::FontSet fonts(velun::FontSet::defaultFiles(velun::FontSet::defaultDirectory()));
    velun::SdlTextMeasure measure(fonts);
    velun::FribidiShaper shaper;
    velun::BankFit fit(*panels, measure, shaper);
    const velun::BankReview review = velun::reviewBanks(banks, &fit, maxBytes, &*limits);
    std::cout << velun::formatReview(review, maxFaults);
    return review.errors() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A file size limit makes a write fail (and the profile says so) instead of ending the game.
    std::signal(SIGXFSZ, SIG_IGN);
    CLI::App app{"Velun, a Persian quiz game"};
    app.require_subcommand(0, 1);
    velun::RunOptions o;
    app.add_flag("--headless", o.headless, "No window; a virtual clock at a fixed 60 Hz step, as fast as it goes");
    std::uint64_t seed = 1;
    auto* seedOption = app.add_option("--seed", seed, "Seed of the random source (default: 1 headless, a fresh one in a window)");
    app.add_option("--profile", o.profile, "The profile file (SQLite)");
    app.add_option("--config", o.config, "A JSON file of settings");
    app.add_option("--set", o.sets, "KEY=VALUE: any setting")->take_all();
    app.add_option("--scene", o.scene, "The first scene")->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--room", o.room, "Writes velun-room before the first scene loads");
    app.add_option("--script", o.script, "JSON lines of inputs on the virtual clock");
    app.add_option("--trace", o.trace, "Where the trace goes (default: standard output when headless)");
    // NaN passes every comparison test and no time is ever greater than it: refused, as infinity is.
    app.add_option("--max-time", o.maxTime, "Stop after this many virtual seconds")
        ->check(CLI::Validator(
            [](const std::string& text) {
                double value = 0;
                return CLI::detail::lexical_cast(text, value) && std::isfinite(value) && value >= 0
                           ? std::string()
                           : "must be a finite number of seconds, 0 or more, got '" + text + "'";
            },
            "SECONDS"));
    app.add_option("--frames", o.frames, "Quit after this many frames, as closing the window does")->check(CLI::NonNegativeNumber);
    app.add_option("--autoplay", o.autoplay, "The user's side answers rightly with this chance")->check(CLI::Range(0.0, 1.0));
    auto* shot = app.add_option("--screenshot", o.screenshot, "Write a PNG of the frame at --at seconds");
    app.add_option("--at", o.screenshotAt, "When the screenshot is taken (virtual seconds)")->needs(shot);
    app.add_option("--http", o.http, "sim: the simulated world; real: real requests")->check(CLI::IsMember({"sim", "real"}));
    app.add_option("--window", o.window, "Window size WxH");
    app.add_option("--data", o.dataDir, "The data folder");

    std::string text;
    auto* shape = app.add_subcommand("shape", "Prints TEXT as the Persian text shaper gives it");
    shape->add_option("text", text, "Persian text in logical order")->required();
    std::vector<std::string> banks;
    size_t maxFaults = 200;
    auto* check = app.add_subcommand("check-banks",
        "Reports the faults of the question banks (lines count from the heading as 0) and a summary per bank; "
        "exits 1 on errors, 0 with warnings only");
    check->add_option("files", banks, "Bank files")->required();
    check->add_option("--max-faults", maxFaults, "Print at most this many faults (the count of the rest follows)");
    size_t maxBankBytes = 256 << 10;
    check->add_option("--max-bytes", maxBankBytes, "A larger bank is refused unread");

    CLI11_PARSE(app, argc, argv);

    if (*shape) {
        std::cout << velun::FribidiShaper{}.shape(text) << "\n";
        return 0;
    }
    if (seedOption->count()) o.seed = seed;
    if (*check) return checkBanks(banks, o.dataDir, maxFaults, maxBankBytes);
    return velun::runGame(o);
}
