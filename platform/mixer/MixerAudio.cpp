#include "platform/mixer/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Log.h"
#ifndef __EMSCRIPTEN__
#include "platform/posix/SharedLibrary.h"
#endif
#include "platform/sound/SoundSynth.h"
#include "platform/sound/Wav.h"

namespace velun {
namespace {

constexpr int initialChannels = 16;
// Clips at least this long are made on a worker thread (the music takes tens of milliseconds); shorter
// ones take a millisecond or so.
constexpr double backgroundSeconds = 1;

int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// The mixer library, loaded with the device off the game's thread on the desktop: it brings a score
// of codec libraries (MIDI, FLAC, MP3, JACK...) that would otherwise be loaded before the first frame.
// Nothing calls it before the device is open.
struct MixerLibrary {
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;
};
MixerLibrary mix;

bool loadMixer(std::string& problem) {
    if (mix.OpenAudio) return true;
#ifdef __EMSCRIPTEN__
    mix = {&Mix_OpenAudio, &Mix_CloseAudio, &Mix_AllocateChannels, &Mix_LoadWAV_RW, &Mix_FreeChunk,
           &Mix_PlayChannelTimed, &Mix_HaltChannel, &Mix_Volume, &Mix_Playing};
    return true;
#else
    SharedLibrary library("libSDL2_mixer-2.0.so.0");
    if (!library.opened()) {
        problem = "audio: no SDL2_mixer (" + library.error() + "); the game stays silent";
        return false;
    }
    MixerLibrary found;
    library.get(found.OpenAudio, "Mix_OpenAudio");
    library.get(found.CloseAudio, "Mix_CloseAudio");
    library.get(found.AllocateChannels, "Mix_AllocateChannels");
    library.get(found.LoadWAV_RW, "Mix_LoadWAV_RW");
    library.get(found.FreeChunk, "Mix_FreeChunk");
    library.get(found.PlayChannelTimed, "Mix_PlayChannelTimed");
    library.get(found.HaltChannel, "Mix_HaltChannel");
    library.get(found.Volume, "Mix_Volume");
    library.get(found.Playing, "Mix_Playing");
    if (!library.complete()) {
        problem = "audio: SDL2_mixer lacks a function the game needs; the game stays silent";
        return false;
    }
    library.keep();
    mix = found;  // the library stays loaded for the rest of the run
    return true;
#endif
}

// A WAV image lets the mixer convert to whatever format the device opened with.
Mix_Chunk* load(const std::string& clip, const std::vector<std::uint8_t>& wav) {
    Mix_Chunk* chunk = mix.LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (!chunk) log::error("audio: \"" + clip + "\" could not be loaded (" + SDL_GetError() + ")");
    return chunk;
}

}  // namespace

MixerAudio::MixerAudio(std::filesystem::path soundsDirectory, bool workerThreads)
    : bank_(std::move(soundsDirectory)), workerThreads_(workerThreads), opening_(true) {
    if (workerThreads_) opener_ = std::thread([this] { openDevice(); });
    else openDevice();
}

// Looking for drivers and opening the device can take a long while: it is done off the game's thread,
// and what is played meanwhile starts when the device is there.
void MixerAudio::openDevice() {
    std::string problem;
    bool opened = false;
    if (!loadMixer(problem)) {
        // problem says why
    } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problem = std::string("audio: no sound device (") + SDL_GetError() + "); the game stays silent";
    } else if (mix.OpenAudio(Pcm::sampleRate, AUDIO_S16SYS, Pcm::channels, 1024) != 0) {
        problem = std::string("audio: the sound device did not open (") + SDL_GetError() + "); the game stays silent";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
        opened = true;
    }
    std::lock_guard lock(mutex_);
    problem_ = problem;
    opening_ = false;
    if (!opened) {
        waiting_.clear();
        return;
    }
    mix.AllocateChannels(std::max(initialChannels, 2 * static_cast<int>(voiceInUse_.size())));
    open_ = true;
    const std::map<Voice, Waiting> pending = std::move(waiting_);
    waiting_.clear();
    for (const auto& [voice, w] : pending) begin(voice, w.clip, w.volume, w.loop);
}

void MixerAudio::waitUntilOpen() {
    if (opener_.joinable()) opener_.join();
}

bool MixerAudio::hasDevice() const {
    std::lock_guard lock(mutex_);
    return open_;
}

// Said on the game's thread, which the log's observers expect.
void MixerAudio::reportProblem() {
    if (problem_.empty()) return;
    log::warn(problem_);
    problem_.clear();
}

