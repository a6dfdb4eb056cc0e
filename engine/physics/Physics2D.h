#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class BoxCollider2D;

// Finds trigger contacts each physics step. Colliders are taken in tree order; for each pair, the
// first collider's handlers hear first. Per step: exits of contacts that ended (in the order they
// began), then enters of new contacts and stays of lasting ones, in tree order. A contact ends when
// the boxes part, a collider is disabled or its object deactivated; a destroyed collider's contacts
// end without a call to either side.
class Physics2D : public Subsystem {
public:
    void fixedStep() override;

    // The enabled colliders on active objects containing the point, in tree order.
    static std::vector<BoxCollider2D*> OverlapPointAll(Vector2 worldPoint);
    // Makes sure the running engine steps 2D contacts.
    static Physics2D& ensure();

private:
    struct Contact {
        Ref<BoxCollider2D> a, b;
        std::uint64_t order = 0;
    };
    std::map<std::pair<std::uint64_t, std::uint64_t>, Contact> contacts_;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace engine
