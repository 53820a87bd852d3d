#include "EngineFixture.h"
#include "platform/Animator.h"

namespace velun::test {
namespace {

class AnimatorTest : public EngineTest {
protected:
    void SetUp() override {
        writeData("anims/a.json", R"({
            "parameters": {"anim": false, "mode": 0},
            "default": "rest",
            "clips": {
              "count": {"length": 1, "loop": true,
                "tracks": [{"path": "dial", "prop": "position.x", "keys": [[0, 0], [1, 10]]}],
                "events": [{"t": 0, "call": "Say", "arg": "zero"}, {"t": 1, "call": "Ping"}]},
              "once": {"tracks": [{"path": "dial", "prop": "active", "keys": [[0, true], [0.5, false]]},
                                  {"prop": "scale", "keys": [[0, [1, 1]], [0.5, [2, 3]]]}],
                       "events": [{"t": 0.5, "call": "Say", "arg": "end"}]},
              "after": {"events": [{"t": 0, "call": "Say", "arg": "after"}]}
            },
            "states": {"rest": {}, "count": {"clip": "count"}, "once": {"clip": "once"}, "after": {"clip": "after"}},
            "transitions": [
              {"from": "rest", "to": "count", "when": [["anim", "==", true]]},
              {"from": "count", "to": "rest", "when": [["anim", "==", false]]},
              {"from": "once", "to": "after", "exitTime": true},
              {"to": "once", "when": [["mode", "==", 2]]}
            ]})");
        writeData("scenes/s.json", R"({"objects": [{"name": "timer",
            "components": [{"class": "Animator", "controller": "a"}, {"class": "Probe", "label": "t"}],
            "children": [{"name": "dial"}]}]})");
        std::string error;
        ASSERT_TRUE(engine->loadSceneNow("s", error)) << error;
        timer = engine->find("timer");
        anim = timer->get<Animator>();
        dial = timer->find("dial");
    }
    int count(const std::string& line) const { return std::count(hooks.lines.begin(), hooks.lines.end(), line); }
    Object* timer = nullptr;
    Animator* anim = nullptr;
    Object* dial = nullptr;
};

TEST_F(AnimatorTest, ALoopingClipCallsItsEventsEveryCycleAndMovesItsTrack) {
    stepFrames(2);
    EXPECT_EQ(anim->currentState(), "rest");
    anim->setBool("anim", true);
    stepUntil(0.5, 0.05);
    EXPECT_EQ(anim->currentState(), "count");
    EXPECT_GT(dial->localPosition.x, 1);
    EXPECT_LT(dial->localPosition.x, 9);
    EXPECT_EQ(count("t.Say:zero"), 1);  // an event at 0 fires on entry
    stepUntil(3.4, 0.05);
    EXPECT_EQ(count("t.Ping"), 3);
    EXPECT_EQ(count("t.Say:zero"), 4);
    anim->setBool("anim", false);
    stepFrames(1);
    EXPECT_EQ(anim->currentState(), "rest");
}

TEST_F(AnimatorTest, AnAnyStateTransitionPlaysAClipThatHidesAndThenMovesOnAtItsEnd) {
    anim->setInteger("mode", 2);
    stepFrames(1, 0.1);
    EXPECT_EQ(anim->currentState(), "once");
    anim->setInteger("mode", 0);
    EXPECT_TRUE(dial->activeSelf());
    stepUntil(0.7, 0.1);
    EXPECT_FALSE(dial->activeSelf());
    EXPECT_FLOAT_EQ(timer->localScale.y, 3);
    EXPECT_EQ(count("t.Say:end"), 1);
    EXPECT_EQ(anim->currentState(), "after");  // exit time, then the next state
    EXPECT_EQ(count("t.Say:after"), 1);
    stepUntil(2, 0.1);
    EXPECT_EQ(count("t.Say:end"), 1);  // the any-state transition does not re-enter its own state
}

TEST_F(AnimatorTest, PlayByNameAndHidingTheObjectRestartsTheDefaultState) {
    anim->play("count");
    EXPECT_EQ(anim->currentState(), "count");
    stepUntil(0.3, 0.1);
    timer->setActive(false);
    stepFrames(3);
    EXPECT_EQ(count("t.Ping"), 0);
    timer->setActive(true);
    stepFrames(1);
    EXPECT_EQ(anim->currentState(), "rest");
}

