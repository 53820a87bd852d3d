#include "platform/mixer/MixerAudio.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/Log.h"
#include "platform/sound/SoundSynth.h"

namespace velun {
namespace {

// Clips at least this long are made on a worker thread (the music takes tens of milliseconds); shorter
// ones take a millisecond or so.
constexpr double backgroundSeconds = 1;

SoundMixer::Clip make(const SoundRecipe& recipe) { return std::make_shared<const Pcm>(SoundSynth::render(recipe)); }

}  // namespace

MixerAudio::MixerAudio(std::filesystem::path soundsDirectory, bool workerThreads, int bufferFrames)
    : bank_(std::move(soundsDirectory)),
      requestedFrames_(std::clamp(bufferFrames, 64, 8192)),
      workerThreads_(workerThreads),
      opening_(true) {
    if (workerThreads_)
        opener_ = std::thread([this] {
            openDevice();
            SDL_TLSCleanup();  // SDL keeps its error text per thread; this one is not SDL's own
        });
    else openDevice();
}

// Looking for drivers and opening the device can take a long while: it is done off the game's thread,
// and what is played meanwhile starts when the device is there.
void MixerAudio::openDevice() {
    std::string problem;
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec have{};
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problem = std::string("audio: no sound device (") + SDL_GetError() + "); the game stays silent";
    } else {
        SDL_AudioSpec want{};
        want.freq = Pcm::sampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = Pcm::channels;
        want.samples = static_cast<Uint16>(requestedFrames_);
        want.callback = &MixerAudio::fill;
        want.userdata = this;
        // A small buffer leaves the mixing thread little slack: it runs at real-time priority where the
        // system grants it (rtkit on a desktop), so a busy machine does not starve it.
        SDL_SetHint(SDL_HINT_THREAD_FORCE_REALTIME_TIME_CRITICAL, "1");
        // SDL converts to whatever the device wants, and keeps the buffer as asked where it can.
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
        if (device == 0) {
            problem = std::string("audio: the sound device did not open (") + SDL_GetError() +
                      "); the game stays silent";
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    std::lock_guard lock(mutex_);
    problem_ = problem;
    opening_ = false;
    if (device == 0) {
        waiting_.clear();
        return;
    }
    device_ = device;
    deviceFrames_ = have.samples;
    open_ = true;
    const std::map<Voice, Waiting> pending = std::move(waiting_);
    waiting_.clear();
    for (const auto& [voice, w] : pending) begin(voice, w.clip, w.volume, w.loop);
    SDL_PauseAudioDevice(device_, 0);
}

void MixerAudio::fill(void* self, unsigned char* stream, int bytes) {
    auto& audio = *static_cast<MixerAudio*>(self);
    const auto frames = static_cast<std::size_t>(bytes) / (sizeof(float) * Pcm::channels);
    std::lock_guard lock(audio.mixMutex_);
    audio.mixer_.render(reinterpret_cast<float*>(stream), frames);
    const auto now = std::chrono::steady_clock::now();
    if (!audio.flowing_) audio.flowing_ = now;
    for (const auto& at : audio.started_) {
        const double ms = std::chrono::duration<double, std::milli>(now - at).count();
        ++audio.onsets_.count;
        audio.onsets_.totalMs += ms;
        audio.onsets_.mostMs = std::max(audio.onsets_.mostMs, ms);
    }
    audio.started_.clear();
}

MixerAudio::Onsets MixerAudio::onsets() const {
    std::lock_guard lock(mixMutex_);
    return onsets_;
}

void MixerAudio::waitUntilOpen() {
    if (opener_.joinable()) opener_.join();
}

bool MixerAudio::hasDevice() const {
    std::lock_guard lock(mutex_);
    return open_;
}

int MixerAudio::bufferFrames() const {
    std::lock_guard lock(mutex_);
    return deviceFrames_;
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
    if (const Onsets waited = onsets(); waited.count > 0)
        log::info("audio: " + std::to_string(waited.count) + " clips waited " +
                  std::to_string(waited.totalMs / waited.count) + " ms on average, at most " +
                  std::to_string(waited.mostMs) + " ms, for a " + std::to_string(deviceFrames_) +
                  "-frame device buffer");
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudio::isReady(const std::string& clip) const {
    std::lock_guard lock(mutex_);
    auto found = clips_.find(clip);
    return found != clips_.end() && found->second != nullptr;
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
    return voice;
}

void MixerAudio::closeVoice(Voice voice) {
    std::lock_guard lock(mutex_);
    reportProblem();
    if (!isOpenVoice(voice)) return;
    {
        std::lock_guard mixing(mixMutex_);
        mixer_.stop(voice);
    }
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
    {
        std::lock_guard mixing(mixMutex_);
        mixer_.stop(voice);
    }
    waiting_.erase(voice);
    begin(voice, clip, volume, loop);
}

void MixerAudio::begin(Voice voice, const std::string& clip, float volume, bool loop) {
    if (auto made = clips_.find(clip); made != clips_.end()) {
        if (made->second) start(voice, made->second, volume, loop);
        return;
    }
    if (rendering_.contains(clip)) {
        waiting_[voice] = {clip, volume, loop};
        return;
    }
    const SoundRecipe* recipe = bank_.recipe(clip);
    if (!recipe) {
        clips_[clip] = nullptr;
        return;
    }
    if (recipe->duration() < backgroundSeconds) {
        const SoundMixer::Clip& made = clips_[clip] = make(*recipe);
        start(voice, made, volume, loop);
        return;
    }
    rendering_.insert(clip);
    waiting_[voice] = {clip, volume, loop};
    if (!workerThreads_) {
        deferred_.push_back(clip);
        return;
    }
    workers_.emplace_back([this, clip, recipe = *recipe] {
        SoundMixer::Clip made = make(recipe);
        std::lock_guard lock(mutex_);
        finish(clip, std::move(made));
    });
}

void MixerAudio::pump(double budgetMs) {
    std::lock_guard lock(mutex_);
    const auto start = std::chrono::steady_clock::now();
    const auto spent = [&] { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(); };
    while (making_ || !deferred_.empty()) {
        if (!making_) {
            const std::string clip = deferred_.front();
            deferred_.erase(deferred_.begin());
            const SoundRecipe* recipe = bank_.recipe(clip);
            if (!recipe) {
                finish(clip, nullptr);
                continue;
            }
            making_.emplace(*recipe);
            makingClip_ = clip;
        }
        bool done = false;
        do done = making_->next();
        while (!done && spent() < budgetMs);
        if (!done) return;
        finish(makingClip_, std::make_shared<const Pcm>(making_->finish()));
        making_.reset();
        if (spent() >= budgetMs) return;
    }
}

void MixerAudio::finish(const std::string& clip, SoundMixer::Clip made) {
    clips_[clip] = made;
    rendering_.erase(clip);
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (it->second.clip != clip) {
            ++it;
            continue;
        }
        if (made) start(it->first, made, it->second.volume, it->second.loop);
        it = waiting_.erase(it);
    }
}

void MixerAudio::start(Voice voice, const SoundMixer::Clip& clip, float volume, bool loop) {
    std::lock_guard mixing(mixMutex_);
    mixer_.play(voice, clip, volume, loop);
    // Counted once the device has run a while: a sound server may take a second or two to start the
    // stream, which is the opening's wait, not a tap's.
    const auto now = std::chrono::steady_clock::now();
    if (flowing_ && now - *flowing_ > std::chrono::seconds(3) && !loop && started_.size() < 256)
        started_.push_back(now);
}

void MixerAudio::stop(Voice voice) {
    std::lock_guard lock(mutex_);
    if (!isOpenVoice(voice)) return;
    waiting_.erase(voice);
    std::lock_guard mixing(mixMutex_);
    mixer_.stop(voice);
}

void MixerAudio::setVolume(Voice voice, float volume) {
    std::lock_guard lock(mutex_);
    if (!isOpenVoice(voice)) return;
    if (auto it = waiting_.find(voice); it != waiting_.end()) it->second.volume = volume;
    std::lock_guard mixing(mixMutex_);
    mixer_.setVolume(voice, volume);
}

bool MixerAudio::isPlaying(Voice voice) const {
    std::lock_guard lock(mutex_);
    if (!isOpenVoice(voice)) return false;
    if (waiting_.contains(voice)) return true;
    std::lock_guard mixing(mixMutex_);
    return open_ && mixer_.isPlaying(voice);
}

bool MixerAudio::isOpenVoice(Voice voice) const {
    return voice >= 0 && static_cast<std::size_t>(voice) < voiceInUse_.size() && voiceInUse_[voice];
}

}  // namespace velun
