#include "EngineFixture.h"
#include "platform/Log.h"
#include "platform/Task.h"

namespace velun::test {
namespace {

// Marks when a sequence's frame is destroyed: cleanup lives in destructors.
struct Guard {
    bool* flag;
    ~Guard() { *flag = true; }
};

class Runner : public Component {
public:
    std::vector<double> marks;
    bool cleaned = false;
    bool hideSelf = false;
    HttpResult result;

    Task timed() {
        Guard g{&cleaned};
        marks.push_back(engine().time());
        co_await wait(1.0);
        marks.push_back(engine().time());
        co_await nextFrame();
        marks.push_back(engine().time());
        if (hideSelf) object().setActive(false);
        co_await wait(1.0);
        marks.push_back(engine().time());
    }
    Task inner() {
        co_await wait(0.5);
        marks.push_back(engine().time());
    }
    Task outer() {
        co_await inner();
        marks.push_back(-1);
        co_await inner();
    }
    Task fetch(std::string url) {
        Guard g{&cleaned};
        result = co_await get(url);
        marks.push_back(engine().time());
    }
};

class SequenceTest : public EngineTest {
protected:
    void SetUp() override {
        engine->classes().add<Runner>("Runner");
        owner = engine->createObject("owner");
        runner = owner->add<Runner>();
    }
    Object* owner = nullptr;
    Runner* runner = nullptr;
};

TEST_F(SequenceTest, AStalledFrameCountsAsATenthOfASecondAtMost) {
    runner->startSequence(runner->timed());
    engine->step(5.0);
    EXPECT_NEAR(engine->time(), Engine::kMaxDeltaTime, 1e-6);
    EXPECT_EQ(runner->marks.size(), 1u);
}

TEST_F(SequenceTest, AWaitResumesInTheFirstFrameAtOrPastItsTime) {
    // Ten steps of 0.1 add up to a hair under 1.0; the wait still ends on the tenth frame.
    const double dt = 0.1;
    runner->startSequence(runner->timed());
    ASSERT_EQ(runner->marks.size(), 1u);  // ran at once up to its first wait
    stepFrames(9, dt);
    EXPECT_EQ(runner->marks.size(), 1u);
    engine->step(dt);
    ASSERT_EQ(runner->marks.size(), 2u);
    EXPECT_NEAR(runner->marks[1], 1.0, 1e-9);
    engine->step(dt);
    ASSERT_EQ(runner->marks.size(), 3u);
    EXPECT_NEAR(runner->marks[2], 1.1, 1e-9);
    stepUntil(3, dt);
    EXPECT_EQ(runner->marks.size(), 4u);
    EXPECT_TRUE(runner->cleaned);
}

TEST_F(SequenceTest, HidingTheOwnerEndsTheSequenceForGoodAndShowingItDoesNotRevive) {
    runner->startSequence(runner->timed());
    stepUntil(0.5);
    owner->setActive(false);
    stepFrames(1);
    EXPECT_TRUE(runner->cleaned);
    owner->setActive(true);
    stepUntil(5);
    EXPECT_EQ(runner->marks.size(), 1u);
}

TEST_F(SequenceTest, AnOwnerThatHidesItselfInsideItsSequenceIsSweptAfterwards) {
    runner->hideSelf = true;
    runner->startSequence(runner->timed());
    stepUntil(5);
    EXPECT_EQ(runner->marks.size(), 3u);
    EXPECT_TRUE(runner->cleaned);
    EXPECT_EQ(engine->scheduler().sequenceCount(), 0u);
}

TEST_F(SequenceTest, DestroyingTheOwnerDestroysTheFrameWhileTheComponentStillExists) {
    // The guard writes into the component: that is only safe if the frame goes first.
    runner->startSequence(runner->timed());
    Ref<Runner> ref = runner;
    engine->destroy(owner);
    EXPECT_TRUE(ref);
    EXPECT_FALSE(runner->cleaned);
    stepFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(engine->scheduler().sequenceCount(), 0u);
}

TEST_F(SequenceTest, AnAwaitedSequenceRunsInsideItsCaller) {
    runner->startSequence(runner->outer());
    stepUntil(2, 0.1);
    ASSERT_EQ(runner->marks.size(), 3u);
    EXPECT_NEAR(runner->marks[0], 0.5, 1e-6);
    EXPECT_EQ(runner->marks[1], -1);
    EXPECT_NEAR(runner->marks[2], 1.0, 1e-6);
}

TEST_F(SequenceTest, AnHttpWaitResumesWithTheResultInALaterFrame) {
    runner->startSequence(runner->fetch("http://ok.test/"));
    EXPECT_TRUE(runner->marks.empty());
    stepFrames(1);
    ASSERT_EQ(runner->marks.size(), 1u);
    EXPECT_TRUE(runner->result.ok);

    http->addRule({"slow.test", false, 200, "late", 3.0, -1});
    runner->marks.clear();
    runner->startSequence(runner->fetch("http://slow.test/"));
    stepUntil(2);
    EXPECT_TRUE(runner->marks.empty());
    stepUntil(4);
    ASSERT_EQ(runner->marks.size(), 1u);
    EXPECT_EQ(runner->result.body, "late");

    http->addRule({"down.test", true, 0, "", 0, -1});
    runner->startSequence(runner->fetch("http://down.test/"));
    stepFrames(1);
    EXPECT_FALSE(runner->result.ok);
    EXPECT_FALSE(runner->result.error.empty());
}

TEST_F(SequenceTest, DelayedCallsRunOnceInOrderAndEndWithTheirComponent) {
    Object* o = engine->createObject("p");
    auto* p = o->add<Probe>();
    p->label = "p";
    p->invoke("Ping", 0.5);
    p->invoke("Ping", 0.2);
    EXPECT_TRUE(p->isInvoking("Ping"));
    stepUntil(1);
    EXPECT_EQ(std::count(hooks.lines.begin(), hooks.lines.end(), "p.Ping"), 2);
    EXPECT_FALSE(p->isInvoking("Ping"));
    p->invoke("Ping", 0.5);
    engine->destroy(o);
    stepUntil(2);
    EXPECT_EQ(std::count(hooks.lines.begin(), hooks.lines.end(), "p.Ping"), 2);
}

TEST_F(SequenceTest, ADelayedCallToANameNothingBindsIsToldWhenMade) {
    std::vector<std::string> errors;
    log::setObserver([&](std::string_view level, std::string_view line) {
        if (level == "error") errors.emplace_back(line);
    });
    auto* p = engine->createObject("p")->add<Probe>();
    p->invoke("Ping", 0.5);
    EXPECT_TRUE(errors.empty());
    p->invoke("Pnig", 0.5);
    log::setObserver(nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'Pnig'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Probe"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace velun::test
