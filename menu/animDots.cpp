#include "menu/animDots.h"

#include "menu/menuController.h"
#include "platform/Engine.h"
#include "platform/SpriteRenderer.h"

namespace velun {

namespace {

constexpr float kGone = 0.03f;

}  // namespace

void animDots::awake() {
    Random& random = engine().random();
    Object& o = object();
    const float size = random.range(scale.x, scale.y);
    o.localScale = {size, size, 1};

    const menuController* menu = menuController::instance;
    const std::vector<Color>& colors =
        menu && !menu->animDotsColor.empty() ? menu->animDotsColor : animDotsColor;
    if (auto* sprite = o.get<SpriteRenderer>(); sprite && !colors.empty()) {
        const int pick = random.range(0, static_cast<int>(colors.size()) - 1);
        const Color base = colors[static_cast<std::size_t>(pick)];
        Color c = lerp(base, Color{1, 1, 1, 1}, random.range(0.1f, 0.9f));
        c.a = random.range(0.1f, 0.9f);
        sprite->color = c;
    }

    o.localRotation = o.localRotation * Quat::aboutZ(random.range(-69.0f, 69.0f));
    if (Body2D* body = rb.get()) {
        const Vec3 up = o.rotation().rotate({0, 1, 0});
        body->addImpulse(Vec2{up.x, up.y} * random.range(force.x, force.y));
    }
}

void animDots::update() {
    Object& o = object();
    if (o.localScale.x > kGone) {
        const float dt = engine().deltaTime();
        o.localScale = o.localScale - scaleFactor * dt;
    } else {
        engine().destroy(&o);
    }
}

}  // namespace velun
