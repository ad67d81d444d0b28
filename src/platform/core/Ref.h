#pragma once
// A handle to a scene object or component that knows when its target is gone.
//
// Holding a raw pointer to something the scene may destroy is a bug waiting to happen; a Ref
// answers null once the target has been destroyed (at the end of the frame in which Destroy was
// called), so a routine or a tile can safely ask before it touches its target.
//
// T may also be an interface that components implement (what the puzzle tells the flow): such a
// Ref watches the lifeline of the component behind the interface.
#include <memory>
#include <type_traits>

namespace ts {

// What a destroyable thing carries so that Refs can watch it: the token dies with its owner.
class Lifeline {
public:
    Lifeline() : token_(std::make_shared<char>(0)) {}
    Lifeline(const Lifeline&) : Lifeline() {}
    Lifeline& operator=(const Lifeline&) { return *this; }
    std::weak_ptr<const void> Watch() const { return token_; }
    void End() { token_.reset(); }

private:
    std::shared_ptr<const void> token_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // T must offer `const Lifeline& GetLifeline() const`.
    Ref(T* target) : target_(target) {
        if (target) watch_ = target->GetLifeline().Watch();
    }
    // A target of a kind derived from T, or implementing the interface T.
    template <class U>
        requires(!std::is_same_v<U, T> && std::is_convertible_v<U*, T*> &&
                 requires(const U& u) { u.GetLifeline(); })
    Ref(U* target) : target_(target) {
        if (target) watch_ = target->GetLifeline().Watch();
    }
    // `target` lives as long as `lifeline` (an interface of the component that carries it).
    Ref(T* target, const Lifeline& lifeline) : target_(target) {
        if (target) watch_ = lifeline.Watch();
    }
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const { return watch_.expired() ? nullptr : target_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { *this = Ref(); }
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }

private:
    T* target_ = nullptr;
    std::weak_ptr<const void> watch_;
};

}  // namespace ts
