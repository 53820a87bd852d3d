#include "platform/mixer/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/sound/SoundSynth.h"
#include "platform/sound/Wav.h"

namespace velun {
namespace {

constexpr int initialChannels = 16;

int mixerVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

MixerAudio::MixerAudio(std::filesystem::path soundsDirectory) : bank_(std::move(soundsDirectory)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::warn(std::string("audio: no sound device (") + SDL_GetError() + "); the game stays silent");
        return;
    }
    if (Mix_OpenAudio(Pcm::sampleRate, AUDIO_S16SYS, Pcm::channels, 1024) != 0) {
        log::warn(std::string("audio: the sound device did not open (") + Mix_GetError() +
                  "); the game stays silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(initialChannels);
    open_ = true;
}

MixerAudio::~MixerAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [clip, chunk] : chunks_) {
        if (chunk) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Audio::Voice MixerAudio::openVoice() {
    auto free = std::find(voiceInUse_.begin(), voiceInUse_.end(), false);
    const auto voice = static_cast<Voice>(free - voiceInUse_.begin());
    if (free == voiceInUse_.end()) voiceInUse_.push_back(true);
    else *free = true;
    if (open_ && voice >= Mix_AllocateChannels(-1)) Mix_AllocateChannels(2 * (voice + 1));
    return voice;
}

void MixerAudio::closeVoice(Voice voice) {
    if (!isOpenVoice(voice)) return;
    if (open_) Mix_HaltChannel(voice);
    voiceInUse_[voice] = false;
}

bool MixerAudio::hasClip(const std::string& clip) { return bank_.has(clip); }

void MixerAudio::play(Voice voice, const std::string& clip, float volume, bool loop) {
    if (!open_ || !isOpenVoice(voice)) return;
    Mix_HaltChannel(voice);
    Mix_Chunk* sound = chunk(clip);
    if (!sound) return;
    Mix_Volume(voice, mixerVolume(volume));
    if (Mix_PlayChannel(voice, sound, loop ? -1 : 0) < 0)
        log::warn("audio: \"" + clip + "\" did not play (" + Mix_GetError() + ")");
}

void MixerAudio::stop(Voice voice) {
    if (open_ && isOpenVoice(voice)) Mix_HaltChannel(voice);
}

void MixerAudio::setVolume(Voice voice, float volume) {
    if (open_ && isOpenVoice(voice)) Mix_Volume(voice, mixerVolume(volume));
}

bool MixerAudio::isPlaying(Voice voice) const { return open_ && isOpenVoice(voice) && Mix_Playing(voice) != 0; }

bool MixerAudio::isOpenVoice(Voice voice) const {
    return voice >= 0 && static_cast<std::size_t>(voice) < voiceInUse_.size() && voiceInUse_[voice];
}

Mix_Chunk* MixerAudio::chunk(const std::string& clip) {
    if (auto found = chunks_.find(clip); found != chunks_.end()) return found->second;
    Mix_Chunk*& made = chunks_[clip];
    const SoundRecipe* recipe = bank_.recipe(clip);
    if (!recipe) return nullptr;
    // A WAV image lets the mixer convert to whatever format the device opened with.
    const std::vector<std::uint8_t> wav = encodeWav(SoundSynth::render(*recipe));
    made = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (!made) log::error("audio: \"" + clip + "\" could not be loaded (" + Mix_GetError() + ")");
    return made;
}

}  // namespace velun
