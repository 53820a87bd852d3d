#include "EngineFixture.h"

namespace velun::test {
namespace {

class TemplateTest : public EngineTest {};

// A template whose components point at its own parts and at something outside it.
TEST_F(TemplateTest, ACopyPointsIntoItselfAndKeepsReferencesToTheOutside) {
    writeData("templates/avatar.json", R"({"name": "avatar",
        "components": [{"class": "Probe", "label": "root", "other": "./eyes", "buddy": "./eyes"}],
        "children": [{"name": "eyes", "components": [{"class": "Probe", "label": "eyes", "other": "avatar"}]}]})");
    writeData("scenes/s.json", R"({"objects": [
        {"name": "world", "components": [{"class": "Probe", "label": "world"}]},
        {"name": "spawner", "components": [{"class": "Probe", "label": "spawner", "other": {"template": "avatar"}}]}]})");
    std::string error;
    ASSERT_TRUE(engine->loadSceneNow("s", error)) << error;
    Object* world = engine->find("world");
    Object* tmpl = engine->find("spawner")->get<Probe>()->other.get();
    ASSERT_NE(tmpl, nullptr);
    EXPECT_FALSE(tmpl->activeInHierarchy());  // a template never wakes
    EXPECT_FALSE(hooks.has("root.awake"));

    tmpl->find("eyes")->get<Probe>()->buddy = world->get<Probe>();
    Object* a = engine->instantiate(*tmpl, {3, 4, 0}, world);
    Object* b = engine->instantiate(*tmpl);
    for (Object* copy : {a, b}) {
        Probe* root = copy->get<Probe>();
        Object* eyes = copy->find("eyes");
        ASSERT_NE(eyes, nullptr);
        EXPECT_EQ(root->other.get(), eyes);
        EXPECT_EQ(root->buddy.get(), eyes->get<Probe>());
        EXPECT_EQ(eyes->get<Probe>()->other.get(), copy);
        EXPECT_EQ(eyes->get<Probe>()->buddy.get(), world->get<Probe>());  // outside the tree: unchanged
    }
    EXPECT_NE(a->find("eyes"), b->find("eyes"));
    EXPECT_FLOAT_EQ(a->position().x, 3);
    EXPECT_EQ(a->parent(), world);
    EXPECT_EQ(std::count(hooks.lines.begin(), hooks.lines.end(), "eyes.awake"), 2);
}

TEST_F(TemplateTest, ASceneObjectServesAsATemplateWithItsCurrentState) {
    Object* src = engine->createObject("src");
    auto* p = src->add<Probe>();
    p->label = "changed at run time";
    src->tag = "aiPlayer";
    src->setActive(false);
    Object* copy = engine->instantiate(*src);
    EXPECT_EQ(copy->get<Probe>()->label, "changed at run time");
    EXPECT_EQ(copy->tag, "aiPlayer");
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_NE(copy->get<Probe>(), p);
}

TEST_F(TemplateTest, SceneEntriesMayBeTemplateInstancesWithOverrides) {
    writeData("templates/dot.json", R"({"name": "dot", "components": [{"class": "Probe", "label": "dot"}]})");
    writeData("scenes/s.json", R"({"objects": [
        {"template": "dot", "name": "first", "position": [1, 2]},
        {"template": "dot", "name": "second", "active": false}]})");
    std::string error;
    ASSERT_TRUE(engine->loadSceneNow("s", error)) << error;
    ASSERT_NE(engine->find("first"), nullptr);
    EXPECT_FLOAT_EQ(engine->find("first")->position().y, 2);
    EXPECT_FALSE(engine->find("second")->activeSelf());
    EXPECT_EQ(std::count(hooks.lines.begin(), hooks.lines.end(), "dot.awake"), 1);
}

}  // namespace
}  // namespace velun::test
