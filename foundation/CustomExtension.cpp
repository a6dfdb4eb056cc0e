/*
 * Walks the tree of scene objects to find, switch, move, copy and destroy what is in it. The bulk
 * operations first gather one kind of component breadth-first and then act on the finished list.
 * Lookups go down by child names or up through parents, and report a miss with null or an empty
 * optional. Work that must wait runs as a coroutine on a given behaviour and holds its object
 * through a Ref, which is tested again after each wait. Coordinate changes read the full position,
 * alter one axis and write it back.
 */
#include "foundation/CustomExtension.h"

#include <cmath>
#include <deque>
#include <utility>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Template.h"
#include "engine/media/Animation.h"
#include "engine/media/AudioSource.h"
#include "engine/media/ParticleSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"

namespace {

// The list is complete before the first action runs, so an action cannot disturb the walk. An
// object contributes at most one T, and a null root gives an empty list.
template <class T, class Action>
void forEachDescendant(engine::GameObject* root, Action action) {
    for (T* found : CustomExtension::GetComponentsFromTree<T>(root)) action(*found);
}

engine::Routine WatchAudio(engine::Ref<engine::AudioSource> source, std::function<void()> callback) {
    // Even a source that is not playing gets its callback only after this wait, not from within
    // the call that set it up.
    co_await engine::NextFrame{};
    while (source && source->isPlaying()) co_await engine::NextFrame{};
    // Calling an empty std::function throws, hence the test. The callback also runs when the loop
    // ended because the source is gone.
    if (callback) callback();
}

engine::Routine DestroyLater(engine::Ref<engine::GameObject> object, float time) {
    co_await engine::WaitForSeconds(time);
    // The object may have been destroyed during the wait; the Ref then tests false and nothing is
    // left to do.
    if (object) engine::Destroy(object.get());
}

}  // namespace

// For a root with children A and B, and C under A, the calls are A (1, 0), B (1, 1), C (2, 0). The
// queue holds plain pointers, so the handler must not free a visited object before the walk has
// ended.
void CustomExtension::BreathFirstSearch(engine::GameObject* root, const Visitor& handler) {
    if (!root) return;
    std::deque<std::pair<engine::GameObject*, int>> queue{{root, 0}};
    while (!queue.empty()) {
        // Copied out of the queue, because pop_front destroys the front element.
        auto [node, depth] = queue.front();
        queue.pop_front();
        for (int i = 0; i < node->childCount(); ++i) {
            engine::GameObject* child = node->GetChild(i);
            queue.emplace_back(child, depth + 1);
            handler(*child, depth + 1, i);
        }
    }
}

// Unlike the breadth-first walk it visits the starting object too. With A and B under the root and
// C under A, the order is root, A, C, B. It recurses once per level, so a very deep tree costs
// stack.
void CustomExtension::DepthFirstSearch(engine::GameObject* node, const Visitor& handler, int depth,
                                       int index) {
    if (!node) return;
    handler(*node, depth, index);
    for (int i = 0; i < node->childCount(); ++i) DepthFirstSearch(node->GetChild(i), handler, depth + 1, i);
}

void CustomExtension::PlayDescendantParticle(engine::GameObject* root) {
    forEachDescendant<engine::ParticleSystem>(root, [](engine::ParticleSystem& p) { p.Play(); });
}

void CustomExtension::PauseDescendantParticle(engine::GameObject* root) {
    forEachDescendant<engine::ParticleSystem>(root, [](engine::ParticleSystem& p) { p.Pause(); });
}

void CustomExtension::PlayDescendantAnimation(engine::GameObject* root) {
    forEachDescendant<engine::Animation>(root, [](engine::Animation& a) { a.Play(); });
}

void CustomExtension::StopDescendantAnimation(engine::GameObject* root) {
    forEachDescendant<engine::Animation>(root, [](engine::Animation& a) { a.Stop(); });
}

// Speed 0 holds the clip where it is without stopping it, so resuming goes on from the same point.
void CustomExtension::PauseDescendantAnimation(engine::GameObject* root) {
    forEachDescendant<engine::Animation>(root, [](engine::Animation& a) { a.speed = 0; });
}

// The earlier speed is not remembered: a clip that ran at 2 before the pause goes on at 1.
void CustomExtension::ResumeDescendantAnimation(engine::GameObject* root) {
    forEachDescendant<engine::Animation>(root, [](engine::Animation& a) { a.speed = 1; });
}

void CustomExtension::SetDescendantCollider(engine::GameObject* root, bool enable) {
    forEachDescendant<engine::BoxCollider2D>(root,
                                             [enable](engine::BoxCollider2D& c) { c.setEnabled(enable); });
}

