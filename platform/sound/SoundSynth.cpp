#include "platform/sound/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velun {
namespace {

constexpr double rate = Pcm::sampleRate;
constexpr double nyquist = rate / 2;
constexpr double twoPi = 2 * std::numbers::pi;

// xorshift32: small, fast and the same on every platform, unlike the standard distributions.
class NoiseSource {
public:
    explicit NoiseSource(std::uint32_t seed) : state_(seed == 0 ? 0x9e3779b9u : seed) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_ / 2147483647.5 - 1.0;
    }

private:
    std::uint32_t state_;
};

std::uint32_t voiceSeed(unsigned seed, std::size_t index) {
    std::uint64_t z = (static_cast<std::uint64_t>(seed) << 32) + index + 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return static_cast<std::uint32_t>(z ^ (z >> 31));
}

// Softens the jumps of square and saw waves so they alias less.
double polyBlep(double phase, double step) {
    if (phase < step) {
        const double x = phase / step;
        return x + x - x * x - 1;
    }
    if (phase > 1 - step) {
        const double x = (phase - 1) / step;
        return x * x + x + x + 1;
    }
    return 0;
}

// sin(2π phase) for phase in [0, 1): a Taylor series on [-π/2, π/2], far finer than 16-bit samples.
double sine(double phase) {
    double x = twoPi * (phase < 0.5 ? phase : phase - 1);
    if (x > std::numbers::pi / 2)
        x = std::numbers::pi - x;
    else if (x < -std::numbers::pi / 2)
        x = -std::numbers::pi - x;
    const double x2 = x * x;
    return x * (1 + x2 * (-1.0 / 6 + x2 * (1.0 / 120 + x2 * (-1.0 / 5040 +
                                                             x2 * (1.0 / 362880 + x2 * (-1.0 / 39916800))))));
}

double oscillator(Waveform wave, double phase, double step, double duty) {
    switch (wave) {
        case Waveform::Sine:
            return sine(phase);
        case Waveform::Triangle: {
            const double shifted = phase < 0.75 ? phase + 0.25 : phase - 0.75;
            return 1 - 4 * std::abs(shifted - 0.5);
        }
        case Waveform::Saw:
            return 2 * phase - 1 - polyBlep(phase, step);
        case Waveform::Square: {
            const double fall = phase < duty ? phase + 1 - duty : phase - duty;
            const double level = (phase < duty ? 1.0 : -1.0) + polyBlep(phase, step) - polyBlep(fall, step);
            return level - (2 * duty - 1);
        }
        case Waveform::Noise:
            return 0;
    }
    return 0;
}

class EnvelopeShape {
public:
    EnvelopeShape(const Envelope& envelope, double duration) : sustain_(envelope.sustain), end_(duration) {
        const double total = envelope.attack + envelope.decay + envelope.release;
        const double scale = total > duration ? duration / total : 1;
        attack_ = envelope.attack * scale;
        decay_ = envelope.decay * scale;
        release_ = envelope.release * scale;
    }

    double level(double t) const {
        if (t < attack_) return t / attack_;
        if (t < attack_ + decay_) {
            const double fall = 1 - (t - attack_) / decay_;
            return sustain_ + (1 - sustain_) * fall * fall;
        }
        const double releaseStart = end_ - release_;
        if (t < releaseStart) return sustain_;
        const double fall = std::max(0.0, 1 - (t - releaseStart) / release_);
        return sustain_ * fall * fall;
    }

private:
    double sustain_;
    double end_;
    double attack_ = 0;
    double decay_ = 0;
    double release_ = 0;
};

// An exponential sweep, one multiplication a sample.
class Glide {
public:
    Glide(const Sweep& sweep, std::size_t samples)
        : value_(sweep.from),
          factor_(sweep.from == sweep.to
                      ? 1
                      : std::pow(sweep.to / sweep.from, 1.0 / std::max<std::size_t>(samples, 1))) {}
    double value() const { return value_; }
    bool moving() const { return factor_ != 1; }
    void advance() { value_ *= factor_; }

private:
    double value_;
    double factor_;
};

