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

double oscillator(Waveform wave, double phase, double step, double duty) {
    switch (wave) {
        case Waveform::Sine: return std::sin(twoPi * phase);
        case Waveform::Triangle: {
            const double shifted = phase + 0.25 - std::floor(phase + 0.25);
            return 1 - 4 * std::abs(shifted - 0.5);
        }
        case Waveform::Saw: return 2 * phase - 1 - polyBlep(phase, step);
        case Waveform::Square: {
            const double fall = phase + 1 - duty - std::floor(phase + 1 - duty);
            const double level = (phase < duty ? 1.0 : -1.0) + polyBlep(phase, step) - polyBlep(fall, step);
            return level - (2 * duty - 1);
        }
        case Waveform::Noise: return 0;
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

double sweepAt(const Sweep& sweep, double progress) {
    if (sweep.from == sweep.to) return sweep.from;
    return sweep.from * std::pow(sweep.to / sweep.from, progress);
}

// Two one-pole stages; for noise, the gain keeps the loudness even as the cut-off moves.
class LowPass {
public:
    explicit LowPass(bool compensate) : compensate_(compensate) {}
    double process(double x, double cutoff) {
        const double a = 1 - std::exp(-twoPi * cutoff / rate);
        first_ += a * (x - first_);
        second_ += a * (first_ - second_);
        if (!compensate_) return second_;
        return second_ * std::max(1.0, std::sqrt(nyquist / (std::numbers::pi / 4 * cutoff)));
    }

private:
    bool compensate_;
    double first_ = 0;
    double second_ = 0;
};

void renderVoice(const SoundVoice& voice, std::uint32_t seed, std::vector<float>& left,
                 std::vector<float>& right) {
    const auto first = static_cast<std::size_t>(std::lround(voice.start * rate));
    if (first >= left.size()) return;
    const auto count = std::min(static_cast<std::size_t>(std::lround(voice.duration * rate)), left.size() - first);

    struct Oscillator {
        double ratio;
        double volume;
        double phase = 0;
    };
    std::vector<Oscillator> oscillators{{1, 1}};
    for (const Partial& partial : voice.partials) oscillators.push_back({partial.ratio, partial.volume});

    const EnvelopeShape envelope(voice.envelope, voice.duration);
    NoiseSource noise(seed);
    LowPass lowpass(voice.wave == Waveform::Noise);
    double highpassState = 0;
    const double highpassCoefficient = voice.highpass ? 1 - std::exp(-twoPi * *voice.highpass / rate) : 0;
    const double leftGain = std::min(1.0, 1 - voice.pan);
    const double rightGain = std::min(1.0, 1 + voice.pan);

    for (std::size_t k = 0; k < count; ++k) {
        const double t = k / rate;
        const double progress = t / voice.duration;
        double x = 0;
        if (voice.wave == Waveform::Noise) {
            x = noise.next();
        } else {
            double frequency = sweepAt(voice.frequency, progress);
            if (voice.vibrato)
                frequency *= std::exp2(voice.vibrato->depth / 12 * std::sin(twoPi * voice.vibrato->rate * t));
            for (Oscillator& o : oscillators) {
                const double step = frequency * o.ratio / rate;
                if (step < 0.5) x += o.volume * oscillator(voice.wave, o.phase, step, voice.duty);
                o.phase += step;
                o.phase -= std::floor(o.phase);
            }
        }
        if (voice.lowpass) x = lowpass.process(x, sweepAt(*voice.lowpass, progress));
        if (voice.highpass) {
            highpassState += highpassCoefficient * (x - highpassState);
            x -= highpassState;
        }
        const double sample = x * envelope.level(t) * voice.volume;
        left[first + k] += static_cast<float>(sample * leftGain);
        right[first + k] += static_cast<float>(sample * rightGain);
    }
}

std::int16_t toSample(double x) { return static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0, 1.0) * 32767)); }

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
