#pragma once
#include <string>

namespace velun {

// The mixer. A voice is an audio source's channel; clips are named sound recipes
// from data/sounds/, synthesised on first use.
class Audio {
public:
    using Voice = int;

    virtual ~Audio() = default;
    virtual Voice openVoice() = 0;
    virtual void closeVoice(Voice voice) = 0;
    virtual bool hasClip(const std::string& clip) = 0;
    virtual void play(Voice voice, const std::string& clip, float volume, bool loop) = 0;
    virtual void stop(Voice voice) = 0;
    virtual void setVolume(Voice voice, float volume) = 0;
    virtual bool isPlaying(Voice voice) const = 0;
};

}  // namespace velun
