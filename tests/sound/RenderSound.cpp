// Renders sound recipes to WAV files for listening: velun_render_sound --out DIR RECIPE...
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>

#include "platform/sound/SoundRecipe.h"
#include "platform/sound/SoundSynth.h"
#include "platform/sound/Wav.h"

int main(int argc, char** argv) {
    CLI::App app{"Render sound recipes to WAV files"};
    std::string outDir = ".";
    std::vector<std::string> recipes;
    app.add_option("--out", outDir, "Folder for the WAV files");
    app.add_option("recipes", recipes, "Recipe files")->required();
    CLI11_PARSE(app, argc, argv);

    int failures = 0;
    for (const std::string& path : recipes) {
        velun::SoundRecipe recipe;
        std::string error;
        if (!velun::SoundRecipe::loadFile(path, recipe, error)) {
            std::cerr << error << "\n";
            ++failures;
            continue;
        }
        const velun::Pcm pcm = velun::SoundSynth::render(recipe);
        int peak = 0;
        double power = 0;
        for (std::int16_t s : pcm.samples) {
            peak = std::max(peak, std::abs(static_cast<int>(s)));
            power += static_cast<double>(s) * s;
        }
        const double rms = pcm.samples.empty() ? 0 : std::sqrt(power / pcm.samples.size()) / 32767;
        const auto out =
            std::filesystem::path(outDir) / (std::filesystem::path(path).stem().string() + ".wav");
        if (!velun::writeWav(out.string(), pcm, error)) {
            std::cerr << error << "\n";
            ++failures;
            continue;
        }
        std::cout << out.string() << ": " << pcm.seconds() << " s, peak " << peak / 32767.0 << ", rms " << rms
                  << "\n";
    }
    return failures == 0 ? 0 : 1;
}