// Two one-pole stages; for noise, the gain keeps the loudness even as the cut-off moves.
class LowPass {
public:
    explicit LowPass(bool compensate) : compensate_(compensate) {}
    void setCutoff(double cutoff) {
        coefficient_ = 1 - std::exp(-twoPi * cutoff / rate);
        gain_ = compensate_ ? std::max(1.0, std::sqrt(nyquist / (std::numbers::pi / 4 * cutoff))) : 1;
    }
    double process(double x) {
        first_ += coefficient_ * (x - first_);
        second_ += coefficient_ * (first_ - second_);
        return second_ * gain_;
    }

private:
    bool compensate_;
    double coefficient_ = 1;
    double gain_ = 1;
    double first_ = 0;
    double second_ = 0;
};

// A moving cut-off is recomputed every few samples; it moves too little in between to hear.
constexpr std::size_t cutoffInterval = 16;

void renderVoice(const SoundVoice& voice, std::uint32_t seed, std::vector<float>& left,
                 std::vector<float>& right) {
    const auto first = static_cast<std::size_t>(std::lround(voice.start * rate));
    if (first >= left.size()) return;
    const auto length = static_cast<std::size_t>(std::lround(voice.duration * rate));
    const auto count = std::min(length, left.size() - first);

    struct Oscillator {
        double ratio;
        double volume;
        double phase = 0;
    };
    std::vector<Oscillator> oscillators{{1, 1}};
    for (const Partial& partial : voice.partials) oscillators.push_back({partial.ratio, partial.volume});

    const EnvelopeShape envelope(voice.envelope, voice.duration);
    NoiseSource noise(seed);
    Glide frequency(voice.frequency, length);
    Glide cutoff(voice.lowpass.value_or(Sweep{1, 1}), length);
    LowPass lowpass(voice.wave == Waveform::Noise);
    lowpass.setCutoff(cutoff.value());
    double highpassState = 0;
    const double highpassCoefficient = voice.highpass ? 1 - std::exp(-twoPi * *voice.highpass / rate) : 0;
    const double leftGain = std::min(1.0, 1 - voice.pan);
    const double rightGain = std::min(1.0, 1 + voice.pan);
    const double vibratoStep = voice.vibrato ? voice.vibrato->rate / rate : 0;
    double vibratoPhase = 0;

    for (std::size_t k = 0; k < count; ++k) {
        double x = 0;
        if (voice.wave == Waveform::Noise) {
            x = noise.next();
        } else {
            double hertz = frequency.value();
            if (voice.vibrato) {
                hertz *= std::exp2(voice.vibrato->depth / 12 * sine(vibratoPhase));
                vibratoPhase += vibratoStep;
                vibratoPhase -= std::floor(vibratoPhase);
            }
            for (Oscillator& o : oscillators) {
                const double step = hertz * o.ratio / rate;
                if (step < 0.5) x += o.volume * oscillator(voice.wave, o.phase, step, voice.duty);
                o.phase += step;
                o.phase -= std::floor(o.phase);
            }
            frequency.advance();
        }
        if (voice.lowpass) {
            if (cutoff.moving() && k % cutoffInterval == 0) lowpass.setCutoff(cutoff.value());
            x = lowpass.process(x);
            cutoff.advance();
        }
        if (voice.highpass) {
            highpassState += highpassCoefficient * (x - highpassState);
            x -= highpassState;
        }
        const double sample = x * envelope.level(k / rate) * voice.volume;
        left[first + k] += static_cast<float>(sample * leftGain);
        right[first + k] += static_cast<float>(sample * rightGain);
    }
}

std::int16_t toSample(double x) {
    return static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0, 1.0) * 32767));
}

}  // namespace

Pcm SoundSynth::render(const SoundRecipe& recipe) {
    const auto frames = static_cast<std::size_t>(std::lround(recipe.duration() * rate));
    std::vector<float> left(frames), right(frames);
    for (std::size_t i = 0; i < recipe.voices.size(); ++i)
        renderVoice(recipe.voices[i], voiceSeed(recipe.seed, i), left, right);

    Pcm pcm;
    pcm.loop = recipe.loop;
    pcm.samples.resize(frames * Pcm::channels);
    for (std::size_t k = 0; k < frames; ++k) {
        pcm.samples[2 * k] = toSample(left[k] * recipe.gain);
        pcm.samples[2 * k + 1] = toSample(right[k] * recipe.gain);
    }
    return pcm;
}

}  // namespace velun
