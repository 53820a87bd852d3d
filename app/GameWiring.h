#pragma once
#include <memory>
#include <string>

#include "app/Devices.h"
#include "platform/Engine.h"
#include "platform/StoredNotifications.h"
#include "platform/TracedHttp.h"
#include "platform/TracedProfileStore.h"
#include "platform/fribidi/FribidiShaper.h"
#include "platform/headless/RecordingIntents.h"
#include "platform/headless/RecordingVibration.h"
#include "platform/headless/ScriptedAds.h"
#include "platform/headless/ScriptedReachability.h"
#include "platform/headless/SimulatedHttp.h"
#include "platform/sdl/FontSet.h"
#include "platform/sdl/SdlTextMeasure.h"
#include "platform/sound/RecordingAudio.h"

namespace velun {

// The game's services over a platform's devices, and the engine on them with every class bound: the one wiring of
// the game, a window's, a page's, a headless run's and the tests' alike. On every platform the trace sees the
// profile's writes, the requests, intents, vibration and notifications.
class GameWiring {
public:
    // The profile is traced from here on; the rest waits for build().
    GameWiring(Settings& settings, Trace& trace, ProfileStore& store, std::string dataDir);
    ~GameWiring();

    // False with the reason when a setting cannot be followed.
    bool build(const Devices& devices, std::string& error);

    // The phone's clock in local seconds since the epoch: pinned by "deviceClockStart" (always headless, moving
    // with the engine's clock), else the device's local time.
    StoredNotifications::Clock phoneClock();

    Settings& settings;
    Trace& trace;
    ProfileStore& store;
    const std::string dataDir;
    std::unique_ptr<TracedProfileStore> profile;
    FribidiShaper shaper;

    // The simulated stand-ins, where the devices left a service to them (null otherwise).
    SimulatedHttp* simulatedHttp = nullptr;
    ScriptedReachability* scriptedReachability = nullptr;
    ScriptedAds* scriptedAds = nullptr;
    RecordingAudio* recordedAudio = nullptr;

private:
    std::unique_ptr<Http> simulated_;
    std::unique_ptr<ScriptedReachability> scripted_;
    std::unique_ptr<ScriptedAds> ads_;
    std::unique_ptr<RecordingAudio> recorded_;

public:
    std::unique_ptr<TracedHttp> http;
    Reachability* reachability = nullptr;
    std::unique_ptr<StoredNotifications> notifications;
    std::unique_ptr<RecordingIntents> intents;
    std::unique_ptr<RecordingVibration> vibration;
    Advertising* ads = nullptr;
    Audio* audio = nullptr;
    std::unique_ptr<FontSet> fonts;
    std::unique_ptr<SdlTextMeasure> measure;
    // Last, so that it goes first: a request still running at the end finds its client alive.
    std::unique_ptr<Engine> engine;
};

// Where the game's fonts are: the "fontsDirectory" setting, else an installed game's own, else the set-up script's
// cache.
std::string fontsDirectory(const Settings& settings);

}  // namespace velun
