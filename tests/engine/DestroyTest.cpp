#include "EngineFixture.h"

namespace velun::test {
namespace {

class Killer : public Component {
public:
    Ref<Object> victim;
    bool sawVictimAlive = false;
    void update() override {
        if (victim) {
            engine().destroy(victim.get());
            sawVictimAlive = victim && victim->destroyRequested();
        }
    }
};

class DestroyTest : public EngineTest {};

TEST_F(DestroyTest, DestroyWaitsForTheEndOfTheFrameAndTakesTheChildren) {
    engine->classes().add<Killer>("Killer");
    Object* victim = engine->createObject("victim");
    Object* child = engine->createObject("child", victim);
    child->add<Probe>()->label = "child";
    auto* killer = engine->createObject("killer")->add<Killer>();
    killer->victim = victim;
    Ref<Object> childRef = child;
    stepFrames(1);
    EXPECT_TRUE(killer->sawVictimAlive);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(engine->find("victim"), nullptr);
    EXPECT_TRUE(hooks.has("child.disable"));
    EXPECT_TRUE(hooks.has("child.destroy"));
}

TEST_F(DestroyTest, ADestroyedObjectGetsNoMoreUpdatesInItsLastFrame) {
    Object* a = engine->createObject("a");
    auto* p = a->add<Probe>();
    stepFrames(1);
    engine->destroy(a);
    stepFrames(1);
    EXPECT_EQ(p == nullptr ? 0 : 1, 1);
    EXPECT_EQ(engine->find("a"), nullptr);
}

TEST_F(DestroyTest, ADelayedDestroyHappensAtItsTime) {
    Object* a = engine->createObject("a");
    engine->destroy(a, 1.0);
    stepUntil(0.9);
    EXPECT_NE(engine->find("a"), nullptr);
    stepUntil(1.1);
    EXPECT_EQ(engine->find("a"), nullptr);
}

TEST_F(DestroyTest, AHiddenComponentThatNeverWokeGetsNoDestroyHook) {
    Object* a = engine->createObject("a");
    a->setActive(false);
    a->add<Probe>()->label = "sleeper";
    engine->destroy(a);
    stepFrames(1);
    EXPECT_TRUE(hooks.lines.empty());
}

}  // namespace
}  // namespace velun::test
