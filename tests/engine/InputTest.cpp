#include "EngineFixture.h"
#include "platform/Camera.h"

namespace velun::test {
namespace {

class InputTest : public EngineTest {
protected:
    void SetUp() override {
        writeData("scenes/s.json", R"({"objects": [
            {"name": "camera", "position": [0, 0, -10], "components": [{"class": "Camera", "orthoSize": 8}]},
            {"name": "floor", "position": [2, 3, 0], "components": [
                {"class": "BoxCollider2D", "size": [2, 2]}, {"class": "Probe", "label": "floor"}]},
            {"name": "ui", "components": [{"class": "Canvas", "reference": [1080, 1920]}], "children": [
                {"name": "ok", "position": [200, -400], "components": [
                    {"class": "UiImage", "sprite": "ok", "size": [300, 100]},
                    {"class": "Probe", "label": "ok"},
                    {"class": "Button", "onPress": [{"call": "Say", "arg": "press"}],
                     "onRelease": [{"call": "Say", "arg": "release"}], "onTap": [{"call": "Ping"}]}]},
                {"name": "cover", "active": false, "components": [{"class": "UiImage", "sprite": "cover", "size": [1080, 1920], "blocksInput": true}]}
            ]}]})");
        std::string error;
        ASSERT_TRUE(engine->loadSceneNow("s", error)) << error;
        stepFrames(1);
        hooks.lines.clear();
    }
    void touch(Vec2 p, bool down) {
        engine->queuePointer({down ? PointerEvent::Type::Down : PointerEvent::Type::Up, p.x, p.y});
        stepFrames(1);
    }
};

TEST_F(InputTest, ATapIsAPressAndAReleaseOverTheSameButton) {
    const Vec2 at = engine->screenPointOf(*engine->find("ui/ok"));
    EXPECT_NEAR(at.x, 270 + 200 * 0.5, 1e-3);  // 540x960 shows the 1080x1920 canvas at half size
    EXPECT_NEAR(at.y, 480 + 400 * 0.5, 1e-3);
    touch(at, true);
    EXPECT_TRUE(engine->pointer().overInterface);
    touch(at, false);
    EXPECT_EQ(hooks.lines, (std::vector<std::string>{"ok.Say:press", "ok.Say:release", "ok.Ping"}));
    hooks.lines.clear();
    touch(at, true);
    touch({at.x + 200, at.y}, false);  // slid off before letting go
    EXPECT_EQ(hooks.lines, (std::vector<std::string>{"ok.Say:press", "ok.Say:release"}));
}

// Press feedback shrinks a button (scale / 1.1); a release near its edge, on what was pressed, still taps.
TEST_F(InputTest, AReleaseCountsOnTheShapeThatWasPressed) {
    Object* ok = engine->find("ui/ok");
    const Vec2 at = engine->screenPointOf(*ok);  // 150 x 50 px
    struct Case {
        Vec2 offset;
        bool tap;
    };
    const Case cases[] = {{{75 - 3, 0}, true}, {{-(75 - 3), 0}, true}, {{0, 25 - 2}, true},
                          {{0, -(25 - 2)}, true}, {{75 + 3, 0}, false}, {{0, 25 + 3}, false}};
    for (const Case& c : cases) {
        hooks.lines.clear();
        ok->localScale = {1, 1, 1};
        const Vec2 p{at.x + c.offset.x, at.y + c.offset.y};
        touch(p, true);
        ok->localScale = {1 / 1.1f, 1 / 1.1f, 1};
        touch(p, false);
        const bool tapped = !hooks.lines.empty() && hooks.lines.back() == "ok.Ping";
        EXPECT_EQ(tapped, c.tap) << "at " << c.offset.x << ", " << c.offset.y;
    }
    ok->localScale = {1, 1, 1};
}

// What the page's tap table reads: buttons as drawn, and touches that land without acting.
TEST_F(InputTest, InertButtonsTellWhereATouchLandedAndDrawnButtonsWhereTheyShow) {
    const std::vector<DrawnButton> drawn = engine->drawnButtons();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].path, "ui/ok");
    // 300 x 100 canvas units at (200, -400), at half size on 540 x 960.
    EXPECT_NEAR(drawn[0].left, 370 - 75, 1e-3);
    EXPECT_NEAR(drawn[0].right, 370 + 75, 1e-3);
    EXPECT_NEAR(drawn[0].top, 680 - 25, 1e-3);
    EXPECT_NEAR(drawn[0].bottom, 680 + 25, 1e-3);

    engine->setInertButtons(true);
    touch({370, 680}, true);
    touch({370, 680}, false);
    EXPECT_TRUE(hooks.lines.empty()) << "an inert button acted";
    EXPECT_EQ(engine->lastTouch().pressed, "ui/ok");
    EXPECT_TRUE(engine->lastTouch().tap);
    EXPECT_EQ(engine->lastTouch().touches, 1);
    touch({20, 20}, true);
    touch({20, 20}, false);
    EXPECT_EQ(engine->lastTouch().pressed, "");
    EXPECT_EQ(engine->lastTouch().touches, 2);
    EXPECT_TRUE(hooks.lines.empty()) << "the world took a touch while inert";

    // Under a sheet over the whole interface, nothing is there to press.
    engine->find("ui/cover")->setActive(true);
    stepFrames(1);
    EXPECT_TRUE(engine->drawnButtons().empty());
}

TEST_F(InputTest, AButtonScaledToNothingCatchesNoTouch) {
    Object* ok = engine->find("ui/ok");
    ok->localPosition = {0, 0, 0};
    ok->localScale = {0, 0, 1};
    const Vec2 at = engine->screenPointOf(*ok);
    touch(at, true);
    touch(at, false);
    EXPECT_TRUE(hooks.lines.empty());
    Object* floor = engine->find("floor");
    floor->localScale = {0, 0, 1};
    const Vec2 w = engine->screenPointOf(*floor);
    touch(w, true);
    touch(w, false);
    EXPECT_TRUE(hooks.lines.empty());
}

TEST_F(InputTest, ABlockingImageOnTopTakesTheTouch) {
    engine->find("ui/cover")->setActive(true);
    const Vec2 at = engine->screenPointOf(*engine->find("ui/ok"));
    touch(at, true);
    touch(at, false);
    EXPECT_TRUE(hooks.lines.empty());
}

TEST_F(InputTest, WorldCollidersGetPressAndReleaseAlsoWithTheCameraRolled) {
    for (float roll : {0.0f, 30.0f, -90.0f}) {
        hooks.lines.clear();
        engine->find("camera")->localRotation = Quat::aboutZ(roll);
        const Vec2 at = engine->screenPointOf(*engine->find("floor"));
        const Vec3 back = engine->view().screenToWorld(at);
        EXPECT_NEAR(back.x, 2, 1e-3);
        EXPECT_NEAR(back.y, 3, 1e-3);
        touch(at, true);
        EXPECT_FALSE(engine->pointer().overInterface);
        touch(at, false);
        EXPECT_EQ(hooks.lines, (std::vector<std::string>{"floor.down", "floor.up"})) << roll;
        hooks.lines.clear();
        touch(engine->view().worldToScreen({-5, -5, 0}), true);
        touch(engine->view().worldToScreen({-5, -5, 0}), false);
        EXPECT_TRUE(hooks.lines.empty());
    }
}

}  // namespace
}  // namespace velun::test
