#include "match/answers.h"

#include <algorithm>
#include <cmath>

#include "match/controller.h"
#include "platform/Engine.h"
#include "platform/TextShaper.h"

namespace velun {
namespace {
constexpr float kShakeSeconds = 0.45f;
constexpr float kShakeDegrees = 7.0f;
constexpr float kShakeHertz = 7.0f;
}  // namespace

void answers::awake() {
    iMode = 0;
    img = object().get<SpriteRenderer>();
    if (Object* t = object().find("tittle")) tTittle = t->get<WorldText>();
    if (Object* p = object().find("plate"))
        if ((plate_ = p->get<SpriteRenderer>())) plateAlpha_ = plate_->color.a, plate_->color.a = 0;
    tNumberPositions.clear();
    const std::size_t n = object().childCount();
    for (std::size_t i = 0; i + 1 < n; ++i)
        if (auto* text = object().child(i)->get<WorldText>()) tNumberPositions.emplace_back(text);
    prepare();
}

void answers::prepare() {
    if (tTittle) tTittle->text = shapeWith(services().shaper, tTittleText);
    float h = 0, s = 0, v = 0;
    rgbToHsv(controller::instance ? controller::instance->colorTarget : Color{}, h, s, v);
    const Color c = hsvToRgb(h, s, 0.21f);
    if (cNumberPositions.size() < 4) cNumberPositions.resize(4);
    cNumberPositions[1] = {c.r, c.g, c.b, 0.69f};
    cNumberPositions[2] = {c.r, c.g, c.b, 0.69f};
    cNumberPositions[3] = {c.r, c.g, c.b, 0.9f};
    if (img) img->color = {0, 0, 0, 0};
    object().localScale = {0.3f, 0.3f, 1};
    object().localRotation = Quat{};
}

void answers::update() {
    const float t = fSpeed * engine().deltaTime();
    const int mode = std::clamp(iMode, 0, 3);
    if (img && mode < static_cast<int>(cPanels.size())) img->color = lerp(img->color, cPanels[mode], t);
    if (SpriteRenderer* p = plate_.get()) p->color.a = lerp(p->color.a, mode == 0 ? 0 : plateAlpha_, t);
    Vec3& s = object().localScale;
    s = {lerp(s.x, scales.x, t), lerp(s.y, scales.y, t), lerp(s.z, scales.z, t)};
    trzLerp = lerp(trzLerp, trz, t);
    float wobble = 0;
    if (shakeLeft_ > 0) {
        shakeLeft_ = std::max(0.0f, shakeLeft_ - engine().deltaTime());
        wobble = kShakeDegrees * (shakeLeft_ / kShakeSeconds) * std::sin(2 * kPi * kShakeHertz * (kShakeSeconds - shakeLeft_));
    }
    object().localRotation = Quat::aboutZ(trzLerp + wobble);
    if (tTittle && mode < static_cast<int>(cTittles.size())) tTittle->color = lerp(tTittle->color, cTittles[mode], t);
    for (auto& n : tNumberPositions)
        if (n && mode < static_cast<int>(cNumberPositions.size())) n->color = lerp(n->color, cNumberPositions[mode], t);
}

void answers::modeFadeIn() {
    iMode = 1;
    scales = {1, 1, 1};
    trz = engine().random().range(-3.0f, 3.0f);
    // No cue here: the board's answersAnims("on") that starts this fade-in plays it, once.
}

void answers::modeTrue() {
    iMode = 2;
    scales = {1.11f, 1.11f, 1};
    trz = engine().random().range(-1.0f, 1.0f);
}

void answers::modeFalse() {
    iMode = 3;
    scales = {0.96f, 0.96f, 1};
    trz = engine().random().range(-1.0f, 1.0f);
}

void answers::shake() { shakeLeft_ = kShakeSeconds; }

void answers::modeFadeOut() {
    iMode = 0;
    scales = {0.3f, 0.3f, 0.3f};
    trz = engine().random().range(-3.0f, 3.0f);
}

}  // namespace velun
