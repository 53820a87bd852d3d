#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound/Limiter.h"
#include "platform/sound/Pcm.h"

namespace velun {

// Sums the voices into one stereo stream at Pcm::sampleRate, the same way on a device and in a test.
// A voice cut off (stopped, or given a new clip) fades out over a few milliseconds instead of dropping
// to zero, a volume change is ramped, and a limiter keeps the sum under its ceiling, so the output never
// clips however many voices meet. Not thread-safe: the owner serialises calls.
class SoundMixer {
public:
    using Clip = std::shared_ptr<const Pcm>;
    static constexpr double fadeSeconds = 0.008;

    // From frame `from` of the clip on (for a voice that started before the mixer heard of it).
    void play(int voice, Clip clip, float volume, bool loop, std::size_t from = 0);
    void stop(int voice);
    void setVolume(int voice, float volume);
    bool isPlaying(int voice) const;

    // Interleaved stereo, `frames` frames.
    void render(float* out, std::size_t frames);

    // The largest magnitude of the sum before the limiter, since the start.
    float peakBeforeLimiter() const { return peak_; }
    static constexpr std::size_t latencyFrames() { return Limiter::lookAhead; }

private:
    struct Sound {
        Clip clip;
        std::size_t position = 0;
        bool loop = false;
        float gain = 0;
        float step = 0;  // per frame, while fading out
        bool done() const { return !clip || (!loop && position >= clip->frames()); }
    };
    struct Voice {
        Sound sound;
        float target = 1;  // the volume `sound.gain` ramps toward
        std::vector<Sound> tails;
    };
    Voice& voice(int index);
    static void fadeOut(Voice& v);
    // Adds the sound into the sum; a fading one reaching zero is done.
    static void mix(Sound& sound, float target, bool fading, float* sum, std::size_t frames);

    std::vector<Voice> voices_;
    std::vector<float> sum_;
    Limiter limiter_;
    float peak_ = 0;
};

}  // namespace velun
