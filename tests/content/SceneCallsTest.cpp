#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/HeadlessSession.h"
#include "platform/Button.h"
#include "platform/CallCheck.h"
#include "platform/Steps.h"

namespace velun {
namespace {

namespace fs = std::filesystem;

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// Every call a button, an animation event or a timed step names in a scene or a template reaches an
// operation that a component of its receiver binds: a misspelling fails here, not silently on a player's tap.
TEST(SceneCalls, EveryCallNamedInScenesAndTemplatesIsBound) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(VELUN_SOURCE_DIR) / "data/scenes")) files.push_back(entry);
    // The bare stages that only tests load, kept beside them.
    files.push_back(fs::path(VELUN_SOURCE_DIR) / "tests/panels/fixtures/panelsTest.json");
    files.push_back(fs::path(VELUN_SOURCE_DIR) / "tests/shop/fixtures/shopTest.json");
    for (const fs::path& file : files) {
        const std::string scene = file.stem().string();
        MemoryProfileStore store;
        HeadlessSession s(store, 1, "room5", -1, file.string());
        s.step();
        ASSERT_EQ(s.engine->sceneName(), scene);
        for (const auto& root : s.engine->roots())
            EXPECT_EQ(joined(unboundCalls(*s.engine, *root)), "") << "scene " << scene;
        if (scene != "menu") continue;
        for (const auto& t : fs::directory_iterator(fs::path(VELUN_SOURCE_DIR) / "data/templates")) {
            std::string error;
            Object* tmpl = s.engine->templateNamed(t.path().stem().string(), error);
            ASSERT_NE(tmpl, nullptr) << error;
            EXPECT_EQ(joined(unboundCalls(*s.engine, *tmpl)), "") << "template " << t.path().filename();
        }
    }
}

// A misspelt name is told with the object that names it and the name itself, wherever data names it.
TEST(SceneCalls, AMisspeltCallIsNamedWithItsCaller) {
    struct Case {
        const char* what;
        std::function<void(Object&)> misspell;
    };
    const Case cases[] = {
        {"button tap", [](Object& o) { o.add<Button>()->onTap.push_back({Ref<Object>(), "BtnRom5", Json()}); }},
        {"timed step", [](Object& o) {
             Step step;
             step.call = "BtnRom5";
             o.add<Steps>()->steps.push_back(step);
         }},
    };
    for (const Case& c : cases) {
        MemoryProfileStore store;
        HeadlessSession s(store, 1, "room5", -1, "menu");
        Object* o = s.engine->createObject("probe");
        c.misspell(*o);
        const auto found = unboundCalls(*s.engine, *o);
        ASSERT_EQ(found.size(), 1u) << c.what;
        EXPECT_NE(found[0].find("'BtnRom5'"), std::string::npos) << c.what << ": " << found[0];
        EXPECT_NE(found[0].find("probe"), std::string::npos) << c.what << ": " << found[0];
    }
}

}  // namespace
}  // namespace velun
