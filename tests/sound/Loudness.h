#pragma once
#include <cstddef>

#include "platform/sound/Pcm.h"

namespace velun::test {

// EBU R128 measures (libebur128) of a rendered sound at Pcm::sampleRate.
struct Loudness {
    double lufs;        // integrated loudness; a sound shorter than one 400 ms block is measured as one
    double truePeakDb;  // dBTP, the larger of the two channels
    double highPassLufs;  // the loudness through a 400 Hz high-pass: what a phone's small speaker gives

    static Loudness of(const Pcm& pcm);
    // Integrated loudness of interleaved float stereo.
    static double lufsOf(const float* samples, std::size_t frames);
};

}  // namespace velun::test
