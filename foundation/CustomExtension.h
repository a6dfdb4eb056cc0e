#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {
class AudioSource;
class Behaviour;
class BoxCollider2D;
}  // namespace engine

// Walking and editing the tree of scene objects. The descendants of an object are the objects
// below it, never the object itself. The path lookups here differ from GameObject::FindChild and
// Find at their edges: an empty search finds nothing, and a full path starts at any active object.
struct CustomExtension {
    // Called with the visited object, its depth and its index among its siblings.
    using Visitor = std::function<void(engine::GameObject&, int depth, int index)>;

    // Level by level, each level in child order; the children of `root` have depth 1. Child lists
    // are read as the walk reaches them, so objects added under a not yet visited object are seen.
    static void BreathFirstSearch(engine::GameObject* root, const Visitor& handler);
    // `node` first, then each child i with depth + 1 and index i; nothing for a null node.
    static void DepthFirstSearch(engine::GameObject* node, const Visitor& handler, int depth = 0,
                                 int index = 0);

    static void PlayDescendantParticle(engine::GameObject* root);
    static void PauseDescendantParticle(engine::GameObject* root);
    // The legacy clip players below: the default clip, a stop, or their speed set to 0 or 1.
    static void PlayDescendantAnimation(engine::GameObject* root);
    static void StopDescendantAnimation(engine::GameObject* root);
    static void PauseDescendantAnimation(engine::GameObject* root);
    static void ResumeDescendantAnimation(engine::GameObject* root);
    static void SetDescendantCollider(engine::GameObject* root, bool enable);
    static void SetDescendantRenderer(engine::GameObject* root, bool enable);
    // The collider below whose object has the smallest world z; the first in breadth-first order
    // wins a tie; null when none.
    static engine::BoxCollider2D* GetFrontMostCollider(engine::GameObject* root);

    // The T of the last descendant in breadth-first order that has one; null when none.
    template <class T>
    static T* GetComponentFromTree(engine::GameObject* root) {
        T* last = nullptr;
        BreathFirstSearch(root, [&](engine::GameObject& go, int, int) {
            if (auto* found = go.GetComponent<T>()) last = found;
        });
        return last;
    }
    template <class T>
    static std::vector<T*> GetComponentsFromTree(engine::GameObject* root) {
        std::vector<T*> out;
        BreathFirstSearch(root, [&](engine::GameObject& go, int, int) {
            if (auto* found = go.GetComponent<T>()) out.push_back(found);
        });
        return out;
    }

    // The last of the object's components that implements I; null when none.
    template <class I>
    static I* GetInterfaceComponent(const engine::GameObject& go) {
        auto all = go.GetComponents<I>();
        return all.empty() ? nullptr : all.back();
    }
    template <class I>
    static std::vector<I*> GetInterfaceComponents(const engine::GameObject& go) {
        return go.GetComponents<I>();
    }

    // The object's T, added first when missing.
    template <class T>
    static T* EnsureCompo(engine::GameObject& go) {
        if (auto* found = go.GetComponent<T>()) return found;
        return go.AddComponent<T>();
    }
    template <class T>
    static T* EnsureCompo(engine::Component& component) {
        return EnsureCompo<T>(*component.gameObject());
    }
    // Destroys the object's T (at the end of the frame); false when it has none.
    template <class T>
    static bool KillCompo(engine::GameObject& go) {
        auto* found = go.GetComponent<T>();
        if (!found) return false;
        engine::Destroy(found);
        return true;
    }

