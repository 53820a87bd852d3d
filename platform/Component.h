#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/Json.h"
#include "platform/Ref.h"

namespace velun {

class Engine;
class Object;
class Task;
struct KeyEvent;
struct Services;
struct ClassInfo;

// A behaviour attached to an object. Hooks run in scene order: awake once when the object is
// first active, onEnable/onDisable as it shows and hides, start before the first update.
class Component : public Living {
public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    Object& object() const { return *object_; }
    Engine& engine() const;
    Services& services() const;
    const ClassInfo* classInfo() const { return classInfo_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    template <class T>
    T* component() const;

    // A timed sequence owned by this component: it runs at once up to its first wait and ends
    // for good when this component's object is hidden or destroyed.
    void startSequence(Task task);
    void stopAllSequences();
    // Runs the bound operation `op` of this component once after `seconds`.
    void invoke(const std::string& op, double seconds);
    void invoke(std::function<void()> fn, double seconds);
    void cancelInvoke(const std::string& op);
    bool isInvoking(const std::string& op) const;
    // Calls a bound operation of this component by name; false if the class has none.
    bool call(std::string_view op, const Json& arg = Json());

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDestroy() {}
    virtual void onPointerDown() {}
    virtual void onPointerUp() {}
    virtual void onApplicationPause(bool paused) {}
    virtual void onApplicationFocus(bool focused) {}
    virtual void onApplicationQuit() {}
    // A key (typed text, Backspace, Enter, the phone's back); true when this component took it. The
    // last components in scene order, drawn on top, are asked first.
    virtual bool onKey(const KeyEvent& key) { return false; }

protected:
    // What the engine steps besides update: animators after the sequences, bodies after those.
    enum class Role { Plain, Animator, Body };
    virtual Role role() const { return Role::Plain; }

private:
    friend class Object;
    friend class Engine;
    friend class ClassRegistry;
    Object* object_ = nullptr;
    const ClassInfo* classInfo_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // onEnable ran and onDisable has not
    bool destroyRequested_ = false;
    Role role_ = Role::Plain;
};

}  // namespace velun

#include "platform/Object.h"

template <class T>
T* velun::Component::component() const {
    return object_->get<T>();
}
