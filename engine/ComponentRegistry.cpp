/*
 * Keeps one process-wide table of component types: a map from name to factory and a map from type
 * to name. addType fills both, create and factory look up by name, and nameOf looks up by type.
 * Registration has to come before a lookup, since an unknown name gives null and an unknown type
 * an empty view.
 */
#include "engine/ComponentRegistry.h"

#include <map>
#include <unordered_map>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Transform.h"

namespace engine {
namespace {

struct Store {
    std::map<std::string, ComponentRegistry::Factory, std::less<>> factories;
    std::unordered_map<std::type_index, std::string> names;

    Store() {
        // The transforms are part of every object; templates name them but never create them.
        names.emplace(std::type_index(typeid(Transform)), "Transform");
        names.emplace(std::type_index(typeid(RectTransform)), "RectTransform");
    }
};

// Built on the first call, so registrations run by static initializers find the maps ready
// whatever order those run in.
Store& store() {
    static Store instance;
    return instance;
}

}  // namespace

bool ComponentRegistry::addType(std::string_view name, std::type_index type, Factory factory) {
    auto& s = store();
    auto [it, added] = s.factories.try_emplace(std::string(name), std::move(factory));
    // The first registration of a name wins. Repeating it for the same type returns false quietly;
    // an attempt by another type is logged as well.
    if (!added) {
        auto existing = s.names.find(type);
        if (existing == s.names.end() || existing->second != name)
            Log::error("component registry: the name '" + std::string(name) + "' is taken by another type");
        return false;
    }
    s.names[type] = std::string(name);
    return true;
}

std::unique_ptr<Component> ComponentRegistry::create(std::string_view name) {
    auto& s = store();
    auto it = s.factories.find(name);
    return it == s.factories.end() ? nullptr : it->second();
}

const ComponentRegistry::Factory* ComponentRegistry::factory(std::string_view name) {
    auto& s = store();
    auto it = s.factories.find(name);
    return it == s.factories.end() ? nullptr : &it->second;
}

bool ComponentRegistry::known(std::string_view name) {
    const auto& s = store();
    // The constructor gives both transforms a name but no factory, so they count as known here
    // although it leaves create nothing to build them with.
    return s.factories.find(name) != s.factories.end() || name == "Transform" || name == "RectTransform";
}

std::vector<std::string> ComponentRegistry::names() {
    std::vector<std::string> out;
    for (const auto& [name, factory] : store().factories) out.push_back(name);
    return out;
}

std::string_view ComponentRegistry::nameOf(std::type_index type) {
    const auto& s = store();
    auto it = s.names.find(type);
    return it == s.names.end() ? std::string_view{} : std::string_view(it->second);
}

std::string_view ComponentRegistry::nameOf(const Component& component) {
    return nameOf(std::type_index(typeid(component)));
}

}  // namespace engine
