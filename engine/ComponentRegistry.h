#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Component;

// Component types by name, for templates. Registration is type information: process-wide and
// written once per type, best from the type's header right after the class:
//   ENGINE_REGISTER_COMPONENT(Chat_UI)
// (the header form makes sure any program that includes the type can build it from a template).
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    template <class T>
    static bool add(std::string_view name) {
        return addType(name, std::type_index(typeid(T)),
                       [] { return std::unique_ptr<Component>(std::make_unique<T>()); });
    }
    static bool addType(std::string_view name, std::type_index type, Factory factory);

    // A new component of the named type; null when the name is unknown.
    static std::unique_ptr<Component> create(std::string_view name);
    // The named type's factory (it lives as long as the program), null when the name is unknown.
    static const Factory* factory(std::string_view name);
    static bool known(std::string_view name);
    // Every name a component can be created by, in name order.
    static std::vector<std::string> names();
    // The registered name of a component's type; empty when it was never registered.
    static std::string_view nameOf(const Component& component);
    static std::string_view nameOf(std::type_index type);
};

}  // namespace engine

#define ENGINE_REGISTER_COMPONENT(Type) \
    inline const bool engineRegistered_##Type = ::engine::ComponentRegistry::add<Type>(#Type)
