#include "foundation/ReflectionTool.h"

#include "engine/ComponentRegistry.h"

std::unique_ptr<engine::Component> ReflectionTool::ConstructObject(std::string_view name) {
    return engine::ComponentRegistry::create(name);
}

std::vector<std::string> ReflectionTool::RegisteredComponentNames() {
    return engine::ComponentRegistry::names();
}
