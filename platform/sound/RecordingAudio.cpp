#include "platform/sound/RecordingAudio.h"

#include <algorithm>
#include <cmath>

#include "platform/sound/SoundSynth.h"

namespace velun {

Audio::Voice RecordingAudio::openVoice() {
    const Voice voice = nextVoice_++;
    voices_[voice] = VoiceState{};
    return voice;
}

void RecordingAudio::closeVoice(Voice voice) {
    if (auto it = voices_.find(voice); it != voices_.end()) {
        mixUntilNow();
        cutIfSounding(voice, it->second);
        if (sink_) mixer_.stop(voice);
        voices_.erase(it);
    }
}

void RecordingAudio::cutIfSounding(Voice voice, const VoiceState& state) {
    if (keepPlays_ && state.playing && (state.loop || now() < state.endTime)) cuts_.push_back({voice, state.clip, now()});
}

void RecordingAudio::mixInto(MixSink sink) {
    sink_ = std::move(sink);
    mixedFrames_ = static_cast<std::size_t>(std::llround(now() * Pcm::sampleRate));
    // What already sounds joins the mix where it has got to.
    for (const auto& [voice, state] : voices_)
        if (state.playing && (state.loop || now() < state.endTime))
            startMixing(voice, state.clip, state.volume, state.loop, state.startTime);
}

void RecordingAudio::mixUntilNow() {
    if (!sink_) return;
    const auto until = static_cast<std::size_t>(std::llround(now() * Pcm::sampleRate));
    constexpr std::size_t block = 1024;
    float samples[2 * block];
    while (mixedFrames_ < until) {
        const std::size_t frames = std::min(block, until - mixedFrames_);
        mixer_.render(samples, frames);
        sink_(samples, frames);
        mixedFrames_ += frames;
    }
}

bool RecordingAudio::hasClip(const std::string& clip) { return bank_.has(clip); }

void RecordingAudio::play(Voice voice, const std::string& clip, float volume, bool loop) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    const float level = std::clamp(volume, 0.0f, 1.0f);
    const SoundRecipe* recipe = bank_.recipe(clip);
    const double time = now();
    mixUntilNow();
    cutIfSounding(voice, it->second);
    if (keepPlays_) plays_.push_back({voice, clip, level, loop, time, recipe != nullptr});
    it->second = {level, recipe != nullptr, loop, recipe ? time + recipe->duration() : time, clip, time};
    if (!sink_) return;
    if (!recipe) mixer_.stop(voice);
    else startMixing(voice, clip, level, loop, time);
}

void RecordingAudio::startMixing(Voice voice, const std::string& clip, float volume, bool loop, double since) {
    SoundMixer::Clip& made = clips_[clip];
    if (!made) made = std::make_shared<const Pcm>(SoundSynth::render(*bank_.recipe(clip)));
    const auto from = static_cast<std::size_t>(std::llround(std::max(0.0, now() - since) * Pcm::sampleRate));
    mixer_.play(voice, made, volume, loop, from);
}

void RecordingAudio::stop(Voice voice) {
    if (auto it = voices_.find(voice); it != voices_.end()) {
        mixUntilNow();
        cutIfSounding(voice, it->second);
        it->second.playing = false;
        if (sink_) mixer_.stop(voice);
    }
}

void RecordingAudio::setVolume(Voice voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) {
        it->second.volume = std::clamp(volume, 0.0f, 1.0f);
        mixUntilNow();
        if (sink_) mixer_.setVolume(voice, it->second.volume);
    }
}

bool RecordingAudio::isPlaying(Voice voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !it->second.playing) return false;
    return it->second.loop || !clock_ || now() < it->second.endTime;
}

float RecordingAudio::volume(Voice voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0f : it->second.volume;
}

}  // namespace velun
