#include "platform/sound/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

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
    double sum = -1.0 / 39916800;
    for (double coefficient : {1.0 / 362880, -1.0 / 5040, 1.0 / 120, -1.0 / 6, 1.0}) sum = coefficient + x2 * sum;
    return x * sum;
}

// Slow controls (a moving cut-off, the vibrato's bend) are recomputed every few samples; they move too
// little in between to hear.
constexpr std::size_t controlInterval = 16;

double exponentialStep(const Sweep& sweep, std::size_t samples) {
    if (sweep.from == sweep.to || samples == 0) return 1;
    return std::pow(sweep.to / sweep.from, 1.0 / static_cast<double>(samples));
}

// The frequency of each sample: the sweep, bent by the vibrato.
void fillFrequency(const SoundVoice& voice, std::vector<double>& hertz) {
    const double factor = exponentialStep(voice.frequency, hertz.size());
    double value = voice.frequency.from;
    for (double& h : hertz) {
        h = value;
        value *= factor;
    }
    if (!voice.vibrato) return;
    const double step = voice.vibrato->rate / rate;
    double phase = 0;
    double bend = 1;
    for (std::size_t k = 0; k < hertz.size(); ++k) {
        if (k % controlInterval == 0) bend = std::exp2(voice.vibrato->depth / 12 * sine(phase));
        hertz[k] *= bend;
        phase += step;
        if (phase >= 1) phase -= 1;
    }
}

template <typename Wave>
void addOscillator(const std::vector<double>& hertz, double ratio, double volume, Wave wave,
                   std::vector<double>& signal) {
    const double scale = ratio / rate;
    double phase = 0;
    for (std::size_t k = 0; k < signal.size(); ++k) {
        const double step = hertz[k] * scale;
        if (step < 0.5) signal[k] += volume * wave(phase, step);  // nothing above the Nyquist frequency
        phase += step;
        if (phase >= 1) phase -= std::floor(phase);
    }
}

void addPitched(const SoundVoice& voice, std::vector<double>& hertz, std::vector<double>& signal) {
    fillFrequency(voice, hertz);
    const auto add = [&](auto wave) {
        addOscillator(hertz, 1, 1, wave, signal);
        for (const Partial& partial : voice.partials) addOscillator(hertz, partial.ratio, partial.volume, wave, signal);
    };
    switch (voice.wave) {
        case Waveform::Sine: add([](double phase, double) { return sine(phase); }); break;
        case Waveform::Triangle:
            add([](double phase, double) {
                const double shifted = phase < 0.75 ? phase + 0.25 : phase - 0.75;
                return 1 - 4 * std::abs(shifted - 0.5);
            });
            break;
        case Waveform::Saw: add([](double phase, double step) { return 2 * phase - 1 - polyBlep(phase, step); }); break;
        case Waveform::Square: {
            const double duty = voice.duty;
            add([duty](double phase, double step) {
                const double fall = phase < duty ? phase + 1 - duty : phase - duty;
                const double level = (phase < duty ? 1.0 : -1.0) + polyBlep(phase, step) - polyBlep(fall, step);
                return level - (2 * duty - 1);
            });
            break;
        }
        case Waveform::Noise: break;
    }
}

// Two one-pole stages; for noise, the gain keeps the loudness even as the cut-off moves.
void lowPass(const Sweep& sweep, bool compensate, std::vector<double>& signal) {
    const double factor = exponentialStep(sweep, signal.size());
    double cutoff = sweep.from;
    double coefficient = 0;
    double gain = 1;
    double first = 0;
    double second = 0;
    for (std::size_t k = 0; k < signal.size(); ++k) {
        if (k % controlInterval == 0) {
            coefficient = 1 - std::exp(-twoPi * cutoff / rate);
            if (compensate) gain = std::max(1.0, std::sqrt(nyquist / (std::numbers::pi / 4 * cutoff)));
        }
        first += coefficient * (signal[k] - first);
        second += coefficient * (first - second);
        signal[k] = second * gain;
        cutoff *= factor;
    }
}

