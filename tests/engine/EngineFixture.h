#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Settings.h"
#include "platform/Trace.h"
#include "platform/headless/HeadlessLifecycle.h"
#include "platform/headless/MemoryProfileStore.h"
#include "platform/headless/SimulatedHttp.h"

namespace velun::test {

// Every hook a component gets, in the order it got them, shared by all probes of a test.
struct HookLog {
    std::vector<std::string> lines;
    void add(const std::string& who, const std::string& what) { lines.push_back(who + "." + what); }
    bool has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

class Probe : public Component {
public:
    std::string label;
    Ref<Object> other;
    Ref<Probe> buddy;
    static inline HookLog* log = nullptr;
    int updates = 0;
    static Probe* instance;

    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void start() override { note("start"); }
    void update() override {
        ++updates;
        if (log && updates == 1) note("update");
    }
    void onDestroy() override { note("destroy"); }
    void onPointerDown() override { note("down"); }
    void onPointerUp() override { note("up"); }
    void Ping() { note("Ping"); }
    void Say(std::string s) { note("Say:" + s); }

private:
    void note(const std::string& what) {
        if (log) log->add(label, what);
    }
};

// An engine with in-memory services and a data folder of its own.
class EngineTest : public ::testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;
    // Writes a data file under the test's data folder, e.g. writeData("scenes/a.json", "...").
    void writeData(const std::string& relative, const std::string& text);
    void stepFrames(int n, double dt = 1.0 / 60.0);
    void stepUntil(double t, double dt = 1.0 / 60.0);
    std::vector<Json> traceLines() const;

    std::filesystem::path dataDir;
    std::ostringstream traceText;
    Trace trace;
    Settings settings;
    HeadlessLifecycle lifecycle;
    MemoryProfileStore profile;
    std::unique_ptr<SimulatedHttp> http;
    std::unique_ptr<Engine> engine;
    HookLog hooks;
};

}  // namespace velun::test
