#include "platform/Animator.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SpriteRenderer.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"
#include "platform/WorldText.h"

namespace velun {
namespace {

Color* colorOf(Object& o) {
    if (auto* s = o.get<SpriteRenderer>()) return &s->color;
    if (auto* i = o.get<UiImage>()) return &i->color;
    if (auto* t = o.get<UiText>()) return &t->color;
    if (auto* w = o.get<WorldText>()) return &w->color;
    return nullptr;
}

}  // namespace

bool Animator::ensureController() {
    if (ctrl_) return true;
    if (controller.empty()) return false;
    std::string error;
    ctrl_ = engine().animController(controller, error);
    if (!ctrl_) {
        log::error("animator on '" + object().path() + "': " + error);
        controller.clear();
        return false;
    }
    for (auto& [name, p] : ctrl_->parameters)
        if (!params_.contains(name)) params_[name] = p.value;
    return true;
}

void Animator::awake() { ensureController(); }

void Animator::onEnable() {
    // Showing an animator again starts it over from its default state; parameters are kept.
    state_ = -1;
}

void Animator::setParam(const std::string& name, float v) {
    ensureController();
    auto it = params_.find(name);
    if (it == params_.end()) {
        log::warn("animator on '" + object().path() + "' has no parameter '" + name + "'");
        return;
    }
    it->second = v;
}

float Animator::getParam(const std::string& name) const {
    auto it = params_.find(name);
    return it == params_.end() ? 0.0f : it->second;
}

void Animator::play(const std::string& state) {
    if (!ensureController()) return;
    const int s = ctrl_->stateIndex(state);
    if (s < 0) {
        log::warn("animator on '" + object().path() + "' has no state '" + state + "'");
        return;
    }
    enter(s);
}

std::string Animator::currentState() const {
    if (!ctrl_ || state_ < 0) return ctrl_ ? ctrl_->states[ctrl_->defaultState].name : "";
    return ctrl_->states[state_].name;
}

void Animator::enter(int state) {
    state_ = state;
    ++stateSerial_;
    time_ = 0;
    pendingEntryEvents_ = true;
    targets_.clear();
    const AnimState& st = ctrl_->states[state_];
    if (st.clip >= 0)
        for (auto& track : ctrl_->clips[st.clip].tracks) targets_.push_back(object().find(track.path));
    apply(0);
}

void Animator::apply(float t) {
    const AnimState& st = ctrl_->states[state_];
    if (st.clip < 0) return;
    const AnimClip& clip = ctrl_->clips[st.clip];
    for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
        Object* target = targets_[i].get();
        if (!target) continue;
        const AnimTrack& track = clip.tracks[i];
        float v[4] = {0, 0, 0, 0};
        track.sample(t, v);
        switch (track.property) {
            case AnimProperty::Position: target->localPosition = {v[0], v[1], v[2]}; break;
            case AnimProperty::PositionX: target->localPosition.x = v[0]; break;
            case AnimProperty::PositionY: target->localPosition.y = v[0]; break;
            case AnimProperty::PositionZ: target->localPosition.z = v[0]; break;
            case AnimProperty::RotationZ: target->localRotation = Quat::aboutZ(v[0]); break;
            case AnimProperty::Scale: target->localScale.x = v[0], target->localScale.y = v[1]; break;
            case AnimProperty::ScaleX: target->localScale.x = v[0]; break;
            case AnimProperty::ScaleY: target->localScale.y = v[0]; break;
            case AnimProperty::Color:
                if (Color* c = colorOf(*target)) *c = {v[0], v[1], v[2], v[3]};
                break;
            case AnimProperty::Alpha:
                if (Color* c = colorOf(*target)) c->a = v[0];
                break;
            case AnimProperty::Fill:
                if (auto* img = target->get<UiImage>()) img->fill = v[0];
                break;
            case AnimProperty::Active: target->setActive(v[0] >= 0.5f); break;
        }
    }
}

void Animator::fireEvents(float from, float to, int serial) {
    const AnimClip& clip = ctrl_->clips[ctrl_->states[state_].clip];
    for (const auto& ev : clip.events) {
        const bool inside = pendingEntryEvents_ ? (ev.t >= from && ev.t <= to) : (ev.t > from && ev.t <= to);
        if (!inside) continue;
        bool received = false;
        // Like a message: every component of the object the event names that has the operation gets it.
        if (Object* receiver = ev.path.empty() ? &object() : object().find(ev.path)) {
            Ref<Object> alive = receiver;
            const auto count = receiver->components().size();
            for (std::size_t i = 0; alive && i < count && i < receiver->components().size(); ++i) {
                Component* c = receiver->components()[i].get();
                if (c->call(ev.call, ev.arg)) received = true;
            }
        }
        if (!received)
            log::warn("animation event '" + ev.call + "' on '" + object().path() + (ev.path.empty() ? "" : "/" + ev.path) +
                      "' has no receiver");
        // A handler may have changed the state, hidden or destroyed the object: stop here then.
        if (serial != stateSerial_ || !object().activeInHierarchy() || object().destroyRequested() || !enabled())
            return;
    }
}

void Animator::animate(float dt) {
    if (!ensureController()) return;
    if (state_ < 0) enter(ctrl_->defaultState);
    for (const auto& tr : ctrl_->transitions) {
        if (tr.from >= 0 && tr.from != state_) continue;
        if (tr.from < 0 && tr.to == state_ && !tr.toSelf) continue;
        if (tr.exitTime) {
            const AnimState& st = ctrl_->states[state_];
            const float length = st.clip >= 0 ? ctrl_->clips[st.clip].length : 0;
            if (time_ < length) continue;
        }
        bool ok = true;
        for (const auto& c : tr.when) ok = ok && c.holds(getParam(c.param));
        if (ok) {
            enter(tr.to);
            break;
        }
    }
    const AnimState& st = ctrl_->states[state_];
    if (st.clip < 0) return;
    const AnimClip& clip = ctrl_->clips[st.clip];
    const float from = time_;
    const float speed = st.speed * (st.speedParam.empty() ? 1.0f : getParam(st.speedParam));
    float to = time_ + dt * speed;
    const int serial = stateSerial_;
    const bool pose = !clip.idle || engine().idleFrame();
    if (clip.loop && clip.length > 0 && to > clip.length) {
        if (pose) apply(clip.length);
        fireEvents(from, clip.length, serial);
        pendingEntryEvents_ = true;
        if (serial != stateSerial_ || !object().activeInHierarchy()) return;
        to = std::fmod(to, clip.length);
        time_ = to;
        if (pose) apply(to);
        fireEvents(0, to, serial);
        pendingEntryEvents_ = false;
        return;
    }
    if (!clip.loop && from >= clip.length && !pendingEntryEvents_) {
        time_ = to;
        return;
    }
    time_ = to;
    if (pose) apply(std::min(to, clip.length));
    fireEvents(from, std::min(to, clip.length), serial);
    if (serial == stateSerial_) pendingEntryEvents_ = false;
}

}  // namespace velun
