#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velun {

// Synthesised sound: 44100 Hz, 16-bit signed, stereo, interleaved left then right.
struct Pcm {
    static constexpr int sampleRate = 44100;
    static constexpr int channels = 2;

    std::vector<std::int16_t> samples;
    bool loop = false;

    std::size_t frames() const { return samples.size() / channels; }
    double seconds() const { return static_cast<double>(frames()) / sampleRate; }
};

}  // namespace velun
