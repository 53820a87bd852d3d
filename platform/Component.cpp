#include "platform/Component.h"

#include "platform/ClassRegistry.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Task.h"

namespace velun {

Component::Component(const Component& other)
    : Living(other), classInfo_(other.classInfo_), enabled_(other.enabled_) {}

Component::~Component() = default;

Engine& Component::engine() const { return object_->engine(); }
Services& Component::services() const { return object_->engine().services(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!object_ || !awoken_ || !object_->activeInHierarchy()) return;
    if (on && !enableCalled_) {
        enableCalled_ = true;
        onEnable();
        engine().queueStart(*this);
    } else if (!on && enableCalled_) {
        enableCalled_ = false;
        onDisable();
    }
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

void Component::startSequence(Task task) { engine().scheduler().start(*this, std::move(task)); }
void Component::stopAllSequences() { engine().scheduler().stopAll(*this); }

void Component::invoke(const std::string& op, double seconds) {
    // Said as the call is made, not silently when it falls due and finds nothing to run.
    if (!classInfo_ || !classInfo_->ops.contains(op))
        log::error("invoke: " + (classInfo_ ? classInfo_->name : std::string("an unregistered class")) + " binds no '" + op + "'");
    engine().scheduler().invoke(*this, op, nullptr, seconds);
}
void Component::invoke(std::function<void()> fn, double seconds) {
    engine().scheduler().invoke(*this, "", std::move(fn), seconds);
}
void Component::cancelInvoke(const std::string& op) { engine().scheduler().cancelInvoke(*this, op); }
bool Component::isInvoking(const std::string& op) const { return engine().scheduler().isInvoking(*this, op); }

bool Component::call(std::string_view op, const Json& arg) {
    if (!classInfo_) return false;
    auto it = classInfo_->ops.find(op);
    if (it == classInfo_->ops.end()) return false;
    it->second(*this, arg);
    return true;
}

}  // namespace velun
