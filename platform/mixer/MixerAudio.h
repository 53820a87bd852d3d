#pragma once
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/Audio.h"
#include "platform/sound/SoundBank.h"
#include "platform/sound/SoundMixer.h"
#include "platform/sound/SoundSynth.h"

namespace velun {

// Audio on SDL2's sound device, mixed by SoundMixer (fades on cut-offs, a limiter on the sum); a voice
// is one of the mixer's voices. The device is opened on a thread of its own, off the start; what is
// played before it is open starts when it is. Each clip is synthesised the first time it is played:
// short ones at once, longer ones on a worker thread so that no frame waits for them; their voice
// starts when the clip is ready and counts as playing meanwhile. Without a usable sound device it
// logs once and stays silent: voices open, nothing plays. Where there are no threads (a browser's
// page), the device opens at once and longer clips wait for pump(), which makes them between two
// frames a few voices at a time, so that no frame waits for a whole song.
class MixerAudio final : public Audio {
public:
    // The device's buffer: a tap's sound waits for the buffers ahead of it, but a sound server fed too
    // little underruns on a busy machine (bench/tap_sound.py: 512 frames underran there, 1024 did not).
    static constexpr int defaultBufferFrames = 1024;

    explicit MixerAudio(std::filesystem::path soundsDirectory, bool workerThreads = true,
                        int bufferFrames = defaultBufferFrames);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    // False while the device is still being opened.
    bool hasDevice() const;
    void waitUntilOpen();
    // Whether the clip has been synthesised and loaded.
    bool isReady(const std::string& clip) const;
    // The device's buffer in frames as opened (0 without a device).
    int bufferFrames() const;

    Voice openVoice() override;
    void closeVoice(Voice voice) override;
    bool hasClip(const std::string& clip) override;
    void play(Voice voice, const std::string& clip, float volume, bool loop) override;
    void stop(Voice voice) override;
    void setVolume(Voice voice, float volume) override;
    bool isPlaying(Voice voice) const override;

    // Without worker threads: goes on making the clips still waiting to be made, oldest first, for
    // about this long (at least one voice).
    void pump(double budgetMs = 3);

    // How long started clips waited for the device to ask for the buffer that holds their first sample.
    struct Onsets {
        int count = 0;
        double totalMs = 0;
        double mostMs = 0;
    };
    Onsets onsets() const;

private:
    struct Waiting {
        std::string clip;
        float volume;
        bool loop;
    };
    void openDevice();
    void reportProblem();
    void begin(Voice voice, const std::string& clip, float volume, bool loop);
    bool isOpenVoice(Voice voice) const;
    void start(Voice voice, const SoundMixer::Clip& clip, float volume, bool loop);
    void finish(const std::string& clip, SoundMixer::Clip made);
    static void fill(void* self, unsigned char* stream, int bytes);

    SoundBank bank_;
    int requestedFrames_;
    bool open_ = false;  // guarded by mutex_ once the opener runs
    // Guards everything below, which worker threads and the device's thread reach too.
    mutable std::mutex mutex_;
    std::uint32_t device_ = 0;
    int deviceFrames_ = 0;
    // Guards the mixer alone, so that the device's thread never waits for a clip being made.
    mutable std::mutex mixMutex_;
    SoundMixer mixer_;
    std::vector<std::chrono::steady_clock::time_point> started_;  // since the device last asked
    Onsets onsets_;
    std::optional<std::chrono::steady_clock::time_point> flowing_;  // when the device first asked for a buffer
    std::vector<bool> voiceInUse_;
    std::map<std::string, SoundMixer::Clip> clips_;  // null: the clip could not be made
    std::set<std::string> rendering_;
    std::map<Voice, Waiting> waiting_;  // voices whose clip is still being made
    bool workerThreads_;
    std::vector<std::string> deferred_;  // clips waiting for pump(), oldest first
    std::optional<SoundSynth::Steps> making_;  // the first of them, part made
    std::string makingClip_;
    std::vector<std::thread> workers_;   // joined when the mixer goes
    bool opening_ = false;
    std::string problem_;
    std::thread opener_;  // last: it starts once everything above is made
};

}  // namespace velun
