#include "HeadlessSession.h"

#include "platform/Log.h"
#include "stage/ProfileKeys.h"

namespace velun {

HeadlessSession::HeadlessSession(MemoryProfileStore& p, std::uint64_t seed, const std::string& room, double autoplay,
                                 const std::string& scene)
    : trace(&traceOut), store(p), wiring_(settings, trace, store, std::string(VELUN_SOURCE_DIR) + "/data"),
      wired_(wire(room, autoplay)), profile(wiring_.profile.get()), http(wiring_.simulatedHttp),
      reachability(*wiring_.scriptedReachability), shaper(wiring_.shaper), fonts(*wiring_.fonts),
      measure(*wiring_.measure), audio(*wiring_.recordedAudio), vibration(*wiring_.vibration), ads(*wiring_.scriptedAds),
      engine(wiring_.engine) {
    trace.setClock([this] { return engine->time(); });
    log::setObserver([this](std::string_view level, std::string_view line) {
        trace.emit("log", {{"level", level}, {"line", line}});
    });
    engine->random().seed(seed);
    engine->setMissingSceneHandler([this](const std::string&) {
        lifecycle.quit();
        return true;
    });
    std::string error;
    if (!engine->loadSceneNow(scene, error)) throw std::runtime_error(error);
    firstScene_ = engine->sceneName();
}

// The settings of a loopback run and the room asked for, then the services on them.
bool HeadlessSession::wire(const std::string& room, double autoplay) {
    std::string error;
    settings.loadFile(std::string(VELUN_SOURCE_DIR) + "/data/config/loopback.json", error);
    if (autoplay >= 0) settings.set("autoplay", autoplay);
    // The phone's clock is virtual too, so that a session is the same every time.
    settings.set("deviceClockStart", settings.getString("worldClockStart", "2026-12-23T12:00:00"));
    wiring_.profile->setString(key::room, room);
    if (!wiring_.profile->hasKey(key::aiPossibility)) wiring_.profile->setInt(key::aiPossibility, 88);
    Devices devices;
    devices.lifecycle = &lifecycle;
    if (!wiring_.build(devices, error)) throw std::runtime_error(error);
    // A test reads back what was played.
    wiring_.recordedAudio->keepPlays(true);
    return true;
}

HeadlessSession::~HeadlessSession() {
    engine.reset();
    log::setObserver(nullptr);
}

std::vector<Json> HeadlessSession::traceEvents(const std::string& ev, std::size_t from) const {
    std::vector<Json> out;
    std::istringstream in(traceOut.str());
    std::string line;
    for (std::size_t n = 0; std::getline(in, line); ++n) {
        if (n < from) continue;
        Json e = Json::parse(line);
        if (ev.empty() || e["ev"] == ev) out.push_back(std::move(e));
    }
    return out;
}

Object& HeadlessSession::object(const std::string& path) const {
    Object* o = engine->find(path);
    if (!o) throw std::runtime_error("no object at " + path);
    return *o;
}

bool HeadlessSession::stepUntil(const std::function<bool()>& pred, double maxSeconds) {
    const double end = engine->time() + maxSeconds;
    while (!pred()) {
        if (engine->time() > end || engine->hasFatalError()) return false;
        step();
    }
    return true;
}

}  // namespace velun
