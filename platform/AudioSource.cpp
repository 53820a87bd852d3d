#include "platform/AudioSource.h"

#include "platform/Engine.h"

namespace velun {

AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      volume(other.volume),
      loop(other.loop),
      mute(other.mute),
      playOnAwake(other.playOnAwake) {}

AudioSource::~AudioSource() {
    if (voice_ >= 0)
        if (Audio* a = audio()) a->closeVoice(voice_);
}

Audio* AudioSource::audio() const { return engine().services().audio; }

void AudioSource::awake() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::play() { playClip(clip); }

void AudioSource::playClip(const std::string& name) {
    Audio* a = audio();
    if (!a || name.empty()) return;
    if (voice_ < 0) voice_ = a->openVoice();
    a->play(voice_, name, mute ? 0.0f : volume, loop);
}

void AudioSource::stop() {
    if (Audio* a = audio(); a && voice_ >= 0) a->stop(voice_);
}

bool AudioSource::isPlaying() const {
    Audio* a = audio();
    return a && voice_ >= 0 && a->isPlaying(voice_);
}

void AudioSource::setVolume(float v) {
    volume = v;
    if (Audio* a = audio(); a && voice_ >= 0) a->setVolume(voice_, mute ? 0.0f : volume);
}

void AudioSource::setMute(bool m) {
    mute = m;
    setVolume(volume);
}

}  // namespace velun
