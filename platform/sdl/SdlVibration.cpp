#include "platform/sdl/SdlVibration.h"

#include <string>

#include "platform/Log.h"

namespace velun {

SdlVibration::~SdlVibration() {
    if (haptic_) SDL_HapticClose(haptic_);
    if (started_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

bool SdlVibration::available() {
    if (!looked_) {
        looked_ = true;
        started_ = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
        if (started_ && SDL_NumHaptics() > 0) {
            haptic_ = SDL_HapticOpen(0);
            if (haptic_ && SDL_HapticRumbleInit(haptic_) != 0) {
                SDL_HapticClose(haptic_);
                haptic_ = nullptr;
            }
        }
        const char* name = haptic_ ? SDL_HapticName(0) : nullptr;
        log::info(haptic_ ? "vibration: rumbling " + std::string(name ? name : "haptic device 0")
                          : std::string("vibration: no haptic device"));
    }
    return haptic_ != nullptr;
}

void SdlVibration::vibrate(int milliseconds) {
    if (milliseconds > 0 && available())
        SDL_HapticRumblePlay(haptic_, 0.75f, static_cast<Uint32>(milliseconds));
}

}  // namespace velun
