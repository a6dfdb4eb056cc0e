// Template members of GameObject and Component; included from GameObject.h.
#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentCast.h"
#include "engine/Engine.h"

namespace engine {

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    if constexpr (std::is_same_v<T, RectTransform>) {
        return UseRectTransform();
    } else {
        static_assert(!std::is_same_v<T, Transform>, "every GameObject already has a Transform");
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = component_cast<T>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = component_cast<T>(c.get())) out.push_back(t);
    return out;
}

template <class T>
void GameObject::collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
        if (auto* t = component_cast<T>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (const auto& child : children_) {
        child->collectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* go = this; go; go = go->parent_)
        if (auto* t = go->GetComponent<T>()) return t;
    return nullptr;
}

template <class Arg>
bool GameObject::SendMessage(std::string_view method, const Arg& arg) {
    return sendMessageAny(method, &arg, &typeid(Arg));
}

template <class Arg>
bool GameObject::BroadcastMessage(std::string_view method, const Arg& arg) {
    return broadcastAny(method, &arg, &typeid(Arg));
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

template <class Arg>
bool Behaviour::SendMessage(std::string_view method, const Arg& arg) {
    return gameObject()->SendMessage(method, arg);
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (const auto& root : Engine::current().roots()) root->collectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    // A search for active objects that found none holds until the tree changes: scenes without a
    // host are asked for it every frame. Tree versions start above 0, so 0 matches none.
    static std::uint64_t missedAt = 0;
    const Engine& world = Engine::current();
    if (!includeInactive && missedAt == world.treeVersion()) return nullptr;
    std::vector<T*> out;
    for (const auto& root : world.roots()) {
        root->collectInChildren(out, includeInactive, true);
        if (!out.empty()) return out.front();
    }
    if (!includeInactive) missedAt = world.treeVersion();
    return nullptr;
}

}  // namespace engine
