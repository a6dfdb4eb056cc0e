#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/Reflect.h"
#include "engine/SizedPool.h"

namespace engine {

class GameObject;
class Transform;

// Something attached to a GameObject. Components are created by GameObject::AddComponent or by a
// template; the object owns them.
class Component : public Object {
public:
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;

    // Lists the configured fields once: serves template loading, Instantiate and inspection.
    // Overrides call their base class's reflect first.
    virtual void reflect(Reflector&) {}

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    bool CompareTag(std::string_view tag) const;

    // This object's own class as a small number, given on first ask (a constructor cannot see it):
    // lookups by type read what they learned of the class instead of casting every component.
    std::uint32_t kind() const { return kind_ ? kind_ : learnKind(); }

    // Components of one class lie side by side, so the per-frame passes over them read memory in
    // order.
    static void* operator new(std::size_t size) { return sized_pool::allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { sized_pool::release(block, size); }
    static void* operator new(std::size_t size, std::align_val_t align) {
        return ::operator new(size, align);
    }
    static void operator delete(void* block, std::size_t size, std::align_val_t align) noexcept {
        ::operator delete(block, size, align);
    }

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Engine;
    // Called once, right after the component is attached (before any lifecycle call).
    virtual void attached() {}
    // Called once when the component is torn down (end-of-frame destroy or engine shut-down).
    virtual void detaching() {}

    std::uint32_t learnKind() const;

    GameObject* gameObject_ = nullptr;
    mutable std::uint32_t kind_ = 0;
};

}  // namespace engine
