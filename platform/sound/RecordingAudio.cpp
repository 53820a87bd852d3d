#include "platform/sound/RecordingAudio.h"

#include <algorithm>

namespace velun {

Audio::Voice RecordingAudio::openVoice() {
    const Voice voice = nextVoice_++;
    voices_[voice] = VoiceState{};
    return voice;
}

void RecordingAudio::closeVoice(Voice voice) { voices_.erase(voice); }

bool RecordingAudio::hasClip(const std::string& clip) { return bank_.has(clip); }

void RecordingAudio::play(Voice voice, const std::string& clip, float volume, bool loop) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    const float level = std::clamp(volume, 0.0f, 1.0f);
    const SoundRecipe* recipe = bank_.recipe(clip);
    const double time = now();
    if (keepPlays_) plays_.push_back({voice, clip, level, loop, time, recipe != nullptr});
    it->second = {level, recipe != nullptr, loop, recipe ? time + recipe->duration() : time};
}

void RecordingAudio::stop(Voice voice) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.playing = false;
}

void RecordingAudio::setVolume(Voice voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end())
        it->second.volume = std::clamp(volume, 0.0f, 1.0f);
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
