#pragma once
#include <functional>
#include <memory>

#include "platform/StoredNotifications.h"

namespace velun {

class Advertising;
class Audio;
class Http;
class Intents;
class Lifecycle;
class ProfileStore;
class Reachability;
class Trace;
class Vibration;

// What a platform lends the game, owned by the platform. Whatever it leaves empty is simulated as a headless run
// simulates it.
struct Devices {
    Lifecycle* lifecycle = nullptr;        // required
    Http* http = nullptr;                  // none: the simulated internet the settings describe
    Reachability* reachability = nullptr;  // none: scripted, starting as the "network" setting says
    // none: the schedule is kept in the profile and shown nowhere
    std::function<std::unique_ptr<StoredNotifications>(ProfileStore&, Trace&, StoredNotifications::Clock)>
        notifications;
    Intents* intents = nullptr;     // none: a simulated phone as the settings describe it
    Vibration* haptics = nullptr;   // none: felt nowhere
    Advertising* ads = nullptr;     // none: scripted
    Audio* audio = nullptr;         // none: recorded
};

}  // namespace velun
