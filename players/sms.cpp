#include "players/sms.h"

#include "platform/Engine.h"
#include "platform/TextShaper.h"
#include "platform/Utf8.h"
#include "players/MatchFloor.h"
#include "players/playersCorneas.h"

namespace velun {

std::vector<std::string> utf8Characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t size = utf8CharAt(text, pos).size;
        out.push_back(text.substr(pos, size));
        pos += size;
    }
    return out;
}

void sms::start() {
    Random& r = engine().random();
    if (!sr) sr = object().get<SpriteRenderer>();
    if (Object* first = object().child(0)) txt = first->get<WorldText>();
    if (sr) sr->color = srColor;
    if (txt) txt->text.clear();
    if (message.empty() && !messages.empty()) message = messages[r.range(0, static_cast<int>(messages.size()) - 1)];
    float h = 0, s = 0, v = 0;
    rgbToHsv(MatchFloor::instance ? MatchFloor::instance->tint() : Color{}, h, s, v);
    txtColor = hsvToRgb(h, s, 0.21f, 0.69f);
    // Free of the avatar's mirroring; it goes when the avatar goes.
    followed_ = static_cast<bool>(gPlayer);
    object().setParent(nullptr, true);
    if (Object* p = gPlayer.get()) object().setPosition(p->position());
    scale = {0.3f, 0.3f, 1};
    object().localScale = scale;
    object().localRotation = Quat::aboutZ(r.range(-36.0f, -21.0f));
    startSequence(typing());
}

Task sms::typing() {
    Random& r = engine().random();
    co_await wait(0.1);
    if (Object* pose = rotation.get()) pose->localRotation = Quat::aboutZ(r.range(-9.0f, 15.0f));
    scale = {1, 1, 1};
    const auto letters = utf8Characters(shapeWith(services().shaper, message));
    // Shaped text is in visual order, so typing grows it from the right as a reader reads it.
    std::string shown;
    for (auto it = letters.rbegin(); it != letters.rend(); ++it) {
        co_await wait(0.1);
        shown = *it + shown;
        if (txt) txt->text = shown;
    }
    co_await wait(r.range(2.1, 3.6));
    gPlayerOffset.y -= 1;
    scale = {0.3f, 0.3f, 1};
    if (Object* pose = rotation.get()) pose->localRotation = Quat::aboutZ(r.range(-9.0f, 15.0f));
    srColor = {0, 0, 0, 0};
    txtColor = {0, 0, 0, 0};
}

void sms::update() {
    if (followed_ && !gPlayer) {
        engine().destroy(&object());
        return;
    }
    const float dt = engine().deltaTime();
    const float f = clamp01(speed * dt);
    if (Object* p = gPlayer.get()) {
        const Vec3 goal = p->position() + gPlayerOffset;
        const Vec3 at = object().position();
        object().setPosition(at + (goal - at) * f);
    }
    Vec3& s = object().localScale;
    s = s + (scale - s) * f;
    if (Object* pose = rotation.get()) object().localRotation = nlerp(object().localRotation, pose->localRotation, speed * dt);
    if (sr) sr->color = lerp(sr->color, srColor, speed * dt);
    if (txt) txt->color = lerp(txt->color, txtColor, speed * dt);
}

}  // namespace velun
