#pragma once
#include <string>

#include "platform/Audio.h"
#include "platform/Component.h"

namespace velun {

// A sound source: one voice of the mixer, playing one clip at a time.
class AudioSource : public Component {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    std::string clip;
    float volume = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;

    void play();
    void playClip(const std::string& name);
    void stop();
    bool isPlaying() const;
    void setVolume(float v);
    void setMute(bool m);

    void awake() override;
    void onDisable() override;

private:
    Audio* audio() const;
    Audio::Voice voice_ = -1;
};

}  // namespace velun
