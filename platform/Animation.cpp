#include "platform/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/ClassRegistry.h"

namespace velun {

float applyEase(Ease e, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (e) {
        case Ease::Linear: return t;
        case Ease::In: return t * t;
        case Ease::Out: return 1 - (1 - t) * (1 - t);
        case Ease::InOut: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::CubicIn: return t * t * t;
        case Ease::CubicOut: return 1 - (1 - t) * (1 - t) * (1 - t);
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        }
        case Ease::Step: return t < 1 ? 0.0f : 1.0f;
    }
    return t;
}

void AnimTrack::sample(float t, float out[4]) const {
    if (keys.empty()) return;
    if (t <= keys.front().t || keys.size() == 1) {
        std::copy(keys.front().v, keys.front().v + 4, out);
        return;
    }
    if (t >= keys.back().t) {
        std::copy(keys.back().v, keys.back().v + 4, out);
        return;
    }
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const AnimKey& k) { return x < k.t; });
    const AnimKey& b = *next;
    const AnimKey& a = *(next - 1);
    const float span = b.t - a.t;
    const float f = applyEase(a.ease, span > 0 ? (t - a.t) / span : 1.0f);
    for (int i = 0; i < 4; ++i) out[i] = a.v[i] + (b.v[i] - a.v[i]) * f;
}

bool AnimCondition::holds(float v) const {
    switch (op) {
        case Op::Eq: return v == value;
        case Op::Ne: return v != value;
        case Op::Gt: return v > value;
        case Op::Lt: return v < value;
        case Op::Ge: return v >= value;
        case Op::Le: return v <= value;
    }
    return false;
}

int AnimController::stateIndex(std::string_view n) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

namespace {

struct Parser {
    const std::string& file;

    [[noreturn]] void fail(const std::string& where, const std::string& what) const { throw DataError(file, where, what); }

