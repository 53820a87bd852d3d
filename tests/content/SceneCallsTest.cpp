#include <gtest/gtest.h>

#include <filesystem>

#include "app/HeadlessSession.h"
#include "platform/Button.h"
#include "platform/CallCheck.h"

namespace velun {
namespace {

namespace fs = std::filesystem;

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// Every call a button or an animation event names in a scene or a template reaches an operation that a
// component of its receiver binds: a misspelling fails here, not silently on a player's tap.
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

TEST(SceneCalls, AMisspeltButtonCallIsNamedWithItsButton) {
    MemoryProfileStore store;
    HeadlessSession s(store, 1, "room5", -1, "menu");
    Object* o = s.engine->createObject("probe");
    auto* button = o->add<Button>();
    button->onTap.push_back({Ref<Object>(), "BtnRom5", Json()});
    const auto found = unboundCalls(*s.engine, *o);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].find("'BtnRom5'"), std::string::npos) << found[0];
    EXPECT_NE(found[0].find("probe"), std::string::npos) << found[0];
}

}  // namespace
}  // namespace velun
