#include "HeadlessSession.h"

#include "app/GameClasses.h"
#include "platform/EngineClasses.h"
#include "platform/Log.h"
#include "stage/ProfileKeys.h"

namespace velun {

HeadlessSession::HeadlessSession(MemoryProfileStore& p, std::uint64_t seed, const std::string& room, double autoplay,
                                 const std::string& scene)
    : trace(&traceOut), store(p), fonts(FontSet::defaultFiles(FontSet::defaultDirectory())), measure(fonts),
      audio(std::string(VELUN_SOURCE_DIR) + "/data/sounds"), vibration(trace), ads(trace) {
    std::string error;
    settings.loadFile(std::string(VELUN_SOURCE_DIR) + "/data/config/loopback.json", error);
    if (autoplay >= 0) settings.set("autoplay", autoplay);
    // The phone's clock is virtual too, so that a session is the same every time.
    settings.set("deviceClockStart", settings.getString("worldClockStart", "2026-12-23T12:00:00"));
    profile = std::make_unique<TracedProfileStore>(store, trace);
    profile->setString(key::room, room);
    if (!profile->hasKey(key::aiPossibility)) profile->setInt(key::aiPossibility, 88);
    SimulatedHttp::World world;
    SimulatedHttp::worldFromSettings(settings, world, error);
    http = std::make_unique<SimulatedHttp>(world, [this] { return engine ? engine->time() : 0.0; });
    Services s;
    s.profile = profile.get();
    s.http = http.get();
    s.reachability = &reachability;
    s.shaper = &shaper;
    s.measure = &measure;
    s.audio = &audio;
    s.vibration = &vibration;
    s.ads = &ads;
    s.lifecycle = &lifecycle;
    s.settings = &settings;
    s.trace = &trace;
    engine = std::make_unique<Engine>(s, std::string(VELUN_SOURCE_DIR) + "/data");
    trace.setClock([this] { return engine->time(); });
    log::setObserver([this](std::string_view level, std::string_view line) {
        trace.emit("log", {{"level", level}, {"line", line}});
    });
    audio.setClock([this] { return engine ? engine->time() : 0.0; });  // also asked as the engine goes
    engine->random().seed(seed);
    registerEngineClasses(engine->classes());
    registerGameClasses(engine->classes(), engine->automation());
    engine->setMissingSceneHandler([this](const std::string&) {
        lifecycle.quit();
        return true;
    });
    if (!engine->loadSceneNow(scene, error)) throw std::runtime_error(error);
    firstScene_ = scene;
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
