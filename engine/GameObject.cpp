/*
 * Implements the object tree, in which an object owns its children and components and the engine
 * owns the roots. A move hands ownership out through detachFromParent and back in through adopt or
 * addRoot; refreshActive then carries the active state down the subtree and tells the behaviours.
 * Changes to the tree bump the engine's version so that remembered searches expire. Messages find
 * their receivers through method tables, and Destroy only queues work for the end of the frame.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <string>

#include "engine/ComponentCast.h"
#include "engine/Log.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string n) : name(std::move(n)), engine_(&engine) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    // The transform goes in first and stays at the front of components_, which UseRectTransform
    // relies on when it swaps it.
    components_.push_back(std::move(t));
    attach(*transform_);
}

GameObject::~GameObject() {
    // Children go first, then components in reverse order of addition.
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    Engine& e = Engine::current();
    std::unique_ptr<GameObject> go(new GameObject(e, std::move(name)));
    GameObject* raw = go.get();
    if (parent) {
        parent->adopt(std::move(go), -1);
    } else {
        e.addRoot(std::move(go));
    }
    // Has to follow the linking above, because the active state is worked out from the parent's.
    raw->refreshActive();
    return raw;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    // For "a/b/c" the root must be named "a" and "b/c" is looked up below it. If that fails, the
    // search goes on to later roots, which may share the name.
    const auto slash = nameOrPath.find('/');
    const std::string_view first = nameOrPath.substr(0, slash);
    for (const auto& root : Engine::current().roots()) {
        if (slash == std::string_view::npos) {
            // A bare name matches any active object, in tree order.
            std::vector<GameObject*> stack{root.get()};
            while (!stack.empty()) {
                GameObject* go = stack.back();
                stack.pop_back();
                // Skipping an inactive object skips its whole subtree, which cannot be active
                // either.
                if (!go->activeInHierarchy_) continue;
                if (go->name == nameOrPath) return go;
                // Pushed in reverse so the first child is popped first, which gives parents before
                // children and siblings in order.
                for (auto it = go->children_.rbegin(); it != go->children_.rend(); ++it)
                    stack.push_back(it->get());
            }
        } else if (root->activeInHierarchy_ && root->name == first) {
            GameObject* found = root->FindChild(nameOrPath.substr(slash + 1));
            if (found && found->activeInHierarchy_) return found;
        }
    }
    return nullptr;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActive();
}

void GameObject::refreshActive() {
    if (tornDown_) return;
    // A root counts as having an active parent. When the result is unchanged the walk stops, since
    // the children depend on nothing else that changed here.
    const bool wanted = activeSelf_ && !inert_ && (parent_ ? parent_->activeInHierarchy_ : true);
    if (wanted == activeInHierarchy_) return;
    activeInHierarchy_ = wanted;
    if (wanted) engine_->treeChanged();  // a search for active objects may find more now
    // Snapshot: callbacks may add components or children.
    std::vector<Ref<Behaviour>> behaviours;
    for (const auto& c : components_)
        if (auto* b = component_cast<Behaviour>(c.get())) behaviours.emplace_back(b);
    for (const auto& ref : behaviours) {
        Behaviour* b = ref.get();
        // A callback may have switched the object back; that nested call has already told the
        // behaviours, so the rest of this pass is out of date.
        if (!b || activeInHierarchy_ != wanted) continue;
        if (wanted)
            b->becameActive();
        else
            b->becameInactive();
    }
    std::vector<Ref<GameObject>> kids;
    for (const auto& child : children_) kids.emplace_back(child.get());
    // A child that a callback moved elsewhere is left out, as SetParent has refreshed it under its
    // new parent.
    for (const auto& ref : kids)
        if (GameObject* child = ref.get(); child && child->parent_ == this) child->refreshActive();
}

GameObject* GameObject::root() {
    GameObject* go = this;
    while (go->parent_) go = go->parent_;
    return go;
}

GameObject* GameObject::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

std::vector<GameObject*> GameObject::children() const {
    std::vector<GameObject*> out;
    out.reserve(children_.size());
    for (const auto& c : children_) out.push_back(c.get());
    return out;
}

// Walks down one name at a time. Empty parts are ignored, so "a//b/" equals "a/b", and an empty
// path gives this object. The first child with a matching name is followed without turning back:
// if only a second "a" holds "b", the result is null.
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* node = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const GameObject* next = nullptr;
        for (const auto& child : node->children_) {
            if (child->name == part) {
                next = child.get();
                break;
            }
        }
        if (!next) return nullptr;
        node = next;
    }
    return const_cast<GameObject*>(node);
}

// Ownership passes to the caller, so dropping the result frees the whole subtree.
std::unique_ptr<GameObject> GameObject::detachFromParent() {
    if (!parent_) return engine_->removeRoot(*this);
    auto& siblings = parent_->children_;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [this](const auto& p) { return p.get() == this; });
    std::unique_ptr<GameObject> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    engine_->treeChanged();
    return self;
}

// Only links the child; its active state stays as it was until the caller runs refreshActive, as
// Create and SetParent do.
void GameObject::adopt(std::unique_ptr<GameObject> child, int index) {
    engine_->treeChanged();
    child->parent_ = this;
    if (index < 0 || index > childCount())
        children_.push_back(std::move(child));
    else
        children_.insert(children_.begin() + index, std::move(child));
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Climbs from the new parent to its root. Meeting this object on the way would close a loop
    // that nothing outside owns.
    for (GameObject* p = newParent; p; p = p->parent_) {
        if (p == this) {
            Log::error("GameObject '" + name + "': cannot become a child of its own descendant");
            return;
        }
    }
    // World values depend on the chain of parents, so they are read before the object is detached.
    const Vector3 world = transform_->position();
    const Vector3 worldScale = transform_->lossyScale();
    const float worldRotation = transform_->rotationZ();
    std::unique_ptr<GameObject> self = detachFromParent();
    if (newParent) {
        newParent->adopt(std::move(self), -1);
    } else {
        // An object that was kept, then parented, then made a root again has to be passed to
        // DontDestroyOnLoad once more.
        keptAcrossLoads_ = false;
        engine_->addRoot(std::move(self));
    }
    if (worldPositionStays) {
        transform_->setPosition(world);
        const Vector3 parentScale = newParent ? newParent->transform_->lossyScale() : Vector3::one();
        // A world scale of 6 under a parent scale of 2 gives a local scale of 3. With a parent
        // scale of 0 there is no answer, so the world value is used as it is.
        auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        transform_->setLocalScale({div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y),
                                   div(worldScale.z, parentScale.z)});
        Vector3 e = transform_->localEulerAngles();
        // Only the z angle is corrected: a world rotation of 90 under a parent at 30 becomes 60,
        // while local x and y stay as they were.
        e.z = worldRotation - (newParent ? newParent->transform_->rotationZ() : 0.0f);
        transform_->setLocalEulerAngles(e);
    }
    // Done last, so callbacks see the object in its final place.
    refreshActive();
}

int GameObject::GetSiblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : engine_->roots();
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    auto& siblings = parent_ ? parent_->children_ : engine_->roots_;
    const int current = GetSiblingIndex();
    if (current < 0) return;
    index = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (index == current) return;
    std::unique_ptr<GameObject> self = std::move(siblings[static_cast<std::size_t>(current)]);
    // Erasing before inserting makes index the final position: in A, B, C, D, moving A to 2 gives
    // B, C, A, D.
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + index, std::move(self));
    engine_->treeChanged();
}

void GameObject::SetAsLastSibling() {
    const auto& siblings = parent_ ? parent_->children_ : engine_->roots();
    SetSiblingIndex(static_cast<int>(siblings.size()) - 1);
}

std::string GameObject::path() const {
    std::string out = name;
    for (const GameObject* p = parent_; p; p = p->parent_) out = p->name + "/" + out;
    return out;
}

RectTransform* GameObject::rectTransform() const { return component_cast<RectTransform>(transform_); }

RectTransform* GameObject::UseRectTransform() {
    if (auto* rt = rectTransform()) return rt;
    auto rt = std::make_unique<RectTransform>();
    RectTransform* raw = rt.get();
    // The old transform is kept until its local values are copied and is freed on return, so
    // pointers to it must be fetched again afterwards.
    std::unique_ptr<Component> old = std::exchange(components_.front(), std::move(rt));
    transform_ = raw;
    attach(*raw);
    engine_->treeChanged();  // what a search found of the old transform is gone
    const auto& plain = static_cast<const Transform&>(*old);
    raw->setLocalPosition(plain.localPosition());
    raw->setLocalScale(plain.localScale());
    raw->setLocalEulerAngles(plain.localEulerAngles());
    return raw;
}

void GameObject::attach(Component& c) {
    // The owner is set first so that attached() can already use it.
    c.gameObject_ = this;
    c.attached();
}

// Takes ownership in every case: a refused component is freed and null returned. The check also
// catches RectTransform, as it derives from Transform.
Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    if (dynamic_cast<Transform*>(component.get())) {
        Log::error("GameObject '" + name + "': a Transform cannot be added; it already has one");
        return nullptr;
    }
    Component* raw = component.get();
    components_.push_back(std::move(component));
    attach(*raw);
    engine_->treeChanged();  // a search may find it now
    // On an inactive object the behaviour is told later, when refreshActive finds the object
    // active.
    if (activeInHierarchy_)
        if (auto* b = component_cast<Behaviour>(raw)) b->becameActive();
    return raw;
}

// Returns whether at least one behaviour took the message. The object's active state is not
// checked here; broadcastAny does that for itself.
bool GameObject::sendMessageAny(std::string_view method, const void* arg, const std::type_info* argType) {
    std::vector<Ref<Behaviour>> receivers;
    for (const auto& c : components_)
        if (auto* b = component_cast<Behaviour>(c.get())) receivers.emplace_back(b);
    bool taken = false;
    for (const auto& ref : receivers) {
        Behaviour* b = ref.get();
        if (!b) continue;
        const MethodTable& table = b->methods();
        auto it = table.find(method);
        if (it == table.end()) continue;
        const BoundMethod& m = it->second;
        // A method with an argument type needs exactly that type, so an int does not reach a
        // method taking a float. One without it accepts the message whatever was sent.
        if (m.argType && (!argType || *m.argType != *argType)) {
            Log::error("SendMessage '" + std::string(method) + "' on '" + name +
                       "': argument type does not match");
            continue;
        }
        taken = true;
        m.call(*b, arg);
    }
    return taken;
}

bool GameObject::SendMessage(std::string_view method) { return sendMessageAny(method, nullptr, nullptr); }

bool GameObject::broadcastAny(std::string_view method, const void* arg, const std::type_info* argType) {
    if (!activeInHierarchy_) return false;
    bool taken = sendMessageAny(method, arg, argType);
    std::vector<Ref<GameObject>> kids;
    for (const auto& child : children_) kids.emplace_back(child.get());
    // The recursive call stands to the left of the "or", so later children still get the message
    // after one has taken it.
    for (const auto& ref : kids)
        if (GameObject* child = ref.get()) taken = child->broadcastAny(method, arg, argType) || taken;
    return taken;
}

bool GameObject::BroadcastMessage(std::string_view method) { return broadcastAny(method, nullptr, nullptr); }

// The object stays usable until the engine works through its queue at the end of a frame.
void Destroy(Object* object) {
    if (!object) return;
    Engine::current().queueDestroy(*object);
}

void Destroy(Object* object, float seconds) {
    if (!object) return;
    Engine& engine = Engine::current();
    // At time 10 a delay of 1.5 gives 11.5 in scaled time, so a time scale of 0 holds the destroy
    // back.
    if (seconds <= 0)
        engine.queueDestroy(*object);
    else
        engine.queueDestroyAt(*object, engine.clock().time + seconds);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    if (object->parent_) {
        Log::warning("DontDestroyOnLoad: '" + object->path() +
                     "' is not a root object; it stays with its scene");
        return;
    }
    object->keptAcrossLoads_ = true;
}

// ---- Component

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
// A component that is not on an object matches no tag, not even an empty one.
bool Component::CompareTag(std::string_view tag) const { return gameObject_ && gameObject_->tag == tag; }

}  // namespace engine
