#pragma once
#include "platform/sound/Pcm.h"
#include "platform/sound/SoundRecipe.h"

namespace velun {

// Renders a recipe into samples. The same recipe always gives the same samples: noise comes from a
// generator seeded by the recipe's seed and the voice's index.
class SoundSynth {
public:
    static Pcm render(const SoundRecipe& recipe);
};

}  // namespace velun
