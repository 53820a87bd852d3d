#pragma once
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/GameWiring.h"
#include "platform/Settings.h"
#include "platform/Trace.h"
#include "platform/headless/HeadlessLifecycle.h"
#include "platform/headless/MemoryProfileStore.h"

namespace velun {

// The game in process on a virtual clock, with the outside world simulated: for tests that look
// at components between frames, and for benchmarks.
class HeadlessSession {
public:
    // The profile outlives a match, so two matches can run on one profile.
    HeadlessSession(MemoryProfileStore& profile, std::uint64_t seed, const std::string& room, double autoplay = 0.7,
                    const std::string& scene = "game");
    ~HeadlessSession();

    void step() { engine->step(1.0 / 60.0); }
    // Steps until pred() holds or the virtual time runs out; false on time-out.
    bool stepUntil(const std::function<bool()>& pred, double maxSeconds = 400);
    // The run quit, or the first scene made way for another.
    bool finished() const { return lifecycle.quitRequested() || engine->sceneName() != firstScene_; }
    std::string traceText() const { return traceOut.str(); }
    // The trace's events of one kind ("" for all), from its line `from` on.
    std::vector<Json> traceEvents(const std::string& ev = "", std::size_t from = 0) const;
    // The object at a path from the roots; throws when there is none, as a test wants.
    Object& object(const std::string& path) const;

    std::ostringstream traceOut;
    Trace trace;
    Settings settings;
    HeadlessLifecycle lifecycle;
    MemoryProfileStore& store;

private:
    GameWiring wiring_;
    bool wired_;  // built, before the references below bind to what it built

public:
    // The game's wiring as a headless run has it; the simulated pieces for a test to steer.
    TracedProfileStore* profile;
    SimulatedHttp* http;
    ScriptedReachability& reachability;
    FribidiShaper& shaper;
    FontSet& fonts;
    SdlTextMeasure& measure;
    RecordingAudio& audio;
    RecordingVibration& vibration;
    ScriptedAds& ads;
    std::unique_ptr<Engine>& engine;

private:
    bool wire(const std::string& room, double autoplay);
    std::string firstScene_;
};

}  // namespace velun