MixerAudio::~MixerAudio() {
    waitUntilOpen();
    for (std::thread& worker : workers_) worker.join();
    if (!open_) return;
    mix.HaltChannel(-1);
    for (auto& [clip, chunk] : chunks_) {
        if (chunk) mix.FreeChunk(chunk);
    }
    mix.CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudio::isReady(const std::string& clip) const {
    std::lock_guard lock(mutex_);
    auto found = chunks_.find(clip);
    return found != chunks_.end() && found->second != nullptr;
}

Audio::Voice MixerAudio::openVoice() {
    std::lock_guard lock(mutex_);
    reportProblem();
    auto free = std::find(voiceInUse_.begin(), voiceInUse_.end(), false);
    const auto voice = static_cast<Voice>(free - voiceInUse_.begin());
    if (free == voiceInUse_.end())
        voiceInUse_.push_back(true);
    else
        *free = true;
    if (open_ && voice >= mix.AllocateChannels(-1)) mix.AllocateChannels(2 * (voice + 1));
    return voice;
}

void MixerAudio::closeVoice(Voice voice) {
    std::lock_guard lock(mutex_);
    reportProblem();
    if (!isOpenVoice(voice)) return;
    if (open_) mix.HaltChannel(voice);
    waiting_.erase(voice);
    voiceInUse_[voice] = false;
}

bool MixerAudio::hasClip(const std::string& clip) {
    std::lock_guard lock(mutex_);
    return bank_.has(clip);
}

void MixerAudio::play(Voice voice, const std::string& clip, float volume, bool loop) {
    std::lock_guard lock(mutex_);
    reportProblem();
    if (!isOpenVoice(voice)) return;
    if (opening_) {
        waiting_[voice] = {clip, volume, loop};
        return;
    }
    if (!open_) return;
    mix.HaltChannel(voice);
    waiting_.erase(voice);
    begin(voice, clip, volume, loop);
}

void MixerAudio::begin(Voice voice, const std::string& clip, float volume, bool loop) {
    if (auto made = chunks_.find(clip); made != chunks_.end()) {
        if (made->second) start(voice, made->second, clip, volume, loop);
        return;
    }
    if (rendering_.contains(clip)) {
        waiting_[voice] = {clip, volume, loop};
        return;
    }
    const SoundRecipe* recipe = bank_.recipe(clip);
    if (!recipe) {
        chunks_[clip] = nullptr;
        return;
    }
    if (recipe->duration() < backgroundSeconds) {
        Mix_Chunk* chunk = chunks_[clip] = load(clip, encodeWav(SoundSynth::render(*recipe)));
        if (chunk) start(voice, chunk, clip, volume, loop);
        return;
    }
    rendering_.insert(clip);
    waiting_[voice] = {clip, volume, loop};
    if (!workerThreads_) {
        deferred_.push_back(clip);
        return;
    }
    workers_.emplace_back([this, clip, recipe = *recipe] {
        const std::vector<std::uint8_t> wav = encodeWav(SoundSynth::render(recipe));
        std::lock_guard lock(mutex_);
        finish(clip, load(clip, wav));
    });
}

void MixerAudio::pump() {
    std::lock_guard lock(mutex_);
    if (deferred_.empty()) return;
    const std::string clip = deferred_.front();
    deferred_.erase(deferred_.begin());
    const SoundRecipe* recipe = bank_.recipe(clip);
    finish(clip, recipe ? load(clip, encodeWav(SoundSynth::render(*recipe))) : nullptr);
}

void MixerAudio::finish(const std::string& clip, Mix_Chunk* chunk) {
    chunks_[clip] = chunk;
    rendering_.erase(clip);
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (it->second.clip != clip) {
            ++it;
            continue;
        }
        if (chunk) start(it->first, chunk, clip, it->second.volume, it->second.loop);
        it = waiting_.erase(it);
    }
}

void MixerAudio::start(Voice voice, Mix_Chunk* chunk, const std::string& clip, float volume, bool loop) {
    mix.Volume(voice, mixerVolume(volume));
    if (mix.PlayChannelTimed(voice, chunk, loop ? -1 : 0, -1) < 0)
        log::warn("audio: \"" + clip + "\" did not play (" + SDL_GetError() + ")");
}

void MixerAudio::stop(Voice voice) {
    std::lock_guard lock(mutex_);
    if (!isOpenVoice(voice)) return;
    waiting_.erase(voice);
    if (open_) mix.HaltChannel(voice);
}

void MixerAudio::setVolume(Voice voice, float volume) {
    std::lock_guard lock(mutex_);
    if (!isOpenVoice(voice)) return;
    if (open_) mix.Volume(voice, mixerVolume(volume));
    if (auto it = waiting_.find(voice); it != waiting_.end()) it->second.volume = volume;
}

bool MixerAudio::isPlaying(Voice voice) const {
    std::lock_guard lock(mutex_);
    if (!isOpenVoice(voice)) return false;
    if (waiting_.contains(voice)) return true;
    return open_ && mix.Playing(voice) != 0;
}

bool MixerAudio::isOpenVoice(Voice voice) const {
    return voice >= 0 && static_cast<std::size_t>(voice) < voiceInUse_.size() && voiceInUse_[voice];
}

}  // namespace velun
