#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Reflect.h"

namespace engine {

struct Placement;

// A kept template's build, compiled once from its first build: the objects in tree order with what
// each is made of, the fields every reflect function read and how every reference came out. A later
// build follows it instead of walking the document's maps; the tree it builds is the same. Only a
// build that logged nothing is compiled, so following a plan has nothing to report. A placed
// template is one step: its own plan builds it, so every placement of it follows the one plan.
struct TemplatePlan {
    struct ComponentStep {
        enum class Kind : std::uint8_t { Transform, RectTransform, Made };
        Kind kind = Kind::Made;
        const ComponentRegistry::Factory* make = nullptr;
        const Json* entry = nullptr;
        bool setsEnabled = false;  // a behaviour whose entry says "enabled"
        bool enabled = true;
        std::size_t firstField = 0, fieldCount = 0;  // its run of `fields`
    };
    // Objects are numbered in the order the build makes them, a placed tree's included.
    struct NodeStep {
        std::size_t parent;                    // number of an earlier object; kNone for a root of the build
        const Placement* placement = nullptr;  // a placed tree, built from its template
        std::size_t firstOverride = 0, overrideCount = 0;  // a placement's run of `overrides`
        std::string name;
        const std::string* tag = nullptr;
        bool setsActive = false;
        bool active = true;
        std::size_t firstComponent = 0, componentCount = 0;
    };
    // A placement's override, read onto the component it came to.
    struct OverrideStep {
        std::size_t node;       // the object's number
        std::size_t component;  // index in the object's components
        bool rect = false;      // it asks for a rectangle transform
        bool setsEnabled = false;
        bool enabled = true;
        const Json* entry = nullptr;
        std::size_t firstField = 0, fieldCount = 0;
    };
    // The n-th reference the build read, resolved.
    struct RefStep {
        const Json* value;
        std::size_t node = kNone;       // the object's number; kNone: left empty
        std::size_t component = kNone;  // index in the object's components; kNone: the object itself
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    std::vector<NodeStep> nodes;
    std::vector<ComponentStep> components;
    std::vector<OverrideStep> overrides;
    detail::FieldScript fields;
    std::vector<RefStep> refs;
};

}  // namespace engine
