#pragma once
#include <memory>

namespace velun {

// Objects and components carry a life token; a Ref knows when its target has gone.
struct LifeToken {
    bool alive = true;
};

class Living {
public:
    Living() : token_(std::make_shared<LifeToken>()) {}
    // A copy is a new thing with a life of its own.
    Living(const Living&) : token_(std::make_shared<LifeToken>()) {}
    Living& operator=(const Living&) { return *this; }
    virtual ~Living() { token_->alive = false; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

private:
    std::shared_ptr<LifeToken> token_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target), token_(target ? target->lifeToken() : nullptr) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace velun
