#include "EngineFixture.h"

namespace velun::test {
namespace {

class LifecycleTest : public EngineTest {};

TEST_F(LifecycleTest, HooksRunInSceneOrderAndStartComesBeforeTheFirstUpdate) {
    writeData("scenes/s.json", R"({"objects": [
        {"name": "a", "components": [{"class": "Probe", "label": "a"}],
         "children": [{"name": "a1", "components": [{"class": "Probe", "label": "a1"}]}]},
        {"name": "b", "components": [{"class": "Probe", "label": "b"}]}]})");
    std::string error;
    ASSERT_TRUE(engine->loadSceneNow("s", error)) << error;
    EXPECT_EQ(hooks.lines, (std::vector<std::string>{"a.awake", "a.enable", "a1.awake", "a1.enable", "b.awake", "b.enable"}));
    hooks.lines.clear();
    stepFrames(1);
    EXPECT_EQ(hooks.lines, (std::vector<std::string>{"a.start", "a1.start", "b.start", "a.update", "a1.update", "b.update"}));
}

TEST_F(LifecycleTest, AHiddenObjectWakesOnlyWhenFirstShownAndDisablingKeepsItAwake) {
    writeData("scenes/s.json", R"({"objects": [
        {"name": "hidden", "active": false, "components": [{"class": "Probe", "label": "h"}]}]})");
    std::string error;
    ASSERT_TRUE(engine->loadSceneNow("s", error)) << error;
    stepFrames(2);
    EXPECT_TRUE(hooks.lines.empty());
    Object* h = engine->find("hidden");
    h->setActive(true);
    EXPECT_EQ(hooks.lines, (std::vector<std::string>{"h.awake", "h.enable"}));
    h->setActive(false);
    h->setActive(true);
    stepFrames(1);
    EXPECT_EQ(hooks.lines, (std::vector<std::string>{"h.awake", "h.enable", "h.disable", "h.enable", "h.start", "h.update"}));
}

TEST_F(LifecycleTest, ADisabledComponentGetsNoUpdatesButItsObjectStaysActive) {
    Object* o = engine->createObject("o");
    auto* p = o->add<Probe>();
    stepFrames(1);
    EXPECT_EQ(p->updates, 1);
    p->setEnabled(false);
    stepFrames(3);
    EXPECT_EQ(p->updates, 1);
    EXPECT_TRUE(o->activeInHierarchy());
    EXPECT_TRUE(hooks.has(".disable"));
}

TEST_F(LifecycleTest, TheSceneWideInstanceIsSetOnCreationAndClearedWhenItsComponentGoes) {
    Object* o = engine->createObject("o");
    auto* p = o->add<Probe>();
    EXPECT_EQ(Probe::instance, p);
    engine->destroy(o);
    EXPECT_EQ(Probe::instance, p);  // destroy waits for the end of the frame
    stepFrames(1);
    EXPECT_EQ(Probe::instance, nullptr);
}

TEST_F(LifecycleTest, TakingTheEngineDownRunsEveryDestroyHookAndClearsEveryInstance) {
    for (const char* name : {"a", "b", "c", "d"}) engine->createObject(name)->add<Probe>()->label = name;
    EXPECT_NE(Probe::instance, nullptr);
    engine.reset();
    for (const char* name : {"a", "b", "c", "d"}) EXPECT_TRUE(hooks.has(std::string(name) + ".destroy")) << name;
    EXPECT_EQ(Probe::instance, nullptr);
}

TEST_F(LifecycleTest, KeptObjectsSurviveASceneLoadAndTheRestGo) {
    writeData("scenes/one.json", R"({"objects": [
        {"name": "root", "keep": true, "components": [{"class": "Probe", "label": "root"}]},
        {"name": "temp", "components": [{"class": "Probe", "label": "temp"}]}]})");
    writeData("scenes/two.json", R"({"objects": [{"name": "fresh"}]})");
    std::string error;
    ASSERT_TRUE(engine->loadSceneNow("one", error)) << error;
    engine->loadScene("two");
    EXPECT_EQ(engine->sceneName(), "one");  // at the end of the frame
    stepFrames(1);
    EXPECT_EQ(engine->sceneName(), "two");
    EXPECT_NE(engine->find("root"), nullptr);
    EXPECT_EQ(engine->find("temp"), nullptr);
    EXPECT_NE(engine->find("fresh"), nullptr);
    EXPECT_TRUE(hooks.has("temp.destroy"));
    EXPECT_FALSE(hooks.has("root.destroy"));
    const auto lines = traceLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["ev"], "scene");
    EXPECT_EQ(lines[1]["name"], "two");
}

// A stage only tests load lives beside them, outside the shipped data, and still builds from its templates.
TEST_F(LifecycleTest, ASceneGivenByItsFilePathGoesByItsStem) {
    writeData("templates/box.json", R"({"name": "box", "components": [{"class": "Probe", "label": "box"}]})");
    writeData("elsewhere/stage.json", R"({"objects": [{"template": "box"}]})");
    writeData("scenes/two.json", R"({"objects": [{"name": "fresh"}]})");
    std::string error;
    ASSERT_TRUE(engine->loadSceneNow((dataDir / "elsewhere/stage.json").string(), error)) << error;
    EXPECT_EQ(engine->sceneName(), "stage");
    EXPECT_NE(engine->find("box"), nullptr);
    engine->loadScene("two");
    stepFrames(1);
    EXPECT_EQ(engine->sceneName(), "two");
    const auto lines = traceLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "stage");
    EXPECT_FALSE(engine->loadSceneNow((dataDir / "elsewhere/none.json").string(), error));
    EXPECT_NE(error.find("elsewhere/none.json"), std::string::npos) << error;
}

TEST_F(LifecycleTest, SiblingOrderAndReparentingFollowTheTree) {
    Object* parent = engine->createObject("p");
    Object* a = engine->createObject("a", parent);
    Object* b = engine->createObject("b", parent);
    Object* c = engine->createObject("c", parent);
    c->setSiblingIndex(0);
    EXPECT_EQ(parent->child(0), c);
    EXPECT_EQ(parent->child(1), a);
    a->setAsLastSibling();
    EXPECT_EQ(parent->child(2), a);
    parent->localPosition = {5, 0, 0};
    b->localPosition = {1, 0, 0};
    b->setParent(nullptr, true);
    EXPECT_FLOAT_EQ(b->position().x, 6);
    EXPECT_EQ(parent->childCount(), 2u);
    parent->setActive(false);
    EXPECT_FALSE(a->activeInHierarchy());
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_EQ(parent->find("a"), a);
    EXPECT_EQ(a->path(), "p/a");
}

}  // namespace
}  // namespace velun::test
