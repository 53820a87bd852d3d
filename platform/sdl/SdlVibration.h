#pragma once
#include <SDL2/SDL.h>

#include "platform/Vibration.h"

namespace velun {

// Rumbles the first haptic device SDL reports; with none (most desktops) it does nothing.
// The device is looked for at the first vibration, not at start-up.
class SdlVibration final : public Vibration {
public:
    SdlVibration() = default;
    ~SdlVibration() override;
    SdlVibration(const SdlVibration&) = delete;
    SdlVibration& operator=(const SdlVibration&) = delete;

    void vibrate(int milliseconds) override;
    bool available();

private:
    SDL_Haptic* haptic_ = nullptr;
    bool looked_ = false, started_ = false;
};

}  // namespace velun
