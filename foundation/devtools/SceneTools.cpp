#include "foundation/devtools/SceneTools.h"

#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "foundation/devtools/FindText.h"

namespace devtools {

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
    const engine::GameObject* object = engine::GameObject::Find(path);
    if (!object) {
        out << "no active object at '" << path << "'\n";
        return false;
    }
    for (const auto& component : object->components()) {
        engine::Json line = engine::Inspect(*component);
        const std::string_view type = engine::ComponentRegistry::nameOf(*component);
        line["type"] = type.empty() ? "?" : std::string(type);
        out << line.dump() << "\n";
    }
    return true;
}

}  // namespace devtools
