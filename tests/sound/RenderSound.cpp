// Renders sound recipes to WAV files for listening, and measures them:
//   velun_render_sound [--out DIR] [--measure] RECIPE...
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "platform/sound/SoundRecipe.h"
#include "platform/sound/SoundSynth.h"
#include "platform/sound/Wav.h"
#include "tests/sound/Loudness.h"

int main(int argc, char** argv) {
    CLI::App app{"Render sound recipes to WAV files"};
    std::string outDir;
    bool measure = false;
    std::vector<std::string> recipes;
    app.add_option("--out", outDir, "Folder for the WAV files (none: measure only)");
    app.add_flag("--measure", measure, "Print each recipe's kind, loudness, true peak and high-passed loudness");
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
        const std::string name = std::filesystem::path(path).stem().string();
        if (!outDir.empty()) {
            const auto out = std::filesystem::path(outDir) / (name + ".wav");
            if (!velun::writeWav(out.string(), pcm, error)) {
                std::cerr << error << "\n";
                ++failures;
                continue;
            }
        }
        if (measure) {
            const auto l = velun::test::Loudness::of(pcm);
            std::printf("%-20s %-8s %6.2f s  %7.2f LUFS  %6.2f dBTP  %7.2f LUFS>400Hz  gain %.4g\n", name.c_str(),
                        recipe.kind.c_str(), pcm.seconds(), l.lufs, l.truePeakDb, l.highPassLufs, recipe.gain);
        }
    }
    return failures == 0 ? 0 : 1;
}
