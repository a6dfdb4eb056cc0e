#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace engine {

class Behaviour;
class Engine;

// The first active component of type T in the running scenes, in tree order; null when none.
template <class T>
T* FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

// A node of the object tree: name, tag, active flag, ordered children and components.
// Root objects belong to the running Engine; children belong to their parent. Create objects with
// GameObject::Create (or from a template); remove them with engine::Destroy, which takes effect at
// the end of the frame.
class GameObject final : public Object {
public:
    std::string name;
    std::string tag = "Untagged";

    // A new object (with a plain Transform) under `parent`, or a root of the active scene.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // The first active object named `name`; a path "A/B/C" starts at an active root named A.
    static GameObject* Find(std::string_view nameOrPath);

    ~GameObject() override;

    // ---- activity
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }

    // ---- hierarchy
    GameObject* parent() const { return parent_; }
    GameObject* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* GetChild(int index) const;
    // Children in sibling order (later ones draw on top).
    std::vector<GameObject*> children() const;
    // A descendant by a "/"-separated path of child names ("" is this object).
    GameObject* FindChild(std::string_view path) const;
    // Moves the object under `newParent` (null: to the roots), at the end of its children.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // The names from the top-level object down to this one, joined by "/".
    std::string path() const;

    // ---- components
    Transform* transform() const { return transform_; }
    RectTransform* rectTransform() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    // Adds a component made elsewhere (e.g. by the component registry).
    Component* AddComponent(std::unique_ptr<Component> component);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Swaps the plain Transform for a RectTransform keeping position, scale and rotation.
    RectTransform* UseRectTransform();

    // ---- messages by name (to the behaviours that bound a handler)
    // True when at least one behaviour took the message.
    bool SendMessage(std::string_view method);
    template <class Arg>
    bool SendMessage(std::string_view method, const Arg& arg);
    // The same over this object and every active descendant.
    bool BroadcastMessage(std::string_view method);
    template <class Arg>
    bool BroadcastMessage(std::string_view method, const Arg& arg);

    // ---- lifetime
    bool keptAcrossLoads() const { return keptAcrossLoads_; }
    bool destroyPending() const { return destroyPending_; }

private:
    friend class Engine;
    friend class Behaviour;
    friend class TemplateBuilder;
    friend void DontDestroyOnLoad(GameObject* object);
    template <class T>
    friend T* FindObjectOfType(bool);
    template <class T>
    friend std::vector<T*> FindObjectsOfType(bool);

    GameObject(Engine& engine, std::string name);

    bool sendMessageAny(std::string_view method, const void* arg, const std::type_info* argType);
    bool broadcastAny(std::string_view method, const void* arg, const std::type_info* argType);

    // Recomputes activeInHierarchy from the parent and runs the enable/disable callbacks.
    void refreshActive();
    void attach(Component& c);
    std::unique_ptr<GameObject> detachFromParent();
    void adopt(std::unique_ptr<GameObject> child, int index);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    Engine* engine_;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool inert_ = false;  // being built from a template: stays inactive until finished
    bool keptAcrossLoads_ = false;
    bool destroyPending_ = false;
    bool tornDown_ = false;
};

// Removes an object (with its subtree) or a component at the end of the frame.
void Destroy(Object* object);
// The same once `seconds` of scaled game time have passed (at once for 0 or less).
void Destroy(Object* object, float seconds);
// The object (a root) survives scene loads.
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine

#include "engine/GameObject.inl"
