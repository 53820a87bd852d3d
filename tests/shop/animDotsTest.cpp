#include <gtest/gtest.h>

#include <cmath>

#include "ShopStage.h"
#include "menu/animDots.h"
#include "platform/SpriteRenderer.h"

namespace velun::test {
namespace {

// The colour is some palette entry moved toward white by the same fraction on every channel.
bool paletteTowardWhite(Color c, const std::vector<Color>& palette) {
    for (const Color& p : palette) {
        float t = -1;
        bool fits = true;
        for (auto [got, base] : {std::pair{c.r, p.r}, std::pair{c.g, p.g}, std::pair{c.b, p.b}}) {
            if (base > 0.999f) {
                fits = fits && std::abs(got - 1) < 1e-4f;
                continue;
            }
            const float f = (got - base) / (1 - base);
            if (t < 0) t = f;
            fits = fits && std::abs(f - t) < 1e-3f;
        }
        if (fits && t >= 0.1f - 1e-3f && t <= 0.9f + 1e-3f) return true;
    }
    return false;
}

TEST(CelebrationDot, StartsSizedTintedTurnedAndFlungAlongItsOwnUp) {
    ShopStage stage;
    Engine& e = *stage.session->engine;
    Object& source = stage.find("menuAvatar/dot");
    const animDots& recipe = *source.get<animDots>();
    for (int i = 0; i < 40; ++i) {
        Object* dot = e.instantiate(source, {1, 2, 3});
        dot->setActive(true);
        const Vec3 s = dot->localScale;
        EXPECT_EQ(s.x, s.y);
        EXPECT_EQ(s.z, 1);
        EXPECT_GE(s.x, recipe.scale.x);
        EXPECT_LE(s.x, recipe.scale.y);
        float angle = dot->localRotation.zDegrees();
        if (angle > 180) angle -= 360;
        EXPECT_GE(angle, -69.01f);
        EXPECT_LE(angle, 69.01f);
        const Vec2 v = dot->get<Body2D>()->velocity;
        const float strength = v.length();
        EXPECT_GE(strength, recipe.force.x - 1e-3f);
        EXPECT_LE(strength, recipe.force.y + 1e-3f);
        const float a = angle * kPi / 180;
        EXPECT_NEAR(v.x / strength, -std::sin(a), 1e-3);
        EXPECT_NEAR(v.y / strength, std::cos(a), 1e-3);
        const Color c = dot->get<SpriteRenderer>()->color;
        EXPECT_TRUE(paletteTowardWhite(c, recipe.animDotsColor)) << c.r << " " << c.g << " " << c.b;
        EXPECT_GE(c.a, 0.1f);
        EXPECT_LE(c.a, 0.9f);
    }
}

TEST(CelebrationDot, ShrinksAtItsRateAndGoesAtThreeHundredths) {
    ShopStage stage;
    Engine& e = *stage.session->engine;
    Object& source = stage.find("menuAvatar/dot");
    Object* dot = e.instantiate(source, {0, 0, 0});
    dot->setActive(true);
    const float start = dot->localScale.x;
    const float rate = source.get<animDots>()->scaleFactor.x;
    const Ref<Object> alive = dot;
    double lived = 0;
    while (alive && lived < 10) {
        stage.steps(1);
        lived += 1.0 / 60;
    }
    EXPECT_FALSE(alive);
    // Shrunk to 0.03 or less in whole frames, then destroyed at the end of the next one.
    EXPECT_NEAR(lived, (start - 0.03f) / rate, 2.5 / 60);
}

}  // namespace
}  // namespace velun::test