    void onlyKeys(const Json& obj, const std::string& where, std::initializer_list<const char*> allowed) const {
        if (!obj.is_object()) fail(where, "expected an object");
        for (auto it = obj.begin(); it != obj.end(); ++it)
            if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return it.key() == a; }))
                fail(where + "/" + it.key(), "unknown field");
    }

    Ease ease(const Json& v, const std::string& where) const {
        static const std::pair<const char*, Ease> names[] = {
            {"linear", Ease::Linear}, {"in", Ease::In}, {"out", Ease::Out}, {"inOut", Ease::InOut},
            {"cubicIn", Ease::CubicIn}, {"cubicOut", Ease::CubicOut}, {"outBack", Ease::OutBack},
            {"step", Ease::Step}};
        if (!v.is_string()) fail(where, "expected an easing name");
        for (auto& [n, e] : names)
            if (v.get<std::string>() == n) return e;
        fail(where, "unknown easing '" + v.get<std::string>() + "'");
    }

    void property(const std::string& name, AnimTrack& t, const std::string& where) const {
        static const struct {
            const char* n;
            AnimProperty p;
            int w;
        } props[] = {{"position", AnimProperty::Position, 3}, {"position.x", AnimProperty::PositionX, 1},
                     {"position.y", AnimProperty::PositionY, 1}, {"position.z", AnimProperty::PositionZ, 1},
                     {"rotation", AnimProperty::RotationZ, 1}, {"scale", AnimProperty::Scale, 2},
                     {"scale.x", AnimProperty::ScaleX, 1}, {"scale.y", AnimProperty::ScaleY, 1},
                     {"color", AnimProperty::Color, 4}, {"alpha", AnimProperty::Alpha, 1},
                     {"fill", AnimProperty::Fill, 1}, {"active", AnimProperty::Active, 1}};
        for (auto& p : props)
            if (name == p.n) {
                t.property = p.p;
                t.width = p.w;
                return;
            }
        fail(where, "unknown property '" + name + "'");
    }

    AnimKey key(const Json& k, const AnimTrack& track, const std::string& where) const {
        if (!k.is_array() || k.size() < 2 || k.size() > 3) fail(where, "a key is [time, value] or [time, value, easing]");
        if (!k[0].is_number()) fail(where + "/0", "expected a time in seconds");
        AnimKey out;
        out.t = k[0].get<float>();
        const Json& v = k[1];
        if (track.property == AnimProperty::Color) {
            Color c;
            std::string err;
            if (!readColor(c, v, err)) fail(where + "/1", err);
            out.v[0] = c.r, out.v[1] = c.g, out.v[2] = c.b, out.v[3] = c.a;
        } else if (track.property == AnimProperty::Active) {
            if (!v.is_boolean()) fail(where + "/1", "expected true or false");
            out.v[0] = v.get<bool>() ? 1.0f : 0.0f;
            out.ease = Ease::Step;
        } else if (track.width == 1) {
            if (!v.is_number()) fail(where + "/1", "expected a number");
            out.v[0] = v.get<float>();
        } else {
            if (!v.is_array() || static_cast<int>(v.size()) != track.width)
                fail(where + "/1", "expected " + std::to_string(track.width) + " numbers");
            for (int i = 0; i < track.width; ++i) {
                if (!v[i].is_number()) fail(where + "/1", "expected numbers");
                out.v[i] = v[i].get<float>();
            }
        }
        if (k.size() == 3) out.ease = ease(k[2], where + "/2");
        return out;
    }

    AnimClip clip(const std::string& name, const Json& c, const std::string& where) const {
        onlyKeys(c, where, {"length", "loop", "idle", "tracks", "events"});
        AnimClip out;
        out.name = name;
        out.loop = c.value("loop", false);
        out.idle = c.value("idle", false);
        if (c.contains("tracks")) {
            if (!c["tracks"].is_array()) fail(where + "/tracks", "expected a list");
            for (std::size_t i = 0; i < c["tracks"].size(); ++i) {
                const Json& t = c["tracks"][i];
                const std::string tw = where + "/tracks/" + std::to_string(i);
                onlyKeys(t, tw, {"path", "prop", "keys"});
                AnimTrack track;
                track.path = t.value("path", "");
                if (!t.contains("prop") || !t["prop"].is_string()) fail(tw + "/prop", "expected a property name");
                property(t["prop"].get<std::string>(), track, tw + "/prop");
                if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty())
                    fail(tw + "/keys", "expected a list of keys");
                for (std::size_t k = 0; k < t["keys"].size(); ++k)
                    track.keys.push_back(key(t["keys"][k], track, tw + "/keys/" + std::to_string(k)));
                if (!std::is_sorted(track.keys.begin(), track.keys.end(),
                                    [](const AnimKey& a, const AnimKey& b) { return a.t < b.t; }))
                    fail(tw + "/keys", "keys must be in time order");
                out.length = std::max(out.length, track.keys.back().t);
                out.tracks.push_back(std::move(track));
            }
        }
        if (c.contains("events")) {
            if (!c["events"].is_array()) fail(where + "/events", "expected a list");
            for (std::size_t i = 0; i < c["events"].size(); ++i) {
                const Json& e = c["events"][i];
                const std::string ew = where + "/events/" + std::to_string(i);
                onlyKeys(e, ew, {"t", "call", "arg", "path"});
                if (!e.contains("t") || !e["t"].is_number()) fail(ew + "/t", "expected a time in seconds");
                if (!e.contains("call") || !e["call"].is_string()) fail(ew + "/call", "expected an operation name");
                if (e.contains("path") && !e["path"].is_string()) fail(ew + "/path", "expected an object path");
                AnimEventKey ev{e["t"].get<float>(), e["call"].get<std::string>(), e.value("arg", Json()),
                                e.value("path", std::string())};
                out.length = std::max(out.length, ev.t);
                out.events.push_back(std::move(ev));
            }
            std::stable_sort(out.events.begin(), out.events.end(),
                             [](const AnimEventKey& a, const AnimEventKey& b) { return a.t < b.t; });
        }
        if (c.contains("length")) {
            if (!c["length"].is_number() || c["length"].get<float>() < 0) fail(where + "/length", "expected seconds");
            out.length = c["length"].get<float>();
        }
        return out;
    }

    AnimCondition condition(const Json& c, const AnimController& ctrl, const std::string& where) const {
        if (!c.is_array() || c.size() != 3 || !c[0].is_string() || !c[1].is_string())
            fail(where, "a condition is [parameter, operator, value]");
        AnimCondition out;
        out.param = c[0].get<std::string>();
        if (!ctrl.parameters.contains(out.param)) fail(where + "/0", "unknown parameter '" + out.param + "'");
        static const std::pair<const char*, AnimCondition::Op> ops[] = {
            {"==", AnimCondition::Op::Eq}, {"!=", AnimCondition::Op::Ne}, {">", AnimCondition::Op::Gt},
            {"<", AnimCondition::Op::Lt}, {">=", AnimCondition::Op::Ge}, {"<=", AnimCondition::Op::Le}};
        const auto opName = c[1].get<std::string>();
        auto it = std::find_if(std::begin(ops), std::end(ops), [&](auto& p) { return opName == p.first; });
        if (it == std::end(ops)) fail(where + "/1", "unknown operator '" + opName + "'");
        out.op = it->second;
        if (c[2].is_boolean()) out.value = c[2].get<bool>() ? 1.0f : 0.0f;
        else if (c[2].is_number()) out.value = c[2].get<float>();
        else fail(where + "/2", "expected a number or true/false");
        return out;
    }
};

}  // namespace

