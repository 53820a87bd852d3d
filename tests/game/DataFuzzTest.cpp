#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "app/GameClasses.h"
#include "platform/Animation.h"
#include "platform/ClassRegistry.h"
#include "platform/Engine.h"
#include "platform/EngineClasses.h"
#include "platform/SceneLoader.h"
#include "platform/Settings.h"
#include "platform/fribidi/FribidiShaper.h"
#include "platform/headless/HeadlessLifecycle.h"
#include "platform/headless/MemoryProfileStore.h"
#include "platform/headless/Script.h"

namespace velun {
namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A few random edits: flipped bytes, a cut, a duplicated run.
std::string mutate(std::string text, std::mt19937& rng) {
    std::uniform_int_distribution<int> kind(0, 3);
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits && !text.empty(); ++e) {
        const std::size_t at = rng() % text.size();
        switch (kind(rng)) {
            case 0: text[at] = static_cast<char>(rng() % 256); break;
            case 1: text.erase(at, 1 + rng() % 40); break;
            case 2: text.insert(at, text.substr(rng() % text.size(), 1 + rng() % 30)); break;
            default: text.resize(at); break;
        }
    }
    return text;
}

// Broken scene, template, animation and script files are refused cleanly, never a crash.
TEST(DataFuzz, MutatedDataFilesAreRefusedOrLoadedButNeverCrash) {
    const std::string source = VELUN_SOURCE_DIR "/data";
    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() / ("velun-fuzz-" + std::to_string(rd()));
    std::filesystem::copy(source, dir, std::filesystem::copy_options::recursive);
    const std::string scene = readAll(source + "/scenes/game.json");
    const std::string avatar = readAll(source + "/templates/avatarAi.json");
    const std::string anim = readAll(source + "/anims/questionSlot.json");
    std::mt19937 rng(20261223);
    int refused = 0, loaded = 0;
    for (int i = 0; i < 150; ++i) {
        // One file broken at a time, so that some runs get far enough to wake the scene.
        std::ofstream(dir / "scenes/fuzz.json") << (i % 2 ? mutate(scene, rng) : scene);
        std::ofstream(dir / "templates/avatarAi.json") << (i % 2 ? avatar : mutate(avatar, rng));
        MemoryProfileStore profile;
        profile.setString("velun-room", "room10");
        FribidiShaper shaper;
        Settings settings;
        HeadlessLifecycle lifecycle;
        Services services;
        services.profile = &profile;
        services.shaper = &shaper;
        services.settings = &settings;
        services.lifecycle = &lifecycle;
        Engine engine(services, dir.string());
        registerEngineClasses(engine.classes());
        registerGameClasses(engine.classes(), engine.automation());
        std::string error;
        if (!engine.loadSceneNow("fuzz", error)) {
            ++refused;
            EXPECT_NE(error.find(".json"), std::string::npos) << error;
        } else {
            ++loaded;
            for (int f = 0; f < 600 && !engine.hasFatalError(); ++f) engine.step(1.0 / 60.0);
        }
        const std::string broken = mutate(anim, rng);
        try {
            const Json doc = Json::parse(broken, nullptr, true, true);
            AnimController::parse(doc, "fuzz.json");
        } catch (const std::exception&) {
            ++refused;  // a parse error or a data error, both with a message
        }
        std::vector<ScriptLine> lines;
        parseScript(mutate("{\"t\": 1, \"do\": \"tap\", \"target\": \"quit\"}\n{\"t\": 2, \"do\": \"dump\"}\n", rng), "s",
                    engine.automation(), lines, error);
    }
    EXPECT_GT(refused, 50);
    EXPECT_GT(loaded, 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace velun
