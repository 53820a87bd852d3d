#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/sound/SoundBank.h"

struct Mix_Chunk;

namespace velun {

// Audio through SDL2_mixer; a voice is a mixer channel. Each clip is synthesised the first time it is
// played. Without a usable sound device it logs once and stays silent: voices open, nothing plays.
class MixerAudio final : public Audio {
public:
    explicit MixerAudio(std::filesystem::path soundsDirectory);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    bool hasDevice() const { return open_; }

    Voice openVoice() override;
    void closeVoice(Voice voice) override;
    bool hasClip(const std::string& clip) override;
    void play(Voice voice, const std::string& clip, float volume, bool loop) override;
    void stop(Voice voice) override;
    void setVolume(Voice voice, float volume) override;
    bool isPlaying(Voice voice) const override;

private:
    bool isOpenVoice(Voice voice) const;
    Mix_Chunk* chunk(const std::string& clip);

    SoundBank bank_;
    bool open_ = false;
    std::vector<bool> voiceInUse_;
    std::map<std::string, Mix_Chunk*> chunks_;  // nullptr: the clip could not be made
};

}  // namespace velun