std::shared_ptr<const AnimController> AnimController::parse(const Json& doc, const std::string& file) {
    Parser p{file};
    p.onlyKeys(doc, "", {"parameters", "clips", "states", "transitions", "default"});
    auto ctrl = std::make_shared<AnimController>();
    if (doc.contains("parameters")) {
        const Json& ps = doc["parameters"];
        if (!ps.is_object()) p.fail("/parameters", "expected an object");
        for (auto it = ps.begin(); it != ps.end(); ++it) {
            AnimParam param;
            const Json& v = it.value();
            if (v.is_boolean()) param = {ParamType::Bool, v.get<bool>() ? 1.0f : 0.0f};
            else if (v.is_number_integer()) param = {ParamType::Int, v.get<float>()};
            else if (v.is_number_float()) param = {ParamType::Float, v.get<float>()};
            else p.fail("/parameters/" + it.key(), "expected true/false, an integer or a decimal number");
            ctrl->parameters[it.key()] = param;
        }
    }
    std::map<std::string, int> clipIndex;
    if (doc.contains("clips")) {
        const Json& cs = doc["clips"];
        if (!cs.is_object()) p.fail("/clips", "expected an object");
        for (auto it = cs.begin(); it != cs.end(); ++it) {
            clipIndex[it.key()] = static_cast<int>(ctrl->clips.size());
            ctrl->clips.push_back(p.clip(it.key(), it.value(), "/clips/" + it.key()));
        }
    }
    if (!doc.contains("states") || !doc["states"].is_object() || doc["states"].empty())
        p.fail("/states", "expected at least one state");
    for (auto it = doc["states"].begin(); it != doc["states"].end(); ++it) {
        const std::string where = "/states/" + it.key();
        p.onlyKeys(it.value(), where, {"clip", "speed", "speedParam"});
        AnimState st;
        st.name = it.key();
        st.speed = it.value().value("speed", 1.0f);
        st.speedParam = it.value().value("speedParam", "");
        if (!st.speedParam.empty() && !ctrl->parameters.contains(st.speedParam))
            p.fail(where + "/speedParam", "unknown parameter '" + st.speedParam + "'");
        if (it.value().contains("clip") && !it.value()["clip"].is_null()) {
            const Json& c = it.value()["clip"];
            if (!c.is_string()) p.fail(where + "/clip", "expected a clip name");
            auto ci = clipIndex.find(c.get<std::string>());
            if (ci == clipIndex.end()) p.fail(where + "/clip", "no clip named '" + c.get<std::string>() + "'");
            st.clip = ci->second;
        }
        ctrl->states.push_back(st);
    }
    if (doc.contains("default")) {
        if (!doc["default"].is_string()) p.fail("/default", "expected a state name");
        ctrl->defaultState = ctrl->stateIndex(doc["default"].get<std::string>());
        if (ctrl->defaultState < 0) p.fail("/default", "no state named '" + doc["default"].get<std::string>() + "'");
    }
    if (doc.contains("transitions")) {
        const Json& ts = doc["transitions"];
        if (!ts.is_array()) p.fail("/transitions", "expected a list");
        for (std::size_t i = 0; i < ts.size(); ++i) {
            const std::string where = "/transitions/" + std::to_string(i);
            const Json& t = ts[i];
            p.onlyKeys(t, where, {"from", "to", "when", "exitTime", "toSelf"});
            AnimTransition tr;
            const std::string from = t.value("from", "any");
            if (from != "any") {
                tr.from = ctrl->stateIndex(from);
                if (tr.from < 0) p.fail(where + "/from", "no state named '" + from + "'");
            }
            if (!t.contains("to") || !t["to"].is_string()) p.fail(where + "/to", "expected a state name");
            tr.to = ctrl->stateIndex(t["to"].get<std::string>());
            if (tr.to < 0) p.fail(where + "/to", "no state named '" + t["to"].get<std::string>() + "'");
            tr.exitTime = t.value("exitTime", false);
            tr.toSelf = t.value("toSelf", false);
            if (t.contains("when")) {
                if (!t["when"].is_array()) p.fail(where + "/when", "expected a list of conditions");
                for (std::size_t c = 0; c < t["when"].size(); ++c)
                    tr.when.push_back(p.condition(t["when"][c], *ctrl, where + "/when/" + std::to_string(c)));
            }
            ctrl->transitions.push_back(tr);
        }
    }
    return ctrl;
}

}  // namespace velun
