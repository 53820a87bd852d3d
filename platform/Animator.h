#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Animation.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace velun {

// Plays the states of an AnimController on its object and the objects below it.
class Animator : public Component {
public:
    std::string controller;  // a name in data/anims/

    void setBool(const std::string& name, bool v) { setParam(name, v ? 1.0f : 0.0f); }
    void setInteger(const std::string& name, int v) { setParam(name, static_cast<float>(v)); }
    void setFloat(const std::string& name, float v) { setParam(name, v); }
    bool getBool(const std::string& name) const { return getParam(name) != 0; }
    int getInteger(const std::string& name) const { return static_cast<int>(getParam(name)); }
    float getFloat(const std::string& name) const { return getParam(name); }
    void play(const std::string& state);
    std::string currentState() const;
    float stateTime() const { return time_; }

    void awake() override;
    void onEnable() override;
    // One animation step; the engine calls it after the sequences of each frame.
    void animate(float dt);

protected:
    Role role() const override { return Role::Animator; }

private:
    void setParam(const std::string& name, float v);
    float getParam(const std::string& name) const;
    void enter(int state);
    void apply(float t);
    void fireEvents(float from, float to, int stateSerial);
    bool ensureController();

    std::shared_ptr<const AnimController> ctrl_;
    std::map<std::string, float, std::less<>> params_;
    int state_ = -1;
    int stateSerial_ = 0;
    float time_ = 0;
    bool pendingEntryEvents_ = false;
    std::vector<Ref<Object>> targets_;
};

}  // namespace velun
