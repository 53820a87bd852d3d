/*
 * Plays numbered voices by adding their clips into one buffer and running the sum through the
 * limiter. A voice holds one current sound and a list of tails, the sounds it was cut away from.
 * play() and stop() move the current sound to the tails, and render() advances both and erases a
 * tail once its clip has been released.
 */
#include "platform/sound/SoundMixer.h"

#include <algorithm>
#include <cmath>

namespace velun {
namespace {

constexpr float fadeFrames = static_cast<float>(SoundMixer::fadeSeconds * Pcm::sampleRate);

}  // namespace

SoundMixer::Voice& SoundMixer::voice(int index) {
    const auto at = static_cast<std::size_t>(std::max(index, 0));
    // Growing the vector may move the voices, so a reference from an earlier call must not be used
    // after this one.
    if (at >= voices_.size()) voices_.resize(at + 1);
    return voices_[at];
}

void SoundMixer::fadeOut(Voice& v) {
    // The step comes from the gain at this moment, so a loud and a quiet sound both fade in
    // fadeFrames. A silent or ended sound has nothing to fade.
    if (!v.sound.done() && v.sound.gain > 0) {
        v.sound.step = v.sound.gain / fadeFrames;
        v.tails.push_back(std::move(v.sound));
    }
    v.sound = {};
}

void SoundMixer::play(int index, Clip clip, float volume, bool loop, std::size_t from) {
    Voice& v = voice(index);
    fadeOut(v);
    v.target = std::clamp(volume, 0.0f, 1.0f);
    // The clips start from silence themselves: the new one starts at its level, with no delay.
    if (clip && loop && clip->frames() > 0) from %= clip->frames();
    v.sound = {std::move(clip), from, loop, v.target, 0};
}

void SoundMixer::stop(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= voices_.size()) return;
    fadeOut(voices_[index]);
}

void SoundMixer::setVolume(int index, float volume) { voice(index).target = std::clamp(volume, 0.0f, 1.0f); }

bool SoundMixer::isPlaying(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < voices_.size() && !voices_[index].sound.done();
}

void SoundMixer::mix(Sound& sound, float target, bool fading, float* sum, std::size_t frames) {
    const Pcm& pcm = *sound.clip;
    const std::size_t length = pcm.frames();
    const std::int16_t* samples = pcm.samples.data();
    // A change over the full range takes fadeFrames frames, one from 1 to 0.5 half as many.
    const float ramp = 1 / fadeFrames;
    constexpr float scale = 1.0f / 32768;
    for (std::size_t f = 0; f < frames; ++f) {
        if (sound.position >= length) {
            if (!sound.loop || length == 0) break;
            sound.position = 0;
        }
        if (fading) {
            sound.gain -= sound.step;
            if (sound.gain <= 0) {
                sound.clip.reset();
                return;
            }
        } else if (sound.gain != target) {
            sound.gain = sound.gain < target ? std::min(target, sound.gain + ramp) : std::max(target, sound.gain - ramp);
        }
        const float g = sound.gain * scale;
        sum[2 * f] += samples[2 * sound.position] * g;
        sum[2 * f + 1] += samples[2 * sound.position + 1] * g;
        ++sound.position;
    }
    // A one-shot that runs out during its fade never gets to zero gain, so its clip is released
    // here for render() to erase the tail.
    if (fading && sound.done()) sound.clip.reset();
}

void SoundMixer::render(float* out, std::size_t frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    for (Voice& v : voices_) {
        if (!v.sound.done()) mix(v.sound, v.target, false, out, frames);
        for (Sound& tail : v.tails) mix(tail, 0, true, out, frames);
        std::erase_if(v.tails, [](const Sound& s) { return !s.clip; });
    }
    for (std::size_t i = 0; i < 2 * frames; ++i) peak_ = std::max(peak_, std::abs(out[i]));
    limiter_.process(out, frames);
}

}  // namespace velun