void CustomExtension::SetDescendantRenderer(engine::GameObject* root, bool enable) {
    forEachDescendant<engine::SpriteRenderer>(root,
                                              [enable](engine::SpriteRenderer& r) { r.setEnabled(enable); });
}

engine::BoxCollider2D* CustomExtension::GetFrontMostCollider(engine::GameObject* root) {
    engine::BoxCollider2D* front = nullptr;
    // The strict comparison is what keeps the earlier collider on a tie: with z values 5, 2 and 2
    // the second one is returned.
    for (auto* collider : GetComponentsFromTree<engine::BoxCollider2D>(root))
        if (!front || collider->transform()->position().z < front->transform()->position().z)
            front = collider;
    return front;
}

std::optional<std::string> CustomExtension::RelativePath(const engine::GameObject* node,
                                                         const engine::GameObject* ancestor) {
    if (!node || !ancestor) return std::nullopt;
    std::string path;
    for (const engine::GameObject* at = node; at; at = at->parent()) {
        // Tested before the name is added, so the ancestor's own name stays out of the path.
        if (at == ancestor) return path;
        // The path grows from its end: for Icon under Panel under Root, seen from Root, it is
        // "Icon" and then "Panel/Icon". The first name gets no slash.
        path = path.empty() ? at->name : at->name + "/" + path;
    }
    return std::nullopt;
}

engine::GameObject* CustomExtension::FindAncestor(engine::GameObject* node, std::string_view name) {
    // Starts at the parent, so an object that carries the name itself is not its own answer.
    for (engine::GameObject* at = node ? node->parent() : nullptr; at; at = at->parent())
        if (at->name == name) return at;
    return nullptr;
}

// A depth of 0 or less gives the object itself, and null stays null. An object two levels below
// the top asked for depth 5 gives the top-level object.
engine::GameObject* CustomExtension::GetAncestor(engine::GameObject* node, int depth) {
    engine::GameObject* at = node;
    for (int i = 0; at && i < depth && at->parent(); ++i) at = at->parent();
    return at;
}

// The list is not cleared first, so a caller can collect several chains in one; the returned
// reference is that same list.
std::vector<engine::GameObject*>& CustomExtension::GetAncestors(engine::GameObject* node,
                                                                std::vector<engine::GameObject*>& list) {
    for (engine::GameObject* at = node ? node->parent() : nullptr; at; at = at->parent()) list.push_back(at);
    return list;
}

std::vector<engine::GameObject*> CustomExtension::GetAncestors(engine::GameObject* node) {
    std::vector<engine::GameObject*> list;
    GetAncestors(node, list);
    return list;
}

namespace {

// The member pointer picks the axis, so one function serves all three. From (1, 2, 3) with axis y
// and value 5, setting gives (1, 5, 3) and shifting gives (1, 7, 3).
void setWorld(engine::Transform& t, float engine::Vector3::*axis, float value, bool shift) {
    engine::Vector3 p = t.position();
    p.*axis = shift ? p.*axis + value : value;
    t.setPosition(p);
}

// The same steps on the position relative to the parent.
void setLocal(engine::Transform& t, float engine::Vector3::*axis, float value, bool shift) {
    engine::Vector3 p = t.localPosition();
    p.*axis = shift ? p.*axis + value : value;
    t.setLocalPosition(p);
}

}  // namespace

void CustomExtension::Set_X(engine::Transform& t, float x) { setWorld(t, &engine::Vector3::x, x, false); }
void CustomExtension::Set_Y(engine::Transform& t, float y) { setWorld(t, &engine::Vector3::y, y, false); }
void CustomExtension::Set_Z(engine::Transform& t, float z) { setWorld(t, &engine::Vector3::z, z, false); }
void CustomExtension::SetLocal_X(engine::Transform& t, float x) {
    setLocal(t, &engine::Vector3::x, x, false);
}
void CustomExtension::SetLocal_Y(engine::Transform& t, float y) {
    setLocal(t, &engine::Vector3::y, y, false);
}
void CustomExtension::SetLocal_Z(engine::Transform& t, float z) {
    setLocal(t, &engine::Vector3::z, z, false);
}
void CustomExtension::Shift_X(engine::Transform& t, float offset) {
    setWorld(t, &engine::Vector3::x, offset, true);
}
void CustomExtension::Shift_Y(engine::Transform& t, float offset) {
    setWorld(t, &engine::Vector3::y, offset, true);
}
void CustomExtension::Shift_Z(engine::Transform& t, float offset) {
    setWorld(t, &engine::Vector3::z, offset, true);
}
void CustomExtension::ShiftLocal_X(engine::Transform& t, float offset) {
    setLocal(t, &engine::Vector3::x, offset, true);
}
void CustomExtension::ShiftLocal_Y(engine::Transform& t, float offset) {
    setLocal(t, &engine::Vector3::y, offset, true);
}
void CustomExtension::ShiftLocal_Z(engine::Transform& t, float offset) {
    setLocal(t, &engine::Vector3::z, offset, true);
}

