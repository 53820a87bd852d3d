#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/Ref.h"

namespace velun {

class Component;
class Engine;

// A node of the scene tree: name, tag, active flag, ordered children, a transform and components.
// Sibling order is meaningful to the game (rank order, occupant order).
class Object : public Living {
public:
    explicit Object(Engine& engine, std::string name = "Object");
    ~Object() override;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Engine& engine() const { return *engine_; }

    std::string name;
    std::string tag = "Untagged";
    // Kept across scene loads (roots only).
    bool keepOnLoad = false;

    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale{1, 1, 1};

    Mat4 localMatrix() const { return Mat4::trs(localPosition, localRotation, localScale); }
    Mat4 worldMatrix() const;
    Vec3 position() const { return worldMatrix().translation(); }
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool on);

    Object* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    Object* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling() { setSiblingIndex(1 << 30); }
    // Moves this object under another parent (or to the roots); keeps the world position when asked.
    void setParent(Object* newParent, bool keepWorldPosition = false);
    bool isDescendantOf(const Object* other) const;

    // "a/b/c" below this object; "" is this object.
    Object* find(std::string_view path) const;
    // The first object of that name anywhere below this one, depth first.
    Object* findBelow(std::string_view name) const;
    std::string path() const;

    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* getInChildren(bool includeInactive = false) const;
    template <class T>
    void getAllInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* add() {
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        attach(std::move(owned));
        return raw;
    }
    Component* attach(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool destroyRequested() const { return destroyRequested_; }
    // Appends a child to a tree that is still being built (not yet in the scene).
    void adoptChild(std::unique_ptr<Object> child);

private:
    friend class Engine;
    friend class Component;
    void activationChanged(bool nowActive);

    Engine* engine_;
    Object* parent_ = nullptr;
    bool active_ = true;
    bool destroyRequested_ = false;
    bool inWorld_ = false;  // a root of the running scene (not a template or a copy being built)
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Object::getInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = get<T>()) return t;
    for (auto& c : children_)
        if (includeInactive || c->activeSelf())
            if (auto* t = c->getInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void Object::getAllInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& c : children_)
        if (includeInactive || c->activeSelf()) c->getAllInChildren(out, includeInactive);
}

}  // namespace velun
