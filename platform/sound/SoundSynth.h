#pragma once
#include "platform/sound/Pcm.h"
#include "platform/sound/SoundRecipe.h"

#include <cstddef>
#include <vector>

namespace velun {

// Renders a recipe into samples. The same recipe always gives the same samples: noise comes from a
// generator seeded by the recipe's seed and the voice's index.
class SoundSynth {
public:
    static Pcm render(const SoundRecipe& recipe);

    // The same render made a voice at a time, for a thread that must not wait for a long sound whole
    // (a page's, which has no other): the samples come out as render's.
    class Steps {
    public:
        explicit Steps(SoundRecipe recipe);
        // Renders the next voice; true once every voice is in.
        bool next();
        // The samples, once next() has said all is in.
        Pcm finish();

    private:
        SoundRecipe recipe_;
        std::vector<float> left_, right_;
        std::vector<double> signal_, hertz_;
        std::size_t voice_ = 0;
    };
};

}  // namespace velun