    // Follows `search` down from `node`, each step the first direct child named exactly so; null
    // when `node` is null, `search` is empty or a step finds no child.
    static engine::GameObject* FindDescendant(engine::GameObject* node,
                                              std::span<const std::string_view> search);
    static engine::GameObject* FindDescendant(engine::GameObject* node,
                                              std::initializer_list<std::string_view> search) {
        return FindDescendant(node, std::span<const std::string_view>(search.begin(), search.size()));
    }
    template <class T>
    static T* FindComponent(engine::GameObject* node, std::span<const std::string_view> search) {
        engine::GameObject* found = FindDescendant(node, search);
        return found ? found->GetComponent<T>() : nullptr;
    }
    template <class T>
    static T* FindComponent(engine::GameObject* node, std::initializer_list<std::string_view> search) {
        return FindComponent<T>(node, std::span<const std::string_view>(search.begin(), search.size()));
    }
    // The first part names any active object; the rest is FindDescendant from it, so a path of one
    // name (nothing to follow) finds nothing.
    static engine::GameObject* FindGameObject_FullPath(std::string_view path);
    // The names from the top-level object down to `node`, joined by "/".
    static std::string FullName(const engine::GameObject& node);
    static std::string FullName(const engine::Transform& node);

    // On `owner`, waits `time` seconds, then destroys `object` if it still exists; nothing when
    // either is missing.
    static void DestroyDelay(engine::Behaviour* owner, engine::GameObject* object, float time);

    // The names from just below `ancestor` down to `node`, joined by "/"; "" when they are the same
    // object; none when `ancestor` is not above `node`.
    static std::optional<std::string> RelativePath(const engine::GameObject* node,
                                                   const engine::GameObject* ancestor);
    // The nearest object above `node` named `name`; null when none.
    static engine::GameObject* FindAncestor(engine::GameObject* node, std::string_view name);
    // The object `depth` levels above `node`, stopping at the top-level object.
    static engine::GameObject* GetAncestor(engine::GameObject* node, int depth);
    // Appends the objects above `node`, nearest first.
    static std::vector<engine::GameObject*>& GetAncestors(engine::GameObject* node,
                                                          std::vector<engine::GameObject*>& list);
    static std::vector<engine::GameObject*> GetAncestors(engine::GameObject* node);

    // One coordinate of the world position (Set_, Shift_) or of the local one (SetLocal_, ShiftLocal_).
    static void Set_X(engine::Transform& t, float x);
    static void Set_Y(engine::Transform& t, float y);
    static void Set_Z(engine::Transform& t, float z);
    static void SetLocal_X(engine::Transform& t, float x);
    static void SetLocal_Y(engine::Transform& t, float y);
    static void SetLocal_Z(engine::Transform& t, float z);
    static void Shift_X(engine::Transform& t, float offset);
    static void Shift_Y(engine::Transform& t, float offset);
    static void Shift_Z(engine::Transform& t, float offset);
    static void ShiftLocal_X(engine::Transform& t, float offset);
    static void ShiftLocal_Y(engine::Transform& t, float offset);
    static void ShiftLocal_Z(engine::Transform& t, float offset);

    // Sets the local scale so the world scale becomes `scale` (a top-level object's local scale is
    // its world scale); false, changing nothing, when an axis cannot reach it because the parent's
    // world scale is 0 there.
    static bool SetLossyScale(engine::Transform& t, float s) {
        return SetLossyScale(t, engine::Vector3(s, s, s));
    }
    static bool SetLossyScale(engine::Transform& t, engine::Vector3 scale);

    // A root copy of `original` at its world position (or at `position`), unturned, named exactly as
    // the original.
    static engine::GameObject* Instantiate(const engine::GameObject& original);
    static engine::GameObject* Instantiate(const engine::GameObject& original, engine::Vector3 position);

    // On `owner`, waits a frame, then checks once a frame whether `source` still plays; once it has
    // stopped (or is gone), calls `callback` once.
    static void SetAudioCallback(engine::Behaviour& owner, engine::AudioSource* source,
                                 std::function<void()> callback);

    // For each target of a callback bound by name, in call order, the target's class name, "::"
    // and the method's name, run together; none for no targets.
    struct BoundMethod {
        const engine::Behaviour* target = nullptr;
        std::string method;
    };
    static std::optional<std::string> GetMethodName(std::span<const BoundMethod> dele);

    static int BoolToInt(bool value) { return value ? 1 : 0; }
    static bool IntToBool(int value) { return value != 0; }
    template <class E>
    requires std::is_enum_v<E>
    static int EnumToInt(E value) { return static_cast<int>(value); }
};
