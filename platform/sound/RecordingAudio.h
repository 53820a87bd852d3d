#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/sound/SoundBank.h"
#include "platform/sound/SoundMixer.h"

namespace velun {

// Audio without a device, for headless runs and tests: it keeps every play and knows the clips by their
// recipe files. A clip plays for its recipe's duration on the clock (looping ones until stopped); without
// a clock, time stands still and a clip plays until it is stopped. Asked to, it also mixes what it plays
// through the device's mixer as the clock runs, for a check of what a player would hear.
class RecordingAudio final : public Audio {
public:
    struct Play {
        Voice voice;
        std::string clip;
        float volume;
        bool loop;
        double time;
        bool found;  // whether the clip had a usable recipe
    };

    explicit RecordingAudio(std::filesystem::path soundsDirectory) : bank_(std::move(soundsDirectory)) {}
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }

    Voice openVoice() override;
    void closeVoice(Voice voice) override;
    bool hasClip(const std::string& clip) override;
    void play(Voice voice, const std::string& clip, float volume, bool loop) override;
    void stop(Voice voice) override;
    void setVolume(Voice voice, float volume) override;
    bool isPlaying(Voice voice) const override;

    // Interleaved stereo at Pcm::sampleRate, handed over in blocks as the clock passes them.
    using MixSink = std::function<void(const float* samples, std::size_t frames)>;
    // Mixes from the clock's time now on; a clip is synthesised when first played.
    void mixInto(MixSink sink);
    // Mixes up to the clock's time now.
    void mixUntilNow();
    const SoundMixer& mixer() const { return mixer_; }
    // A voice stopped or given a new clip while its clip still sounded: the clip, and when.
    struct Cut {
        Voice voice;
        std::string clip;
        double time;
    };
    const std::vector<Cut>& cuts() const { return cuts_; }

    const std::vector<Play>& plays() const { return plays_; }
    // A long run that only traces its cues keeps no list, so match after match costs no memory.
    void keepPlays(bool keep) { keepPlays_ = keep; if (!keep) plays_ = {}; }
    void clearPlays() { plays_.clear(); }
    bool isOpen(Voice voice) const { return voices_.contains(voice); }
    // The voice's volume now (0 for a voice that is not open).
    float volume(Voice voice) const;

private:
    struct VoiceState {
        float volume = 1;
        bool playing = false;
        bool loop = false;
        double endTime = 0;
        std::string clip;
        double startTime = 0;
    };
    void startMixing(Voice voice, const std::string& clip, float volume, bool loop, double since);
    void cutIfSounding(Voice voice, const VoiceState& state);
    double now() const { return clock_ ? clock_() : 0; }

    SoundBank bank_;
    std::function<double()> clock_;
    std::map<Voice, VoiceState> voices_;
    Voice nextVoice_ = 0;
    std::vector<Play> plays_;
    bool keepPlays_ = true;
    std::vector<Cut> cuts_;
    MixSink sink_;
    SoundMixer mixer_;
    std::map<std::string, SoundMixer::Clip> clips_;
    std::size_t mixedFrames_ = 0;
};

}  // namespace velun
