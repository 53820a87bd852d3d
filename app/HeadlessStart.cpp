#include "app/Runner.h"
#include "platform/headless/HeadlessLifecycle.h"
#include "platform/sdl/SdlWindowOptions.h"

namespace velun {

// Headless: a virtual screen, and the outside world simulated unless --profile or --http real ask for the real one.
bool Runner::startHeadless() {
    ScreenSize size;
    if (!o_.window.empty()) parseWindowSize(o_.window, size);
    lifecycle_ = std::make_unique<HeadlessLifecycle>(size);
    if (!openProfile()) return false;
    if (!heldElsewhere_.empty()) return true;
    Devices devices;
    devices.lifecycle = lifecycle_.get();
    if (!chooseHttp(devices)) return false;
    return startGame(devices);
}

}  // namespace velun
