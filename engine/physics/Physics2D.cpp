/*
 * Compares all pairs of live colliders each step and turns the difference from the previous step's
 * contacts into enter, stay and exit calls. The new contact set is stored before the first call
 * goes out, and the calls run from local lists. Handlers may destroy or disable objects, so
 * references are checked again before each call.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/physics/BoxCollider2D.h"

namespace engine {
namespace {

std::vector<BoxCollider2D*> liveColliders() {
    std::vector<BoxCollider2D*> out;
    for (GameObject* root : Engine::current().rootObjects()) {
        if (!root->activeInHierarchy()) continue;
        for (auto* c : root->GetComponentsInChildren<BoxCollider2D>())
            if (c->isActiveAndEnabled()) out.push_back(c);
    }
    return out;
}

bool overlaps(const Rect& a, const Rect& b) {
    // Strict comparisons: boxes that only share an edge do not overlap. With x 0, width 1 against
    // x 1, the test 1 < 1 fails.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

template <class Call>
void tell(BoxCollider2D& self, BoxCollider2D& other, Call call) {
    GameObject* go = self.gameObject();
    if (!go) return;
    // Handlers are gathered as Refs before the first call, because a handler may destroy its
    // siblings or the other collider.
    std::vector<Ref<Behaviour>> handlers;
    for (auto* b : go->GetComponents<Behaviour>())
        if (dynamic_cast<TriggerHandler2D*>(b)) handlers.emplace_back(b);
    Ref<BoxCollider2D> otherRef(&other);
    for (auto& h : handlers) {
        // Handlers on a deactivated object are skipped, so when that ends a contact only the other
        // side hears the exit.
        if (!h || !h->isActiveAndEnabled() || !otherRef) continue;
        call(*dynamic_cast<TriggerHandler2D*>(h.get()), *otherRef);
    }
}

}  // namespace

Physics2D& Physics2D::ensure() { return Engine::current().subsystem<Physics2D>(); }

std::vector<BoxCollider2D*> Physics2D::OverlapPointAll(Vector2 worldPoint) {
    std::vector<BoxCollider2D*> out;
    for (auto* c : liveColliders())
        if (c->OverlapPoint(worldPoint)) out.push_back(c);
    return out;
}

void Physics2D::fixedStep() {
    const auto colliders = liveColliders();
    std::map<std::pair<std::uint64_t, std::uint64_t>, Contact> now;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> touched;  // tree order
    std::vector<Rect> boxes;
    boxes.reserve(colliders.size());
    // Boxes are measured once, before the pair loop; movement made by a handler counts from the
    // next step.
    for (auto* c : colliders) boxes.push_back(c->bounds());
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        for (std::size_t j = i + 1; j < colliders.size(); ++j) {
            if (!colliders[i]->isTrigger && !colliders[j]->isTrigger) continue;
            if (colliders[i]->gameObject() == colliders[j]->gameObject()) continue;
            if (!overlaps(boxes[i], boxes[j])) continue;
            const std::uint64_t idA = colliders[i]->instanceId(), idB = colliders[j]->instanceId();
            // Smaller id first, so a pair keeps its key when tree order changes: ids 7 and 3 give
            // {3, 7} either way.
            const std::pair<std::uint64_t, std::uint64_t> key{std::min(idA, idB), std::max(idA, idB)};
            auto old = contacts_.find(key);
            Contact contact{colliders[i], colliders[j],
                            old != contacts_.end() ? old->second.order : ++nextOrder_};
            now.emplace(key, contact);
            touched.push_back(key);
        }
    }

    std::vector<Contact> ended;
    for (auto& [key, contact] : contacts_)
        if (!now.count(key)) ended.push_back(contact);
    // The map is sorted by instance id, so the order of beginning has to be restored.
    std::sort(ended.begin(), ended.end(),
              [](const Contact& x, const Contact& y) { return x.order < y.order; });

    std::vector<std::pair<Contact, bool>> current;  // contact, is new
    // Must run before contacts_ is replaced: new means absent from the previous step's set.
    for (const auto& key : touched) current.emplace_back(now[key], !contacts_.count(key));
    contacts_ = std::move(now);

    for (auto& c : ended) {
        if (!c.a || !c.b) continue;  // destroyed: nobody to tell about it
        tell(*c.a, *c.b, [](TriggerHandler2D& h, BoxCollider2D& o) { h.OnTriggerExit2D(o); });
        // The first side's handlers may have destroyed either collider, so both are checked again.
        if (c.a && c.b) tell(*c.b, *c.a, [](TriggerHandler2D& h, BoxCollider2D& o) { h.OnTriggerExit2D(o); });
    }
    for (auto& [c, fresh] : current) {
        if (!c.a || !c.b) continue;
        if (fresh) {
            tell(*c.a, *c.b, [](TriggerHandler2D& h, BoxCollider2D& o) { h.OnTriggerEnter2D(o); });
            if (c.a && c.b)
                tell(*c.b, *c.a, [](TriggerHandler2D& h, BoxCollider2D& o) { h.OnTriggerEnter2D(o); });
        } else {
            tell(*c.a, *c.b, [](TriggerHandler2D& h, BoxCollider2D& o) { h.OnTriggerStay2D(o); });
            if (c.a && c.b)
                tell(*c.b, *c.a, [](TriggerHandler2D& h, BoxCollider2D& o) { h.OnTriggerStay2D(o); });
        }
    }
}

}  // namespace engine
