#include "EngineFixture.h"

#include <fstream>
#include <random>

#include "platform/EngineClasses.h"

namespace velun::test {

Probe* Probe::instance = nullptr;

EngineTest::EngineTest() : trace(&traceText) {
    Probe::log = &hooks;
    std::random_device rd;
    dataDir = std::filesystem::temp_directory_path() / ("velun-engine-" + std::to_string(rd()));
    std::filesystem::create_directories(dataDir);
    SimulatedHttp::World world;
    world.succeed = {"http://ok.test/"};
    http = std::make_unique<SimulatedHttp>(world, [this] { return engine ? engine->time() : 0.0; });
    Services s;
    s.profile = &profile;
    s.http = http.get();
    s.lifecycle = &lifecycle;
    s.settings = &settings;
    s.trace = &trace;
    engine = std::make_unique<Engine>(s, dataDir.string());
    trace.setClock([this] { return engine->time(); });
    registerEngineClasses(engine->classes());
    engine->classes()
        .add<Probe>("Probe")
        .field("label", &Probe::label)
        .field("other", &Probe::other)
        .field("buddy", &Probe::buddy)
        .op("Ping", &Probe::Ping)
        .op("Say", &Probe::Say)
        .instance(&Probe::instance);
}

EngineTest::~EngineTest() {
    engine.reset();
    Probe::log = nullptr;
    std::filesystem::remove_all(dataDir);
}

void EngineTest::writeData(const std::string& relative, const std::string& text) {
    const auto path = dataDir / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

void EngineTest::stepFrames(int n, double dt) {
    for (int i = 0; i < n; ++i) engine->step(dt);
}

void EngineTest::stepUntil(double t, double dt) {
    while (engine->time() + 1e-9 < t) engine->step(dt);
}

std::vector<Json> EngineTest::traceLines() const {
    std::vector<Json> out;
    std::istringstream in(traceText.str());
    std::string line;
    while (std::getline(in, line)) out.push_back(Json::parse(line));
    return out;
}

}  // namespace velun::test