TEST_F(AnimatorTest, AnEventHandlerThatDestroysItsObjectStopsTheRestOfTheEvents) {
    writeData("anims/die.json", R"({"states": {"go": {"clip": "c"}}, "clips": {"c": {"events": [
        {"t": 0.1, "call": "Die"}, {"t": 0.1, "call": "Say", "arg": "after death"}]}}})");
    struct Dier : Component {
        void Die() { engine().destroy(&object()); }
    };
    engine->classes().add<Dier>("Dier").op("Die", &Dier::Die);
    Object* o = engine->createObject("o");
    o->add<Probe>()->label = "o";
    o->add<Dier>();
    o->add<Animator>()->controller = "die";
    stepFrames(3, 0.1);
    EXPECT_EQ(count("o.Say:after death"), 0);
    EXPECT_EQ(engine->find("o"), nullptr);
}

}  // namespace
}  // namespace velun::test

namespace velun::test {
namespace {

class IdleMotionTest : public EngineTest {
protected:
    void SetUp() override {
        writeData("anims/idle.json", R"({"default": "drift", "clips": {"drift": {"length": 1, "loop": true,
            "idle": true, "tracks": [{"prop": "position.x", "keys": [[0, 0], [1, 10]]}],
            "events": [{"t": 1, "call": "Ping"}]}}, "states": {"drift": {"clip": "drift"}}})");
        writeData("anims/slow.json", R"({"default": "drift", "clips": {"drift": {"length": 3, "loop": true,
            "idle": true, "tracks": [{"prop": "position.y", "keys": [[0, 0], [3, 10]]}]}},
            "states": {"drift": {"clip": "drift"}}})");
        writeData("anims/walk.json", R"({"default": "walk", "clips": {"walk": {"length": 1, "loop": true,
            "tracks": [{"prop": "position.x", "keys": [[0, 0], [1, 10]]}]}}, "states": {"walk": {"clip": "walk"}}})");
        writeData("scenes/s.json", R"({"objects": [
            {"name": "cloud", "components": [{"class": "Animator", "controller": "idle"}, {"class": "Probe", "label": "c"}]},
            {"name": "sun", "components": [{"class": "Animator", "controller": "slow"}]},
            {"name": "walker", "components": [{"class": "Animator", "controller": "walk"}]}]})");
    }
};

// Idle motion takes a new pose only at the idle rate, every idle clip on the same frames, so that a
// screen with nothing else moving changes only then; its events keep their times, and other clips
// move every frame.
TEST_F(IdleMotionTest, IdleClipsArePosedTogetherAtTheIdleRateAndTheirEventsKeepTime) {
    struct Case {
        double rate;
        int idlePoses;
    };
    for (const Case c : {Case{0, 120}, Case{10, 20}, Case{20, 40}}) {
        SCOPED_TRACE(c.rate);
        engine->setIdleMotionRate(c.rate);
        std::string error;
        ASSERT_TRUE(engine->loadSceneNow("s", error)) << error;
        Object *cloud = engine->find("cloud"), *sun = engine->find("sun"), *walker = engine->find("walker");
        stepFrames(1);
        const auto pings = std::count(hooks.lines.begin(), hooks.lines.end(), "c.Ping");
        int cloudPoses = 0, walkerPoses = 0, apart = 0;
        for (int n = 0; n < 120; ++n) {
            const float cloudWas = cloud->localPosition.x, sunWas = sun->localPosition.y, walkerWas = walker->localPosition.x;
            stepFrames(1);
            const bool cloudMoved = cloud->localPosition.x != cloudWas, sunMoved = sun->localPosition.y != sunWas;
            cloudPoses += cloudMoved;
            walkerPoses += walker->localPosition.x != walkerWas;
            apart += cloudMoved != sunMoved;
        }
        EXPECT_NEAR(cloudPoses, c.idlePoses, 1);
        EXPECT_EQ(apart, 0) << "idle clips posed on different frames";
        EXPECT_EQ(walkerPoses, 120);
        EXPECT_EQ(std::count(hooks.lines.begin(), hooks.lines.end(), "c.Ping") - pings, 2);
    }
}

}  // namespace
}  // namespace velun::test
