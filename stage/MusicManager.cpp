#include "stage/MusicManager.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ProfileStore.h"
#include "platform/Trace.h"
#include "platform/Vibration.h"
#include "stage/ProfileKeys.h"

namespace velun {

MusicManager* MusicManager::instance = nullptr;

void MusicManager::awake() {
    myAudio = object().get<AudioSource>();
    mPlayerBG();
}

void MusicManager::update() {
    AudioSource* music = myAudio.get();
    if (!music || !music->enabled()) return;
    music->setVolume(lerp(music->volume, fVolume, fSpeed * engine().deltaTime()));
}

void MusicManager::mPlayer(const std::string& name) { play(name, 0, false); }
void MusicManager::mPlayer(const std::string& name, int iVibrate) { play(name, iVibrate, true); }

void MusicManager::play(const std::string& name, int vibrate, bool twoArgs) {
    ProfileStore& profile = *services().profile;
    const bool sounds = profile.getInt(key::sounds) == 0;
    if (Trace* trace = services().trace) {
        Json fields = {{"name", name}};
        if (twoArgs) fields["vibrate"] = vibrate;
        fields["sounds"] = sounds;
        trace->emit("cue", fields);
    }
    if (sounds && !players.empty()) {
        if (iTurn >= static_cast<int>(players.size())) iTurn = 0;
        auto entry = std::find_if(acl.begin(), acl.end(), [&](const AudioClipsLibrary& l) { return l.name == name; });
        if (entry == acl.end() || entry->clips.empty()) {
            // Said once per name, so a missing sound does not flood the log.
            if (std::find(unknown_.begin(), unknown_.end(), name) == unknown_.end()) {
                unknown_.push_back(name);
                log::warn("sound cue '" + name + "' has no clips");
            }
        } else {
            playCue(*entry);
        }
    }
    if (twoArgs && vibrate >= 1 && profile.getInt(key::vibrates) == 0)
        if (Vibration* v = services().vibration) v->vibrate(vibrate);
}

// The voices are used in turn, but the turn passes over a voice still playing a kept cue. With every
// voice holding one, a kept cue takes the voice whose turn it is and any other cue is dropped.
int MusicManager::voiceFor(bool kept) const {
    const int n = static_cast<int>(players.size());
    for (int k = 0; k < n; ++k) {
        const int v = (iTurn + k) % n;
        const bool holding = v < static_cast<int>(holdsKept_.size()) && holdsKept_[v] && players[v] &&
                             players[v]->isPlaying();
        if (!holding) return v;
    }
    return kept ? iTurn : -1;
}

void MusicManager::playCue(const AudioClipsLibrary& entry) {
    // Drawn for every cue, sounded or not, so that the game's other draws do not depend on the mixing.
    clips = entry.clips;
    const std::string& clip = clips[engine().random().range(0, static_cast<int>(clips.size()) - 1)];
    if (!entry.group.empty()) {
        const std::uint64_t frame = engine().frameCount();
        auto last = std::find_if(groupFrames_.begin(), groupFrames_.end(),
                                 [&](const auto& g) { return g.first == entry.group; });
        if (last == groupFrames_.end()) groupFrames_.emplace_back(entry.group, frame);
        else if (last->second == frame) return;  // already sounding from this frame: once is enough
        else last->second = frame;
    }
    const int voice = voiceFor(entry.kept);
    if (voice < 0) {
        ++iTurn;
        return;
    }
    if (holdsKept_.size() < players.size()) holdsKept_.resize(players.size(), false);
    if (AudioSource* source = players[voice].get()) source->playClip(clip);
    holdsKept_[voice] = entry.kept;
    iTurn = voice + 1;
}

void MusicManager::mPlayerBG() {
    AudioSource* music = myAudio.get();
    if (!music) return;
    if (services().profile->getInt(key::music) != 0) {
        music->stop();
        music->setEnabled(false);
        return;
    }
    music->setEnabled(true);
    fVolume = fVolumeTarget;
    music->setVolume(fVolumeTarget);
    music->play();
}

void MusicManager::uiBtnMenuMusicOff() { mPlayerBG(); }

void MusicManager::networkConnectionErrorMuteOn() {
    for (auto& p : players)
        if (p) p->setMute(true);
}

void MusicManager::networkConnectionErrorMuteOff() {
    for (auto& p : players)
        if (p) p->setMute(false);
}

}  // namespace velun
