#include "app/GameWiring.h"

#include <cmath>
#include <ctime>

#include "app/GameClasses.h"
#include "app/InstallPaths.h"
#include "platform/EngineClasses.h"
#include "platform/Settings.h"
#include "platform/WorldTime.h"

namespace velun {

std::string fontsDirectory(const Settings& settings) {
    const std::string installed = defaultFontsDirectory();
    return settings.getString("fontsDirectory", installed.empty() ? FontSet::defaultDirectory() : installed);
}

GameWiring::GameWiring(Settings& s, Trace& t, ProfileStore& st, std::string d)
    : settings(s), trace(t), store(st), dataDir(std::move(d)), profile(std::make_unique<TracedProfileStore>(st, t)) {}

GameWiring::~GameWiring() { engine.reset(); }

StoredNotifications::Clock GameWiring::phoneClock() {
    CivilTime phoneStart;
    const bool pinned = settings.has("deviceClockStart") &&
                        parseIsoLocal(settings.getString("deviceClockStart"), phoneStart);
    return [this, pinned, start = pinned ? unixFromCivil(phoneStart) : 0]() -> std::int64_t {
        if (pinned) return start + static_cast<std::int64_t>(std::floor(engine ? engine->time() : 0.0));
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return static_cast<std::int64_t>(now) + local.tm_gmtoff;
    };
}

bool GameWiring::build(const Devices& devices, std::string& error) {
    // The engine's clock, asked before the engine exists.
    auto clock = [this] { return engine ? engine->time() : 0.0; };
    Http* inner = devices.http;
    if (!inner) {
        SimulatedHttp::World world;
        if (!SimulatedHttp::worldFromSettings(settings, world, error)) return false;
        auto sim = std::make_unique<SimulatedHttp>(std::move(world), clock);
        simulatedHttp = sim.get();
        simulated_ = std::move(sim);
        inner = simulated_.get();
    }
    http = std::make_unique<TracedHttp>(*inner, trace);

    reachability = devices.reachability;
    if (!reachability) {
        const std::string network = settings.getString("network", "local");
        NetworkReachability r = NetworkReachability::LocalNetwork;
        if (network != "auto" && !parseReachability(network, r))
            return error = "network must be none, mobile, local or auto", false;
        scripted_ = std::make_unique<ScriptedReachability>(r);
        scriptedReachability = scripted_.get();
        reachability = scriptedReachability;
    }

    // Written past the trace: the schedule is the service's, not a game write.
    notifications = devices.notifications ? devices.notifications(store, trace, phoneClock())
                                          : std::make_unique<StoredNotifications>(store, trace, phoneClock());
    notifications->catchUp();
    intents = std::make_unique<RecordingIntents>(trace, settings.getString("packageId", "ir.velun.quiz"), devices.intents);
    // Headless, a simulated device opens what is started only when the settings say so.
    intents->setHandledWithoutDevice(settings.getBool("intentsOpen", false));
    // A simulated phone has a store app unless told otherwise; the desktop has none.
    intents->setStoreWithoutDevice(settings.getBool("storeApp", true));
    vibration = std::make_unique<RecordingVibration>(trace, devices.haptics);
    ads = devices.ads;
    if (!ads) {
        ads_ = std::make_unique<ScriptedAds>(trace);
        scriptedAds = ads_.get();
        ads = scriptedAds;
    }
    audio = devices.audio;
    if (!audio) {
        recorded_ = std::make_unique<RecordingAudio>(dataDir + "/sounds");
        recorded_->setClock(clock);
        recorded_->keepPlays(false);  // the trace has every cue
        recordedAudio = recorded_.get();
        audio = recorded_.get();
    }

    Services services;
    services.profile = profile.get();
    services.http = http.get();
    services.reachability = reachability;
    services.notifications = notifications.get();
    services.intents = intents.get();
    services.vibration = vibration.get();
    services.ads = ads;
    services.shaper = &shaper;
    fonts = std::make_unique<FontSet>(FontSet::defaultFiles(fontsDirectory(settings)));
    measure = std::make_unique<SdlTextMeasure>(*fonts);
    services.measure = measure.get();
    services.lifecycle = devices.lifecycle;
    services.audio = audio;
    services.settings = &settings;
    services.trace = &trace;
    engine = std::make_unique<Engine>(services, dataDir);
    registerEngineClasses(engine->classes());
    registerGameClasses(engine->classes(), engine->automation());
    return true;
}

}  // namespace velun
