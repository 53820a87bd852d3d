#pragma once
#include <vector>

#include "platform/Animator.h"
#include "platform/Component.h"

namespace velun {

class Task;

// The settings button and the row it unfolds: tutorial, music, sounds, vibration and quit.
class uiBtnsSetting : public Component {
public:
    static uiBtnsSetting* instance;

    bool isOnOff = false;
    Ref<Animator> anim;
    Ref<Object> uiElementsAnimatorOff;
    std::vector<Ref<Animator>> uiElements;
    std::vector<Ref<Object>> uiElementMusicSoundsVibrate;

    void awake() override;
    void uiBtnMenuSetting();
    // The phone's back (Escape) folds the unfolded row.
    bool onKey(const KeyEvent& key) override;
    void uiBtnMenuTutorial();
    void uiBtnMenuMusic();
    void uiBtnMenuSounds();
    void uiBtnMenuVibrate();
    void uiBtnMenuQuit();
    Task uiElementsAnimator(bool isOnOffTemp);

private:
    // Flips the switch stored under `key` and shows the button's "mute" marker while it is off.
    void flip(const char* key, std::size_t button);
    void showMute(std::size_t button, bool muted);
};

}  // namespace velun
