#include "platform/Object.h"

#include <algorithm>

#include "platform/Component.h"
#include "platform/Engine.h"

namespace velun {

Object::Object(Engine& engine, std::string n) : name(std::move(n)), engine_(&engine) {}

Object::~Object() {
    // Children first, then components, so no component outlives the tree it looked at.
    children_.clear();
    components_.clear();
}

Mat4 Object::worldMatrix() const {
    Mat4 m = localMatrix();
    for (const Object* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

void Object::setPosition(Vec3 world) {
    if (!parent_) {
        localPosition = world;
        return;
    }
    localPosition = parent_->worldMatrix().inverse().transformPoint(world);
}

Quat Object::rotation() const {
    Quat q = localRotation;
    for (const Object* p = parent_; p; p = p->parent_) q = p->localRotation * q;
    return q;
}

void Object::setRotation(Quat world) {
    Quat parentRot = parent_ ? parent_->rotation() : Quat{};
    Quat inv{-parentRot.x, -parentRot.y, -parentRot.z, parentRot.w};
    localRotation = inv * world;
}

bool Object::activeInHierarchy() const {
    const Object* o = this;
    for (; o->parent_; o = o->parent_)
        if (!o->active_) return false;
    return o->active_ && o->inWorld_;
}

void Object::setActive(bool on) {
    if (active_ == on) return;
    const bool was = activeInHierarchy();
    active_ = on;
    const bool now = activeInHierarchy();
    if (was != now) engine_->activationChanged(*this, now);
}

int Object::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : engine_->roots();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void Object::setSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : engine_->rootList();
    auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
    if (it == list.end()) return;
    auto self = std::move(*it);
    list.erase(it);
    const auto pos = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(pos), std::move(self));
}

void Object::setParent(Object* newParent, bool keepWorldPosition) {
    if (newParent == parent_) return;
    if (newParent && (newParent == this || newParent->isDescendantOf(this))) return;
    const Mat4 world = worldMatrix();
    const Quat worldRot = rotation();
    const bool was = activeInHierarchy();
    auto& from = parent_ ? parent_->children_ : engine_->rootList();
    auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
    if (it == from.end()) return;
    auto self = std::move(*it);
    from.erase(it);
    parent_ = newParent;
    auto& to = newParent ? newParent->children_ : engine_->rootList();
    to.push_back(std::move(self));
    inWorld_ = !newParent;
    if (keepWorldPosition) {
        setPosition(world.translation());
        setRotation(worldRot);
    }
    const bool now = activeInHierarchy();
    if (was != now) engine_->activationChanged(*this, now);
}

bool Object::isDescendantOf(const Object* other) const {
    for (const Object* p = parent_; p; p = p->parent_)
        if (p == other) return true;
    return false;
}

Object* Object::find(std::string_view path) const {
    const Object* cur = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            cur = cur->parent_;
            if (!cur) return nullptr;
            continue;
        }
        const Object* next = nullptr;
        for (auto& c : cur->children_)
            if (c->name == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Object*>(cur);
}

Object* Object::findBelow(std::string_view n) const {
    for (auto& c : children_) {
        if (c->name == n) return c.get();
        if (Object* deeper = c->findBelow(n)) return deeper;
    }
    return nullptr;
}

std::string Object::path() const {
    std::string p = name;
    for (const Object* o = parent_; o; o = o->parent_) p = o->name + "/" + p;
    return p;
}

Component* Object::attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->object_ = this;
    raw->role_ = raw->role();
    if (!raw->classInfo_) raw->classInfo_ = engine_->classes().find(typeid(*raw));
    components_.push_back(std::move(component));
    if (activeInHierarchy()) engine_->wake(*raw);
    return raw;
}

void Object::adoptChild(std::unique_ptr<Object> child) {
    child->parent_ = this;
    child->inWorld_ = false;
    children_.push_back(std::move(child));
}

void Object::activationChanged(bool nowActive) { engine_->activationChanged(*this, nowActive); }

}  // namespace velun
