#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/AudioSource.h"
#include "platform/Component.h"

namespace velun {

// One sound cue and its variants (clip names in data/sounds/). A kept cue (the countdown, a stinger)
// is never cut off by another cue; cues of one group started in the same frame sound once (the
// footsteps of several avatars landing together).
struct AudioClipsLibrary {
    std::string name;
    std::vector<std::string> clips;
    bool kept = false;
    std::string group;
    template <class V>
    void visit(V& v) {
        v("name", name);
        v("clips", clips);
        v("kept", kept);
        v("group", group);
    }
};

// Every sound of the game: the music on one source and the cues on a few voices in turn.
class MusicManager : public Component {
public:
    static MusicManager* instance;

    Ref<AudioSource> myAudio;
    int iTurn = 0;
    std::vector<Ref<AudioSource>> players;
    std::vector<AudioClipsLibrary> acl;
    std::vector<std::string> clips;
    float fVolumeTarget = 0.6f;
    float fVolume = 0.6f;
    float fSpeed = 1.5f;

    void awake() override;
    void update() override;

    void mPlayer(const std::string& name);
    void mPlayer(const std::string& name, int iVibrate);
    void mPlayerBG();
    void uiBtnMenuMusicOff();
    void networkConnectionErrorMuteOn();
    void networkConnectionErrorMuteOff();

private:
    void play(const std::string& name, int vibrate, bool twoArgs);
    void playCue(const AudioClipsLibrary& entry);
    int voiceFor(bool kept) const;
    std::vector<std::string> unknown_;
    std::vector<bool> holdsKept_;  // per voice: its cue, while it plays, is kept
    std::vector<std::pair<std::string, std::uint64_t>> groupFrames_;  // the frame each group last sounded
};

}  // namespace velun
