#include "engine/Component.h"

#include <typeindex>
#include <unordered_map>

namespace engine {

std::uint32_t Component::learnKind() const {
    // Numbered from 1: 0 marks a component not asked yet.
    static std::unordered_map<std::type_index, std::uint32_t> kinds;
    auto [it, added] = kinds.try_emplace(std::type_index(typeid(*this)), 0);
    if (added) it->second = static_cast<std::uint32_t>(kinds.size());
    kind_ = it->second;
    return kind_;
}

}  // namespace engine
