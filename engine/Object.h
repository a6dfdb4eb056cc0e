#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine {

// Base of everything that lives in the object tree (game objects and their components).
// Each object carries a life token, so a Ref<T> held anywhere knows when its target is gone.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint64_t instanceId() const { return id_; }
    std::weak_ptr<const void> lifeToken() const { return life_; }

private:
    std::shared_ptr<const int> life_;
    std::uint64_t id_;
};

// A weak reference to an object or component: reads as null once the target is destroyed.
// The form to keep across frames; raw pointers are fine within one call.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}             // NOLINT: like a pointer
    Ref(T* target) { reset(target); }  // NOLINT: like a pointer
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) {  // NOLINT: like a pointer
        reset(other.get());
    }

    T* get() const { return ptr_ && !life_.expired() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    void reset(T* target = nullptr) {
        ptr_ = target;
        life_ = target ? static_cast<const Object*>(target)->lifeToken() : std::weak_ptr<const void>{};
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const void> life_;
};

}  // namespace engine