void highPass(double cutoff, std::vector<double>& signal) {
    const double coefficient = 1 - std::exp(-twoPi * cutoff / rate);
    double low = 0;
    for (double& x : signal) {
        low += coefficient * (x - low);
        x -= low;
    }
}

// Linear rise, then falling segments shaped as (1 - u)^2; all three squeezed to fit a short voice.
void applyEnvelope(const Envelope& envelope, double duration, std::vector<double>& signal) {
    const double total = envelope.attack + envelope.decay + envelope.release;
    const double scale = (total > duration ? duration / total : 1) * rate;
    const double attack = envelope.attack * scale;
    const double decay = envelope.decay * scale;
    const double release = envelope.release * scale;
    const double sustain = envelope.sustain;
    const double releaseStart = duration * rate - release;
    for (std::size_t k = 0; k < signal.size(); ++k) {
        const double t = static_cast<double>(k);
        double level = sustain;
        if (t < attack) {
            level = t / attack;
        } else if (t < attack + decay) {
            const double fall = 1 - (t - attack) / decay;
            level = sustain + (1 - sustain) * fall * fall;
        } else if (t >= releaseStart) {
            const double fall = std::max(0.0, 1 - (t - releaseStart) / release);
            level = sustain * fall * fall;
        }
        signal[k] *= level;
    }
}

// Buffers reused from voice to voice.
struct Scratch {
    std::vector<double>& signal;
    std::vector<double>& hertz;
};

void renderVoice(const SoundVoice& voice, std::uint32_t seed, Scratch scratch, std::vector<float>& left,
                 std::vector<float>& right) {
    const auto first = static_cast<std::size_t>(std::lround(voice.start * rate));
    if (first >= left.size()) return;
    const auto length = static_cast<std::size_t>(std::lround(voice.duration * rate));
    const auto count = std::min(length, left.size() - first);
    std::vector<double>& signal = scratch.signal;
    signal.assign(count, 0);

    if (voice.wave == Waveform::Noise) {
        NoiseSource noise(seed);
        for (double& x : signal) x = noise.next();
    } else {
        scratch.hertz.resize(count);
        addPitched(voice, scratch.hertz, signal);
    }
    if (voice.lowpass) lowPass(*voice.lowpass, voice.wave == Waveform::Noise, signal);
    if (voice.highpass) highPass(*voice.highpass, signal);
    applyEnvelope(voice.envelope, voice.duration, signal);

    const double leftGain = std::min(1.0, 1 - voice.pan) * voice.volume;
    const double rightGain = std::min(1.0, 1 + voice.pan) * voice.volume;
    for (std::size_t k = 0; k < count; ++k) {
        left[first + k] += static_cast<float>(signal[k] * leftGain);
        right[first + k] += static_cast<float>(signal[k] * rightGain);
    }
}

std::int16_t toSample(double x) {
    const double scaled = std::clamp(x, -1.0, 1.0) * 32767;
    return static_cast<std::int16_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
}

}  // namespace

Pcm SoundSynth::render(const SoundRecipe& recipe) {
    Steps steps(recipe);
    while (!steps.next()) {
    }
    return steps.finish();
}

SoundSynth::Steps::Steps(SoundRecipe recipe) : recipe_(std::move(recipe)) {
    const auto frames = static_cast<std::size_t>(std::lround(recipe_.duration() * rate));
    left_.assign(frames, 0);
    right_.assign(frames, 0);
}

bool SoundSynth::Steps::next() {
    if (voice_ < recipe_.voices.size()) {
        renderVoice(recipe_.voices[voice_], voiceSeed(recipe_.seed, voice_), {signal_, hertz_}, left_, right_);
        ++voice_;
    }
    return voice_ >= recipe_.voices.size();
}

Pcm SoundSynth::Steps::finish() {
    const std::size_t frames = left_.size();
    Pcm pcm;
    pcm.loop = recipe_.loop;
    pcm.samples.resize(frames * Pcm::channels);
    for (std::size_t k = 0; k < frames; ++k) {
        pcm.samples[2 * k] = toSample(left_[k] * recipe_.gain);
        pcm.samples[2 * k + 1] = toSample(right_[k] * recipe_.gain);
    }
    return pcm;
}

}  // namespace velun