bool CustomExtension::SetLossyScale(engine::Transform& t, engine::Vector3 scale) {
    const engine::Vector3 parent = t.parent() ? t.parent()->lossyScale() : engine::Vector3::one();
    // With a parent scale of (2, 2, 4), a wanted (1, 1, 1) needs a local (0.5, 0.5, 0.25).
    // Dividing by 0 yields an infinity, or NaN for 0 / 0, and the test below catches both.
    const engine::Vector3 local{scale.x / parent.x, scale.y / parent.y, scale.z / parent.z};
    // A zero parent axis gives no finite local scale: an infinite one would corrupt the tree below.
    if (!std::isfinite(local.x) || !std::isfinite(local.y) || !std::isfinite(local.z)) return false;
    t.setLocalScale(local);
    return true;
}

engine::GameObject* CustomExtension::Instantiate(const engine::GameObject& original) {
    return Instantiate(original, original.transform()->position());
}

engine::GameObject* CustomExtension::Instantiate(const engine::GameObject& original,
                                                 engine::Vector3 position) {
    engine::GameObject* copy = engine::Instantiate(original);
    if (!copy) return nullptr;
    // Keeping the exact name lets lookups by name, such as FindDescendant, match the copy as they
    // match the original.
    copy->name = original.name;
    copy->transform()->setLocalEulerAngles({});
    copy->transform()->setPosition(position);
    return copy;
}

// The source is wrapped in a Ref so the watcher can notice its destruction, and the callback is
// moved into the coroutine, which outlives this call.
void CustomExtension::SetAudioCallback(engine::Behaviour& owner, engine::AudioSource* source,
                                       std::function<void()> callback) {
    owner.StartCoroutine(WatchAudio(engine::Ref<engine::AudioSource>(source), std::move(callback)));
}

// There is no going back: if two children are named "a" and only the second has a child "b", the
// search for "a", "b" fails at the first one.
engine::GameObject* CustomExtension::FindDescendant(engine::GameObject* node,
                                                    std::span<const std::string_view> search) {
    if (!node || search.empty()) return nullptr;
    for (std::string_view step : search) {
        engine::GameObject* next = nullptr;
        for (int i = 0; i < node->childCount() && !next; ++i)
            if (node->GetChild(i)->name == step) next = node->GetChild(i);
        if (!next) return nullptr;
        node = next;
    }
    return node;
}

// "Root/Panel/Icon" is cut into three parts: Root is looked up among the active objects, then
// Panel and Icon are followed below it.
engine::GameObject* CustomExtension::FindGameObject_FullPath(std::string_view path) {
    std::vector<std::string_view> parts;
    // Each piece is stored before the end is tested, so even an empty path gives one part and
    // front() is valid.
    for (std::size_t start = 0;;) {
        const std::size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    // GameObject::Find with a bare name searches every active object.
    if (parts.front().empty()) return nullptr;
    // Find may come back with null; FindDescendant accepts that and returns null as well.
    engine::GameObject* first = engine::GameObject::Find(parts.front());
    return FindDescendant(first, std::span<const std::string_view>(parts).subspan(1));
}

std::string CustomExtension::FullName(const engine::GameObject& node) { return node.path(); }

std::string CustomExtension::FullName(const engine::Transform& node) {
    return node.gameObject() ? node.gameObject()->path() : std::string();
}

void CustomExtension::DestroyDelay(engine::Behaviour* owner, engine::GameObject* object, float time) {
    if (!owner || !object) return;
    owner->StartCoroutine(DestroyLater(engine::Ref<engine::GameObject>(object), time));
}

// A target of class A with method Go followed by a targetless Stop gives "A::Go::Stop": a missing
// target leaves out the class name but keeps the "::".
std::optional<std::string> CustomExtension::GetMethodName(std::span<const BoundMethod> dele) {
    if (dele.empty()) return std::nullopt;
    std::string out;
    for (const BoundMethod& bound : dele) {
        if (bound.target) out += engine::ComponentRegistry::nameOf(*bound.target);
        out += "::" + bound.method;
    }
    return out;
}
