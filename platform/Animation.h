#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Json.h"

namespace velun {

enum class Ease { Linear, In, Out, InOut, CubicIn, CubicOut, OutBack, Step };
float applyEase(Ease e, float t);

// What a track animates on its target object.
enum class AnimProperty { Position, PositionX, PositionY, PositionZ, RotationZ, Scale, ScaleX, ScaleY, Color, Alpha, Fill, Active };

struct AnimKey {
    float t = 0;
    float v[4] = {0, 0, 0, 0};
    Ease ease = Ease::Linear;  // from this key to the next
};

struct AnimTrack {
    std::string path;  // below the animator's object; "" is the object itself
    AnimProperty property = AnimProperty::PositionX;
    int width = 1;  // values per key
    std::vector<AnimKey> keys;
    void sample(float t, float out[4]) const;
};

struct AnimEventKey {
    float t = 0;
    std::string call;
    Json arg;
    // Whose components receive it, from the animator's object ("" for that object, ".." its parent).
    std::string path;
};

struct AnimClip {
    std::string name;
    float length = 0;
    bool loop = false;
    // Idle motion: posed only on the engine's idle frames (Engine::setIdleMotionRate).
    bool idle = false;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEventKey> events;  // sorted by time
};

enum class ParamType { Bool, Int, Float };
struct AnimParam {
    ParamType type = ParamType::Bool;
    float value = 0;
};

struct AnimCondition {
    std::string param;
    enum class Op { Eq, Ne, Gt, Lt, Ge, Le } op = Op::Eq;
    float value = 0;
    bool holds(float v) const;
};

struct AnimState {
    std::string name;
    int clip = -1;
    float speed = 1;
    std::string speedParam;  // when set, the playback speed is also multiplied by this parameter
};

struct AnimTransition {
    int from = -1;  // -1: from any state
    int to = 0;
    std::vector<AnimCondition> when;
    bool exitTime = false;  // only once the current clip has played to its end
    bool toSelf = false;
};

// States, clips and transitions of one animator, loaded from data/anims/<name>.json.
struct AnimController {
    std::string name;
    std::map<std::string, AnimParam, std::less<>> parameters;
    std::vector<AnimClip> clips;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
    int defaultState = 0;

    int stateIndex(std::string_view n) const;
    // Throws DataError with the file and JSON path of the fault.
    static std::shared_ptr<const AnimController> parse(const Json& doc, const std::string& file);
};

}  // namespace velun
