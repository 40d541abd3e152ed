#pragma once
// Weak handles. Every GameObject and Component carries a lifetime token; a Ref<T> keeps the token, not the
// object, and reads as null as soon as the target is destroyed (the destroy itself is deferred to the end of
// the frame, the handle goes null at once). Keep a Ref, never a raw pointer, across frames.

#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

struct Lifetime {
    bool alive = true;
};

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target)
    {
        if (target) {
            _life = target->LifetimeToken();
            _ptr = target;
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : _life(other._life), _ptr(other._ptr)
    {
    }

    T* Get() const { return _life && _life->alive ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    void Reset() { *this = Ref(); }

    /// Casts to a derived type; null when the target is not one.
    template <typename U>
    Ref<U> As() const
    {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

private:
    template <typename U>
    friend class Ref;
    std::shared_ptr<const Lifetime> _life;
    T* _ptr = nullptr;
};

/// Base of everything a scene owns: carries the lifetime token that Refs watch.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { _life->alive = false; }

    const std::shared_ptr<Lifetime>& LifetimeToken() const { return _life; }
    /// False from the moment Destroy is called.
    bool IsAlive() const { return _life->alive; }

protected:
    void MarkDead() { _life->alive = false; }

private:
    std::shared_ptr<Lifetime> _life = std::make_shared<Lifetime>();
};

} // namespace engine
