/*
 * Searches the running scene for text and prints an object's components as JSON lines.
 * InspectObject resolves its path through objectAt, then joins two sources for each component: the
 * values from Inspect and the field order from ReflectionTool.
 */
#include "foundation/devtools/SceneTools.h"

#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "foundation/ReflectionTool.h"
#include "foundation/devtools/FindText.h"

namespace devtools {

namespace {

// The engine's look-up first (a name anywhere, or a path from a root); then a path whose first name
// is an active object anywhere, in tree order.
const engine::GameObject* objectAt(std::string_view path) {
    if (const engine::GameObject* found = engine::GameObject::Find(path)) return found;
    const auto slash = path.find('/');
    if (slash == std::string_view::npos) return nullptr;
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest = path.substr(slash + 1);
    for (const engine::GameObject* root : engine::Engine::current().rootObjects()) {
        // The stack holds the objects still to visit, giving a walk with each parent before its
        // children.
        std::vector<const engine::GameObject*> stack{root};
        while (!stack.empty()) {
            const engine::GameObject* at = stack.back();
            stack.pop_back();
            // An inactive object is dropped together with everything below it, as its children are
            // not pushed.
            if (!at->activeInHierarchy()) continue;
            if (at->name == first) {
                // A matching first name does not end the search. When the rest of the path is not
                // below this object, a later object of the same name can still supply it.
                const engine::GameObject* found = at->FindChild(rest);
                if (found && found->activeInHierarchy()) return found;
            }
            const auto children = at->children();
            // Pushed last to first, so that the first child is popped next and siblings are
            // visited in their own order.
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
        }
    }
    return nullptr;
}

}  // namespace

void FindTextInScene(std::string_view target, std::ostream& out) {
    for (const engine::GameObject* root : engine::Engine::current().rootObjects()) {
        for (const std::string& path : FindText::PathsHolding(*root, target)) {
            engine::Log::info(path);
            out << path << "\n";
        }
    }
    engine::Log::info("Search finish");
    out << "Search finish\n";
}

bool InspectObject(std::string_view path, std::ostream& out) {
    if (path.empty()) {
        out << "no object path given\n";
        return false;
    }
    const engine::GameObject* object = objectAt(path);
    if (!object) {
        out << "no active object at '" << path << "'\n";
        return false;
    }
    for (const auto& component : object->components()) {
        const engine::Json fields = engine::Inspect(*component);
        const std::string_view type = engine::ComponentRegistry::nameOf(*component);
        // The JSON object keeps its keys sorted: the line is written by hand to keep the order.
        std::string line = "{\"type\":" + engine::Json(type.empty() ? "?" : std::string(type)).dump();
        // A working copy from which each written field is removed, so the second loop prints just
        // the leftovers. With values a, b, c and the listed order c, a, the line holds c, a, b.
        engine::Json rest = fields;
        for (const std::string& name : ReflectionTool::ConfiguredFieldNames(*component)) {
            const auto value = rest.find(name);
            // A listed name for which Inspect gave no value is passed over.
            if (value == rest.end()) continue;
            line += "," + engine::Json(name).dump() + ":" + value->dump();
            rest.erase(value);
        }
        for (const auto& [name, value] : rest.items())
            line += "," + engine::Json(name).dump() + ":" + value.dump();
        out << line << "}\n";
    }
    return true;
}

}  // namespace devtools
